// Deleting members: the delete window DeleteFrame (template 3121), which lists the main
// list's selected lines for the user to confirm, and its worker ThdDelete, which removes
// the members with the Zip program and keeps the archive file's comment attributes.
#pragma once
#include <vector>

#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

MRESULT DeleteFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
// Runs the delete window modally over the main window.
void RunDeleteFrame();
void ThdDelete();

// The start of every delete command: " -b " W " -d " (Info-ZIP) or " /temp=" W " /del "
// (PKZIP) with the folder W of Zip's temporary file quoted, or " -d " and " /del " without
// one.
GuiString DeletePrefix(bool pkzip, const GuiString& tempFolder);

// What becomes of one member name (as the archive stores it): a run of its own (every name
// for PKZIP, and for Info-ZIP a name holding a blank or a line end), a line of the list
// file run once after the loop, or a refusal for an empty name, which names no member.
struct DeleteItem {
  enum Kind { Single, ListLine, Refused } kind = Refused;
  GuiString text;        // Single: the parameters; ListLine: the line
  LONG literalFrom = 0;  // Single: where the member name starts in the parameters
};
// archive: the archive as Zip's command line carries it (quoted).
DeleteItem DeleteItemFor(const GuiString& name, bool pkzip, const GuiString& prefix,
                         const GuiString& archive);
// The parameters of the list run: prefix, " -@ " and the archive.
GuiString DeleteListParameters(const GuiString& prefix, const GuiString& archive);
