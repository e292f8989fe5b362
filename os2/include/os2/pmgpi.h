// Graphics: presentation spaces, device contexts, colours, lines, boxes, arcs, areas,
// paths and clipping, bitmaps, fonts and text, pointers and icons. Coordinates are in
// pels with the origin at the lower left of the window or bitmap, y upward; a box or a
// rectangle includes both corner points of GPI calls (GpiBox) and excludes the right and
// top edges of RECTL values (WinFillRect, WinDrawText).
#pragma once
#include "base.h"
#include "pmwin.h"

typedef LHANDLE HPS;
typedef HPS* PHPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef HBITMAP* PHBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HRGN;
typedef LONG FIXED;
typedef FIXED* PFIXED;
#define MAKEFIXED(intpart, fractpart) MAKELONG(fractpart, intpart)
#define FIXEDINT(fx) ((SHORT)HIUSHORT(fx))
#define FIXEDFRAC(fx) (LOUSHORT(fx))

#define GPI_ERROR 0L
#define GPI_OK 1L
#define GPI_ALTERROR (-1L)
#define HPS_ERROR ((HPS)0)
#define HBM_ERROR ((HBITMAP)-1)

// ---------------------------------------------------------------------------------
// Presentation spaces of windows. WinBeginPaint clips to the update area (given in
// *prclPaint) and validates it; a window's PS starts with the window's font and colours
// from its presentation parameters.
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
// Draws over the whole desktop, above every window (drag feedback).
HPS WinGetScreenPS(HWND hwndDesktop);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
BOOL WinInvertRect(HPS hps, const RECTL* prcl);
BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd);
#define DB_PATCOPY 0x0000
#define DB_PATINVERT 0x0001
#define DB_DESTINVERT 0x0002
#define DB_AREAMIXMODE 0x0003
#define DB_ROP 0x0007
#define DB_INTERIOR 0x0008
#define DB_AREAATTRS 0x0010
#define DB_STANDARD 0x0100
#define DB_DLGBORDER 0x0200

// Memory device contexts and presentation spaces over them.
#define OD_QUEUED 2L
#define OD_DIRECT 5L
#define OD_INFO 6L
#define OD_METAFILE 7L
#define OD_MEMORY 8L
struct DEVOPENSTRUC {
  PSZ pszLogAddress;
  PSZ pszDriverName;
  PVOID pdriv;
  PSZ pszDataType;
  PSZ pszComment;
  PSZ pszQueueProcName;
  PSZ pszQueueProcParams;
  PSZ pszSpoolerParams;
  PSZ pszNetworkParams;
};
typedef PSZ* PDEVOPENDATA;
HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
HDC DevCloseDC(HDC hdc);
#define CAPS_WIDTH 3L
#define CAPS_HEIGHT 4L
#define CAPS_COLORS 12L
#define CAPS_COLOR_BITCOUNT 7L
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);

#define PU_ARBITRARY 0x0004L
#define PU_PELS 0x0008L
#define PU_LOMETRIC 0x000CL
#define PU_HIMETRIC 0x0010L
#define PU_LOENGLISH 0x0014L
#define PU_HIENGLISH 0x0018L
#define PU_TWIPS 0x001CL
#define GPIF_DEFAULT 0L
#define GPIF_SHORT 0x0100L
#define GPIF_LONG 0x0200L
#define GPIT_NORMAL 0L
#define GPIT_MICRO 0x1000L
#define GPIA_NOASSOC 0L
#define GPIA_ASSOC 0x4000L
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
BOOL GpiAssociate(HPS hps, HDC hdc);
HDC GpiQueryDevice(HPS hps);
BOOL GpiErase(HPS hps);
BOOL GpiSavePS(HPS hps);
BOOL GpiRestorePS(HPS hps, LONG lPSid);

