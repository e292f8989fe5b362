// Direct manipulation (drag and drop), the clipboard and atom tables.
#pragma once
#include <string>

#include "pmgpi.h"
#include "pmwin.h"

// ---------------------------------------------------------------------------------
// Atom tables. String atoms are 0xC000 to 0xFFFF; "#nnn" (1 to 0xBFFF) is an integer
// atom, which no table stores. Names match without regard to case.
typedef ULONG ATOM;

// Errors of atoms, the clipboard and direct manipulation (the layer's own codes).
#define PMERR_CLIPBOARD_NOT_OPEN 0x1401
#define PMERR_INVALID_ATOM 0x1402
#define PMERR_INVALID_HATOMTBL 0x1403
#define PMERR_INVALID_ATOM_NAME 0x1404
#define PMERR_DRAG_IN_PROGRESS 0x1405
#define PMERR_INVALID_DRAGINFO 0x1406
#define PMERR_INVALID_DRAGTRANSFER 0x1407
#define PMERR_INVALID_HSTR 0x1408

typedef LHANDLE HATOMTBL;
#define MAKEINTATOM(a) ((PCSZ)(ULONG_PTR)(USHORT)(a))

// The system table: one per user, shared by all of the user's running programs.
HATOMTBL WinQuerySystemAtomTable(void);
HATOMTBL WinCreateAtomTable(ULONG cbInitial, ULONG cBuckets);
// NULLHANDLE when destroyed, else the table (the system table is never destroyed).
HATOMTBL WinDestroyAtomTable(HATOMTBL hAtomTbl);
// Adds a use of the name (a new atom with use count 1, or one more use); 0 on error.
ATOM WinAddAtom(HATOMTBL hAtomTbl, PCSZ pszAtomName);
ATOM WinFindAtom(HATOMTBL hAtomTbl, PCSZ pszAtomName);
// Takes one use away (the atom goes with its last); 0 when done, else the atom.
ATOM WinDeleteAtom(HATOMTBL hAtomTbl, ATOM atom);
// The use count; 65535 for an integer atom; 0 for none.
ULONG WinQueryAtomUsage(HATOMTBL hAtomTbl, ATOM atom);
ULONG WinQueryAtomLength(HATOMTBL hAtomTbl, ATOM atom);
// Copies the name (cut to cchBufferMax - 1 characters, NUL ended); the characters copied.
ULONG WinQueryAtomName(HATOMTBL hAtomTbl, ATOM atom, PSZ pchBuffer, ULONG cchBufferMax);

// ---------------------------------------------------------------------------------
// The clipboard. Data of CFI_POINTER formats is a block of shared memory from
// DosAllocSharedMem (OBJ_GIVEABLE); the clipboard copies it into a block of its own when
// it is set, and the caller keeps (and frees) what it gave. A pointer needs ULONG_PTR on
// this host, so the data travels as one.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DSPTEXT 3
#define CF_DSPBITMAP 4
#define CF_METAFILE 5
#define CF_DSPMETAFILE 6
#define CF_PALETTE 9

#define CFI_OWNERFREE 0x0001
#define CFI_OWNERDISPLAY 0x0002
#define CFI_HANDLE 0x0200
#define CFI_POINTER 0x0400

// Waits while another thread has the clipboard open (answering messages sent to the
// caller meanwhile); TRUE once the caller has it.
BOOL WinOpenClipbrd(HAB hab);
BOOL WinCloseClipbrd(HAB hab);
BOOL WinEmptyClipbrd(HAB hab);
BOOL WinSetClipbrdData(HAB hab, ULONG_PTR ulData, ULONG fmt, ULONG rgfFmtInfo);
// The data of the format (the clipboard's own block for CFI_POINTER), 0 when none.
ULONG_PTR WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo);
// The format after fmt (0 starts), 0 after the last.
ULONG WinEnumClipbrdFmts(HAB hab, ULONG fmt);

// ---------------------------------------------------------------------------------
// Direct manipulation.
typedef LHANDLE HSTR;

#define DM_DISCARDOBJECT 0x031F
#define DM_PRINTOBJECT 0x0320
#define DM_DRAGOVERNOTIFY 0x0321
#define DM_RENDERFILE 0x0322
#define DM_FILERENDERED 0x0323
#define DM_DRAGERROR 0x0324
#define DM_EMPHASIZETARGET 0x0325
#define DM_DRAGFILECOMPLETE 0x0326
#define DM_RENDERPREPARE 0x0327
#define DM_RENDERCOMPLETE 0x0328
#define DM_RENDER 0x0329
#define DM_PRINT 0x032A
#define DM_ENDCONVERSATION 0x032B
#define DM_DROPHELP 0x032C
#define DM_DRAGLEAVE 0x032D
#define DM_DRAGOVER 0x032E
#define DM_DROP 0x032F

// Replies of DM_DRAGOVER (low word; the high word is the operation).
#define DOR_NODROP 0x0000
#define DOR_DROP 0x0001
#define DOR_NODROPOP 0x0002
#define DOR_NEVERDROP 0x0003

// Operations of a drag, and those an item supports.
#define DO_COPYABLE 0x0001
#define DO_MOVEABLE 0x0002
#define DO_LINKABLE 0x0004
#define DO_DEFAULT 0xBFFE
#define DO_UNKNOWN 0xBFFF
#define DO_COPY 0x0010
#define DO_MOVE 0x0020
#define DO_LINK 0x0018
#define DO_CREATE 0x0040

// Control flags of an item.
#define DC_OPEN 0x0001
#define DC_REF 0x0002
#define DC_GROUP 0x0004
#define DC_CONTAINER 0x0008
#define DC_PREPARE 0x0010
#define DC_REMOVEABLEMEDIA 0x0020

