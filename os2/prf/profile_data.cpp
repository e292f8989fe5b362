/*
 * Finds, stores and removes values in a list of applications that each hold a list of keys.
 * Lookups scan linearly and compare names byte for byte, so case matters. The changing methods
 * answer false when the content stays the same, which lets ProfileFile::Modify skip rewriting the
 * file.
 */
#include "prf/profile_data.h"

#include <algorithm>

namespace os2::prf {

namespace {

template <class Items>
auto FindNamed(Items& items, std::string_view name) {
  return std::find_if(items.begin(), items.end(),
                      [name](const auto& item) { return item.name == name; });
}

}  // namespace

bool IsProfileName(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

const ProfileApp* ProfileData::FindApp(std::string_view app) const {
  auto it = FindNamed(apps_, app);
  return it == apps_.end() ? nullptr : &*it;
}

// The pointer leads into the stored data, so it must not be used after a later change.
const std::string* ProfileData::Find(std::string_view app, std::string_view key) const {
  const ProfileApp* found = FindApp(app);
  if (!found) return nullptr;
  auto it = FindNamed(found->keys, key);
  return it == found->keys.end() ? nullptr : &it->value;
}

bool ProfileData::Set(std::string_view app, std::string_view key, std::string_view value) {
  auto appIt = FindNamed(apps_, app);
  if (appIt == apps_.end()) {
    apps_.push_back({std::string(app), {{std::string(key), std::string(value)}}});
    return true;
  }
  auto keyIt = FindNamed(appIt->keys, key);
  if (keyIt == appIt->keys.end()) {
    appIt->keys.push_back({std::string(key), std::string(value)});
    return true;
  }
  if (keyIt->value == value) return false;
  keyIt->value.assign(value);
  return true;
}

bool ProfileData::EraseKey(std::string_view app, std::string_view key) {
  auto appIt = FindNamed(apps_, app);
  if (appIt == apps_.end()) return false;
  auto keyIt = FindNamed(appIt->keys, key);
  if (keyIt == appIt->keys.end()) return false;
  appIt->keys.erase(keyIt);
  // Erasing the key touched only the inner list, so appIt is still valid; dropping the emptied
  // application keeps every stored one with at least one key.
  if (appIt->keys.empty()) apps_.erase(appIt);
  return true;
}

bool ProfileData::EraseApp(std::string_view app) {
  auto appIt = FindNamed(apps_, app);
  if (appIt == apps_.end()) return false;
  apps_.erase(appIt);
  return true;
}

}  // namespace os2::prf
