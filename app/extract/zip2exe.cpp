// MainZip2Exe, the self-extractor window, ThdZip2Exe and Zip2Exe.
#include "app/frame_events.h"
#include "extract/zip2exe.h"

#include "dialogs/main_window_ids.h"
#include "dialogs/zip2exe_window_ids.h"
#include "app/error_report.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "archiver/flavour.h"
#include "archiver/run_prog.h"
#include "extract/extraction.h"
#include "gui/dir.h"
#include "gui/events.h"
#include "gui/file_dialog.h"
#include "gui/frame.h"
#include "gui/frame_controls.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/thread.h"
#include "qlnls_texts.h"

// Turns the listed .zip archive into a self-extracting .exe. MainZip2Exe checks the archive's
// extension, proposes a name and shows a modal window; its OK handler checks the user's choices
// and starts ThdZip2Exe, which runs Zip2Exe on a thread of its own. Zip2Exe then takes one of two
// ways, depending on whether the zip program is PKZIP. Window and thread share the archive, the
// name and the two choices through globals, so these must be set before the thread starts.
GuiString Zip2ExeArchive;

namespace {

const GuiFrameControls Controls(Zip2ExeFrame);

void ShowActivity(const GuiString& text) {
  MainWindow().SetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, text);
  MainWindow().SaveStatusField1();
}
void ShowName() {
  GuiSetPropertyText(Controls.control(IDC_ZIP2EXE_NAME, "Entry Field"), GUIPROP_TEXT, Zip2ExeName);
}

// The same file, named alike without regard to case in its full form.
bool SameFile(const GuiString& a, const GuiString& b) {
  // A blank name matches nothing, not even another blank one.
  if (GuiLen(GuiTrim(a)) == 0 || GuiLen(GuiTrim(b)) == 0) return false;
  return GuiUCase(FullPath(GuiTrim(a))) == GuiUCase(FullPath(GuiTrim(b)));
}

// The DOS kind is PKZIP's full edition only.
void ShowDosKind() {
  GuiSetProperty(Controls.control(IDC_ZIP2EXE_DOS, "Radio Button"), GUIPROP_ENABLED,
                 ZipProgramIsPKZIP() && PKZIPFullEdition != 0 ? 1 : 0);
}

void Create() {
  EnterTracedProcedure("Zip2ExeFrame.Create");
  SetFrameTitle(Zip2ExeFrame, WLS(TXT_ZIP2EXE_TITLE));
  const Caption texts[] = {
      {IDC_ZIP2EXE_NAME_LABEL, "Static Text", TXT_ZIP2EXE_NAME_LABEL},
      {IDC_ZIP2EXE_FILE, "Push Button", TXT_ZIP2EXE_FILE},
      {IDC_ZIP2EXE_TYPE_GROUP, "Group Box", TXT_ZIP2EXE_TYPE_GROUP},
      {IDC_ZIP2EXE_OS2, "Radio Button", TXT_ZIP2EXE_OS2},
      {IDC_ZIP2EXE_DOS, "Radio Button", TXT_ZIP2EXE_DOS},
      {IDC_ZIP2EXE_DISPOSITION_GROUP, "Group Box", TXT_ZIP2EXE_DISPOSITION_GROUP},
      {IDC_ZIP2EXE_KEEP, "Radio Button", TXT_ZIP2EXE_KEEP},
      {IDC_ZIP2EXE_DELETE, "Radio Button", TXT_ZIP2EXE_DELETE},
      {IDC_ZIP2EXE_OK, "Push Button", TXT_OK},
      {IDC_ZIP2EXE_CANCEL, "Push Button", TXT_CANCEL}};
  SetCaptions(Zip2ExeFrame, texts);
  GuiWindowRef entry = Controls.control(IDC_ZIP2EXE_NAME, "Entry Field");
  // Set before ShowName, because an entry field's small default limit would cut a long path. The
  // one character less than CCHMAXPATH leaves room for the terminating null.
  WinSendMsg(entry.window, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), MPVOID);
  ShowName();
  // Selects the whole proposed name, so that typing replaces it: for "D:\PACK.exe" the selection
  // runs from 0 to 11.
  GuiSetPropertyLong(entry, GUIPROP_SELECTIONSTART, 0);
  GuiSetPropertyLong(entry, GUIPROP_SELECTIONEND, GuiLen(Zip2ExeName));
  GuiSetFocus(entry);
  // One button from each of the two groups. The start values keep the archive and choose the OS/2
  // kind, whose button ShowDosKind never disables.
  for (LONG id : {IDC_ZIP2EXE_KEEP, IDC_ZIP2EXE_OS2}) {
    Controls.setChecked(id, true, "Radio Button");
  }
  ShowDosKind();
  CenterFrame(Zip2ExeFrame);
}

