// The commands on the archive file itself: a new archive (CeateZip, MainNew), Save As
// (MainSaveTo, ThdSaveTo, SaveTo) and the deletion of the archive file (MainFileDelete).
#include "app/error_report.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "dialogs/main_window_ids.h"
#include "gui/dir.h"
#include "gui/file_dialog.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/thread.h"
#include "main_commands_shared.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/main_events.h"
#include "mainwindow/main_menu.h"
#include "qlnls_texts.h"

using namespace main_commands;

namespace {

// The answer of a command that could not be built: a name the command processor's
// quoting cannot carry.
constexpr LONG kInvalidNameResult = ERROR_INVALID_NAME;

// The file dialog until the user keeps a name: an existing file is kept only after a Yes
// to the question. Nothing when the dialog was cancelled.
GuiString ChooseName(const GuiWindowRef& owner, ULONG style, LONG title, const GuiString& initial,
                     LONG questionCaption, LONG questionText) {
  // A No to the question reopens the dialog with the same initial name; the loop ends only with a
  // usable name or a cancel.
  for (;;) {
    GuiString name = GuiFileDialog(owner, style, FDS_CENTER, WLS(title), initial);
    if (name.isNothing()) return name;
    // The extension is added before the existence test, so the question concerns the file that
    // would really be replaced.
    name = WithZipExtension(name);
    if (!FileDoesExist(name) || QuestionBox(owner, questionCaption, NamedText(name, questionText)))
      return name;
  }
}

bool UpperCaseEqual(const GuiString& a, const GuiString& b) { return GuiUCase(a) == GuiUCase(b); }

// Copies the archive with the command processor's COPY; its error text goes to ErrorFile.
LONG CopyArchive(const GuiString& source, const GuiString& target) {
  const GuiString from = CommandLineArgument(source, ArgumentUse::Text);
  const GuiString to = CommandLineArgument(target, ArgumentUse::Text);
  const GuiString error = CommandLineArgument(ErrorFile, ArgumentUse::Text);
  // A name that cannot be quoted stops the copy before any command runs; the caller gets a
  // non-zero result, as for a failed COPY.
  if (from.isNothing() || to.isNothing() || error.isNothing()) return kInvalidNameResult;
  return System(GuiString("COPY ") + from + " " + to + " 1>nul 2>" + error);
}

}  // namespace

SHORT NullFileName() {
  TracedRoutine routine("NullFileName");
  LogCall();
  return CurrentArchive.isNothing() || CurrentArchive == "" ? 1 : 0;
}

// A cancelled dialog returns CurrentArchive unchanged, so a caller finds out whether a name was
// chosen by comparing with the name it held before. With keepReplaced the existing file stays on
// disk.
GuiString CeateZip(bool keepReplaced) {
  TracedRoutine routine("CeateZip");
  LogCall();
  GuiString directory = CurrentZipDirectory;
  if (GuiRight(directory, 1) != "\\") directory += "\\";
  const GuiString name = ChooseName(NameDialogOwner(), FDS_OPEN_DIALOG, TXT_NEW_ARCHIVE_TITLE,
                                    directory + "*.zip", TXT_REPLACE_NEW_CAPTION, TXT_REPLACE_NEW);
  if (name.isNothing()) return CurrentArchive;
  if (!keepReplaced && FileDoesExist(name)) GuiKill(name);
  CurrentArchive = name;
  // The new archive has neither the last one's comment nor its comment attributes.
  ArchiveComment = "";
  ArchiveEAText = "";
  HasComment = 0;
  CurrentZipDirectory = DirectoryOfName(name);
  CommentsNeeded = 1;
  ListingNeeded = 1;
  return CurrentArchive;
}

void MainNew() {
  EnterTracedProcedure("MainNew");
  MainDisableZipChangeButtons();
  // CeateZip overwrites CurrentArchive, so the old name is copied first.
  const GuiString previous = CurrentArchive;
  CeateZip();
  // Choosing the current archive again, say A.ZIP as a.zip, and confirming the replacement leaves
  // renamed false, but CeateZip has deleted the file, so missing is true and the window is still
  // emptied. A cancel with an existing archive leaves both false, and only the buttons are set
  // again.
  const bool renamed = !UpperCaseEqual(CurrentArchive, previous);
  const bool missing = !FileDoesExist(CurrentArchive);
  if (renamed || missing) {
    SetFrameTitle(MainFrame, CurrentArchive);
    ClearMainWindow();
    EnableMainButton(IDC_MAIN_COMMENTS, false);
    EnableMenuItem(MainPopupMenu, MenuViewComments, 0);
  }
  SetMainButtons();
  // The hold is released before MainAdd starts. NullFileName keeps a cancel without a current
  // archive from leading to an add.
  if (renamed || (NullFileName() == 0 && missing)) MainAdd();
}

