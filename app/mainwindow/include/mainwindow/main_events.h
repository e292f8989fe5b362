// The main window's dialog procedure and its event procedures: the dispatch of MainFrame's
// messages (pre-dispatch to the menu, help line, minimize and pop-up menu first), the
// button and check-box events that run the main-window commands, and the window events
// (activate, size, close, shutdown query, mouse move).
#pragma once
#include "os2.h"

// The dialog procedure of MainFrame (template 3000).
MRESULT MainFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
// The step every message of MainFrame takes first: non-zero when it handled the message
// completely, so that the dialog procedure answers 0 at once.
LONG MainFramePreDispatch(HWND window, ULONG message, MPARAM first);

// The help line of status field 1 for the control under the pointer (WM_CONTROLPOINTER).
void MainFrameHelpLine(LONG controlId);
// The language text of a control's help line, 0 when it has none.
LONG MainHelpLineTextId(LONG controlId);
// Hides the main window and its controls for SWP_MINIMIZE, shows them for SWP_RESTORE
// (only the list in the hidden-buttons layout); other flags change nothing.
void MainFrameMinMax(ULONG swpFlags);
// Opens MainPopupMenu at the pointer.
void MainFramePopupMenu();

// Button events.
void MainFrameOpenButtonClick();
void MainFrameViewFileButtonClick();
void MainFramePrintButtonClick();
void MainFrameCommentsButtonClick();
void MainFrameExitButtonClick();
void MainFrameSearchButtonClick();
void MainFrameSaveAsButtonClick();
void MainFrameDeleteFileButtonClick();
void MainFrameAddButtonClick();
void MainFrameNewButtonClick();
void MainFrameAllButtonClick();
void MainFrameNoneButtonClick();
void MainFrameHelpButtonClick();
void MainFrameCheckOutButton();

// Check-box and list events.
void MainFrameLumoraCheckClick();
void MainFrameAutoCommentsCheckClick();
void MainFrameMult_ExtCheckClick();
void MainFrameSaveSettingsCheckClick();
void MainFrameListZipMSelect();
void MainFrameListZipMEnter();

// Window events.
void MainFrameActivate();
void MainFrameSize();
// Runs ExitCleanup the first time; answers 1 (the close may go on).
LONG MainFrameClose();
// The runtime's quit query: closes once; answers 1.
LONG MainFrameShutdownQuery();
void MainFrameMouseMove();
