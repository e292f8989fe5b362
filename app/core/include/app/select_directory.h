// The directory chooser: the system's file dialog turned into one that picks a directory
// (the file list and type filter hidden, the directory list widened, OK taking the field's
// text as it stands, so the directory need not exist yet).
#pragma once
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// Runs the chooser modally on the calling thread, starting in the directory of initial
// (a directory, or a pattern such as "C:\DATA\*"): the text of its field when the user
// ends it with OK, "" when the user cancels or the dialog cannot be shown.
GuiString SelectDirectoryDialog(const GuiWindowRef& owner, const GuiString& title,
                                const GuiString& initial);

// The chooser's procedure under the file dialog: rearranges it at WM_INITDLG, shows the
// chosen directory in the field, and accepts the field on OK.
MRESULT SelectDirectoryDlgProc(HWND dialog, ULONG message, MPARAM first, MPARAM second);
