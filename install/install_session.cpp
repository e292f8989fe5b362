// The one way the installer starts an outside program: an invisible child session whose
// end arrives at the installer's termination queue.
#include <cstring>

#include "installer.h"

USHORT RunInstallSession(const char* program, const char* parameters) {
  // Without the queue no end would ever arrive: the run is refused instead.
  if (TerminationQueue == NULLHANDLE) return USHORT(ERROR_QUE_NAME_NOT_EXIST);
  static char programName[kNameChars];
  static char parameterText[kMessageChars];
  static char termQueue[32];
  static char failingObject[100];
  // The last byte of each static buffer is never written and stays zero, so a text cut to fit is
  // still terminated. Being static, the buffers serve one run at a time.
  std::strncpy(programName, program, sizeof programName - 1);
  std::strncpy(parameterText, parameters, sizeof parameterText - 1);
  std::strncpy(termQueue, kQueueName, sizeof termQueue - 1);

  STARTDATA start{};
  start.Length = sizeof start;
  start.Related = SSF_RELATED_CHILD;
  start.FgBg = SSF_FGBG_BACK;
  start.TraceOpt = SSF_TRACEOPT_NONE;
  start.PgmTitle = nullptr;
  start.PgmName = programName;
  start.PgmInputs = reinterpret_cast<PBYTE>(parameterText);
  start.TermQ = reinterpret_cast<PBYTE>(termQueue);
  start.Environment = nullptr;
  start.InheritOpt = SSF_INHERTOPT_PARENT;
  start.SessionType = SSF_TYPE_WINDOWABLEVIO;
  start.PgmControl = SSF_CONTROL_INVISIBLE | SSF_CONTROL_SETPOS;
  start.InitXPos = start.InitYPos = start.InitXSize = start.InitYSize = 0;
  start.ObjectBuffer = failingObject;
  start.ObjectBuffLen = sizeof failingObject;
  ULONG session = 0;
  PID pid = 0;
  if (const APIRET rc = DosStartSession(&start, &session, &pid); rc != NO_ERROR) return USHORT(rc);
  // Nonzero only while the child is awaited, so another thread can tell which session is running.
  ChildSession = session;

  REQUESTDATA request{};
  ULONG size = 0;
  PVOID data = nullptr;
  BYTE priority = 0;
  const APIRET rc =
      DosReadQueue(TerminationQueue, &request, &size, &data, 0, DCWW_WAIT, &priority, NULLHANDLE);
  // Cleared before rc is tested, so a failed read leaves no stale session number behind.
  ChildSession = 0;
  if (rc != NO_ERROR) return USHORT(rc);
  ULONG word = 0;
  if (data && size >= sizeof word) std::memcpy(&word, data, sizeof word);
  // The element's memory belongs to the reader of the queue, who must free it.
  if (data) DosFreeMem(data);
  // The low word is the session and the high word its result code: 0x00090012 means session 0x12
  // ended with 9.
  return USHORT(word >> 16);
}
