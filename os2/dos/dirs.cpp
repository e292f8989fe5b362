// DosCreateDir and DosDeleteDir.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dos/drive_table.h"
#include "dos/ea.h"
#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "os2/dosfile.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace os2 {
namespace {

// Whether the directory is the current directory of some drive.
bool IsCurrentDirectory(const struct stat& dir) {
  DriveTable& table = DriveTable::Instance();
  for (int d = 1; d <= kDriveCount; ++d) {
    std::optional<DriveEntry> entry = table.Drive(d);
    if (!entry) continue;
    struct stat current;
    // Device and inode are compared instead of names, so a directory also matches when another
    // drive or a link leads to it. A current directory that no longer exists fails stat and is
    // passed over.
    if (::stat(JoinHostPath(entry->root, entry->currentDir).c_str(), &current) == 0 &&
        current.st_dev == dir.st_dev && current.st_ino == dir.st_ino)
      return true;
  }
  return false;
}

// Makes the directory for both DosCreateDir and Os2CreatePrivateDir, which differ in the mode and
// in whether EAs can be given. The host's umask still takes bits away from mode.
APIRET CreateDir(PCSZ pszDirName, PEAOP2 peaop2, mode_t mode) {
  if (!pszDirName) return ERROR_INVALID_PARAMETER;
  // The whole list is checked before anything is made.
  std::vector<Ea> eas;
  if (peaop2)
    if (APIRET rc = ParseEaop2(*peaop2, eas); rc != NO_ERROR) return rc;
  ResolvedName dir;
  if (APIRET rc = ResolveOs2Name(pszDirName, dir, true); rc != NO_ERROR) return rc;
  if (::mkdir(dir.hostPath.c_str(), mode) != 0) {
    const int err = errno;
    return err == EEXIST   ? ERROR_ACCESS_DENIED
           : err == ENOENT ? ERROR_PATH_NOT_FOUND
                           : ApiretFromErrno(err);
  }
  // With no EAs the list is empty, and WriteEas succeeds without touching the directory.
  if (APIRET rc = WriteEas(EaFile::Path(dir.hostPath), eas); rc != NO_ERROR) {
    ::rmdir(dir.hostPath.c_str());  // no directory without the EAs asked for
    return rc;
  }
  return NO_ERROR;
}

}  // namespace
}  // namespace os2

APIRET DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2) {
  return os2::CreateDir(pszDirName, peaop2, 0777);
}

// Only the owner gets access, and the mode is set by mkdir itself, so there is no moment at which
// others could enter.
APIRET Os2CreatePrivateDir(PCSZ pszDirName) { return os2::CreateDir(pszDirName, nullptr, 0700); }

APIRET DosDeleteDir(PCSZ pszDir) {
  using namespace os2;
  if (!pszDir) return ERROR_INVALID_PARAMETER;
  ResolvedName dir;
  APIRET rc = ResolveOs2Name(pszDir, dir);
  if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_PATH_NOT_FOUND;
  if (rc != NO_ERROR) return rc;
  if (dir.components.empty()) return ERROR_ACCESS_DENIED;  // a drive root
  struct stat st;
  // lstat describes the link itself, which the link test below depends on; stat would show the
  // directory behind it.
  if (::lstat(dir.hostPath.c_str(), &st) != 0) return ERROR_PATH_NOT_FOUND;
  // A link to a directory is neither removed nor followed.
  if (S_ISLNK(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  // This has to come before rmdir, because the host removes an empty directory even while it is
  // somebody's working directory.
  if (IsCurrentDirectory(st)) return ERROR_ACCESS_DENIED;
  if (::rmdir(dir.hostPath.c_str()) == 0) return NO_ERROR;
  const int err = errno;
  return err == ENOTEMPTY || err == EEXIST || err == EBUSY ? ERROR_ACCESS_DENIED
                                                           : ApiretFromErrno(err);
}