void MainSaveTo() {
  EnterTracedProcedure("MainSaveTo");
  MainDisableZipChangeButtons();
  // The buttons stay held when this returns, since neither the thread nor SaveTo sets them again;
  // the handle lets the thread's end be recognised.
  ThdSaveToHandle = GuiThreadStart(ThdSaveTo, ThreadStackSize, MainFrame);
}

void ThdSaveTo() {
  EnterTracedProcedure("ThdSaveTo");
  ExceptionReportRegistration report;
  SaveTo();
}

void SaveTo() {
  EnterTracedProcedure("SaveTo");
  const GuiWindowRef& owner = NameDialogOwner();
  // The addresses are compared, so owner must stay a reference; a copy would never equal
  // MainFrame.
  const bool fromMainWindow = &owner == &MainFrame;
  ErrorAction = "Save To";
  ErrorOrigin = "Main";
  ErrorProgram = "COPY";
  GuiKill(ErrorFile);
  if (fromMainWindow && GuiGetPropertyLong(MainList(), GUIPROP_LISTCOUNT) == 0) return;

  GuiString directory = CurrentZipDirectory;
  // "C:\DATA" becomes "C:\DATA\", while "C:" and an empty directory stay as they are, because a
  // backslash there would point to the root.
  if (directory != "" && GuiRight(directory, 1) != "\\" && GuiRight(directory, 1) != ":")
    directory += "\\";
  SplitPath(CurrentArchive);
  const GuiString initial = directory + SplitName + "." + SplitExtension;
  const GuiString copy = ChooseName(owner, FDS_SAVEAS_DIALOG, TXT_SAVE_AS_TITLE, initial,
                                    TXT_FILE_EXISTS_CAPTION, TXT_FILE_EXISTS);
  if (copy.isNothing()) return;

  const LONG result = CopyArchive(CurrentArchive, copy);
  if (result != 0) {
    ErrorActivity = "*copying zip file*";
    ErrorMessage(owner, result);
    return;
  }
  // Only a successful copy becomes the current archive. ArchiveToOpen names it, so the open that
  // follows takes it without a dialog.
  CurrentArchive = copy;
  CurrentZipDirectory = DirectoryOfName(copy);
  ArchiveToOpen = CurrentArchive;
  if (fromMainWindow) MainFrameOpenButtonClick();
}

void MainFileDelete() {
  EnterTracedProcedure("MainFileDelete");
  MainDisableZipChangeButtons();
  // The first test keeps two empty window references from counting as a match.
  const bool searchOwns = ActiveFrame != GuiNoWindow() && ActiveFrame == SearchFrame &&
                          WinQueryActiveWindow(HWND_DESKTOP) == SearchFrame.window;
  const GuiWindowRef& owner = searchOwns ? SearchFrame : MainFrame;
  if (QuestionBox(owner, TXT_DELETE_ARCHIVE_CAPTION,
                  NamedText(CurrentArchive, TXT_DELETE_ARCHIVE))) {
    // A file that is already gone counts as deleted and shows no box.
    if (FileDoesExist(CurrentArchive) && GuiKill(CurrentArchive) != GuiFileOk)
      InformationBox(owner, TXT_DELETE_FAILED_CAPTION,
                     NamedText(CurrentArchive, TXT_DELETE_FAILED));
    // The name is emptied only now because the failure box above still shows it.
    CurrentArchive = "";
    ClearMainWindow();
    SetFrameTitle(MainFrame, "");
    ApplySavedLinesRule();
  }
  SetMainButtons();
}

void MainArchiveGone() {
  CurrentArchive = "";
  ClearMainWindow();
  EnableMainButton(IDC_MAIN_COMMENTS, false);
  SetFrameTitle(MainFrame, "");
  // This comes last because it reads CurrentArchive and the list's line count, both emptied above.
  SetMainButtons();
}
