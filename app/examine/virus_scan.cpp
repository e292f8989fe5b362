// The virus scan of the evaluation directory: MainScan checks the scanner and starts
// ThdScan, which runs it with the user's parameters (a scanner of a known kind with its
// defaults and under the watchdog ThdScanStallCheck, which stops it once its report is
// complete), and ReportFrame, which shows the report and blinks a warning on an infection.
// The known kinds are the two scanners of OS/2 and this host's ClamAV (clamscan and
// clamdscan).
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/frame_events.h"
#include "dialogs/checkout_window_ids.h"
#include "dialogs/main_window_ids.h"
#include "app/error_report.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "archiver/pipe_readers.h"
#include "archiver/run_prog.h"
#include "gui/dir.h"
#include "gui/events.h"
#include "gui/file.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/timer_control.h"
#include "examine/checkout.h"
#include "qlnls_texts.h"

SHORT ScanFinished = 1;

namespace {

constexpr ULONG kBlinkMs = 500;
// The watchdog looks at the report this often.
constexpr ULONG kWatchMs = 1500;
constexpr const char* kPlacementKey = "Report Window Settings";

// Held while the scanner's end is judged: by ThdScan when its run returns, and by the
// watchdog around its stop, so that the stop never reaches a child started after the scan.
std::mutex ScanEndLock;
// Set by the watchdog when it stopped the scanner.
bool ScanStopped = false;
// Posted by ThdScan when the scanner returned, so that the watchdog ends without a wait.
HEV ScanReturned = NULLHANDLE;
// The result of the last scan as ThdScan judged it, for the report window's infection test.
LONG ScanResult = 0;

bool Finished() {
  std::lock_guard lock(ScanEndLock);
  return ScanFinished != 0;
}

bool Holds(const GuiString& text, const char* part) {
  return !text.isNothing() && GuiInStr(text, part, 0) >= 0;
}

void ShowMainActivity(const GuiString& text) {
  MainWindow().SetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, text);
  MainWindow().SaveStatusField1();
}

// The report's lines joined by CR LF, leading empty lines left out; "" when it is missing,
// empty or cannot be read.
GuiString ReportText() {
  GuiString text = "";
  if (!FileDoesExist(ScanReportFile) || QueryFileSize(ScanReportFile) <= 0) return text;
  GuiFile* file = nullptr;
  if (GuiFileOpen(ScanReportFile, GuiFileModeRead | GuiFileModeText, &file) != GuiFileOk)
    return text;
  while (!GuiFileEof(file)) {
    const GuiString line = GuiFileLineInput(file);
    if (line.isNothing()) break;
    text = GuiLen(text) == 0 ? line : text + CrLf + line;
  }
  GuiFileClose(file);
  return text;
}

// --- ReportFrame -------------------------------------------------------------------------

GuiWindowRef& ReportControl(GuiWindowRef& control, LONG id, const char* kind) {
  return GuiControlFromId(ReportFrame, control, id, kind);
}

void ReportCreate() {
  EnterTracedProcedure("ReportFrame.Create");
  SetFrameTitle(ReportFrame, WLS(TXT_SCAN_REPORT_TITLE));
  GuiWindowRef ok, box, entry, warning, timer;
  GuiSetPropertyText(ReportControl(ok, IDC_REPORT_OK, "Push Button"), GUIPROP_TEXT, WLS(TXT_OK));
  ReportControl(box, IDC_REPORT_SAVE_SETTINGS, "Checkbox");
  GuiSetPropertyText(box, GUIPROP_TEXT, WLS(TXT_SAVE_SETTINGS));
  GuiSetProperty(box, GUIPROP_CHECKSTATE, CommittedSettings.OptSaveColorsFonts != 0 ? 1 : 0);
  ErrorAction = "Report";
  ErrorOrigin = "CheckOut";
  ErrorProgram = "Change Directory";
  ErrorActivity = "*changing to Eval directory*";
  const LONG changed = ChangeDirectory(EvalDirectory);
  const GuiString text = ReportText();
  if (GuiLen(text) > 0)
    GuiSetPropertyText(ReportControl(entry, IDC_REPORT_TEXT, "Multi-Line Entry"), GUIPROP_TEXT,
                       text);
  ReportControl(warning, IDC_REPORT_WARNING, "Static Text");
  GuiSetProperty(warning, GUIPROP_VISIBLE, 0);
  GuiSetPropertyText(warning, GUIPROP_TEXT, WLS(TXT_SCAN_WARNING));
  GuiSetColor(warning, PP_BACKGROUNDCOLOR, 0xFF0000);
  GuiSetColor(warning, PP_FOREGROUNDCOLOR, 0xFFFFFF);
  if (ReportShowsInfection(ScannerKindOf(CommittedSettings.ScanProgram), text, ScanResult)) {
    ReportControl(timer, IDC_REPORT_TIMER, "Timer control");
    GuiSetPropertyLong(timer, GUITIMERPROP_INTERVAL, kBlinkMs);
    GuiSetPropertyLong(timer, GUIPROP_ENABLED, 1);
    WinAlarm(HWND_DESKTOP, WA_ERROR);
  }
  if (changed != 0 && GuiLen(text) == 0) ErrorMessage(ReportFrame, changed);
  RestoreWindowSettings(ReportFrame, ReportFrame.window, kPlacementKey);
}

