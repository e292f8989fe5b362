// The running procedure's name: each procedure that the trace log or the error report can
// name stores it in CurrentProcedure on entry, as "Window.Control.Event" for an event of a
// window and as the procedure's own name otherwise. The name stays after the procedure
// returns, so a report of a later fault names the last procedure entered.
#pragma once
#include "app/globals.h"
#include "app/trace_log.h"

// Stores name as the running procedure's, without a trace entry.
inline void EnterProcedure(const char* name) { CurrentProcedure = name; }

// EnterProcedure, then the procedure's trace entry as LogCall writes it: "()", or the
// arguments in parentheses.
template <typename... Arguments>
void EnterTracedProcedure(const char* name, const Arguments&... arguments) {
  CurrentProcedure = name;
  LogCall(arguments...);
}
