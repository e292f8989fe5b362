// Adding files: the add window AddFrame (template 3094), where the user builds add requests
// from a drive, a directory tree and its files, and its worker ThdAddOK, which adds them
// with the Zip program, attaches an edited archive comment and keeps the archive file's
// comment attributes. ThdAddOK also serves files dropped on the main list.
#pragma once
#include <vector>

#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// The directory whose subdirectories and files the window lists, ending in "\"; its parts
// (the root, then one name each) are AddDirParts[1] to AddDirParts[AddDirDepth].
extern GuiString AddDirectory;

MRESULT AddFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
// Runs the add window modally over the main window.
void RunAddFrame();

// What one add works on, taken when it starts, so that the thread never reads the window.
struct AddJob {
  bool dropMode = false;
  std::vector<GuiString> requests;  // the request lines, in order
  bool zipDateLatest = false, encrypt = false;
  GuiString program, archive, eaText;
  GuiWindowRef owner;
};
// The job of the next ThdAddOK started by the add window.
extern AddJob PendingAdd;

// The worker thread of an add: the window's requests (owner AddFrame), or the dropped
// ones of DragListFile while DragListMode is set (owner MainFrame).
void ThdAddOK();

// The parameters of the runs of one request, in either vocabulary. archive: quoted;
// temp: the work-directory switch; listFile: quoted (PKZIP) or "" (Info-ZIP, standard
// input); commentFile: quoted, for the PKZIP " /header=@" piece, "" for none.
GuiString InfoZipSingleParameters(const GuiString& options, const GuiString& temp,
                                  const GuiString& archive, const GuiString& names,
                                  const GuiString& archiveName);
GuiString InfoZipListParameters(const GuiString& options, const GuiString& temp,
                                const GuiString& archive);
GuiString PKZIPSingleParameters(const GuiString& options, const GuiString& temp,
                                const GuiString& archive, const GuiString& spec,
                                const GuiString& archiveName, const GuiString& commentFile);
GuiString PKZIPListParameters(const GuiString& options, const GuiString& temp,
                              const GuiString& archive, const GuiString& listFile,
                              const GuiString& commentFile);
// The comment run: Info-ZIP "-b W -z [-o] archive" (the comment on standard input), PKZIP
// "/nofix /temp=W /header=@file archive".
GuiString CommentRunParameters(bool pkzip, const GuiString& temp, bool zipDateLatest,
                               const GuiString& commentFile, const GuiString& archive);
