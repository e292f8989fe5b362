// The extended entry field "GUIXENTRYFLD": a standard entry field whose value is kept apart
// from what the window shows. While it has the focus it shows the edit form (the value laid
// into its input mask); otherwise the display form (the value laid out by its picture for
// its data type). It adds case conversion, a list of valid characters, a minimum and a
// maximum for numbers, an empty rule, trimming and alignment, and notifies its owner of
// mouse actions, refused keys, failed checks and function keys.
#pragma once
#include "os2.h"

#include <array>
#include <cstddef>
#include <memory>

#include "gui/entry_mask.h"
#include "gui/string.h"

inline constexpr const char* GUI_XENTRY_CLASS = "GUIXENTRYFLD";
inline constexpr const char* GUI_XENTRY_KIND = "Entry Field";

// The class's window words beyond WC_ENTRYFIELD's own: the runtime data at 0 to 15 and the
// record pointer at 20.
inline constexpr ULONG GUI_XENTRY_EXTRA_WORDS = 24;
inline constexpr LONG GUI_XENTRY_RECORD_OFFSET = 20;

// Notifications to the owner (WM_CONTROL, high word of the first parameter).
inline constexpr USHORT GUIXN_MOUSEMOVE = 0x100B;
inline constexpr USHORT GUIXN_BADCHAR = 0x100C;
inline constexpr USHORT GUIXN_FULL = 0x100D;
inline constexpr USHORT GUIXN_CANTDELETE = 0x100E;
inline constexpr USHORT GUIXN_ABOVEMAX = 0x100F;
inline constexpr USHORT GUIXN_BELOWMIN = 0x1010;
inline constexpr USHORT GUIXN_EMPTY = 0x1011;
inline constexpr USHORT GUIXN_BUTTON1DOWN = 0x1012;
inline constexpr USHORT GUIXN_BUTTON1DBLCLK = 0x1013;
inline constexpr USHORT GUIXN_BUTTON2DOWN = 0x1014;
inline constexpr USHORT GUIXN_BUTTON2DBLCLK = 0x1015;
inline constexpr USHORT GUIXN_QUERYCHAR = 0x1016;
inline constexpr USHORT GUIXN_FUNCTIONKEY = 0x1017;
inline constexpr USHORT GUIXN_BADDATE = 0x1018;

// Bits of the state word.
inline constexpr ULONG XEF_SETTINGTEXT = 0x100;  // the field sets its own window text
inline constexpr ULONG XEF_FOCUSCHANGE = 0x200;  // the text is rewritten for a focus change
inline constexpr ULONG XEF_HASFOCUS = 0x400;

// Data types.
inline constexpr USHORT GUIXT_NONE = 0;
inline constexpr USHORT GUIXT_TEXT = 1;
inline constexpr USHORT GUIXT_DATE = 2;
inline constexpr USHORT GUIXT_NUMBER = 3;

// Case conversion bits.
inline constexpr USHORT GUIXC_LOWER = 0x1;
inline constexpr USHORT GUIXC_UPPER = 0x2;

// The class's own properties.
inline constexpr USHORT GUIPROP_XTEXTLIMIT = 15;
inline constexpr USHORT GUIPROP_XSELSTART = 16;
inline constexpr USHORT GUIPROP_XSELEND = 17;
inline constexpr USHORT GUIPROP_XMASK = 19;
inline constexpr USHORT GUIPROP_XPROMPT = 20;
inline constexpr USHORT GUIPROP_XRETURNMASKED = 21;
inline constexpr USHORT GUIPROP_XNULLABLE = 22;
inline constexpr USHORT GUIPROP_XTRIM = 23;
inline constexpr USHORT GUIPROP_XTYPE = 24;
inline constexpr USHORT GUIPROP_XPICTURE = 25;
inline constexpr USHORT GUIPROP_XRETURNFORMATTED = 26;
inline constexpr USHORT GUIPROP_XALIGN = 27;
inline constexpr USHORT GUIPROP_XMIN = 28;
inline constexpr USHORT GUIPROP_XMAX = 29;
inline constexpr USHORT GUIPROP_XVALIDCHARS = 30;
inline constexpr USHORT GUIPROP_XVALIDSENSE = 31;

