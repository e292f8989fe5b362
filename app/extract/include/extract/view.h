// Viewing members: each selected member of the main list is taken out of the archive into
// the work directory and opened there, with the desktop's default program (the Lumora
// mode) or with the view program through the command processor. The copies are entered in
// TempFiles, so that the next listing and the exit delete them.
#pragma once
#include "gui/string.h"
#include "os2.h"

// The worker thread of the View command (owner MainFrame, handle ThdViewHandle).
void ThdView();

// Brings the system editor's window that shows the file to the front, when one turns up
// within about two seconds; the program sees only the windows of its own desktop.
void ActivateEditorWindow(const GuiString& path);

// 1 when a contains b without regard to case, else 0; 0 when either is Nothing or "".
SHORT Contains(const GuiString& a, const GuiString& b);

// The view program setting split into the program (quoted when it holds a blank) and its
// arguments (" " when none): the arguments begin at the first "/" or "-" that follows a
// blank, so a host path ("/usr/bin/gedit", "Z:\usr\bin\gedit") stays the program and a
// host program's "--option" is an argument.
struct ViewCommand {
  GuiString program, arguments;
};
ViewCommand SplitViewProgram(const GuiString& setting);

// Whether a main-list line names a member that is a program or a script, which the View
// command asks about before the desktop opens it: ".EXE", ".COM", ".CMD", ".BAT" or ".BTM"
// anywhere in the name, or a host launcher or script kind as the name's end.
bool NamesProgramFile(const GuiString& line);
