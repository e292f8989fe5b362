// DosQuerySysInfo: the system values of QSV_MAX_PATH_LENGTH to QSV_FOREGROUND_PROCESS,
// taken from the host where it has them.
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <string>

#include "os2.h"
#include "os2/host.h"

namespace {

// Saturates instead of wrapping: a plain cast would turn exactly 4 GiB into 0, while this gives
// 0xFFFFFFFF.
ULONG Cap32(unsigned long long value) {
  return ULONG(std::min<unsigned long long>(value, 0xFFFFFFFFull));
}

// The drive that holds the host root, 1 for A:; C: when no drive does.
ULONG BootDrive() {
  std::string root;
  if (Os2PathFromHost("/", root) && !root.empty()) {
    // The letter may come back in either case, so it is folded to upper case first; 'c' gives 'C'
    // - 'A' + 1 = 3.
    char letter = root[0];
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    if (letter >= 'A' && letter <= 'Z') return ULONG(letter - 'A' + 1);
  }
  return 3;
}

ULONG MillisecondCount() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  unsigned long long ms =
      (unsigned long long)ts.tv_sec * 1000ull + (unsigned long long)ts.tv_nsec / 1000000ull;
  // The count wraps to 0 after 2^32 ms, about 49.7 days, so callers must take differences in
  // unsigned 32-bit arithmetic. Setting the wall clock does not move it.
  return ULONG(ms & 0xFFFFFFFFull);
}

struct Memory {
  ULONG total = 0, resident = 0, available = 0;
};

Memory MemoryFigures() {
  Memory m;
  struct sysinfo si {};
  // When the host call fails, the three figures stay 0 and the query itself still succeeds.
  if (::sysinfo(&si) != 0) return m;
  // The kernel counts memory in blocks of mem_unit bytes; a unit of 0 is taken as 1 so that the
  // products below do not collapse to 0.
  unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
  unsigned long long total = si.totalram * unit;
  unsigned long long free = (si.freeram + si.bufferram) * unit;
  m.total = Cap32(total);
  // The comparison keeps the unsigned subtraction from wrapping to a huge value.
  m.resident = Cap32(total > free ? total - free : 0);
  // Free swap is included here but not in the total, so available memory can exceed physical
  // memory.
  m.available = Cap32(free + si.freeswap * unit);
  return m;
}

// Tenths of a millisecond between two ticks of the host's clock, at least 1.
ULONG TimerInterval() {
  timespec res{};
  if (::clock_getres(CLOCK_MONOTONIC, &res) != 0) return 1;
  // A 4 ms tick is 4,000,000 ns and gives 40; a 1 ns high-resolution clock divides down to 0,
  // which the next statement raises to 1.
  unsigned long long tenths =
      ((unsigned long long)res.tv_sec * 1000000000ull + res.tv_nsec) / 100000ull;
  return Cap32(std::max<unsigned long long>(tenths, 1));
}

// The memory indexes read the caller's snapshot, which is all zero unless the requested range
// touches them. An index without a case yields 0, not an error.
ULONG Value(ULONG index, const Memory& memory) {
  switch (index) {
    case QSV_MAX_PATH_LENGTH:
      return CCHMAXPATH;
    case QSV_MAX_TEXT_SESSIONS:
      return 16;
    case QSV_MAX_PM_SESSIONS:
      return 16;
    case QSV_MAX_VDM_SESSIONS:
      return 0;
    case QSV_BOOT_DRIVE:
      return BootDrive();
    case QSV_DYN_PRI_VARIATION:
      return 1;
    case QSV_MAX_WAIT:
      return 3;
    case QSV_MIN_SLICE:
      return 32;
    case QSV_MAX_SLICE:
      return 248;
    case QSV_PAGE_SIZE:
      return ULONG(::sysconf(_SC_PAGESIZE));
    case QSV_VERSION_MAJOR:
      return 20;
    case QSV_VERSION_MINOR:
      return 45;
    case QSV_VERSION_REVISION:
      return 0;
    case QSV_MS_COUNT:
      return MillisecondCount();
    case QSV_TIME_LOW:
      return ULONG((unsigned long long)std::time(nullptr) & 0xFFFFFFFFull);
    case QSV_TIME_HIGH:
      return ULONG((unsigned long long)std::time(nullptr) >> 32);
    case QSV_TOTPHYSMEM:
      return memory.total;
    case QSV_TOTRESMEM:
      return memory.resident;
    case QSV_TOTAVAILMEM:
      return memory.available;
    case QSV_MAXPRMEM:
      return memory.available;
    case QSV_MAXSHMEM:
      return memory.available;
    case QSV_TIMER_INTERVAL:
      return TimerInterval();
    case QSV_MAX_COMP_LENGTH:
      return CCHMAXPATHCOMP - 1;
    case QSV_FOREGROUND_FS_SESSION:
      return 1;
    case QSV_FOREGROUND_PROCESS:
      return ULONG(::getpid());
    default:
      return 0;
  }
}

}  // namespace

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
  // These checks come before the subtraction below, which would wrap if iStart were above iLast.
  if (iStart < 1 || iLast > QSV_MAX || iStart > iLast || !pBuf) return ERROR_INVALID_PARAMETER;
  ULONG count = iLast - iStart + 1;
  if (cbBuf < count * sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
  // Tests whether two ranges overlap, so sysinfo is called at most once per query and the memory
  // values of one answer agree with each other. It relies on the memory indexes lying between
  // these two constants.
  bool wantsMemory = iStart <= QSV_MAXSHMEM && iLast >= QSV_TOTPHYSMEM;
  Memory memory = wantsMemory ? MemoryFigures() : Memory{};
  auto* out = static_cast<unsigned char*>(pBuf);
  for (ULONG i = 0; i < count; ++i) {
    ULONG value = Value(iStart + i, memory);
    // Copied bytewise because the caller's buffer need not be aligned for a ULONG. Indexes 5 to 7
    // fill 12 bytes, with index 5 at offset 0.
    std::memcpy(out + i * sizeof(ULONG), &value, sizeof value);
  }
  return NO_ERROR;
}
