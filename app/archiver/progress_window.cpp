// ProgressFrame: the one progress window of the operations, its three displays, and the
// thread that runs it for the main window's drag operations; the operation windows'
// minimize handling.
#include "app/frame_events.h"
#include "archiver/progress_window.h"

#include <cmath>
#include <string>

#include "dialogs/progress_window_ids.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/window_placement.h"
#include "archiver/pipe_readers.h"
#include "gui/date_format.h"
#include "gui/date_value.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/gauge.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/timer_control.h"
#include "qlnls_texts.h"

// Runs one modal dialog that follows an operation through shared globals instead of direct calls.
// A half-second timer drives Tick, which shows ProgressFilesDone and ProgressFilesTotal, the time
// since ProgressStartTime, or PercentDone, as ProgressMode selects, and then closes the window
// once PercentDone or StopRequested says so. ProgressFrameCheckEnd posts a message that runs the
// same check without waiting for the timer. Create and Destroy share one profile key for the
// window position, and the functions at the end format the texts and hide a minimized frame's
// children.
LONG ProgressFilesDone = 0, ProgressFilesTotal = 0;
double ProgressStartTime = 0;

namespace {

// Without a posted check, an ended operation can leave the window up for as long as one such
// interval.
constexpr ULONG kTickMs = 500;
// The gauge is as tall as the program's 32 by 32 bitmap.
constexpr LONG kGaugeHeight = 32;
constexpr const char* kPositionKey = "Progress Window Settings";
// Posted by ProgressFrameCheckEnd: the tick's check, run at once.
constexpr ULONG kCheckEndMessage = WM_USER + 40;

// The lookup fills the caller's own reference, so no control handle is kept from one opening of
// the window to the next.
GuiWindowRef& Control(GuiWindowRef& control, LONG id, const char* kind) {
  return GuiControlFromId(ProgressFrame, control, id, kind);
}
void SetText(LONG id, const char* kind, const GuiString& text) {
  GuiWindowRef control;
  GuiSetPropertyText(Control(control, id, kind), GUIPROP_TEXT, text);
}
void SetLong(LONG id, const char* kind, USHORT property, LONG value) {
  GuiWindowRef control;
  GuiSetPropertyLong(Control(control, id, kind), property, value);
}
LONG GetLong(LONG id, const char* kind, USHORT property) {
  GuiWindowRef control;
  return GuiGetPropertyLong(Control(control, id, kind), property);
}

// Both tests are needed: the reference must name something and must also hold a window handle.
bool ActiveFrameSet() { return ActiveFrame != GuiNoWindow() && ActiveFrame.window != 0; }

// Puts the pad in front and keeps the last two characters: 7 with "00" gives "007", then "07", and
// 42 gives "0042", then "42". The pad must be two characters long, and n must stay below 100 or
// its leading digits are lost.
GuiString Pad(LONG n, const char* pad) {
  const std::string text = std::string(pad) + std::to_string(n);
  return GuiString(text.substr(text.size() - 2));
}
GuiString Number(LONG n) { return GuiString(std::to_string(n)); }

void Create() {
  EnterTracedProcedure("ProgressFrame.Create");
  SetFrameTitle(ProgressFrame, ProgressTitle);
  SetText(IDC_PROGRESS_HEADING, "Static Text", WLS(TXT_PROGRESS_TITLE));
  SetText(IDC_PROGRESS_CANCEL, "Push Button", WLS(TXT_CANCEL));
  SetText(IDC_PROGRESS_MINIMIZE, "Checkbox", WLS(TXT_PROGRESS_MINIMIZE));
  SetText(IDC_PROGRESS_SAVE_SETTINGS, "Checkbox", WLS(TXT_SAVE_SETTINGS));
  SetLong(IDC_PROGRESS_SAVE_SETTINGS, "Checkbox", GUIPROP_CHECKSTATE,
          CommittedSettings.OptSaveColorsFonts != 0 ? 1 : 0);
  SetLong(IDC_PROGRESS_GAUGE, "Gauge", GUIPROP_HEIGHT, kGaugeHeight);
  // The gauge shows PercentDone: its template gives it no range.
  SetLong(IDC_PROGRESS_GAUGE, "Gauge", GUIPROP_GAUGEMINIMUM, 0);
  SetLong(IDC_PROGRESS_GAUGE, "Gauge", GUIPROP_GAUGEMAXIMUM, 100);
  // StopRequested and PercentDone are the starters' to reset: an operation that ended
  // before this window was made has already said so, and the first tick closes it.
  SetLong(IDC_PROGRESS_TIMER, "Timer control", GUITIMERPROP_INTERVAL, kTickMs);
  SetLong(IDC_PROGRESS_TIMER, "Timer control", GUIPROP_ENABLED, 1);
  // Any mode other than these two falls back to the gauge; Tick makes the same choice, so a new
  // mode has to be added in both places.
  const bool text = ProgressMode == GuiString("Elapsed") || ProgressMode == GuiString("Of");
  SetLong(IDC_PROGRESS_GAUGE, "Gauge", GUIPROP_VISIBLE, text ? 0 : 1);
  SetLong(IDC_PROGRESS_TEXT, "Static Text", GUIPROP_VISIBLE, text ? 1 : 0);
  // The elapsed time counts from the creation of this window, not from the start of the operation.
  if (ProgressMode == GuiString("Elapsed")) ProgressStartTime = GuiNow();
  ULONG size = 0;
  // The size query only finds out whether Destroy has ever stored a position under this key;
  // without one the window goes to its default place.
  if (PrfQueryProfileSize(HINI_USERPROFILE, "Quillarn", kPositionKey, &size) && size > 0) {
    RestoreWindowSettings(ProgressFrame, ProgressFrame.window, kPositionKey);
    GuiSetProperty(ProgressFrame, GUIPROP_VISIBLE, 1);
  } else {
    TopRightFrame(ProgressFrame);
  }
  if (CommittedSettings.OptMinimizeWhileProcessing != 0) {
    SetLong(IDC_PROGRESS_MINIMIZE, "Checkbox", GUIPROP_CHECKSTATE, 1);
    // An operation that already ended has restored its window: none is minimized for it.
    // One that ends during the minimize may have restored it first: it is restored again.
    if (ActiveFrameSet() && StopRequested == 0) {
      GuiMinimize(ActiveFrame);
      if (StopRequested != 0) {
        // A frame minimized through HideChildrenWhenMinimized is hidden as well, so it is made
        // visible before it is restored.
        GuiSetProperty(ActiveFrame, GUIPROP_VISIBLE, 1);
        GuiRestore(ActiveFrame);
      }
    }
  }
}

void Tick() {
  if (ProgressMode == GuiString("Elapsed"))
    SetText(IDC_PROGRESS_TEXT, "Static Text", ElapsedTimeSince(ProgressStartTime));
  else if (ProgressMode == GuiString("Of"))
    SetText(IDC_PROGRESS_TEXT, "Static Text", FileCountText(ProgressFilesDone, ProgressFilesTotal));
  else
    SetLong(IDC_PROGRESS_GAUGE, "Gauge", GUIPROP_GAUGELEVEL, PercentDone);
  // This test runs in every mode, so the two text displays also end through PercentDone or
  // StopRequested. It comes after the update, so the last value is set before the window closes.
  if (PercentDone >= 100 || StopRequested == 1) GuiDismissDialog(ProgressFrame, 0);
}

void Cancel() {
  EnterProcedure("ProgressFrame.CancelButton.Click");
  StopRun();
  // Only the main window is brought back here; any other active frame is left as it is.
  if (ActiveFrameSet() && ActiveFrame == MainFrame) GuiRestore(MainFrame);
}

// Applies the checkbox to the running operation's window at once; with no active frame a click has
// no further effect.
void MinimizeClick() {
  EnterProcedure("ProgressFrame.MinimizeCheck.Click");
  if (!ActiveFrameSet()) return;
  if (GetLong(IDC_PROGRESS_MINIMIZE, "Checkbox", GUIPROP_CHECKSTATE) != 0) {
    GuiMinimize(ActiveFrame);
  } else {
    GuiRestore(ActiveFrame);
    GuiActivate(ActiveFrame);
  }
}

void Destroy() {
  EnterProcedure("ProgressFrame.Destroy");
  // The timer is stopped first, before the window's controls go away.
  SetLong(IDC_PROGRESS_TIMER, "Timer control", GUIPROP_ENABLED, 0);
  if (GetLong(IDC_PROGRESS_SAVE_SETTINGS, "Checkbox", GUIPROP_CHECKSTATE) != 0)
    WinStoreWindowPos("Quillarn", kPositionKey, ProgressFrame.window);
}

// The table is built once, on the first message. The event names are made of the frame name and
// the control names registered above them, so the spellings must agree.
GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(ProgressFrame, "ProgressFrame");
    e.control(IDC_PROGRESS_CANCEL, "CancelButton")
        .control(IDC_PROGRESS_MINIMIZE, "MinimizeCheck")
        .control(IDC_PROGRESS_TIMER, "Timer");
    e.on("ProgressFrame.Create", Run<Create>);
    e.on("ProgressFrame.Timer.Tick", Run<Tick>);
    e.on("ProgressFrame.CancelButton.Click", Run<Cancel>);
    e.on("ProgressFrame.MinimizeCheck.Click", Run<MinimizeClick>);
    e.on("ProgressFrame.Destroy", Run<Destroy>);
    return e;
  }();
  return events;
}