void ReportTick() {
  GuiWindowRef warning;
  ReportControl(warning, IDC_REPORT_WARNING, "Static Text");
  GuiSetProperty(warning, GUIPROP_VISIBLE, GuiGetPropertyLong(warning, GUIPROP_VISIBLE) ? 0 : 1);
}

void ReportOK() {
  EnterProcedure("ReportFrame.OKButton.Click");
  GuiDismissDialog(ReportFrame, 0);
}

void ReportDestroy() {
  EnterProcedure("ReportFrame.Destroy");
  GuiWindowRef box, timer;
  GuiSetPropertyLong(ReportControl(timer, IDC_REPORT_TIMER, "Timer control"), GUIPROP_ENABLED, 0);
  if (GuiGetPropertyLong(ReportControl(box, IDC_REPORT_SAVE_SETTINGS, "Checkbox"),
                         GUIPROP_CHECKSTATE))
    WinStoreWindowPos("Quillarn", kPlacementKey, ReportFrame.window);
}

GuiFrameEvents& ReportEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(ReportFrame, "ReportFrame");
    e.control(IDC_REPORT_OK, "OKButton").control(IDC_REPORT_TIMER, "Timer");
    e.on("ReportFrame.Create", Run<ReportCreate>);
    e.on("ReportFrame.OKButton.Click", Run<ReportOK>);
    e.on("ReportFrame.Timer.Tick", Run<ReportTick>);
    e.on("ReportFrame.Destroy", Run<ReportDestroy>);
    return e;
  }();
  return events;
}

}  // namespace

GuiString ScanParametersInForce() {
  const GuiString params = GuiTrim(CommittedSettings.ScanProgramParams);
  if (GuiLen(params) > 0) return params;
  switch (ScannerKindOf(CommittedSettings.ScanProgram)) {
    case ScannerKind::McAfee:
      return GuiTrim(McAfeeScanParams);
    case ScannerKind::IBM:
      return GuiTrim(IBMAVScanParams);
    case ScannerKind::ClamAV:
      return GuiTrim(GuiPathBaseName(GuiUCase(GuiTrim(CommittedSettings.ScanProgram))) ==
                             GuiString("CLAMDSCAN")
                         ? ClamdScanParams
                         : ClamScanParams);
    case ScannerKind::None:
      break;
  }
  return "";
}

GuiString ScanCommandLine(const GuiString& evalDirectory, const GuiString& parameters,
                          const GuiString& reportFile) {
  const GuiString directory = CommandLineArgument(evalDirectory, ArgumentUse::File);
  if (directory.isNothing()) return GuiString();
  GuiString params = parameters.isNothing() ? GuiString("") : parameters;
  const LONG at = GuiInStr(params, "$$$", 0);
  if (at >= 0) {
    const GuiString report = CommandLineArgument(reportFile, ArgumentUse::Text);
    if (report.isNothing()) return GuiString();
    const bool endsWithIt = GuiRight(params, 3) == GuiString("$$$");
    const GuiString after = endsWithIt ? GuiString("") : GuiMid(params, at + 3, GuiLen(params));
    params = GuiLeft(params, at) + report + after;
  }
  return directory + " " + params;
}

