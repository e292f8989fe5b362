// List boxes (WC_LISTBOX), combination boxes (WC_COMBOBOX) and scroll bars (WC_SCROLLBAR): control
// data, messages and notifications beyond pmctls.h's basics.
//
// Item indexes are 32-bit signed numbers, so a list holds 100,000 items and more:
// - A message that carries one index in mp1 (LM_INSERTITEM, LM_DELETEITEM, LM_SELECTITEM,
//   LM_QUERYSELECTION, LM_SETITEMTEXT, LM_QUERYITEMTEXTLENGTH, LM_SETITEMHANDLE,
//   LM_QUERYITEMHANDLE, LM_SETTOPINDEX) takes the whole low 32 bits of mp1: send it with
//   MPFROMLONG. Indexes and counts come back whole too (LONGFROMMR).
// - PM's 16-bit form stays valid for the first 65,535 items: MPFROMSHORT of an index is
//   the same number, and MPFROMSHORT of a LIT_ value (0xFFFC to 0xFFFF) reads as that
//   LIT_ value when no item has that index. A 16-bit reader of an answer (SHORT1FROMMR)
//   sees LIT_NONE and LIT_ERROR as before.
// - LM_QUERYITEMTEXT and LM_SEARCHSTRING pack the index into a 16-bit half of mp1, as PM
//   does; the index's bits from 16 up travel in the upper 32 bits of the (64-bit) mp1.
//   MPFROMITEMTEXT and MPFROMSEARCH build the parameter; MPFROM2SHORT builds the same
//   value for an index below 65,536.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"

#define MPFROMITEMTEXT(index, cchMax)                   \
  ((MPARAM)(((ULONG_PTR)((ULONG)(index) >> 16) << 32) | \
            (ULONG_PTR)MAKEULONG((USHORT)((ULONG)(index)&0xFFFF), (USHORT)(cchMax))))
#define MPFROMSEARCH(lssFlags, startIndex)                   \
  ((MPARAM)(((ULONG_PTR)((ULONG)(startIndex) >> 16) << 32) | \
            (ULONG_PTR)MAKEULONG((USHORT)(lssFlags), (USHORT)((ULONG)(startIndex)&0xFFFF))))

// LM_SEARCHSTRING flags: without LSS_SUBSTRING or LSS_PREFIX the whole item text must
// match. The search starts after the start index (LIT_FIRST: at the first item) and wraps
// around; the answer is the index found or LIT_NONE.
#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

// List box ids of a combination box's children.
#define CBID_LIST 0x029A
#define CBID_EDIT 0x029B

// Scroll bars: the range, the position and the thumb are 16-bit signed numbers.
#define SBM_SETSCROLLBAR 0x01A0  // mp1 position, mp2 MPFROM2SHORT(first, last)
#define SBM_SETPOS 0x01A1        // mp1 position
#define SBM_QUERYPOS 0x01A2      // answers the position
#define SBM_QUERYRANGE 0x01A3    // answers MRFROM2SHORT(first, last)
#define SBM_SETTHUMBSIZE 0x01A6  // mp1 MPFROM2SHORT(visible, total)

// WM_VSCROLL and WM_HSCROLL: mp1 the scroll bar's id, mp2 MPFROM2SHORT(position, command).
#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_LINELEFT 1
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_PAGELEFT 3
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

// Control data of a scroll bar (WinCreateWindow's pCtlData).
struct SBCDATA {
  USHORT cb;
  USHORT sHilite;
  SHORT posFirst;
  SHORT posLast;
  SHORT posThumb;
  SHORT cVisible;
  SHORT cTotal;
};
typedef SBCDATA* PSBCDATA;

// LM_INSERTMULTITEMS: mp1 a PLBOXINFO (lItemIndex: an index, LIT_END, LIT_SORTASCENDING or
// LIT_SORTDESCENDING; ulItemCount the number of texts), mp2 an array of ulItemCount texts
// (null: that many empty items; a null text is ""). The list repaints and brings its scroll
// bars up to date once for the whole run. Answers the number of items inserted.
#define LM_INSERTMULTITEMS 0x016F
struct LBOXINFO {
  LONG lItemIndex;
  ULONG ulItemCount;
  ULONG reserved;
  ULONG reserved2;
};
typedef LBOXINFO* PLBOXINFO;

// LM_VISITITEMS, the layer's own message (not PM's): mp1 a PLBVISIT. The list calls
// pfnVisit for each item in index order (with LBV_SELECTED only for the selected ones), on
// the list's own thread, until it answers FALSE (it must not change the list); a null
// pfnVisit only counts. Answers the number of items visited. One send reads a whole list
// from another thread.
#define LM_VISITITEMS 0x0FFF0106
#define LBV_SELECTED 0x0001
typedef BOOL (*PFNLBVISIT)(PVOID pUser, LONG index, PCSZ pszText, ULONG cchText, BOOL fSelected);
struct LBVISIT {
  PFNLBVISIT pfnVisit;
  PVOID pUser;
  ULONG fl;
};
typedef LBVISIT* PLBVISIT;

// LM_SELECTRANGE, the layer's own message (not PM's): mp1 the first index, mp2 the last
// (MPFROMLONG both). Selects every item from the first to the last in one pass, the
// others keeping theirs, and moves the cursor to the last; the owner gets one LN_SELECT
// when the selection changed. FALSE for a bad range, or for more than one item of a list
// of single selection.
#define LM_SELECTRANGE 0x0FFF0107

// LM_INSERTTAKENITEMS, the layer's own message (not PM's): as LM_INSERTMULTITEMS at an index
// or LIT_END, mp2 an array of ulItemCount text blocks made by malloc (a null block is "").
// The list keeps the blocks as its items' texts, without a copy, setting each it took to
// null; it takes none when it inserts none (it answers 0), and then the caller still owns
// and frees them. Answers the number of items inserted.
#define LM_INSERTTAKENITEMS 0x0FFF0108

// LM_TAKEITEMS, the layer's own message (not PM's): mp1 a PLBOXINFO whose ulItemCount is the
// number of items the caller expects, mp2 an array of that many text pointers. When the list
// holds exactly that many items it gives their texts to the caller, in their order, as blocks
// of malloc (null for an empty text) that the caller frees, and is emptied as by
// LM_DELETEALL; it answers the number of texts given. Otherwise it changes nothing and
// answers LIT_ERROR. With LM_INSERTTAKENITEMS a list's lines are taken out and put back
// without a copy.
#define LM_TAKEITEMS 0x0FFF0109
