// A temporary directory of the test's own as the home folder (drive C:) and the layer's
// drive table over it: HOME and OS2_DRIVES are set and the layer reads its table again;
// entered, the home is the working directory too. The directory goes with the object.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "os2/host.h"
#include "testsupport/temp_dir.h"

namespace testsupport {

// Makes home drive C: (HOME) and drives the further OS2_DRIVES entries, and has the layer
// read its drive table again.
inline void SetHome(const std::string& home, const std::string& drives = "") {
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("OS2_DRIVES", drives.c_str(), 1);
  Os2ReloadDriveTable();
}

// SetHome with home the working directory too; false when home cannot be entered.
inline bool UseHome(const std::string& home, const std::string& drives = "") {
  if (::chdir(home.c_str()) != 0) return false;
  SetHome(home, drives);
  return true;
}

// A TempDir made HOME (drive C:) for one test or one test suite. drives gives further
// OS2_DRIVES entries, "@" standing for the home's own path ("D:=@/d").
class TempHome : public TempDir {
 public:
  explicit TempHome(const std::string& prefix = "quillarn-test", const std::string& drives = "")
      : TempDir(prefix), drives_(drives) {
    for (size_t at; (at = drives_.find('@')) != std::string::npos;) drives_.replace(at, 1, path());
    SetHome(path(), drives_);
  }
  // Leaves the home before it goes, when Enter made it the working directory.
  ~TempHome() {
    if (entered_ && ::chdir("/") != 0) std::perror("chdir /");
  }

  // Makes the home, or a folder below it, the working directory too, so that C:\ (or
  // that folder) is the current directory; false when it cannot be entered.
  bool Enter(const std::string& folder = "") {
    entered_ = ::chdir((folder.empty() ? path() : Host(folder)).c_str()) == 0;
    if (entered_) SetHome(path(), drives_);
    return entered_;
  }

 private:
  std::string drives_;
  bool entered_ = false;
};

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
