// The main window's two layouts: with all its buttons (dialog border), and the list alone
// filling a sizeable window.
#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/trace_log.h"
#include "app/window_placement.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_create.h"
#include "mainwindow/main_menu.h"

namespace {

// Every control but the list, in the order they are shown or hidden; the two status
// fields sit in the status bar.
constexpr LONG kLayoutControls[] = {IDC_MAIN_UNZIP,
                                    IDC_MAIN_VIEW,
                                    IDC_MAIN_PRINT,
                                    IDC_MAIN_COMMENTS,
                                    IDC_MAIN_OPEN,
                                    IDC_MAIN_PRODINFO,
                                    IDC_MAIN_EXIT,
                                    IDC_MAIN_SEARCH,
                                    IDC_MAIN_SETTINGS,
                                    IDC_MAIN_LIST_TITLE,
                                    IDC_MAIN_COLUMN_HEADING,
                                    IDC_MAIN_LUMORA,
                                    IDC_MAIN_AUTOCOMMENTS,
                                    IDC_MAIN_ARCHIVE_GROUP,
                                    IDC_MAIN_SAVEAS,
                                    IDC_MAIN_DELETE,
                                    IDC_MAIN_ADD,
                                    IDC_MAIN_NEW,
                                    IDC_MAIN_TOTALS,
                                    IDC_MAIN_ARCHIVE_INFO,
                                    IDC_MAIN_ALL,
                                    IDC_MAIN_NONE,
                                    IDC_MAIN_EXTENDED_SELECTION,
                                    IDC_MAIN_SAVE_SETTINGS,
                                    IDC_MAIN_HELP,
                                    IDC_MAIN_CHECKOUT,
                                    IDC_MAIN_SELECTION_COUNT,
                                    IDC_MAIN_STATUS_BAR};
// These ids are looked up in the status bar and not in MainFrame, so they stand apart from
// kLayoutControls.
constexpr LONG kStatusFields[] = {IDC_MAIN_STATUS_ACTIVITY, IDC_MAIN_STATUS_SELECTION};

// The member order matters: GeometryOf and the calls of Place fill it by position.
struct Geometry {
  LONG x, y, width, height;
};

Geometry GeometryOf(const GuiWindowRef& window) {
  return {GuiGetPropertyLong(window, GUIPROP_X), GuiGetPropertyLong(window, GUIPROP_Y),
          GuiGetPropertyLong(window, GUIPROP_WIDTH), GuiGetPropertyLong(window, GUIPROP_HEIGHT)};
}

// Writes four separate properties, so the window passes through mixed positions and sizes on the
// way. MainHideButtons calls it while the main window is hidden.
void Place(const GuiWindowRef& window, const Geometry& g) {
  GuiSetPropertyLong(window, GUIPROP_X, g.x);
  GuiSetPropertyLong(window, GUIPROP_Y, g.y);
  GuiSetPropertyLong(window, GUIPROP_WIDTH, g.width);
  GuiSetPropertyLong(window, GUIPROP_HEIGHT, g.height);
}

// Hands show (1 or 0) on as the visible property. A control added to the main window has to join
// one of the two id lists, or it stays visible in the layout with the list alone.
void ShowControls(SHORT show) {
  GuiWindowRef control;
  for (LONG id : kLayoutControls) {
    GuiControlFromId(MainFrame, control, id, "Control");
    GuiSetProperty(control, GUIPROP_VISIBLE, show);
  }
  GuiWindowRef bar;
  GuiControlFromId(MainFrame, bar, IDC_MAIN_STATUS_BAR, "Status Bar");
  for (LONG id : kStatusFields) {
    GuiControlFromId(bar, control, id, "Status Field");
    GuiSetProperty(control, GUIPROP_VISIBLE, show);
  }
}

// The hidden layout's window x, y and list width, height from the window as it stands.
void KeepHiddenGeometry(const GuiWindowRef& list) {
  // The four values mix two windows: the place is the main window's, the size is the list's.
  // MainHideButtons works out the window's size from the list's when it applies them.
  const Geometry window = GeometryOf(MainFrame);
  const Geometry listNow = GeometryOf(list);
  HiddenLayoutGeometry[0] = window.x;
  HiddenLayoutGeometry[1] = window.y;
  HiddenLayoutGeometry[2] = listNow.width;
  HiddenLayoutGeometry[3] = listNow.height;
}

}  // namespace

