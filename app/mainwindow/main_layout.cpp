// How the main window follows the user: the help line under the pointer, the controls
// hidden while minimized, the pop-up menu at the pointer, the search window kept with the
// main window, and the list filling the window in the hidden-buttons layout.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/window_placement.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/main_events.h"
#include "mainwindow/main_menu.h"
#include "qlnls_texts.h"

namespace {

// A textId of 0 must not be used in a row, because MainHelpLineTextId returns 0 for a control
// without help text.
struct HelpLine {
  LONG controlId;
  LONG textId;
};

// A control missing from this table is treated like empty background: moving onto it restores the
// status bar.
constexpr HelpLine kHelpLines[] = {
    {IDC_MAIN_UNZIP, TXT_HELPLINE_UNZIP},
    {IDC_MAIN_VIEW, TXT_HELPLINE_VIEW},
    {IDC_MAIN_PRINT, TXT_HELPLINE_PRINT},
    {IDC_MAIN_COMMENTS, TXT_HELPLINE_COMMENTS},
    {IDC_MAIN_PRODINFO, TXT_HELPLINE_PRODINFO},
    {IDC_MAIN_EXIT, TXT_HELPLINE_EXIT},
    {IDC_MAIN_SEARCH, TXT_HELPLINE_SEARCH},
    {IDC_MAIN_SETTINGS, TXT_HELPLINE_SETTINGS},
    {IDC_MAIN_SAVEAS, TXT_HELPLINE_SAVEAS},
    {IDC_MAIN_DELETE, TXT_HELPLINE_DELETE},
    {IDC_MAIN_ADD, TXT_HELPLINE_ADD},
    {IDC_MAIN_NEW, TXT_HELPLINE_NEW},
    {IDC_MAIN_ALL, TXT_HELPLINE_ALL},
    {IDC_MAIN_NONE, TXT_HELPLINE_NONE},
    {IDC_MAIN_HELP, TXT_HELPLINE_HELP},
    {IDC_MAIN_CHECKOUT, TXT_HELPLINE_CHECKOUT},
    {IDC_MAIN_OPEN, TXT_HELPLINE_OPEN},
    {IDC_MAIN_LUMORA, TXT_HELPLINE_LUMORA},
    {IDC_MAIN_AUTOCOMMENTS, TXT_HELPLINE_AUTOCOMMENTS},
    {IDC_MAIN_EXTENDED_SELECTION, TXT_HELPLINE_EXTENDED_SELECTION},
    {IDC_MAIN_SAVE_SETTINGS, TXT_HELPLINE_SAVE_SETTINGS},
    {IDC_MAIN_LIST, TXT_HELPLINE_LIST},
};

// The pop-up menu's flags: constrained to the desktop, any button or the keyboard chooses.
constexpr ULONG kPopupFlags =
    PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD;

LONG Height(const GuiWindowRef& frame) { return GuiGetPropertyLong(frame, GUIPROP_HEIGHT); }
bool Visible(const GuiWindowRef& frame) { return GuiGetProperty(frame, GUIPROP_VISIBLE) != 0; }

// Whether the search window is the frame of the operation in progress.
bool SearchIsActive() { return ActiveFrame != GuiNoWindow() && ActiveFrame == SearchFrame; }

// Restores the search window when minimized and shows it when hidden.
void BringBackSearchFrame() {
  // Minimized and hidden are separate states, so both are tested; a window in both is restored
  // first and then shown.
  if (FrameMinimized(SearchFrame)) GuiRestore(SearchFrame);
  if (!Visible(SearchFrame)) GuiSetProperty(SearchFrame, GUIPROP_VISIBLE, 1);
}

HWND ListWindow() {
  GuiWindowRef list;
  return GuiControlFromId(MainFrame, list, ListZipMID(), "Listbox").window;
}

void ShowChildren(HWND parent, BOOL show) {
  // Only direct children are visited. The enumeration handle has to be released with
  // WinEndEnumWindows, so the loop must not return early.
  const HENUM children = WinBeginEnumWindows(parent);
  for (HWND child = WinGetNextWindow(children); child != NULLHANDLE;
       child = WinGetNextWindow(children))
    WinShowWindow(child, show);
  WinEndEnumWindows(children);
}

// The hidden-buttons layout: the list fills the window inside its border and title bar.
void FitListToWindow() {
  const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  const LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, ListZipMID(), "Listbox");
  // The border counts on both sides, the title bar once. A window 400 high and 600 wide with a
  // border of 4 and a title bar of 20 gives a list 400 - 8 - 20 = 372 high and 600 - 8 = 592 wide.
  GuiSetPropertyLong(list, GUIPROP_HEIGHT, Height(MainFrame) - 2 * border - title);
  GuiSetPropertyLong(list, GUIPROP_WIDTH,
                     GuiGetPropertyLong(MainFrame, GUIPROP_WIDTH) - 2 * border);
  // Has the frame lay out its title bar again after the list was resized; the invalidation that
  // follows repaints the window with its children.
  WinSendMsg(MainFrame.window, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR), MPVOID);
  WinInvalidateRect(MainFrame.window, nullptr, TRUE);
}

}  // namespace

