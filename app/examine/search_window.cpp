// SearchFrame and ThdZipList: the drives chosen in the window are walked for archives on
// the worker thread, the found lines sorted by the chosen key, and the one chosen in the
// list opened in the main window or deleted.
#include "app/frame_events.h"
#include "examine/search_window.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "dialogs/main_window_ids.h"
#include "dialogs/search_window_ids.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/pipe_readers.h"
#include "archiver/progress_window.h"
#include "gui/dir.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/frame_controls.h"
#include "gui/help.h"
#include "gui/list.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/thread.h"
#include "examine/archive_search.h"
#include "qlnls_texts.h"

namespace {

constexpr USHORT kHelpPanel = 5010;
// Create restores the window's place under this key and Destroy stores it there, so both must use
// the same one.
constexpr const char* kPlacementKey = "Search Window Settings";

// What the thread works on, taken from the window when Search is pressed, and what it
// leaves for the window's ThreadEnded.
struct SearchJob {
  std::vector<std::string> drives;  // "D:"
  SearchKeyOrder order = SearchKeyOrder::NameDatePath;
  bool ascending = true;
  // Set for Re-sort: the thread then copies FoundLines instead of walking the drives, and leaves
  // drives unused.
  bool resortOnly = false;
  FoundDateFormat format;
};
struct SearchOutcome {
  std::vector<std::string> lines;  // as the walk found them
  // Stays empty when the walk found nothing or was stopped before the sort.
  std::vector<size_t> shown;       // their indexes in the list's order
  bool stopped = false;
};
// Handed over without a lock: SearchClick fills it before it starts the thread, and the thread
// takes its own copy first.
SearchJob PendingSearch;
// Written by the thread just before it returns and emptied by ThreadEnded, so the two do not use
// it at the same time.
SearchOutcome LastOutcome;
std::vector<std::string> FoundLines;  // of the last finished search
// Carries the wish from ResortClick to the SearchClick it calls, which clears it again.
bool ResortRequested = false;
// Set by CloseQuery while the thread runs; ThreadEnded then dismisses the window in its place.
bool ClosePending = false;

// Given to the drive walk and to the sort as their stop question, and asked by the thread between
// its own steps.
bool Stopping() { return StopRequested == 1; }

const GuiFrameControls Controls(SearchFrame);

GuiWindowRef FoundList() { return Controls.control(IDC_SEARCH_FOUND, "Listbox"); }

// The path of a found line: everything from its path column on.
GuiString PathOfItem(const GuiString& item) {
  // A line that ends at or before the path column has no path and gives "". In "02/03/01   9:05
  // 1234  D:\a.zip" 28 characters stand before the path. The count passed below is the whole
  // line's length, more than what is left, so the path is taken to its end.
  if (item.isNothing() || GuiLen(item) <= LONG(kFoundLinePathColumn)) return "";
  return GuiMid(item, LONG(kFoundLinePathColumn), GuiLen(item));
}
LONG SelectedItem() { return GuiGetPropertyLong(FoundList(), GUIPROP_LISTSELECTION); }

SHORT Box(ULONG id, ULONG style, LONG caption, const GuiString& text) {
  return LanguageTextBox(SearchFrame, id, style, caption, text);
}

void Create() {
  EnterTracedProcedure("SearchFrame.Create");
  SearchFrameClosed = 0;
  ActiveFrame = SearchFrame;
  ThdZipListHandle = GuiNoThread();
  ClosePending = false;
  SetFrameTitle(SearchFrame, WLS(TXT_SEARCH_TITLE));
  const Caption captions[] = {{IDC_SEARCH_NDP, "Radio Button", TXT_SEARCH_NDP},
                              {IDC_SEARCH_PND, "Radio Button", TXT_SEARCH_PND},
                              {IDC_SEARCH_DNP, "Radio Button", TXT_SEARCH_DNP},
                              {IDC_SEARCH_ASCENDING, "Checkbox", TXT_SEARCH_ASCENDING},
                              {IDC_SEARCH_SEARCH, "Push Button", TXT_SEARCH_SEARCH},
                              {IDC_SEARCH_RESORT, "Push Button", TXT_SEARCH_RESORT},
                              {IDC_SEARCH_OPEN, "Push Button", TXT_SEARCH_OPEN},
                              {IDC_SEARCH_DELETE, "Push Button", TXT_SEARCH_DELETE},
                              {IDC_SEARCH_CANCEL, "Push Button", TXT_CANCEL},
                              {IDC_SEARCH_HELP, "Push Button", TXT_HELP},
                              {IDC_SEARCH_SAVE_SETTINGS, "Checkbox", TXT_SAVE_SETTINGS},
                              {IDC_SEARCH_DRIVES_HEADING, "Static Text", TXT_SEARCH_DRIVES},
                              {IDC_SEARCH_HEADING, "Static Text", TXT_SEARCH_HEADING},
                              {IDC_SEARCH_FOUND_HEADING, "Static Text", TXT_SEARCH_FOUND},
                              {IDC_SEARCH_SORT_GROUP, "Group Box", TXT_SEARCH_SORT_BY}};
  SetCaptions(SearchFrame, captions);
  Controls.setChecked(IDC_SEARCH_SAVE_SETTINGS, CommittedSettings.OptSaveColorsFonts != 0);
  ResortRequested = false;

  GuiWindowRef drives = Controls.control(IDC_SEARCH_DRIVES, "Listbox");
  const GuiString letters = GuiDriveList();
  // The current drive is asked for after this change, so the drive selected below goes by
  // StartDirectory.
  ChangeDirectory(StartDirectory);
  const GuiString current = GuiCurDrive();
  // The list is a string with one character for each drive: "CD" gives the items "C:" and "D:".
  for (LONG i = 0; i < GuiLen(letters); ++i) {
    const GuiString drive = GuiMid(letters, i, 1) + ":";
    const LONG at = GuiListInsert(drives, LIT_END, drive);
    // A negative index means that the item was not inserted, so there is nothing to select.
    if (at >= 0 && GuiUCase(drive) == GuiUCase(current)) GuiListSelect(drives, at, 1);
  }
  Controls.setChecked(IDC_SEARCH_NDP, true);
  Controls.setChecked(IDC_SEARCH_ASCENDING, true);
  // ThreadEnded enables Re-sort once a search has found something; FoundSelect enables Open and
  // Delete once a line is selected.
  for (LONG id : {IDC_SEARCH_RESORT, IDC_SEARCH_OPEN, IDC_SEARCH_DELETE})
    Controls.enable(id, false);
  RestoreWindowSettings(SearchFrame, SearchFrame.window, kPlacementKey);
  // This window is shown modally, but OpenClick works in the main window beside it, which
  // therefore has to be enabled.
  GuiSetProperty(MainFrame, GUIPROP_ENABLED, 1);
}

// The progress window minimizes this window while a search runs, and the main window
// comes above it when the progress window closes: it is restored and put on top.
void BringToFront() {
  // Once the window is closing it must not be restored or activated again.
  if (SearchFrameClosed != 0) return;
  if (FrameMinimized(SearchFrame)) GuiRestore(SearchFrame);
  WinSetWindowPos(SearchFrame.window, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  GuiActivate(SearchFrame);
}

void SearchClick() {
  EnterTracedProcedure("SearchFrame.SearchButton.Click");
  // A second start would overwrite the handle of the running thread, and ThreadEnded could no
  // longer recognize its end.
  if (GuiThreadRuns(ThdZipListHandle)) return;
  SearchJob job;
  GuiWindowRef drives = Controls.control(IDC_SEARCH_DRIVES, "Listbox");
  // With no drive selected the job's list stays empty: the thread ends at once without lines, and
  // the heading counts 0.
  for (LONG i = GuiListNextSelected(drives, LIT_FIRST); i >= 0; i = GuiListNextSelected(drives, i))
    job.drives.push_back(GuiListItemText(drives, i).text());
  // The third button is not asked: when neither of the first two is checked, the order is date,
  // name, path.
  job.order = Controls.checked(IDC_SEARCH_NDP)   ? SearchKeyOrder::NameDatePath
              : Controls.checked(IDC_SEARCH_PND) ? SearchKeyOrder::PathNameDate
                                                 : SearchKeyOrder::DateNamePath;
  job.ascending = Controls.checked(IDC_SEARCH_ASCENDING);
  job.resortOnly = ResortRequested;
  job.format = CurrentFoundDateFormat();
  ResortRequested = false;
  PendingSearch = std::move(job);
  // Read from PendingSearch, because job has been moved from.
  const bool resortOnly = PendingSearch.resortOnly;

  ActiveFrame = SearchFrame;
  // ThreadEnded leaves this at 1, so it must be cleared before the thread starts, or the new
  // search would stop at its first check.
  StopRequested = 0;
  ProgressMode = "Elapsed";
  ProgressTitle = WLS(TXT_SEARCH_TITLE);
  // Locked for the length of the run. ThreadEnded enables Search and Cancel again, and Re-sort
  // only when something was found.
  for (LONG id : {IDC_SEARCH_SEARCH, IDC_SEARCH_CANCEL, IDC_SEARCH_RESORT, IDC_SEARCH_OPEN,
                  IDC_SEARCH_DELETE})
    Controls.enable(id, false);
  GuiListClear(FoundList());
  GuiSetPropertyText(Controls.control(IDC_SEARCH_FOUND_HEADING, "Static Text"), GUIPROP_TEXT,
                     WLS(TXT_SEARCH_FOUND));
  // The job and the stop flag must be in place by now, since the thread may read them at once.
  // SearchFrame is named as the window that gets the ThreadEnded event.
  ThdZipListHandle = GuiThreadStart(ThdZipList, ThreadStackSize, SearchFrame);
  const ProgramSettings& s = CommittedSettings;
  // A re-sort goes without the progress window, whatever the settings say. Without that window
  // Cancel is enabled below, so that the run can still be stopped here.
  if ((s.OptMinimizeWhileProcessing != 0 || s.OptDisplayProgress != 0) && !resortOnly) {
    RunProgressFrame(SearchFrame);
    // If the thread still runs, ThreadEnded brings the window to the front later.
    if (!GuiThreadRuns(ThdZipListHandle)) BringToFront();
  } else
    Controls.enable(IDC_SEARCH_CANCEL, true);
}

void ResortClick() {
  EnterTracedProcedure("SearchFrame.ResortButton.Click");
  // Checked before the flag is set: SearchClick would return early during a run and leave the flag
  // standing, and the next Search would only sort the old lines.
  if (GuiThreadRuns(ThdZipListHandle)) return;
  Controls.enable(IDC_SEARCH_OPEN, false);
  Controls.enable(IDC_SEARCH_DELETE, false);
  ResortRequested = true;
  SearchClick();
}

// Stops a search that runs, and empties the list of what it found so far.
bool StopSearch() {
  // False means that nothing was running, which CancelClick takes as the sign to close the window.
  if (!StopWhileRunning(ThdZipListHandle)) return false;
  GuiListClear(FoundList());
  return true;
}

void CancelClick() {
  EnterTracedProcedure("SearchFrame.CancelButton.Click");
  // During a search the click only stops it; another click, once the thread has ended, closes the
  // window.
  if (StopSearch()) return;
  // Set before the window is hidden and dismissed, so that Activate, Size and BringToFront do not
  // bring it back.
  SearchFrameClosed = 1;
  GuiSetProperty(SearchFrame, GUIPROP_VISIBLE, 0);
  GuiDismissDialog(SearchFrame, 0);
}

// The close command while a search runs stops it; the window closes at the thread's end.
LONG CloseQuery() {
  // The result 1 lets the window close, 0 keeps it open.
  if (!GuiThreadRuns(ThdZipListHandle)) {
    SearchFrameClosed = 1;
    return 1;
  }
  // Set before the stop is requested, so that ThreadEnded finds it however soon the thread ends.
  ClosePending = true;
  StopSearch();
  return 0;
}

void FoundSelect() {
  if (SelectedItem() == -1) return;
  Controls.enable(IDC_SEARCH_OPEN, true);
  Controls.enable(IDC_SEARCH_DELETE, true);
}

void OpenClick() {
  EnterTracedProcedure("SearchFrame.OpenButton.Click");
  const LONG item = SelectedItem();
  if (item == -1 || !MainWindow().OpenEnabled()) return;
  const GuiString path = PathOfItem(GuiListItemText(FoundList(), item));
  // A found name that no file name of the system can carry gets the command line's answer.
  if (const GuiString refusal = MainWindow().UnusableArchiveName(path); GuiLen(refusal) > 0) {
    Box(5, MB_OK | MB_INFORMATION | MB_MOVEABLE, TXT_COMMAND_LINE_REFUSAL_CAPTION, refusal);
    return;
  }
  // OpenArchive takes no argument; the path is handed over here and must be set before the call.
  ArchiveToOpen = path;
  CenterTopFrame(MainFrame);
  CenterBottomFrame(SearchFrame);
  MainWindow().OpenArchive();
}

void FoundEnter() {
  EnterProcedure("SearchFrame.ZipListLB.Enter");
  if (SelectedItem() != -1) OpenClick();
}

void DeleteClick() {
  EnterTracedProcedure("SearchFrame.DeleteButton.Click");
  const LONG item = SelectedItem();
  if (item == -1) {
    Controls.enable(IDC_SEARCH_DELETE, false);
    return;
  }
  const GuiString name = GuiTrim(PathOfItem(GuiListItemText(FoundList(), item)));
  // Any answer but Yes leaves the file and the list as they are.
  if (Box(6, MB_YESNO | MB_QUERY | MB_MOVEABLE, TXT_DELETE_ARCHIVE_CAPTION,
          name + CrLf + WLS(TXT_DELETE_ARCHIVE)) != MBID_YES)
    return;
  // The found name may reach the listed archive by another path (a link, another case).
  const bool listedArchive = MainWindow().NamesReachOneFile(name, CurrentArchive);
  // The comparison with the listed archive is made before this point, because a deleted name no
  // longer leads to a file that could be compared.
  if (GuiKill(name) != GuiFileOk) {
    Box(5, MB_OK | MB_INFORMATION | MB_MOVEABLE, TXT_DELETE_FAILED_CAPTION,
        name + CrLf + WLS(TXT_DELETE_FAILED));
  } else {
    GuiListDelete(FoundList(), item);
    const std::string path = name.text();
    // The item's number is its place in the sorted list, not in FoundLines, which keeps the order
    // of the walk. The line is therefore looked up by its path.
    const auto found =
        std::find_if(FoundLines.begin(), FoundLines.end(), [&](const std::string& l) {
          // The length is checked first because compare throws when its start lies beyond the end
          // of the string.
          return l.size() > kFoundLinePathColumn &&
                 l.compare(kFoundLinePathColumn, std::string::npos, path) == 0;
        });
    // The last line fills the gap, so nothing else has to move: of A, B, C, D without B, A, D, C
    // remain. The list on the screen has its own order and is not affected.
    if (found != FoundLines.end()) {
      *found = std::move(FoundLines.back());
      FoundLines.pop_back();
    }
    Controls.enable(IDC_SEARCH_DELETE, false);
  }
  // The file itself is asked, not the result of the deletion: when the deleted name was only a
  // link, the listed archive is still there and stays open.
  if (listedArchive && !FileDoesExist(CurrentArchive)) MainWindow().ArchiveGone();
}

void ThreadEnded(const GuiThreadHandle& thread) {
  EnterTracedProcedure("SearchFrame.ThreadEnded");
  // The end of any thread but the current one is ignored.
  if (!GuiThreadHandleEqual(thread, ThdZipListHandle)) return;
  ThdZipListHandle = GuiNoThread();
  StopRequested = 1;
  // The progress window closes at its next tick; it is closed now, so that a tick that
  // does not come never leaves it standing over a finished search.
  if (ProgressFrame.window != NULLHANDLE && WinIsWindow(0, ProgressFrame.window))
    GuiDismissDialog(ProgressFrame, 0);
  SearchOutcome outcome = std::move(LastOutcome);
  LastOutcome = {};
  const GuiWindowRef list = FoundList();
  // Removes the last progress line, which the thread wrote into the same list.
  GuiListClear(list);
  const bool found = !outcome.stopped && !outcome.lines.empty();
  if (found) {
    // shown holds indexes into lines. For lines dated 2003, 2001 and 2002, sorted by date
    // ascending, it is 1, 2, 0. The list must be filled before lines is moved away below.
    for (size_t index : outcome.shown) GuiListInsert(list, LIT_END, outcome.lines[index].c_str());
    FoundLines = std::move(outcome.lines);
  } else if (!outcome.stopped) {
    // A finished search that found nothing replaces the earlier result; a stopped one leaves
    // FoundLines as it was.
    FoundLines.clear();
  }
  Controls.enable(IDC_SEARCH_RESORT, found);
  // The heading counts what a finished search found.
  const GuiString count = GuiString(std::to_string(found ? outcome.shown.size() : 0));
  GuiSetPropertyText(Controls.control(IDC_SEARCH_FOUND_HEADING, "Static Text"), GUIPROP_TEXT,
                     outcome.stopped ? WLS(TXT_SEARCH_FOUND) : count + " " + WLS(TXT_SEARCH_FOUND));
  // The close command came during the run: the window goes now, and its buttons stay disabled.
  if (ClosePending) {
    SearchFrameClosed = 1;
    GuiDismissDialog(SearchFrame, 0);
    return;
  }
  if (SearchFrameClosed == 0) {
    Controls.enable(IDC_SEARCH_SEARCH, true);
    Controls.enable(IDC_SEARCH_CANCEL, true);
    BringToFront();
  }
}

void Size() {
  EnterProcedure("SearchFrame.Size");
  // The main window follows this one: hidden while it is minimized, shown again when it is
  // restored.
  if (FrameMinimized(SearchFrame)) {
    GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 0);
    return;
  }
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  if (SearchFrameClosed == 0) GuiActivate(SearchFrame);
}

void Activate() {
  EnterProcedure("SearchFrame.Activate");
  if (FrameMinimized(MainFrame)) GuiRestore(MainFrame);
  if (GuiGetProperty(MainFrame, GUIPROP_VISIBLE) == 0) GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  // The main window is brought back in either case, this one only while it is not closing.
  if (SearchFrameClosed != 0) return;
  if (FrameMinimized(SearchFrame)) GuiRestore(SearchFrame);
  if (GuiGetProperty(SearchFrame, GUIPROP_VISIBLE) == 0) GuiSetProperty(SearchFrame, GUIPROP_VISIBLE, 1);
}

void Destroy() {
  EnterProcedure("SearchFrame.Destroy");
  // The position is read from the window itself, so this has to happen while the window handle
  // still exists.
  if (Controls.checked(IDC_SEARCH_SAVE_SETTINGS))
    WinStoreWindowPos("Quillarn", kPlacementKey, SearchFrame.window);
  ActiveFrame = GuiNoWindow();
}

void HelpClick() {
  EnterProcedure("SearchFrame.HelpButton.Click");
  GuiSetHelpLibrary(nullptr, 0);
  GuiHelpPanel(kHelpPanel);
}

// Writes a progress line into the found list from the thread (the window stays until
// the thread has ended).
void ShowProgressLine(const GuiString& text) {
  const GuiWindowRef list = FoundList();
  // Cleared each time, so that the list holds one progress line and not a history.
  GuiListClear(list);
  GuiListInsert(list, LIT_END, text);
}

GuiFrameEvents& Events() {
  // Built once, at the first message. The names given to the controls here are the middle part of
  // the event names below, so both must be changed together.
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(SearchFrame, "SearchFrame");
    e.control(IDC_SEARCH_SEARCH, "SearchButton")
        .control(IDC_SEARCH_RESORT, "ResortButton")
        .control(IDC_SEARCH_OPEN, "OpenButton")
        .control(IDC_SEARCH_DELETE, "DeleteButton")
        .control(IDC_SEARCH_CANCEL, "CancelButton")
        .control(IDC_SEARCH_HELP, "HelpButton")
        .control(IDC_SEARCH_FOUND, "ZipListLB");
    e.on("SearchFrame.Create", Run<Create>);
    e.on("SearchFrame.Size", Run<Size>);
    e.on("SearchFrame.Activate", Run<Activate>);
    e.on("SearchFrame.SearchButton.Click", Run<SearchClick>);
    e.on("SearchFrame.ResortButton.Click", Run<ResortClick>);
    e.on("SearchFrame.OpenButton.Click", Run<OpenClick>);
    e.on("SearchFrame.DeleteButton.Click", Run<DeleteClick>);
    e.on("SearchFrame.CancelButton.Click", Run<CancelClick>);
    e.on("SearchFrame.HelpButton.Click", Run<HelpClick>);
    e.on("SearchFrame.ZipListLB.Select", Run<FoundSelect>);
    e.on("SearchFrame.ZipListLB.Enter", Run<FoundEnter>);
    // Not registered through Run, because the result of CloseQuery decides whether the window
    // closes.
    e.on("SearchFrame.Close", [](GuiEvent&) { return CloseQuery(); });
    e.on("SearchFrame.ThreadEnded", [](GuiEvent& event) {
      ThreadEnded(event.thread);
      return 0;
    });
    e.on("SearchFrame.Destroy", Run<Destroy>);
    return e;
  }();
  return events;
}

}  // namespace