// The head of the creation data (the control data of a template item), 16-bit fields at
// their byte offsets. The texts mask, picture, minimum, maximum and valid characters follow
// it in this order, each by its length and followed by one skipped byte.
struct GuiXEntryCtlData {
  USHORT cb;               // 0: size of the whole creation data
  USHORT cchEditLimit;     // 2: the standard entry field's head
  USHORT ichMinSel;        // 4
  USHORT ichMaxSel;        // 6
  USHORT reserved8;        // 8: not read
  USHORT caseConversion;   // 10: GUIXC_ bits
  USHORT maskLength;       // 12
  USHORT prompt;           // 14
  USHORT returnMasked;     // 16
  USHORT nullable;         // 18
  USHORT trim;             // 20
  USHORT reserved22;       // 22: not read
  USHORT dataType;         // 24: GUIXT_
  USHORT pictureLength;    // 26
  USHORT returnFormatted;  // 28
  USHORT align;            // 30: ES_LEFT, ES_CENTER or ES_RIGHT
  USHORT minLength;        // 32
  USHORT maxLength;        // 34
  USHORT validLength;      // 36
  USHORT validSense;       // 38
};
static_assert(sizeof(GuiXEntryCtlData) == 40);

// The largest creation data the field takes.
inline constexpr size_t GUI_XENTRY_CTLDATA_MAX = 340;

// The block that holds the field's copy of its creation data.
struct GuiXEntryCtlBlock {
  GuiXEntryCtlData head{};
  BYTE texts[GUI_XENTRY_CTLDATA_MAX - sizeof(GuiXEntryCtlData)]{};
};
static_assert(sizeof(GuiXEntryCtlBlock) == GUI_XENTRY_CTLDATA_MAX);

using GuiXEntryCharTable = std::array<BYTE, 256>;

// The field's private record. The state word comes first: an owner reads it through the
// pointer at (WC_ENTRYFIELD's window-word size + 20).
struct GuiXEntryData {
  ULONG state = 0;
  GuiString display;                               // what the window shows, or showed last
  GuiString mask;                                  // Nothing when none
  GuiString picture;                               // Nothing when none
  GuiString value;                                 // the field's value
  GuiString minimum;                               // Nothing when none
  GuiString maximum;                               // Nothing when none
  GuiString validChars;                            // Nothing when none
  std::unique_ptr<GuiXEntryCharTable> validTable;  // present with validChars
  USHORT lastChar = 0;                             // for GUIXN_QUERYCHAR
  USHORT functionKey = 0;                          // 1 to 24, for GUIXN_FUNCTIONKEY
  std::unique_ptr<GuiXEntryCtlBlock> creation;
  GuiMaskState maskState;  // its selection also keeps the stored one when there is no mask
  PFNWP baseProc = nullptr;

  GuiXEntryCtlData& options() noexcept { return creation->head; }
  const GuiXEntryCtlData& options() const noexcept { return creation->head; }
  bool hasMask() const noexcept { return !mask.isNothing(); }
  bool hasPicture() const noexcept { return !picture.isNothing(); }
};

// The window procedure of the class.
MRESULT GuiXEntryProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;

// The field's record (null for a window that has none).
GuiXEntryData* GuiXEntryDataOf(HWND window) noexcept;

// Fills the valid-character table from the text and the sense: a non-zero sense allows only
// the characters the list names, a sense of 0 all but them. The list holds single characters
// and ranges "x-y" separated by ","; a "," or "-" at the start of an item names itself.
void GuiXEntryBuildCharTable(GuiXEntryCharTable& table, const char* list, USHORT sense) noexcept;

// The warning sound: two short tones.
void GuiXEntryBeep() noexcept;