LONG MainHelpLineTextId(LONG controlId) {
  const auto* line =
      std::find_if(std::begin(kHelpLines), std::end(kHelpLines),
                   [controlId](const HelpLine& l) { return l.controlId == controlId; });
  return line == std::end(kHelpLines) ? 0 : line->textId;
}

void MainFrameHelpLine(LONG controlId) {
  const LONG textId = MainHelpLineTextId(controlId);
  if (textId == 0) {
    // The status bar is restored once, on leaving the last control with a text. Further pointer
    // messages over such places find 0 and do nothing.
    if (LastHelpControl != 0) {
      MainStatusBarField1Restore();
      LastHelpControl = 0;
    }
    return;
  }
  // WM_CONTROLPOINTER repeats while the pointer moves within one control, so the same id is not
  // written again.
  if (controlId == LastHelpControl) return;
  const GuiString text = WLS(textId);
  // Zeroing the whole buffer and copying at most kHelpLineSize - 1 characters keeps the last byte
  // 0, which strncpy alone does not promise for a long text. A text that is nothing leaves an
  // empty line.
  std::memset(HelpLineText, 0, kHelpLineSize);
  if (!text.isNothing()) std::strncpy(HelpLineText, text.text(), kHelpLineSize - 1);
  MainStatusBarFieldSet();
  LastHelpControl = controlId;
}

void MainFrameMinMax(ULONG swpFlags) {
  // Changes that neither minimize nor restore, such as a plain move, leave the controls as they
  // are.
  if ((swpFlags & (SWP_MINIMIZE | SWP_RESTORE)) == 0) return;
  const BOOL show = (swpFlags & SWP_RESTORE) != 0 ? TRUE : FALSE;
  // The window goes before its children, so they are not seen vanishing one by one.
  // MainFrameActivate can make it visible again while UnZipMode is 0.
  if (!show) WinShowWindow(MainFrame.window, FALSE);
  // In the hidden-buttons layout only the list comes back; ShowChildren would bring up the buttons
  // as well.
  if (show && MainButtonsShown == 0) {
    WinShowWindow(ListWindow(), TRUE);
    return;
  }
  ShowChildren(MainFrame.window, show);
}

void MainFramePopupMenu() {
  // The menu is requested before each use, and the handle is tested afterwards because creation
  // can leave it null.
  CreateMainWindowMenu();
  if (MainPopupMenu == NULLHANDLE) return;
  POINTL pointer{};
  WinQueryPointerPos(HWND_DESKTOP, &pointer);
  // The pointer position is in desktop coordinates, but WinPopupMenu expects them relative to the
  // parent window. With the window's origin at (200, 100), a pointer at (500, 300) becomes (300,
  // 200).
  WinMapWindowPoints(HWND_DESKTOP, MainFrame.window, &pointer, 1);
  WinPopupMenu(MainFrame.window, MainFrame.window, MainPopupMenu, pointer.x, pointer.y, 0,
               kPopupFlags);
}

void MainFrameActivate() {
  EnterTracedProcedure("MainFrame.Activate");
  // While UnZipMode is set, activation does not make a hidden main window appear.
  if (!Visible(MainFrame) && UnZipMode == 0) GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  if (SearchIsActive() && SearchFrameClosed == 0) BringBackSearchFrame();
}

void MainFrameSize() {
  EnterTracedProcedure("MainFrame.Size");
  const LONG height = Height(MainFrame);
  if (SearchIsActive() && SearchFrameClosed == 0) {
    // The search window follows the main window's height: hidden below kMinimizedHeight, otherwise
    // brought back and activated.
    if (height < kMinimizedHeight) {
      GuiSetProperty(SearchFrame, GUIPROP_VISIBLE, 0);
    } else {
      BringBackSearchFrame();
      GuiActivate(SearchFrame);
    }
  }
  // The comparison is strict here. At exactly kMinimizedHeight the search window comes back, yet
  // the list is not fitted, and FitListToWindow never works from a height at or below that limit.
  if (height > kMinimizedHeight && MainButtonsShown == 0 && UnZipMode == 0) FitListToWindow();
}
