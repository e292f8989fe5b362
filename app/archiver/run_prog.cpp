// RunProg: one outside program as an invisible related child session, its standard
// handles redirected for the run and restored afterwards, its end read from TermQueue.
#include "archiver/run_prog.h"

#include <array>
#include <mutex>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "app/startup.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "archiver/flavour.h"

namespace {

// A reader that serves a pipe answers an open within this time; past it the run fails
// instead of waiting for a reader that is not there.
constexpr ULONG kServeWaitMs = 10000;
// A reader finishes a run's text within this time once the child's end has closed its pipe.
constexpr ULONG kFinishWaitMs = 60000;
constexpr HFILE kNewHandle = 0xFFFFFFFF;
constexpr HFILE kStdIn = 0, kStdOut = 1, kStdErr = 2;
constexpr ULONG kShareMode = OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READWRITE;

// The stops asked for so far, and the guard of it and ChildSession: a run that began before
// a stop is stopped by it, also while its child is still being started.
std::mutex StopGuard;
unsigned long StopsAsked = 0;

unsigned long StopsSoFar() {
  std::lock_guard<std::mutex> guard(StopGuard);
  return StopsAsked;
}

bool Given(const GuiString& name) { return !name.isNothing() && GuiLen(name) > 0; }

bool IsNul(const GuiString& name) { return GuiUCase(name) == GuiString("NUL"); }

// A file the caller named that is neither absent nor the null device.
bool NamesFile(const GuiString& name) { return Given(name) && !IsNul(name); }

LONG SetupFailure(APIRET rc) { return kRunProgSetupFailed + static_cast<LONG>(rc); }

bool NamesDirectory(const GuiString& name) {
  return std::string_view(name.text()).find_first_of("\\/:") != std::string_view::npos;
}

// Whether the program file exists: a name with a directory as it stands, a bare name in
// the current directory or along PATH, with the full name found. The layer's search finds a
// host program that is named with ".exe", ".com" or ".cmd" by its name without it, as the
// session start does.
bool ProgramExists(const GuiString& name, GuiString& fullName) {
  const bool alongPath = !NamesDirectory(name);
  char found[CCHMAXPATH + 1] = {};
  const APIRET rc = DosSearchPath(
      alongPath ? SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT : SEARCH_CUR_DIRECTORY,
      alongPath ? "PATH" : "", name.text(), reinterpret_cast<PBYTE>(found), CCHMAXPATH);
  if (rc != NO_ERROR || FileDoesExist(GuiString(found)) == 0) return false;
  fullName = GuiString(found);
  return true;
}

// The program name to run, or "" when it cannot be found: the name itself when it is a
// file or found along the search path, else the program directory's file of that name.
// fullName is the file found, which the session starts without searching again.
GuiString FindProgram(const GuiString& program, GuiString& fullName) {
  const GuiString name = GuiTrim(program);
  if (!Given(name)) return "";
  if (ProgramExists(name, fullName)) return name;
  if (NamesDirectory(name)) return "";
  const GuiString inProgramDirectory = ProgramDirectory + name;
  return ProgramExists(inProgramDirectory, fullName) ? inProgramDirectory : GuiString("");
}

// The file name of the program with its extension.
GuiString FileNameOf(const GuiString& program) {
  std::string_view name = program.text();
  if (size_t cut = name.find_last_of("\\/:"); cut != std::string_view::npos)
    name.remove_prefix(cut + 1);
  return GuiString(std::string(name));
}

class RunProgLockHeld {
 public:
  RunProgLockHeld() : rc_(DosRequestMutexSem(RunProgLock, SEM_INDEFINITE_WAIT)) {}
  ~RunProgLockHeld() {
    if (rc_ == NO_ERROR) DosReleaseMutexSem(RunProgLock);
  }
  RunProgLockHeld(const RunProgLockHeld&) = delete;
  RunProgLockHeld& operator=(const RunProgLockHeld&) = delete;
  APIRET result() const { return rc_; }

 private:
  APIRET rc_;
};

// One standard handle, redirected for the run and given back on every way out. The
// opened handle is duplicated straight onto the standard number, which replaces it in
// one step, so no other thread's open can take the number in between.
class StandardHandle {
 public:
  explicit StandardHandle(HFILE number) : number_(number) {}
  ~StandardHandle() { Restore(); }
  StandardHandle(const StandardHandle&) = delete;
  StandardHandle& operator=(const StandardHandle&) = delete;

  // Makes `opened` this standard handle; `opened` itself is closed either way.
  APIRET Redirect(HFILE opened) {
    HFILE saved = kNewHandle;
    APIRET rc = DosDupHandle(number_, &saved);
    if (rc == NO_ERROR) {
      HFILE target = number_;
      rc = DosDupHandle(opened, &target);
      if (rc == NO_ERROR) {
        saved_ = saved;
        redirected_ = true;
      } else {
        DosClose(saved);
      }
    }
    DosClose(opened);
    return rc;
  }

  // Gives the standard handle its saved file back; this also closes the run's own copy of
  // a pipe's client end, so the reader can see the end of data.
  void Restore() {
    if (!redirected_) return;
    HFILE target = number_;
    DosDupHandle(saved_, &target);
    DosClose(saved_);
    redirected_ = false;
  }

