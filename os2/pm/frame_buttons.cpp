// The system menu and min/max controls of a frame, both windows of the menu class. The
// system menu is an action bar of one picture whose submenu holds Restore, Move, Size,
// Minimize, Maximize and Close (the default of a double click); the min/max control is
// an action bar of picture items, one per button, that give their WM_SYSCOMMAND when
// chosen. Its items follow the frame's state and are drawn as the frame's buttons.
#include <algorithm>
#include <array>

#include "frame.h"
#include "menu_class.h"

namespace os2pm::frame {

namespace {

HWND FrameOf(HWND control) { return WinQueryWindow(control, QW_PARENT); }

// A box outline of one pel.
void Outline(HPS hps, const RECTL& r, LONG rgb) { Edges(hps, r, 1, rgb, rgb); }

// A positive dy moves the box up, since y grows upward here. Halving drops a fraction: a 10 pel
// box in a cell from 0 to 21 starts at 11 / 2 = 5, so the spare pel falls on the right.
RECTL Centered(const RECTL& cell, LONG cx, LONG cy, LONG dy = 0) {
  const LONG x = (cell.xLeft + cell.xRight - cx) / 2;
  const LONG y = (cell.yBottom + cell.yTop - cy) / 2 + dy;
  return RECTL{x, y, x + cx, y + cy};
}

void DrawCross(HPS hps, const RECTL& box, LONG rgb) {
  GpiSetColor(hps, rgb);
  // The corners go in pairs, one for each diagonal. The right and top of a RECTL lie just outside
  // it, so the last pel that belongs to the box is at xRight - 1, yTop - 1.
  const POINTL corners[4] = {{box.xLeft, box.yBottom},
                             {box.xRight - 1, box.yTop - 1},
                             {box.xLeft, box.yTop - 1},
                             {box.xRight - 1, box.yBottom}};
  for (int i = 0; i < 4; i += 2) {
    GpiMove(hps, &corners[i]);
    GpiLine(hps, &corners[i + 1]);
  }
}

// The glyph is half the cell's shorter side, but at least 4 pels: a cell 20 by 18 gives 9. A
// command without a case draws nothing and leaves a blank button.
void DrawGlyph(HPS hps, const RECTL& cell, USHORT command, LONG rgb) {
  const LONG size =
      std::max<LONG>(4, std::min(cell.xRight - cell.xLeft, cell.yTop - cell.yBottom) / 2);
  switch (command) {
    case SC_MINIMIZE:
      Outline(hps, Centered(cell, size / 2, size / 2, -size / 4), rgb);
      break;
    case SC_HIDE:
      Fill(hps, Centered(cell, size, 2, -size / 2), rgb);
      break;
    case SC_MAXIMIZE:
      Outline(hps, Centered(cell, size, size), rgb);
      break;
    case SC_RESTORE: {
      // Two equal boxes, the first shifted right and the second down. In a 16 by 16 cell size is
      // 8, so back is 5,6 to 11,12; the boxes become 7,6 to 13,12 and 5,4 to 11,10.
      const RECTL back = Centered(cell, size * 3 / 4, size * 3 / 4, size / 8);
      Outline(hps, RECTL{back.xLeft + size / 4, back.yBottom, back.xRight + size / 4, back.yTop},
              rgb);
      Outline(hps, RECTL{back.xLeft, back.yBottom - size / 4, back.xRight, back.yTop - size / 4},
              rgb);
      break;
    }
    case SC_CLOSE:
      DrawCross(hps, Centered(cell, size, size), rgb);
      break;
  }
}

USHORT ItemCount(HWND menu) {
  return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
}

USHORT ItemId(HWND menu, USHORT position) {
  return SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(position), MPVOID));
}

// MIT_END appends, so the order of the calls is the order of the items. The item may live on the
// stack because WinSendMsg returns only after the menu has handled the message.
void InsertItem(HWND menu, USHORT style, USHORT id, PCSZ text, ULONG hItem = 0,
                HWND submenu = NULLHANDLE) {
  MENUITEM item{MIT_END, style, 0, id, submenu, hItem};
  WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text));
}

// SC_CLOSE falls to the default and gets no bitmap. Its button still shows a cross, because
// PaintMinMax draws a glyph for each command instead of using these bitmaps.
ULONG ButtonBitmap(USHORT command) {
  switch (command) {
    case SC_MINIMIZE:
      return WinGetSysBitmap(HWND_DESKTOP, SBMP_MINBUTTON);
    case SC_MAXIMIZE:
      return WinGetSysBitmap(HWND_DESKTOP, SBMP_MAXBUTTON);
    case SC_RESTORE:
      return WinGetSysBitmap(HWND_DESKTOP, SBMP_RESTOREBUTTON);
    case SC_HIDE:
      return WinGetSysBitmap(HWND_DESKTOP, SBMP_HIDE);
    default:
      return 0;
  }
}

