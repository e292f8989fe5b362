// The help manager: help instances, help tables and the HM_ messages.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"

// A help table as a program builds it in memory (HM_CREATE_HELP_TABLE, or HELPINIT's
// phtHelpTable): entries ended by one whose idAppWindow is 0. A subtable is an array of
// 16-bit words: the words per entry n (2 or more), entries of n words (a control id, its
// help panel id, further words), ended by a 0 word.
typedef USHORT HELPSUBTABLE;
typedef HELPSUBTABLE* PHELPSUBTABLE;
struct HELPTABLE {
  USHORT idAppWindow;
  PHELPSUBTABLE phstHelpSubTable;
  USHORT idExtPanel;
};
typedef HELPTABLE* PHELPTABLE;

// A help table among a module's resources (RT_HELPTABLE) is named by this "pointer".
#define HELP_TABLE_RESOURCE(id) ((PHELPTABLE)(ULONG_PTR)MAKEULONG(id, 0xFFFF))

struct HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;  // 0, or the HMERR_ code of what failed
  PSZ pszTutorialName;
  PHELPTABLE phtHelpTable;  // a table in memory, or MAKEULONG(id, 0xFFFF) for a resource
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;      // CMIC_SHOW_PANEL_ID or CMIC_HIDE_PANEL_ID
  PSZ pszHelpLibraryName;  // one or more library names separated by blanks
};
typedef HELPINIT* PHELPINIT;

// The help library is found as named, else in the program's directory, else along the
// directories of the HELP environment variable. NULLHANDLE (and ulReturnCode set) when
// the library or the help table cannot be had.
HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
// Associates the instance with the window (a frame) and so with the windows it owns;
// NULLHANDLE for the instance ends the window's association.
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
// The instance associated with the window or the nearest of its owners and parents.
HWND WinQueryHelpInstance(HWND hwndApp);

// Messages to the help instance.
#define HM_MSG_BASE 0x0220
#define HM_DISMISS_WINDOW (HM_MSG_BASE + 0x0001)
#define HM_DISPLAY_HELP \
  (HM_MSG_BASE + 0x0002)  // mp1 panel id or name, mp2 HM_RESOURCEID/HM_PANELNAME
#define HM_EXT_HELP (HM_MSG_BASE + 0x0003)
#define HM_GENERAL_HELP HM_EXT_HELP
#define HM_SET_ACTIVE_WINDOW \
  (HM_MSG_BASE + 0x0004)                           // mp1 active window, mp2 the window to place by
#define HM_LOAD_HELP_TABLE (HM_MSG_BASE + 0x0005)  // mp1 MAKEULONG(id, 0xFFFF), mp2 module
#define HM_CREATE_HELP_TABLE (HM_MSG_BASE + 0x0006)  // mp1 PHELPTABLE
#define HM_SET_HELP_WINDOW_TITLE (HM_MSG_BASE + 0x0007)
#define HM_SET_SHOW_PANEL_ID (HM_MSG_BASE + 0x0008)
#define HM_REPLACE_HELP_FOR_HELP (HM_MSG_BASE + 0x0009)
#define HM_REPLACE_USING_HELP HM_REPLACE_HELP_FOR_HELP
#define HM_HELP_INDEX (HM_MSG_BASE + 0x000A)
#define HM_HELP_CONTENTS (HM_MSG_BASE + 0x000B)
#define HM_KEYS_HELP (HM_MSG_BASE + 0x000C)
#define HM_SET_HELP_LIBRARY_NAME (HM_MSG_BASE + 0x000D)
// Messages from the help manager to the application.
#define HM_ERROR (HM_MSG_BASE + 0x000E)  // mp1 the HMERR_ code
#define HM_HELPSUBITEM_NOT_FOUND \
  (HM_MSG_BASE + 0x000F)  // mp1 HLPM_, mp2 (topic, subtopic); TRUE: handled
#define HM_QUERY_KEYS_HELP (HM_MSG_BASE + 0x0010)  // answer: the keys help panel id
#define HM_TUTORIAL (HM_MSG_BASE + 0x0011)
#define HM_EXT_HELP_UNDEFINED (HM_MSG_BASE + 0x0012)
#define HM_ACTIONBAR_COMMAND (HM_MSG_BASE + 0x0013)
#define HM_INFORM (HM_MSG_BASE + 0x0014)  // mp1 the res of a reftype=inform link

#define HM_RESOURCEID 0
#define HM_PANELNAME 1

#define CMIC_HIDE_PANEL_ID 0x0000
#define CMIC_SHOW_PANEL_ID 0x0001
#define CMIC_TOGGLE_PANEL_ID 0x0002

// The help hook (HK_HELP): called when a frame gets WM_HELP, before the help manager;
// TRUE stops the request. idTopic is the frame's id, idSubTopic the focus window's.
#define HLPM_FRAME (-1)
#define HLPM_WINDOW (-2)
#define HLPM_MENU (-3)
typedef BOOL (*PFNHELPHOOK)(HAB hab, SHORT sMode, USHORT idTopic, USHORT idSubTopic,
                            PRECTL prcPosition);

// HMERR_ codes (HELPINIT's ulReturnCode, HM_ERROR's mp1, the answers of HM_ messages).
#define HMERR_NO_FRAME_WND_IN_CHAIN 0x00001001UL
#define HMERR_INVALID_ASSOC_APP_WND 0x00001002UL
#define HMERR_INVALID_ASSOC_HELP_INST 0x00001003UL
#define HMERR_INVALID_DESTROY_HELP_INST 0x00001004UL
#define HMERR_NO_HELP_INST_IN_CHAIN 0x00001005UL
#define HMERR_INVALID_HELP_INSTANCE_HDL 0x00001006UL
#define HMERR_INVALID_QUERY_APP_WND 0x00001007UL
#define HMERR_HELP_INST_CALLED_INVALID 0x00001008UL
#define HMERR_HELPTABLE_UNDEFINE 0x00001009UL
#define HMERR_HELP_INSTANCE_UNDEFINE 0x0000100AUL
#define HMERR_HELPITEM_NOT_FOUND 0x0000100BUL
#define HMERR_INVALID_HELPSUBITEM_SIZE 0x0000100CUL
#define HMERR_HELPSUBITEM_NOT_FOUND 0x0000100DUL
#define HMERR_INDEX_NOT_FOUND 0x00002001UL
#define HMERR_CONTENT_NOT_FOUND 0x00002002UL
#define HMERR_OPEN_LIB_FILE 0x00002003UL
#define HMERR_READ_LIB_FILE 0x00002004UL
#define HMERR_CLOSE_LIB_FILE 0x00002005UL
#define HMERR_INVALID_LIB_FILE 0x00002006UL
#define HMERR_NO_MEMORY 0x00002007UL
#define HMERR_PANEL_NOT_FOUND 0x00002010UL
#define HMERR_DATABASE_NOT_OPEN 0x00002011UL
#define HMERR_LOAD_DLL 0x00002013UL
