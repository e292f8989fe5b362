// The resources of one script, each unique by type and id.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "diagnostics.h"

namespace rc {

struct Resource {
  uint16_t type = 0;
  uint16_t id = 0;
  Bytes bytes;
  SourceLocation where;
};

// "RT_DIALOG" and the like, for messages and the generated source.
std::string TypeName(uint16_t type);

class ResourceSet {
 public:
  // A second resource of the same type and id is an error at its statement.
  void Add(Resource resource);
  // Ordered by type, then id.
  const std::vector<Resource>& all() const { return resources_; }

 private:
  std::vector<Resource> resources_;
};

}  // namespace rc
