/*
 * Translates between the host's file status and the OS/2 attribute and date words, in both
 * directions. For queries, a statx result becomes a HostStatus, which the FillStatus overloads
 * turn into a level's structure and StatusToBuffer hands to the caller. For changes, ApplyStatus
 * reads the current status first, since both the new mode and the decision to leave a date alone
 * depend on it. No state is kept between calls, but dates pass through the process's local time
 * zone.
 */
#include "dos/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "dos/host_errors.h"
#include "os2/errors.h"

namespace os2 {
namespace {

constexpr unsigned kStatxMask = STATX_BASIC_STATS | STATX_BTIME;

timespec ToTimespec(const statx_timestamp& t) {
  return timespec{time_t(t.tv_sec), long(t.tv_nsec)};
}

void FromStatx(const struct statx& sx, HostStatus& out) {
  out = HostStatus();
  out.isDirectory = S_ISDIR(sx.stx_mode);
  // Links are excluded because StatHostAt can pass a dangling link's own status here, which must
  // read as a normal file.
  out.isSpecial = !out.isDirectory && !S_ISREG(sx.stx_mode) && !S_ISLNK(sx.stx_mode);
  out.mode = sx.stx_mode & 07777;
  // For a link, statx gives the length of the target text as its size, so size and allocation stay
  // 0 as for directories.
  if (!out.isDirectory && !S_ISLNK(sx.stx_mode)) {
    out.size = sx.stx_size;
    // stx_blocks counts 512-byte units whatever the file system's block size: 8 blocks are 4096
    // bytes.
    out.allocated = sx.stx_blocks * 512ull;
  }
  out.lastWrite = ToTimespec(sx.stx_mtime);
  out.lastAccess = ToTimespec(sx.stx_atime);
  // The kernel clears STATX_BTIME in the returned mask when it has no birth time to give.
  out.creation = (sx.stx_mask & STATX_BTIME) ? ToTimespec(sx.stx_btime) : out.lastWrite;
}

// Clamps instead of truncating: a 5 GiB size becomes 0xFFFFFFFF, where a plain cast would leave 1
// GiB.
ULONG Saturate32(unsigned long long v) {
  return v > std::numeric_limits<ULONG>::max() ? std::numeric_limits<ULONG>::max() : ULONG(v);
}

template <typename Status>
void FillCommon(const HostStatus& st, std::string_view name, Status& out) {
  PackDateTime(st.creation, out.fdateCreation, out.ftimeCreation);
  PackDateTime(st.lastAccess, out.fdateLastAccess, out.ftimeLastAccess);
  PackDateTime(st.lastWrite, out.fdateLastWrite, out.ftimeLastWrite);
  out.attrFile = AttributesOf(st, name);
}

USHORT DateWord(FDATE d) {
  USHORT w;
  std::memcpy(&w, &d, sizeof w);
  return w;
}
USHORT TimeWord(FTIME t) {
  USHORT w;
  std::memcpy(&w, &t, sizeof w);
  return w;
}

// The new host time for one date of ApplyStatus: omitted when the caller left it zero or
// gave the value it already reads as (so a query-modify-set keeps sub-second stamps).
APIRET NewStamp(FDATE date, FTIME time, const timespec& current, timespec& out) {
  // utimensat leaves a stamp alone when its tv_nsec is UTIME_OMIT, so both early returns mean no
  // change.
  out = timespec{0, UTIME_OMIT};
  if (IsZeroDateTime(date, time)) return NO_ERROR;
  FDATE curDate;
  FTIME curTime;
  PackDateTime(current, curDate, curTime);
  // The comparison is made in packed form, at two-second steps: a file stamped 10:00:05.7 reads as
  // 10:00:04, and handing that back keeps 05.7 rather than writing 04.0.
  if (DateWord(curDate) == DateWord(date) && TimeWord(curTime) == TimeWord(time)) return NO_ERROR;
  return UnpackDateTime(date, time, out) ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

}  // namespace

int StatHostAt(int dirFd, const char* path, HostStatus& out) {
  struct statx sx;
  if (statx(dirFd, path, 0, kStatxMask, &sx) == 0) {
    FromStatx(sx, out);
    return 0;
  }
  int err = errno;
  // ENOENT also covers a name that does not exist at all; the second statx then fails too, and the
  // first error is the one returned.
  if (err != ENOENT && err != ELOOP) return err;
  // A link whose target is missing is still there: describe the link itself.
  if (statx(dirFd, path, AT_SYMLINK_NOFOLLOW, kStatxMask, &sx) != 0 || !S_ISLNK(sx.stx_mode))
    return err;
  FromStatx(sx, out);
  return 0;
}

int StatHostPath(const std::string& hostPath, HostStatus& out) {
  return StatHostAt(AT_FDCWD, hostPath.c_str(), out);
}

int StatHostFd(int fd, HostStatus& out) {
  struct statx sx;
  if (statx(fd, "", AT_EMPTY_PATH, kStatxMask, &sx) != 0) return errno;
  FromStatx(sx, out);
  return 0;
}

ULONG AttributesOf(const HostStatus& st, std::string_view name) {
  ULONG attr = FILE_ARCHIVED;
  if (st.isDirectory) attr |= FILE_DIRECTORY;
  if (st.isSpecial) attr |= FILE_SYSTEM;
  if (!(st.mode & S_IWUSR)) attr |= FILE_READONLY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attr |= FILE_HIDDEN;
  return attr;
}

void PackDateTime(const timespec& t, FDATE& date, FTIME& time) {
  date = FDATE{};
  time = FTIME{};
  struct tm tm;
  if (!localtime_r(&t.tv_sec, &tm) || tm.tm_year < 80) return;
  // The packed year is an offset from 1980 that ends at 127, while tm_year counts from 1900, hence
  // 80 + 127 for 2107.
  if (tm.tm_year > 80 + 127) {
    tm = {};
    tm.tm_year = 80 + 127;
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 59;
  }
  date.year = USHORT(tm.tm_year - 80);
  date.month = USHORT(tm.tm_mon + 1);
  date.day = USHORT(tm.tm_mday);
  time.hours = USHORT(tm.tm_hour);
  time.minutes = USHORT(tm.tm_min);
  // A leap second of 60 would halve to 30, which UnpackDateTime rejects, so it is held at 29. Odd
  // seconds round down: 45 is stored as 22 and reads back as 44.
  time.twosecs = USHORT(tm.tm_sec > 59 ? 29 : tm.tm_sec / 2);
}

bool UnpackDateTime(FDATE date, FTIME time, timespec& out) {
  if (date.month < 1 || date.month > 12 || date.day < 1 || time.hours > 23 || time.minutes > 59 ||
      time.twosecs > 29)
    return false;
  struct tm tm = {};
  tm.tm_year = date.year + 80;
  tm.tm_mon = date.month - 1;
  tm.tm_mday = date.day;
  tm.tm_hour = time.hours;
  tm.tm_min = time.minutes;
  tm.tm_sec = time.twosecs * 2;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  // mktime normalises its argument in place, turning 31 April into 1 May, so the requested day and
  // month are kept to detect a shift.
  const int wantedDay = tm.tm_mday, wantedMonth = tm.tm_mon;
  time_t t = mktime(&tm);
  if (t == time_t(-1) || tm.tm_mday != wantedDay || tm.tm_mon != wantedMonth)
    return false;  // 31 April
  out = timespec{t, 0};
  return true;
}

bool IsZeroDateTime(FDATE date, FTIME time) { return DateWord(date) == 0 && TimeWord(time) == 0; }

void FillStatus(const HostStatus& st, std::string_view name, FILESTATUS3& out) {
  out = FILESTATUS3{};
  FillCommon(st, name, out);
  out.cbFile = Saturate32(st.size);
  out.cbFileAlloc = Saturate32(st.allocated);
}

void FillStatus(const HostStatus& st, std::string_view name, FILESTATUS3L& out) {
  out = FILESTATUS3L{};
  FillCommon(st, name, out);
  out.cbFile = LONGLONG(st.size);
  out.cbFileAlloc = LONGLONG(st.allocated);
}

// The level is tested before the buffer, so an unknown level gives ERROR_INVALID_LEVEL even with a
// null buffer. The structure is built locally and copied as bytes, so buf needs no particular
// alignment.
APIRET StatusToBuffer(const HostStatus& st, std::string_view name, ULONG level, PVOID buf,
                      ULONG cb) {
  if (level == FIL_STANDARD) {
    if (!buf || cb < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
    FILESTATUS3 fs;
    FillStatus(st, name, fs);
    std::memcpy(buf, &fs, sizeof fs);
    return NO_ERROR;
  }
  if (level == FIL_STANDARDL) {
    if (!buf || cb < sizeof(FILESTATUS3L)) return ERROR_BUFFER_OVERFLOW;
    FILESTATUS3L fs;
    FillStatus(st, name, fs);
    std::memcpy(buf, &fs, sizeof fs);
    return NO_ERROR;
  }
  return ERROR_INVALID_LEVEL;
}

APIRET ApplyStatus(const std::string& hostPath, const FILESTATUS3& fs) {
  HostStatus st;
  if (int err = StatHostPath(hostPath, st)) return ApiretFromErrno(err);
  timespec times[2];  // access, write
  // Both dates are checked before chmod runs, so an impossible one returns with the mode still
  // untouched.
  if (APIRET rc = NewStamp(fs.fdateLastAccess, fs.ftimeLastAccess, st.lastAccess, times[0]); rc)
    return rc;
  if (APIRET rc = NewStamp(fs.fdateLastWrite, fs.ftimeLastWrite, st.lastWrite, times[1]); rc)
    return rc;

  // Starting from the current mode keeps the other bits: setting read-only takes 0664 to 0444, and
  // clearing it gives 0644, not the group's write bit back.
  mode_t mode = st.mode;
  if (fs.attrFile & FILE_READONLY)
    mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
  else if (!(mode & S_IWUSR))
    mode |= S_IWUSR;
  if (mode != st.mode && ::chmod(hostPath.c_str(), mode) != 0) return ApiretFromErrno(errno);
  if ((times[0].tv_nsec != UTIME_OMIT || times[1].tv_nsec != UTIME_OMIT) &&
      ::utimensat(AT_FDCWD, hostPath.c_str(), times, 0) != 0)
    return ApiretFromErrno(errno);
  return NO_ERROR;
}

}  // namespace os2
