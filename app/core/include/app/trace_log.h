// The trace log: with "/DEBUG" every traced procedure adds an entry to "debug.log" beside
// the settings file. An entry is CurrentProcedure "/" CurrentRoutine "--" time stamp ": "
// text; the stamp ends with a line feed, so every entry takes two lines. Each entry opens,
// appends and closes the file under LogLock, so the log survives an abnormal end.
#pragma once
#include <cstddef>

#include "app/globals.h"
#include "gui/string.h"
#include "os2.h"

// Held around each open-write-close of the log. Created by the main window's start-up and
// closed by the shut-down; entries written after the close go on without the lock.
extern HMTX LogLock;

// When LogEnabled is 1: creates the log anew at path and writes the first entry, "Log
// Begins . . . Version " and ProgramVersion, without the procedure and routine fields.
// From then on the runtime's diagnostic lines go to the log too.
void LogOpen(const GuiString& path);

// When LogEnabled is 1: appends one entry with the text. Failures lose the entry silently.
void LogWrite(const GuiString& text);

// LogWrite for code that must not use the heap (the exception report, which runs inside a
// fault): the entry is built in a fixed buffer and written with the control program's file
// functions; the stamp comes from the system clock in GuiCTime's form.
void LogWriteWithoutHeap(const char* text);

// The trace text of a call: "(" + the arguments joined by "," + ")"; "()" without any.
// An absent (Nothing) argument counts as "".
GuiString LogCallText(const char* const* arguments, size_t count);

namespace trace_detail {
inline const char* ArgumentText(const char* text) { return text; }
inline const char* ArgumentText(const GuiString& text) { return text.text(); }
}  // namespace trace_detail

// Writes the entry of a traced call when the trace log is on: LogCall() writes "()",
// LogCall(application, key) writes "(" application "," key ")". Costs nothing while the log
// is off. Arguments are texts (const char* or GuiString).
template <typename... Arguments>
void LogCall(const Arguments&... arguments) {
  if (LogEnabled != 1) return;
  const char* texts[sizeof...(Arguments) + 1] = {trace_detail::ArgumentText(arguments)..., nullptr};
  LogWrite(LogCallText(texts, sizeof...(Arguments)));
}

// A utility routine's name in CurrentRoutine for the scope, emptied on every way out.
class TracedRoutine {
 public:
  explicit TracedRoutine(const char* name) { CurrentRoutine = name; }
  ~TracedRoutine() { CurrentRoutine = ""; }
  TracedRoutine(const TracedRoutine&) = delete;
  TracedRoutine& operator=(const TracedRoutine&) = delete;
};
