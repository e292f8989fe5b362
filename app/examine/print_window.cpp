// PrintFrame and ThdPrint: the selected members printed one by one on the chosen port,
// each extracted into the work directory first and, with the two-up choice, turned into
// the two-pages-per-sheet stream.
#include "app/frame_events.h"
#include "examine/print_window.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <functional>

#include "dialogs/main_window_ids.h"
#include "dialogs/print_window_ids.h"
#include "app/error_report.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/settings.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "archiver/flavour.h"
#include "archiver/member_names.h"
#include "archiver/password_retry.h"
#include "archiver/pipe_readers.h"
#include "archiver/progress_window.h"
#include "archiver/run_prog.h"
#include "gui/dir.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/frame_controls.h"
#include "gui/help.h"
#include "gui/list.h"
#include "gui/profile.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/thread.h"
#include "examine/two_up.h"
#include "qlnls_texts.h"

namespace {

// Runs a modal window that prints the main list's selected members and the worker thread behind
// it. Create copies the selection and fills the port buttons from the system profile; PrintClick
// freezes the choices into PendingPrint, clears StopRequested and starts ThdPrint, which takes the
// members one after another through extraction, optional two-up conversion and "Print.com". Window
// and thread share StopRequested, ThdPrintHandle and the printer port in CommittedSettings. A
// normal run ends in ThreadEnded, which brings the main window back and closes this one.
constexpr USHORT kHelpPanel = 5007;
constexpr LONG kPortButtons = 6;
// Must not exceed kPortButtons: Create gives printer i the button IDC_PRINT_PORT1 + i, and there
// are six of those.
constexpr size_t kMaxPrinters = 6;
constexpr const char* kPlacementKey = "Print Window Settings";

// What the thread works on, taken from the window when Print is pressed.
struct PrintJob {
  std::vector<std::pair<LONG, GuiString>> lines;  // list index and line, in list order
  bool twoUp = false;
  GuiString program, archive;
};
// The hand-over to the thread: PrintClick fills it before the thread starts, and ThdPrint copies
// it first thing, so later clicks in the list do not change a run under way.
PrintJob PendingPrint;
// The port setting as last known to be unchanged; ThdPrint compares against it to decide whether
// the setting has to be written to the profile.
GuiString PrinterPortAtOpen;

const GuiFrameControls Controls(PrintFrame);

GuiWindowRef PrintList() { return Controls.control(IDC_PRINT_LIST, "Listbox"); }
void Inform(LONG caption, const GuiString& text) { InformBox(PrintFrame, caption, text); }
bool Minimized() { return FrameMinimized(PrintFrame); }

std::string Upper(std::string text) {
  // The lambda takes unsigned char because toupper is undefined for negative values, which a plain
  // char above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

std::string SystemProfileValue(const std::string& key) {
  char value[2048] = {};
  const ULONG n = PrfQueryProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", key.c_str(), "",
                                        value, sizeof value);
  return n > 0 ? std::string(value) : std::string();
}

void Create() {
  EnterTracedProcedure("PrintFrame.Create");
  ActiveFrame = PrintFrame;
  ThdPrintHandle = GuiNoThread();
  SetFrameTitle(PrintFrame, WLS(TXT_PRINT_TITLE));
  const Caption captions[] = {{IDC_PRINT_HEADING, "Static Text", TXT_PRINT_HEADING},
                              {IDC_PRINT_GROUP, "Group Box", TXT_PRINT_TO},
                              {IDC_PRINT_TWO_UP, "Checkbox", TXT_PRINT_TWO_UP},
                              {IDC_PRINT_SAVE_SETTINGS, "Checkbox", TXT_SAVE_SETTINGS},
                              {IDC_PRINT_PRINT, "Push Button", TXT_PRINT_PRINT},
                              {IDC_PRINT_CANCEL, "Push Button", TXT_CANCEL},
                              {IDC_PRINT_HELP, "Push Button", TXT_HELP}};
  SetCaptions(PrintFrame, captions);
  Controls.setChecked(IDC_PRINT_SAVE_SETTINGS, CommittedSettings.OptSaveColorsFonts != 0);
  Controls.setChecked(IDC_PRINT_TWO_UP, CommittedSettings.OptLaserJet2Up != 0);

  GuiWindowRef main;
  GuiControlFromId(MainFrame, main, IDC_MAIN_LIST, "Listbox");
  const GuiWindowRef list = PrintList();
  // Walks the main list's selection; a negative index ends it. The lines keep their order, which
  // is also the order of printing.
  for (LONG i = GuiListNextSelected(main, LIT_FIRST); i >= 0; i = GuiListNextSelected(main, i))
    GuiListInsert(list, LIT_END, GuiListItemText(main, i));
  const LONG count = GuiGetPropertyLong(list, GUIPROP_LISTCOUNT);
  // All copied lines start out selected, so Print without further choice takes them all, and
  // deselecting a line leaves that member out.
  for (LONG i = 0; i < count; ++i) GuiListSelect(list, i, 1);

  const GuiString keys = GuiTrim(GuiProfileKeys(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER"));
  const std::vector<PrinterEntry> printers =
      PrinterTable(keys.isNothing() ? "" : keys.text(), SystemProfileValue);
  if (printers.empty()) {
    Inform(TXT_PRINT_NO_PRINTER_CAPTION, WLS(TXT_PRINT_NO_PRINTER));
    return;
  }
  // Compared in upper case, as PrinterTable also delivers LPT and COM ports: a stored "lpt1" finds
  // the button "LPT1, ...".
  const std::string setting =
      Upper(CommittedSettings.PrinterPort.isNothing() ? "" : CommittedSettings.PrinterPort.text());
  // The first button is the fallback when no printer has the stored port.
  LONG checked = IDC_PRINT_PORT1;
  bool matched = false;
  for (size_t i = 0; i < printers.size(); ++i) {
    const LONG id = IDC_PRINT_PORT1 + LONG(i);
    GuiWindowRef button = Controls.control(id, "Radio Button");
    GuiSetPropertyText(button, GUIPROP_TEXT, (printers[i].port + ", " + printers[i].model).c_str());
    GuiSetProperty(button, GUIPROP_VISIBLE, 1);
    // The first match wins, since two printers may share one port and only one button can be
    // checked.
    if (!matched && Upper(printers[i].port) == setting) checked = id, matched = true;
  }
  Controls.setChecked(checked, true);
  PrinterPortAtOpen = CommittedSettings.PrinterPort;
  RestoreWindowSettings(PrintFrame, PrintFrame.window, kPlacementKey);
}

// Takes the port back out of the button's text, which Create built as port, ", " and model, so
// that format and PortOfPrinterText must change together. The choice goes into the settings in
// memory at once; ThdPrint writes it to the profile.
void PortClick(LONG id) {
  const GuiString text = GuiGetPropertyText(Controls.control(id, "Radio Button"), GUIPROP_TEXT);
  CommittedSettings.PrinterPort = PortOfPrinterText(text.isNothing() ? "" : text.text()).c_str();
}

void PrintClick() {
  EnterTracedProcedure("PrintFrame.PrintButton.Click");
  // A second click during a run must not replace PendingPrint or the thread handle.
  if (GuiThreadRuns(ThdPrintHandle)) return;
  PrintJob job;
  const GuiWindowRef list = PrintList();
  for (LONG i = GuiListNextSelected(list, LIT_FIRST); i >= 0; i = GuiListNextSelected(list, i))
    job.lines.emplace_back(i, GuiListItemText(list, i));
  job.twoUp = Controls.checked(IDC_PRINT_TWO_UP);
  job.program = CommittedSettings.UnZipProgram;
  job.archive = CurrentArchive;
  PendingPrint = std::move(job);

  // Has to be cleared before the thread starts: ThreadEnded leaves it at 1, and ThdPrint would
  // break off before its first member.
  StopRequested = 0;
  ProgressTitle = WLS(TXT_PRINT_TITLE);
  ProgressMode = "";
  PercentDone = 0;
  Controls.enable(IDC_PRINT_CANCEL, false);
  ActiveFrame = PrintFrame;
  ThdPrintHandle = GuiThreadStart(ThdPrint, ThreadStackSize, PrintFrame);
  const ProgramSettings& s = CommittedSettings;
  if (s.OptMinimizeWhileProcessing != 0 || s.OptDisplayProgress != 0) {
    RunProgressFrame(PrintFrame);
    // The window stays until the thread has ended; its end closes it.
    if (!GuiThreadRuns(ThdPrintHandle) && ThdPrintHandle.record() == nullptr) {
      ActiveFrame = GuiNoWindow();
      GuiDismissDialog(PrintFrame, 0);
    }
  } else {
    // Without a progress window Cancel is needed here, as CancelClick turns into a stop request
    // while the thread runs.
    Controls.enable(IDC_PRINT_CANCEL, true);
  }
}

void CancelClick() {
  EnterProcedure("PrintFrame.CancelButton.Click");
  if (!StopWhileRunning(ThdPrintHandle)) GuiDismissDialog(PrintFrame, 0);
}

// The close command while the thread runs stops the run; the window closes at its end.
LONG CloseQuery() { return StopWhileRunning(ThdPrintHandle) ? 0 : 1; }

void ThreadEnded(const GuiThreadHandle& thread) {
  EnterTracedProcedure("PrintFrame.ThreadEnded");
  // The end of a thread other than the current print thread must not close the window.
  if (!GuiThreadHandleEqual(thread, ThdPrintHandle)) return;
  ThdPrintHandle = GuiNoThread();
  StopRequested = 1;
  // The progress window is shown only under certain settings and may be gone already, so it is
  // tested before being dismissed.
  if (ProgressFrame.window != NULLHANDLE && WinIsWindow(0, ProgressFrame.window))
    GuiDismissDialog(ProgressFrame, 0);
  // Size hides the main window while this one is minimized; without this line it could stay hidden
  // after the run.
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  ActiveFrame = GuiNoWindow();
  GuiDismissDialog(PrintFrame, 0);
}

void Size() {
  EnterProcedure("PrintFrame.Size");
  // Minimizing takes the main window away too, so that the pair disappears together; the restore
  // below shows it again.
  if (Minimized()) {
    GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 0);
    return;
  }
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  // Create gives a text only to the buttons that have a printer. The others are hidden again here.
  for (LONG i = 0; i < kPortButtons; ++i) {
    GuiWindowRef button = Controls.control(IDC_PRINT_PORT1 + i, "Radio Button");
    const GuiString text = GuiGetPropertyText(button, GUIPROP_TEXT);
    if (text.isNothing() || GuiLen(text) == 0) GuiSetProperty(button, GUIPROP_VISIBLE, 0);
  }
  GuiActivate(PrintFrame);
}

void Activate() {
  if (Minimized()) GuiRestore(PrintFrame);
}

void Destroy() {
  EnterProcedure("PrintFrame.Destroy");
  if (Controls.checked(IDC_PRINT_SAVE_SETTINGS))
    WinStoreWindowPos("Quillarn", kPlacementKey, PrintFrame.window);
  ActiveFrame = GuiNoWindow();
}

void HelpClick() {
  EnterProcedure("PrintFrame.HelpButton.Click");
  GuiSetHelpLibrary(nullptr, 0);
  GuiHelpPanel(kHelpPanel);
}

GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(PrintFrame, "PrintFrame");
    e.control(IDC_PRINT_PRINT, "PrintButton")
        .control(IDC_PRINT_CANCEL, "CancelButton")
        .control(IDC_PRINT_HELP, "HelpButton");
    // Control name and event name come from the same array entry, so the two agree however a name
    // is spelled.
    const char* names[kPortButtons] = {"Port1RB", "Prot2RB", "Port3RB",
                                       "Port4RB", "Port5RB", "Port6RB"};
    for (LONG i = 0; i < kPortButtons; ++i) {
      const LONG id = IDC_PRINT_PORT1 + i;
      e.control(USHORT(id), names[i]);
      e.on(std::string("PrintFrame.") + names[i] + ".Click", [id](GuiEvent&) {
        PortClick(id);
        return 0;
      });
    }
    e.on("PrintFrame.Create", Run<Create>);
    e.on("PrintFrame.Size", Run<Size>);
    e.on("PrintFrame.Activate", Run<Activate>);
    e.on("PrintFrame.PrintButton.Click", Run<PrintClick>);
    e.on("PrintFrame.CancelButton.Click", Run<CancelClick>);
    e.on("PrintFrame.HelpButton.Click", Run<HelpClick>);
    e.on("PrintFrame.Close", [](GuiEvent&) { return CloseQuery(); });
    e.on("PrintFrame.ThreadEnded", [](GuiEvent& event) {
      ThreadEnded(event.thread);
      return 0;
    });
    e.on("PrintFrame.Destroy", Run<Destroy>);
    return e;
  }();
  return events;
}

