// The current drive and each drive's current directory.
#include <cstring>
#include <sys/stat.h>

#include "dos/drive_table.h"
#include "dos/path_names.h"
#include "os2/dosfile.h"
#include "os2/errors.h"

using os2::DriveTable;

APIRET DosSetDefaultDisk(ULONG disknum) {
  if (disknum < 1 || disknum > ULONG(os2::kDriveCount)) return ERROR_INVALID_DRIVE;
  return DriveTable::Instance().SetCurrentDrive(int(disknum)) ? NO_ERROR : ERROR_INVALID_DRIVE;
}

APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  if (!pdisknum || !plogical) return ERROR_INVALID_PARAMETER;
  DriveTable& table = DriveTable::Instance();
  *pdisknum = ULONG(table.CurrentDrive());
  *plogical = table.DriveMap();
  return NO_ERROR;
}

// Changes the directory of the drive that the name resolves to and leaves the current drive alone:
// a name on D: given while C: is current sets D:'s directory only.
APIRET DosSetCurrentDir(PCSZ pszDir) {
  if (!pszDir) return ERROR_INVALID_PARAMETER;
  os2::ResolvedName resolved;
  APIRET rc = os2::ResolveOs2Name(pszDir, resolved);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_PATH_NOT_FOUND;
  if (rc != NO_ERROR) return rc;
  struct stat st;
  // stat follows links, so a link that leads to a directory is accepted.
  if (::stat(resolved.hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return ERROR_PATH_NOT_FOUND;
  return DriveTable::Instance().SetCurrentDir(resolved.drive, std::move(resolved.components))
             ? NO_ERROR
             : ERROR_INVALID_DRIVE;
}

APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
  if (!pcbBuf) return ERROR_INVALID_PARAMETER;
  DriveTable& table = DriveTable::Instance();
  // Drive 0 means the current drive. The range test follows the conversion to int, so a number too
  // large for int is refused as well.
  int drive = disknum == 0 ? table.CurrentDrive() : int(disknum);
  if (drive < 1 || drive > os2::kDriveCount) return ERROR_INVALID_DRIVE;
  auto entry = table.Drive(drive);
  if (!entry) return ERROR_INVALID_DRIVE;
  // The directory without drive and leading "\": "" at the root.
  std::string dir = os2::Os2FullName(drive, entry->currentDir).substr(3);
  // The size counts the closing NUL: 1 at the root, 8 for "OS2\DLL".
  ULONG needed = ULONG(dir.size() + 1);
  // A null or short buffer gets no bytes; the caller reads the size to provide from *pcbBuf and
  // asks again.
  if (!pBuf || *pcbBuf < needed) {
    *pcbBuf = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memcpy(pBuf, dir.c_str(), needed);
  *pcbBuf = needed;
  return NO_ERROR;
}
