// DeleteFrame and ThdDelete: the selected members confirmed in a window of their own, then
// deleted by the Zip program; the archive file's comment attributes are put back with the
// history entry once the archive changed, and the archive is opened again.
#include "qlnls_texts.h"
#include "app/frame_events.h"
#include "update/delete_window.h"

#include <string>

#include "dialogs/delete_window_ids.h"
#include "dialogs/main_window_ids.h"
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
#include "archiver/pipe_readers.h"
#include "archiver/progress_window.h"
#include "archiver/run_prog.h"
#include "archiver/zip_runs.h"
#include "gui/dir.h"
#include "gui/events.h"
#include "gui/file.h"
#include "gui/frame.h"
#include "gui/frame_controls.h"
#include "gui/help.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/thread.h"
#include "update/ea_comments_write.h"

namespace {

constexpr USHORT kHelpPanel = 5015;
constexpr const char* kPlacementKey = "Delete Window Settings";

// What the thread works on, taken from the window when Delete is pressed, so that it never
// reads the window's controls.
struct DeleteJob {
  std::vector<GuiString> names;  // of the selected lines, in list order
  LONG total = 0;                // every line of the list
  GuiString program, archive, eaText;
};
// Hands the job from the window to the thread without a lock: DeleteClick fills it before it
// starts the thread, ThdDelete copies it at its start, and DeleteClick refuses to go on while a
// thread runs.
DeleteJob PendingDelete;

const GuiFrameControls Controls(DeleteFrame);

void Inform(LONG caption, const GuiString& text) { InformBox(DeleteFrame, caption, text); }

void Create() {
  EnterTracedProcedure("DeleteFrame.Create");
  // No thread belongs to the new window yet; the Delete, Cancel and Close handlers all judge by
  // this handle.
  ThdDeleteHandle = GuiNoThread();
  SetFrameTitle(DeleteFrame, WLS(TXT_DELETE_TITLE));
  GuiWindowRef main;
  GuiControlFromId(MainFrame, main, IDC_MAIN_LIST, "Listbox");
  const GuiWindowRef list = Controls.control(IDC_DELETE_LIST, "Listbox");
  // Copies the main list's selected lines in their order, each search going on from the line found
  // last until the result is negative. The copies start out selected, so Delete takes them all
  // unless the user takes some out of the selection first. A line that could not be inserted gives
  // a negative index and is not selected.
  for (LONG i = GuiListNextSelected(main, LIT_FIRST); i >= 0; i = GuiListNextSelected(main, i)) {
    const LONG at = GuiListInsert(list, LIT_END, GuiListItemText(main, i));
    if (at >= 0) GuiListSelect(list, at, 1);
  }
  const Caption captions[] = {{IDC_DELETE_HELP, "Push Button", TXT_HELP},
                              {IDC_DELETE_DELETE, "Push Button", TXT_DELETE_DELETE},
                              {IDC_DELETE_CANCEL, "Push Button", TXT_CANCEL},
                              {IDC_DELETE_HEADING, "Static Text", TXT_DELETE_HEADING},
                              {IDC_DELETE_SAVE_SETTINGS, "Checkbox", TXT_SAVE_SETTINGS}};
  SetCaptions(DeleteFrame, captions);
  Controls.setChecked(IDC_DELETE_SAVE_SETTINGS, CommittedSettings.OptSaveColorsFonts != 0);
  RestoreWindowSettings(DeleteFrame, DeleteFrame.window, kPlacementKey);
}

bool Minimized() { return FrameMinimized(DeleteFrame); }

// The main window follows this one: it is hidden while this window is minimized and shown at any
// other size change.
void Size() { GuiSetProperty(MainFrame, GUIPROP_VISIBLE, Minimized() ? 0 : 1); }

void Activate() {
  if (Minimized()) GuiRestore(DeleteFrame);
}

// A refusal of the Delete button: the box, and the window idle again.
void Refuse(LONG caption, const GuiString& text) {
  // The box comes before the enabling, so both buttons stay disabled until it has been answered.
  Inform(caption, text);
  Controls.enable(IDC_DELETE_DELETE, true);
  Controls.enable(IDC_DELETE_CANCEL, true);
}

void DeleteClick() {
  EnterTracedProcedure("DeleteFrame.DeleteButton.Click");
  if (GuiThreadRuns(ThdDeleteHandle)) return;
  // Both buttons go off before the checks, so every early return from here on must pass through
  // Refuse, or the window would be left without a usable button.
  Controls.enable(IDC_DELETE_DELETE, false);
  Controls.enable(IDC_DELETE_CANCEL, false);
  // Error output of an earlier run must not be taken for that of this one.
  GuiKill(ErrorFile);
  const GuiString program = CommittedSettings.ZipProgram;
  // Zero means found in both calls: the program is missing only if it is neither at the path given
  // nor on the search path.
  if (QueryExists(program) != 0 && SearchPath(program) != 0) {
    Refuse(TXT_DELETE_ZIP_MISSING_CAPTION, program + CrLf + WLS(TXT_DELETE_ZIP_MISSING));
    return;
  }
  GuiWindowRef list = Controls.control(IDC_DELETE_LIST, "Listbox");
  if (GuiListNextSelected(list, LIT_FIRST) < 0) {
    Refuse(TXT_NOTHING_SELECTED_CAPTION, WLS(TXT_NOTHING_SELECTED));
    return;
  }
  // Entering the work directory only tests that it can be reached; the start directory is set
  // again below, and the runs get their directory through RunProgStart.
  if (ChangeDirectory(WorkDirectory) != 0) {
    Refuse(TXT_WORK_DIRECTORY_STOP_CAPTION,
           WLS(TXT_WORK_DIRECTORY_STOP) + " " + WLS(TXT_DELETE_TITLE));
    return;
  }
  ChangeDirectory(StartDirectory);

  DeleteJob job;
  job.total = GuiGetPropertyLong(list, GUIPROP_LISTCOUNT);
  for (LONG i = GuiListNextSelected(list, LIT_FIRST); i >= 0; i = GuiListNextSelected(list, i))
    job.names.push_back(ListedMemberName(GuiListItemText(list, i)));
  job.program = program;
  job.archive = CurrentArchive;
  job.eaText = ArchiveEAText;
  PendingDelete = std::move(job);

  // The end of an earlier run leaves this at 1, which would stop the new thread before its first
  // name. Like PendingDelete and the progress values, it has to be set before the thread starts.
  StopRequested = 0;
  ProgressMode = "";
  ProgressTitle = WLS(TXT_DELETE_TITLE);
  PercentDone = 0;
  ActiveFrame = DeleteFrame;
  ThdDeleteHandle = GuiThreadStart(ThdDelete, ThreadStackSize, DeleteFrame);
  // With a progress window, Cancel stays disabled here. Without one, it is enabled again and
  // becomes the way to stop the run.
  const ProgramSettings& s = CommittedSettings;
  if (s.OptMinimizeWhileProcessing != 0 || s.OptDisplayProgress != 0)
    RunProgressFrame(MainFrame);
  else
    Controls.enable(IDC_DELETE_CANCEL, true);
}

void CancelClick() {
  EnterProcedure("DeleteFrame.CancelButton.Click");
  // One button with two uses: during a run it asks for a stop and leaves the window open until
  // ThreadEnded closes it; otherwise it closes the window at once.
  if (!StopWhileRunning(ThdDeleteHandle)) GuiDismissDialog(DeleteFrame, 0);
}

// A close while the thread runs stops the run instead; the window closes at its end.
LONG CloseQuery() { return StopWhileRunning(ThdDeleteHandle) ? 0 : 1; }

void ThreadEnded(const GuiThreadHandle& thread) {
  EnterTracedProcedure("DeleteFrame.ThreadEnded");
  // The end of some other thread must not close this window.
  if (!GuiThreadHandleEqual(thread, ThdDeleteHandle)) return;
  // Cleared before the dismissal below, because CloseQuery asks this handle whether a run is still
  // going on.
  ThdDeleteHandle = GuiNoThread();
  StopRequested = 1;
  ArchiveToOpen = CurrentArchive;
  CloseEndedProgressFrame();
  // A minimize while processing hid the main window with this one; it shows again.
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  GuiDismissDialog(DeleteFrame, 0);
  // The archive is opened again after every run, also a stopped or failed one, with the name set
  // in ArchiveToOpen above.
  MainWindow().OpenArchive();
}

void HelpClick() {
  EnterProcedure("DeleteFrame.HelpButton.Click");
  GuiSetHelpLibrary(nullptr, 0);
  GuiHelpPanel(kHelpPanel);
}

void Destroy() {
  EnterProcedure("DeleteFrame.Destroy");
  if (Controls.checked(IDC_DELETE_SAVE_SETTINGS))
    WinStoreWindowPos("Quillarn", kPlacementKey, DeleteFrame.window);
  // The window is going away, so it must not stay recorded as the active one.
  ActiveFrame = GuiNoWindow();
}

GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(DeleteFrame, "DeleteFrame");
    e.control(IDC_DELETE_DELETE, "DeleteButton")
        .control(IDC_DELETE_CANCEL, "CancelButton")
        .control(IDC_DELETE_HELP, "HelpButton");
    e.on("DeleteFrame.Create", Run<Create>);
    e.on("DeleteFrame.Size", Run<Size>);
    e.on("DeleteFrame.Activate", Run<Activate>);
    e.on("DeleteFrame.DeleteButton.Click", Run<DeleteClick>);
    e.on("DeleteFrame.CancelButton.Click", Run<CancelClick>);
    e.on("DeleteFrame.HelpButton.Click", Run<HelpClick>);
    // Needs a handler of its own because its answer counts: 0 keeps the window open, 1 lets it
    // close.
    e.on("DeleteFrame.Close", [](GuiEvent&) { return CloseQuery(); });
    e.on("DeleteFrame.ThreadEnded", [](GuiEvent& event) {
      ThreadEnded(event.thread);
      return 0;
    });
    e.on("DeleteFrame.Destroy", Run<Destroy>);
    return e;
  }();
  return events;
}