// The TempFiles entry of the extracted file: the one that names it already, else a new
// one; false when the table is full.
bool KeepTempFile(const GuiString& path) {
  // Slots are used from 1 up, so the table holds at most kTempFileSlots - 1 files. A path already
  // present takes no second slot, as when the same member is printed twice.
  for (SHORT i = 1; i <= TempFileCount && i < kTempFileSlots; ++i)
    if (TempFiles[i] == path) return true;
  if (TempFileCount >= kTempFileSlots - 1) return false;
  TempFileCount = SHORT(TempFileCount + 1);
  TempFiles[TempFileCount] = path;
  return true;
}

// A port the spooler knows by name: letters and digits only, so that the setting can never
// add an argument to the print command.
bool PlainPort(const GuiString& port) {
  // An empty port is refused too. "LPT1" passes, while "LPT1 /X" fails at the blank.
  if (port.isNothing() || GuiLen(port) == 0) return false;
  for (const char* c = port.text(); *c != '\0'; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
  return true;
}

// An early end: its box, and the thread's end with result 2.
void EarlyEnd(LONG caption, const GuiString& text) {
  // Only shows the box and gives Print back; the caller must return by itself afterwards.
  Inform(caption, text);
  Controls.enable(IDC_PRINT_PRINT, true);
}

// Extracts, converts and prints one member (stored: the name UnZip is given); false when
// the run stops here.
bool PrintMember(const PrintJob& job, const GuiString& member, const GuiString& stored,
                 bool pkzip) {
  // The result decides about the rest of the run: a full TempFiles table or a failed extraction
  // gives false and ends it, while a refused name, a failed copy or a failed print is reported and
  // the next member follows.
  const GuiString path = WorkDirectory + "\\" + ViewFileName(member);
  // Entered before the extraction, so that the file is on record even when the run breaks off
  // halfway.
  if (!KeepTempFile(path)) {
    Inform(TXT_PRINT_FILE_CAPTION, WLS(TXT_PRINT_FILE));
    return false;
  }
  ErrorActivity = "*extracting file to print*";
  const GuiString quoted = ProgramArgument(stored, ArgumentUse::Member);
  const GuiString archive = QuotedArchive();
  if (quoted.isNothing() || archive.isNothing()) {
    Inform(TXT_COMMAND_LINE_REFUSAL_CAPTION,
           CommandLineRefusal(quoted.isNothing() ? member : job.archive));
    return true;
  }
  GuiKill(path);  // a failed run never leaves an older file to be printed
  const LONG result =
      pkzip ? UnZipAndCheckForPassword("/nofix /ext=all /over /path=none " + archive + " " + quoted,
                                       PrintFrame, WorkDirectory)
            : UnZipAndCheckForPassword("-p -qq " + archive + " " + quoted, PrintFrame,
                                       WorkDirectory, path);
  ErrorActivity = "";
  // PKZIP must return 0, whereas the other kind may return warnings up to MinimumOkUnZipError:
  // with a limit of 1, result 1 still prints and 2 stops the run.
  const bool failed = pkzip ? result != 0 : result > CommittedSettings.MinimumOkUnZipError;
  // After a stop request a failing result is expected, so no message is shown, but the run still
  // ends below.
  if (failed && StopRequested != 1) {
    ErrorMessage(PrintFrame, result);
    if (pkzip ? (result == 11 || result == 99) : result == 50) {
      SplitPath(path);
      Inform(TXT_DISK_FULL_CAPTION, SplitDrive + CrLf + WLS(TXT_DISK_FULL));
    }
  }
  if (failed) return false;

  if (job.twoUp) {
    const GuiString work = TwoUpWorkFile(path);
    // TwoUp appends to its output, so a leftover work file would be printed ahead of the new
    // pages.
    GuiKill(work);
    TwoUp(path, work);
    // The stream replaces the extracted file under its own name, so the print step and the
    // TempFiles entry need only one path.
    const bool copied = DosCopy(work.text(), path.text(), DCPY_EXISTING) == NO_ERROR;
    GuiKill(work);
    if (!copied) {
      Inform(TXT_PRINT_FILE_CAPTION, path + CrLf + WLS(TXT_PRINT_FILE));
      return true;
    }
  }
  // Read from the settings for each member, not from the job.
  const GuiString port = CommittedSettings.PrinterPort;
  const GuiString file = CommandLineArgument(path, ArgumentUse::File);
  RunProgStart start;
  start.directory = FullPath(WorkDirectory);
  // With an unusable port or file name "Print.com" is not started; -1 then leads to the same
  // message as a failed print.
  const LONG printed =
      PlainPort(port) && !file.isNothing()
          ? RunProg("Print.com", "/D:" + port + " " + file, "", "nul", "nul", start)
          : -1;
  if (printed != 0 && StopRequested != 1)
    Inform(TXT_PRINT_FAILED_CAPTION, path + CrLf + WLS(TXT_PRINT_FAILED));
  return true;
}

}  // namespace

