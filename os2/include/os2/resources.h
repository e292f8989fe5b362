// Resources: dialog templates, menus, accelerator tables, strings, help tables,
// pointers, icons and bitmaps, found by module, type and id. Module 0 is the program;
// another module is a host shared object loaded with DosLoadModule. The resource
// compiler (os2rc) turns a resource script into the binary forms below.
#pragma once
#include "base.h"

// Resource types.
#define RT_POINTER 1  // pointers and icons (ICON and POINTER statements)
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
#define RT_FONTDIR 6
#define RT_FONT 7
#define RT_ACCELTABLE 8
#define RT_RCDATA 9
#define RT_MESSAGE 10
#define RT_DLGINCLUDE 11
#define RT_VKEYTBL 12
#define RT_KEYTBL 13
#define RT_CHARTBL 14
#define RT_DISPLAYINFO 15
#define RT_FKASHORT 16
#define RT_FKALONG 17
#define RT_HELPTABLE 18
#define RT_HELPSUBTABLE 19
#define RT_FDDIR 20
#define RT_FD 21

// DosGetResource gives the caller its own copy of the resource bytes (aligned for any
// field), valid until DosFreeResource, even after the module is freed. Results:
// ERROR_INVALID_HANDLE for a module handle that is not loaded, ERROR_INVALID_PARAMETER
// for a null result pointer and for a type and id that the module does not hold,
// ERROR_NOT_ENOUGH_MEMORY when the copy cannot be made.
APIRET DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb);
// The size in bytes of a resource; the same results as DosGetResource.
APIRET DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, PULONG pcb);
// Frees a copy that DosGetResource gave; ERROR_INVALID_ADDRESS for any other address.
APIRET DosFreeResource(PVOID pb);

// Binary forms of compiled resources. All numbers are little-endian; the structures
// are packed, so every field lies at the offset the layout gives.
#pragma pack(push, 1)

// RT_DIALOG: a DLGTEMPLATE header, the items (DLGTITEM) one after the other in
// pre-order (a window, then its children, each child followed by its own children),
// then the data area the items' offsets point into. All offsets count from the start of
// the template. The first item is the dialog window itself. Control data and PRESPARAMS
// blocks start on 4-byte boundaries; the template does not record the size of control
// data (its own first field does, by the convention of each class).
struct DLGTITEM {
  USHORT fsItemStatus;  // 0
  USHORT cChildren;     // number of direct children; they follow this item
  USHORT cchClassName;  // 0: a predefined class whose number is offClassName
  USHORT offClassName;  // the NUL-terminated class name ("GUIBUTTON"), or the number
  USHORT cchText;       // text length without the NUL
  USHORT offText;       // the NUL-terminated text (an empty text for none)
  ULONG flStyle;        // window style
  SHORT x;              // position and size in dialog units, origin lower left
  SHORT y;
  SHORT cx;
  SHORT cy;
  USHORT id;
  USHORT offPresParams;  // a PRESPARAMS block, or 0xFFFF for none
  USHORT offCtlData;     // the control data, or 0xFFFF for none
};
typedef DLGTITEM* PDLGTITEM;

struct DLGTEMPLATE {
  USHORT cbTemplate;        // size of the whole template
  USHORT type;              // 0
  USHORT codepage;          // code page of the texts
  USHORT offadlgti;         // offset of the first item: 14
  USHORT fsTemplateStatus;  // 0
  USHORT iItemFocus;        // 0xFFFF: the dialog manager chooses the focus
  USHORT coffPresParams;    // 0
  DLGTITEM adlgti[1];
};
typedef DLGTEMPLATE* PDLGTEMPLATE;

// Text of an icon or bitmap static whose template text is a resource number: this byte,
// then the 16-bit id low byte first (cchText 3).
#define DLGT_RESOURCE_TEXT 0xFF

// A presentation parameters block: cb is the size of the entries that follow it. Each
// entry is an id, the size of its value and the value. Colours are an RGB value of 4
// bytes (blue, green, red, 0, the little-endian form of 0x00RRGGBB; readers also take 3
// bytes); a font is the text "size.face" with its NUL ("8.Helv").
struct PARAM {
  ULONG id;
  ULONG cb;
  BYTE ab[1];
};
typedef PARAM* PPARAM;
struct PRESPARAMS {
  ULONG cb;
  PARAM aparam[1];
};
typedef PRESPARAMS* PPRESPARAMS;

// Control data of a frame item (DIALOG and FRAME statements with frame creation flags).
struct FRAMECDATA {
  USHORT cb;             // 10
  ULONG flCreateFlags;   // FCF_ flags
  USHORT hmodResources;  // 0: the module of the template
  USHORT idResources;    // the frame's id: menu, accelerators and icon of that id
};
typedef FRAMECDATA* PFRAMECDATA;

// RT_MENU: a menu template (MT) and its items (MTI). Each item is followed by its
// NUL-terminated text (an empty text for separators); an item with MIS_SUBMENU is then
// followed by the submenu's own complete template. len counts the template with all
// its items and submenus.
struct MT {
  ULONG len;
  USHORT codepage;
  USHORT reserved;  // 0
  USHORT cMti;      // number of items at this level
};
typedef MT* PMT;
struct MTI {
  USHORT afStyle;      // MIS_ flags
  USHORT afAttribute;  // MIA_ flags
  USHORT idItem;       // MID_NONE (0xFFFF) for separators
};
typedef MTI* PMTI;

// RT_ACCELTABLE: the count, the code page, then the entries.
struct ACCEL {
  USHORT fs;   // AF_ flags
  USHORT key;  // character code, virtual key or scan code
  USHORT cmd;  // command id
};
typedef ACCEL* PACCEL;
struct ACCELTABLE {
  USHORT cAccel;
  USHORT codepage;
  ACCEL aaccel[1];
};
typedef ACCELTABLE* PACCELTABLE;

#pragma pack(pop)

// RT_HELPSUBTABLE: one 16-bit word n, the number of words per entry (2 unless the
// script says otherwise), then entries of n words (a control id, its help panel id and
// n - 2 further words), ended by one 0 word.
//
// RT_STRING: one resource per string id: the text's bytes and a NUL.
// RT_RCDATA: the bytes as the script gives them.
// RT_POINTER and RT_BITMAP: the bytes of a PNG file.
