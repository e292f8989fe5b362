// Host errno values and OS/2 return codes, mapped in one place for the whole layer.
#pragma once
#include "os2/base.h"
#include "os2/errors.h"

namespace os2 {

// The OS/2 code for a host errno value; codes without a close OS/2 counterpart
// answer fallback.
APIRET ApiretFromErrno(int err, APIRET fallback = ERROR_GEN_FAILURE);

// The errno value the host C library would set for an OS/2 code (for the C runtime).
int ErrnoFromApiret(APIRET rc);

}  // namespace os2
