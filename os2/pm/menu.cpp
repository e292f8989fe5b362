// The menu window class (WC_MENU): its record made at WM_CREATE, painting, the item
// messages, and the mouse and keys that drive menu mode.
#include "menu_class.h"

namespace os2pm {

namespace {

// Made at the first WM_CREATE; a subclass that sends WM_CREATE again keeps the items.
void Created(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return;
  if (!w->menu) w->menu = std::make_shared<MenuData>();
  if (!w->classState) w->classState = std::make_shared<menu::MenuState>();
}

bool IsMouseMessage(ULONG msg) {
  return msg == WM_MOUSEMOVE || (msg >= WM_BUTTONCLICKFIRST && msg <= WM_BUTTONCLICKLAST);
}

// Translated mouse messages (clicks, the context menu, drags) that reach the menu that
// holds the mouse in menu mode.
bool IsTranslatedMouseMessage(ULONG msg) {
  return (msg >= WM_EXTMOUSEFIRST && msg <= WM_EXTMOUSELAST) || msg == WM_CONTEXTMENU ||
         msg == WM_BEGINDRAG;
}

}  // namespace

MRESULT MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = nullptr;
  if (menu::ItemMessage(hwnd, msg, mp1, mp2, result)) return result;
  if (IsMouseMessage(msg)) {
    if (menu::MouseMessage(hwnd, msg, mp1)) return MRFROMSHORT(TRUE);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  if (IsTranslatedMouseMessage(msg)) return MRFROMSHORT(menu::InMenuMode());
  switch (msg) {
    case WM_CREATE:
      Created(hwnd);
      return MRFROMSHORT(FALSE);
    case WM_DESTROY:
      menu::MenuDestroyed(hwnd);
      break;
    case WM_PAINT:
      menu::Paint(hwnd);
      return nullptr;
    case WM_SIZE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_WINDOWPOSCHANGED: {
      // Items are laid out across the whole menu: a new size paints it all again.
      const MRESULT answer = WinDefWindowProc(hwnd, msg, mp1, mp2);
      const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
      if (swp != nullptr && (swp->fl & (SWP_SIZE | SWP_SHOW)))
        WinInvalidateRect(hwnd, nullptr, FALSE);
      return answer;
    }
    case WM_ERASEBACKGROUND:
      return MRFROMSHORT(FALSE);
    case WM_CHAR:
      if (menu::KeyMessage(hwnd, mp1, mp2)) return MRFROMSHORT(TRUE);
      break;
    case WM_TRANSLATEACCEL:
      // In menu mode the keys belong to the menus, not to accelerators.
      if (menu::InMenuMode()) return MRFROMSHORT(FALSE);
      break;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_MENU);
    case MM_STARTMENUMODE:
      menu::StartFromKeyboard(hwnd, SHORT1FROMMP(mp1) != 0);
      return MRFROMSHORT(TRUE);
    case MM_ENDMENUMODE:
      menu::EndMenuMode();
      return MRFROMSHORT(TRUE);
    case menu::kOpenItemMessage:
      menu::OpenItemFromKeyboard(hwnd, SHORT1FROMMP(mp1));
      return MRFROMSHORT(TRUE);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
