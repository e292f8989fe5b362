// A drive table over a temporary directory for one test: C: is <tmp>/home (also HOME
// and the working directory), further drives as given. Helpers put and read host files
// and mount scratch file systems in a mount namespace of the test process's own (for a
// user: of a run of the test in a user namespace).
#pragma once
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/rerun_test.h"
#include "testsupport/temp_home.h"

class TempDrives {
 public:
  // drives: further OS2_DRIVES entries, with "@" standing for the temporary directory;
  // prefix names that directory below /tmp.
  explicit TempDrives(const std::string& drives = "", const std::string& prefix = "os2-files-test")
      : dir_(prefix), root_(dir_.path()), home_(root_ + "/home") {
    std::filesystem::create_directories(home_);
    if (!testsupport::UseHome(home_, Expanded(drives))) throw std::runtime_error("chdir");
  }
  ~TempDrives() {
    if (chdir("/") != 0) return;
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
  }
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  // Gives the further drives anew, "@" again the temporary directory; C: stays.
  void SetDrives(const std::string& drives) const { testsupport::SetHome(home_, Expanded(drives)); }

  const std::string& root() const { return root_; }
  // Host path of a name below C:'s root ("" is the root itself).
  std::string Home(const std::string& rel = "") const {
    return rel.empty() ? home_ : home_ + "/" + rel;
  }

  static void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }
  // The value of a host xattr, "(none)" when it is absent.
  static std::string Xattr(const std::string& path, const std::string& name) {
    char buf[65536];
    ssize_t n = getxattr(path.c_str(), name.c_str(), buf, sizeof buf);
    return n < 0 ? "(none)" : std::string(buf, size_t(n));
  }
  static std::vector<std::string> XattrNames(const std::string& path) {
    char buf[65536];
    ssize_t n = listxattr(path.c_str(), buf, sizeof buf);
    std::vector<std::string> names;
    for (ssize_t i = 0; i < n; i += ssize_t(names.back().size()) + 1) names.emplace_back(buf + i);
    return names;
  }

  // Mounts a file system of this type on a new directory below the temporary one, in a
  // mount namespace of this process's own; false when the host does not allow it (the
  // caller skips the test then).
  bool Mount(const std::string& rel, const char* type, const char* options = nullptr) {
    if (!namespaced_) {
      if (unshare(CLONE_NEWNS) != 0 ||
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
      namespaced_ = true;
    }
    std::string dir = root_ + "/" + rel;
    std::filesystem::create_directories(dir);
    if (mount(type, dir.c_str(), type, 0, options) != 0) return false;
    mounts_.push_back(dir);
    return true;
  }

  // Mount, or where this run cannot mount: from a user's run the test runs again in a
  // user namespace of its own, else it skips. False when the caller is to return at once,
  // its test done elsewhere or skipped.
  bool MountOrRerun(const std::string& rel, const char* type, const char* options = nullptr) {
    if (Mount(rel, type, options)) return true;
    if (geteuid() != 0 && !testsupport::InRerun())
      testsupport::RerunThisTestInUserNamespace();
    else
      [] { GTEST_SKIP() << "no file system can be mounted here"; }();
    return false;
  }

 private:
  std::string Expanded(std::string drives) const {
    for (size_t at; (at = drives.find('@')) != std::string::npos;) drives.replace(at, 1, root_);
    return drives;
  }

  testsupport::TempDir dir_;
  std::string root_, home_;
  std::vector<std::string> mounts_;
  bool namespaced_ = false;
};
