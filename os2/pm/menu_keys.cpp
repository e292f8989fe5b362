// The keys a frame gives its menus when no accelerator took them: F10 or a lone Alt
// enters the action bar (else the system menu), Alt and a mnemonic opens that item of
// the action bar, Alt+Space and Shift+Esc open the system menu, and Alt+F4, F5, F7, F8,
// F9 and F10 give the system menu's commands. The key message becomes a message to the
// menu (or the frame's WM_SYSCOMMAND) as it is retrieved.
#include "frame.h"
#include "menu_class.h"

namespace os2pm {

namespace {

HWND UsableMenu(HWND frame, ULONG id) {
  const HWND menu = WinWindowFromID(frame, id);
  return menu != NULLHANDLE && menu::IsMenuWindow(menu) && WinIsWindowVisible(menu) &&
                 WinIsWindowEnabled(menu)
             ? menu
             : NULLHANDLE;
}

BOOL Redirect(PQMSG pqmsg, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2 = MPVOID) {
  pqmsg->hwnd = hwnd;
  pqmsg->msg = msg;
  pqmsg->mp1 = mp1;
  pqmsg->mp2 = mp2;
  return TRUE;
}

// Alt with a function key: the system menu command it stands for, 0 for none.
USHORT SystemCommandOf(USHORT vk) {
  switch (vk) {
    case VK_F4:
      return SC_CLOSE;
    case VK_F5:
      return SC_RESTORE;
    case VK_F7:
      return SC_MOVE;
    case VK_F8:
      return SC_SIZE;
    case VK_F9:
      return SC_MINIMIZE;
    case VK_F10:
      return SC_MAXIMIZE;
    default:
      return 0;
  }
}

bool ItemUsable(HWND menu, USHORT id) {
  return LONGFROMMR(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(id, TRUE), MPVOID)) != 0;
}

}  // namespace

BOOL TranslateMenuKey(HWND frame, PQMSG pqmsg) {
  if (pqmsg == nullptr || pqmsg->msg != WM_CHAR) return FALSE;
  const USHORT fs = SHORT1FROMMP(pqmsg->mp1);
  const USHORT ch = SHORT1FROMMP(pqmsg->mp2);
  const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(pqmsg->mp2) : 0;
  const USHORT shifts = fs & (KC_SHIFT | KC_CTRL | KC_ALT);
  const HWND bar = UsableMenu(frame, FID_MENU);
  const HWND sys = UsableMenu(frame, FID_SYSMENU);
  const HWND first = bar != NULLHANDLE ? bar : sys;

  const bool loneAlt = (fs & KC_KEYUP) && (fs & KC_LONEKEY) && (vk == VK_ALT || vk == VK_ALTGRAF);
  if (fs & KC_KEYUP) {
    return loneAlt && first != NULLHANDLE
               ? Redirect(pqmsg, first, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE))
               : FALSE;
  }
  if (vk == VK_F10 && shifts == 0 && first != NULLHANDLE)
    return Redirect(pqmsg, first, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE));

  if (sys != NULLHANDLE) {
    frame::RefreshSysMenu(frame);
    const USHORT command = shifts == KC_ALT ? SystemCommandOf(vk) : 0;
    if (command != 0) {
      if (!ItemUsable(sys, command)) return FALSE;
      return Redirect(pqmsg, frame, WM_SYSCOMMAND, MPFROMSHORT(command),
                      MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    }
    if ((vk == VK_SPACE && shifts == KC_ALT) || (vk == VK_ESC && shifts == KC_SHIFT)) {
      const USHORT id = SHORT1FROMMR(WinSendMsg(sys, MM_ITEMIDFROMPOSITION, MPVOID, MPVOID));
      return Redirect(pqmsg, sys, menu::kOpenItemMessage, MPFROMSHORT(id));
    }
  }

  if (bar != NULLHANDLE && (fs & KC_CHAR) && (shifts & KC_ALT) && !(shifts & KC_CTRL)) {
    const std::vector<MenuItemData> items = menu::ItemsOf(bar);
    const int index = menu::ItemWithMnemonic(items, static_cast<char>(ch));
    if (index >= 0 && !(items[size_t(index)].attribute & MIA_DISABLED))
      return Redirect(pqmsg, bar, menu::kOpenItemMessage, MPFROMSHORT(items[size_t(index)].id));
  }
  return FALSE;
}

}  // namespace os2pm
