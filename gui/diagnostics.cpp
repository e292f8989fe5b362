// The diagnostics sink.
#include "gui/diagnostics.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

void WriteToStandardError(const char* line) { std::fprintf(stderr, "%s\n", line); }

std::atomic<GuiDiagnosticSink> currentSink{WriteToStandardError};
std::atomic<GuiDiagnosticSink> traceSink{nullptr};

}  // namespace

GuiDiagnosticSink GuiSetDiagnosticSink(GuiDiagnosticSink sink) {
  return currentSink.exchange(sink != nullptr ? sink : WriteToStandardError);
}

void GuiDiagnostic(const char* line) { currentSink.load()(line != nullptr ? line : ""); }

void GuiDiagnosticFormat(const char* format, ...) {
  // A fixed buffer: the sink must work when the heap is exhausted.
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  GuiDiagnostic(line);
}

GuiDiagnosticSink GuiSetTraceSink(GuiDiagnosticSink sink) { return traceSink.exchange(sink); }

void GuiTrace(const char* line) {
  if (GuiDiagnosticSink sink = traceSink.load()) sink(line != nullptr ? line : "");
}

void GuiTraceFormat(const char* format, ...) {
  GuiDiagnosticSink sink = traceSink.load();
  if (sink == nullptr) return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  sink(line);
}
