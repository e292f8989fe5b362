// Messages, notifications and control data of the standard control classes.
#pragma once
#include "pmwin.h"

// Buttons (WC_BUTTON).
#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126
#define BM_AUTOSIZE 0x0128
#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3
// Control data of a button: 10 bytes, the image handle at offset 6.
#pragma pack(push, 2)
struct BTNCDATA {
  USHORT cb;
  USHORT fsCheckState;
  USHORT fsHiliteState;
  // Packing to 2 puts this handle right after the three USHORTs, at offset 6. Natural alignment
  // would move a 4-byte handle to offset 8 and make the structure 12 bytes.
  LHANDLE hImage;
};
#pragma pack(pop)
typedef BTNCDATA* PBTNCDATA;
static_assert(sizeof(BTNCDATA) == 10, "BTNCDATA keeps its 10-byte layout");
struct USERBUTTON {
  HWND hwnd;
  LHANDLE hps;
  ULONG fsState;
  ULONG fsStateOld;
};
typedef USERBUTTON* PUSERBUTTON;
// One bit each, so a state can hold several at once: 0x0500 is hilited and default.
#define BDS_HILITED 0x0100
#define BDS_DISABLED 0x0200
#define BDS_DEFAULT 0x0400

// Statics (WC_STATIC).
#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101

// Entry fields (WC_ENTRYFIELD).
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B
#define EM_SETINSERTMODE 0x014C
// The EN_ codes are single bits, not a running count like BN_, LN_ and CBN_, so a further code
// would take the next free bit, 0x0080.
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020
#define EN_INSERTMODETOGGLE 0x0040

// List boxes (WC_LISTBOX): item indexes are 32-bit.
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_SETITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E
#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
// -1 has three names, told apart by use: no item as an answer, the start of a search, or the end
// as an insert position.
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
// As insert positions, -2 and -3 ask for sorting; as answers the same values are LIT_MEMERROR and
// LIT_ERROR.
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

// Combination boxes (WC_COMBOBOX) take the list box messages too.
#define CBM_SHOWLIST 0x0170
// The CBM_ numbers must stay clear of the LM_ ones, since a combination box takes both; only
// 0x016F is free between them.
#define CBM_HILITE 0x0171
#define CBM_ISLISTSHOWING 0x0172
#define CBN_EFCHANGE 1
#define CBN_EFSCROLL 2
#define CBN_MEMERROR 3
// These differ from the LN_ codes: 4 is a selection here but LN_SCROLL from a list box.
#define CBN_LBSELECT 4
#define CBN_LBSCROLL 5
#define CBN_SHOWLIST 6
#define CBN_ENTER 7

#include "pmbook.h"
#include "pmentry.h"
#include "pmlist.h"
#include "pmmenu.h"