namespace {

// The report's lines.
std::vector<std::string> LinesOf(const GuiString& report) {
  std::vector<std::string> lines;
  const std::string text = report.isNothing() ? std::string() : report.text();
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

bool StartsWith(const std::string& text, const char* part) { return text.rfind(part, 0) == 0; }

// The number after a summary's label ("Infected files: 1"), -1 when there is none.
long NumberAfter(const std::string& line, const char* label) {
  if (!StartsWith(line, label)) return -1;
  const std::string rest = line.substr(std::strlen(label));
  if (rest.empty() || rest.find_first_not_of(" 0123456789") != std::string::npos) return -1;
  return std::atol(rest.c_str());
}

// ClamAV's summary ends with "End Date:", blanks and "YYYY:MM:DD HH:MM:SS". Only the whole
// line counts, and only as the report's last: a file's name can hold a line end, but the
// scanner writes its verdict after every name it reports.
bool EndsWithClamAVSummary(const GuiString& report) {
  std::vector<std::string> lines = LinesOf(report);
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
    lines.pop_back();
  if (lines.empty() || !StartsWith(lines.back(), "End Date:")) return false;
  const size_t from = lines.back().find_first_not_of(' ', std::strlen("End Date:"));
  if (from == std::string::npos) return false;
  const std::string date = lines.back().substr(from);
  static const std::string form = "dddd:dd:dd dd:dd:dd";
  if (date.size() != form.size()) return false;
  for (size_t i = 0; i < form.size(); ++i)
    if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(date[i])) : date[i] != form[i])
      return false;
  return true;
}

}  // namespace

const char* ScanEndMarker(ScannerKind kind) {
  switch (kind) {
    case ScannerKind::McAfee:
      return "Time: ";
    case ScannerKind::IBM:
      return "infected object";
    case ScannerKind::ClamAV:
      return "End Date:";
    case ScannerKind::None:
      break;
  }
  return "";
}

bool ScanReportComplete(ScannerKind kind, const GuiString& report) {
  if (kind == ScannerKind::ClamAV) return EndsWithClamAVSummary(report);
  const char* marker = ScanEndMarker(kind);
  return *marker != '\0' && Holds(report, marker);
}

bool ReportShowsInfection(ScannerKind kind, const GuiString& report, LONG result) {
  if (kind == ScannerKind::IBM) return Holds(report, "infected object");
  if (kind == ScannerKind::ClamAV) {
    // Its result 1, a hit ("name: signature FOUND") or the summary's count.
    if (result == 1) return true;
    for (const std::string& line : LinesOf(report)) {
      const size_t hit = line.rfind(" FOUND");
      if ((hit != std::string::npos && hit + 6 == line.size()) ||
          NumberAfter(line, "Infected files:") > 0)
        return true;
    }
    return false;
  }
  if (kind != ScannerKind::McAfee) return false;
  for (const std::string& line : LinesOf(report)) {
    if (line.find("Possibly Infected:") != std::string::npos) {
      const std::string last = line.substr(line.size() >= 4 ? line.size() - 4 : 0);
      if (std::atol(last.c_str()) != 0) return true;
    }
  }
  return false;
}

void MainScan() {
  EnterTracedProcedure("MainScan");
  const bool checkOut = InCheckOutContext();
  const GuiWindowRef& frame = checkOut ? CheckOutFrame : MainFrame;
  const GuiString program = GuiTrim(CommittedSettings.ScanProgram);
  // The scanner is an existing file, given with its path or found along PATH.
  if (!FileDoesExist(program) && (GuiLen(program) == 0 || SearchPath(program) != 0)) {
    InformBox(frame, TXT_SCAN_NO_SCANNER_CAPTION, WLS(TXT_SCAN_MISSING));
    if (checkOut) {
      SetCheckOutStatus(WLS(TXT_SCAN_NO_SCANNER));
    } else {
      ShowMainActivity(WLS(TXT_SCAN_NO_SCANNER));
    }
    return;
  }
  if (GuiThreadRuns(ThdScanHandle)) return;
  ThdScanHandle = GuiThreadStart(ThdScan, ThreadStackSize, frame);
}