void FileClick() {
  EnterTracedProcedure("Zip2ExeFrame.FileButton.Click");
  const GuiString chosen = GuiFileDialog(Zip2ExeFrame, FDS_SAVEAS_DIALOG, FDS_CENTER,
                                         WLS(TXT_ZIP2EXE_FILE_DIALOG_TITLE), Zip2ExeName);
  // A cancelled or blank choice leaves both the stored name and the entry field as they were.
  if (chosen.isNothing() || GuiLen(GuiTrim(chosen)) == 0) return;
  Zip2ExeName = GuiTrim(chosen);
  ShowName();
}

// Shared by the Cancel button and the system menu's Close. No conversion follows, so the buttons
// that MainZip2Exe disabled are set again here.
void Cancel() {
  ShowActivity(WLS(TXT_MAKING_SELF_EXTRACTOR) + " " + WLS(TXT_DONE));
  MainWindow().SetButtons();
  GuiDismissDialog(Zip2ExeFrame, 0);
}

void CancelClick() {
  EnterTracedProcedure("Zip2ExeFrame.CancelButton.Click");
  Cancel();
}

// Each failed check returns with the window still open, so the user can correct the entry and
// press OK again. The window is dismissed only once the thread has been started.
void OKClick() {
  EnterTracedProcedure("Zip2ExeFrame.OKButton.Click");
  Zip2ExeName =
      GuiTrim(GuiGetPropertyText(Controls.control(IDC_ZIP2EXE_NAME, "Entry Field"), GUIPROP_TEXT));
  Zip2ExeForOS2 = Controls.checked(IDC_ZIP2EXE_OS2, "Radio Button") ? 1 : 0;
  Zip2ExeKeepZip = Controls.checked(IDC_ZIP2EXE_KEEP, "Radio Button") ? 1 : 0;
  const bool pkzip = ZipProgramIsPKZIP();
  // Only the way without PKZIP joins a stub to the archive. Looking for it here reports a missing
  // one before any thread starts.
  const GuiString stub = pkzip ? GuiString("") : Zip2ExeStub();
  if (!pkzip && GuiLen(stub) == 0) {
    InformBox(MainFrame, TXT_ZIP2EXE_NO_STUB_CAPTION, WLS(TXT_ZIP2EXE_NO_STUB));
    return;
  }
  if (CommandLineArgument(Zip2ExeName, ArgumentUse::Text).isNothing()) {
    InformBox(Zip2ExeFrame, TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(Zip2ExeName));
    return;
  }
  // The join would read the file it writes: the program never replaces its own sources.
  if (SameFile(Zip2ExeName, Zip2ExeArchive) || (!pkzip && SameFile(Zip2ExeName, stub))) {
    InformBox(Zip2ExeFrame, TXT_ZIP2EXE_SAME_NAME_CAPTION,
              Zip2ExeName + CrLf + WLS(TXT_ZIP2EXE_SAME_NAME));
    return;
  }
  // The question appears only if the target exists, and anything but Yes leaves that file alone.
  if (FileDoesExist(Zip2ExeName) != 0 &&
      LanguageTextBox(MainFrame, 6, MB_YESNO | MB_QUERY | MB_MOVEABLE, TXT_FILE_EXISTS_CAPTION,
                      Zip2ExeName + CrLf + WLS(TXT_FILE_EXISTS)) != MBID_YES) {
    ShowActivity("");
    return;
  }
  // The thread reads the name and the choices from the globals assigned above, so no assignment
  // may move below this line.
  ThdZip2ExeHandle = GuiThreadStart(ThdZip2Exe, ThreadStackSize, MainFrame);
  GuiDismissDialog(Zip2ExeFrame, 0);
}

