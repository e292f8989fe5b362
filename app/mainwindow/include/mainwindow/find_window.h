// The find window: finds a text in the lines of the main list, the next line that holds it
// or every such line, without regard to case.
#pragma once
#include "os2.h"

// Set by Cancel while a search runs; the search stops when it is set. Cleared when Find
// starts.
extern SHORT FindStopRequested;

// The find window's dialog procedure (template DLG_FIND in find_window_ids.h). The menu
// command prepares FindFrame with it and runs the window modally.
MRESULT FindFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);

// The window's event procedures.
void FindFrameCreate();
void FindFrameFindEntryChange();
void FindFrameFindButtonClick();
void FindFrameCancelButtonClick();
