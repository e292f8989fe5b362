// DosSetFileLocks over the host's open-file-description locks: each handle's open of the
// file holds its own locks, which end when its last duplicate is closed or the process
// ends, however it ends.
#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "dos/handle_table.h"
#include "os2.h"

namespace {

// Sets or removes one range; EAGAIN while another open holds a conflicting lock.
int SetRange(int fd, short type, const FILELOCK& range) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = range.lOffset;
  lock.l_len = range.lRange;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

bool ValidRange(const FILELOCK* range) {
  return range == nullptr || (range->lOffset >= 0 && range->lRange >= 0);
}

}  // namespace

APIRET DosSetFileLocks(HFILE hFile, PFILELOCK pflUnlock, PFILELOCK pflLock, ULONG timeout,
                       ULONG flags) {
  if (!ValidRange(pflUnlock) || !ValidRange(pflLock)) return ERROR_INVALID_PARAMETER;
  const int fd = os2::HostDescriptorOf(hFile);
  if (fd < 0) return ERROR_INVALID_HANDLE;
  if (pflUnlock != nullptr && pflUnlock->lRange != 0 && SetRange(fd, F_UNLCK, *pflUnlock) != 0)
    return ERROR_LOCK_VIOLATION;
  if (pflLock == nullptr || pflLock->lRange == 0) return NO_ERROR;
  const short type = (flags & LOCK_SHARED) != 0 ? F_RDLCK : F_WRLCK;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  for (;;) {
    const int err = SetRange(fd, type, *pflLock);
    if (err == 0) return NO_ERROR;
    if (err != EAGAIN) return err == EBADF ? ERROR_ACCESS_DENIED : ERROR_LOCK_VIOLATION;
    if (timeout != SEM_INDEFINITE_WAIT && std::chrono::steady_clock::now() >= deadline)
      return ERROR_LOCK_VIOLATION;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
