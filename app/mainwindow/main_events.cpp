// MainFrame's dialog procedure: the pre-dispatch step (menu commands, help line, minimize,
// keys help, pop-up menu), then each message to its event procedure.
#include <iterator>

#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "command_table.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/thread.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_create.h"
#include "mainwindow/main_events.h"
#include "mainwindow/main_menu.h"
#include "mainwindow/main_open.h"
#include "mainwindow/main_thread_end.h"
#include "os2.h"

namespace {

// Both id and code must match, since the list has one row for LN_SELECT and another for LN_ENTER.
// The procedures take no parameters, so they read what they need from the globals and the
// controls.
struct ControlEvent {
  USHORT id;
  USHORT code;
  void (*procedure)();
};

// The WM_CONTROL notifications that have an event: the boxes' clicks (BN_CLICKED) and the
// list's LN_SELECT and LN_ENTER.
constexpr ControlEvent kControlEvents[] = {
    {IDC_MAIN_LUMORA, BN_CLICKED, MainFrameLumoraCheckClick},
    {IDC_MAIN_AUTOCOMMENTS, BN_CLICKED, MainFrameAutoCommentsCheckClick},
    {IDC_MAIN_LIST, LN_SELECT, MainFrameListZipMSelect},
    {IDC_MAIN_LIST, LN_ENTER, MainFrameListZipMEnter},
    {IDC_MAIN_EXTENDED_SELECTION, BN_CLICKED, MainFrameMult_ExtCheckClick},
    {IDC_MAIN_SAVE_SETTINGS, BN_CLICKED, MainFrameSaveSettingsCheckClick},
};

MRESULT Default(HWND window, ULONG message, MPARAM first, MPARAM second) {
  // Passes WinDefDlgProc along as the procedure for whatever is not handled here, because this
  // window is a dialog.
  return GuiDefFrameProc(WinDefDlgProc, window, message, first, second);
}

// A button's Click event, found in the command table.
void RunCommandEvent(USHORT id) {
  // An id without a row, or a row without a click procedure, does nothing. Menu choices also
  // arrive as WM_COMMAND, so such ids are normal here.
  if (const MainCommand* row = MainCommandOfButton(id); row != nullptr && row->click != nullptr)
    row->click();
}

// Runs the notification's event inside the nesting guard; a refused nesting goes to the
// default procedure instead.
MRESULT RunControlEvent(HWND window, MPARAM first, MPARAM second) {
  // WM_CONTROL packs the control's id into the low half of the first parameter and the
  // notification code into the high half.
  const USHORT id = SHORT1FROMMP(first);
  const USHORT code = SHORT2FROMMP(first);
  // The guard gets id and code together as one number and answers 0 when it refuses. A refused
  // call returns without the closing GuiEventGuard(0).
  if (GuiEventGuard(static_cast<LONG>(LONGFROMMP(first))) == 0)
    return Default(window, WM_CONTROL, first, second);
  for (const ControlEvent& event : kControlEvents)
    if (event.id == id && event.code == code) {
      event.procedure();
      // Leaves the loop, not the function, so that the guard below is still closed.
      break;
    }
  // Closes the guard opened above, also when no row matched. A return added between the two calls
  // would leave it open.
  GuiEventGuard(0);
  return nullptr;
}

void Paint(HWND window) {
  HPS presentationSpace = WinBeginPaint(window, NULLHANDLE, nullptr);
  // Switches this presentation space to RGB colour values instead of colour indexes; nothing is
  // drawn with it here.
  GpiCreateLogColorTable(presentationSpace, 0, LCOLF_RGB, 0, 0, nullptr);
  WinEndPaint(presentationSpace);
}

void ThreadEnded(MPARAM first, MPARAM second) {
  // The message carries the thread record's pointer in its first parameter and a number in its
  // second; the pointer is wrapped in a handle before both are passed on.
  GuiThreadHandle handle = GuiThreadHandleFrom(static_cast<GuiThread*>(PVOIDFROMMP(first)));
  MainFrameThreadEnded(handle, static_cast<LONG>(LONGFROMMP(second)));
}

}  // namespace

