// CheckOutFrame: the window of the CheckOut steps, their chaining when a step's thread ends,
// the comment and delete steps that run on the window's own thread, and the main-window
// commands that open the window or start its test and extraction.
#include "app/frame_events.h"
#include "dialogs/checkout_window_ids.h"
#include "app/error_report.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/add_comments_window.h"
#include "archiver/command_line.h"
#include "archiver/ea_comments.h"
#include "archiver/flavour.h"
#include "archiver/pipe_readers.h"
#include "archiver/progress_window.h"
#include "archiver/run_prog.h"
#include "archiver/zip_comment.h"
#include "archiver/zip_runs.h"
#include "gui/dir.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/frame_controls.h"
#include "gui/help.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "examine/checkout.h"
#include "qlnls_texts.h"

// Runs the CheckOut dialog, in which an archive is tested, extracted, scanned, given a comment,
// zipped anew and cleaned up, one step at a time. A click starts a step's thread, or does the work
// directly for comments and deletion; ThreadEnded then clears the handle, frees the buttons and
// starts the next step if its box is checked. Test leads to extract and scan, comments lead to the
// re-zip, and the re-zip to delete or exit. StopRequested, the thread handles and ActiveFrame are
// globals shared with the step threads, and ActiveFrame decides whether a step belongs to this
// window or to the main one.
SHORT ReZipActive = 0;
// Set when a comment or re-zip step begins, whatever comes of it, and read by ExitClick to open
// the archive again in the main window.
SHORT CheckOutArchiveChanged = 0;