// The min/max items become the frame's present buttons (maximize turns into restore).
void SyncMinMax(HWND control) {
  // Changing the items repaints the control, whose paint syncs again: once is enough.
  thread_local bool syncing = false;
  if (syncing) return;
  syncing = true;
  // The destructor clears the flag on each way out, including the early return when nothing
  // changed. A flag left set would stop later syncs on this thread.
  struct Done {
    ~Done() { syncing = false; }
  } done;
  const std::vector<USHORT> commands = MinMaxCommands(FrameOf(control));
  std::vector<USHORT> present;
  // The ids are collected before anything is deleted, as a deletion would shift the positions
  // still to be read.
  for (USHORT i = 0, n = ItemCount(control); i < n; ++i) present.push_back(ItemId(control, i));
  // Order counts in this comparison too. Leaving here without touching the menu keeps an ordinary
  // paint from causing another one.
  if (present == commands) return;
  // One difference rebuilds the whole row, which keeps the order right as InsertItem can only
  // append. When a frame is maximized, SC_MINIMIZE, SC_MAXIMIZE become SC_MINIMIZE, SC_RESTORE.
  for (USHORT id : present) WinSendMsg(control, MM_DELETEITEM, MPFROM2SHORT(id, FALSE), MPVOID);
  for (USHORT command : commands)
    InsertItem(control, MIS_BITMAP | MIS_SYSCOMMAND, command, nullptr, ButtonBitmap(command));
}

void PaintMinMax(HWND control) {
  const std::vector<USHORT> commands = MinMaxCommands(FrameOf(control));
  // The selected item is the one drawn pressed. Both it and the command are compared as SHORT, so
  // an id with its top bit set still matches.
  const SHORT selected = static_cast<SHORT>(
      SHORT1FROMMR(WinSendMsg(control, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE), MPVOID)));
  RECTL update{};
  HPS hps = WinBeginPaint(control, NULLHANDLE, &update);
  if (!hps) return;
  UseRgb(hps);
  RECTL r{};
  WinQueryWindowRect(control, &r);
  // Never zero, since MinMaxCommands falls back to two buttons; the division below relies on it.
  const LONG count = static_cast<LONG>(commands.size());
  const LONG light = SysRgb(SYSCLR_BUTTONLIGHT), dark = SysRgb(SYSCLR_BUTTONDARK);
  for (LONG i = 0; i < count; ++i) {
    const LONG width = r.xRight / count;
    // The last cell takes what the division leaves over: 50 pels for three buttons give 0 to 16,
    // 16 to 32 and 32 to 50.
    const RECTL cell{i * width, 0, i == count - 1 ? r.xRight : (i + 1) * width, r.yTop};
    const bool pressed = selected == static_cast<SHORT>(commands[size_t(i)]);
    Fill(hps, cell, SysRgb(SYSCLR_BUTTONMIDDLE));
    if (pressed)
      Edges(hps, cell, 1, dark, light);
    else
      Edges(hps, cell, 1, light, dark);
    DrawGlyph(hps, cell, commands[size_t(i)], SysRgb(SYSCLR_MENUTEXT));
  }
  WinEndPaint(hps);
}

// A press syncs the items before MenuWndProc sees it, so the menu finds the item under the pointer
// among the frame's present buttons. Painting is handled wholly here and does not reach the menu
// class.
MRESULT MinMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      SyncMinMax(hwnd);
      PaintMinMax(hwnd);
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      SyncMinMax(hwnd);
      break;
    default:
      break;
  }
  return MenuWndProc(hwnd, msg, mp1, mp2);
}

// Menu mode on the system menu begins with its items brought up to date.
MRESULT SysMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case MM_STARTMENUMODE:
    case menu::kOpenItemMessage:
      // While menu mode is already running the items are left as they were when it began.
      if (!menu::InMenuMode()) RefreshSysMenu(FrameOf(hwnd));
      break;
    default:
      break;
  }
  return MenuWndProc(hwnd, msg, mp1, mp2);
}

// A null text marks a separator. In the texts, ~ precedes the mnemonic and the part after the tab
// is only a label: the table binds no keys.
struct SysItem {
  PCSZ text;
  USHORT id;
};
constexpr std::array<SysItem, 7> kSysItems{{{"~Restore\tAlt+F5", SC_RESTORE},
                                            {"~Move\tAlt+F7", SC_MOVE},
                                            {"~Size\tAlt+F8", SC_SIZE},
                                            {"Mi~nimize\tAlt+F9", SC_MINIMIZE},
                                            {"Ma~ximize\tAlt+F10", SC_MAXIMIZE},
                                            {nullptr, 0},
                                            {"~Close\tAlt+F4", SC_CLOSE}}};

