// The extraction window UnZipFrame (template 3032) and the main window's command that opens
// it.
#pragma once
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

MRESULT UnZipFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
// The main window's button 3001, and its command from the menu and the thread ends.
void MainFrameUnZipButtonClick();
void MainUnZip();

// The start pattern of the directory chooser for the combo text, and the picked
// directory as the combo box takes it.
GuiString SelectDirStartPattern(const GuiString& text);
GuiString SelectDirPicked(const GuiString& picked);
// Whether the progress window runs for an extraction: list lines when all members are
// taken, else the selection count of status field 2.
bool ExtractionShowsProgress(bool allMembers, LONG listLines, const GuiString& selectionField);
