/*
 * Maps object ids to host paths in the user profile, and handles to host paths in a map guarded by
 * a mutex. Both forget methods drop an entry only when its path is at or below the given one and
 * no longer exists, so they have to be called after the object is removed.
 */
#include "shell/object_registry.h"

#include <sys/stat.h>

#include "os2/prf.h"
#include "shell/desktop_dirs.h"
#include "shell/profile_values.h"

namespace os2::shell {
namespace {

constexpr const char* kLocationApp = "PM_Workplace:Location";

// lstat makes a link count as existing even when its target is gone.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool IsAtOrBelow(const std::string& path, const std::string& hostPath) {
  if (path.compare(0, hostPath.size(), hostPath) != 0) return false;
  // "/a/bc" starts with "/a/b", but its next character is "c", so it does not lie below it.
  // hostPath must not end in a slash.
  return path.size() == hostPath.size() || path[hostPath.size()] == '/';
}

std::optional<std::string> ObjectIdPath(const std::string& id) {
  if (id == kDesktopId) return DesktopDir();
  auto path = QueryProfileText(HINI_USERPROFILE, kLocationApp, id);
  if (path && path->empty()) return std::nullopt;
  return path;
}

bool RememberObjectId(const std::string& id, const std::string& hostPath) {
  return id != kDesktopId && WriteProfileText(HINI_USERPROFILE, kLocationApp, id, hostPath);
}

void ForgetObjectIdsBelow(const std::string& hostPath) {
  for (const auto& id : QueryProfileKeys(HINI_USERPROFILE, kLocationApp)) {
    const auto path = QueryProfileText(HINI_USERPROFILE, kLocationApp, id);
    if (path && IsAtOrBelow(*path, hostPath) && !Exists(*path))
      WriteProfileText(HINI_USERPROFILE, kLocationApp, id, std::nullopt);
  }
}

ObjectHandles& ObjectHandles::Instance() {
  static ObjectHandles handles;
  return handles;
}

HOBJECT ObjectHandles::HandleOf(const std::string& hostPath) {
  std::lock_guard lock(mutex_);
  for (const auto& [handle, path] : paths_)
    if (path == hostPath) return handle;
  // Numbers start at 1 and are not handed out again after ForgetBelow, so an old handle finds
  // nothing instead of another object.
  paths_[++last_] = hostPath;
  return last_;
}

std::optional<std::string> ObjectHandles::PathOf(HOBJECT handle) {
  std::lock_guard lock(mutex_);
  const auto it = paths_.find(handle);
  if (it == paths_.end()) return std::nullopt;
  return it->second;
}

void ObjectHandles::ForgetBelow(const std::string& hostPath) {
  std::lock_guard lock(mutex_);
  std::erase_if(paths_, [&](const auto& entry) {
    return IsAtOrBelow(entry.second, hostPath) && !Exists(entry.second);
  });
}

}  // namespace os2::shell
