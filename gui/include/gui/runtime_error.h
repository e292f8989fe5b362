// The runtime error report: misuse of a runtime statement is reported and the program goes on.
// The report is a title and a text handed to a replaceable reporter. The default reporter shows
// the error box (a message box on the desktop, OK only) on the calling thread; on a thread
// without a message queue, where no box can show, the report goes to the diagnostics sink.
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

// The style of the error box: MB_OK, MB_ERROR and MB_MOVEABLE.
inline constexpr ULONG GUI_RUNTIME_ERROR_STYLE = 0x4040;

// Installs the reporter; null restores the default. Answers the previous reporter.
GuiRuntimeErrorReporter GuiSetRuntimeErrorReporter(GuiRuntimeErrorReporter reporter);

// The cause text of a code ("Unknown error" for codes outside the table).
const char* GuiRuntimeErrorCause(LONG code);

// Builds the report text into buffer (cut to size); answers buffer.
char* GuiRuntimeErrorFormat(char* buffer, size_t size, LONG code, LONG subCode, const char* detail);

// Reports the error with the title "Runtime Error"; answers 0, which the failing statement returns.
LONG GuiRuntimeError(LONG code, LONG subCode, const char* detail);
