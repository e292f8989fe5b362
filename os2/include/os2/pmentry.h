// Entry fields (WC_ENTRYFIELD) and multi-line entry fields (WC_MLE): control data, messages and
// notifications beyond pmctls.h's basics.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"

// Entry field control data (the CTLDATA of a dialog item, WinCreateWindow's pCtlData).
struct ENTRYFDATA {
  USHORT cb;
  USHORT cchEditLimit;  // 32 without control data
  USHORT ichMinSel;
  USHORT ichMaxSel;
};
typedef ENTRYFDATA* PENTRYFDATA;

// An insertion point of a multi-line entry field: a character offset into its text, line
// ends counted as one character.
typedef LONG IPT;
typedef IPT* PIPT;

// Multi-line entry field control data.
struct MLECTLDATA {
  USHORT cbCtlData;
  USHORT afIEFormat;  // MLFIE_ format of import and export
  ULONG cchText;      // text limit; (ULONG)-1: no limit
  IPT iptAnchor;
  IPT iptCursor;
  LONG cxFormat;
  LONG cyFormat;
  ULONG afFormatFlags;
};
typedef MLECTLDATA* PMLECTLDATA;

// Import and export formats (MLM_FORMAT): CF_TEXT and the Windows format exchange a line end as
// CR LF; no translation exchanges it as LF and every byte as it stands.
#define MLFIE_CFTEXT 0
#define MLFIE_NOTRANS 1
#define MLFIE_WINFMT 2
#define MLFIE_RTF 3

// MLM_QUERYSEL.
#define MLFQS_MINMAXSEL 0
#define MLFQS_MINSEL 1
#define MLFQS_MAXSEL 2
#define MLFQS_ANCHORSEL 3
#define MLFQS_CURSORSEL 4

// MLM_SEARCH.
#define MLFSEARCH_CASESENSITIVE 0x00000001
#define MLFSEARCH_SELECTMATCH 0x00000002
#define MLFSEARCH_CHANGEALL 0x00000004
struct MLE_SEARCHDATA {
  USHORT cb;
  PCHAR pchFind;
  PCHAR pchReplace;
  SHORT cchFind;
  SHORT cchReplace;
  IPT iptStart;  // in: where the search starts (-1: at the cursor); out: the match
  IPT iptStop;   // where it stops (-1: the end of the text)
  USHORT cchFound;
};
typedef MLE_SEARCHDATA* PMLE_SEARCHDATA;

#define MLM_SETTEXTLIMIT 0x01B0
#define MLM_QUERYTEXTLIMIT 0x01B1
#define MLM_SETFORMATRECT 0x01B2
#define MLM_QUERYFORMATRECT 0x01B3
#define MLM_SETWRAP 0x01B4
#define MLM_QUERYWRAP 0x01B5
#define MLM_SETTABSTOP 0x01B6
#define MLM_QUERYTABSTOP 0x01B7
#define MLM_SETREADONLY 0x01B8
#define MLM_QUERYREADONLY 0x01B9
#define MLM_QUERYCHANGED 0x01BA
#define MLM_SETCHANGED 0x01BB
#define MLM_QUERYLINECOUNT 0x01BC
#define MLM_CHARFROMLINE 0x01BD
#define MLM_LINEFROMCHAR 0x01BE
#define MLM_QUERYLINELENGTH 0x01BF
#define MLM_QUERYTEXTLENGTH 0x01C0
#define MLM_FORMAT 0x01C1
#define MLM_SETIMPORTEXPORT 0x01C2
#define MLM_IMPORT 0x01C3
#define MLM_EXPORT 0x01C4
#define MLM_DELETE 0x01C6
#define MLM_QUERYFORMATLINELENGTH 0x01C7
#define MLM_QUERYFORMATTEXTLENGTH 0x01C8
#define MLM_INSERT 0x01C9
#define MLM_SETSEL 0x01CA
#define MLM_QUERYSEL 0x01CB
#define MLM_QUERYSELTEXT 0x01CC
#define MLM_QUERYUNDO 0x01CD
#define MLM_UNDO 0x01CE
#define MLM_RESETUNDO 0x01CF
#define MLM_QUERYFONT 0x01D0
#define MLM_SETFONT 0x01D1
#define MLM_SETTEXTCOLOR 0x01D2
#define MLM_QUERYTEXTCOLOR 0x01D3
#define MLM_SETBACKCOLOR 0x01D4
#define MLM_QUERYBACKCOLOR 0x01D5
#define MLM_QUERYFIRSTCHAR 0x01D6
#define MLM_SETFIRSTCHAR 0x01D7
#define MLM_CUT 0x01D8
#define MLM_COPY 0x01D9
#define MLM_PASTE 0x01DA
#define MLM_CLEAR 0x01DB
#define MLM_ENABLEREFRESH 0x01DC
#define MLM_DISABLEREFRESH 0x01DD
#define MLM_SEARCH 0x01DE
#define MLM_QUERYIMPORTEXPORT 0x01DF

// Notifications of a multi-line entry field (WM_CONTROL, high word of mp1).
#define MLN_OVERFLOW 0x0001
#define MLN_PIXHORZOVERFLOW 0x0002
#define MLN_PIXVERTOVERFLOW 0x0003
#define MLN_TEXTOVERFLOW 0x0004
#define MLN_VSCROLL 0x0005
#define MLN_HSCROLL 0x0006
#define MLN_CHANGE 0x0007
#define MLN_SETFOCUS 0x0008
#define MLN_KILLFOCUS 0x0009
#define MLN_MARGIN 0x000A
#define MLN_SEARCHPAUSE 0x000B
#define MLN_MEMERROR 0x000C
#define MLN_UNDOOVERFLOW 0x000D
#define MLN_CLPBDFAIL 0x000F

// MLN_OVERFLOW's mp2: what did not fit.
struct MLEOVERFLOW {
  ULONG afErrInd;  // MLFEFR_ flags
  LONG nBytesOver;
  LONG pixHorzOver;
  LONG pixVertOver;
};
typedef MLEOVERFLOW* PMLEOVERFLOW;
#define MLFEFR_RESIZE 0x00000001
#define MLFEFR_TABSTOP 0x00000002
#define MLFEFR_FONT 0x00000004
#define MLFEFR_TEXT 0x00000008
#define MLFEFR_WORDWRAP 0x00000010
#define MLFETL_TEXTBYTES 0x00000020
