// Os2DeleteDirTree: a folder removed with everything in it, walked by descriptors so that
// no path grows with the depth of the tree and no name is resolved twice.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace os2 {
namespace {

// Folders this deep below the one given are moved up into it before they are emptied, so
// that the walk holds at most this many descriptors however deep the tree is.
constexpr int kDeepest = 32;

// The names in an open folder, "." and ".." left out: 0, or the errno of the reading.
int ReadNames(int folder, std::vector<std::string>& names) {
  const int copy = ::dup(folder);
  if (copy < 0) return errno;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(copy), ::closedir);
  if (!listing) {
    const int err = errno;
    ::close(copy);
    return err;
  }
  // The copy shares its offset with the folder's descriptor: an earlier pass left it at the end.
  ::rewinddir(listing.get());
  errno = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  return errno;
}

// Opens a folder within an open one for reading, never through a link and never onto
// another file system: -1 with errno set when it cannot be. A folder that its owner may not
// read, change or enter gets those bits first, through a descriptor of the folder itself,
// so that nothing put in its place meanwhile is changed.
int OpenFolder(int parent, const char* name, dev_t device) {
  UniqueFd held(::openat(parent, name, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
  struct stat st;
  if (!held || ::fstat(held.get(), &st) != 0) return -1;
  if (st.st_dev != device) {
    errno = EXDEV;
    return -1;
  }
  if ((st.st_mode & S_IRWXU) != S_IRWXU) {
    // A descriptor opened for its path takes no fchmod; its /proc name reaches the folder.
    const std::string self = "/proc/self/fd/" + std::to_string(held.get());
    ::chmod(self.c_str(), (st.st_mode & 07777) | S_IRWXU);
  }
  return ::openat(held.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

class TreeRemoval {
 public:
  TreeRemoval(int top, dev_t device) : top_(top), device_(device) {}

  // Empties the top folder: 0, or the errno of the first step that failed.
  int EmptyTop() {
    for (;;) {
      const unsigned long movedBefore = moved_;
      if (const int err = Empty(top_, 0)) return err;
      // What was moved up during the pass came after its listing.
      if (moved_ == movedBefore) return 0;
    }
  }

 private:
  int Empty(int folder, int depth) {
    std::vector<std::string> names;
    if (const int err = ReadNames(folder, names)) return err;
    for (const std::string& name : names) {
      struct stat st;
      if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) continue;
        return errno;
      }
      if (!S_ISDIR(st.st_mode)) {
        if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
        continue;
      }
      // Opened first also when it is moved: moving a folder changes its own ".." entry.
      UniqueFd sub(OpenFolder(folder, name.c_str(), device_));
      if (!sub) return errno;
      if (depth + 1 >= kDeepest) {
        sub.Reset();
        if (const int err = MoveUp(folder, name)) return err;
        continue;
      }
      if (const int err = Empty(sub.get(), depth + 1)) return err;
      sub.Reset();
      if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) return errno;
    }
    return 0;
  }

  // Moves a deep folder into the top folder under a name not taken there.
  int MoveUp(int folder, const std::string& name) {
    for (;;) {
      const std::string fresh = ".~deep." + std::to_string(++names_);
      if (::renameat2(folder, name.c_str(), top_, fresh.c_str(), RENAME_NOREPLACE) == 0) {
        ++moved_;
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
  }

  const int top_;
  const dev_t device_;
  unsigned long moved_ = 0, names_ = 0;
};

APIRET CodeOf(int err) {
  return err == ENOTEMPTY || err == EEXIST || err == EBUSY ? ERROR_ACCESS_DENIED
                                                           : ApiretFromErrno(err);
}

}  // namespace
}  // namespace os2

APIRET Os2DeleteDirTree(PCSZ pszDirName) {
  using namespace os2;
  if (!pszDirName) return ERROR_INVALID_PARAMETER;
  ResolvedName dir;
  APIRET rc = ResolveOs2Name(pszDirName, dir);
  if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_PATH_NOT_FOUND;
  if (rc != NO_ERROR) return rc;
  if (dir.components.empty()) return ERROR_ACCESS_DENIED;  // a drive's root
  const size_t cut = dir.hostPath.find_last_of('/');
  if (cut == std::string::npos) return ERROR_PATH_NOT_FOUND;
  const std::string parentPath = cut == 0 ? "/" : dir.hostPath.substr(0, cut);
  const std::string name = dir.hostPath.substr(cut + 1);
  UniqueFd parent(::open(parentPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!parent) return ERROR_PATH_NOT_FOUND;
  struct stat st;
  if (::fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return ERROR_PATH_NOT_FOUND;
  // A link given as the folder is removed as the link it is; what it points to stays.
  if (S_ISLNK(st.st_mode))
    return ::unlinkat(parent.get(), name.c_str(), 0) == 0 ? NO_ERROR : CodeOf(errno);
  if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  UniqueFd top(OpenFolder(parent.get(), name.c_str(), st.st_dev));
  if (!top) return CodeOf(errno);
  int err = TreeRemoval(top.get(), st.st_dev).EmptyTop();
  top.Reset();
  if (err == 0 && ::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) != 0) err = errno;
  return err == 0 ? NO_ERROR : CodeOf(err);
}