GuiFrameEvents& Events() {
  // Built at the first message and kept for all later ones. The control names given here are the
  // middle part of the event names below, so "OKButton" must be spelled alike in both.
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(Zip2ExeFrame, "Zip2ExeFrame");
    e.control(IDC_ZIP2EXE_OK, "OKButton")
        .control(IDC_ZIP2EXE_CANCEL, "CancelButton")
        .control(IDC_ZIP2EXE_FILE, "FileButton");
    e.on("Zip2ExeFrame.Create", Run<Create>);
    e.on("Zip2ExeFrame.OKButton.Click", Run<OKClick>);
    e.on("Zip2ExeFrame.CancelButton.Click", Run<CancelClick>);
    e.on("Zip2ExeFrame.FileButton.Click", Run<FileClick>);
    // Closing the window from its system menu is its Cancel.
    e.on("Zip2ExeFrame.Close", [](GuiEvent&) {
      Cancel();
      return LONG(0);
    });
    return e;
  }();
  return events;
}

// One name of a command processor line, quoted; Nothing (after the refusal box) when a
// command line cannot carry it.
GuiString Quoted(const GuiString& name, ArgumentUse use = ArgumentUse::Text) {
  const GuiString quoted = CommandLineArgument(name, use);
  if (quoted.isNothing())
    InformBox(MainFrame, TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(name));
  return quoted;
}

// The result -3 stands for a failure the user has already been shown.
LONG Failed(const char* activity, LONG result) {
  ErrorActivity = activity;
  ErrorMessage(MainFrame, result);
  return -3;
}

LONG InfoZipConversion(const GuiString& archive, const GuiString& exe) {
  const GuiString stub = Zip2ExeStub();
  // All names are quoted before the first command runs, so a refused name leaves no half-built
  // file. The target is quoted twice, once for COPY and once as Zip's archive argument.
  const GuiString qStub = Quoted(stub), qArchive = Quoted(archive), qExe = Quoted(exe),
                  qTarget = Quoted(exe, ArgumentUse::ZipArchive), qError = Quoted(ErrorFile);
  if (qStub.isNothing() || qArchive.isNothing() || qExe.isNothing() || qTarget.isNothing() ||
      qError.isNothing())
    return -3;
  ErrorProgram = "COPY";
  // The stub comes first because the system must find a program at the start of the file. Without
  // /B, COPY joins files as text and stops at the first Ctrl-Z byte.
  LONG result = System(GuiString("COPY/B ") + qStub + " + " + qArchive + " " + qExe +
                       " 1>nul 2>" + qError);
  if (result != 0) return Failed("*building .exe file from .zip file*", result);
  // Zip moves the offsets past the stub; only then is the archive itself no longer needed.
  ErrorProgram = CommittedSettings.ZipProgram;
  // Behind a stub of 40,000 bytes, an entry recorded at offset 0 really starts at 40,000; -A
  // rewrites the recorded offsets to match.
  result = System(CommandWord(GuiTrim(CommittedSettings.ZipProgram)) + " -A " + qTarget +
                  " 1>nul 2>" + qError);
  if (result != 0) return Failed("*adjusting the offsets of the self-extracting program*", result);
  if (Zip2ExeKeepZip == 0) GuiKill(archive);
  return 0;
}

// When the archive is to be kept, PKZIP is given a temporary copy and never the archive itself.
// Otherwise it works on the archive, which is deleted after success.
LONG PkzipConversion(const GuiString& archive, const GuiString& exe) {
  const bool keep = Zip2ExeKeepZip != 0;
  const GuiString copy = Zip2ExeTemporaryCopy(exe);
  const GuiString qArchive = Quoted(archive), qExe = Quoted(exe), qCopy = Quoted(copy);
  if (qArchive.isNothing() || qExe.isNothing() || qCopy.isNothing()) return -3;
  if (keep) {
    // Removes a leftover of an earlier run; if the file is still there afterwards, the conversion
    // stops rather than copy over it.
    GuiKill(copy);
    if (FileDoesExist(copy) != 0) {
      ErrorActivity = GuiString("*temporary file ") + copy +
                      " already exists (building .exe file from .zip file)*";
      ErrorMessage(MainFrame, 0);
      return -3;
    }
    ErrorProgram = "COPY";
    const LONG copied = System(GuiString("COPY /B ") + qArchive + " " + qCopy);
    if (copied != 0)
      return Failed("*making copy of .zip file prior to building .exe file from .zip file*",
                    copied);
  }
  // For an OS/2 program with the archive kept, this gives "/sfx=os2_x86_c250 /namesfx=" with the
  // quoted .exe name, then the quoted copy.
  const GuiString parameters = GuiString("/sfx=") +
                               (Zip2ExeForOS2 != 0 ? "os2_x86_c250 " : "dosfull ") +
                               "/namesfx=" + qExe + " " + (keep ? qCopy : qArchive);
  ErrorProgram = CommittedSettings.ZipProgram;
  const LONG result = RunProg(CommittedSettings.ZipProgram, parameters, "", "nul", ErrorFile);
  // The copy goes before the result is looked at, so a failed run does not leave it behind; the
  // archive goes only after success.
  if (keep) GuiKill(copy);
  if (result != 0) return Failed("*building .exe file from .zip file*", result);
  if (!keep) GuiKill(archive);
  return 0;
}

}  // namespace