namespace {

constexpr USHORT kHelpPanel = 5009;
// PlaceWindow reads the position and Destroy writes it under this key, so both must go on using
// the same one.
constexpr const char* kPlacementKey = "CheckOut Window Settings";

const GuiFrameControls Controls(CheckOutFrame);

void Inform(LONG caption, const GuiString& text) { InformBox(CheckOutFrame, caption, text); }

// Whether a step thread of the window is running.
bool StepRuns() {
  // The click handlers ask this before they start, because the steps share the evaluation
  // directory, the error file and StopRequested. The test and extraction handles also serve the
  // main window, so a run started there blocks the steps here as well.
  for (const GuiThreadHandle* handle : {&ThdCkOutTestHandle, &ThdCkOutExtractHandle,
                                        &ThdReZipHandle, &ThdReZip2Handle, &ThdScanHandle})
    if (GuiThreadRuns(*handle)) return true;
  return false;
}

// ExitClick and DeleteClick call each other, so they have to be declared ahead of their bodies.
void ExitClick();
void DeleteClick();
void ReZipClick();

// The stored position, kept only while it lies on the screen and keeps the template's size.
void PlaceWindow() {
  // The template's size must be read before WinRestoreWindowPos, which replaces it with the stored
  // one.
  const LONG width = GuiGetPropertyLong(CheckOutFrame, GUIPROP_WIDTH);
  const LONG height = GuiGetPropertyLong(CheckOutFrame, GUIPROP_HEIGHT);
  const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  bool offScreen = false;
  if (!WinRestoreWindowPos("Quillarn", kPlacementKey, CheckOutFrame.window)) {
    TopLeftFrame(CheckOutFrame);
  } else {
    if (GuiGetPropertyLong(CheckOutFrame, GUIPROP_WIDTH) != width)
      GuiSetPropertyLong(CheckOutFrame, GUIPROP_WIDTH, width);
    if (GuiGetPropertyLong(CheckOutFrame, GUIPROP_HEIGHT) != height)
      GuiSetPropertyLong(CheckOutFrame, GUIPROP_HEIGHT, height);
    const LONG x = GuiGetPropertyLong(CheckOutFrame, GUIPROP_X);
    const LONG y = GuiGetPropertyLong(CheckOutFrame, GUIPROP_Y);
    // Five pels beyond an edge are tolerated: on a screen 1024 wide, a window of 600 may stand at
    // x 429 (right edge 1029) but not at 430.
    offScreen = x + width > screenWidth + 5 || y + height > screenHeight + 5 || x < -5 || y < -5;
    if (offScreen) TopLeftFrame(CheckOutFrame);
  }
  GuiRestore(CheckOutFrame);
  // A corrected position replaces the stored one at once, whether or not the save box is checked;
  // a first opening with nothing stored writes nothing here.
  if (offScreen) WinStoreWindowPos("Quillarn", kPlacementKey, CheckOutFrame.window);
}

void Create() {
  EnterTracedProcedure("CheckOutFrame.Create");
  StopRequested = 0;
  CheckOutArchiveChanged = 0;
  // This must be set before a step starts: InCheckOutContext compares it, and the test and
  // extraction threads choose their window by the answer.
  ActiveFrame = CheckOutFrame;
  GuiSetPropertyText(CheckOutFrame, GUIPROP_TEXT, "Quillarn");
  const Caption captions[] = {{IDC_CHECKOUT_TEST, "Push Button", TXT_CHECKOUT_TEST_BUTTON},
                              {IDC_CHECKOUT_EXTRACT, "Push Button", TXT_CHECKOUT_EXTRACT_BUTTON},
                              {IDC_CHECKOUT_SCAN, "Push Button", TXT_CHECKOUT_SCAN_BUTTON},
                              {IDC_CHECKOUT_COMMENTS, "Push Button", TXT_CHECKOUT_COMMENTS_BUTTON},
                              {IDC_CHECKOUT_REZIP, "Push Button", TXT_CHECKOUT_REZIP_BUTTON},
                              {IDC_CHECKOUT_DELETE, "Push Button", TXT_CHECKOUT_DELETE_BUTTON},
                              {IDC_CHECKOUT_EXIT, "Push Button", TXT_CHECKOUT_EXIT_BUTTON},
                              {IDC_CHECKOUT_HELP, "Push Button", TXT_HELP},
                              {IDC_CHECKOUT_AUTO_HEADING, "Static Text", TXT_CHECKOUT_AUTO},
                              {IDC_CHECKOUT_SAVE_SETTINGS, "Checkbox", TXT_SAVE_SETTINGS}};
  SetCaptions(CheckOutFrame, captions);
  const ProgramSettings& s = CommittedSettings;
  Controls.setChecked(IDC_CHECKOUT_SAVE_SETTINGS, s.OptSaveColorsFonts != 0);
  const struct {
    LONG id;
    ULONG option;
  } autos[] = {
      {IDC_CHECKOUT_AUTO_TEST, s.OptCkOutTest},     {IDC_CHECKOUT_AUTO_EXTRACT, s.OptCkOutExtract},
      {IDC_CHECKOUT_AUTO_SCAN, s.OptCkOutScan},     {IDC_CHECKOUT_AUTO_REZIP, s.OptCkOutReZip},
      {IDC_CHECKOUT_AUTO_DELETE, s.OptCkOutDelete}, {IDC_CHECKOUT_AUTO_EXIT, s.OptCkOutExit}};
  // The chaining later reads these boxes and not the settings, so a change made while the window
  // is open affects the very next step.
  for (const auto& a : autos)
    if (a.option != 0) Controls.setChecked(a.id, true);
  // Scan and Delete start out enabled only if an evaluation directory is left from earlier.
  CheckOutButtonsOn();
  GuiSetFocus(Controls.control(IDC_CHECKOUT_TEST, "Push Button"));
  PlaceWindow();
  if (Controls.checked(IDC_CHECKOUT_AUTO_TEST)) {
    EnterProcedure("CheckOutFrame.TestButton.Click");
    ThdCkOutTestHandle = GuiThreadStart(ThdCkOutTest, ThreadStackSize, CheckOutFrame);
  }
}

// The main window disappears once this one is sized; ExitClick and MainTessaly bring it back.
void Size() { GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 0); }

void Activate() {
  EnterProcedure("CheckOutFrame.Activate");
  if (FrameMinimized(CheckOutFrame)) GuiRestore(CheckOutFrame);
}

void TestClick() {
  EnterTracedProcedure("CheckOutFrame.TestButton.Click");
  if (StepRuns()) return;
  ThdCkOutTestHandle = GuiThreadStart(ThdCkOutTest, ThreadStackSize, CheckOutFrame);
}

void ExtractClick() {
  EnterTracedProcedure("CheckOutFrame.ExtractBtn.Click");
  // MainExtract guards only against a second extraction, so the check for the other steps has to
  // be made here. It gives the thread this window because ActiveFrame is CheckOutFrame, and the
  // end therefore arrives in ThreadEnded.
  if (!StepRuns()) MainExtract();
}

void ScanClick() {
  EnterTracedProcedure("CheckOutFrame.ScanButton.Click");
  if (!StepRuns()) MainScan();
}

void ReZipClick() {
  EnterTracedProcedure("CheckOutFrame.ReZipButton.Click");
  if (StepRuns()) return;
  // Marked before the thread starts, so that Exit reopens the archive even after a re-zip that
  // failed or was stopped.
  CheckOutArchiveChanged = 1;
  ThdReZipHandle = GuiThreadStart(ThdReZip, ThreadStackSize, CheckOutFrame);
}