void InformRefused(const GuiString& name) {
  Inform(TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(name));
}

// The runs of one delete; true when one of them changed the archive.
bool DeleteMembers(const DeleteJob& job, bool pkzip) {
  // An archive name that cannot be written as an argument ends the delete before any run; the
  // false result also keeps ThdDelete from writing attributes.
  const GuiString archive = ProgramArgument(job.archive, ArgumentUse::ZipArchive);
  if (archive.isNothing()) {
    InformRefused(job.archive);
    return false;
  }
  const ArchiveRunFolder folder(job.archive);
  if (!folder.Ready()) {
    folder.TellNotReady(DeleteFrame);
    return false;
  }
  // The runs share one temporary folder, and the same object puts the archive back after a failed
  // run, so it has to outlive them all.
  const GuiString prefix = DeletePrefix(pkzip, folder.Folder());
  RunProgStart start;
  start.directory = FullPath(WorkDirectory);
  bool changed = false, unwritable = false;
  // Judges single runs and the list run alike. Any failure first puts the archive back; after a
  // stop request no message follows, as the failure is then expected. Once one run has succeeded,
  // changed stays true whatever the later ones do.
  const auto judge = [&](LONG result) {
    if (result != 0) folder.PutBackAfterFailure();
    if (result == 0) {
      changed = true;
    } else if (StopRequested != 1) {
      AppendOutputToErrorFile();
      // A full drive fails every further run alike: told once, the delete ends.
      unwritable = TellArchiveNotWritten(DeleteFrame, job.archive);
      if (!unwritable) ErrorMessage(DeleteFrame, result);
    }
  };

  const GuiString listFile = NextTempFile();
  // The file is opened for appending, so lines left in it from before would delete members nobody
  // selected.
  GuiKill(listFile);
  GuiFile* list = nullptr;
  // PKZIP gets each name in a run of its own and needs no list. If the file cannot be opened,
  // names meant for it are refused one by one, while names with a run of their own are still
  // deleted.
  if (!pkzip && GuiFileOpen(listFile, GuiFileModeAppendRead | GuiFileModeText, &list) != GuiFileOk)
    list = nullptr;
  LONG done = 0, written = 0;
  GuiString lastName;
  StoredNames stored(job.archive);
  for (const GuiString& name : job.names) {
    if (StopRequested == 1 || unwritable) break;
    ++done;
    // Measured against every line of the list, not only the selected ones: three names from a list
    // of 12 give 8, 16 and 25. An empty total gives 100 and avoids a division by zero.
    PercentDone = SHORT(job.total > 0 ? done * 100 / job.total : 100);
    // The stored name goes to the program, while messages keep the name as listed.
    const DeleteItem item = DeleteItemFor(pkzip ? name : stored.Of(name), pkzip, prefix, archive);
    if (item.kind == DeleteItem::Refused) {
      InformRefused(name);
    } else if (item.kind == DeleteItem::Single) {
      ErrorActivity = GuiString("*Deleting (") + name + ")*";
      start.literalFrom = item.literalFrom;
      judge(RunProg(job.program, item.text, "", OutputFile, ErrorFile, start));
    } else if (list != nullptr) {
      GuiFilePrintLine(list, item.text);
      ++written;
      lastName = name;
    } else {
      InformRefused(name);
    }
  }
  // Closed before the run below, so that the program finds all lines written.
  if (list != nullptr) GuiFileClose(list);
  if (written > 0 && StopRequested != 1 && !unwritable) {
    ErrorActivity = GuiString("*Deleting (") + lastName + ")*";
    // The start values are reused, and a single run may have left its own offset here.
    start.literalFrom = 0;
    judge(RunProg(job.program, DeleteListParameters(prefix, archive), listFile, OutputFile,
                  ErrorFile, start));
  }
  return changed;
}

}  // namespace

