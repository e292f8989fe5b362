// The drive table: drives A: to Z: over host directories, the current drive and each
// drive's current directory. Built on first use from HOME and OS2_DRIVES; thread-safe.
#pragma once
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include "os2/base.h"

namespace os2 {

inline constexpr int kDriveCount = 26;  // drive 1 is A:

struct DriveEntry {
  std::string root;                     // host directory as configured, normalised
  std::string realRoot;                 // the same with symbolic links resolved (for mapping back)
  std::vector<std::string> currentDir;  // host names of the components below root
};

class DriveTable {
 public:
  static DriveTable& Instance();

  // Reads the environment and the host working directory again.
  void Reload();

  std::optional<DriveEntry> Drive(int drive);
  int CurrentDrive();
  ULONG DriveMap();  // bit 0 for A:

  // Both answer false when the drive is not in the table. Changing the current drive,
  // or the directory of the current drive, moves the host working directory along.
  bool SetCurrentDrive(int drive);
  bool SetCurrentDir(int drive, std::vector<std::string> components);

  // The drive whose root is the longest prefix of a normalised absolute host path, and
  // the components after that root; false when no drive holds the path.
  bool Locate(const std::string& hostPath, int& drive, std::vector<std::string>& rest);

 private:
  DriveTable() = default;
  void BuildLocked();
  void EnsureBuiltLocked();
  bool LocateLocked(const std::string& hostPath, int& drive, std::vector<std::string>& rest) const;
  void FollowWithHostCwdLocked() const;

  std::mutex mutex_;
  bool built_ = false;
  std::array<std::optional<DriveEntry>, kDriveCount + 1> drives_;  // index 0 unused
  int current_ = 3;
};

}  // namespace os2
