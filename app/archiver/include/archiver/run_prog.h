// Running outside programs. Every archiver, scanner, viewer and system program runs as an
// invisible related child session started by RunProg. The child's standard error (and, for
// a PKZIP program, its standard output) flows through a named pipe that a reader thread
// serves; the child's end arrives on the termination queue. One child runs at a time.
#pragma once
#include <functional>

#include "gui/string.h"
#include "os2.h"

// Process-wide objects, created once by the main window's start-up and closed at exit.
// TermQueueName, ErrorPipeName, OutputPipeName and ChildSessionTitle are program globals.
extern HQUEUE TermQueue;  // session termination queue, first in first out
extern HPIPE ErrorPipe;   // server end; the error reader serves it
extern HPIPE OutputPipe;  // server end; the output reader serves it (PKZIP only)
extern HMTX RunProgLock;  // held by RunProg from the first redirection to the readers' end
// Reset by RunProg before it opens a pipe; posted by the reader once the client is there.
extern HEV ErrorPipeConnected, OutputPipeConnected;
// Reset by a reader when a client connects; posted once it has appended the captured text
// to ErrorFile or OutputFile.
extern HEV ErrorPipeDone, OutputPipeDone;
// The selection counter's wake-up; created here with the other event semaphores.
extern HEV SelectionChanged;
// The session id of the child most recently started (0 before the first start).
extern ULONG ChildSession;

// The buffers of the two pipes (outgoing, incoming).
inline constexpr ULONG kPipeOutgoingBuffer = 80;
inline constexpr ULONG kErrorPipeIncomingBuffer = 4096;
inline constexpr ULONG kOutputPipeIncomingBuffer = 31999;

// RunProg's results besides the child's own result code (0 to 65535).
// The program cannot be found; nothing was deleted or redirected.
inline constexpr LONG kRunProgNotFound = -2;
// The run could not be set up or started: kRunProgSetupFailed + the system's error code of
// the open, duplication, pipe wait or DosStartSession that failed. These codes lie above
// every child result, so a caller's "result above the threshold" check reports them.
// Everything that was redirected has been restored and the lock released.
inline constexpr LONG kRunProgSetupFailed = 0x10000;

// Runs the program and returns its result code (see above). program: the program file
// (blanks around it ignored); parameters: handed over unchanged; input: "" or Nothing leaves
// standard input alone, else an existing file read as standard input; output: "" or Nothing
// leaves standard output alone (except for PKZIP), "nul" discards it, any other name is
// created or replaced; error: "" or Nothing leaves standard error alone, any other text
// ("nul" included) sends it through ErrorPipe into ErrorFile, and every name but "nul" is
// deleted first. A PKZIP program's output always passes through OutputPipe into OutputFile,
// which is then copied over the output file the caller named. Without a WorkDirectory
// nothing is run: kRunProgSetupFailed + ERROR_PATH_NOT_FOUND.
LONG RunProg(const GuiString& program, const GuiString& parameters, const GuiString& input,
             const GuiString& output, const GuiString& error);

// Where a child starts and what of its parameters is names. directory: its working
// directory, given to it at its start, so no other thread's change of the current
// directory reaches it (Nothing or "": the current directory at the call). literalFrom:
// the offset in the parameters from which the arguments reach the program exactly as
// written, never translated as drive paths (member names); it must fall between two
// arguments; 0: none. whileRunning: called on the calling thread again and again while the
// child runs, until its end has come: it answers whether it found work (then it is called
// again at once; else the end is awaited up to 2 ms first); empty: the end is awaited.
struct RunProgStart {
  GuiString directory;
  LONG literalFrom = 0;
  std::function<bool()> whileRunning = nullptr;
};
LONG RunProg(const GuiString& program, const GuiString& parameters, const GuiString& input,
             const GuiString& output, const GuiString& error, const RunProgStart& start);

// Stops the child of every RunProg under way at the call: the running child at once, and
// one whose session is still being started as soon as it exists; a run still setting up
// starts no child and answers kRunProgSetupFailed + ERROR_INTERRUPT. Runs begun after the
// call are not touched.
void StopChildSessions();

// The parameters as the trace log shows them: what follows a password switch ("-s" and
// "/pass=" of PKZIP, "-P" of Info-ZIP) is replaced by "*****".
GuiString MaskedParameters(const GuiString& parameters);

// Start-up, in the main window's order: first the queue and the two pipes, each under the
// first free name "...000" to "...999" (a kind that finds none stays 0, its name ""); then,
// after the instance number has been taken, the semaphores RunProgLock and LogLock
// (unowned), ErrorPipeDone, OutputPipeDone, ErrorPipeConnected, OutputPipeConnected and
// SelectionChanged (reset). Each answers NO_ERROR or the first creation's error code.
APIRET CreateRunProgQueueAndPipes();
APIRET CreateRunProgSemaphores();
// Both of the above, one after the other.
APIRET CreateRunProgObjects();
// The exit's closing, in its order: ErrorPipe, OutputPipe, TermQueue, RunProgLock, LogLock
// and the five event semaphores; every handle is left 0.
void CloseRunProgObjects();