// Takes the configured name as it stands if that file exists, else looks along the search path. An
// empty result means that neither found it.
GuiString Zip2ExeStub() {
  const GuiString stub = GuiTrim(CommittedSettings.UnZipSfxProgram);
  if (FileDoesExist(stub) != 0) return stub;
  return SearchPath(stub) == 0 ? SearchPathResult(stub) : GuiString("");
}

GuiString Zip2ExeTemporaryCopy(const GuiString& exe) {
  SplitPath(exe);
  // SplitPath leaves its parts in globals, so they are read before another call can replace them.
  // The copy lies in the directory of the .exe.
  const GuiString directory = SplitDrive + SplitDirectory;
  const GuiString stem = GuiString("~~~~~~~~") + GuiPathExtension(EvalDirectory);
  // The padding makes the stem exactly eight characters: an extension part "123" gives
  // "~~~~~123.zip".
  return directory + GuiRight(stem, 8) + ".zip";
}

// Returns 0 on success, -1 for a blank archive name, -2 if the archive does not exist and -3 for a
// failure already reported; -1 and -2 show no box here.
LONG Zip2Exe(const GuiString& archiveName, const GuiString& exe) {
  TracedRoutine routine("Zip2Exe");
  LogCall();
  ErrorAction = "UnZipSFX";
  ErrorOrigin = "Main";
  ErrorProgram = "COPY";
  const GuiString archive = GuiTrim(archiveName);
  if (archive.isNothing() || GuiLen(archive) == 0) return -1;
  if (FileDoesExist(archive) == 0) return -2;
  return ZipProgramIsPKZIP() ? PkzipConversion(archive, exe) : InfoZipConversion(archive, exe);
}

void ThdZip2Exe() {
  EnterTracedProcedure("ThdZip2Exe");
  LONG result = 0;
  {
    ExceptionReportRegistration registration;
    // Local copies, so the names of a running conversion stay fixed if the globals change. The
    // block ends before ExitThreadWith, so the exception registration is already undone when the
    // thread exits.
    const GuiString archive = Zip2ExeArchive, exe = Zip2ExeName;
    result = Zip2Exe(archive, exe);
  }
  ExitThreadWith(ThdZip2ExeHandle, result);
}

void Zip2ExeZipVersionKnown() {
  // The handle can be zero or outlive its window, so both are tested before a control is touched.
  if (Zip2ExeFrame.window != 0 && WinIsWindow(0, Zip2ExeFrame.window)) ShowDosKind();
}

MRESULT Zip2ExeFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Events().dispatch(window, message, first, second);
}

void MainZip2Exe() {
  EnterTracedProcedure("MainZip2Exe");
  ShowActivity(WLS(TXT_MAKING_SELF_EXTRACTOR));
  // Keeps the name apart from CurrentArchive, so the conversion stays with the archive chosen now.
  Zip2ExeArchive = CurrentArchive;
  SplitPath(Zip2ExeArchive);
  if (GuiUCase(SplitExtension) != GuiString("ZIP")) {
    InformBox(MainFrame, TXT_ZIP2EXE_NOT_ZIP_CAPTION, WLS(TXT_ZIP2EXE_NOT_ZIP));
    ShowActivity("");
    return;
  }
  // Uses the parts from the SplitPath call above: "D:\DOWN\PACK.ZIP" proposes "D:\DOWN\PACK.exe".
  Zip2ExeName = SplitDrive + SplitDirectory + SplitName + ".exe";
  MainWindow().DisableZipChangeButtons();
  GuiDefineFrame(Zip2ExeFrame, DLG_ZIP2EXE, "Dialog", Zip2ExeFrameDlgProc, 0);
  GuiShowModal(Zip2ExeFrame, MainFrame);
}