// Writes the edited comment into the archive, Zip's new archive made beside it; a failed run
// is reported.
void WriteComment(bool pkzip) {
  const GuiString archive = CommandLineArgument(CurrentArchive, ArgumentUse::ZipArchive);
  const GuiString comments = CommandLineArgument(CommentsFile, ArgumentUse::File);
  if (archive.isNothing() || comments.isNothing()) {
    Inform(TXT_COMMAND_LINE_REFUSAL_CAPTION,
           CommandLineRefusal(archive.isNothing() ? CurrentArchive : CommentsFile));
    return;
  }
  const ArchiveRunFolder folder(CurrentArchive);
  if (!folder.Ready()) {
    folder.TellNotReady(CheckOutFrame);
    return;
  }
  const GuiString option =
      pkzip ? GuiString("/nofix /temp=") + folder.Quoted() : GuiString("-b ") + folder.Quoted();
  const GuiString program = CommittedSettings.ZipProgram;
  RunProgStart start;
  start.directory = FullPath(WorkDirectory);
  // PKZIP is given the comment file's name in its arguments and gets "nul" as input. Info-ZIP's -z
  // reads the comment from standard input, so CommentsFile is passed as the input there.
  const LONG result =
      pkzip ? RunProg(program, option + " /head=@" + comments + " " + archive, "nul", OutputFile,
                      ErrorFile, start)
            : RunProg(program, option + " -z " + archive, CommentsFile, OutputFile, ErrorFile,
                      start);
  if (result != 0) {
    folder.PutBackAfterFailure();
    // Zip writes the words of a failed run to its output.
    AppendOutputToErrorFile();
  }
  // The plain message for an archive that could not be written goes first, and ErrorMessage
  // follows only if that one did not apply. Zip's output must have joined the error file by then.
  if (result != 0 && !TellArchiveNotWritten(CheckOutFrame, CurrentArchive))
    ErrorMessage(CheckOutFrame, result);
}

void CommentsClick() {
  EnterTracedProcedure("CheckOutFrame.CommentsBtn.Click");
  if (StepRuns()) return;
  ErrorAction = "OK";
  ErrorOrigin = "Add";
  ErrorProgram = CommittedSettings.ZipProgram;
  CheckOutArchiveChanged = 1;
  const bool pkzip = ZipProgramIsPKZIP();
  GuiKill(ErrorFile);
  // The check comes before the buttons are switched off, so this early return has nothing to put
  // back.
  if (ChangeDirectory(WorkDirectory) != 0) {
    Inform(TXT_WORK_DIRECTORY_STOP_CAPTION,
           WLS(TXT_WORK_DIRECTORY_STOP) + " " + WLS(TXT_ADD_FILES_TITLE));
    return;
  }
  CheckOutButtonsOff();
  SetCheckOutStatus(WLS(TXT_CHECKOUT_COMMENTS));
  ChangeDirectory(StartDirectory);
  ArchiveCommentAtOpen = "";
  if (FileDoesExist(CurrentArchive)) ExtractAndSetCommentsPresent();
  // The text as it was before editing is kept here; the comparisons after the editing window
  // decide by it whether anything is to be written.
  ArchiveCommentAtOpen = ArchiveComment;
  RunAddCmntsFrame(CheckOutFrame);
  // A comment the user emptied is replaced by a blank or a line break, so that there is still some
  // text to write over the old one. Clearing "Old" under Info-ZIP thus writes a file holding CrLf.
  if (ArchiveComment != ArchiveCommentAtOpen && GuiLen(ArchiveComment) == 0)
    ArchiveComment = pkzip ? GuiString(" ") : CrLf;
  if (ArchiveComment != ArchiveCommentAtOpen) {
    GuiKill(CommentsFile);
    // The flag is raised only if the file was written; otherwise a failed write would have Zip run
    // with no new comment.
    if (WriteZipCommentFile(ArchiveComment, CommentsFile) == GuiFileOk) CommentChanged = 1;
    CommentsNeeded = 1;
    ArchiveCommentAtOpen = "";
  }
  if (CommentChanged) {
    CommentChanged = 0;
    WriteComment(pkzip);
  }
  SetCheckOutStatus("");
  CheckOutButtonsOn();
  // The re-zip follows even when the comment was left unchanged. The buttons must be back on
  // first, as its thread switches them off again itself.
  if (Controls.checked(IDC_CHECKOUT_AUTO_REZIP)) ReZipClick();
}

