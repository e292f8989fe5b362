// The runtime's diagnostics sink: one place where the runtime's own diagnostic lines go.
// By default they go to standard error; the application routes them to its trace log.
#pragma once

// Receives one diagnostic line, without a line end.
using GuiDiagnosticSink = void (*)(const char* line);

// Installs the sink; null restores the default (standard error). Answers the previous sink.
GuiDiagnosticSink GuiSetDiagnosticSink(GuiDiagnosticSink sink);

// Hands one line to the sink.
void GuiDiagnostic(const char* line);

// Formats a line as printf does (cut to 1023 characters) and hands it to the sink.
void GuiDiagnosticFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
