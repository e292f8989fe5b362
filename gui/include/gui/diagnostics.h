// The runtime's diagnostics sink: one place where the runtime's own diagnostic lines go.
// By default they go to standard error; the application routes them to its trace log.
// Developer trace lines (the fonts the runtime's controls make, the help file a frame
// selects) have a sink of their own, which only the application installs: without it they
// are dropped, so standard error carries only what a user must read.
#pragma once

// Receives one diagnostic line, without a line end.
using GuiDiagnosticSink = void (*)(const char* line);

// Installs the sink; null restores the default (standard error). Answers the previous sink.
GuiDiagnosticSink GuiSetDiagnosticSink(GuiDiagnosticSink sink);

// Hands one line to the sink.
void GuiDiagnostic(const char* line);

// Formats a line as printf does (cut to 1023 characters) and hands it to the sink.
void GuiDiagnosticFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs the trace sink; null drops the trace lines again. Answers the previous sink.
GuiDiagnosticSink GuiSetTraceSink(GuiDiagnosticSink sink);

// Hands one trace line to the trace sink, if one is installed.
void GuiTrace(const char* line);

// Formats a trace line as printf does (cut to 1023 characters) and hands it to the trace sink.
void GuiTraceFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
