// The system's standard file dialog, run modally for a frame.
#pragma once
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// Runs the dialog with the desktop as parent and the owner frame's window as owner;
// flags | flags2 are its FDS_ options (FDS_OPEN_DIALOG or FDS_SAVEAS_DIALOG with
// FDS_CENTER), initial the full name, pattern or directory it starts on (Nothing: "").
// The chosen full name, or Nothing when the user cancels.
GuiString GuiFileDialog(const GuiWindowRef& owner, ULONG flags, ULONG flags2,
                        const GuiString& title, const GuiString& initial);