// Closes the desktop's window of the evaluation directory, found by its title.
void CloseFolderWindow() {
  const GuiString name = GuiPathFileName(EvalDirectory);
  const HENUM windows = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND window = WinGetNextWindow(windows); window != NULLHANDLE;
       window = WinGetNextWindow(windows)) {
    char title[61] = {};
    WinQueryWindowText(window, sizeof title, title);
    // The whole title must equal the directory's last name, apart from case, and only the first
    // such window is closed. The message is posted, so the deletion goes on without waiting for
    // the window to handle it.
    if (GuiUCase(GuiString(title)) == GuiUCase(name)) {
      WinPostMsg(window, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID);
      break;
    }
  }
  // The loop leaves by break and not by return, because the enumeration handle must be released
  // here.
  WinEndEnumWindows(windows);
}

void DeleteClick() {
  EnterTracedProcedure("CheckOutFrame.DeleteButton.Click");
  if (StepRuns()) return;
  CheckOutButtonsOff();
  SetCheckOutStatus(WLS(TXT_CHECKOUT_DELETING));
  // A process's current directory cannot be removed, so the program moves to the work directory
  // before deleting.
  ChangeDirectory(WorkDirectory);
  CloseFolderWindow();
  const bool gone = RemoveEvalDirectory();
  SetCheckOutStatus("");
  // This looks for the directory again: after a removal Delete and Scan go off, and after a
  // failure Delete stays on for another try.
  CheckOutButtonsOn();
  if (!gone) {
    Inform(TXT_DIRECTORY_CAPTION, EvalDirectory + CrLf + WLS(TXT_CHECKOUT_NOT_REMOVED));
    return;
  }
  if (Controls.checked(IDC_CHECKOUT_AUTO_EXIT)) {
    // ExitClick deletes first while this button is enabled; switching it off keeps the two from
    // calling each other in turn.
    Controls.enable(IDC_CHECKOUT_DELETE, false);
    ExitClick();
  }
}

void ExitClick() {
  EnterTracedProcedure("CheckOutFrame.ExitButton.Click");
  // The re-zip button is off exactly between CheckOutButtonsOff and CheckOutButtonsOn, whether or
  // not an evaluation directory exists, so it also marks steps that have no thread. During a step,
  // Exit only asks for a stop and the window stays.
  if (!Controls.enabled(IDC_CHECKOUT_REZIP) || StepRuns()) {
    StopRun();
    return;
  }
  const bool autoDelete =
      Controls.checked(IDC_CHECKOUT_AUTO_DELETE) && Controls.enabled(IDC_CHECKOUT_DELETE);
  // With both boxes checked DeleteClick calls back into this method, which then finds Delete off
  // and closes the window; hence the return. If the removal fails there, the window stays open.
  // With only the delete box checked, closing goes on below whatever the result.
  if (autoDelete && Controls.checked(IDC_CHECKOUT_AUTO_EXIT)) {
    DeleteClick();
    return;
  }
  if (autoDelete) DeleteClick();
  StopRequested = 0;
  // The main window is shown before this one is hidden, so one of the two remains visible
  // throughout.
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  GuiSetProperty(CheckOutFrame, GUIPROP_VISIBLE, 0);
  if (CheckOutArchiveChanged) {
    ArchiveToOpen = CurrentArchive;
    MainWindow().OpenArchive();
  }
  // This ends the modal run that MainTessaly is waiting in.
  GuiDismissDialog(CheckOutFrame, 0);
}

// A close of the window is its Exit: while a step runs it stops the step and stays.
LONG CloseQuery() {
  ExitClick();
  return 0;
}

void HelpClick() {
  EnterProcedure("CheckOutFrame.HelpButton.Click");
  GuiSetHelpLibrary(nullptr, 0);
  GuiHelpPanel(kHelpPanel);
}

// The step that ended, done: buttons back, and the next step when its box says so.
bool StepEnded() {
  SetCheckOutStatus("");
  // The buttons must be updated before the callers test them: after an extraction the evaluation
  // directory exists, which enables Scan and lets the chain go on.
  CheckOutButtonsOn();
  // A stop is used up here. It breaks the chain once, even with the next box checked, and does not
  // carry over to a later step.
  if (StopRequested == 0) return true;
  StopRequested = 0;
  return false;
}

