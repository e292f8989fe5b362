// The test driver of the window system: what a person does, done from a test (any
// thread), through the layer's real input path. The automation socket (PM_AUTOMATION)
// and its client pmctl offer the same actions to another process.
#pragma once
#include <string>
#include <vector>

#include "os2/pmgpi.h"
#include "os2/pmwin.h"

// An item of a menu window (separators left out).
struct Os2MenuItemInfo {
  ULONG id;
  std::string text;
  bool enabled;
  bool checked;
  bool submenu;  // the item opens a submenu
};

struct Os2WindowInfo {
  HWND hwnd;
  HWND parent;
  HWND owner;
  std::string className;  // "WC_FRAME" ... for predefined classes, else the name
  ULONG id;
  std::string text;
  bool visible;  // showing: the window and its ancestors visible
  bool enabled;
  bool focus = false;     // the focus window
  LONG x, y, cx, cy;      // desktop coordinates
  bool hasItems = false;  // list and combination boxes, and classes that extend them
  std::vector<std::string> items;
  std::vector<LONG> selected;
  int checked;          // buttons: 0, 1, 2; -1 for other windows
  bool isMenu = false;  // WC_MENU windows: their items follow
  std::vector<Os2MenuItemInfo> menuItems;
};

// Every window below the desktop, in tree order (parents before children).
std::vector<Os2WindowInfo> Os2TestWindows();
// The one window of the list above with its items; false when it is not there.
bool Os2TestWindow(HWND hwnd, Os2WindowInfo& info);
// The menus the object window keeps while they do not show (pop-up menus and their
// submenus), with their items, in tree order.
std::vector<Os2WindowInfo> Os2TestObjectMenus();
// One JSON object per window and line, as "pmctl windows" prints them; withObjectMenus
// adds those of Os2TestObjectMenus after them ("pmctl windows --menus").
std::string Os2TestWindowsJson(bool withObjectMenus = false);

// A showing window that matches: frameId names the frame (0: any) by its window id, id
// the window's id (0 with a frame: the frame itself; 0 without: any), className and text
// (null: any; a text matches as given and as shown, without the mnemonic's "~").
// NULLHANDLE when none.
HWND Os2TestFind(ULONG frameId, ULONG id, PCSZ className, PCSZ text);
// Waits until Os2TestFind finds one or the time-out passes.
HWND Os2TestWait(ULONG frameId, ULONG id, PCSZ className, PCSZ text, ULONG timeoutMs);

// Presses and releases mouse button 1 at the middle of the window (its visible part).
bool Os2TestClick(HWND hwnd);
// The same with mouse button 1, 2 or 3 (button 2 also gives the pop-up menu's
// WM_CONTEXTMENU, as a person's right click does).
bool Os2TestClick(HWND hwnd, ULONG button);
// The same at the point (x, y) of the window, counted from its lower left corner; false
// when the point lies outside the window's visible part.
bool Os2TestClickAt(HWND hwnd, ULONG button, LONG x, LONG y);
// Turns the mouse wheel by notches (positive: up) with the pointer at the middle of the
// window (its visible part).
bool Os2TestWheel(HWND hwnd, int notches);
// Chooses the item of a showing menu (pop-up, submenu or action bar) by its id, with a
// click of button 1 on the middle of the item. False when no showing menu holds the
// item, or the item is disabled (PMERR_INVALID_PARAMETER).
bool Os2TestMenuSelect(ULONG itemId);
// Types the text into the focus window, one key per character.
bool Os2TestType(PCSZ text);
// Presses a key by name: "Enter", "Esc", "Tab", "F1", "Alt+X", "Ctrl+Shift+S", "Space",
// "Up", "Down", "Left", "Right", "Home", "End", "PageUp", "PageDown", "Backspace",
// "Delete", "Insert", "Backtab" or a single character.
bool Os2TestKey(PCSZ keyName);
// Selects the list items (a list box or a combination box) as a click on each would; the
// list's own selection afterwards goes to selection when one is given.
bool Os2TestSelect(HWND hwnd, const std::vector<LONG>& indexes,
                   std::vector<LONG>* selection = nullptr);
// Writes the composed screen as a PNG file (a host path).
bool Os2TestScreenshot(PCSZ hostPath);
// Waits until every queue is idle (os2input::WaitForIdle).
bool Os2TestIdle(ULONG timeoutMs);
// The alarms (WinAlarm) sounded so far by the screen, counted from the start.
ULONG Os2TestBellCount();
