// UnZipFrame: the extraction window and MainUnZip that opens it.
#include "app/error_report.h"
#include "app/frame_events.h"
#include "extract/unzip_window.h"

#include <string_view>

#include "dialogs/main_window_ids.h"
#include "dialogs/unzip_window_ids.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/select_directory.h"
#include "app/settings.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/pipe_readers.h"
#include "archiver/progress_window.h"
#include "archiver/versions.h"
#include "extract/extraction.h"
#include "gui/decimal.h"
#include "gui/dir.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/frame_controls.h"
#include "gui/help.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/thread.h"
#include "gui/timer_control.h"
#include "qlnls_texts.h"

namespace {

// Shows the extraction window, gathers the user's choices and starts the thread that does the
// work. MainUnZip checks the archive and the UnZip program, then shows the frame modally; from
// there control runs through the event table, from Create through the click handlers to OKClick.
// OKClick must store the choices and reset the progress globals before it starts the thread,
// because the thread reads them. While it runs, Tick shows its counters, and Cancel or a close
// only asks it to stop; ThreadEnded then cleans up and dismisses the window. With UnZipMode 1 the
// window stays hidden and presses its own OK.
constexpr USHORT kHelpPanel = 5004;
// The limit is exclusive: 50 members show no progress window, 51 do.
constexpr LONG kProgressThreshold = 50;

// Controls whose text comes from the language library, with their kinds.
constexpr Caption kCaptions[] = {
    {IDC_UNZIP_HEADING, "Static Text", TXT_UNZIP_HEADING},
    {IDC_UNZIP_PATH_LABEL, "Static Text", TXT_UNZIP_PATH_LABEL},
    {IDC_UNZIP_ALL, "Radio Button", TXT_UNZIP_ALL},
    {IDC_UNZIP_SELECTED, "Radio Button", TXT_UNZIP_SELECTED},
    {IDC_UNZIP_MOVE, "Checkbox", TXT_UNZIP_MOVE},
    {IDC_UNZIP_SUBDIR, "Checkbox", TXT_UNZIP_SUBDIR},
    {IDC_UNZIP_RESPECT_PATH, "Checkbox", TXT_UNZIP_RESPECT_PATH},
    {IDC_UNZIP_UPDATE, "Checkbox", TXT_UNZIP_UPDATE},
    {IDC_UNZIP_FRESHEN, "Checkbox", TXT_UNZIP_FRESHEN},
    {IDC_UNZIP_NEVER, "Checkbox", TXT_UNZIP_NEVER},
    {IDC_UNZIP_NO_LOWER, "Checkbox", TXT_UNZIP_NO_LOWER},
    {IDC_UNZIP_MISSING_NOTE, "Static Text", TXT_UNZIP_PATH_MISSING_NOTE},
    {IDC_UNZIP_PATH_GROUP, "Group Box", TXT_UNZIP_PATH_GROUP},
    {IDC_UNZIP_DEFAULT_PATH, "Radio Button", TXT_UNZIP_DEFAULT_PATH},
    {IDC_UNZIP_LAST_PATH, "Radio Button", TXT_UNZIP_LAST_PATH},
    {IDC_UNZIP_ZIP_LOCATION, "Radio Button", TXT_UNZIP_ZIP_LOCATION},
    {IDC_UNZIP_SAVE_SETTINGS, "Checkbox", TXT_SAVE_SETTINGS},
    {IDC_UNZIP_OK, "Push Button", TXT_OK},
    {IDC_UNZIP_CANCEL, "Push Button", TXT_CANCEL},
    {IDC_UNZIP_HELP, "Push Button", TXT_HELP},
    {IDC_UNZIP_SELECT_DIR, "Push Button", TXT_UNZIP_SELECT_DIR},
};

// Worked out once in Create from the archive's path; the click handlers put them into the output
// field, and OutputPathChange compares with the first.
GuiString ZipLocationPath, ZipSubdirPath;

const GuiFrameControls Controls(UnZipFrame);

void Set(LONG id, USHORT property, SHORT value) {
  GuiSetProperty(Controls.control(id, "Static Text"), property, value);
}
GuiString ComboText() {
  return GuiGetPropertyText(Controls.control(IDC_UNZIP_OUTPUT_PATH, "Combobox"), GUIPROP_TEXT);
}
void SetComboText(const GuiString& text) {
  GuiSetPropertyText(Controls.control(IDC_UNZIP_OUTPUT_PATH, "Combobox"), GUIPROP_TEXT, text);
}

// QueryPathExists gives nonzero for a missing path, which shows the note. Blank text leaves the
// note as it was.
void UnZipPathExistence() {
  TracedRoutine routine("UnZipPathExistence");
  const GuiString text = ComboText();
  if (IsBlank(text)) return;
  Set(IDC_UNZIP_MISSING_NOTE, GUIPROP_VISIBLE, QueryPathExists(GuiTrim(text)) != 0 ? 1 : 0);
}

void ShowNoLowerCaseBox() {
  Set(IDC_UNZIP_NO_LOWER, GUIPROP_VISIBLE, UnZipVersionFrom512(UnZipVersion) ? 1 : 0);
}

// Minimizing this window hides the main window as well; any other size change shows the main
// window again and then activates this one, so that it ends up in front.
void Size() {
  if (FrameMinimized(UnZipFrame)) {
    GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 0);
    return;
  }
  ShowNoLowerCaseBox();
  Set(IDC_UNZIP_TIMER, GUIPROP_VISIBLE, 0);
  // Without a running thread the progress line has nothing to say; during a run it must survive a
  // resize.
  if (!GuiThreadRuns(ThdUnZipHandle)) {
    Set(IDC_UNZIP_PROGRESS_HEADING, GUIPROP_VISIBLE, 0);
    Set(IDC_UNZIP_PROGRESS, GUIPROP_VISIBLE, 0);
  }
  const GuiString text = ComboText();
  // Only hides the note when the path exists; showing it is left to UnZipPathExistence.
  if (!IsBlank(text) && QueryPathExists(GuiTrim(text)) == 0)
    Set(IDC_UNZIP_MISSING_NOTE, GUIPROP_VISIBLE, 0);
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  GuiActivate(UnZipFrame);
}

