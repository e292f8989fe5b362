/*
 * Translates failures between host errno values and OS/2 return codes with two separate switches,
 * one for each direction. Several values share one answer both ways, so a round trip can change a
 * code: EPERM becomes ERROR_ACCESS_DENIED, which goes back as EACCES. Neither function reads errno
 * itself; the caller passes the value in.
 */
#include "dos/host_errors.h"

#include <cerrno>

#include "os2/errors.h"

namespace os2 {

// Only values not listed get fallback: 0 answers NO_ERROR whatever fallback is, so err must come
// from a call that failed.
APIRET ApiretFromErrno(int err, APIRET fallback) {
  switch (err) {
    case 0:
      return NO_ERROR;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
      return ERROR_PATH_BUSY;
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case EINTR:
      return ERROR_INTERRUPT;
    case ESPIPE:
      return ERROR_SEEK_ON_DEVICE;
    case ENOTSUP:
      return ERROR_NOT_SUPPORTED;
    // On Linux EWOULDBLOCK is the same number as EAGAIN; a case of its own would be a duplicate
    // and not compile.
    case EAGAIN:
      return ERROR_NO_DATA;
    // Listed although it equals the default fallback: a caller with another fallback, such as
    // LookupError, still gets the general failure for EIO.
    case EIO:
      return ERROR_GEN_FAILURE;
    default:
      return fallback;
  }
}

// Codes not listed, ERROR_GEN_FAILURE among them, become EIO, so only NO_ERROR yields 0.
int ErrnoFromApiret(APIRET rc) {
  switch (rc) {
    case NO_ERROR:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_OPEN_FAILED:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
      return ENOMEM;
    case ERROR_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_ACCESS:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_PATH_BUSY:
    case ERROR_BUSY:
      return EBUSY;
    case ERROR_BROKEN_PIPE:
      return EPIPE;
    case ERROR_INTERRUPT:
      return EINTR;
    case ERROR_SEEK_ON_DEVICE:
      return ESPIPE;
    case ERROR_NOT_SUPPORTED:
      return ENOTSUP;
    default:
      return EIO;
  }
}

}  // namespace os2