GuiString DateTime(SHORT year, SHORT month, SHORT day, SHORT hour, SHORT minute, SHORT second) {
  TracedRoutine routine("DateTime");
  std::time_t when = std::time(nullptr);
  std::tm local{};
  if (year != 0) {
    local.tm_sec = second, local.tm_min = minute, local.tm_hour = hour;
    // The tm fields count months from 0 and years from 1900: May 1996 becomes 4 and 96.
    local.tm_mday = day, local.tm_mon = month - 1, local.tm_year = year - 1900;
    // A negative value lets mktime find out by itself whether daylight saving time applies on that
    // date.
    local.tm_isdst = -1;
    when = std::mktime(&local);
  }
  localtime_r(&when, &local);
  char buffer[69] = {};
  std::strftime(buffer, sizeof buffer, "%x %X %p", &local);
  return GuiString(buffer);
}

std::vector<PrinterEntry> PrinterTable(
    const std::string& keys, const std::function<std::string(const std::string&)>& value) {
  std::vector<std::string> names;
  std::string rest = keys;
  // Stops at the sixth name or when no tab is left, in which case rest holds the last key.
  for (size_t tab; names.size() < kMaxPrinters && (tab = rest.find('\t')) != std::string::npos;) {
    names.push_back(rest.substr(0, tab));
    rest.erase(0, tab + 1);
  }
  // After a trailing tab rest is empty and adds nothing; after six names it holds keys that are
  // not to be looked at.
  if (!rest.empty() && names.size() < kMaxPrinters) names.push_back(rest);
  std::vector<PrinterEntry> table;
  for (const std::string& name : names) {
    const std::string text = value(name);
    const std::string head = Upper(text.substr(0, 3));
    PrinterEntry entry;
    // For "LPT1Q.LaserJet;x" the port is "LPT1" and the model "LaserJet", the text between the
    // first "." and the next ";". Other values leave an entry with an empty port, which is sorted
    // out below.
    if (head == "LPT" || head == "COM") {
      entry.port = Upper(text.substr(0, 4));
      const size_t dot = text.find('.');
      if (dot == std::string::npos) {
        entry.model = "unknown";
      } else {
        const size_t end = text.find(';', dot + 1);
        entry.model =
            text.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
      }
    }
    table.push_back(entry);
  }
  if (table.empty()) return table;
  if (table.size() > 1) {
    const PrinterEntry first = table.front();
    table.erase(std::remove_if(table.begin(), table.end(),
                               [](const PrinterEntry& e) { return e.port.empty(); }),
                table.end());
    // When no entry has a usable port, one is put back so that front() below is valid and leads to
    // the default printer.
    if (table.empty()) table.push_back(first);
  }
  if (table.front().port.empty()) return {{"PRN", "Default printer"}};
  // Ports compare as text, so "COM2" comes before "LPT1"; the stable sort keeps printers on the
  // same port in profile order.
  std::stable_sort(table.begin(), table.end(),
                   [](const PrinterEntry& a, const PrinterEntry& b) { return a.port < b.port; });
  return table;
}

