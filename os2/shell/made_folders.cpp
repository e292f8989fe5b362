/*
 * Creates chains of host folders and records in the user profile which ones it really created, so
 * that later cleanup touches only those. MakeFolders stores each new folder's device and inode
 * under its path. RemoveEmptyMadeFolders compares that record with what is there now before it
 * calls rmdir.
 */
#include "shell/made_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "os2/prf.h"
#include "shell/profile_values.h"

namespace os2::shell {
namespace {

constexpr const char* kFoldersApp = "PM_Workplace:Folders";

// A folder's identity: its device and inode; nothing when the path is no folder.
std::optional<std::string> FolderIdentity(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace

bool MakeFolders(const std::string& hostPath) {
  if (hostPath.empty() || hostPath.front() != '/') return false;
  // Works from the top down: "/a/b" tries "/a", then "/a/b" when no slash is left. Folders already
  // there give EEXIST and are not recorded.
  for (size_t end = hostPath.find('/', 1);; end = hostPath.find('/', end + 1)) {
    const std::string folder = hostPath.substr(0, end);
    if (::mkdir(folder.c_str(), 0777) == 0) {
      if (const auto identity = FolderIdentity(folder))
        WriteProfileText(HINI_USERPROFILE, kFoldersApp, folder, *identity);
    } else if (errno != EEXIST) {
      return false;
    }
    if (end == std::string::npos) break;
  }
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void RemoveEmptyMadeFolders() {
  std::vector<std::string> folders = QueryProfileKeys(HINI_USERPROFILE, kFoldersApp);
  // A folder's path is longer than the paths of the folders above it.
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& folder : folders) {
    const auto made = QueryProfileText(HINI_USERPROFILE, kFoldersApp, folder);
    // A failed rmdir, as on a folder that is not empty, keeps the key for a later try; a missing
    // folder or another identity skips rmdir and drops the key.
    if (made && FolderIdentity(folder) == made && ::rmdir(folder.c_str()) != 0) continue;
    WriteProfileText(HINI_USERPROFILE, kFoldersApp, folder, std::nullopt);
  }
}

}  // namespace os2::shell