void HideFrame() {
  GuiSetProperty(UnZipFrame, GUIPROP_WIDTH, 0);
  GuiSetProperty(UnZipFrame, GUIPROP_HEIGHT, 0);
  GuiSetProperty(UnZipFrame, GUIPROP_VISIBLE, 0);
}

// A list without a selection answers -1.
bool MainListHasSelection() {
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  return GuiGetPropertyLong(list, GUIPROP_LISTSELECTION) != -1;
}
LONG MainListLines() {
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  return GuiGetPropertyLong(list, GUIPROP_LISTCOUNT);
}

// The combination box's entry field takes a full path, not an entry field's default 32
// characters.
void TakeFullPaths(HWND combo) {
  HENUM children = WinBeginEnumWindows(combo);
  for (HWND child = WinGetNextWindow(children); child != 0; child = WinGetNextWindow(children)) {
    char name[16] = {};
    WinQueryClassName(child, sizeof name, name);
    // "#6" is the class name Presentation Manager reports for an entry field. The limit leaves one
    // place of CCHMAXPATH for the closing zero.
    if (std::string_view(name) == "#6")
      WinSendMsg(child, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), MPVOID);
  }
  WinEndEnumWindows(children);
}

void Create() {
  EnterTracedProcedure("UnZipFrame.Create");
  // Hidden before the controls are filled, and once more at the end of Create, before OK is
  // posted.
  if (UnZipMode == 1) HideFrame();
  { TakeFullPaths(Controls.control(IDC_UNZIP_OUTPUT_PATH, "Combobox").window); }
  // Zero makes the thread write the list from the main window's selection instead of using one
  // already written.
  DragListMode = 0;
  // The thread takes this value as the sign that it works for this window and not for a drag.
  ActiveFrame = UnZipFrame;
  ThdUnZipHandle = GuiNoThread();
  SetFrameTitle(UnZipFrame, WLS(TXT_UNZIP_TITLE) + " - " + CurrentArchive);
  SetCaptions(UnZipFrame, kCaptions);
  const ProgramSettings& s = CommittedSettings;
  Controls.setChecked(IDC_UNZIP_SAVE_SETTINGS, s.OptSaveColorsFonts != 0);
  // Only a starting value: the archive's location and then its subfolder may replace both this
  // mark and the text further down.
  Controls.setChecked(IDC_UNZIP_LAST_PATH, true);
  SetComboText(LastOutputPath);
  // With nothing selected only the whole archive can be extracted; otherwise the selection is the
  // suggested choice.
  if (!MainListHasSelection()) {
    Controls.setChecked(IDC_UNZIP_ALL, true);
    Set(IDC_UNZIP_SELECTED, GUIPROP_ENABLED, 0);
  } else {
    Set(IDC_UNZIP_SELECTED, GUIPROP_ENABLED, 1);
    Controls.setChecked(IDC_UNZIP_SELECTED, true);
  }
  Controls.setChecked(IDC_UNZIP_MOVE, s.OptMoveZipFile != 0);
  Controls.setChecked(IDC_UNZIP_RESPECT_PATH, UnZipRespectPath != 0);
  if (UnZipReplaceMode == GuiString("Replace")) {
    Controls.setChecked(IDC_UNZIP_UPDATE, false);
    Controls.setChecked(IDC_UNZIP_FRESHEN, false);
  } else if (UnZipReplaceMode == GuiString("Freshen")) {
    Controls.setChecked(IDC_UNZIP_FRESHEN, true);
    // Freshen cannot go with "never overwrite", so the flag is forced on here, and the Never box
    // set from it below stays unchecked.
    UnZipOverwrite = 0x2;
  } else if (UnZipReplaceMode == GuiString("Update")) {
    Controls.setChecked(IDC_UNZIP_UPDATE, true);
  }
  Controls.setChecked(IDC_UNZIP_NEVER, UnZipOverwrite == 0);
  Controls.setChecked(IDC_UNZIP_NO_LOWER, s.OptUpperCase != 0);

  SplitPath(CurrentArchive);
  ZipLocationPath = SplitDrive + SplitDirectory;
  // Below a drive's root the final "\" goes; at the root "X:\" stays, so the archive's
  // location is that root and not the drive's current directory.
  if (GuiLen(ZipLocationPath) > 3) ZipLocationPath = GuiLeft(ZipLocationPath, GuiLen(ZipLocationPath) - 1);
  // A location of "C:\ARC" gets a backslash before SplitName, while the root "C:\" already ends in
  // one and must not get a second.
  ZipSubdirPath = (GuiRight(ZipLocationPath, 1) == GuiString("\\") ? ZipLocationPath
                                                                   : ZipLocationPath + "\\") +
                  SplitName;
  if (UnZipUseZipLocation != 0) {
    Controls.setChecked(IDC_UNZIP_ZIP_LOCATION, true);
    Controls.setChecked(IDC_UNZIP_SUBDIR, false);
    SetComboText(ZipLocationPath);
  }
  // Comes after the archive's location on purpose: if both settings are on, the subfolder wins and
  // the location's mark is removed.
  if (s.OptZipLocSubdir != 0) {
    Controls.setChecked(IDC_UNZIP_SUBDIR, true);
    Controls.setChecked(IDC_UNZIP_ZIP_LOCATION, false);
    SetComboText(ZipSubdirPath);
    UnZipPathExistence();
  } else {
    Controls.setChecked(IDC_UNZIP_SUBDIR, false);
  }
  GuiWindowRef combo = Controls.control(IDC_UNZIP_OUTPUT_PATH, "Combobox");
  // The history is counted from 1, and the second test keeps the index within the table whatever
  // the stored count says.
  for (SHORT i = 1; i <= OutputPathHistoryCount && i <= kOutputPathHistoryMax; ++i)
    GuiListInsert(combo, LIT_END, OutputPathHistory[i]);
  GetUnZipVerDate();
  ShowNoLowerCaseBox();
  // A hidden window takes no saved position, which could give it back its size.
  if (UnZipMode != 1) RestoreWindowSettings(UnZipFrame, UnZipFrame.window, "UnZip Window Settings");
  // Before the window first shows, the focus is taken from the saved focus window.
  if (GuiSetFocus(combo) == 0 || !WinIsWindowVisible(UnZipFrame.window))
    WinSetWindowULong(UnZipFrame.window, QWL_HWNDFOCUSSAVE, combo.window);
  if (UnZipMode == 1) {
    HideFrame();
    // Posted and not called, so that OK runs from the message queue after Create has finished.
    WinPostMsg(UnZipFrame.window, WM_COMMAND, MPFROMSHORT(IDC_UNZIP_OK), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  }
}

void Activate() {
  // The hidden window of UnZipMode 1 must not be brought up by an activation.
  if (FrameMinimized(UnZipFrame) && UnZipMode != 1) GuiRestore(UnZipFrame);
}

void OutputPathChange() {
  UnZipPathExistence();
  // Typing another path takes the mark off the archive's location. When ZipLocationClick sets the
  // text, both sides are equal and the mark stays.
  if (Controls.checked(IDC_UNZIP_ZIP_LOCATION) && GuiTrim(ComboText()) != ZipLocationPath)
    Controls.setChecked(IDC_UNZIP_ZIP_LOCATION, false);
}

void DefaultPathClick() {
  EnterProcedure("UnZipFrame.DefOutputPathRB.Click");
  // The subfolder box also decides the path, so each of the three path buttons clears it before
  // setting its own text.
  Controls.setChecked(IDC_UNZIP_SUBDIR, false);
  SetComboText(CommittedSettings.DefaultOutputPath);
}
void LastPathClick() {
  EnterProcedure("UnZipFrame.LastOutputPathRB.Click");
  Controls.setChecked(IDC_UNZIP_SUBDIR, false);
  SetComboText(LastOutputPath);
}
void ZipLocationClick() {
  EnterProcedure("UnZipFrame.ZipLocationRB.Click");
  Controls.setChecked(IDC_UNZIP_SUBDIR, false);
  SetComboText(ZipLocationPath);
}
void SubdirClick() {
  EnterProcedure("UnZipFrame.ZipLocFNSubCB.Click");
  // Checking takes the path over from the three buttons; unchecking goes back to the last path, so
  // that one source is marked again.
  if (Controls.checked(IDC_UNZIP_SUBDIR)) {
    SetComboText(ZipSubdirPath);
    for (LONG id : {IDC_UNZIP_ZIP_LOCATION, IDC_UNZIP_LAST_PATH, IDC_UNZIP_DEFAULT_PATH})
      Controls.setChecked(id, false);
  } else {
    SetComboText(LastOutputPath);
    Controls.setChecked(IDC_UNZIP_LAST_PATH, true);
  }
}
void UpdateClick() {
  EnterProcedure("UnZipFrame.UpdateCheck.Click");
  // Acts only when the box becomes checked, since unchecking excludes nothing. Neither Update nor
  // Freshen then means Replace in TakeChoices.
  if (!Controls.checked(IDC_UNZIP_UPDATE)) return;
  Controls.setChecked(IDC_UNZIP_FRESHEN, false);
  Controls.setChecked(IDC_UNZIP_NEVER, false);
}
void FreshenClick() {
  EnterProcedure("UnZipFrame.FreshenCheck.Click");
  if (!Controls.checked(IDC_UNZIP_FRESHEN)) return;
  Controls.setChecked(IDC_UNZIP_UPDATE, false);
  Controls.setChecked(IDC_UNZIP_NEVER, false);
}
void NeverClick() {
  EnterProcedure("UnZipFrame.NeverCheck.Click");
  if (!Controls.checked(IDC_UNZIP_NEVER)) return;
  // Freshen wins over Never: the new mark is explained and taken back. Update excludes Never the
  // other way round, and gives way to it without a message.
  if (Controls.checked(IDC_UNZIP_FRESHEN)) {
    InformBox(UnZipFrame, TXT_FRESHEN_NEVER_CAPTION, WLS(TXT_FRESHEN_NEVER));
    Controls.setChecked(IDC_UNZIP_NEVER, false);
  }
  Controls.setChecked(IDC_UNZIP_UPDATE, false);
}

void SelectDirClick() {
  EnterProcedure("UnZipFrame.SelectDirButton.Click");
  const GuiString picked = SelectDirectoryDialog(UnZipFrame, WLS(TXT_UNZIP_DIRECTORY_TITLE),
                                                 SelectDirStartPattern(ComboText()));
  // An empty answer leaves the typed path as it is.
  if (picked.isNothing() || GuiLen(picked) == 0) return;
  SetComboText(SelectDirPicked(picked));
}

void HelpClick() {
  EnterProcedure("UnZipFrame.HelpButton.Click");
  GuiHelpPanel(kHelpPanel);
}

// The choices of the extraction, taken from the window now.
UnZipChoices TakeChoices() {
  UnZipChoices c;
  c.respectPaths = Controls.checked(IDC_UNZIP_RESPECT_PATH);
  c.useZipLocation = Controls.checked(IDC_UNZIP_ZIP_LOCATION);
  // Update is asked first, so it would win if both boxes were marked; the click handlers keep them
  // apart.
  c.replaceMode = Controls.checked(IDC_UNZIP_UPDATE)    ? "Update"
                  : Controls.checked(IDC_UNZIP_FRESHEN) ? "Freshen"
                                                        : "Replace";
  // The box says "never", the field says "overwrite", hence the negation.
  c.overwrite = !Controls.checked(IDC_UNZIP_NEVER);
  c.noLowerCase = Controls.checked(IDC_UNZIP_NO_LOWER);
  c.outputPath = GuiTrim(ComboText());
  c.listMode = Controls.checked(IDC_UNZIP_SELECTED);
  return c;
}

void OKClick() {
  EnterTracedProcedure("UnZipFrame.OKButton.Click");
  // A second OK during a run is ignored; it would otherwise replace the handle by which
  // ThreadEnded recognises its thread.
  if (GuiThreadRuns(ThdUnZipHandle)) return;
  const GuiString typed = GuiTrim(ComboText());
  GuiString path = IsBlank(typed) ? GuiString(".") : typed;
  // "D:" becomes "D:.", the current directory of that drive. The thread treats the path the same
  // way again, since it gets the text as typed.
  if (GuiLen(path) == 2 && GuiRight(path, 1) == GuiString(":")) path = path + ".";
  path = FullPath(path);
  // The directory is made before the thread starts, so that a bad path is reported while the
  // window can still be corrected.
  if (path.isNothing() || (QueryPathExists(path) != 0 && GuiLen(CreatePath(path)) == 0)) {
    InformBox(UnZipFrame, TXT_PATH_NOT_MADE_CAPTION, typed + CrLf + WLS(TXT_PATH_NOT_MADE));
    // An invisible window could be neither seen nor closed: UnZip mode ends here.
    if (UnZipMode == 1) {
      GuiDismissDialog(UnZipFrame, 0);
      MainWindow().Close();
    }
    return;
  }
  const bool selected = Controls.checked(IDC_UNZIP_SELECTED);
  // Everything from here to the thread's start is read by the thread or by Tick, so it has to be
  // in place first.
  PendingUnZipChoices = TakeChoices();
  PercentDone = 0;
  // ThreadEnded leaves this at 1, and Judge takes 1 as a stop, so each run has to clear it.
  StopRequested = 0;
  // Must fit the way the thread works: listed names keep the file counts that "Of" shows, a whole
  // archive only sets the start time for "Elapsed".
  ProgressMode = selected ? "Of" : "Elapsed";
  ProgressTitle = WLS(TXT_UNZIP_TITLE);
  // Not enabled again in this window, because the end of the thread dismisses it.
  Set(IDC_UNZIP_OK, GUIPROP_ENABLED, 0);
  ActiveFrame = UnZipFrame;
  ThdUnZipHandle = GuiThreadStart(ThdUnZip, ThreadStackSize, UnZipFrame);
  const ProgramSettings& s = CommittedSettings;
  // Either setting is enough to ask for the progress window, but a small extraction still goes
  // without it.
  if (s.OptMinimizeWhileProcessing != 0 || s.OptDisplayProgress != 0) {
    if (ExtractionShowsProgress(!selected, MainListLines(),
                                MainWindow().StatusFieldText(IDC_MAIN_STATUS_SELECTION)))
      RunProgressFrame(MainFrame);
  } else {
    Set(IDC_UNZIP_CANCEL, GUIPROP_ENABLED, 1);
  }
}

void CancelClick() {
  EnterProcedure("UnZipFrame.CancelButton.Click");
  // During a run the first Cancel only asks for a stop, and ThreadEnded dismisses the window
  // later; without a run it closes at once.
  if (!StopWhileRunning(ThdUnZipHandle)) GuiDismissDialog(UnZipFrame, 0);
}

// A close while the thread runs stops the run instead; the window closes at its end.
LONG CloseQuery() { return StopWhileRunning(ThdUnZipHandle) ? 0 : 1; }

void ThreadEnded(const GuiThreadHandle& thread) {
  EnterTracedProcedure("UnZipFrame.ThreadEnded");
  // The end of a thread other than the current one is ignored.
  if (!GuiThreadHandleEqual(thread, ThdUnZipHandle)) return;
  // Cleared before the dismissal below, so that the window no longer counts as having a run to
  // stop.
  ThdUnZipHandle = GuiNoThread();
  if (Controls.checked(IDC_UNZIP_MOVE)) MoveZipFileToRepository();
  Set(IDC_UNZIP_TIMER, GUIPROP_ENABLED, 0);
  // The thread leaves the process in the root of the output drive; this goes back to where the
  // program started.
  ChangeDirectory(StartDirectory);
  StopRequested = 1;
  ProgressFrameCheckEnd();
  // Replaces the " . . ." which the thread wrote at its start with a word for how the run ended.
  MainWindow().SetStatusFieldText(
      IDC_MAIN_STATUS_ACTIVITY,
      WLS(TXT_EXTRACTED_FROM) + " " + GuiPathFileName(CurrentArchive) + " " + RunEndWord());
  MainWindow().SaveStatusField1();
  GuiDismissDialog(UnZipFrame, 0);
  // With the hidden window gone, UnZipMode 1 has nothing left to do, so the main window closes
  // too.
  if (UnZipMode == 1) MainWindow().Close();
}

// OKClick sets only "Elapsed" or "Of"; any other mode is shown as a percentage.
void Tick() {
  GuiString text;
  if (ProgressMode == GuiString("Elapsed"))
    text = ElapsedTimeSince(ProgressStartTime);
  else if (ProgressMode == GuiString("Of"))
    text = FileCountText(ProgressFilesDone, ProgressFilesTotal);
  else
    text = GuiDecimalString(GuiDecimalFromInt(PercentDone)) + "%";
  GuiSetPropertyText(Controls.control(IDC_UNZIP_PROGRESS, "Static Text"), GUIPROP_TEXT, text);
}

void Destroy() {
  EnterProcedure("UnZipFrame.Destroy");
  // In UnZipMode 1 the frame has been shrunk to nothing, and storing that would spoil the saved
  // position.
  if (Controls.checked(IDC_UNZIP_SAVE_SETTINGS) && UnZipMode != 1)
    WinStoreWindowPos("Quillarn", "UnZip Window Settings", UnZipFrame.window);
  // After this a new extraction thread counts as a drag and keeps away from this window's
  // controls.
  ActiveFrame = GuiNoWindow();
}

GuiFrameEvents& Events() {
  // Built once, at the first message. The names given to the controls are the middle part of the
  // event keys below, so "OKButton" and "UnZipFrame.OKButton.Click" must change together.
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(UnZipFrame, "UnZipFrame");
    e.control(IDC_UNZIP_OK, "OKButton")
        .control(IDC_UNZIP_CANCEL, "CancelButton")
        .control(IDC_UNZIP_HELP, "HelpButton")
        .control(IDC_UNZIP_SELECT_DIR, "SelectDirButton")
        .control(IDC_UNZIP_SUBDIR, "ZipLocFNSubCB")
        .control(IDC_UNZIP_UPDATE, "UpdateCheck")
        .control(IDC_UNZIP_FRESHEN, "FreshenCheck")
        .control(IDC_UNZIP_NEVER, "NeverCheck")
        .control(IDC_UNZIP_DEFAULT_PATH, "DefOutputPathRB")
        .control(IDC_UNZIP_LAST_PATH, "LastOutputPathRB")
        .control(IDC_UNZIP_ZIP_LOCATION, "ZipLocationRB")
        .control(IDC_UNZIP_OUTPUT_PATH, "OutputPathCB")
        .control(IDC_UNZIP_TIMER, "Timer")
        .notification(IDC_UNZIP_OUTPUT_PATH, CBN_EFCHANGE, "Change");
    e.on("UnZipFrame.Create", Run<Create>);
    e.on("UnZipFrame.Size", Run<Size>);
    e.on("UnZipFrame.Activate", Run<Activate>);
    e.on("UnZipFrame.OKButton.Click", Run<OKClick>);
    e.on("UnZipFrame.CancelButton.Click", Run<CancelClick>);
    e.on("UnZipFrame.HelpButton.Click", Run<HelpClick>);
    e.on("UnZipFrame.SelectDirButton.Click", Run<SelectDirClick>);
    e.on("UnZipFrame.ZipLocFNSubCB.Click", Run<SubdirClick>);
    e.on("UnZipFrame.UpdateCheck.Click", Run<UpdateClick>);
    e.on("UnZipFrame.FreshenCheck.Click", Run<FreshenClick>);
    e.on("UnZipFrame.NeverCheck.Click", Run<NeverClick>);
    e.on("UnZipFrame.DefOutputPathRB.Click", Run<DefaultPathClick>);
    e.on("UnZipFrame.LastOutputPathRB.Click", Run<LastPathClick>);
    e.on("UnZipFrame.ZipLocationRB.Click", Run<ZipLocationClick>);
    e.on("UnZipFrame.OutputPathCB.Change", Run<OutputPathChange>);
    e.on("UnZipFrame.Timer.Tick", Run<Tick>);
    // Written out instead of using Run, because the answer decides whether the window may close;
    // ThreadEnded likewise needs the event for its thread.
    e.on("UnZipFrame.Close", [](GuiEvent&) { return CloseQuery(); });
    e.on("UnZipFrame.ThreadEnded", [](GuiEvent& event) {
      ThreadEnded(event.thread);
      return 0;
    });
    e.on("UnZipFrame.Destroy", Run<Destroy>);
    return e;
  }();
  return events;
}

}  // namespace