// A reference to the live lines: a finished search replaces them and DeleteClick removes from them
// and changes their order, so callers should not keep it across such events.
const std::vector<std::string>& SearchFoundLines() { return FoundLines; }

void ThdZipList() {
  EnterTracedProcedure("ThdZipList");
  ExceptionReportRegistration registration;
  const SearchJob job = PendingSearch;
  SearchOutcome outcome;
  if (job.resortOnly) {
    // Copied, not moved, so that the lines are still there if the re-sort is stopped.
    outcome.lines = FoundLines;
  } else {
    for (const std::string& drive : job.drives) {
      if (Stopping()) break;
      ShowProgressLine(WLS(TXT_SEARCH_SEARCHING) + " " + drive.c_str());
      // "D:" becomes the root "D:\". False means that the walk was stopped; a root that does not
      // exist gives true without lines, and the next drive follows.
      if (!SearchDriveForArchives(drive + "\\", job.format, Stopping, outcome.lines)) break;
    }
  }
  // Nothing to sort, or no longer wanted. A stop is recorded so that ThreadEnded does not take the
  // part found so far for a result.
  if (outcome.lines.empty() || Stopping()) {
    outcome.stopped = Stopping();
    LastOutcome = std::move(outcome);
    return;
  }
  ShowProgressLine(WLS(TXT_SORTING_PROGRESS));
  outcome.shown = SortFoundLines(outcome.lines, job.order, job.ascending, job.format, Stopping);
  // Asked again after the sort, because a stop during it leaves shown without a usable order.
  outcome.stopped = Stopping();
  LastOutcome = std::move(outcome);
}

MRESULT SearchFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  HideChildrenWhenMinimized(window, message, first);
  return Events().dispatch(window, message, first, second);
}

void RunSearchFrame() {
  GuiDefineFrame(SearchFrame, DLG_SEARCH, "Dialog", SearchFrameDlgProc, 0);
  GuiShowModal(SearchFrame, GuiNoWindow());
}