void ScanEnded() {
  // A missing or empty report is not shown. No further step starts from here, so the chain that
  // began with the test ends with the scan.
  if (FileDoesExist(ScanReportFile) && QueryFileSize(ScanReportFile) > 0) {
    RunReportFrame(CheckOutFrame);
    MainWindow().AppendScanReport(CheckOutFrame);
  }
  StopRequested = 0;
  SetCheckOutStatus("");
  CheckOutButtonsOn();
}

void ThreadEnded(const GuiThreadHandle& thread, LONG result) {
  EnterTracedProcedure("CheckOutFrame.ThreadEnded");
  if (GuiThreadHandleEqual(thread, ThdCkOutTestHandle)) {
    // The handle is cleared before the next step is started, because that step's click handler
    // asks StepRuns about it.
    ThdCkOutTestHandle = GuiNoThread();
    if (StepEnded() && Controls.checked(IDC_CHECKOUT_AUTO_EXTRACT) &&
        Controls.enabled(IDC_CHECKOUT_EXTRACT))
      ExtractClick();
  } else if (GuiThreadHandleEqual(thread, ThdCkOutExtractHandle)) {
    ThdCkOutExtractHandle = GuiNoThread();
    if (StepEnded() && Controls.checked(IDC_CHECKOUT_AUTO_SCAN) &&
        Controls.enabled(IDC_CHECKOUT_SCAN))
      ScanClick();
  } else if (GuiThreadHandleEqual(thread, ThdReZipHandle)) {
    ThdReZipHandle = GuiNoThread();
    // ThdReZip sets ReZipOutcome to 1 at its start and to 0 only as its last act, so each early
    // return in it ends the re-zip here.
    if (StopRequested != 0 || result != 0 || ReZipOutcome != 0) {
      ReZipActive = 0;
      SetCheckOutStatus("");
      CheckOutButtonsOn();
      StopRequested = 0;
    } else {
      // The buttons stay off between the two halves, so Exit still means stop. ThdReZip2 does not
      // call CheckOutButtonsOff, which would wipe out a stop made in the meantime.
      ThdReZip2Handle = GuiThreadStart(ThdReZip2, ThreadStackSize, CheckOutFrame);
    }
  } else if (GuiThreadHandleEqual(thread, ThdReZip2Handle)) {
    ThdReZip2Handle = GuiNoThread();
    // Cleared ahead of StepEnded, so that a stopped run leaves it cleared too.
    ReZipActive = 0;
    if (!StepEnded()) return;
    // DeleteClick goes on to Exit itself when that box is checked, so Exit is called directly only
    // if no deletion comes first.
    if (Controls.checked(IDC_CHECKOUT_AUTO_DELETE) && Controls.enabled(IDC_CHECKOUT_DELETE))
      DeleteClick();
    else if (Controls.checked(IDC_CHECKOUT_AUTO_EXIT))
      ExitClick();
  } else if (GuiThreadHandleEqual(thread, ThdScanHandle)) {
    ThdScanHandle = GuiNoThread();
    ScanEnded();
  }
}

void Destroy() {
  EnterProcedure("CheckOutFrame.Destroy");
  if (Controls.checked(IDC_CHECKOUT_SAVE_SETTINGS))
    WinStoreWindowPos("Quillarn", kPlacementKey, CheckOutFrame.window);
  // From here on InCheckOutContext answers false, and a test or extraction belongs to the main
  // window again.
  ActiveFrame = GuiNoWindow();
  ReZipActive = 0;
  GuiKill(ErrorFile);
  ChangeDirectory(StartDirectory);
}

