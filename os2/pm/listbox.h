// What the list box files, the combination box and the test driver share: the items of a
// list with their selection, and the list box's messages of the layer's own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel.h"
#include "os2/pmctls.h"

namespace os2pm {

// The list box's messages of the layer's own (not PM's):
// kLmQueryItemRect: mp1 the index (MPFROMLONG), mp2 a RECTL that receives the item's
// rectangle in the list box's window coordinates; the list first scrolls the item into
// view. TRUE when the item exists.
constexpr ULONG kLmQueryItemRect = 0x0FFF0101;
// kLmSetDropDown: mp1 TRUE makes the list the drop-down part of a combination box: a
// release of mouse button 1 over an item is a choice (LN_ENTER to the owner).
constexpr ULONG kLmSetDropDown = 0x0FFF0102;

// kCbQueryList: a combination box answers the handle of its list box.
constexpr ULONG kCbQueryList = 0x0FFF0104;
// kLmIsListBox: a list box answers TRUE, also under a program's class that extends it and
// passes what it does not handle on (the test driver tells list boxes by it).
constexpr ULONG kLmIsListBox = 0x0FFF0105;

// The index an index-carrying mp1 stands for (see pmlist.h): the low 32 bits, with PM's
// 16-bit LIT_ values read as such when no item has that index.
LONG IndexFromMp(MPARAM mp, LONG count);
// The index packed into a 16-bit half of mp1 (LM_QUERYITEMTEXT: the low half,
// LM_SEARCHSTRING: the high half), its bits from 16 up in the upper 32 bits.
LONG PackedIndexFromMp(MPARAM mp, bool highHalf, LONG count);

// One bit per item: inserting and removing shift the bits after, and the next set bit
// after an index is found a word at a time.
class SelectionBits {
 public:
  LONG size() const { return size_; }
  LONG count() const { return set_; }
  bool test(LONG i) const { return (words_[size_t(i) >> 6] >> (i & 63)) & 1u; }
  // Sets or clears the bit; answers whether it changed.
  bool assign(LONG i, bool on);
  // Sets every bit from a to b; answers how many changed.
  LONG setRange(LONG a, LONG b);
  void insert(LONG i);          // a new clear bit at i
  void insert(LONG i, LONG n);  // n new clear bits at i
  void erase(LONG i);
  void clear();   // every bit cleared, the size kept
  void reset();   // no bits
  void append();  // a clear bit at the end
  // The first set bit after i (i -1: the first), or -1.
  LONG next(LONG after) const;

 private:
  std::vector<uint64_t> words_;
  LONG size_ = 0;
  LONG set_ = 0;
};

// An item's text: a NUL-ended block of the C heap that the item owns, so that a list
// filled in one message can keep the blocks its caller made (LM_INSERTTAKENITEMS).
class ItemText {
 public:
  ItemText() = default;
  explicit ItemText(std::string_view text);  // a copy; std::bad_alloc when out of memory
  // Takes over a block of malloc (null: the empty text).
  static ItemText Adopt(char* block) noexcept;
  ItemText(ItemText&& other) noexcept : block_(other.block_), size_(other.size_) {
    other.block_ = nullptr;
    other.size_ = 0;
  }
  ItemText& operator=(ItemText&& other) noexcept;
  // Gives up the block (null for the empty text) to the caller, who frees it.
  char* release() noexcept {
    char* block = block_;
    block_ = nullptr;
    size_ = 0;
    return block;
  }
  ItemText(const ItemText&) = delete;
  ItemText& operator=(const ItemText&) = delete;
  ~ItemText();
  const char* c_str() const { return block_ != nullptr ? block_ : ""; }
  const char* data() const { return c_str(); }
  size_t size() const { return size_; }
  std::string_view view() const { return {c_str(), size_}; }

 private:
  char* block_ = nullptr;
  size_t size_ = 0;
};

struct ListItem {
  ItemText text;
  ULONG_PTR handle = 0;
};

// The items of a list box and their selection.
class ListItems {
 public:
  LONG count() const { return LONG(items_.size()); }
  bool valid(LONG i) const { return i >= 0 && i < count(); }
  const ItemText& text(LONG i) const { return items_[size_t(i)].text; }
  ULONG_PTR handle(LONG i) const { return items_[size_t(i)].handle; }
  void setText(LONG i, std::string text);
  void setHandle(LONG i, ULONG_PTR h) { items_[size_t(i)].handle = h; }
  // Inserts at an index, LIT_END, LIT_SORTASCENDING or LIT_SORTDESCENDING; answers the
  // index or LIT_ERROR.
  LONG insert(LONG at, std::string text);
  // Inserts the n texts in their order at an index or LIT_END (a null array or text gives
  // ""); answers the index of the first, LIT_ERROR for another index.
  LONG insert(LONG at, const PCSZ* texts, ULONG n);
  // Inserts n items at an index or LIT_END whose texts are the blocks of malloc given (a
  // null block gives ""), each taken over and set to null; answers the index of the first,
  // LIT_ERROR for another index. On a failure no block is taken.
  LONG take(LONG at, char** blocks, ULONG n);
  void erase(LONG i);
  // Gives the n texts to blocks, in their order, and empties the list; false, and nothing
  // changed, when the list holds other than n items.
  bool give(char** blocks, ULONG n);
  void clear();
  // The longest text in characters (an estimate of the widest item).
  size_t longest() const { return longest_; }