// Toggles the layout, with the menu's check mark as the state: a checked item means the buttons
// are hidden now, so show becomes 1 and the mark is cleared.
void MainHideButtons() {
  TracedRoutine routine("MainHideButtons");
  const SHORT show = IsMenuItemChecked(MainPopupMenu, MenuHideButtons) ? 1 : 0;
  MainButtonsShown = show;
  CheckMenuItem(MainPopupMenu, MenuHideButtons, show == 0 ? 1 : 0);
  // Read before the window is hidden, since afterwards the focus no longer tells whether it was
  // here.
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const bool hadFocus = focus != NULLHANDLE && WinIsChild(focus, MainFrame.window);
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 0);

  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  // Only the first hiding reads the stored settings; later ones use the geometry kept when the
  // buttons last came back.
  if (show == 0 && HiddenLayoutPositionLoaded == 0) {
    HiddenLayoutPositionLoaded = 1;
    RestoreWindowSettings(MainFrame, MainFrame.window, "Main Hide Buttons Settings");
    KeepHiddenGeometry(list);
    // Hidden again after the restore, so that the controls and the border change out of sight.
    GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 0);
  }

  ShowControls(show);

  if (show == 0) {
    // The mask names both border bits, so one is set and the other cleared. Changing the style
    // bits alone does not rebuild the frame; WM_UPDATEFRAME makes it do so.
    WinSetWindowBits(MainFrame.window, QWL_STYLE, FS_SIZEBORDER, FS_DLGBORDER | FS_SIZEBORDER);
    WinSendMsg(MainFrame.window, WM_UPDATEFRAME, MPFROMLONG(FCF_DLGBORDER), MPVOID);
    const LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    const LONG t = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    const LONG listWidth = HiddenLayoutGeometry[2], listHeight = HiddenLayoutGeometry[3];
    Place(list, {b, b, listWidth, listHeight});
    // The window is sized around the list: with b = 4, t = 20 and a list of 300 by 200 it becomes
    // 308 wide (2 * 4 + 300) and 228 high (20 + 2 * 4 + 200).
    Place(MainFrame, {HiddenLayoutGeometry[0], HiddenLayoutGeometry[1], 2 * b + listWidth,
                      t + 2 * b + listHeight});
  } else {
    WinSetWindowBits(MainFrame.window, QWL_STYLE, FS_DLGBORDER, FS_DLGBORDER | FS_SIZEBORDER);
    WinSendMsg(MainFrame.window, WM_UPDATEFRAME, MPFROMLONG(FCF_SIZEBORDER), MPVOID);
    // Must come before the two Place calls: the window and list still have the hidden layout's
    // geometry here, including any change the user made, and the next hiding uses it.
    KeepHiddenGeometry(list);
    // Entries 0 to 3 belong to the list, 4 to 7 to the window; this routine only reads them.
    Place(list, {NormalLayoutGeometry[0], NormalLayoutGeometry[1], NormalLayoutGeometry[2],
                 NormalLayoutGeometry[3]});
    Place(MainFrame, {NormalLayoutGeometry[4], NormalLayoutGeometry[5], NormalLayoutGeometry[6],
                      NormalLayoutGeometry[7]});
  }

  WinInvalidateRect(MainFrame.window, nullptr, TRUE);
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  // Hiding the window took the focus from it: the list, the one control of both layouts,
  // takes it back, so that the next key (Ctrl+H again) reaches the window.
  if (hadFocus && !WinIsChild(WinQueryFocus(HWND_DESKTOP), MainFrame.window))
    WinSetFocus(HWND_DESKTOP, list.window);
}
