// Duplicate detection and ordering of compiled resources.
#include "resource_set.h"

#include <algorithm>

#include "os2/resources.h"

namespace rc {

// Keeps the resources in one vector sorted by type and then id, so a binary search finds both a
// clash and the place for a new entry. TypeName supplies the type's name for the error text, and a
// type it does not list appears as its decimal number.
std::string TypeName(uint16_t type) {
  switch (type) {
    case RT_POINTER:
      return "RT_POINTER";
    case RT_BITMAP:
      return "RT_BITMAP";
    case RT_MENU:
      return "RT_MENU";
    case RT_DIALOG:
      return "RT_DIALOG";
    case RT_STRING:
      return "RT_STRING";
    case RT_ACCELTABLE:
      return "RT_ACCELTABLE";
    case RT_RCDATA:
      return "RT_RCDATA";
    case RT_HELPTABLE:
      return "RT_HELPTABLE";
    case RT_HELPSUBTABLE:
      return "RT_HELPSUBTABLE";
    default:
      return std::to_string(type);
  }
}

void ResourceSet::Add(Resource resource) {
  auto key = [](const Resource& r) { return std::pair(r.type, r.id); };
  auto at = std::lower_bound(resources_.begin(), resources_.end(), resource,
                             [&](const Resource& a, const Resource& b) { return key(a) < key(b); });
  // lower_bound gives the first entry not below the new key, so an equal one can only stand here.
  if (at != resources_.end() && key(*at) == key(resource)) {
    Fail(resource.where, "duplicate " + TypeName(resource.type) + " id " +
                             std::to_string(resource.id) + " (first at " + at->where.Text() + ")");
  }
  resources_.insert(at, std::move(resource));
}

}  // namespace rc
