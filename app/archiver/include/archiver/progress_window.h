// The progress window ProgressFrame (template 3077): the elapsed time, the file count or a
// gauge, Cancel and the minimize box; it closes itself once PercentDone reaches 100 or
// StopRequested is set. The starters reset that state before they start their worker.
// Also the minimize handling that the operation windows share.
#pragma once
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// The 32-bit counters of the file-count display: names in the list and the one in hand.
extern LONG ProgressFilesDone, ProgressFilesTotal;
// The start of the elapsed-time display.
extern double ProgressStartTime;

MRESULT ProgressFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
// Runs the window modally over the owner on the calling thread.
void RunProgressFrame(const GuiWindowRef& owner);
// Has the window check at once whether its operation has ended, instead of at its next
// tick; from any thread, and nothing when no progress window is up.
void ProgressFrameCheckEnd();
// The thread of the drag operations: runs the window owned by MainFrame and returns when
// it has closed.
void ThdProgressStart();

// The displays: the elapsed time in whole seconds ("0:59", "1:00:00", "1 Days 1: 1:01")
// with the time separator, and "File n of m".
GuiString ElapsedTimeText(LONG seconds, const GuiString& separator);
GuiString ElapsedTimeSince(double start);
GuiString FileCountText(LONG done, LONG total);

// On WM_MINMAXFRAME: a minimize hides the frame and its direct children, a restore shows
// the children again. Answers 0 so the message goes on as usual.
MRESULT HideChildrenWhenMinimized(HWND frame, ULONG message, MPARAM first);