// The frame is both parent, which FrameOf relies on, and owner, which receives the menu's
// messages. The control starts with no size; Reformat places it once the frame's controls exist.
HWND CreateMenuControl(HWND frame, ULONG id, PFNWP proc) {
  const HWND hwnd = WinCreateWindow(frame, WC_MENU, "", WS_VISIBLE | MS_ACTIONBAR, 0, 0, 0, 0,
                                    frame, HWND_TOP, id, nullptr, nullptr);
  if (hwnd) WinSubclassWindow(hwnd, proc);
  return hwnd;
}

// TRUE makes the search include submenus. RefreshSysMenu passes the action bar, while the items it
// changes are in the popup below it.
void SetEnabled(HWND menu, USHORT id, bool enabled) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
}

}  // namespace

HWND CreateSysMenu(HWND frame) {
  const HWND hwnd = CreateMenuControl(frame, FID_SYSMENU, SysMenuProc);
  if (!hwnd) return NULLHANDLE;
  // The popup waits under HWND_OBJECT, off the screen, until the menu is opened. Without it the
  // frame keeps a bare action bar that has no item.
  const HWND popup = WinCreateWindow(HWND_OBJECT, WC_MENU, "", 0, 0, 0, 0, 0, hwnd, HWND_TOP,
                                     SC_SYSMENU, nullptr, nullptr);
  if (!popup) return hwnd;
  for (const SysItem& item : kSysItems) {
    if (item.text == nullptr)
      InsertItem(popup, MIS_SEPARATOR, USHORT(MID_NONE), nullptr);
    else
      InsertItem(popup, MIS_TEXT | MIS_SYSCOMMAND, item.id, item.text);
  }
  WinSendMsg(popup, MM_SETDEFAULTITEMID, MPFROMSHORT(SC_CLOSE), MPVOID);
  InsertItem(hwnd, MIS_BITMAP | MIS_SUBMENU, SC_SYSMENU, nullptr,
             WinGetSysBitmap(HWND_DESKTOP, SBMP_SYSMENU), popup);
  return hwnd;
}

HWND CreateMinMax(HWND frame) {
  const HWND hwnd = CreateMenuControl(frame, FID_MINMAX, MinMaxProc);
  // Fills the control at once, before its first paint. The frame's kQwlCreateFlags must already be
  // stored, because the buttons are chosen from them.
  if (hwnd) SyncMinMax(hwnd);
  return hwnd;
}

// A maximized frame, for example, gets Restore enabled and Move, Size and Maximize disabled, while
// Minimize depends on its flags. Close is not touched and stays available in each state.
void RefreshSysMenu(HWND frame) {
  const HWND sys = WinWindowFromID(frame, FID_SYSMENU);
  if (!sys) return;
  const ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  const ULONG fcf = WinQueryWindowULong(frame, kQwlCreateFlags);
  const bool minimized = (style & WS_MINIMIZED) != 0;
  const bool maximized = (style & WS_MAXIMIZED) != 0;
  const bool normal = !minimized && !maximized;
  SetEnabled(sys, SC_RESTORE, !normal);
  SetEnabled(sys, SC_MOVE, !maximized);
  SetEnabled(sys, SC_SIZE, normal && (style & FS_SIZEBORDER));
  // A hide button is enough to enable Minimize, although MinMaxCommands then shows no minimize
  // button.
  SetEnabled(sys, SC_MINIMIZE, !minimized && (fcf & (FCF_MINBUTTON | FCF_HIDEBUTTON)));
  SetEnabled(sys, SC_MAXIMIZE, !maximized && (fcf & FCF_MAXBUTTON));
}

// The order is the drawing order from left to right, and the number of entries sets the control's
// width through QueryParts. Maximizing swaps one command for another, so that width stays the
// same.
std::vector<USHORT> MinMaxCommands(HWND frame) {
  const ULONG fcf = WinQueryWindowULong(frame, kQwlCreateFlags);
  const bool maximized = (WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED) != 0;
  const USHORT maxCommand = maximized ? SC_RESTORE : SC_MAXIMIZE;
  std::vector<USHORT> commands;
  // Hide and minimize share one place, and hide wins when both flags are set.
  if (fcf & FCF_HIDEBUTTON)
    commands.push_back(SC_HIDE);
  else if (fcf & FCF_MINBUTTON)
    commands.push_back(SC_MINIMIZE);
  if (fcf & FCF_MAXBUTTON) commands.push_back(maxCommand);
  if (fcf & FCF_CLOSEBUTTON) commands.push_back(SC_CLOSE);
  // A min/max control the frame did not make itself has the two classic buttons.
  if (commands.empty()) commands = {SC_MINIMIZE, maxCommand};
  return commands;
}

}  // namespace os2pm::frame
