// The termination queue, the two pipes and the semaphores that RunProg and the pipe
// readers share: created once by the main window's start-up, closed by the exit.
#include "app/globals.h"
#include "app/trace_log.h"
#include "archiver/run_prog.h"

HQUEUE TermQueue = 0;
HPIPE ErrorPipe = 0;
HPIPE OutputPipe = 0;
HMTX RunProgLock = 0;
HEV ErrorPipeConnected = 0, OutputPipeConnected = 0;
HEV ErrorPipeDone = 0, OutputPipeDone = 0;
HEV SelectionChanged = 0;
ULONG ChildSession = 0;

namespace {

constexpr LONG kLastNumber = 999;

// Tries prefix + "000" to prefix + "999" and keeps the first name that create accepts.
// When none does, name is "" and the first failure's code is answered.
template <typename Create>
APIRET CreateUnderFirstFreeName(const char* prefix, GuiString& name, Create create) {
  APIRET first = NO_ERROR;
  for (LONG n = 0; n <= kLastNumber; ++n) {
    GuiString candidate = GuiString(prefix) + GuiRight(GuiString("000") + GuiStr(n), 3);
    const APIRET rc = create(candidate);
    if (rc == NO_ERROR) {
      name = candidate;
      return NO_ERROR;
    }
    if (first == NO_ERROR) first = rc;
  }
  name = "";
  return first;
}

APIRET CreateServedPipe(const char* prefix, GuiString& name, HPIPE& pipe, ULONG incoming) {
  return CreateUnderFirstFreeName(prefix, name, [&](const GuiString& candidate) {
    return DosCreateNPipe(candidate.text(), &pipe, NP_ACCESS_DUPLEX,
                          NP_WAIT | NP_TYPE_BYTE | NP_READMODE_BYTE | 1, kPipeOutgoingBuffer,
                          incoming, NP_DEFAULT_WAIT);
  });
}

// Keeps the first failure of a sequence of steps.
void Note(APIRET& first, APIRET rc) {
  if (first == NO_ERROR) first = rc;
}

template <typename Handle, typename Close>
void CloseAndClear(Handle& handle, Close close) {
  // Handle 0 is also standard input's number: an object never created is not closed.
  if (handle != 0) close(handle);
  handle = 0;
}

}  // namespace

APIRET CreateRunProgQueueAndPipes() {
  APIRET first = NO_ERROR;
  Note(
      first,
      CreateUnderFirstFreeName("\\QUEUES\\RUNPROG.", TermQueueName, [](const GuiString& candidate) {
        return DosCreateQueue(&TermQueue, QUE_FIFO | QUE_CONVERT_ADDRESS, candidate.text());
      }));
  Note(first,
       CreateServedPipe("\\PIPE\\ZIPError.", ErrorPipeName, ErrorPipe, kErrorPipeIncomingBuffer));
  Note(first, CreateServedPipe("\\PIPE\\ZIPOutpt.", OutputPipeName, OutputPipe,
                               kOutputPipeIncomingBuffer));
  return first;
}

APIRET CreateRunProgSemaphores() {
  APIRET first = NO_ERROR;
  Note(first, DosCreateMutexSem(nullptr, &RunProgLock, DC_SEM_SHARED, FALSE));
  Note(first, DosCreateMutexSem(nullptr, &LogLock, DC_SEM_SHARED, FALSE));
  for (HEV* event : {&ErrorPipeDone, &OutputPipeDone, &ErrorPipeConnected, &OutputPipeConnected,
                     &SelectionChanged})
    Note(first, DosCreateEventSem(nullptr, event, DC_SEM_SHARED, FALSE));
  return first;
}

APIRET CreateRunProgObjects() {
  APIRET first = CreateRunProgQueueAndPipes();
  Note(first, CreateRunProgSemaphores());
  return first;
}

void CloseRunProgObjects() {
  CloseAndClear(ErrorPipe, DosClose);
  CloseAndClear(OutputPipe, DosClose);
  CloseAndClear(TermQueue, DosCloseQueue);
  CloseAndClear(RunProgLock, DosCloseMutexSem);
  CloseAndClear(LogLock, DosCloseMutexSem);
  for (HEV* event : {&ErrorPipeDone, &OutputPipeDone, &ErrorPipeConnected, &OutputPipeConnected,
                     &SelectionChanged})
    CloseAndClear(*event, DosCloseEventSem);
}