GuiString DeletePrefix(bool pkzip, const GuiString& tempFolder) {
  const GuiString folder =
      GuiLen(tempFolder) > 0 ? ProgramArgument(tempFolder, ArgumentUse::File) : GuiString();
  if (pkzip) return folder.isNothing() ? GuiString(" /del ") : " /temp=" + folder + " /del ";
  return folder.isNothing() ? GuiString(" -d ") : " -b " + folder + " -d ";
}

DeleteItem DeleteItemFor(const GuiString& name, bool pkzip, const GuiString& prefix,
                         const GuiString& archive) {
  DeleteItem item;
  const GuiString line = ListFileEntry(name, ArgumentUse::Member);
  // With Info-ZIP, "a.txt" can go into the list, while "my file.txt" gets a run of its own because
  // of its blank, as does a name that has no list form.
  if (pkzip || GuiInStr(name, " ", 1) > 0 || line.isNothing()) {
    const GuiString member = ProgramArgument(name, ArgumentUse::Member);
    // Nothing can be run for this name, so the item goes back as it was constructed, without text.
    if (member.isNothing()) return item;
    const GuiString head = prefix + archive + " ";
    item.kind = DeleteItem::Single;
    item.text = head + member;
    // Marks where the member name begins: with the prefix " -d " and the archive "a.zip" the head
    // is 4 + 5 + 1 = 10 characters long, so the name starts behind the tenth.
    item.literalFrom = GuiLen(head);
    return item;
  }
  item.kind = DeleteItem::ListLine;
  item.text = line;
  return item;
}

