// A temporary directory of the test's own as the home folder (drive C:) and the layer's
// drive table over it: HOME and OS2_DRIVES are set, the home is the working directory, and
// the layer reads its table again. The directory goes with the object, read-only folders
// a test leaves behind too.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "os2/host.h"

namespace testsupport {

class TempDir {
 public:
  // prefix names the directory below /tmp ("prefix-XXXXXX"), so that a leftover tells
  // which tests made it.
  explicit TempDir(const std::string& prefix = "quillarn-test") {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
    path_ = pattern;
  }
  // Only folders are made writable: their modes decide what can be removed, and a file
  // may be a hard link to one outside (a build's program), whose mode must stay.
  ~TempDir() {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink() && it->is_directory()) ::chmod(it->path().c_str(), 0700);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Makes home drive C: (HOME) and drives the further OS2_DRIVES entries, and has the layer
// read its drive table again.
inline void SetHome(const std::string& home, const std::string& drives = "") {
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("OS2_DRIVES", drives.c_str(), 1);
  Os2ReloadDriveTable();
}

// A TempDir made HOME (drive C:) with no further drives, for one test or one test suite.
class TempHome {
 public:
  explicit TempHome(const std::string& prefix = "quillarn-test") : dir_(prefix) {
    SetHome(dir_.path());
  }

  const std::string& path() const { return dir_.path(); }
  // The host path of a name below the home.
  std::string Host(const std::string& name) const { return dir_.path() + "/" + name; }

 private:
  TempDir dir_;
};

// SetHome with home the working directory too; false when home cannot be entered.
inline bool UseHome(const std::string& home, const std::string& drives = "") {
  if (::chdir(home.c_str()) != 0) return false;
  SetHome(home, drives);
  return true;
}

// One home for the whole test program on the memory screen, made on first use and gone
// at its end, for tests whose user profile (USER_INI in it) the layer opens once.
inline const std::string& ProcessHome(const std::string& prefix) {
  static const TempDir dir(prefix);
  static const bool set = [] {
    ::setenv("USER_INI", (dir.path() + "/OS2.INI").c_str(), 1);
    ::setenv("PM_SCREEN", "headless", 1);
    ::setenv("HOME", dir.path().c_str(), 1);
    Os2ReloadDriveTable();
    return true;
  }();
  (void)set;
  return dir.path();
}

}  // namespace testsupport
