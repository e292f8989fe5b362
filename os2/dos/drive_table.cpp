/*
 * Maps drive numbers to host directories and host paths back to drives, and keeps the current
 * drive with each drive's current directory. The table is built on the first call that needs it,
 * from the home directory, "/" and OS2_DRIVES, and Reload builds it anew. Public methods take
 * mutex_ and then work through the methods ending in Locked, which expect it to be held. The mutex
 * is not recursive, so a Locked method must not call a public one. Changes to the current drive or
 * its directory are passed on to the host's working directory.
 */
#include "dos/drive_table.h"

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "dos/path_names.h"

namespace os2 {
namespace {

int DriveOfLetter(char c) {
  c = AsciiUpper(c);
  return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : 0;
}

// HOME comes first, then the user's passwd entry. An empty result makes MakeEntry leave the drive
// out.
std::string HomeDirectory() {
  if (const char* home = getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

std::optional<DriveEntry> MakeEntry(std::string_view hostRoot) {
  std::string root = NormalHostPath(hostRoot);
  if (root.empty()) return std::nullopt;  // relative or empty roots are not drives
  DriveEntry entry;
  entry.root = root;
  char resolved[PATH_MAX];
  // A root that cannot be resolved, perhaps because it does not exist yet, still becomes a drive,
  // with both spellings the same.
  entry.realRoot = realpath(root.c_str(), resolved) ? std::string(resolved) : root;
  return entry;
}

// Length of the host path's prefix covered by root when root is a whole-component
// prefix of it, else -1.
long PrefixLength(const std::string& root, const std::string& path) {
  // "/" needs its own case: it covers every absolute path, but the character after it is seldom
  // another slash, so the test below would turn such paths down.
  if (root == "/") return 1;
  if (path.compare(0, root.size(), root) != 0) return -1;
  // The match has to end at a component: "/home/al" does not cover "/home/alan".
  if (path.size() != root.size() && path[root.size()] != '/') return -1;
  return long(root.size());
}

std::vector<std::string> SplitHostRest(std::string_view rest) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find('/', i);
    if (j == std::string_view::npos) j = rest.size();
    // Empty parts are dropped, so "/a//b" gives "a" and "b", and "" gives no parts.
    if (j > i) parts.emplace_back(rest.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

}  // namespace

DriveTable& DriveTable::Instance() {
  static DriveTable table;
  return table;
}

// Current directories set through SetCurrentDir are lost: every entry is made again and the
// current drive is chosen afresh.
void DriveTable::Reload() {
  std::lock_guard lock(mutex_);
  BuildLocked();
}

void DriveTable::EnsureBuiltLocked() {
  if (!built_) BuildLocked();
}

void DriveTable::BuildLocked() {
  for (auto& d : drives_) d.reset();
  // C: is the home directory and Z: the whole host tree, until an item of OS2_DRIVES says
  // otherwise.
  drives_[3] = MakeEntry(HomeDirectory());
  drives_[26] = MakeEntry("/");
  if (const char* spec = getenv("OS2_DRIVES")) {
    std::string_view rest = spec;
    while (!rest.empty()) {
      size_t end = rest.find(';');
      std::string_view item = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      // An item reads "D:=/srv/data"; one without a letter, colon and equals sign is skipped, and
      // the others still count.
      if (item.size() < 3 || item[1] != ':' || item[2] != '=') continue;
      int drive = DriveOfLetter(item[0]);
      if (drive == 0) continue;
      std::string_view root = item.substr(3);
      // "D:=" takes the drive away, and so does a root that MakeEntry refuses. Items are applied
      // in order, so the last one for a letter holds.
      drives_[drive] = root.empty() ? std::nullopt : MakeEntry(root);
    }
  }
  built_ = true;

  // The current drive and its directory follow the host's working directory.
  current_ = 0;
  char cwd[PATH_MAX];
  int drive = 0;
  std::vector<std::string> rest;
  // LocateLocked is called because the mutex is already held here; Locate would lock it a second
  // time.
  if (getcwd(cwd, sizeof cwd) && LocateLocked(NormalHostPath(cwd), drive, rest)) {
    current_ = drive;
    // When the full name would be too long or a component does not fit, the drive is still made
    // current but stays at its root.
    bool carried = Os2FullName(drive, rest).size() <= kMaxPathChars;
    for (const auto& c : rest) carried = carried && HostNameFits(c);
    if (carried) drives_[drive]->currentDir = std::move(rest);
  }
  if (current_ == 0) current_ = 3;
  for (int d = 1; d <= kDriveCount && !drives_[current_]; ++d)
    if (drives_[d]) current_ = d;  // C: is gone: the first drive there is
}

std::optional<DriveEntry> DriveTable::Drive(int drive) {
  std::lock_guard lock(mutex_);
  EnsureBuiltLocked();
  if (drive < 1 || drive > kDriveCount) return std::nullopt;
  return drives_[drive];
}

int DriveTable::CurrentDrive() {
  std::lock_guard lock(mutex_);
  EnsureBuiltLocked();
  return current_;
}

ULONG DriveTable::DriveMap() {
  std::lock_guard lock(mutex_);
  EnsureBuiltLocked();
  ULONG map = 0;
  for (int d = 1; d <= kDriveCount; ++d)
    if (drives_[d]) map |= 1u << (d - 1);
  return map;
}

bool DriveTable::SetCurrentDrive(int drive) {
  std::lock_guard lock(mutex_);
  EnsureBuiltLocked();
  if (drive < 1 || drive > kDriveCount || !drives_[drive]) return false;
  current_ = drive;
  FollowWithHostCwdLocked();
  return true;
}

bool DriveTable::SetCurrentDir(int drive, std::vector<std::string> components) {
  std::lock_guard lock(mutex_);
  EnsureBuiltLocked();
  if (drive < 1 || drive > kDriveCount || !drives_[drive]) return false;
  drives_[drive]->currentDir = std::move(components);
  if (drive == current_) FollowWithHostCwdLocked();
  return true;
}

void DriveTable::FollowWithHostCwdLocked() const {
  const auto& entry = drives_[current_];
  if (!entry) return;
  // Only a convenience for host libraries: nothing in the layer relies on it.
  if (chdir(JoinHostPath(entry->root, entry->currentDir).c_str()) == 0) return;
  // The directory may have gone since it was set, so the drive's root is tried next. If that fails
  // too, the host stays where it was and the table keeps its entry.
  if (chdir(entry->root.c_str()) != 0) return;
}

bool DriveTable::Locate(const std::string& hostPath, int& drive, std::vector<std::string>& rest) {
  std::lock_guard lock(mutex_);
  EnsureBuiltLocked();
  return LocateLocked(hostPath, drive, rest);
}

bool DriveTable::LocateLocked(const std::string& hostPath, int& drive,
                              std::vector<std::string>& rest) const {
  if (hostPath.empty() || hostPath[0] != '/') return false;
  long best = -1;
  for (int d = 1; d <= kDriveCount; ++d) {
    if (!drives_[d]) continue;
    for (const std::string* root : {&drives_[d]->root, &drives_[d]->realRoot}) {
      long len = PrefixLength(*root, hostPath);
      // Only a longer match replaces an earlier one, so the lowest drive wins a tie. With C: on
      // "/home/u" and Z: on "/", the path "/home/u/x" matches with lengths 7 and 1, giving C: and
      // the rest "x".
      if (len > best) {
        best = len;
        drive = d;
      }
    }
  }
  if (best < 0) return false;
  rest = SplitHostRest(std::string_view(hostPath).substr(size_t(best)));
  return true;
}

}  // namespace os2
