// Opening an archive from the main window: the choice of the archive on ThdMainOpenSetup
// (the open dialog and the boxes of its failures) and the fetch of its comments and
// listing on ThdMainOpen.
#include "mainwindow/main_open.h"

#include "dialogs/main_window_ids.h"
#include "app/error_report.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "archiver/open_archive.h"
#include "archiver/sort_listing.h"
#include "gui/dir.h"
#include "gui/file_dialog.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/list.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "mainwindow/archive_identity.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_create.h"
#include "qlnls_texts.h"

namespace {

// The boxes of the open, owned by MainFrame, with the application's own help selected.
SHORT OpenBox(ULONG windowId, ULONG style, GuiString caption, const GuiString& text) {
  GuiSetHelpLibrary(nullptr, 0);
  return GuiMsgBox(MainFrame, GuiMsgBoxStyle(windowId, style), caption, text);
}

void ShowUnZipMissing() {
  OpenBox(5, MB_OK | MB_INFORMATION | MB_MOVEABLE,
          ProductTitle + " " + WLS(TXT_OPEN_VERSION_WORD) + " " + ProgramVersion,
          CommittedSettings.UnZipProgram + CrLf + WLS(TXT_UNZIP_NOT_FOUND));
}

void ShowArchiveMissing(const GuiString& name) {
  OpenBox(5, MB_OK | MB_INFORMATION | MB_MOVEABLE, WLS(TXT_OPEN_ARCHIVE_MISSING_TITLE),
          name + CrLf + WLS(TXT_OPEN_ARCHIVE_MISSING));
}

bool RetryNotReadyDrive(const GuiString& drive) {
  return OpenBox(8, MB_RETRYCANCEL | MB_ERROR | MB_MOVEABLE, WLS(TXT_OPEN_NOT_READY_TITLE),
                 WLS(TXT_OPEN_DRIVE) + drive + WLS(TXT_OPEN_NOT_READY)) == MBID_RETRY;
}

void SetMainText(LONG id, const char* kind, const GuiString& text) {
  GuiWindowRef control;
  GuiSetPropertyText(GuiControlFromId(MainFrame, control, id, kind), GUIPROP_TEXT, text);
}

void SetStatusField(LONG id, const GuiString& text) {
  GuiWindowRef bar, field;
  GuiControlFromId(MainFrame, bar, IDC_MAIN_STATUS_BAR, "Status Bar");
  GuiSetPropertyText(GuiControlFromId(bar, field, id, "Status Field"), GUIPROP_TEXT, text);
}

bool MakeRootCurrent(const GuiString& directory) {
  return ChangeDirectory(DriveRootOf(directory)) == 0;
}

// Makes the drive of CurrentZipDirectory current for the open dialog. A drive that is not
// ready is asked for again until it is or the user gives up; then the default location's
// drive, or the program's when that is no other drive, stands in.
void MakeDialogDriveCurrent() {
  const GuiString failedDrive = GuiPathDrive(FixedUpDirectory(CurrentZipDirectory) + "nul.tmp");
  while (!MakeRootCurrent(CurrentZipDirectory)) {
    if (RetryNotReadyDrive(failedDrive)) continue;
    CurrentZipDirectory = CommittedSettings.DefaultZipLocation;
    const GuiString fallback = GuiPathDrive(FixedUpDirectory(CurrentZipDirectory) + "nul.tmp");
    if (GuiLen(CommittedSettings.DefaultZipLocation) == 0 ||
        GuiUCase(fallback) == GuiUCase(failedDrive))
      MakeRootCurrent(ProgramDirectory);
    else
      MakeRootCurrent(CurrentZipDirectory);
    return;
  }
}

// The name the user picks in the open dialog; Nothing for Cancel.
GuiString AskForArchive() {
  SetStatusField(IDC_MAIN_STATUS_ACTIVITY, "");
  MainStatusBarField1Save();
  MakeDialogDriveCurrent();
  return GuiFileDialog(MainFrame, FDS_OPEN_DIALOG, FDS_CENTER, WLS(TXT_OPEN_DIALOG_TITLE),
                       MainOpenDialogName());
}

// The report of a failed comment or listing run of the open.
void ReportWithErrorMessage(LONG result) { ErrorMessage(MainFrame, result); }

void ShowReading() {
  SetMainText(IDC_MAIN_SELECTION_COUNT, "Static Text", "");
  SetStatusField(IDC_MAIN_STATUS_SELECTION, "");
  GuiWindowRef list, comments;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  GuiListClear(list);
  GuiListInsert(list, LIT_END, WLS(TXT_OPEN_READING_ARCHIVE));
  GuiSetProperty(GuiControlFromId(MainFrame, comments, IDC_MAIN_COMMENTS, "Push Button"),
                 GUIPROP_ENABLED, 0);
}

// Asks the main window's thread for the placeholder line and starts the fetch at once:
// the fetch's end is posted to the same queue after the request, so the placeholder is
// shown before the end is handled, while emptying a long list does not hold up the run.
// The handle is given its record before the thread runs, so ThdMainOpen always ends
// through its own handle. The archive's identity is kept before its runs, so that a file
// put in its place while they run is found out by the next command.
void StartFetch() {
  if (!WinPostMsg(MainFrame.window, WM_MAINSHOWREADING, MPVOID, MPVOID)) ShowReading();
  MainRememberListedArchive();
  OpenErrorReporter = ReportWithErrorMessage;
  ThdMainOpenHandle = GuiNoThread();
  GuiThreadCreate(ThdMainOpenHandle, ThdMainOpen, ThreadStackSize, MainFrame.client);
}

}  // namespace

void MainShowReading() { ShowReading(); }

void ThdMainOpenSetup() {
  EnterTracedProcedure("ThdMainOpenSetup");
  ExceptionReportRegistration registration;
  MainOpenWithWindows();
}

void MainOpenWithWindows() {
  MainDisableZipChangeButtons();
  if (GuiLen(CommandLineArchiveRefusal) > 0) {
    OpenBox(5, MB_OK | MB_INFORMATION | MB_MOVEABLE, WLS(TXT_COMMAND_LINE_REFUSAL_CAPTION),
            CommandLineArchiveRefusal);
    CommandLineArchiveRefusal = "";
    SetMainButtons();
    return;
  }
  GuiString checked;
  switch (MainOpen(AskForArchive, &checked)) {
    case MainOpenResult::Started:
      StartFetch();
      return;
    case MainOpenResult::UnZipProgramMissing:
      ShowUnZipMissing();
      break;
    case MainOpenResult::ArchiveMissing:
      ShowArchiveMissing(checked);
      break;
    case MainOpenResult::NotAFile:
      OpenBox(5, MB_OK | MB_INFORMATION | MB_MOVEABLE, WLS(TXT_COMMAND_LINE_REFUSAL_CAPTION),
              checked + CrLf + WLS(TXT_OPEN_NOT_A_FILE));
      break;
    case MainOpenResult::NamelessMember:
      OpenBox(5, MB_OK | MB_INFORMATION | MB_MOVEABLE, WLS(TXT_COMMAND_LINE_REFUSAL_CAPTION),
              checked + CrLf + WLS(TXT_OPEN_NAMELESS_MEMBER));
      break;
    case MainOpenResult::Cancelled:
      break;
  }
  SetMainButtons();
}

void ThdMainOpen() {
  EnterTracedProcedure("ThdMainOpen");
  LONG result = 0;
  {
    ExceptionReportRegistration registration;
    result = MainOpenBuild();
  }
  GuiExitThread(ThdMainOpenHandle, result);
}
