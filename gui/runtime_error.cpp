// The runtime error report.
#include "gui/runtime_error.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "gui/diagnostics.h"

namespace {

// Hands the title and each line of the text to the diagnostics sink.
void ReportToDiagnostics(const char* title, const char* text) {
  GuiDiagnostic(title);
  const char* line = text;
  for (;;) {
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) {
      GuiDiagnostic(line);
      return;
    }
    GuiDiagnosticFormat("%.*s", static_cast<int>(end - line), line);
    line = end + 1;
  }
}

// The error box on the desktop; it waits until OK is pressed. A box that cannot show (no
// message queue on this thread) does not lose the report.
void ReportWithBox(const char* title, const char* text) {
  if (WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 0, GUI_RUNTIME_ERROR_STYLE) ==
      MBID_ERROR)
    ReportToDiagnostics(title, text);
}

std::atomic<GuiRuntimeErrorReporter> currentReporter{ReportWithBox};

}  // namespace

GuiRuntimeErrorReporter GuiSetRuntimeErrorReporter(GuiRuntimeErrorReporter reporter) {
  return currentReporter.exchange(reporter != nullptr ? reporter : ReportWithBox);
}

const char* GuiRuntimeErrorCause(LONG code) {
  static const char* const causes[] = {
      "No Error",           "Out of memory",        "Divide by zero",         "Window load failed",
      "Window not created", "Recursive event loop", "Thread already started", "Thread not started",
  };
  if (code < 0 || code >= static_cast<LONG>(sizeof causes / sizeof causes[0]))
    return "Unknown error";
  return causes[code];
}

char* GuiRuntimeErrorFormat(char* buffer, size_t size, LONG code, LONG subCode,
                            const char* detail) {
  // The detail is cut so that the whole text fits a fixed buffer: the report must not need the
  // heap.
  char detailPart[256] = "";
  if (detail != nullptr && detail[0] != '\0')
    std::snprintf(detailPart, sizeof detailPart, "(%.253s)", detail);
  std::snprintf(buffer, size, "ErrCode: %08lX\nSubCode: %08lX %s\nCause: %s.",
                static_cast<unsigned long>(static_cast<ULONG>(code)),
                static_cast<unsigned long>(static_cast<ULONG>(subCode)), detailPart,
                GuiRuntimeErrorCause(code));
  return buffer;
}

LONG GuiRuntimeError(LONG code, LONG subCode, const char* detail) {
  char text[512];
  GuiRuntimeErrorFormat(text, sizeof text, code, subCode, detail);
  currentReporter.load()("Runtime Error", text);
  return 0;
}
