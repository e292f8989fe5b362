// DosError: this host has no hard-error pop-ups; the setting is kept and answered.
#include <atomic>

#include "os2/dosfile.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace {
std::atomic<unsigned long> hardErrorSetting{FERR_ENABLEHARDERR | FERR_ENABLEEXCEPTION};
}

APIRET DosError(ULONG error) {
  if (error & ~ULONG(FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION)) return ERROR_INVALID_PARAMETER;
  hardErrorSetting = error;
  return NO_ERROR;
}

unsigned long Os2QueryHardErrorSetting() { return hardErrorSetting; }
