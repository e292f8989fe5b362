// os2info: shows what the platform layer sees of this machine: the drive table with
// each drive's host root and current directory, the current drive, the country
// values and the system limits.
#include <cstdio>
#include <string>
#include "os2.h"
#include "os2/host.h"

// Prints the drives, country values, system limits and time in turn, each from its own Dos query.
// Without the drive table the program ends with 1; a later query that fails only leaves out its
// section. The current directory comes back without its leading backslash, so currentDir adds it,
// and a root directory shows as a single backslash.
static std::string currentDir(ULONG drive) {
  BYTE buf[CCHMAXPATH];
  ULONG cb = sizeof buf;
  if (DosQueryCurrentDir(drive, buf, &cb) != NO_ERROR) return "?";
  return std::string("\\") + reinterpret_cast<char*>(buf);
}

int main() {
  ULONG current = 0, map = 0;
  if (DosQueryCurrentDisk(&current, &map) != NO_ERROR) {
    std::fprintf(stderr, "os2info: the drive table cannot be read\n");
    return 1;
  }
  std::printf("Drives\n");
  for (ULONG d = 1; d <= 26; ++d) {
    // Bit 0 stands for A, so drive C, number 3, is tested with 1 << 2.
    if (!(map & (1u << (d - 1)))) continue;
    const char root[] = {char('A' + d - 1), ':', '\\', 0};
    std::string host;
    if (Os2HostPath(root, host) != NO_ERROR) host = "?";
    std::printf("  %c %s  %-24s current %c:%s\n", d == current ? '*' : ' ', root, host.c_str(),
                char('A' + d - 1), currentDir(d).c_str());
  }

  // Country 0 and code page 0 ask for the current ones.
  COUNTRYCODE cc = {0, 0};
  COUNTRYINFO ci = {};
  ULONG got = 0;
  if (DosQueryCtryInfo(sizeof ci, &cc, &ci, &got) == NO_ERROR) {
    static const char* const orders[] = {"month-day-year", "day-month-year", "year-month-day"};
    std::printf(
        "Country %u, code page %u: dates %s with \"%s\", times with \"%s\" (%s clock),"
        " decimal \"%s\", thousands \"%s\"\n",
        ci.country, ci.codepage, ci.fsDateFmt < 3 ? orders[ci.fsDateFmt] : "?", ci.szDateSeparator,
        ci.szTimeSeparator, ci.fsTimeFmt ? "24-hour" : "12-hour", ci.szDecimal,
        ci.szThousandsSeparator);
  }

  // The query starts at index 1, so each value lies one place below its QSV number. The boot drive
  // also counts from 1: 3 prints as C.
  ULONG sys[QSV_MAX] = {};
  if (DosQuerySysInfo(1, QSV_MAX, sys, sizeof sys) == NO_ERROR) {
    std::printf(
        "System: version %u.%u, path length %u, name length %u, page size %u, "
        "boot drive %c:\n",
        sys[QSV_VERSION_MAJOR - 1], sys[QSV_VERSION_MINOR - 1], sys[QSV_MAX_PATH_LENGTH - 1],
        sys[QSV_MAX_COMP_LENGTH - 1], sys[QSV_PAGE_SIZE - 1],
        char('A' + sys[QSV_BOOT_DRIVE - 1] - 1));
  }
  DATETIME dt = {};
  if (DosGetDateTime(&dt) == NO_ERROR)
    std::printf("Now: %04u-%02u-%02u %02u:%02u:%02u\n", dt.year, dt.month, dt.day, dt.hours,
                dt.minutes, dt.seconds);
  return 0;
}
