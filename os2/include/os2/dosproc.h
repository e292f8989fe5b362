// Control program: environment, search path, system information, date and time,
// country, beep and sleep, memory, process and thread information, modules,
// threads, semaphores and exception handlers.
#pragma once
#include "base.h"

// Environment and search path. The environment is presented in OS/2 form: PATH,
// LIBPATH and COMSPEC hold drive paths separated by ";".
APIRET DosScanEnv(PCSZ pszName, PCSZ* ppszValue);
#define SEARCH_PATH 0x0000
#define SEARCH_CUR_DIRECTORY 0x0001
#define SEARCH_ENVIRONMENT 0x0002
#define SEARCH_IGNORENETERRS 0x0004
APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf);

// System information.
#define QSV_MAX_PATH_LENGTH 1
#define QSV_MAX_TEXT_SESSIONS 2
#define QSV_MAX_PM_SESSIONS 3
#define QSV_MAX_VDM_SESSIONS 4
#define QSV_BOOT_DRIVE 5
#define QSV_DYN_PRI_VARIATION 6
#define QSV_MAX_WAIT 7
#define QSV_MIN_SLICE 8
#define QSV_MAX_SLICE 9
#define QSV_PAGE_SIZE 10
#define QSV_VERSION_MAJOR 11
#define QSV_VERSION_MINOR 12
#define QSV_VERSION_REVISION 13
#define QSV_MS_COUNT 14
#define QSV_TIME_LOW 15
#define QSV_TIME_HIGH 16
#define QSV_TOTPHYSMEM 17
#define QSV_TOTRESMEM 18
#define QSV_TOTAVAILMEM 19
#define QSV_MAXPRMEM 20
#define QSV_MAXSHMEM 21
#define QSV_TIMER_INTERVAL 22
#define QSV_MAX_COMP_LENGTH 23
#define QSV_FOREGROUND_FS_SESSION 24
#define QSV_FOREGROUND_PROCESS 25
#define QSV_MAX QSV_FOREGROUND_PROCESS
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

// Date and time (local).
struct DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;  // minutes from UTC, west positive
  UCHAR weekday;   // 0 Sunday
};
typedef DATETIME* PDATETIME;
APIRET DosGetDateTime(PDATETIME pdt);

// Country information (from the host locale).
struct COUNTRYCODE {
  ULONG country;
  ULONG codepage;
};
typedef COUNTRYCODE* PCOUNTRYCODE;
struct COUNTRYINFO {
  ULONG country;
  ULONG codepage;
  ULONG fsDateFmt;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  CHAR szCurrency[5];
  CHAR szThousandsSeparator[2];
  CHAR szDecimal[2];
  CHAR szDateSeparator[2];
  CHAR szTimeSeparator[2];
  UCHAR fsCurrencyFmt;
  UCHAR cDecimalPlace;
  UCHAR fsTimeFmt;  // 0 12-hour clock, 1 24-hour clock
  USHORT abReserved1[2];
  CHAR szDataSeparator[2];
  USHORT abReserved2[5];
};
typedef COUNTRYINFO* PCOUNTRYINFO;
APIRET DosQueryCtryInfo(ULONG cb, PCOUNTRYCODE pcc, PCOUNTRYINFO pci, PULONG pcbActual);

// Beep (through one hook, so that tests can observe it) and sleep.
APIRET DosBeep(ULONG freq, ULONG dur);
APIRET DosSleep(ULONG msec);

// Memory.
#define PAG_READ 0x00000001
#define PAG_WRITE 0x00000002
#define PAG_EXECUTE 0x00000004
#define PAG_GUARD 0x00000008
#define PAG_COMMIT 0x00000010
#define PAG_DECOMMIT 0x00000020
#define OBJ_TILE 0x00000040
#define OBJ_PROTECTED 0x00000080
#define OBJ_GETTABLE 0x00000100
#define OBJ_GIVEABLE 0x00000200
#define PAG_DEFAULT 0x00000400
#define PAG_SHARED 0x00002000
#define PAG_FREE 0x00004000
#define PAG_BASE 0x00010000
#define fPERM (PAG_EXECUTE | PAG_READ | PAG_WRITE)
APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);
APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag);
APIRET DosGetSharedMem(PVOID pb, ULONG flag);
APIRET DosGiveSharedMem(PVOID pb, PID pid, ULONG flag);
APIRET DosFreeMem(PVOID pb);
APIRET DosQueryMem(PVOID pb, PULONG pcb, PULONG pFlag);