  bool redirected() const { return redirected_; }

 private:
  const HFILE number_;
  HFILE saved_ = 0;
  bool redirected_ = false;
};

APIRET OpenFile(const GuiString& name, ULONG openFlags, HFILE& handle) {
  ULONG action = 0;
  return DosOpen(name.text(), &handle, &action, 0, FILE_NORMAL, openFlags, kShareMode, nullptr);
}

// Opens the client end of a served pipe, whose listening reader then has the connection.
// The reader's post of done for this connection is what the run waits for at its end, so
// done is reset before the open; the run does not wait for the reader to take the
// connection up, as what the child writes meanwhile waits in the pipe.
APIRET OpenServedPipe(const GuiString& pipeName, HEV done, HFILE& client) {
  if (!Given(pipeName) || done == 0) return ERROR_PIPE_NOT_CONNECTED;
  ULONG posts = 0;
  DosResetEventSem(done, &posts);
  APIRET rc;
  while ((rc = OpenFile(pipeName, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                        client)) == ERROR_PIPE_BUSY) {
    if (APIRET wait = DosWaitNPipe(pipeName.text(), kServeWaitMs); wait != NO_ERROR) return wait;
  }
  return rc;
}

void WaitForReader(HEV done, const char* what) {
  if (DosWaitEventSem(done, kFinishWaitMs) != NO_ERROR)
    LogWrite(GuiString("no end of the ") + what + " reader's text");
}

// Sends the standard handle through a served pipe. When the pipe was opened but the
// handle could not take it, the reader has already seen the end and is waited for.
APIRET RedirectToPipe(StandardHandle& handle, const GuiString& pipeName, HEV done,
                      const char* what) {
  HFILE client = 0;
  APIRET rc = OpenServedPipe(pipeName, done, client);
  if (rc != NO_ERROR) return rc;
  rc = handle.Redirect(client);
  if (rc != NO_ERROR) WaitForReader(done, what);
  return rc;
}

// Starts the child with its handles as they stand now; a stop that came after the run
// began (stops: the count then) ends the new child as soon as its session exists.
APIRET StartChild(const GuiString& program, const GuiString& parameters, const RunProgStart& where,
                  unsigned long stops) {
  std::string title = ChildSessionTitle.text(), name = program.text(),
              inputs = parameters.isNothing() ? "" : parameters.text(),
              queue = TermQueueName.text(),
              directory = where.directory.isNothing() ? "" : where.directory.text();
  std::array<char, 100> objectBuffer{};
  STARTDATA start{};
  start.Related = SSF_RELATED_CHILD;
  start.FgBg = SSF_FGBG_BACK;
  start.TraceOpt = SSF_TRACEOPT_NONE;
  start.PgmTitle = title.data();
  start.PgmName = name.data();
  start.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
  start.TermQ = reinterpret_cast<PBYTE>(queue.data());
  start.Environment = nullptr;
  start.InheritOpt = SSF_INHERTOPT_PARENT;
  start.SessionType = SSF_TYPE_WINDOWABLEVIO;
  start.IconFile = nullptr;
  start.PgmHandle = 0;
  start.PgmControl = SSF_CONTROL_INVISIBLE | SSF_CONTROL_SETPOS;
  start.ObjectBuffer = objectBuffer.data();
  start.ObjectBuffLen = objectBuffer.size();
  start.Length = STARTDATA_LENGTH_WITH_START_DIRECTORY;
  start.StartDirectory = directory.empty() ? nullptr : directory.data();
  start.LiteralInputsFrom = where.literalFrom > 0 ? ULONG(where.literalFrom) : 0;
  ULONG session = 0;
  PID pid = 0;
  const APIRET rc = DosStartSession(&start, &session, &pid);
  if (rc != NO_ERROR) return rc;
  std::lock_guard<std::mutex> guard(StopGuard);
  ChildSession = session;
  if (StopsAsked != stops) DosStopSession(STOP_SESSION_SPECIFIED, session);
  return NO_ERROR;
}

// Posted by the termination queue when an element arrives after a read found it empty; one
// for the program's life, as the queue keeps the last one it was given.
HEV ChildEndArrived() {
  static const HEV arrived = [] {
    HEV created = 0;
    return DosCreateEventSem(nullptr, &created, 0, FALSE) == NO_ERROR ? created : HEV(0);
  }();
  return arrived;
}

// Waits for the end of the child just started; an element of any other session is dropped.
// With whileRunning, the queue is read without waiting and the work is done in between.
APIRET ReadChildEnd(LONG& result, const std::function<bool()>& whileRunning) {
  const HEV arrived = whileRunning ? ChildEndArrived() : HEV(0);
  for (;;) {
    REQUESTDATA request{};
    ULONG size = 0;
    PVOID element = nullptr;
    BYTE priority = 0;
    ULONG posts = 0;
    if (arrived) DosResetEventSem(arrived, &posts);
    const APIRET rc = DosReadQueue(TermQueue, &request, &size, &element, 0,
                                   arrived ? DCWW_NOWAIT : DCWW_WAIT, &priority, arrived);
    if (rc == ERROR_QUE_EMPTY && arrived) {
      if (!whileRunning()) DosWaitEventSem(arrived, 2);
      continue;
    }
    if (rc != NO_ERROR) return rc;
    bool ours = false;
    if (element && size >= sizeof(SESSIONEND)) {
      const auto* end = static_cast<const SESSIONEND*>(element);
      ours = end->idSession == static_cast<USHORT>(ChildSession);
      result = end->resultCode;
    }
    if (element) DosFreeMem(element);
    if (ours) return NO_ERROR;
  }
}

// Everything between taking the lock and releasing it; programFile is the program's file as
// found.
LONG RunUnderLock(const GuiString& program, const GuiString& programFile,
                  const GuiString& parameters, const GuiString& input, const GuiString& output,
                  const GuiString& error, const RunProgStart& where, unsigned long stops) {
  // Stopped while it waited for the lock: nothing is touched, no child started.
  if (StopsSoFar() != stops) return SetupFailure(ERROR_INTERRUPT);
  const bool pkzip = ProgramTitleIsPKZIP(program);
  if (NamesFile(output)) DosDelete(output.text());
  if (NamesFile(error)) DosDelete(error.text());
  ChildSessionTitle = FileNameOf(program) + "(" + std::to_string(InstanceNumber).c_str() + ")";

  StandardHandle in(kStdIn), out(kStdOut), err(kStdErr);
  if (Given(input)) {
    HFILE opened = 0;
    APIRET rc = OpenFile(input, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW, opened);
    if (rc == NO_ERROR) rc = in.Redirect(opened);
    if (rc != NO_ERROR) return SetupFailure(rc);
  }
  if (pkzip) {
    DosDelete(OutputFile.text());
    const APIRET rc = RedirectToPipe(out, OutputPipeName, OutputPipeDone, "output");
    if (rc != NO_ERROR) return SetupFailure(rc);
  } else if (Given(output)) {
    HFILE opened = 0;
    APIRET rc = OpenFile(output, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS, opened);
    if (rc == NO_ERROR) rc = out.Redirect(opened);
    if (rc != NO_ERROR) return SetupFailure(rc);
  }
  const bool outputPiped = pkzip && out.redirected();
  bool errorPiped = false;
  // Giving the handles back also closes the run's own copies of the pipes' client ends.
  auto restoreAll = [&] {
    in.Restore();
    out.Restore();
    err.Restore();
  };
  // The handles back, the readers' texts waited for, and PKZIP's output copied.
  auto finishAll = [&] {
    restoreAll();
    if (outputPiped) {
      WaitForReader(OutputPipeDone, "output");
      if (NamesFile(output)) DosCopy(OutputFile.text(), output.text(), DCPY_EXISTING);
    }
    if (errorPiped) WaitForReader(ErrorPipeDone, "error");
  };

  if (Given(error)) {
    const APIRET rc = RedirectToPipe(err, ErrorPipeName, ErrorPipeDone, "error");
    errorPiped = err.redirected();
    if (rc != NO_ERROR) {
      finishAll();
      return SetupFailure(rc);
    }
  }

  // Without a termination queue no end would ever be reported: the child is not started.
  APIRET rc =
      TermQueue == 0 ? ERROR_QUE_INVALID_HANDLE : StartChild(programFile, parameters, where, stops);
  // A started child holds handles of its own: the program's go back at once, so that its
  // own output does not reach the child's files and a pipe's reader sees the end of data
  // as soon as the child ends.
  restoreAll();
  LONG result = 0;
  if (rc == NO_ERROR) rc = ReadChildEnd(result, where.whileRunning);
  finishAll();
  return rc == NO_ERROR ? result : SetupFailure(rc);
}

}  // namespace