// ---------------------------------------------------------------------------------
// Colours. Indexes of the default table, or RGB values after GpiCreateLogColorTable
// with LCOLF_RGB.
#define CLR_ERROR (-255L)
#define CLR_FALSE (-5L)
#define CLR_TRUE (-4L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L
#define RGB_ERROR (-255L)
#define RGB_BLACK 0x00000000L
#define RGB_BLUE 0x000000FFL
#define RGB_GREEN 0x0000FF00L
#define RGB_CYAN 0x0000FFFFL
#define RGB_RED 0x00FF0000L
#define RGB_PINK 0x00FF00FFL
#define RGB_YELLOW 0x00FFFF00L
#define RGB_WHITE 0x00FFFFFFL
#define LCOL_RESET 0x0001L
#define LCOL_REALIZABLE 0x0002L
#define LCOL_PURECOLOR 0x0004L
#define LCOL_OVERRIDE_DEFAULT_COLORS 0x0008L
#define LCOLF_DEFAULT 0L
#define LCOLF_INDRGB 1L
#define LCOLF_CONSECRGB 2L
#define LCOLF_RGB 3L
#define LCOLOPT_REALIZED 0x0001L
#define LCOLOPT_INDEX 0x0002L
struct RGB2 {
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
  BYTE fcOptions;
};
typedef RGB2* PRGB2;
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            const LONG* alTable);
LONG GpiQueryColorIndex(HPS hps, ULONG flOptions, LONG lRgbColor);
LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);
LONG GpiQueryNearestColor(HPS hps, ULONG flOptions, LONG lRgbIn);
LONG GpiQueryColorData(HPS hps, LONG lCount, PLONG alArray);

// Attributes.
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
LONG GpiQueryBackColor(HPS hps);
#define FM_ERROR (-1L)
#define FM_DEFAULT 0L
#define FM_OR 1L
#define FM_OVERPAINT 2L
#define FM_LEAVEALONE 5L
#define FM_XOR 4L
#define FM_AND 6L
#define FM_SUBTRACT 7L
#define FM_MASKSRCNOT 8L
#define FM_ZERO 9L
#define FM_NOTMERGESRC 10L
#define FM_NOTXORSRC 11L
#define FM_INVERT 12L
#define FM_MERGESRCNOT 13L
#define FM_NOTCOPYSRC 14L
#define FM_MERGENOTSRC 15L
#define FM_NOTMASKSRC 16L
#define FM_ONE 17L
BOOL GpiSetMix(HPS hps, LONG lMixMode);
LONG GpiQueryMix(HPS hps);
#define BM_ERROR (-1L)
#define BM_DEFAULT 0L
#define BM_OR 1L
#define BM_OVERPAINT 2L
#define BM_XOR 4L
#define BM_LEAVEALONE 5L
BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
LONG GpiQueryBackMix(HPS hps);
#define LINETYPE_ERROR (-1L)
#define LINETYPE_DEFAULT 0L
#define LINETYPE_DOT 1L
#define LINETYPE_SHORTDASH 2L
#define LINETYPE_DASHDOT 3L
#define LINETYPE_DOUBLEDOT 4L
#define LINETYPE_LONGDASH 5L
#define LINETYPE_DASHDOUBLEDOT 6L
#define LINETYPE_SOLID 7L
#define LINETYPE_INVISIBLE 8L
#define LINETYPE_ALTERNATE 9L
BOOL GpiSetLineType(HPS hps, LONG lLineType);
LONG GpiQueryLineType(HPS hps);
#define LINEWIDTH_NORMAL 0x00010000L
#define LINEWIDTH_THICK 0x00020000L
BOOL GpiSetLineWidth(HPS hps, FIXED fxLineWidth);
#define PATSYM_ERROR (-1L)
#define PATSYM_DEFAULT 0L
#define PATSYM_DENSE1 1L
#define PATSYM_DENSE2 2L
#define PATSYM_DENSE3 3L
#define PATSYM_DENSE4 4L
#define PATSYM_DENSE5 5L
#define PATSYM_DENSE6 6L
#define PATSYM_DENSE7 7L
#define PATSYM_DENSE8 8L
#define PATSYM_VERT 9L
#define PATSYM_HORIZ 10L
#define PATSYM_DIAG1 11L
#define PATSYM_DIAG2 12L
#define PATSYM_DIAG3 13L
#define PATSYM_DIAG4 14L
#define PATSYM_NOSHADE 15L
#define PATSYM_SOLID 16L
#define PATSYM_HALFTONE 17L
#define PATSYM_HATCH 18L
#define PATSYM_DIAGHATCH 19L
#define PATSYM_BLANK 64L
BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol);
LONG GpiQueryPattern(HPS hps);

