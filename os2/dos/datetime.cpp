// DosGetDateTime: the host's local date and time.
#include <ctime>

#include "os2.h"

APIRET DosGetDateTime(PDATETIME pdt) {
  if (!pdt) return ERROR_INVALID_PARAMETER;
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return ERROR_GEN_FAILURE;
  std::tm local{};
  if (!::localtime_r(&now.tv_sec, &local)) return ERROR_GEN_FAILURE;
  pdt->hours = UCHAR(local.tm_hour);
  pdt->minutes = UCHAR(local.tm_min);
  // A leap second, which the host may report as 60, is given as 59.
  pdt->seconds = UCHAR(local.tm_sec > 59 ? 59 : local.tm_sec);
  // Ten million nanoseconds make a hundredth; the rest is cut off, so 987654321 gives 98.
  pdt->hundredths = UCHAR(now.tv_nsec / 10000000);
  pdt->day = UCHAR(local.tm_mday);
  pdt->month = UCHAR(local.tm_mon + 1);
  pdt->year = USHORT(local.tm_year + 1900);
  // Minutes west of UTC: an offset of 3600 seconds east gives -60.
  pdt->timezone = SHORT(-local.tm_gmtoff / 60);
  pdt->weekday = UCHAR(local.tm_wday);
  return NO_ERROR;
}
