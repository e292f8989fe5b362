// The end of a worker thread owned by the main window: which thread it was, found by its
// handle, and the follow-up on the GUI thread (activity text, buttons, re-open, the next
// step of the open-test-extract-scan chain).
#pragma once
#include "gui/string.h"
#include "gui/thread.h"
#include "gui/window_ref.h"
#include "os2.h"

// Empties the handle global of the ended thread and does its follow-up; an unknown thread
// changes nothing.
void MainFrameThreadEnded(const GuiThreadHandle& handle, LONG result);

// The open's automatic scan: the extraction into the evaluation directory starts (its end
// starts the scan), once for the open whose follow-up is pending.
void StartOpenScanExtraction();

// The command that appends or copies the scanner's work report to the user's report file
// after a scan, or "" when no copy is due (no report, an empty one, parameters without
// "$$$", or no report file set); Nothing when a name cannot be carried by the command line
// (a double quote or a control character), which the scan's end reports.
GuiString ScanReportCopyCommand();
// Runs that command through the command processor; a name it cannot carry is refused in
// a box owned by the owner.
void AppendScanReport(const GuiWindowRef& owner);
