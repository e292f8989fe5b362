// Error reports of the application core: the boxes that tell the user that an outside
// program ended with an error (its captured error output and a details line built from
// the error context), and the window the start-up shows when the settings file can be
// neither opened nor created.
#pragma once
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// Tells the user that ErrorProgram ended with the result: without an error file, the
// details box; with one, first asks whether to show the program's error output, then
// whether to show the details. The boxes are owned by the frame; ErrorFile is only read.
void ErrorMessage(const GuiWindowRef& owner, LONG result);

// The failure of the running operation, told to the user in a box (ErrorMessage notes it
// itself), so that its closing activity text says it failed. Any thread may note it; the
// start of an operation (MainDisableZipChangeButtons) forgets an earlier one.
void NoteRunFailure();
void ForgetRunFailure();
// The closing word of an ended operation's activity text: language text 240 ("done"), or
// the failure's word when a failure was noted since the operation began; the note goes.
GuiString RunEndWord();

// The dialog procedure of ErrorDialog (template 3217). It fills the window with
// ErrorDialogLines when it opens, and OK dismisses it with result 0.
MRESULT ErrorDialogDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);

// The start-up's answer to a settings file that can be neither opened nor created, that
// is there but cannot be read as one, or whose place holds a link that is never followed
// (the file or link is left as it is): fills ErrorDialogLines (the
// heading, the explanation, with the /INIFILE hint when that switch was given, and
// IniFilePath), shows ErrorDialog modally on the desktop, then keeps exit code 2 and posts
// the quit.
enum class SettingsFileFault { Missing, Unreadable, Link };
void ShowSettingsFileError(SettingsFileFault fault = SettingsFileFault::Missing);
