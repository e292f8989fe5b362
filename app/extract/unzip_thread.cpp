// ThdUnZip: the extraction of all members or of the listed ones into the output directory,
// with the choices of the extraction window or of a drag out.
#include <string>
#include <string_view>

#include "dialogs/unzip_window_ids.h"
#include "app/error_report.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/settings.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "archiver/flavour.h"
#include "archiver/member_names.h"
#include "archiver/password_retry.h"
#include "archiver/progress_window.h"
#include "extract/extraction.h"
#include "gui/date_value.h"
#include "gui/dir.h"
#include "gui/file.h"
#include "gui/frame.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/thread.h"
#include "gui/timer_control.h"
#include "dialogs/main_window_ids.h"
#include "qlnls_texts.h"

namespace {

// Runs one extraction on its own thread, from the reset of the shared progress and error state to
// the exit code. Extract fills an Extraction with the owner window and the choices, then enters
// the output directory, builds the command text common to each run, and hands over either to one
// run for the whole archive or to batches of listed names. Each run's result passes through Judge,
// which also decides whether batches go on. The window is reached through globals: it leaves its
// choices in PendingUnZipChoices before starting the thread, and reads the progress counters while
// the thread works.
constexpr ULONG kTickMs = 500;
// Becomes the thread's exit code by way of ExitThreadWith; a failed run does not use it, since
// Judge has already reported that.
constexpr LONG kRefused = 2;

// One run of the thread: its owner, vocabulary and choices.
struct Extraction {
  // Parent of the message boxes; Extract keeps it in step with dragMode, so that a drag never uses
  // the extraction window as parent.
  const GuiWindowRef* owner = &MainFrame;
  bool dragMode = true;
  // Decides three things together: how exit codes are read, how the command text is built, and
  // whether listed names go through StoredNames.
  bool pkunzip = false;
  UnZipChoices choices;
};

void SetWindowControl(LONG id, const char* kind, USHORT property, LONG value) {
  GuiWindowRef control;
  GuiSetPropertyLong(GuiControlFromId(UnZipFrame, control, id, kind), property, value);
}

// The extraction window's own progress line: heading, timer and text.
void StartProgressLine() {
  GuiWindowRef heading;
  GuiSetPropertyText(
      GuiControlFromId(UnZipFrame, heading, IDC_UNZIP_PROGRESS_HEADING, "Static Text"),
      GUIPROP_TEXT, WLS(TXT_PROGRESS_TITLE));
  // The interval is set before the timer is enabled, so the first tick already follows it.
  SetWindowControl(IDC_UNZIP_TIMER, "Timer control", GUITIMERPROP_INTERVAL, kTickMs);
  SetWindowControl(IDC_UNZIP_TIMER, "Timer control", GUIPROP_ENABLED, 1);
  SetWindowControl(IDC_UNZIP_PROGRESS, "Static Text", GUIPROP_VISIBLE, 1);
}
void ShowProgressHeading() {
  SetWindowControl(IDC_UNZIP_PROGRESS_HEADING, "Static Text", GUIPROP_VISIBLE, 1);
}

// With PKZIP any nonzero result is an error; otherwise results up to the setting pass. With a
// setting of 1, result 1 is accepted and 2 is reported.
bool Reported(const Extraction& x, LONG result) {
  return x.pkunzip ? result != 0 : result > CommittedSettings.MinimumOkUnZipError;
}
// Tested apart from Reported, because a high MinimumOkUnZipError could let 50 pass as acceptable
// although the disk is full.
bool DiskFull(const Extraction& x, LONG result) {
  return x.pkunzip ? (result == 11 || result == 99) : result == 50;
}

// The result rules after a run: false when no further batch may run. A run stopped by
// Cancel is no failure to report.
bool Judge(const Extraction& x, LONG result, const GuiString& diskFullText) {
  // This test comes first, so the exit code of a stopped run is never shown as an error.
  if (StopRequested == 1) return false;
  const bool reported = Reported(x, result), full = DiskFull(x, result);
  if (reported) ErrorMessage(*x.owner, result);
  if (full) {
    NoteRunFailure();
    InformBox(*x.owner, TXT_DISK_FULL_CAPTION, diskFullText + CrLf + WLS(TXT_DISK_FULL));
  }
  return !reported && !full;
}

void SetChoices(Extraction& x) {
  if (x.dragMode) {
    x.choices = UnZipChoices{};
    x.choices.listMode = true;
    const GuiString target = MainWindow().DragTargetDirectory();
    // A drag without a known target falls back to the current directory of the current drive.
    x.choices.outputPath = GuiLen(target) > 0 ? target : GuiCurDir(GuiCurDrive());
  } else {
    x.choices = PendingUnZipChoices;
  }
  // The globals outlive the run, and the extraction window sets its boxes from them when it next
  // opens. Their readers there only test for zero or compare the mode's text.
  UnZipRespectPath = x.choices.respectPaths ? 0x1 : 0;
  UnZipUseZipLocation = x.choices.useZipLocation ? 0x10 : 0;
  UnZipOverwrite = x.choices.overwrite ? 0x2 : 0;
  UnZipReplaceMode = x.choices.replaceMode;
}

// The output directory checked, made and entered; LastOutputPath and the history follow.
// False after a refusal, which has been shown.
bool EnterOutputDirectory(const Extraction& x) {
  GuiString path = GuiTrim(x.choices.outputPath);
  if (path.isNothing() || GuiLen(path) == 0) path = ".";
  // "D:" becomes "D:.", which names that drive's current directory, before FullPath turns it into
  // a full path.
  if (GuiLen(path) == 2 && GuiRight(path, 1) == GuiString(":")) path = path + ".";
  path = FullPath(path);
  if (path.isNothing()) {
    InformBox(*x.owner, TXT_PATH_NOT_MADE_CAPTION, WLS(TXT_PATH_NOT_MADE));
    return false;
  }
  // Both sides are upper-cased, and the second comparison allows for a final backslash: "C:\TOOLS"
  // also matches a program directory of "C:\TOOLS\".
  const GuiString program = GuiUCase(ProgramDirectory), upper = GuiUCase(path);
  if (upper == program || upper + "\\" == program) {
    if (LanguageTextBox(*x.owner, 6, MB_YESNO | MB_QUERY | MB_MOVEABLE,
                        TXT_UNZIP_PROGRAM_DIRECTORY_CAPTION,
                        WLS(TXT_UNZIP_PROGRAM_DIRECTORY)) != MBID_YES)
      return false;
  }
  // QueryPathExists answers nonzero for a missing path, so CreatePath runs only then; an empty
  // answer from it means failure.
  if (QueryPathExists(path) != 0 && GuiLen(CreatePath(path)) == 0) {
    InformBox(*x.owner, TXT_PATH_NOT_MADE_CAPTION, WLS(TXT_PATH_NOT_MADE));
    return false;
  }
  if (ChangeDirectory(path) != 0) {
    InformBox(*x.owner, TXT_UNZIP_PATH_NOT_ENTERED_CAPTION,
              path + CrLf + WLS(TXT_UNZIP_PATH_NOT_ENTERED));
    return false;
  }
  // Set only after the directory was entered, so a refused path changes neither the last path nor
  // the history.
  LastOutputPath = path;
  AddToOutputPathHistory(path);
  return true;
}

void ExtractAll(const Extraction& x, const GuiString& base) {
  if (!x.dragMode) {
    StartProgressLine();
    ProgressStartTime = GuiNow();
    ShowProgressHeading();
  }
  ErrorActivity = "*UnZipping (All files)";
  const LONG result = UnZipAndCheckForPassword(base, *x.owner, LastOutputPath);
  // The verdict is dropped because a single run has no further batch to hold back.
  Judge(x, result, LastOutputPath + " (All Files)");
}

// Reads DragListFile one name a line.
class NameList {
 public:
  // A missing file and an empty one both count as no list.
  bool Open() {
    LONGLONG length = 0;
    if (GuiFileLen(DragListFile, &length) != GuiFileOk || length <= 0) return false;
    return GuiFileOpen(DragListFile, GuiFileModeRead | GuiFileModeText, &file_) == GuiFileOk;
  }
  ~NameList() { Close(); }
  void Close() {
    if (file_ != nullptr) GuiFileClose(file_);
    file_ = nullptr;
  }
  // Gives an empty string at the end or without an open file. The callers stop at the first empty
  // name, so a blank line ends the list too.
  GuiString Next() {
    if (file_ == nullptr || GuiFileEof(file_)) return GuiString();
    return GuiFileLineInput(file_);
  }