// Process and thread information blocks.
struct TIB2 {
  ULONG tib2_ultid;
  ULONG tib2_ulpri;
  ULONG tib2_version;
  USHORT tib2_usMCCount;
  USHORT tib2_fMCForceFlag;
};
typedef TIB2* PTIB2;
struct TIB {
  PVOID tib_pexchain;  // head of the thread's exception handler chain
  PVOID tib_pstack;
  PVOID tib_pstacklimit;
  PTIB2 tib_ptib2;
  ULONG tib_version;
  ULONG tib_ordinal;
};
typedef TIB* PTIB;
struct PIB {
  ULONG pib_ulpid;
  ULONG pib_ulppid;
  HMODULE pib_hmte;
  PCHAR pib_pchcmd;
  PCHAR pib_pchenv;
  ULONG pib_flstatus;
  ULONG pib_ultype;
};
typedef PIB* PPIB;
APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib);

// Modules: host shared objects by file name; module 0 (and pib_hmte) is the program.
APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod);
APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch);
APIRET DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod);
APIRET DosFreeModule(HMODULE hmod);

// The kind of a program file. A name without a directory is looked for in the current
// directory, then along PATH; ".exe" is tried when the name has no extension. Host
// programs answer by what they are: one linked to a window-system library (or marked a
// Presentation Manager program, as the layer's own windowed programs are) is
// FAPPTYP_WINDOWAPI, any other executable or script a text-mode FAPPTYP_WINDOWCOMPAT
// program that needs a terminal, an "MZ" file FAPPTYP_DOS; a shared library FAPPTYP_DLL.
#define FAPPTYP_NOTSPEC 0x0000
#define FAPPTYP_NOTWINDOWCOMPAT 0x0001
#define FAPPTYP_WINDOWCOMPAT 0x0002
#define FAPPTYP_WINDOWAPI 0x0003
#define FAPPTYP_BOUND 0x0008
#define FAPPTYP_DLL 0x0010
#define FAPPTYP_DOS 0x0020
#define FAPPTYP_32BIT 0x4000
APIRET DosQueryAppType(PCSZ pszName, PULONG pFlags);

// Threads.
typedef void (*PFNTHREAD)(ULONG_PTR);
#define CREATE_READY 0
#define CREATE_SUSPENDED 1
#define STACK_SPARSE 0
#define STACK_COMMITTED 2
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG_PTR param, ULONG flag, ULONG cbStack);
APIRET DosSuspendThread(TID tid);
APIRET DosResumeThread(TID tid);
APIRET DosWaitThread(PTID ptid, ULONG option);
APIRET DosKillThread(TID tid);
#define DCWW_WAIT 0
#define DCWW_NOWAIT 1
// The C runtime's thread start: answers the thread id, or -1.
int _beginthread(void (*start)(void*), void* stack, unsigned stack_size, void* arg);
void _endthread();

#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2
#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYC_FOREGROUNDSERVER 4
#define PRTYD_MINIMUM (-31)
#define PRTYD_MAXIMUM 31
APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG PorTid);

#define EXIT_THREAD 0
#define EXIT_PROCESS 1
// EXIT_PROCESS (or EXIT_THREAD on the first thread) ends every thread at once: buffered
// output is written, static objects are not destroyed under threads still running.
void DosExit(ULONG action, ULONG result);

// Semaphores (32-bit). Named ones start with "\SEM32\".
#define SEM_INDEFINITE_WAIT ((ULONG)-1)
#define SEM_IMMEDIATE_RETURN 0
#define DC_SEM_SHARED 0x01
APIRET DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL32 fState);
APIRET DosOpenMutexSem(PCSZ pszName, PHMTX phmtx);
APIRET DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout);
APIRET DosReleaseMutexSem(HMTX hmtx);
APIRET DosCloseMutexSem(HMTX hmtx);
APIRET DosQueryMutexSem(HMTX hmtx, PPID ppid, PTID ptid, PULONG pulCount);
APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL32 fState);
APIRET DosOpenEventSem(PCSZ pszName, PHEV phev);
APIRET DosPostEventSem(HEV hev);
APIRET DosResetEventSem(HEV hev, PULONG pulPostCt);
APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout);
APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt);
APIRET DosCloseEventSem(HEV hev);

