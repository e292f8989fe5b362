// The trace log: the first entry, the entries of traced procedures, and the routing of
// the runtime's diagnostic lines into the log while it is on.
#include "app/trace_log.h"

#include <atomic>

#include "fixed_text.h"
#include "gui/date_format.h"
#include "gui/date_value.h"
#include "gui/diagnostics.h"
#include "gui/file.h"

HMTX LogLock = 0;

namespace {

// Set while this thread writes an entry: a diagnostic line raised by the write itself
// (a time stamp without memory) must not come back into the log.
thread_local bool t_writingEntry = false;

class WritingEntry {
 public:
  WritingEntry() : outer_(t_writingEntry) { t_writingEntry = true; }
  ~WritingEntry() { t_writingEntry = outer_; }

 private:
  bool outer_;
};

// LogLock for one entry. Once the lock has been closed the request fails and the entry
// is written without it.
class LogLockHeld {
 public:
  LogLockHeld() : held_(DosRequestMutexSem(LogLock, SEM_INDEFINITE_WAIT) == NO_ERROR) {}
  ~LogLockHeld() {
    if (held_) DosReleaseMutexSem(LogLock);
  }
  LogLockHeld(const LogLockHeld&) = delete;
  LogLockHeld& operator=(const LogLockHeld&) = delete;

 private:
  bool held_;
};

GuiString TimeStamp() { return GuiCTime(GuiNow()); }

// Opens the log in the given mode, writes one line and closes it; errors are ignored.
void WriteLine(LONG mode, const GuiString& line) {
  GuiFile* file = nullptr;
  if (GuiFileOpen(LogFilePath, mode, &file) != GuiFileOk) return;
  GuiFilePrintLine(file, line);
  GuiFileClose(file);
}

// The runtime's diagnostics go to the log while it is on, else where they went before.
std::atomic<GuiDiagnosticSink> previousSink{nullptr};

void DiagnosticToLog(const char* line) {
  if (LogEnabled == 1 && !t_writingEntry) {
    LogWrite(GuiString(line));
    return;
  }
  if (GuiDiagnosticSink sink = previousSink.load()) sink(line);
}

// The runtime's developer trace lines are written to the log while it is on, else dropped.
void TraceToLog(const char* line) {
  if (LogEnabled == 1 && !t_writingEntry) LogWrite(GuiString(line));
}

void RouteDiagnosticsToLog() {
  GuiDiagnosticSink before = GuiSetDiagnosticSink(DiagnosticToLog);
  if (before != DiagnosticToLog) previousSink.store(before);
  GuiSetTraceSink(TraceToLog);
}

}  // namespace

void LogOpen(const GuiString& path) {
  if (LogEnabled == 1) {
    {
      WritingEntry writing;
      LogLockHeld lock;
      CurrentRoutine = "LogOpen";
      LogFilePath = path;
      WriteLine(GuiFileModeWrite,
                TimeStamp() + ": " + "Log Begins . . . Version " + ProgramVersion);
    }
    // The runtime error reporter's default form hands its text to this sink as well.
    RouteDiagnosticsToLog();
  }
  CurrentRoutine = "";
}

void LogWrite(const GuiString& text) {
  if (LogEnabled != 1) return;
  WritingEntry writing;
  LogLockHeld lock;
  WriteLine(GuiFileModeAppendRead, CurrentProcedure.value() + "/" + CurrentRoutine.value() + "--" +
                                       TimeStamp() + ": " + text);
}

void LogWriteWithoutHeap(const char* text) {
  if (LogEnabled != 1) return;
  char buffer[4096];
  // One byte stays free for the line end, which is kept even when the text is cut.
  FixedText entry(buffer, sizeof buffer - 1);
  char procedure[256], routine[256];
  CurrentProcedure.CopyTo(procedure, sizeof procedure);
  CurrentRoutine.CopyTo(routine, sizeof routine);
  entry.Append(procedure).Append("/").Append(routine).Append("--");
  // The stamp in GuiCTime's form: "Sat Dec 19 13:40:31 2026" and a line feed.
  DATETIME now{};
  if (DosGetDateTime(&now) != NO_ERROR) now = DATETIME{};
  entry.Append(GuiDayNames[now.weekday < 7 ? now.weekday : 0], 3).Append(" ");
  entry.Append(GuiMonthNames[now.month >= 1 && now.month <= 12 ? now.month - 1 : 0], 3);
  entry.Append(" ").AppendDecimal(now.day, 2).Append(" ").AppendDecimal(now.hours, 2);
  entry.Append(":").AppendDecimal(now.minutes, 2).Append(":").AppendDecimal(now.seconds, 2);
  entry.Append(" ").AppendDecimal(now.year <= 9999 ? now.year : 0, 4).Append("\n");
  entry.Append(": ").Append(text);
  const ULONG length = ULONG(entry.length());
  buffer[length] = '\n';

  WritingEntry writing;
  LogLockHeld lock;
  HFILE file = 0;
  ULONG action = 0;
  if (DosOpen(LogFilePath.text(), &file, &action, 0, FILE_NORMAL,
              OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
              OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT,
              nullptr) != NO_ERROR)
    return;
  ULONG position = 0;
  ULONG written = 0;
  if (DosSetFilePtr(file, 0, FILE_END, &position) == NO_ERROR)
    DosWrite(file, buffer, length + 1, &written);
  DosClose(file);
}

GuiString LogCallText(const char* const* arguments, size_t count) {
  GuiString text = "(";
  for (size_t i = 0; i < count; ++i) {
    if (i != 0) text += ",";
    text += GuiString(arguments[i] != nullptr ? arguments[i] : "");
  }
  text += ")";
  return text;
}