MRESULT UnZipFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  HideChildrenWhenMinimized(window, message, first);
  if (message == WM_MINMAXFRAME && UnZipFrame.window == window) {
    const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(first));
    // The directory may have come or gone while the window was minimized, so the note is brought
    // up to date on restore.
    if (swp != nullptr && (swp->fl & SWP_RESTORE) != 0) UnZipPathExistence();
  }
  return Events().dispatch(window, message, first, second);
}

// "D:\OUT" gives "D:\OUT\*", the root "D:\" gives "D:\*", and blank text gives "*".
GuiString SelectDirStartPattern(const GuiString& text) {
  const GuiString trimmed = GuiTrim(text);
  if (IsBlank(trimmed)) return "*";
  return GuiRight(trimmed, 1) == GuiString("\\") ? trimmed + "*" : trimmed + "\\*";
}

// "D:\OUT\" loses its last backslash, but "D:\" has only three characters and keeps it, since "D:"
// would mean the drive's current directory.
GuiString SelectDirPicked(const GuiString& picked) {
  GuiString text = GuiTrim(picked);
  if (GuiLen(text) > 3 && GuiRight(text, 1) == GuiString("\\")) text = GuiLeft(text, GuiLen(text) - 1);
  return text;
}

// The selection's number is tested even when all members are extracted, so a large selection alone
// is enough.
bool ExtractionShowsProgress(bool allMembers, LONG listLines, const GuiString& selectionField) {
  const GuiString field = selectionField.isNothing() ? GuiString("") : selectionField;
  return (allMembers && listLines > kProgressThreshold) ||
         GuiDecimalParse(field.text()) > GuiDecimalFromInt(kProgressThreshold);
}