// Reaches the immediate children only; the enumeration handle has to be released after the loop.
void ShowChildren(HWND frame, BOOL show) {
  HENUM e = WinBeginEnumWindows(frame);
  for (HWND child = WinGetNextWindow(e); child != 0; child = WinGetNextWindow(e))
    WinShowWindow(child, show);
  WinEndEnumWindows(e);
}

}  // namespace

MRESULT ProgressFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  if (message == kCheckEndMessage) {
    // A posted check may arrive late, so it counts only for the window that ProgressFrame names
    // now.
    if (window == ProgressFrame.window) Tick();
    return MRFROMLONG(0);
  }
  return Events().dispatch(window, message, first, second);
}

// Blocks the calling thread until the dialog is dismissed.
void RunProgressFrame(const GuiWindowRef& owner) {
  GuiDefineFrame(ProgressFrame, DLG_PROGRESS, "Dialog", ProgressFrameDlgProc, 0);
  GuiShowModal(ProgressFrame, owner);
}

void ProgressFrameCheckEnd() {
  // The handle is copied once, so the test and the post use the same value. Posting makes Tick run
  // on the window's own thread.
  const HWND window = ProgressFrame.window;
  if (window != 0) WinPostMsg(window, kCheckEndMessage, MPVOID, MPVOID);
}

