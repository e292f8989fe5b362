// Window classes: registration and queries by name or predefined class number.
#include <algorithm>

#include "window_ops.h"

namespace os2pm {

const WindowClass* FindClassLocked(PCSZ pszClassName) {
  auto it = K().classes.find(ClassKey(pszClassName));
  return it == K().classes.end() ? nullptr : it->second.get();
}

}  // namespace os2pm

using namespace os2pm;

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
  if (pszClassName == nullptr || pfnWndProc == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string key = ClassKey(pszClassName);
  if (key.empty()) {
    SetLastError(PMERR_INVALID_STRING_PARM);
    return FALSE;
  }
  std::lock_guard lock(K().mutex);
  auto& slot = K().classes[key];
  if (slot && slot->system) {
    // The predefined classes cannot be replaced by the program.
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return FALSE;
  }
  // Windows point at their class, so a class registered again is updated in place; the
  // windows made before keep their own procedure and words.
  if (!slot) slot = std::make_shared<WindowClass>();
  slot->name = key;
  slot->proc = pfnWndProc;
  slot->style = flStyle;
  slot->cbWindowData = cbWindowData;
  return TRUE;
}

BOOL WinQueryClassInfo(HAB, PCSZ pszClassName, PCLASSINFO pClassInfo) {
  if (pszClassName == nullptr || pClassInfo == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(K().mutex);
  const WindowClass* cls = FindClassLocked(pszClassName);
  if (cls == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  pClassInfo->flClassStyle = cls->style;
  pClassInfo->pfnWindowProc = cls->proc;
  pClassInfo->cbWindowData = cls->cbWindowData;
  return TRUE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch) {
  if (pch == nullptr || cchMax <= 0) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindow(hwnd);
  if (w == nullptr) {
    SetLastError(PMERR_INVALID_HWND);
    pch[0] = '\0';
    return 0;
  }
  const std::string& name = w->cls->name;
  const size_t n = std::min(name.size(), static_cast<size_t>(cchMax - 1));
  std::memcpy(pch, name.data(), n);
  pch[n] = '\0';
  return static_cast<LONG>(n);
}
