// A small file system of the test's own, for what a full disk does: a tmpfs of a few
// megabytes mounted on a folder of the test (which needs root), unmounted with the object.
#pragma once
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class SmallDrive {
 public:
  SmallDrive() = default;
  ~SmallDrive() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDrive(const SmallDrive&) = delete;
  SmallDrive& operator=(const SmallDrive&) = delete;

  // Mounts a tmpfs of that size ("1m") on the folder, made if need be, its root owned by the
  // user and group and open to them alone. "" when mounted, else why not (for a skip).
  std::string Mount(const std::filesystem::path& at, const std::string& size, uid_t uid = 0,
                    gid_t gid = 0) {
    if (::getuid() != 0) return "mounting a size-limited tmpfs needs root";
    std::filesystem::create_directories(at);
    const std::string options = "size=" + size + ",mode=0700,uid=" + std::to_string(uid) +
                                ",gid=" + std::to_string(gid);
    if (::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
      return std::string("no size-limited tmpfs here: ") + std::strerror(errno);
    at_ = at;
    mounted_ = true;
    return "";
  }

  // Every entry on the drive by its name below the root, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(at_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      out.push_back(it->path().lexically_relative(at_).string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

}  // namespace testsupport