void ThdProgressStart() {
  EnterTracedProcedure("ThdProgressStart");
  // A local object, so the registration lasts for the whole modal run below.
  ExceptionReportRegistration registration;
  RunProgressFrame(MainFrame);
}

GuiString ElapsedTimeText(LONG seconds, const GuiString& separator) {
  // A negative span, as after the clock is set back, is shown as zero.
  const LONG s = seconds < 0 ? 0 : seconds;
  const LONG d = s / 86400, h = (s % 86400) / 3600, m = (s % 3600) / 60, c = s % 60;
  // With ":" as separator, 93784 seconds split into 1, 2, 3 and 4 and give "1 Days 2: 3:04", the
  // minutes padded with a blank. 7384 seconds give "2:03:04" and 65 give "1:05".
  if (d >= 1) return Number(d) + " Days " + Number(h) + separator + Pad(m, "  ") + separator + Pad(c, "00");
  if (h >= 1) return Number(h) + separator + Pad(m, "00") + separator + Pad(c, "00");
  return Number(m) + separator + Pad(c, "00");
}

GuiString ElapsedTimeSince(double start) {
  // The difference is in days, so half a day becomes 43200 seconds and is shown as 12 hours;
  // fractions of a second are dropped.
  const double days = GuiNow() - start;
  return ElapsedTimeText(LONG(std::trunc(days * 60 * 60 * 24)), GuiTimeSeparator());
}

GuiString FileCountText(LONG done, LONG total) {
  return GuiString("File ") + Number(done) + " of " + Number(total);
}

// Returns 0 in every case, so the system still carries out the minimize or restore itself.
MRESULT HideChildrenWhenMinimized(HWND frame, ULONG message, MPARAM first) {
  if (message != WM_MINMAXFRAME) return 0;
  const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(first));
  if (swp == nullptr) return 0;
  if ((swp->fl & SWP_RESTORE) != 0) {
    ShowChildren(frame, TRUE);
  } else if ((swp->fl & SWP_MINIMIZE) != 0) {
    // The frame is hidden before its children, so they disappear together with it and not one by
    // one.
    WinShowWindow(frame, FALSE);
    ShowChildren(frame, FALSE);
  }
  return 0;
}
