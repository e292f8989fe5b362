// The runtime error report: misuse of a runtime statement is reported and the program goes on.
// The report is a title and a text handed to a replaceable reporter; the window system installs
// a message box as the reporter, and until then the report goes to the diagnostics sink.
#pragma once
#include "os2.h"

enum GuiRuntimeErrorCode : LONG {
  GUIERR_NONE = 0,
  GUIERR_OUT_OF_MEMORY = 1,
  GUIERR_DIVIDE_BY_ZERO = 2,
  GUIERR_WINDOW_LOAD_FAILED = 3,
  GUIERR_WINDOW_NOT_CREATED = 4,
  GUIERR_RECURSIVE_EVENT_LOOP = 5,
  GUIERR_THREAD_ALREADY_STARTED = 6,
  GUIERR_THREAD_NOT_STARTED = 7,
};

// Shows one report; the text holds line feeds between its three lines.
using GuiRuntimeErrorReporter = void (*)(const char* title, const char* text);

// Installs the reporter; null restores the default. Answers the previous reporter.
GuiRuntimeErrorReporter GuiSetRuntimeErrorReporter(GuiRuntimeErrorReporter reporter);

// The cause text of a code ("Unknown error" for codes outside the table).
const char* GuiRuntimeErrorCause(LONG code);

// Builds the report text into buffer (cut to size); answers buffer.
char* GuiRuntimeErrorFormat(char* buffer, size_t size, LONG code, LONG subCode, const char* detail);

// Reports the error with the title "Runtime Error"; answers 0, which the failing statement returns.
LONG GuiRuntimeError(LONG code, LONG subCode, const char* detail);
