// Control program: queues, named pipes and child sessions. Queue and pipe names live in
// a per-user runtime directory, so every running program sees the same names.
#pragma once
#include "base.h"

// Queues ("\QUEUES\...").
typedef LHANDLE HQUEUE, *PHQUEUE;
struct REQUESTDATA {
  PID pid;       // the writer's process
  ULONG ulData;  // the request word the writer gave
};
typedef REQUESTDATA* PREQUESTDATA;
#define QUE_FIFO 0
#define QUE_LIFO 1
#define QUE_PRIORITY 2
#define QUE_NOCONVERT_ADDRESS 0
#define QUE_CONVERT_ADDRESS 4
APIRET DosCreateQueue(PHQUEUE phq, ULONG priority, PCSZ pszName);
APIRET DosOpenQueue(PPID ppid, PHQUEUE phq, PCSZ pszName);
APIRET DosWriteQueue(HQUEUE hq, ULONG ulRequest, ULONG cbData, PVOID pbData, ULONG priority);
// Reads element ulElement (0 the first); wait is DCWW_WAIT or DCWW_NOWAIT. The element's
// data is memory of the reader's: free it with DosFreeMem.
APIRET DosReadQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, ULONG ulElement,
                    BOOL32 wait, PBYTE ppriority, HEV hsem);
APIRET DosPeekQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, PULONG pElement,
                    BOOL32 nowait, PBYTE ppriority, HEV hsem);
APIRET DosQueryQueue(HQUEUE hq, PULONG pcbEntries);
APIRET DosPurgeQueue(HQUEUE hq);
APIRET DosCloseQueue(HQUEUE hq);

// Named pipes ("\PIPE\..."). A pipe handle is a file handle: DosRead, DosWrite and DosClose
// work on it, and DosOpen of a pipe's name opens a client end.
typedef HFILE HPIPE, *PHPIPE;
#define NP_ACCESS_INBOUND 0x0000
#define NP_ACCESS_OUTBOUND 0x0001
#define NP_ACCESS_DUPLEX 0x0002
#define NP_INHERIT 0x0000
#define NP_NOINHERIT 0x0080
#define NP_WRITEBEHIND 0x0000
#define NP_NOWRITEBEHIND 0x4000
#define NP_READMODE_BYTE 0x0000
#define NP_READMODE_MESSAGE 0x0100
#define NP_TYPE_BYTE 0x0000
#define NP_TYPE_MESSAGE 0x0400
#define NP_END_CLIENT 0x0000
#define NP_END_SERVER 0x4000
#define NP_WAIT 0x0000
#define NP_NOWAIT 0x8000
#define NP_UNLIMITED_INSTANCES 0x00FF
#define NP_DEFAULT_WAIT 0L
#define NP_INDEFINITE_WAIT ((ULONG)-1)
#define NP_STATE_DISCONNECTED 0x0001
#define NP_STATE_LISTENING 0x0002
#define NP_STATE_CONNECTED 0x0003
#define NP_STATE_CLOSING 0x0004
struct AVAILDATA {
  USHORT cbpipe;     // bytes waiting in the pipe
  USHORT cbmessage;  // bytes of the current message
};
typedef AVAILDATA* PAVAILDATA;
APIRET DosCreateNPipe(PCSZ pszName, PHPIPE pHpipe, ULONG openmode, ULONG pipemode, ULONG cbOutbuf,
                      ULONG cbInbuf, ULONG msec);
APIRET DosConnectNPipe(HPIPE hpipe);
APIRET DosDisConnectNPipe(HPIPE hpipe);
APIRET DosPeekNPipe(HPIPE hpipe, PVOID pBuf, ULONG cbBuf, PULONG pcbActual, PAVAILDATA pAvail,
                    PULONG pState);
