// Menus shown above every window: pop-up menus (WinPopupMenu) and the submenus dropped
// from a menu become windows of the desktop while open and go back to the object window
// when they close.
#include <algorithm>

#include "menu_class.h"

namespace os2pm::menu {

namespace {

// The null test matters: a window without a queue must not match a thread that has none either.
bool OwnedByThisThread(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindow(hwnd);
  return w != nullptr && w->queue != nullptr && w->queue == CurrentQueue();
}

// With limit 800 and size 200, 700 becomes 600. A menu larger than the desktop gives a negative
// limit - size, and the outer max pins it to 0.
LONG Clamp(LONG v, LONG size, LONG limit) { return std::max<LONG>(0, std::min(v, limit - size)); }

}  // namespace

void ShowAsPopup(HWND menu, LONG x, LONG y, bool constrain) {
  const Geometry g = Measure(menu);
  if (constrain) {
    RECTL desktop{};
    WinQueryWindowRect(HWND_DESKTOP, &desktop);
    x = Clamp(x, g.size.cx, desktop.xRight);
    y = Clamp(y, g.size.cy, desktop.yTop);
  }
  // The parent changes first, because the position that follows is relative to it.
  WinSetParent(menu, HWND_DESKTOP, FALSE);
  WinSetWindowPos(menu, HWND_TOP, x, y, g.size.cx, g.size.cy,
                  SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
}

void HideMenu(HWND menu) {
  if (IsActionBar(menu)) return;
  WinShowWindow(menu, FALSE);
  // QW_PARENT gives a real window handle, so it is compared with the queried desktop window and
  // not with the HWND_DESKTOP constant.
  if (WinQueryWindow(menu, QW_PARENT) == WinQueryDesktopWindow(NULLHANDLE, 0))
    WinSetParent(menu, HWND_OBJECT, FALSE);
}

}  // namespace os2pm::menu

using namespace os2pm;
using namespace os2pm::menu;

BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                  ULONG fs) {
  if (!IsMenuWindow(hwndMenu) || !WinIsWindow(NULLHANDLE, hwndParent) ||
      (hwndOwner != NULLHANDLE && !WinIsWindow(NULLHANDLE, hwndOwner))) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // Menu mode belongs to the thread of the menu's queue.
  if (!OwnedByThisThread(hwndMenu)) {
    SetLastError(PMERR_WINDOW_NOT_OWNED);
    return FALSE;
  }
  if (IsActionBar(hwndMenu)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  // Must come before BeginMenuMode, which reads the owner to know whom to notify. A null hwndOwner
  // keeps the present owner.
  if (hwndOwner != NULLHANDLE) WinSetOwner(hwndMenu, hwndOwner);
  ULONG buttons = fs & (PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_MOUSEBUTTON3);
  if (buttons == 0) buttons = PU_MOUSEBUTTON1;
  BeginMenuMode(hwndMenu, true, buttons, false);
  // The owner can end menu mode while it handles WM_INITMENU; the menu then stays unshown and the
  // call still succeeds.
  if (!InMenuMode()) return TRUE;

  POINTL at{x, y};
  WinMapWindowPoints(hwndParent, HWND_DESKTOP, &at, 1);
  int index = -1;
  {
    std::lock_guard lock(K().mutex);
    ItemRef ref;
    if (FindItemLocked(hwndMenu, static_cast<USHORT>(idItem), false, ref)) index = ref.index;
  }
  // Measured after WM_INITMENU, so items the owner changed there are counted.
  const Geometry g = Measure(hwndMenu);
  if ((fs & PU_POSITIONONITEM) && index >= 0 && size_t(index) < g.items.size()) {
    const RECTL& r = g.items[size_t(index)];
    // Puts the item's centre at the point: for x 300 and an item from 0 to 100, the menu starts at
    // 250.
    at.x -= (r.xLeft + r.xRight) / 2;
    at.y -= (r.yBottom + r.yTop) / 2;
  }
  RECTL desktop{};
  WinQueryWindowRect(HWND_DESKTOP, &desktop);
  if (fs & PU_HCONSTRAIN) at.x = std::max<LONG>(0, std::min(at.x, desktop.xRight - g.size.cx));
  if (fs & PU_VCONSTRAIN) at.y = std::max<LONG>(0, std::min(at.y, desktop.yTop - g.size.cy));
  // Each axis was constrained above by its own flag, so constrain is false here; true would clamp
  // both.
  ShowAsPopup(hwndMenu, at.x, at.y, false);
  if ((fs & PU_SELECTITEM) && index >= 0) SelectItem(hwndMenu, index);
  return TRUE;
}