void MainUnZip() {
  EnterTracedProcedure("MainUnZip");
  if (QueryExists(CurrentArchive) != 0) {
    InformBox(MainFrame, TXT_FILE_NOT_FOUND_CAPTION,
              CurrentArchive + CrLf + WLS(TXT_ARCHIVE_MISSING));
    return;
  }
  const GuiString& program = CommittedSettings.UnZipProgram;
  // The program may be given with its path or be found along the search path; it is missing only
  // if both lookups answer nonzero.
  if (QueryExists(program) != 0 && SearchPath(program) != 0) {
    InformBox(MainFrame, TXT_UNZIP_NOT_FOUND_CAPTION, program + CrLf + WLS(TXT_UNZIP_NOT_FOUND));
    return;
  }
  MainWindow().DisableZipChangeButtons();
  GuiDefineFrame(UnZipFrame, DLG_UNZIP, "Dialog", UnZipFrameDlgProc, 0);
  // Modal, so the lines below run only after the window has gone.
  GuiShowModal(UnZipFrame, MainFrame);
  // A window minimized while it extracted hid the main window; its end brings that back.
  if (UnZipMode != 1 && GuiGetProperty(MainFrame, GUIPROP_VISIBLE) == 0) {
    GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
    GuiActivate(MainFrame);
  }
  // Makes up for DisableZipChangeButtons. The early returns above leave before that call and need
  // no such step.
  MainWindow().SetButtons();
}

void MainFrameUnZipButtonClick() {
  EnterProcedure("MainFrame.UnZipButton.Click");
  MainUnZip();
}