// Exceptions: synchronous faults (POSIX signals) reach the handlers registered by the
// faulting thread, most recent first. Handlers run inside the host's signal handler:
// they do only what is safe there, plus what an exception report does (information
// blocks, DosQueryMem, a mutex semaphore, writing a file).
#define XCPT_CONTINUE_SEARCH 0x00000000
#define XCPT_CONTINUE_EXECUTION 0xFFFFFFFF
#define XCPT_CONTINUE_STOP 0x00716668
#define EH_NONCONTINUABLE 0x01
#define EH_UNWINDING 0x02
#define EH_EXIT_UNWIND 0x04
#define EH_STACK_INVALID 0x08
#define EH_NESTED_CALL 0x10
#define XCPT_GUARD_PAGE_VIOLATION 0x80000001
#define XCPT_UNABLE_TO_GROW_STACK 0x80010001
#define XCPT_ACCESS_VIOLATION 0xC0000005
#define XCPT_IN_PAGE_ERROR 0xC0000006
#define XCPT_ILLEGAL_INSTRUCTION 0xC000001C
#define XCPT_INVALID_LOCK_SEQUENCE 0xC000001D
#define XCPT_NONCONTINUABLE_EXCEPTION 0xC0000024
#define XCPT_INVALID_DISPOSITION 0xC0000025
#define XCPT_ARRAY_BOUNDS_EXCEEDED 0xC0000093
#define XCPT_FLOAT_DENORMAL_OPERAND 0xC0000094
#define XCPT_FLOAT_DIVIDE_BY_ZERO 0xC0000095
#define XCPT_FLOAT_INEXACT_RESULT 0xC0000096
#define XCPT_FLOAT_INVALID_OPERATION 0xC0000097
#define XCPT_FLOAT_OVERFLOW 0xC0000098
#define XCPT_FLOAT_STACK_CHECK 0xC0000099
#define XCPT_FLOAT_UNDERFLOW 0xC000009A
#define XCPT_INTEGER_DIVIDE_BY_ZERO 0xC000009B
#define XCPT_INTEGER_OVERFLOW 0xC000009C
#define XCPT_PRIVILEGED_INSTRUCTION 0xC000009D
#define XCPT_DATATYPE_MISALIGNMENT 0xC000009E
#define XCPT_BREAKPOINT 0xC000009F
#define XCPT_SINGLE_STEP 0xC00000A0
#define XCPT_PROCESS_TERMINATE 0xC0010001
#define XCPT_ASYNC_PROCESS_TERMINATE 0xC0010002
#define XCPT_SIGNAL 0xC0010003
// Access kinds of an access violation (ExceptionInfo[0]); ExceptionInfo[1] is the address.
#define XCPT_UNKNOWN_ACCESS 0x00000000
#define XCPT_READ_ACCESS 0x00000001
#define XCPT_WRITE_ACCESS 0x00000002
#define XCPT_EXECUTE_ACCESS 0x00000004
#define XCPT_SPACE_ACCESS 0x00000008
#define XCPT_LIMIT_ACCESS 0x00000010
#define XCPT_DATA_UNKNOWN 0xFFFFFFFF
#define EXCEPTION_MAXIMUM_PARAMETERS 4

struct EXCEPTIONREPORTRECORD {
  ULONG ExceptionNum;
  ULONG fHandlerFlags;
  EXCEPTIONREPORTRECORD* NestedExceptionReportRecord;
  PVOID ExceptionAddress;  // the program location
  ULONG cParameters;
  ULONG_PTR ExceptionInfo[EXCEPTION_MAXIMUM_PARAMETERS];
};
typedef EXCEPTIONREPORTRECORD* PEXCEPTIONREPORTRECORD;

struct CONTEXTRECORD;  // the host's machine state; opaque to the program
typedef CONTEXTRECORD* PCONTEXTRECORD;

struct EXCEPTIONREGISTRATIONRECORD;
typedef ULONG (*ERR)(PEXCEPTIONREPORTRECORD, EXCEPTIONREGISTRATIONRECORD*, PCONTEXTRECORD, PVOID);
struct EXCEPTIONREGISTRATIONRECORD {
  EXCEPTIONREGISTRATIONRECORD* prev_structure;
  ERR ExceptionHandler;
};
typedef EXCEPTIONREGISTRATIONRECORD* PEXCEPTIONREGISTRATIONRECORD;
#define END_OF_CHAIN ((PEXCEPTIONREGISTRATIONRECORD)-1)

APIRET DosSetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD pERegRec);
APIRET DosUnsetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD pERegRec);

// A named shared memory object ("\SHAREMEM\...") of this process.
APIRET DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag);
