// Resources of the window system: strings from a module's string table and the resource
// libraries (host shared objects) that hold them.
#include <algorithm>
#include <cstring>

#include "kernel.h"
#include "os2.h"

using namespace os2pm;

LONG WinLoadString(HAB /*hab*/, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  if (cchMax <= 0 || !pchBuffer) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  pchBuffer[0] = '\0';
  PVOID data = nullptr;
  ULONG cb = 0;
  if (DosQueryResourceSize(hmod, RT_STRING, id, &cb) != NO_ERROR ||
      DosGetResource(hmod, RT_STRING, id, &data) != NO_ERROR) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  // The text ends at its NUL, or at the end of the resource when that is missing.
  const auto* text = static_cast<const char*>(data);
  const size_t length = strnlen(text, cb);
  const size_t copied = std::min<size_t>(length, size_t(cchMax) - 1);
  std::memcpy(pchBuffer, text, copied);
  pchBuffer[copied] = '\0';
  DosFreeResource(data);
  return LONG(copied);
}

HMODULE WinLoadLibrary(HAB /*hab*/, PCSZ pszLibName) {
  if (!pszLibName || !*pszLibName) {
    SetLastError(PMERR_INVALID_STRING_PARM);
    return NULLHANDLE;
  }
  CHAR failing[CCHMAXPATH] = "";
  HMODULE hmod = NULLHANDLE;
  if (DosLoadModule(failing, sizeof failing, pszLibName, &hmod) != NO_ERROR) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  return hmod;
}

BOOL WinDeleteLibrary(HAB /*hab*/, HMODULE hlib) {
  if (hlib == NULLHANDLE || DosFreeModule(hlib) != NO_ERROR) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
