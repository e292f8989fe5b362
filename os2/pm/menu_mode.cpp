// Menu mode: while a menu is in use its thread keeps the open menus (the action bar or
// pop-up first, then each submenu dropped from it), the mouse is captured by the first
// one and the keys go to the last one. The owner hears WM_INITMENU before a menu opens,
// WM_MENUSELECT as the selection moves and when an item is chosen, and WM_MENUEND as a
// menu closes; the chosen item's command is posted to it.
#include <algorithm>
#include <utility>

#include "menu_class.h"

namespace os2pm::menu {

namespace {

struct Session {
  bool active = false;
  HWND notify = NULLHANDLE;  // the first menu's owner
  bool popup = false;        // the first menu is a pop-up: it closes at the end too
  ULONG buttons = PU_MOUSEBUTTON1;
  bool pressed = false;  // a button went down on a menu since menu mode began
  std::vector<HWND> chain;
};

thread_local Session t_session;

USHORT MenuId(HWND menu) { return WinQueryWindowUShort(menu, QWS_ID); }

int Selected(HWND menu) {
  const auto state = StateOf(menu);
  return state ? state->selected : -1;
}

// While menu mode runs, the keys of the thread go to the last open menu.
BOOL KeysToMenu(HAB, PQMSG pqmsg, ULONG) {
  const Session& s = t_session;
  if (s.active && !s.chain.empty() && pqmsg != nullptr && pqmsg->msg == WM_CHAR)
    pqmsg->hwnd = s.chain.back();
  return FALSE;
}

PFN KeysHook() { return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&KeysToMenu)); }

// The window told about a menu outside menu mode: the owner of the first menu that is
// not itself owned by a menu.
HWND RootOwner(HWND menu) {
  HWND owner = WinQueryWindow(menu, QW_OWNER);
  for (int depth = 0; owner != NULLHANDLE && IsMenuWindow(owner) && depth <= kMaxMenuDepth; ++depth)
    owner = WinQueryWindow(owner, QW_OWNER);
  return owner;
}

HWND NotifyTarget(HWND menu) { return t_session.active ? t_session.notify : RootOwner(menu); }

void CloseMenu(HWND menu, HWND notify) {
  if (!WinIsWindow(NULLHANDLE, menu)) return;
  if (auto state = StateOf(menu)) state->selected = -1;
  HideMenu(menu);
  if (notify != NULLHANDLE)
    WinSendMsg(notify, WM_MENUEND, MPFROMSHORT(MenuId(menu)), MPFROMHWND(menu));
}

// Closes the open menus from this level on.
void CloseFrom(size_t level) {
  Session& s = t_session;
  while (s.chain.size() > std::max<size_t>(level, 1)) {
    const HWND menu = s.chain.back();
    s.chain.pop_back();
    CloseMenu(menu, s.notify);
  }
}

int LevelOf(HWND menu) {
  const auto& chain = t_session.chain;
  const auto it = std::find(chain.begin(), chain.end(), menu);
  return it == chain.end() ? -1 : static_cast<int>(it - chain.begin());
}

int FirstSelectable(const std::vector<MenuItemData>& items) {
  for (size_t i = 0; i < items.size(); ++i)
    if (IsSelectable(items[i])) return static_cast<int>(i);
  return -1;
}