APIRET DosWaitNPipe(PCSZ pszName, ULONG msec);
APIRET DosQueryNPHState(HPIPE hpipe, PULONG pState);
APIRET DosSetNPHState(HPIPE hpipe, ULONG state);
// An event semaphore attached to a pipe end: the system posts it when bytes arrive, when
// room to write frees and when the other end goes. hsem is an event semaphore's handle
// (0 detaches); key comes back in the state records of that end.
typedef LHANDLE HSEM, *PHSEM;
struct PIPESEMSTATE {
  BYTE fStatus;    // NPSS_...
  BYTE fFlag;      // NPSS_WAIT when a thread waits on the other end
  USHORT usKey;    // the key given to DosSetNPipeSem
  USHORT usAvail;  // bytes waiting (NPSS_RDATA) or room to write (NPSS_WSPACE)
};
typedef PIPESEMSTATE* PPIPESEMSTATE;
#define NPSS_EOI 0
#define NPSS_RDATA 1
#define NPSS_WSPACE 2
#define NPSS_CLOSE 3
#define NPSS_WAIT 0x01
APIRET DosSetNPipeSem(HPIPE hpipe, HSEM hsem, ULONG key);
// The records of every pipe end attached to hsem, ended by an NPSS_EOI record.
// ERROR_BUFFER_OVERFLOW when they do not all fit (the buffer then holds those that fit
// and the end record).
APIRET DosQueryNPipeSemState(HSEM hsem, PPIPESEMSTATE pnpss, ULONG cbBuf);

// Sessions.
#define SSF_RELATED_INDEPENDENT 0
#define SSF_RELATED_CHILD 1
#define SSF_FGBG_FORE 0
#define SSF_FGBG_BACK 1
#define SSF_TRACEOPT_NONE 0
#define SSF_INHERTOPT_SHELL 0
#define SSF_INHERTOPT_PARENT 1
#define SSF_TYPE_DEFAULT 0
#define SSF_TYPE_FULLSCREEN 1
#define SSF_TYPE_WINDOWABLEVIO 2
#define SSF_TYPE_PM 3
#define SSF_TYPE_VDM 4
#define SSF_CONTROL_VISIBLE 0x0000
#define SSF_CONTROL_INVISIBLE 0x0001
#define SSF_CONTROL_MAXIMIZE 0x0002
#define SSF_CONTROL_MINIMIZE 0x0004
#define SSF_CONTROL_NOAUTOCLOSE 0x0008
#define SSF_CONTROL_SETPOS 0x8000
#define STOP_SESSION_SPECIFIED 0
#define STOP_SESSION_ALL 1
#define ERROR_SMG_START_IN_BACKGROUND 457
#define ERROR_SMG_SESSION_NOT_FOUND 369
#define ERROR_SMG_INVALID_SESSION_ID 371

struct STARTDATA {
  USHORT Length;
  USHORT Related;
  USHORT FgBg;
  USHORT TraceOpt;
  PSZ PgmTitle;
  PSZ PgmName;
  PBYTE PgmInputs;
  PBYTE TermQ;
  PBYTE Environment;
  USHORT InheritOpt;
  USHORT SessionType;
  PSZ IconFile;
  ULONG PgmHandle;
  USHORT PgmControl;
  USHORT InitXPos;
  USHORT InitYPos;
  USHORT InitXSize;
  USHORT InitYSize;
  USHORT Reserved;
  PSZ ObjectBuffer;
  ULONG ObjectBuffLen;
  // The layer's own fields, read when Length is at least 68. StartDirectory: the child's
  // working directory (a drive-form name); null or "" starts it in the current directory
  // at the call. LiteralInputsFrom: the arguments that begin at or after this offset of
  // PgmInputs reach the program exactly as written (no drive-form translation); the offset
  // must fall between two arguments; 0 translates them all.
  PSZ StartDirectory;
  ULONG LiteralInputsFrom;
};
// The Length that gives DosStartSession the layer's own fields.
#define STARTDATA_LENGTH_WITH_START_DIRECTORY 68
typedef STARTDATA* PSTARTDATA;
// The element a related session's end writes to its termination queue: request word 0,
// data two 16-bit words in memory of the reader's.
struct SESSIONEND {
  USHORT idSession;
  USHORT resultCode;
};
#define ERROR_BAD_EXE_FORMAT 193
// A start in the background answers NO_ERROR like one in the foreground. A program that
// cannot be started is reported here at once (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_BAD_EXE_FORMAT, ...; a TermQ that names no queue: ERROR_QUE_NAME_NOT_EXIST), and
// then no end is written to the termination queue. The result code of a session whose
// program was ended by a host signal is 0xFF00 + the signal number.
APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid);
// Sends TERM to the related session's process group and returns; KILL follows when the
// group is still there after 2 seconds. The end still reaches the termination queue.
APIRET DosStopSession(ULONG scope, ULONG idSession);