  bool selected(LONG i) const { return selection_.test(i); }
  bool select(LONG i, bool on) { return selection_.assign(i, on); }
  // Selects the items from a to b; answers how many were not selected before.
  LONG selectRange(LONG a, LONG b) { return selection_.setRange(a, b); }
  LONG selectedCount() const { return selection_.count(); }
  LONG nextSelected(LONG after) const { return selection_.next(after); }
  // Clears every selection but keep (-1: all); answers whether anything changed.
  bool deselectAllBut(LONG keep);

  // LM_SEARCHSTRING: the first item after start (wrapping around) that matches.
  LONG search(const std::string& what, ULONG lssFlags, LONG start) const;

 private:
  LONG SortedPosition(std::string_view text, bool ascending) const;
  std::vector<ListItem> items_;
  SelectionBits selection_;
  size_t longest_ = 0;
};

// The private record of a list box window.
struct ListBoxState {
  ListItems items;
  LONG top = 0;          // the item in the first row
  LONG cursor = -1;      // the cursor item (keyboard), -1 for none
  LONG anchor = -1;      // where an extended selection's range starts
  LONG fixedHeight = 0;  // LM_SETITEMHEIGHT; 0: the font's
  LONG fontHeight = 16;
  LONG fontDescender = 4;
  LONG aveCharWidth = 6;
  LONG xOffset = 0;  // horizontal scrolling, in pels
  LONG vScale = 1;   // items per vertical scroll bar unit (the bar's range is 16-bit)
  HWND vscroll = NULLHANDLE;
  HWND hscroll = NULLHANDLE;
  bool tracking = false;  // mouse button 1 went down on an item
  bool dropDown = false;  // the list of a combination box
  bool syncPosted = false;
};

// kLmSyncScrollBars: posted to itself; brings the scroll bars up to date once after a
// run of changes.
constexpr ULONG kLmSyncScrollBars = 0x0FFF0103;

// listbox_view.cpp: geometry, scrolling and painting.
LONG RowHeight(const ListBoxState& s);
RECTL ItemArea(HWND hwnd, const ListBoxState& s);
LONG VisibleRows(HWND hwnd, const ListBoxState& s);
LONG MaxTop(HWND hwnd, const ListBoxState& s);
// The item's row in window coordinates (it may lie outside the area).
RECTL ItemRect(HWND hwnd, const ListBoxState& s, LONG index);
// The item under a window point's y, or -1; clamp gives the nearest item instead.
LONG ItemAt(HWND hwnd, const ListBoxState& s, LONG y, bool clamp);
void InvalidateItem(HWND hwnd, const ListBoxState& s, LONG index);
void InvalidateFrom(HWND hwnd, const ListBoxState& s, LONG index);
void InvalidateItems(HWND hwnd);
// Scrolls so that top is the first row (clamped); LN_SCROLL when it moved.
bool SetTop(HWND hwnd, ListBoxState& s, LONG top);
void EnsureVisible(HWND hwnd, ListBoxState& s, LONG index);
void ScrollHorizontally(HWND hwnd, ListBoxState& s, LONG xOffset);
void ScheduleScrollBarSync(HWND hwnd, ListBoxState& s);
void SyncScrollBars(HWND hwnd, ListBoxState& s);
void CreateScrollBars(HWND hwnd, ListBoxState& s);
void PlaceScrollBars(HWND hwnd, const ListBoxState& s);
void MeasureFont(HWND hwnd, ListBoxState& s);
void PaintListBox(HWND hwnd, const ListBoxState& s);
// WM_VSCROLL and WM_HSCROLL from the list's own scroll bars.
void ScrollCommand(HWND hwnd, ListBoxState& s, bool vertical, MPARAM mp2);

// listbox.cpp: selection changes that notify the owner.
void NotifyOwner(HWND hwnd, USHORT code);
// Selects or deselects one item as the style allows (single selection: the others go).
bool SelectItem(HWND hwnd, ListBoxState& s, LONG index, bool on);
// Only this item selected (-1: none).
bool SelectOnly(HWND hwnd, ListBoxState& s, LONG index);
// Only the items from a to b selected.
bool SelectRange(HWND hwnd, ListBoxState& s, LONG a, LONG b);
void SetCursor(HWND hwnd, ListBoxState& s, LONG index);

// listbox_input.cpp: the mouse and the keyboard.
MRESULT ListBoxMouse(HWND hwnd, ListBoxState& s, ULONG msg, MPARAM mp1, MPARAM mp2);
// TRUE when the key was the list's.
bool ListBoxKey(HWND hwnd, ListBoxState& s, MPARAM mp1, MPARAM mp2);

}  // namespace os2pm