// Lines, boxes, arcs.
BOOL GpiMove(HPS hps, const POINTL* pptl);
BOOL GpiSetCurrentPosition(HPS hps, const POINTL* pptl);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl);
LONG GpiLine(HPS hps, const POINTL* pptlEndPoint);
LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL* aptlPoints);
LONG GpiSetPel(HPS hps, const POINTL* pptl);
LONG GpiQueryPel(HPS hps, const POINTL* pptl);
#define DRO_FILL 1L
#define DRO_OUTLINE 2L
#define DRO_OUTLINEFILL 3L
// A box from the current position to pptlPt (both corners included).
LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPt, LONG lHRound, LONG lVRound);
struct ARCPARAMS {
  LONG lP;
  LONG lQ;
  LONG lR;
  LONG lS;
};
typedef ARCPARAMS* PARCPARAMS;
BOOL GpiSetArcParams(HPS hps, const ARCPARAMS* parcpArcParams);
BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams);
// A line from the current position to the arc's start, then the arc (angles in degrees,
// counter-clockwise from the positive x axis, as FIXED values).
LONG GpiPartialArc(HPS hps, const POINTL* pptlCenter, FIXED fxMultiplier, FIXED fxStartAngle,
                   FIXED fxSweepAngle);
LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier);

// Areas and paths. An area or path collects the figures drawn between its begin and end.
#define BA_NOBOUNDARY 0L
#define BA_BOUNDARY 0x0001L
#define BA_ALTERNATE 0L
#define BA_WINDING 0x0002L
BOOL GpiBeginArea(HPS hps, ULONG flOptions);
LONG GpiEndArea(HPS hps);
BOOL GpiBeginPath(HPS hps, LONG lPath);
BOOL GpiEndPath(HPS hps);
BOOL GpiCloseFigure(HPS hps);
#define FPATH_ALTERNATE 0L
#define FPATH_WINDING 0x0002L
#define FPATH_EXCL 0L
#define FPATH_INCL 0x0008L
LONG GpiFillPath(HPS hps, LONG lPath, LONG lOptions);
LONG GpiStrokePath(HPS hps, LONG lPath, ULONG flOptions);
LONG GpiOutlinePath(HPS hps, LONG lPath, LONG lOptions);
#define SCP_ALTERNATE 0L
#define SCP_WINDING 2L
#define SCP_AND 4L
#define SCP_RESET 0L
#define SCP_INCL 0L
#define SCP_EXCL 8L
BOOL GpiSetClipPath(HPS hps, LONG lPath, LONG lOptions);
LONG GpiIntersectClipRectangle(HPS hps, const RECTL* prcl);
LONG GpiExcludeClipRectangle(HPS hps, const RECTL* prcl);

// ---------------------------------------------------------------------------------
// Bitmaps.
struct BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
};
typedef BITMAPINFOHEADER2* PBITMAPINFOHEADER2;
// The header followed by the colour table.
struct BITMAPINFO2 : BITMAPINFOHEADER2 {
  RGB2 argbColor[1];
};
typedef BITMAPINFO2* PBITMAPINFO2;
#define CBM_INIT 0x0004L
// A bitmap of the size and bit count given (1, 4, 8 or 24 bits; drawn in 32-bit colour).
HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* pbmpNew, ULONG flOptions,
                        const BYTE* pbInitData, const BITMAPINFO2* pbmiInfoTable);
BOOL GpiDeleteBitmap(HBITMAP hbm);
// Selects the bitmap into a memory PS (the drawing target); answers the one before.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData);
BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData);
LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer,
                        PBITMAPINFO2 pbmiInfoTable);
LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, const BYTE* pbBuffer,
                      const BITMAPINFO2* pbmiInfoTable);