RECTL ItemRectOnDesktop(HWND menu, int index) {
  const Geometry g = Measure(menu);
  if (index < 0 || size_t(index) >= g.items.size()) return RECTL{};
  RECTL r = g.items[size_t(index)];
  WinMapWindowPoints(menu, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
  return r;
}

// Opens the submenu of the item at this level: below an action bar item, beside any
// other. False when the item has none or cannot be used.
bool OpenSubmenu(size_t level, int index) {
  Session& s = t_session;
  if (level >= s.chain.size()) return false;
  const HWND menu = s.chain[level];
  const std::vector<MenuItemData> items = ItemsOf(menu);
  if (index < 0 || size_t(index) >= items.size()) return false;
  const MenuItemData& item = items[size_t(index)];
  if (item.submenu == NULLHANDLE || (item.attribute & MIA_DISABLED) ||
      !WinIsWindow(NULLHANDLE, item.submenu) || LevelOf(item.submenu) >= 0)
    return level + 1 < s.chain.size() && s.chain[level + 1] == item.submenu;
  CloseFrom(level + 1);
  const HWND sub = item.submenu;
  WinSendMsg(s.notify, WM_INITMENU, MPFROMSHORT(MenuId(sub)), MPFROMHWND(sub));
  if (!s.active || s.chain.size() != level + 1) return false;
  if (auto state = StateOf(sub)) state->selected = -1;
  const Geometry g = Measure(sub);
  const RECTL r = ItemRectOnDesktop(menu, index);
  const bool below = IsActionBar(menu);
  const LONG x = below ? r.xLeft : r.xRight - 2;
  const LONG y = below ? r.yBottom - g.size.cy : r.yTop + 2 - g.size.cy;
  ShowAsPopup(sub, x, y, true);
  s.chain.push_back(sub);
  return true;
}

void Post(HWND notify, const MenuItemData& item, bool byMouse) {
  const ULONG msg = (item.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
                    : (item.style & MIS_HELP)     ? WM_HELP
                                                  : WM_COMMAND;
  WinPostMsg(notify, msg, MPFROMSHORT(item.id), MPFROM2SHORT(CMDSRC_MENU, byMouse));
}

// The item's command goes to the owner; the menus close unless it keeps them open.
void Give(HWND menu, const MenuItemData& item, bool byMouse) {
  const HWND notify = t_session.notify;
  WinSendMsg(notify, WM_MENUSELECT, MPFROM2SHORT(item.id, TRUE), MPFROMHWND(menu));
  if (!(item.attribute & MIA_NODISMISS)) EndMenuMode();
  Post(notify, item, byMouse);
}

bool Usable(const MenuItemData& item) {
  return IsSelectable(item) && !(item.attribute & MIA_DISABLED);
}

// Chooses the item at this level: a submenu opens with its first item selected, any
// other item gives its command. Disabled items do nothing.
void Choose(size_t level, int index, bool byMouse) {
  Session& s = t_session;
  if (level >= s.chain.size()) return;
  const HWND menu = s.chain[level];
  const std::vector<MenuItemData> items = ItemsOf(menu);
  if (index < 0 || size_t(index) >= items.size() || !Usable(items[size_t(index)])) return;
  SelectItem(menu, index);
  const MenuItemData& item = items[size_t(index)];
  if (item.submenu != NULLHANDLE) {
    if (OpenSubmenu(level, index))
      SelectItem(s.chain.back(), FirstSelectable(ItemsOf(item.submenu)));
    return;
  }
  Give(menu, item, byMouse);
}

// A double click on an item with a submenu chooses the submenu's default item.
void ChooseDefault(const MenuItemData& owner) {
  if (owner.submenu == NULLHANDLE) return;
  ItemRef ref;
  MenuItemData item;
  {
    std::lock_guard lock(K().mutex);
    const MenuData* data = MenuDataLocked(owner.submenu);
    if (data == nullptr || !FindItemLocked(owner.submenu, data->defaultItem, false, ref)) return;
    item = *ItemLocked(ref);
  }
  if (Usable(item)) Give(owner.submenu, item, true);
}

// Moves the selection of a menu by step (wrapping), over items that can take it.
void Step(HWND menu, int step) {
  const std::vector<MenuItemData> items = ItemsOf(menu);
  const int n = static_cast<int>(items.size());
  if (n == 0) return;
  int i = Selected(menu);
  if (i < 0) i = step > 0 ? -1 : n;
  for (int k = 0; k < n; ++k) {
    i = ((i + step) % n + n) % n;
    if (IsSelectable(items[size_t(i)])) {
      SelectItem(menu, i);
      return;
    }
  }
}

// Left and Right across the action bar: the next item's submenu opens when one was open.
void StepBar(int step) {
  Session& s = t_session;
  const bool wasOpen = s.chain.size() > 1;
  CloseFrom(1);
  Step(s.chain.front(), step);
  if (wasOpen && OpenSubmenu(0, Selected(s.chain.front())))
    SelectItem(s.chain.back(), FirstSelectable(ItemsOf(s.chain.back())));
}

void Arrow(USHORT vk) {
  Session& s = t_session;
  const size_t level = s.chain.size() - 1;
  const HWND menu = s.chain[level];
  const bool rootBar = IsActionBar(s.chain.front());
  if (IsActionBar(menu)) {
    if (vk == VK_LEFT || vk == VK_RIGHT)
      StepBar(vk == VK_RIGHT ? 1 : -1);
    else
      Choose(level, Selected(menu), false);
    return;
  }
  switch (vk) {
    case VK_UP:
    case VK_DOWN:
      Step(menu, vk == VK_DOWN ? 1 : -1);
      return;
    case VK_RIGHT: {
      const int selected = Selected(menu);
      const std::vector<MenuItemData> items = ItemsOf(menu);
      if (selected >= 0 && size_t(selected) < items.size() &&
          items[size_t(selected)].submenu != NULLHANDLE) {
        Choose(level, selected, false);
      } else if (rootBar) {
        StepBar(1);
      }
      return;
    }
    default:  // VK_LEFT
      if (level > 1 || (level == 1 && !rootBar))
        CloseFrom(level);
      else if (rootBar)
        StepBar(-1);
      return;
  }
}

void Escape() {
  Session& s = t_session;
  if (s.chain.size() > 1)
    CloseFrom(s.chain.size() - 1);
  else
    EndMenuMode();
}

// The open menu and item under a desktop point: level -1 when it lies outside them all;
// index -1 on a menu's edge.
struct Hit {
  int level = -1;
  int index = -1;
};

Hit HitTest(POINTL desktop) {
  const auto& chain = t_session.chain;
  for (size_t i = chain.size(); i-- > 0;) {
    POINTL p = desktop;
    WinMapWindowPoints(HWND_DESKTOP, chain[i], &p, 1);
    RECTL r{};
    WinQueryWindowRect(chain[i], &r);
    if (p.x < r.xLeft || p.x >= r.xRight || p.y < r.yBottom || p.y >= r.yTop) continue;
    return Hit{static_cast<int>(i), ItemAt(Measure(chain[i]), p)};
  }
  return Hit{};
}

// The PU_MOUSEBUTTONn flag of a button message, 0 for others.
ULONG ButtonFlag(ULONG msg) {
  if (msg < WM_BUTTON1DOWN || msg > WM_BUTTON3DBLCLK) return 0;
  static constexpr ULONG kFlags[] = {PU_MOUSEBUTTON1, PU_MOUSEBUTTON2, PU_MOUSEBUTTON3};
  return kFlags[(msg - WM_BUTTON1DOWN) / 3];
}

int ButtonKind(ULONG msg) { return static_cast<int>((msg - WM_BUTTON1DOWN) % 3); }  // 0 down

void MouseOver(const Hit& hit) {
  Session& s = t_session;
  if (hit.level < 0 || hit.index < 0) return;
  const size_t level = size_t(hit.level);
  const HWND menu = s.chain[level];
  if (Selected(menu) == hit.index && s.chain.size() > level + 1) return;
  if (IsActionBar(menu)) {
    // The bar follows the mouse while a button is held or a submenu is open.
    if (!s.pressed && s.chain.size() == 1) return;
    if (Selected(menu) == hit.index) return;
  } else if (Selected(menu) == hit.index) {
    return;
  }
  CloseFrom(level + 1);
  SelectItem(menu, hit.index);
  OpenSubmenu(level, hit.index);
}

void Press(const Hit& hit, bool doubleClick) {
  Session& s = t_session;
  if (hit.level < 0) {
    EndMenuMode();  // a click outside the menus closes them
    return;
  }
  s.pressed = true;
  if (hit.index < 0) return;
  const size_t level = size_t(hit.level);
  const HWND menu = s.chain[level];
  const std::vector<MenuItemData> items = ItemsOf(menu);
  if (size_t(hit.index) >= items.size()) return;
  if (doubleClick && items[size_t(hit.index)].submenu != NULLHANDLE) {
    ChooseDefault(items[size_t(hit.index)]);
    if (!s.active) return;
  }
  if (Selected(menu) != hit.index || s.chain.size() == level + 1) {
    CloseFrom(level + 1);
    SelectItem(menu, hit.index);
    OpenSubmenu(level, hit.index);
  }
}

void Release(const Hit& hit) {
  Session& s = t_session;
  if (hit.level < 0 || hit.index < 0) {
    if (hit.level < 0 && s.pressed) EndMenuMode();
    return;
  }
  const std::vector<MenuItemData> items = ItemsOf(s.chain[size_t(hit.level)]);
  if (size_t(hit.index) < items.size() && items[size_t(hit.index)].submenu == NULLHANDLE)
    Choose(size_t(hit.level), hit.index, true);
}

}  // namespace

bool InMenuMode() { return t_session.active; }

void BeginMenuMode(HWND root, bool popup, ULONG buttons, bool pressed) {
  if (t_session.active) EndMenuMode();
  Session& s = t_session;
  s = Session{};
  s.active = true;
  s.notify = WinQueryWindow(root, QW_OWNER);
  s.popup = popup;
  s.buttons = buttons;
  s.pressed = pressed;
  s.chain = {root};
  if (auto state = StateOf(root)) state->selected = -1;
  WinSetHook(WinQueryAnchorBlock(root), HMQ_CURRENT, HK_INPUT, KeysHook(), NULLHANDLE);
  WinSetCapture(HWND_DESKTOP, root);
  WinSendMsg(s.notify, WM_INITMENU, MPFROMSHORT(MenuId(root)), MPFROMHWND(root));
}

void EndMenuMode() {
  Session& s = t_session;
  if (!s.active) return;
  CloseFrom(1);
  const Session ended = std::exchange(s, Session{});
  const HWND root = ended.chain.front();
  WinReleaseHook(NULLHANDLE, HMQ_CURRENT, HK_INPUT, KeysHook(), NULLHANDLE);
  if (WinQueryCapture(HWND_DESKTOP) == root) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  if (!WinIsWindow(NULLHANDLE, root)) return;
  if (ended.popup) {
    CloseMenu(root, ended.notify);
    return;
  }
  if (auto state = StateOf(root)) state->selected = -1;
  WinInvalidateRect(root, nullptr, FALSE);
  WinSendMsg(ended.notify, WM_MENUEND, MPFROMSHORT(MenuId(root)), MPFROMHWND(root));
}

void SelectItem(HWND menu, int index) {
  const auto state = StateOf(menu);
  if (!state || state->selected == index) return;
  USHORT id = 0;
  {
    std::lock_guard lock(K().mutex);
    const MenuData* data = MenuDataLocked(menu);
    if (index >= 0 && (data == nullptr || size_t(index) >= data->items.size())) return;
    if (index >= 0) id = data->items[size_t(index)].id;
  }
  state->selected = index;
  WinInvalidateRect(menu, nullptr, FALSE);
  if (index >= 0) {
    WinSendMsg(NotifyTarget(menu), WM_MENUSELECT, MPFROM2SHORT(id, FALSE), MPFROMHWND(menu));
  }
}

bool MouseMessage(HWND menu, ULONG msg, MPARAM mp1) {
  const ULONG button = ButtonFlag(msg);
  if (!t_session.active) {
    // Outside menu mode only a press on an action bar starts it.
    if (button != PU_MOUSEBUTTON1 || ButtonKind(msg) == 1 || !IsActionBar(menu)) return false;
    BeginMenuMode(menu, false, PU_MOUSEBUTTON1, true);
  }
  Session& s = t_session;
  if (!s.active) return true;
  POINTL pt{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(menu, HWND_DESKTOP, &pt, 1);
  const Hit hit = HitTest(pt);
  if (msg == WM_MOUSEMOVE) {
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    MouseOver(hit);
    return true;
  }
  if (button == 0 || !(s.buttons & button)) {
    // Another button outside the menus still closes them.
    if (button != 0 && ButtonKind(msg) == 0 && hit.level < 0) EndMenuMode();
    return true;
  }
  switch (ButtonKind(msg)) {
    case 0:
      Press(hit, false);
      break;
    case 2:
      Press(hit, true);
      break;
    default:
      Release(hit);
      break;
  }
  return true;
}

bool KeyMessage(HWND, MPARAM mp1, MPARAM mp2) {
  Session& s = t_session;
  if (!s.active) return false;
  const USHORT fs = SHORT1FROMMP(mp1);
  const USHORT ch = SHORT1FROMMP(mp2);
  const USHORT vk = SHORT2FROMMP(mp2);
  const bool altKey = vk == VK_ALT || vk == VK_ALTGRAF;
  if (fs & KC_KEYUP) {
    // A lone Alt leaves menu mode as it entered it.
    if ((fs & KC_LONEKEY) && altKey) EndMenuMode();
    return true;
  }
  if (fs & KC_VIRTUALKEY) {
    switch (vk) {
      case VK_ESC:
        Escape();
        return true;
      case VK_F10:
        EndMenuMode();
        return true;
      case VK_UP:
      case VK_DOWN:
      case VK_LEFT:
      case VK_RIGHT:
        Arrow(vk);
        return true;
      case VK_NEWLINE:
      case VK_ENTER: {
        const size_t level = s.chain.size() - 1;
        Choose(level, Selected(s.chain[level]), false);
        return true;
      }
      default:
        break;
    }
  }
  if ((fs & KC_CHAR) && !(fs & KC_CTRL) && ch > ' ' && ch < 0x80) {
    const size_t level = s.chain.size() - 1;
    const int index = ItemWithMnemonic(ItemsOf(s.chain[level]), static_cast<char>(ch));
    if (index >= 0) Choose(level, index, false);
  }
  return true;
}

void StartFromKeyboard(HWND menu, bool showSubmenu) {
  BeginMenuMode(menu, false, PU_MOUSEBUTTON1, false);
  if (!t_session.active) return;
  const int first = FirstSelectable(ItemsOf(menu));
  SelectItem(menu, first);
  if (showSubmenu && OpenSubmenu(0, first))
    SelectItem(t_session.chain.back(), FirstSelectable(ItemsOf(t_session.chain.back())));
}

void OpenItemFromKeyboard(HWND menu, USHORT id) {
  ItemRef ref;
  {
    std::lock_guard lock(K().mutex);
    if (!FindItemLocked(menu, id, false, ref)) return;
  }
  BeginMenuMode(menu, false, PU_MOUSEBUTTON1, false);
  if (!t_session.active) return;
  SelectItem(menu, ref.index);
  Choose(0, ref.index, false);
}

void MenuDestroyed(HWND menu) {
  if (t_session.active && LevelOf(menu) >= 0) EndMenuMode();
}

}  // namespace os2pm::menu