GuiString DeleteListParameters(const GuiString& prefix, const GuiString& archive) {
  // The names are not on the command line: "-@" makes Zip read them from its standard input, for
  // which DeleteMembers passes the list file.
  return prefix + " -@ " + archive;
}

void ThdDelete() {
  EnterTracedProcedure("ThdDelete");
  ExceptionReportRegistration registration;
  // A copy of its own, so the thread no longer depends on the shared job.
  const DeleteJob job = PendingDelete;
  const bool pkzip = ZipProgramIsPKZIP();
  ErrorAction = "Delete";
  ErrorOrigin = "Delete";
  ErrorProgram = job.program;
  // Zip writes a new archive file, which has none of the old one's attributes.
  const StoredEAs kept = KeepStoredEAs(job.archive);
  // The attributes are written only if a run changed the archive; otherwise the file keeps those
  // it has and gets no new history entry.
  if (DeleteMembers(job, pkzip)) {
    const APIRET rc = CommentsPutEAsAfterChange(job.eaText, kept);
    if (rc != NO_ERROR) ReportCommentEAsNotKept(DeleteFrame, rc);
  }
  // Set whether or not anything was deleted.
  ListingNeeded = 1;
}

MRESULT DeleteFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  HideChildrenWhenMinimized(window, message, first);
  return Events().dispatch(window, message, first, second);
}

void RunDeleteFrame() {
  GuiDefineFrame(DeleteFrame, DLG_DELETE, "Dialog", DeleteFrameDlgProc, 0);
  GuiShowModal(DeleteFrame, MainFrame);
}
