// Base types of the platform layer. Widths follow the 32-bit system the program was
// written for: ULONG and LONG are 32 bits even on a 64-bit host; values that must hold
// a pointer use ULONG_PTR.
#pragma once
#include <cstddef>
#include <cstdint>

#define APIENTRY
#define EXPENTRY

typedef char CHAR;
typedef unsigned char UCHAR;
typedef unsigned char BYTE;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uintptr_t ULONG_PTR;
typedef uint32_t BOOL;
typedef uint32_t BOOL32;
typedef uint32_t APIRET;

typedef CHAR* PCHAR;
typedef CHAR* PSZ;
typedef const CHAR* PCSZ;
typedef UCHAR* PUCHAR;
typedef BYTE* PBYTE;
typedef SHORT* PSHORT;
typedef USHORT* PUSHORT;
typedef LONG* PLONG;
typedef ULONG* PULONG;
typedef BOOL* PBOOL;
typedef void* PVOID;
typedef void** PPVOID;

typedef ULONG LHANDLE;
typedef LHANDLE HFILE, *PHFILE;
typedef LHANDLE HDIR, *PHDIR;
typedef LHANDLE HMODULE, *PHMODULE;
typedef LHANDLE HEV, *PHEV;
typedef LHANDLE HMTX, *PHMTX;
typedef LHANDLE HINI, *PHINI;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef ULONG PID, *PPID;
typedef ULONG TID, *PTID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE ((LHANDLE)0)

#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

#define MAKEUSHORT(l, h) ((USHORT)(((BYTE)(l)) | ((USHORT)(BYTE)(h)) << 8))
#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)(USHORT)(h)) << 16))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define LOUCHAR(w) ((UCHAR)(w))
#define HIUCHAR(w) ((UCHAR)(((USHORT)(w) >> 8) & 0xff))
#define LOUSHORT(l) ((USHORT)((ULONG)(l)))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xffff))

typedef int (*PFN)();

// Window procedures: message parameters and results carry a pointer or a 32-bit value.
typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