// Drag images.
#define DRG_ICON 0x00000001
#define DRG_BITMAP 0x00000002
#define DRG_POLYGON 0x00000004
#define DRG_STRETCH 0x00000008
#define DRG_TRANSPARENT 0x00000010
#define DRG_CLOSED 0x00000020

// Flags of DM_RENDERCOMPLETE, DM_ENDCONVERSATION and DM_DRAGFILECOMPLETE.
#define DMFL_TARGETSUCCESSFUL 0x0001
#define DMFL_TARGETFAIL 0x0002
#define DMFL_NATIVERENDER 0x0004
#define DMFL_RENDERRETRY 0x0008
#define DMFL_RENDEROK 0x0010
#define DMFL_RENDERFAIL 0x0020

#define DRT_TEXT "Plain Text"
#define DRT_BINDATA "Binary Data"
#define DRT_UNKNOWN "Unknown"
#define DRM_OS2FILE "DRM_OS2FILE"
#define DRM_PRINT "DRM_PRINT"
#define DRM_DISCARD "DRM_DISCARD"
#define DRF_TEXT "DRF_TEXT"
#define DRF_UNKNOWN "DRF_UNKNOWN"

struct DRAGITEM {
  HWND hwndItem;
  ULONG ulItemID;
  HSTR hstrType;
  HSTR hstrRMF;
  HSTR hstrContainerName;
  HSTR hstrSourceName;
  HSTR hstrTargetName;
  SHORT cxOffset;
  SHORT cyOffset;
  USHORT fsControl;
  USHORT fsSupportedOps;
};
typedef DRAGITEM* PDRAGITEM;

// The items follow the block.
struct DRAGINFO {
  ULONG cbDraginfo;
  USHORT cbDragitem;
  USHORT usOperation;
  HWND hwndSource;
  SHORT xDrop;  // desktop coordinates of the pointer
  SHORT yDrop;
  USHORT cditem;
  USHORT usReserved;
};
typedef DRAGINFO* PDRAGINFO;

struct DRAGIMAGE {
  USHORT cb;
  USHORT cptl;
  LHANDLE hImage;
  SIZEL sizlStretch;
  ULONG fl;
  SHORT cxOffset;
  SHORT cyOffset;
};
typedef DRAGIMAGE* PDRAGIMAGE;

struct DRAGTRANSFER {
  ULONG cb;
  HWND hwndClient;
  PDRAGITEM pditem;
  HSTR hstrSelectedRMF;
  HSTR hstrRenderToName;
  ULONG ulTargetInfo;
  USHORT usOperation;
  USHORT fsReply;
};
typedef DRAGTRANSFER* PDRAGTRANSFER;

// The drag information block: made by the source (one use), each DrgAccessDraginfo
// adds a use and each DrgFreeDraginfo takes one; it goes with its last use.
PDRAGINFO DrgAllocDraginfo(ULONG cditem);
BOOL DrgAccessDraginfo(PDRAGINFO pdinfo);
BOOL DrgFreeDraginfo(PDRAGINFO pdinfo);
BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO pdinfo);
ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo);
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG i);
BOOL DrgQueryDragitem(PDRAGINFO pdinfo, ULONG cbBuffer, PDRAGITEM pditem, ULONG iItem);
BOOL DrgSetDragitem(PDRAGINFO pdinfo, PDRAGITEM pditem, ULONG cbBuffer, ULONG iItem);

// String handles: counted up, never reused.
HSTR DrgAddStrHandle(PCSZ psz);
BOOL DrgDeleteStrHandle(HSTR hstr);
// Copies the string (cut to cbBuffer - 1, NUL ended); the characters copied.
ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer);
ULONG DrgQueryStrNameLen(HSTR hstr);

// Rendering mechanisms and formats: "<mech,fmt>" pairs and "(m1,m2)x(f1,f2)" products,
// separated by commas; the first pair is the native one.
BOOL DrgVerifyRMF(PDRAGITEM pditem, PCSZ pszMech, PCSZ pszFmt);
BOOL DrgVerifyNativeRMF(PDRAGITEM pditem, PCSZ pszRMF);
BOOL DrgVerifyTrueType(PDRAGITEM pditem, PCSZ pszType);
BOOL DrgVerifyType(PDRAGITEM pditem, PCSZ pszType);
ULONG DrgQueryNativeRMF(PDRAGITEM pditem, ULONG cbBuffer, PCHAR pBuffer);
ULONG DrgQueryNativeRMFLen(PDRAGITEM pditem);

// The modal drag: follows the pointer until the drag button is released (a drop) or Esc
// (no drop); Ctrl gives DO_COPY, Shift DO_MOVE, both DO_LINK. The window that took the
// drop, or NULLHANDLE.
HWND DrgDrag(HWND hwndSource, PDRAGINFO pdinfo, PDRAGIMAGE pdimg, ULONG cdimg, LONG vkTerminate,
             PVOID pRsvd);

// A presentation space for target emphasis while a drag is over the window.
HPS DrgGetPS(HWND hwnd);
BOOL DrgReleasePS(HPS hps);

// Transfer blocks: made by the target; the window a transfer message reaches gets a use
// of them, and each party frees its own with DrgFreeDragtransfer.
PDRAGTRANSFER DrgAllocDragtransfer(ULONG cdxfer);
BOOL DrgFreeDragtransfer(PDRAGTRANSFER pdxfer);
MRESULT DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL DrgPostTransferMsg(HWND hwnd, ULONG msg, PDRAGTRANSFER pdxfer, ULONG fl, ULONG ulRsvd,
                        BOOL fRetry);
