// The CheckOut threads: the test of the archive, its extraction into the evaluation
// directory, and the two halves of the re-zip (extract and ask for the new name, then zip
// the evaluation directory at the highest compression with the comment). Test and
// extraction serve the CheckOut window and the main window alike.
#include "dialogs/main_window_ids.h"
#include "app/error_report.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "archiver/ea_comments.h"
#include "archiver/flavour.h"
#include "archiver/password_retry.h"
#include "archiver/run_prog.h"
#include "archiver/zip_comment.h"
#include "archiver/zip_runs.h"
#include "gui/dir.h"
#include "examine/checkout.h"
#include "qlnls_texts.h"

LONG ReZipOutcome = 0;

namespace {

// Where a thread runs: the CheckOut window's context or the main window's.
struct Context {
  bool checkOut;
  const GuiWindowRef& frame() const { return checkOut ? CheckOutFrame : MainFrame; }
};

// The step's buttons held and its activity shown in the context's status field.
Context BeginStep(LONG activity, const char* checkOutOrigin) {
  const Context context{InCheckOutContext()};
  if (context.checkOut) {
    CheckOutButtonsOff();
    SetCheckOutStatus(WLS(activity));
    ErrorOrigin = checkOutOrigin;
  } else {
    MainWindow().DisableZipChangeButtons();
    MainWindow().SetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, WLS(activity));
    MainWindow().SaveStatusField1();
    ErrorOrigin = "Main";
  }
  return context;
}

// The box of an evaluation directory that cannot be emptied or made, naming it.
void ReportDirectory(const GuiWindowRef& owner) {
  InformBox(owner, TXT_DIRECTORY_CAPTION, EvalDirectory + CrLf + WLS(TXT_CHECKOUT_EVAL_NOT_MADE));
}

// The UnZip result is above the threshold (Info-ZIP) or not 0 (PKZIP); a run the user
// stopped is not reported.
bool UnZipFailed(LONG result, SHORT threshold) {
  if (StopRequested == 1) return false;
  return UnZipProgramIsPKZIP() ? result != 0 : result > threshold;
}

// The evaluation directory emptied and made anew: false, after the box, when it cannot be.
bool FreshEvalDirectory(const GuiWindowRef& owner) {
  if (!RemoveEvalDirectory() || GuiLen(CreatePath(EvalDirectory)) == 0) {
    ReportDirectory(owner);
    return false;
  }
  return true;
}

// The whole archive into the evaluation directory through the one extraction road, which
// asks for passwords; answers the last run's result.
LONG ExtractAll(const GuiString& infoZip, const GuiString& pkzip, const GuiWindowRef& owner) {
  const GuiString archive = QuotedArchive();
  if (archive.isNothing()) {
    InformBox(owner, TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(CurrentArchive));
    return -1;
  }
  return UnZipAndCheckForPassword((UnZipProgramIsPKZIP() ? pkzip : infoZip) + archive, owner,
                                  FullPath(EvalDirectory));
}

}  // namespace

void ClearEvalDirectoryAttributes() {
  if (GuiLen(GuiTrim(EvalDirectory)) == 0) return;
  const GuiString directory = CommandLineArgument(EvalDirectory, ArgumentUse::File);
  if (directory.isNothing()) return;
  // Folders too: a folder without its write bit would keep its contents from removal.
  RunProg("Attrib.exe", "-s -h -r " + directory + "\\*.* /s /d", "", "nul", ErrorFile,
          RunProgStart{FullPath(WorkDirectory)});
}

bool RemoveEvalDirectory() {
  if (GuiLen(GuiTrim(EvalDirectory)) == 0) return false;
  if (QueryPathExists(EvalDirectory) == 0) {
    ClearEvalDirectoryAttributes();
    GuiRmDirTree(EvalDirectory);
  }
  return QueryPathExists(EvalDirectory) != 0;
}

void ThdCkOutTest() {
  EnterTracedProcedure("ThdCkOutTest");
  ExceptionReportRegistration registration;
  const GuiWindowRef active = ActiveFrame;
  const Context context = BeginStep(TXT_TESTING_ARCHIVE, "Tessaly");
  const GuiString program = CommittedSettings.UnZipProgram;
  ErrorAction = "Test";
  ErrorProgram = program;
  ErrorActivity = "*Testing file*";
  GuiKill(ErrorFile);
  const bool pkzip = UnZipProgramIsPKZIP();
  const GuiString archive = QuotedArchive();
  if (archive.isNothing()) {
    InformBox(context.frame(), TXT_COMMAND_LINE_REFUSAL_CAPTION,
              CommandLineRefusal(CurrentArchive));
  } else {
    // Info-ZIP's test report joins its error text, so that the error box shows it.
    const LONG result =
        RunProg(program, (pkzip ? "/test=all " : "-t ") + archive, "", pkzip ? "nul" : ErrorFile,
                ErrorFile, RunProgStart{FullPath(WorkDirectory)});
    if (StopRequested != 1 && (pkzip ? result != 0 : result > CommittedSettings.MinimumOkTestError))
      ErrorMessage(context.frame(), result);
  }
  ActiveFrame = active;
}