GuiFrameEvents& Events() {
  // The table is built once, at the first message. The names given to the controls reappear in the
  // event names below, so renaming one means renaming both.
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(CheckOutFrame, "CheckOutFrame");
    e.control(IDC_CHECKOUT_TEST, "TestButton")
        .control(IDC_CHECKOUT_EXTRACT, "ExtractBtn")
        .control(IDC_CHECKOUT_SCAN, "ScanButton")
        .control(IDC_CHECKOUT_COMMENTS, "CommentsBtn")
        .control(IDC_CHECKOUT_REZIP, "ReZipButton")
        .control(IDC_CHECKOUT_DELETE, "DeleteButton")
        .control(IDC_CHECKOUT_EXIT, "ExitButton")
        .control(IDC_CHECKOUT_HELP, "HelpButton");
    e.on("CheckOutFrame.Create", Run<Create>);
    e.on("CheckOutFrame.Size", Run<Size>);
    e.on("CheckOutFrame.Activate", Run<Activate>);
    e.on("CheckOutFrame.TestButton.Click", Run<TestClick>);
    e.on("CheckOutFrame.ExtractBtn.Click", Run<ExtractClick>);
    e.on("CheckOutFrame.ScanButton.Click", Run<ScanClick>);
    e.on("CheckOutFrame.CommentsBtn.Click", Run<CommentsClick>);
    e.on("CheckOutFrame.ReZipButton.Click", Run<ReZipClick>);
    e.on("CheckOutFrame.DeleteButton.Click", Run<DeleteClick>);
    e.on("CheckOutFrame.ExitButton.Click", Run<ExitClick>);
    e.on("CheckOutFrame.HelpButton.Click", Run<HelpClick>);
    e.on("CheckOutFrame.Close", [](GuiEvent&) { return CloseQuery(); });
    // This handler takes the event itself, since ThreadEnded needs to know which thread ended and
    // with what result.
    e.on("CheckOutFrame.ThreadEnded", [](GuiEvent& event) {
      ThreadEnded(event.thread, event.threadResult);
      return 0;
    });
    e.on("CheckOutFrame.Destroy", Run<Destroy>);
    return e;
  }();
  return events;
}

}  // namespace

bool InCheckOutContext() {
  // The first two tests matter when neither window exists: two empty references could otherwise
  // compare as equal.
  return ActiveFrame != GuiNoWindow() && ActiveFrame.window != 0 && ActiveFrame == CheckOutFrame;
}

void SetCheckOutStatus(const GuiString& text) {
  const GuiWindowRef bar = Controls.control(IDC_CHECKOUT_STATUS_BAR, "Status Bar");
  GuiWindowRef field;
  GuiSetPropertyText(GuiControlFromId(bar, field, IDC_CHECKOUT_STATUS, "Status Field"),
                     GUIPROP_TEXT, text);
}

void CheckOutButtonsOff() {
  TracedRoutine routine("CheckOutButtonsOff");
  LogCall();
  // A stop left from an earlier step is dropped here, so this belongs at the start of a step;
  // called later, it would lose the user's stop.
  StopRequested = 0;
  // Exit is left enabled on purpose of use: it is the user's way to stop the running step.
  for (LONG id : {IDC_CHECKOUT_TEST, IDC_CHECKOUT_SCAN, IDC_CHECKOUT_EXTRACT, IDC_CHECKOUT_DELETE,
                  IDC_CHECKOUT_COMMENTS, IDC_CHECKOUT_REZIP})
    Controls.enable(id, false);
}

void CheckOutButtonsOn() {
  TracedRoutine routine("CheckOutButtonsOn");
  LogCall();
  // QueryPathExists answers 0 for a path that exists.
  const bool evaluation = QueryPathExists(EvalDirectory) == 0;
  Controls.enable(IDC_CHECKOUT_TEST, true);
  Controls.enable(IDC_CHECKOUT_EXTRACT, true);
  Controls.enable(IDC_CHECKOUT_DELETE, evaluation);
  Controls.enable(IDC_CHECKOUT_SCAN, evaluation);
  Controls.enable(IDC_CHECKOUT_COMMENTS, true);
  Controls.enable(IDC_CHECKOUT_REZIP, true);
}

MRESULT CheckOutFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  HideChildrenWhenMinimized(window, message, first);
  return Events().dispatch(window, message, first, second);
}

void MainTessaly() {
  EnterTracedProcedure("MainTessaly");
  MainWindow().DisableZipChangeButtons();
  GuiDefineFrame(CheckOutFrame, DLG_CHECKOUT, "Dialog", CheckOutFrameDlgProc, 0);
  GuiShowModal(CheckOutFrame, MainFrame);
  // Repeated here for a window that ended by another way than ExitClick, which would leave the
  // main window hidden.
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  MainWindow().SetButtons();
}

void MainTest() {
  EnterTracedProcedure("MainTest");
  if (GuiThreadRuns(ThdCkOutTestHandle)) return;
  ThdCkOutTestHandle = GuiThreadStart(ThdCkOutTest, ThreadStackSize, MainFrame);
}

void MainExtract() {
  EnterTracedProcedure("MainExtract");
  if (GuiThreadRuns(ThdCkOutExtractHandle)) return;
  // BeginStep asks the same question on the thread, so the window whose buttons it switches off is
  // also the one that hears of the end.
  ThdCkOutExtractHandle = GuiThreadStart(ThdCkOutExtract, ThreadStackSize,
                                         InCheckOutContext() ? CheckOutFrame : MainFrame);
}
