// Where the desktop objects are: object ids kept in the user profile, and the object
// handles of this process.
//
// Object ids live in the user profile, application "PM_Workplace:Location", one key per
// id ("<QuillarnFolder>") with the object's host path as its value. "<WP_DESKTOP>" is
// always the desktop folder itself.
#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "os2/wps.h"

namespace os2::shell {

inline constexpr const char* kDesktopId = "<WP_DESKTOP>";

// Host path of an object id; nothing when the id is unknown.
std::optional<std::string> ObjectIdPath(const std::string& id);
bool RememberObjectId(const std::string& id, const std::string& hostPath);
// Forgets the ids of objects at or below a host path that no longer exist.
void ForgetObjectIdsBelow(const std::string& hostPath);

// HOBJECT values: small numbers, one per host path, for the life of the process.
class ObjectHandles {
 public:
  static ObjectHandles& Instance();
  HOBJECT HandleOf(const std::string& hostPath);
  std::optional<std::string> PathOf(HOBJECT handle);
  // Drops the handles of a path and of everything below it that no longer exist.
  void ForgetBelow(const std::string& hostPath);

 private:
  std::mutex mutex_;
  std::map<HOBJECT, std::string> paths_;
  HOBJECT last_ = 0;
};

// Whether path is hostPath itself or lies below it.
bool IsAtOrBelow(const std::string& path, const std::string& hostPath);

}  // namespace os2::shell