BOOL GpiQueryDeviceBitmapFormats(HPS hps, LONG lCount, PLONG alArray);
// A bitmap resource (a PNG file); cx and cy 0 keep its size, else it is scaled.
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight);
#define ROP_SRCCOPY 0x00CCL
#define ROP_SRCPAINT 0x00EEL
#define ROP_SRCAND 0x0088L
#define ROP_SRCINVERT 0x0066L
#define ROP_SRCERASE 0x0044L
#define ROP_NOTSRCCOPY 0x0033L
#define ROP_NOTSRCERASE 0x0011L
#define ROP_MERGECOPY 0x00C0L
#define ROP_MERGEPAINT 0x00BBL
#define ROP_PATCOPY 0x00F0L
#define ROP_PATPAINT 0x00FBL
#define ROP_PATINVERT 0x005AL
#define ROP_DSTINVERT 0x0055L
#define ROP_ZERO 0x0000L
#define ROP_ONE 0x00FFL
#define BBO_OR 0L
#define BBO_AND 1L
#define BBO_IGNORE 2L
#define BBO_PAL_COLORS 4L
#define BBO_NO_COLOR_INFO 8L
// aptl: target lower left and upper right (exclusive), source lower left, and with 4
// points the source upper right (the source is then stretched to the target).
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL* aptlPoints, LONG lRop,
               ULONG flOptions);
LONG GpiWCBitBlt(HPS hpsTarget, HBITMAP hbmSource, LONG lCount, const POINTL* aptlPoints, LONG lRop,
                 ULONG flOptions);
#define DBM_NORMAL 0x0000L
#define DBM_INVERT 0x0001L
#define DBM_HALFTONE 0x0002L
#define DBM_STRETCH 0x0004L
#define DBM_IMAGEATTRS 0x0008L
// pwrcSrc: the part of the bitmap (NULL: all); pptlDst: a POINTL, or with DBM_STRETCH a
// RECTL to stretch into. DBM_HALFTONE draws every other pel.
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL* pwrcSrc, const POINTL* pptlDst,
                   LONG clrFore, LONG clrBack, ULONG fl);
#define SBMP_OLD_SYSMENU 1
#define SBMP_OLD_SBUPARROW 2
#define SBMP_OLD_SBDNARROW 3
#define SBMP_OLD_SBRGARROW 4
#define SBMP_OLD_SBLFARROW 5
#define SBMP_MENUCHECK 6
#define SBMP_OLD_CHECKBOXES 7
#define SBMP_BTSIZE 8
#define SBMP_OLD_REDUCE 9
#define SBMP_OLD_ZOOM 10
#define SBMP_OLD_RESTORE 11
#define SBMP_SYSMENU 18
#define SBMP_SBUPARROW 20
#define SBMP_SBDNARROW 21
#define SBMP_SBRGARROW 22
#define SBMP_SBLFARROW 23
#define SBMP_MENUATTACHED 31
#define SBMP_CHECKBOXES 48
#define SBMP_COMBODOWN 50
#define SBMP_MINBUTTON 52
#define SBMP_MAXBUTTON 54
#define SBMP_RESTOREBUTTON 56
#define SBMP_CHILDSYSMENU 58
#define SBMP_DRIVE 66
#define SBMP_FILE 67
#define SBMP_FOLDER 68
#define SBMP_TREEPLUS 69
#define SBMP_TREEMINUS 70
#define SBMP_PROGRAM 73
#define SBMP_MENUCHECKMARK 74
#define SBMP_HIDE 76
HBITMAP WinGetSysBitmap(HWND hwndDesktop, ULONG ibm);

// ---------------------------------------------------------------------------------
// Fonts and text. A logical font is chosen by its face name and point size; the PS of
// a window starts with the window's PP_FONTNAMESIZE font ("size.face").
#define FACESIZE 32
struct FATTRS {
  USHORT usRecordLength;
  USHORT fsSelection;
  LONG lMatch;
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lMaxBaselineExt;
  LONG lAveCharWidth;
  USHORT fsType;
  USHORT fsFontUse;
};
typedef FATTRS* PFATTRS;
#define FATTR_SEL_ITALIC 0x0001
#define FATTR_SEL_UNDERSCORE 0x0002
#define FATTR_SEL_OUTLINE 0x0008
#define FATTR_SEL_STRIKEOUT 0x0010
#define FATTR_SEL_BOLD 0x0020
#define FATTR_FONTUSE_NOMIX 0x0002
#define FATTR_FONTUSE_OUTLINE 0x0004
#define FATTR_FONTUSE_TRANSFORMABLE 0x0008
#define LCID_DEFAULT 0L
#define LCID_ERROR (-1L)
#define FONT_DEFAULT 1L
#define FONT_MATCH 2L
#define GPI_ERROR_FONT (-1L)
struct FONTMETRICS {
  CHAR szFamilyname[FACESIZE];
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  SHORT sNominalPointSize;
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;
  LONG FamilyNameAtom;
  LONG FaceNameAtom;
};
typedef FONTMETRICS* PFONTMETRICS;
#define FM_TYPE_FIXED 0x0001
LONG GpiCreateLogFont(HPS hps, const CHAR* pName, LONG lLcid, const FATTRS* pfatAttrs);
BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
BOOL GpiSetCharSet(HPS hps, LONG llcid);
LONG GpiQueryCharSet(HPS hps);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, const CHAR* pchString);
LONG GpiCharString(HPS hps, LONG lCount, const CHAR* pchString);
#define TXTBOX_TOPLEFT 0L
#define TXTBOX_BOTTOMLEFT 1L
#define TXTBOX_TOPRIGHT 2L
#define TXTBOX_BOTTOMRIGHT 3L
#define TXTBOX_CONCAT 4L
#define TXTBOX_COUNT 5L
// The corners of the string's box relative to its start point on the baseline, and the
// point where a following string would start.
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, const CHAR* pchString, LONG lCount2,
                     PPOINTL aptlPoints);