void ThdCkOutExtract() {
  EnterTracedProcedure("ThdCkOutExtract");
  ExceptionReportRegistration registration;
  const Context context = BeginStep(TXT_EXTRACTING_TO_WORK, "CheckOut");
  ErrorAction = "Scan";
  ErrorProgram = CommittedSettings.UnZipProgram;
  ChangeDirectory(WorkDirectory);
  if (!FreshEvalDirectory(context.frame())) return;
  GuiKill(ErrorFile);
  ErrorActivity =
      context.checkOut ? "*UnZipping files for CheckOut*" : "*UnZipping files for Main (Scan)*";
  const LONG result =
      ExtractAll("-qq -o ", "/extract=all /over=all /nofix /directories ", context.frame());
  if (result != -1 && UnZipFailed(result, CommittedSettings.MinimumOkUnZipError))
    ErrorMessage(context.frame(), result);
  ClearEvalDirectoryAttributes();
  if (context.checkOut) {
    const HOBJECT folder = WinQueryObject(EvalDirectory.text());
    if (folder != NULLHANDLE) WinSetObjectData(folder, "OPEN=ICON;");
  }
}

void ThdReZip() {
  EnterTracedProcedure("ThdReZip");
  ExceptionReportRegistration registration;
  ReZipOutcome = 1;
  const GuiString zip = CommittedSettings.ZipProgram;
  if (QueryExists(zip) != 0 && SearchPath(zip) != 0) {
    InformBox(CheckOutFrame, TXT_CHECKOUT_ZIP_MISSING_CAPTION, WLS(TXT_CHECKOUT_ZIP_MISSING));
    ReZipOutcome = 2;
    return;
  }
  CheckOutButtonsOff();
  SetCheckOutStatus(WLS(TXT_CHECKOUT_REZIP));
  ChangeDirectory(WorkDirectory);
  ErrorAction = "ReZip";
  ErrorOrigin = "CheckOut";
  ErrorProgram = CommittedSettings.UnZipProgram;
  // Nothing of an earlier extraction may join the new archive.
  if (!FreshEvalDirectory(CheckOutFrame)) return;
  GuiKill(ErrorFile);
  ErrorActivity = "*UnZipping files for ReZip*";
  const LONG result =
      ExtractAll("-qq -o ", "/nofix /extract=all /path=current /over=all ", CheckOutFrame);
  if (result == -1) return;
  if (UnZipFailed(result, CommittedSettings.MinimumOkUnZipError)) {
    ErrorMessage(CheckOutFrame, result);
    return;
  }
  if (StopRequested == 1) return;
  ErrorActivity = "*extracting comments*";
  ExtractAndSetCommentsPresent();
  ReZipActive = 1;
  // The new archive's name clears the comment of the archive before it; the re-zip gives
  // the new archive this archive's comment.
  const GuiString comment = ArchiveComment;
  MainWindow().NewArchiveName(true);
  ArchiveComment = comment;
  ReZipOutcome = 0;
}

void ThdReZip2() {
  EnterTracedProcedure("ThdReZip2");
  ExceptionReportRegistration registration;
  const bool pkzip = ZipProgramIsPKZIP();
  const GuiString program = CommittedSettings.ZipProgram;
  ErrorActivity = "*ReZipping*";
  ErrorProgram = program;
  if (CommandLineArgument(CurrentArchive, ArgumentUse::ZipArchive).isNothing()) {
    InformBox(CheckOutFrame, TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(CurrentArchive));
    return;
  }
  // The new archive is made whole in a folder beside the archive it replaces (kept by
  // CeateZip) and only then renamed over it: a failed run leaves that one as it was.
  const ArchiveRunFolder folder(CurrentArchive, false);
  if (!folder.Ready()) {
    folder.TellNotReady(CheckOutFrame);
    return;
  }
  const GuiString built = folder.Folder() + "\\ReZip.zip";
  const GuiString archive = CommandLineArgument(built, ArgumentUse::ZipArchive);
  const GuiString temp =
      pkzip ? GuiString("/temp=") + folder.Quoted() + " " : GuiString("-b ") + folder.Quoted();
  // A failed run is told in plain words when the drive is full, else with Zip's own (which
  // Zip writes to its output).
  const auto report = [&](LONG result) {
    AppendOutputToErrorFile();
    if (!TellArchiveNotWritten(CheckOutFrame, CurrentArchive)) ErrorMessage(CheckOutFrame, result);
  };
  // Names relative to the evaluation directory, its hidden files too, links stored as links
  // (a link member never brings in what it points to).
  const RunProgStart inEval{FullPath(EvalDirectory)};
  const GuiString add =
      pkzip ? temp + "/add=all /lev=9 /recurse /path=current /attr " + archive + " *"
            : temp + " -qr9y " + archive + " .";
  LONG result = RunProg(program, add, "", OutputFile, ErrorFile, inEval);
  ListingNeeded = 1;
  if (result != 0) {
    if (StopRequested != 1) report(result);
    return;
  }
  if (GuiLen(ArchiveComment) > 0) {
    GuiKill(CommentsFile);
    WriteZipCommentFile(ArchiveComment, CommentsFile);
    CommentsNeeded = 1;
    const GuiString comments = CommandLineArgument(CommentsFile, ArgumentUse::File);
    result = pkzip ? RunProg(program, temp + "/header=@" + comments + " " + archive, "nul",
                             OutputFile, ErrorFile, inEval)
                   : RunProg(program, temp + " -z " + archive, CommentsFile, OutputFile,
                             ErrorFile, inEval);
    if (result != 0) {
      if (StopRequested != 1) report(result);
      return;
    }
  }
  if (StopRequested == 1) return;
  const APIRET rc = PutArchiveInPlace(built, CurrentArchive);
  if (rc != NO_ERROR) TellArchiveNotPut(CheckOutFrame, CurrentArchive, rc);
}
