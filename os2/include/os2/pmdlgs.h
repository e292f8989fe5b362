// The standard dialogs: the message box and the file dialog.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"

// ---------------------------------------------------------------------------------
// Message box. The box runs modally on the calling thread, which needs a message queue;
// its owner may belong to another thread (the owner chain is disabled meanwhile). Every
// message of its loop passes the thread's HK_MSGFILTER hook with MSGF_MESSAGEBOX.
// Buttons (one of).
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
// Icons (one of); each sounds its alarm as the box appears.
#define MB_NOICON 0x0000
#define MB_CUANOTIFICATION 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_CUAWARNING 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_CUACRITICAL 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_CRITICAL
#define MB_ICONMASK 0x0070
// The default button.
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
// Modality and the rest.
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
// A Help button: it sends WM_HELP (mp1 the box's window id) to the owner and leaves the
// box open.
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000
#define MB_NONMODAL 0x8000

// Answers: the button pressed; MBID_ERROR when the box could not be shown.
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

// pszCaption NULL shows "Error". Esc answers MBID_CANCEL where the box has a Cancel
// button and does nothing otherwise. The box is centred on its owner (the screen for the
// desktop or no owner) and sized to its text, word-wrapped.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

// ---------------------------------------------------------------------------------
// File dialog.
typedef PSZ* PAPSZ;
// FILEDLG::fl.
#define FDS_CENTER 0x00000001
#define FDS_CUSTOM 0x00000002  // the program's template: usDlgId of hMod
#define FDS_FILTERUNION 0x00000004
#define FDS_HELPBUTTON 0x00000008
#define FDS_APPLYBUTTON 0x00000010
#define FDS_PRELOAD_VOLINFO 0x00000020
#define FDS_MODELESS 0x00000040
#define FDS_INCLUDE_EAS 0x00000080
#define FDS_OPEN_DIALOG 0x00000100
#define FDS_SAVEAS_DIALOG 0x00000200
#define FDS_MULTIPLESEL 0x00000400  // accepted; the dialog chooses one file
#define FDS_ENABLEFILELB 0x00000800

// FILEDLG::lSRC: why WinFileDlg failed.
#define FDS_SUCCESSFUL 0
#define FDS_ERR_DEALLOCATE_MEMORY 1
#define FDS_ERR_FILTER_TRUNC 2
#define FDS_ERR_INVALID_DIALOG 3
#define FDS_ERR_INVALID_DRIVE 4
#define FDS_ERR_INVALID_FILTER 5
#define FDS_ERR_INVALID_PATHFILE 6
#define FDS_ERR_OUT_OF_MEMORY 7
#define FDS_ERR_PATH_TOO_LONG 8
#define FDS_ERR_TOO_MANY_FILE_TYPES 9
#define FDS_ERR_INVALID_VERSION 10
#define FDS_ERR_INVALID_CUSTOM_HANDLE 11
#define FDS_ERR_DIALOG_LOAD_ERROR 12
#define FDS_ERR_DRIVE_ERROR 13

// Messages the dialog sends itself, so the program's procedure sees them first:
// FDM_FILTER (mp1 the file name, mp2 the type filter or NULL): TRUE lists the file;
// FDM_VALIDATE (mp1 the full name, mp2 MPFROM2SHORT(field id, 0)): TRUE accepts it;
// FDM_ERROR (mp1 the FDS_ERR_ code): 0 lets the dialog show its own message, any other
// answer means the program dealt with it.
#define FDM_FILTER (WM_USER + 40)
#define FDM_VALIDATE (WM_USER + 41)
#define FDM_ERROR (WM_USER + 42)
#define FDM_SORT (WM_USER + 43)

// The dialog's own control ids; a custom template uses the same ones.
#define DID_FILE_DIALOG 256
#define DID_FILENAME_TXT 257
#define DID_FILENAME_ED 258
#define DID_DRIVE_TXT 259
#define DID_DRIVE_CB 260
#define DID_FILTER_TXT 261
#define DID_FILTER_CB 262
#define DID_DIRECTORY_TXT 263
#define DID_DIRECTORY_LB 264
#define DID_FILES_TXT 265
#define DID_FILES_LB 266
#define DID_HELP_PB 267
#define DID_APPLY_PB 268
#define DID_READ_ONLY 269
#define DID_DIRECTORY_SELECTED 270
#define DID_OK_PB DID_OK
#define DID_CANCEL_PB DID_CANCEL

// The pointers make the host's structure larger than the 328 bytes it had on the 32-bit
// system; WinFileDlg takes cbSize as either.
#define FILEDLG_CB_32BIT 328
struct FILEDLG {
  ULONG cbSize;
  ULONG fl;      // FDS_ flags
  ULONG ulUser;  // the program's own
  LONG lReturn;  // DID_OK, DID_CANCEL (0 while the dialog runs)
  LONG lSRC;     // FDS_ERR_ code
  PSZ pszTitle;  // NULL: "Open" or "Save As"
  PSZ pszOKButton;
  PFNWP pfnDlgProc;  // subclasses the dialog; passes what it leaves to WinDefFileDlgProc
  PSZ pszIType;      // the initial type filter
  PAPSZ papszITypeList;
  PSZ pszIDrive;
  PAPSZ papszIDriveList;
  HMODULE hMod;                 // FDS_CUSTOM: the template's module
  CHAR szFullFile[CCHMAXPATH];  // in: the initial name, a pattern or a directory; out: the
                                // chosen full name ("C:\DIR\FILE.ZIP")
  PAPSZ papszFQFilename;
  ULONG ulFQFCount;
  USHORT usDlgId;  // FDS_CUSTOM: the template's id
  SHORT x;         // the dialog's position without FDS_CENTER
  SHORT y;
  SHORT sEAType;
};
typedef FILEDLG* PFILEDLG;

// Runs the dialog modally; TRUE when it ran (lReturn says how it ended), NULLHANDLE
// with lSRC set when it could not. The dialog's QWL_USER holds the PFILEDLG.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);
// The dialog's standard behaviour, for the program's pfnDlgProc.
MRESULT WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