std::string PortOfPrinterText(const std::string& text) {
  std::string port = text.substr(0, 4);
  // "PRN, Default printer" is cut to "PRN," and loses the comma; "LPT1, LaserJet" is cut to "LPT1"
  // and stays.
  if (port.size() == 4 && port[3] == ',') port.pop_back();
  return port;
}

GuiString TwoUpWorkFile(const GuiString& extracted) {
  const LONG length = GuiLen(extracted);
  const LONG nameStart = length - GuiLen(GuiPathFileName(extracted));
  const std::string text(extracted.view());
  const size_t dot = text.find_last_of('.');
  // A dot before the file name belongs to a directory: in "D:\W.X\README" the name starts at 7 and
  // the last dot is at 4, so the result is "D:\W.X\README.~xx".
  if (dot == std::string::npos || LONG(dot) < nameStart) return extracted + ".~xx";
  return (text.substr(0, dot) + ".~xx").c_str();
}

void ThdPrint() {
  EnterTracedProcedure("ThdPrint");
  ExceptionReportRegistration registration;
  const PrintJob job = PendingPrint;
  Controls.enable(IDC_PRINT_PRINT, false);
  ErrorAction = "Print";
  ErrorOrigin = "Print";
  ErrorProgram = job.program;
  GuiKill(ErrorFile);
  const bool pkzip = UnZipProgramIsPKZIP();
  // Missing means both tests fail: the program is neither found under the name as given nor along
  // the search path.
  if (QueryExists(job.program) != 0 && SearchPath(job.program) != 0) {
    EarlyEnd(TXT_UNZIP_MISSING_CAPTION, job.program + CrLf + WLS(TXT_UNZIP_MISSING));
    return;
  }
  if (job.lines.empty()) {
    EarlyEnd(TXT_PRINT_NOTHING_TO_PRINT_CAPTION, WLS(TXT_PRINT_NOTHING_TO_PRINT));
    return;
  }
  const GuiWindowRef list = PrintList();
  StoredNames stored(job.archive);
  for (const auto& [index, line] : job.lines) {
    // A stop request takes effect here between members; the port setting is still saved after the
    // loop.
    if (StopRequested == 1) break;
    // Tested anew for each member, since the directory can vanish during a long run.
    if (QueryPathExists(WorkDirectory) != 0) {
      EarlyEnd(TXT_WORK_DIRECTORY_CAPTION, WorkDirectory + CrLf + WLS(TXT_WORK_DIRECTORY));
      return;
    }
    // The name exactly as listed: a trimmed name could print another member.
    const GuiString member = ListedMemberName(line);
    // A name ending in "/" is a directory entry with nothing to print; it ends the whole run, not
    // just this member.
    if (GuiLen(member) == 0 || GuiRight(member, 1) == GuiString("/")) {
      EarlyEnd(TXT_PRINT_NO_FILE_NAME_CAPTION, member + CrLf + WLS(TXT_PRINT_NO_FILE_NAME));
      return;
    }
    // PKZIP is given the name as listed, the other kind the name StoredNames finds for it in the
    // archive.
    if (!PrintMember(job, member, pkzip ? member : stored.Of(member), pkzip)) break;
    // A member that has been dealt with loses its selection, so the lines still selected show what
    // remains.
    GuiListSelect(list, index, 0);
  }
  // Reached when the loop finishes or breaks off, but not after an early end, which returns before
  // it.
  if (CommittedSettings.PrinterPort != PrinterPortAtOpen) {
    IniHandle = GuiProfileOpen(IniFilePath);
    if (IniHandle != NULLHANDLE) {
      WriteSetting(setting_key::kPrinterPort, CommittedSettings.PrinterPort);
      GuiProfileClose(IniHandle);
    }
    IniHandle = NULLHANDLE;
    PrinterPortAtOpen = CommittedSettings.PrinterPort;
  }
}

MRESULT PrintFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  HideChildrenWhenMinimized(window, message, first);
  return Events().dispatch(window, message, first, second);
}

void RunPrintFrame() {
  GuiDefineFrame(PrintFrame, DLG_PRINT, "Dialog", PrintFrameDlgProc, 0);
  GuiShowModal(PrintFrame, MainFrame);
}