 private:
  GuiFile* file_ = nullptr;
};

// False when there is no list to take the names from.
bool ExtractListed(const Extraction& x, const GuiString& base) {
  // With any other DragListMode the names already in DragListFile are used as they are.
  if (DragListMode == 0) MainWindow().WriteSelectedMembers();
  ProgressFilesTotal = 0;
  {
    // The list is read twice: this pass finds the total that the progress text needs from the
    // start. The block closes the file before it is opened again.
    NameList counting;
    if (!counting.Open()) {
      InformBox(*x.owner, TXT_UNZIP_NO_LIST_CAPTION, WLS(TXT_UNZIP_NO_LIST));
      return false;
    }
    for (GuiString name = counting.Next(); !name.isNothing() && GuiLen(name) > 0;
         name = counting.Next())
      ++ProgressFilesTotal;
  }
  if (DragListMode == 0 && !x.dragMode) {
    StartProgressLine();
    ShowProgressHeading();
  }
  ProgressFilesDone = 0;
  NameList names;
  if (!names.Open()) return true;
  NameBatches batches;
  batches.program = CommittedSettings.UnZipProgram;
  batches.base = base;
  batches.total = ProgressFilesTotal;
  StoredNames stored(CurrentArchive);
  // The callbacks refer to locals of this function, so none may be called after it returns. The
  // count rises when a name is read for a batch, not when its member has been written.
  batches.next = [&] {
    GuiString name = names.Next();
    if (!name.isNothing() && GuiLen(name) > 0) ProgressFilesDone = ProgressFilesDone + 1;
    return x.pkunzip ? name : stored.Of(name);
  };
  batches.stop = [] { return StopRequested == 1; };
  batches.run = [&](const GuiString& batch, const GuiString& name) {
    ErrorActivity = GuiString("*UnZipping (") + name + ")*";
    const LONG result = UnZipAndCheckForPassword(batch, *x.owner, LastOutputPath);
    return Judge(x, result, LastOutputPath + " (" + name + ")");
  };
  batches.refuse = [&](const GuiString& name) {
    InformBox(*x.owner, TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(name));
  };
  RunNameBatches(batches);
  return true;
}

// The thread's work: 0 after the runs, 2 after a refusal before any run.
LONG Extract() {
  EncryptedSkippedFiles = BadPasswordFiles = LastEncryptedSkippedFile = LastBadPasswordFile = "";
  ProgressFilesTotal = 0;
  ProgressFilesDone = 0;
  ErrorAction = "OK";
  ErrorOrigin = "UnZip";
  ErrorProgram = CommittedSettings.UnZipProgram;
  GuiKill(ErrorFile);

  Extraction x;
  x.pkunzip = UnZipProgramIsPKZIP();
  // The window sets ActiveFrame when it is created and again at OK, and clears it when destroyed;
  // a run that finds anything else there is a drag.
  x.dragMode = !(ActiveFrame != GuiNoWindow() && ActiveFrame == UnZipFrame);
  x.owner = x.dragMode ? &MainFrame : &UnZipFrame;

  MainWindow().SetStatusFieldText(
      IDC_MAIN_STATUS_ACTIVITY,
      WLS(TXT_EXTRACTED_FROM) + " " + GuiPathFileName(CurrentArchive) + " . . .");
  MainWindow().SaveStatusField1();

  SetChoices(x);
  const GuiString options = UnZipOptionText(x.choices, x.pkunzip, UnZipVersion);
  if (!EnterOutputDirectory(x)) return kRefused;

  // Nothing here means that the archive's name cannot be put on a command line, so no run is
  // tried.
  const GuiString archive = QuotedArchive();
  if (archive.isNothing()) {
    InformBox(*x.owner, TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(CurrentArchive));
    return kRefused;
  }
  const GuiString base = x.pkunzip ? GuiTrim(options) + " " + archive : options + " -qq " + archive;
  if (x.choices.listMode) {
    if (!ExtractListed(x, base)) return kRefused;
  } else {
    ExtractAll(x, base);
  }

  if (!x.dragMode && ActiveFrame == UnZipFrame)
    SetWindowControl(IDC_UNZIP_TIMER, "Timer control", GUIPROP_ENABLED, 0);
  // Leaves the output directory for the root of its drive: after a run into "D:\OUT" the current
  // directory is "D:\".
  SplitPath(LastOutputPath);
  ChangeDirectory(SplitDrive + "\\");
  return 0;
}

}  // namespace

void ThdUnZip() {
  EnterTracedProcedure("ThdUnZip");
  LONG result = 0;
  {
    // The inner block ends the registration before ExitThreadWith, which may end the thread
    // without returning to this function.
    ExceptionReportRegistration registration;
    result = Extract();
  }
  if (result != 0) ExitThreadWith(ThdUnZipHandle, result);
}

// The thread can get here before its starter has stored the handle, so this polls until the handle
// names the running thread: 500 waits of 10 ms, about five seconds. After that it returns and the
// result is not passed on.
void ExitThreadWith(const GuiThreadHandle& handle, LONG result) {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
  const TID self = tib != nullptr && tib->tib_ptib2 != nullptr ? tib->tib_ptib2->tib2_ultid : 0;
  for (int wait = 0; wait < 500; ++wait) {
    // The copy keeps the tests and the exit on one and the same handle while another thread may be
    // assigning the original.
    const GuiThreadHandle held = handle;
    if (held.record() != nullptr && TID(held.record()->threadId) == self) {
      GuiExitThread(held, result);
      return;
    }
    DosSleep(10);
  }
}