LONG MainFramePreDispatch(HWND, ULONG message, MPARAM first) {
  // A nonzero result ends the message in MainFrameDlgProc, while 0 lets it continue to the event
  // dispatch.
  switch (message) {
    case WM_COMMAND:
      DoMenuCommand(SHORT1FROMMP(first));
      // Returning 0 is what makes buttons work: the same id goes to DoMenuCommand first and then
      // to RunCommandEvent.
      return 0;
    case WM_CONTROLPOINTER:
      MainFrameHelpLine(SHORT1FROMMP(first));
      return 0;
    case WM_MINMAXFRAME:
      if (const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(first))) MainFrameMinMax(swp->fl);
      return 0;
    case HM_QUERY_KEYS_HELP:
      DoMenuCommand(MenuKeysHelp);
      return 1;
    case WM_CONTEXTMENU:
      if (SHORT1FROMMP(first) == 0) MainFramePopupMenu();
      return 1;
    case WM_BUTTON2UP:
      MainFramePopupMenu();
      return 1;
    default:
      return 0;
  }
}

MRESULT MainFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  // Runs even before MainFrame has a window, so the handlers called from it cannot count on one.
  if (MainFramePreDispatch(window, message, first) != 0) return nullptr;
  if (message == WM_GUIGETWINDOW) {
    // The sender passes the address of a reference in the second parameter, and the answer is
    // written there rather than returned.
    if (auto* target = static_cast<GuiWindowRef*>(PVOIDFROMMP(second))) *target = MainFrame;
    return nullptr;
  }
  // Without a bound window the event procedures would act on an empty MainFrame, so such messages
  // take the default path.
  if (MainFrame.window == 0) return Default(window, message, first, second);

  switch (message) {
    case WM_ACTIVATE:
      // The low word is nonzero on activation and zero on deactivation; both still reach the
      // default procedure.
      if (SHORT1FROMMP(first) != 0) MainFrameActivate();
      break;
    case WM_COMMAND:
      RunCommandEvent(SHORT1FROMMP(first));
      return nullptr;
    case WM_PAINT:
      Default(window, message, first, second);
      Paint(window);
      return nullptr;
    case WM_CLOSE:
      // Cleanup comes before the dismissal, so it still runs with the window in place.
      if (MainFrameClose() != 0) GuiDismissDialog(MainFrame, 0);
      return nullptr;
    case WM_CONTROL:
      return RunControlEvent(window, first, second);
    case WM_WINDOWPOSCHANGED:
      // A pure move or a change of stacking order lacks SWP_SIZE and needs no new layout.
      if (const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(first));
          swp != nullptr && (swp->fl & SWP_SIZE) != 0) {
        GuiBroadcast(window, WM_GUIPARENTRESIZED, MPVOID, MPVOID);
        MainFrameSize();
      }
      break;
    case WM_MOUSEMOVE:
      MainFrameMouseMove();
      break;
    case WM_GUIWINDOWLOADED:
      // Creation comes before sizing, so the first layout works on a window that has been set up.
      MainFrameCreate();
      MainFrameSize();
      return nullptr;
    case WM_GUITHREADENDED:
      ThreadEnded(first, second);
      break;
    case WM_MAINSETBUTTONS:
      SetMainButtonsUnlessHeld();
      return nullptr;
    case WM_MAINSHOWREADING:
      MainShowReading();
      return MRFROMLONG(1);
    case WM_GUIQUERYQUIT:
      if (MainFrameShutdownQuery() == 0) return nullptr;
      break;
    case WM_GUISELECTHELP:
      GuiSetHelpLibrary(nullptr, 0);
      return MRFROMLONG(1);
    default:
      break;
  }
  return Default(window, message, first, second);
}