void ThdScan() {
  EnterTracedProcedure("ThdScan");
  ExceptionReportRegistration registration;
  const bool checkOut = InCheckOutContext();
  const GuiWindowRef& frame = checkOut ? CheckOutFrame : MainFrame;
  if (checkOut) {
    CheckOutButtonsOff();
    SetCheckOutStatus(WLS(TXT_SCANNING));
    ErrorOrigin = "CheckOut";
  } else {
    MainWindow().DisableZipChangeButtons();
    ShowMainActivity(WLS(TXT_SCANNING));
    ErrorOrigin = "Main";
  }
  const GuiString program = GuiTrim(CommittedSettings.ScanProgram);
  ErrorAction = "Scan";
  ErrorProgram = program;
  const GuiString eval = EvalDirectory;
  ScanResult = 0;
  if (GuiLen(GuiTrim(eval)) == 0 || ChangeDirectory(WorkDirectory) != 0) {
    InformBox(frame, TXT_DIRECTORY_CAPTION, eval + CrLf + WLS(TXT_CHECKOUT_EVAL_UNREACHABLE));
  } else {
    GuiKill(ErrorFile);
    GuiKill(ScanReportFile);
    ErrorActivity = "*Scanning files*";
    const ScannerKind kind = ScannerKindOf(program);
    const GuiString line = ScanCommandLine(eval, ScanParametersInForce(), ScanReportFile);
    if (line.isNothing()) {
      InformBox(frame, TXT_COMMAND_LINE_REFUSAL_CAPTION,
                CommandLineRefusal(CommittedSettings.ScanProgramReportFile));
    } else {
      if (kind != ScannerKind::None) {
        {
          std::lock_guard lock(ScanEndLock);
          ScanStopped = false;
          ScanFinished = 0;
        }
        if (ScanReturned == NULLHANDLE) DosCreateEventSem(nullptr, &ScanReturned, 0, FALSE);
        ULONG posts = 0;
        DosResetEventSem(ScanReturned, &posts);
        ThdScanStallCheckHandle = GuiThreadStart(ThdScanStallCheck, ThreadStackSize, MainFrame);
      }
      LONG result =
          RunProg(program, line, "", "nul", ErrorFile, RunProgStart{FullPath(WorkDirectory)});
      bool stopped = false;
      {
        std::lock_guard lock(ScanEndLock);
        stopped = ScanStopped;
        ScanFinished = 1;
      }
      if (ScanReturned != NULLHANDLE) DosPostEventSem(ScanReturned);
      // A session the watchdog stopped ends as stopped sessions do, with 0; the IBM
      // scanner's result is then 110, ClamAV's the 1 of an infection its report shows.
      if (stopped) {
        result = 0;
        if (kind == ScannerKind::IBM) result = 110;
        if (kind == ScannerKind::ClamAV && ReportShowsInfection(kind, ReportText(), 0)) result = 1;
      }
      ScanResult = result;
      // A scan the user stopped is not reported.
      if (result != 0 && StopRequested != 1) {
        if (!FileDoesExist(ScanReportFile)) {
          ErrorMessage(frame, result);
        } else if (!checkOut) {
          if (QueryFileSize(ScanReportFile) > 0) RunReportFrame(MainFrame);
          StopRequested = 0;
          ShowMainActivity("");
          MainWindow().SetButtons();
        }
      }
    }
  }
  ChangeDirectory(WorkDirectory);
  if (!checkOut) RemoveEvalDirectory();
}

void ThdScanStallCheck() {
  EnterTracedProcedure("ThdScanStallCheck");
  const ScannerKind kind = ScannerKindOf(CommittedSettings.ScanProgram);
  bool seen = false;
  while (!Finished()) {
    // A pass every kWatchMs, sooner only when the scanner has returned.
    DosWaitEventSem(ScanReturned, kWatchMs);
    if (Finished()) break;
    if (!ScanReportComplete(kind, ReportText())) continue;
    if (!seen) {
      seen = true;
      continue;
    }
    std::lock_guard lock(ScanEndLock);
    if (ScanFinished == 0) {
      ScanStopped = true;
      ScanFinished = 1;
      StopSession();
    }
  }
  std::lock_guard lock(ScanEndLock);
  ScanFinished = 1;
}

MRESULT ReportFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return ReportEvents().dispatch(window, message, first, second);
}

void RunReportFrame(const GuiWindowRef& owner) {
  GuiDefineFrame(ReportFrame, DLG_REPORT, "Dialog", ReportFrameDlgProc, 0);
  GuiShowModal(ReportFrame, owner);
}