// Draws text in the rectangle with the DT_ flags of pmstyles.h (cchText -1: up to the
// NUL). With DT_QUERYEXTENT nothing is drawn and *prcl becomes the text's rectangle;
// with DT_WORDBREAK only whole words that fit are drawn and the answer is the number of
// characters drawn. DT_MNEMONIC underlines the character after "~"; DT_HALFTONE draws
// the text greyed.
LONG WinDrawText(HPS hps, LONG cchText, const CHAR* lpchText, PRECTL prcl, LONG clrFore,
                 LONG clrBack, ULONG flCmd);

// ---------------------------------------------------------------------------------
// Pointers and icons (PNG resources; an icon is a pointer drawn at SV_CXICON).
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18
#define SPTR_FILE 19
#define SPTR_FOLDER 20
#define SPTR_MULTFILE 21
#define SPTR_PROGRAM 22
#define SPTR_CPTR 22
struct POINTERINFO {
  ULONG fPointer;  // TRUE: a pointer, FALSE: an icon
  LONG xHotspot;
  LONG yHotspot;
  HBITMAP hbmPointer;
  HBITMAP hbmColor;
  HBITMAP hbmMiniPointer;
  HBITMAP hbmMiniColor;
};
typedef POINTERINFO* PPOINTERINFO;
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
HPOINTER WinCreatePointer(HWND hwndDesktop, HBITMAP hbmPointer, BOOL fPointer, LONG xHotspot,
                          LONG yHotspot);
HPOINTER WinCreatePointerIndirect(HWND hwndDesktop, const POINTERINFO* pptri);
BOOL WinQueryPointerInfo(HPOINTER hptr, PPOINTERINFO pPointerInfo);
BOOL WinDestroyPointer(HPOINTER hptr);
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
// The pointer shown while the mouse is over the program's windows.
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQueryPointer(HWND hwndDesktop);
BOOL WinShowPointer(HWND hwndDesktop, BOOL fShow);
#define DP_NORMAL 0x0000
#define DP_HALFTONED 0x0001
#define DP_INVERTED 0x0002
#define DP_MINI 0x0004
BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);

// Errors of the drawing calls (WinGetLastError) and the answers of the clip calls.
#define PMERR_INV_HDC 0x207C
#define PMERR_INV_HBITMAP 0x2064
#define PMERR_HBITMAP_BUSY 0x2032
#define PMERR_INV_HPTR 0x101F
#define PMERR_INV_COLOR_ATTR 0x2054
#define PMERR_INV_MIX_ATTR 0x2077
#define PMERR_INV_LINE_TYPE_ATTR 0x2068
#define PMERR_INV_PATTERN_ATTR 0x207A
#define PMERR_INV_SETID 0x20A9
#define PMERR_INV_IN_AREA 0x2085
#define PMERR_INV_IN_PATH 0x2088
#define PMERR_PATH_UNKNOWN 0x20E0
#define PMERR_INV_BITMAP_DIMENSION 0x2045
#define PMERR_INV_INFO_TABLE 0x2062
#define PMERR_NO_BITMAP_SELECTED 0x20D8
#define RGN_ERROR 0L
#define RGN_NULL 1L
#define RGN_RECT 2L
#define RGN_COMPLEX 3L