LONG RunProg(const GuiString& program, const GuiString& parameters, const GuiString& input,
             const GuiString& output, const GuiString& error) {
  return RunProg(program, parameters, input, output, error, RunProgStart{});
}

LONG RunProg(const GuiString& program, const GuiString& parameters, const GuiString& input,
             const GuiString& output, const GuiString& error, const RunProgStart& where) {
  // Taken first: a stop from here on is this run's (its trace entry comes after).
  const unsigned long stops = StopsSoFar();
  TracedRoutine routine("RunProg");
  LogCall(program, MaskedParameters(parameters), input, output, error);
  // Without this copy's own work directory the work files would land where other copies
  // or other users could read or mix them: no archiver runs.
  if (!Given(WorkDirectory)) return SetupFailure(ERROR_PATH_NOT_FOUND);
  GuiString programFile;
  const GuiString found = FindProgram(program, programFile);
  if (!Given(found)) return kRunProgNotFound;
  RunProgLockHeld lock;
  if (lock.result() != NO_ERROR) return SetupFailure(lock.result());
  return RunUnderLock(found, programFile, parameters, input, output, error, where, stops);
}

void StopChildSessions() {
  std::lock_guard<std::mutex> guard(StopGuard);
  ++StopsAsked;
  DosStopSession(STOP_SESSION_SPECIFIED, ChildSession);
}
