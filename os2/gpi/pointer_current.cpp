// The pointer the screen shows: WinSetPointer, WinQueryPointer and WinShowPointer.
#include <atomic>

#include "ps.h"
#include "system.h"

namespace os2gpi {

namespace {

std::atomic<HPOINTER>& Current() {
  static std::atomic<HPOINTER> current{SystemPointer(SPTR_ARROW)};
  return current;
}

// Hide calls minus show calls: the pointer shows while this is 0.
std::atomic<LONG>& HideLevel() {
  static std::atomic<LONG> level{0};
  return level;
}

std::atomic<void (*)()> g_pointerChanged{nullptr};

void PointerChanged() {
  if (void (*handler)() = g_pointerChanged.load()) handler();
}

}  // namespace

void SetPointerChangedHandler(void (*handler)()) { g_pointerChanged = handler; }

HPOINTER CurrentPointer() { return HideLevel() > 0 ? NULLHANDLE : Current().load(); }

}  // namespace os2gpi

using namespace os2gpi;

BOOL WinSetPointer(HWND, HPOINTER hptrNew) {
  if (hptrNew && !FindPointer(hptrNew)) {
    Fail(PMERR_INV_HPTR);
    return FALSE;
  }
  if (Current().exchange(hptrNew) != hptrNew) PointerChanged();
  return TRUE;
}

HPOINTER WinQueryPointer(HWND) { return Current().load(); }

BOOL WinShowPointer(HWND, BOOL fShow) {
  LONG before = fShow ? HideLevel().fetch_sub(1) : HideLevel().fetch_add(1);
  if (fShow && before <= 0) {
    HideLevel().fetch_add(1);  // showing more often than hidden changes nothing
    return TRUE;
  }
  if ((fShow && before == 1) || (!fShow && before == 0)) PointerChanged();
  return TRUE;
}
