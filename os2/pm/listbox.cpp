// The list box class (WC_LISTBOX): its LM_ messages, the selection and the notifications
// to the owner (WM_CONTROL with LN_SELECT, LN_ENTER, LN_SCROLL, LN_SETFOCUS and
// LN_KILLFOCUS). Indexes are 32-bit (pmlist.h); the items and their selection live in
// the window's private record.
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "dialog.h"
#include "listbox.h"

namespace os2pm {

namespace {

// Runs a list box window from a ListBoxState held in the window's classState. ListBoxWndProc makes
// the record on WM_CREATE, looks it up for later messages, and routes list messages to ListMessage
// and the others to the painting, mouse, keyboard and scrolling functions. Inserting and deleting
// change the items first, then the cursor and anchor that index into them, then ask for the
// repaint and the scroll bar update. The selection functions repaint and send LN_SELECT just when
// a selection bit really changed.
std::shared_ptr<ListBoxState> State(HWND hwnd) { return ClassState<ListBoxState>(hwnd); }

bool SingleSelection(HWND hwnd) { return (StyleOf(hwnd) & (LS_MULTIPLESEL | LS_EXTENDEDSEL)) == 0; }

// A null pointer gives the empty text, so an insert without a text still makes an item.
std::string TextFrom(MPARAM mp) {
  const char* text = static_cast<const char*>(PVOIDFROMMP(mp));
  return text != nullptr ? std::string(text) : std::string();
}

// Keeps the indexes of the record in step with n items inserted at index.
void Inserted(HWND hwnd, ListBoxState& s, LONG index, LONG n = 1) {
  // An item at the insertion point moves down too, hence >=. With the cursor on 3, two items
  // inserted at 1 move it to 5; a cursor of -1 (none) stays, since index is at least 0.
  if (s.cursor >= index) s.cursor += n;
  if (s.anchor >= index) s.anchor += n;
  InvalidateFrom(hwnd, s, index);
  ScheduleScrollBarSync(hwnd, s);
}

LONG Insert(HWND hwnd, ListBoxState& s, MPARAM mp1, MPARAM mp2) {
  const LONG at = s.items.insert(IndexFromMp(mp1, s.items.count()), TextFrom(mp2));
  if (at >= 0) Inserted(hwnd, s, at);
  return at;
}

// LM_INSERTMULTITEMS: one run of items, one repaint and one scroll bar update.
LONG InsertMany(HWND hwnd, ListBoxState& s, MPARAM mp1, MPARAM mp2) {
  const auto* info = static_cast<const LBOXINFO*>(PVOIDFROMMP(mp1));
  if (info == nullptr || info->ulItemCount == 0) return 0;
  const auto* texts = static_cast<const PCSZ*>(PVOIDFROMMP(mp2));
  // The index goes back through MPFROMLONG so that IndexFromMp reads LIT_ values here just as it
  // does for a single insert.
  const LONG at = IndexFromMp(MPFROMLONG(info->lItemIndex), s.items.count());
  // Keeps the total within a LONG, the type of every index. The subtraction cannot go negative, so
  // the unsigned comparison holds for large counts too.
  if (info->ulItemCount > ULONG(0x7FFFFFFF - s.items.count())) return 0;
  try {
    // In a sorted insert the items need not land next to each other, so each is placed and
    // accounted for on its own. The answer is the number placed, which is short if one is refused.
    if (at == LIT_SORTASCENDING || at == LIT_SORTDESCENDING) {
      LONG inserted = 0;
      for (ULONG i = 0; i < info->ulItemCount; ++i) {
        const PCSZ text = texts != nullptr ? texts[i] : nullptr;
        const LONG placed = s.items.insert(at, text != nullptr ? std::string(text) : std::string());
        if (placed < 0) break;
        Inserted(hwnd, s, placed);
        ++inserted;
      }
      return inserted;
    }
    const LONG first = s.items.insert(at, texts, info->ulItemCount);
    if (first < 0) return 0;
    Inserted(hwnd, s, first, LONG(info->ulItemCount));
    return LONG(info->ulItemCount);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// LM_INSERTTAKENITEMS: LM_INSERTMULTITEMS that keeps the caller's blocks as the texts.
LONG InsertTaken(HWND hwnd, ListBoxState& s, MPARAM mp1, MPARAM mp2) {
  const auto* info = static_cast<const LBOXINFO*>(PVOIDFROMMP(mp1));
  auto* blocks = static_cast<char**>(PVOIDFROMMP(mp2));
  if (info == nullptr || blocks == nullptr || info->ulItemCount == 0) return 0;
  const LONG at = IndexFromMp(MPFROMLONG(info->lItemIndex), s.items.count());
  try {
    const LONG first = s.items.take(at, blocks, info->ulItemCount);
    if (first < 0) return 0;
    Inserted(hwnd, s, first, LONG(info->ulItemCount));
    return LONG(info->ulItemCount);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// LM_VISITITEMS: the items (or the selected ones) handed to the caller's function in turn.
LONG Visit(const ListBoxState& s, MPARAM mp1) {
  const auto* visit = static_cast<const LBVISIT*>(PVOIDFROMMP(mp1));
  if (visit == nullptr) return 0;
  const bool selectedOnly = (visit->fl & LBV_SELECTED) != 0;
  // Without a function the message just counts: the selected items with LBV_SELECTED, otherwise
  // all of them.
  if (visit->pfnVisit == nullptr) return selectedOnly ? s.items.selectedCount() : s.items.count();
  LONG visited = 0;
  const auto call = [&](LONG i) {
    // Counted before the call, so the item at which the function answers FALSE is part of the
    // result. The function gets a pointer to the item's own text, not a copy.
    ++visited;
    const ItemText& text = s.items.text(i);
    return visit->pfnVisit(visit->pUser, i, text.c_str(), ULONG(text.size()),
                           s.items.selected(i) ? TRUE : FALSE) != FALSE;
  };
  if (selectedOnly) {
    for (LONG i = s.items.nextSelected(-1); i >= 0 && call(i);) i = s.items.nextSelected(i);
  } else {
    for (LONG i = 0; i < s.items.count() && call(i); ++i) {
    }
  }
  return visited;
}

LONG Delete(HWND hwnd, ListBoxState& s, LONG index) {
  if (!s.items.valid(index)) return LIT_ERROR;
  // The item goes first because the lines below need the new count. On a list of five with the
  // cursor on 4, deleting 4 leaves count 4 and the cursor on 3; deleting the only item gives -1,
  // no cursor. An index above the deleted one drops by one to stay on its item.
  s.items.erase(index);
  const auto shift = [&](LONG& i) {
    if (i > index) {
      --i;
    } else if (i == index) {
      i = std::min(i, s.items.count() - 1);
    }
  };
  shift(s.cursor);
  shift(s.anchor);
  if (s.top > 0 && s.top >= s.items.count()) s.top = s.items.count() - 1;
  s.top = std::min(s.top, MaxTop(hwnd, s));
  // The clamping above may have moved top to before the deleted item, and then the repaint has to
  // start at the new first row.
  InvalidateFrom(hwnd, s, std::min(index, s.top));
  ScheduleScrollBarSync(hwnd, s);
  return s.items.count();
}

// A list of at least this many items gives the memory of its texts back to the system when
// it is emptied (the texts of a long list are many small blocks that would otherwise stay
// with the heap of the thread that made them).
constexpr LONG kTrimAfterItems = 10000;

void DeleteAll(HWND hwnd, ListBoxState& s) {
  // Read before clear(), which brings the count to 0.
  const bool many = s.items.count() >= kTrimAfterItems;
  s.items.clear();
#ifdef __GLIBC__
  if (many) malloc_trim(0);
#else
  (void)many;
#endif
  s.top = 0;
  s.cursor = -1;
  s.anchor = -1;
  s.xOffset = 0;
  InvalidateItems(hwnd);
  ScheduleScrollBarSync(hwnd, s);
}

// LM_TAKEITEMS: the texts handed to the caller, the list emptied.
LONG TakeAll(HWND hwnd, ListBoxState& s, MPARAM mp1, MPARAM mp2) {
  const auto* info = static_cast<const LBOXINFO*>(PVOIDFROMMP(mp1));
  if (info == nullptr || !s.items.give(static_cast<char**>(PVOIDFROMMP(mp2)), info->ulItemCount))
    return LIT_ERROR;
  // give() has already emptied the list, so DeleteAll sees a count of 0 and skips the heap trim;
  // its use here is to reset the position fields and repaint. The texts now belong to the caller.
  DeleteAll(hwnd, s);
  return LONG(info->ulItemCount);
}

// LM_SELECTRANGE: the items from first to last selected in one pass, one notice.
BOOL SelectItems(HWND hwnd, ListBoxState& s, LONG first, LONG last) {
  if (!s.items.valid(first) || !s.items.valid(last) || first > last) return FALSE;
  if (SingleSelection(hwnd)) {
    // A single-selection list accepts a range of just one item, and it replaces the old selection.
    if (first != last) return FALSE;
    SelectOnly(hwnd, s, first);
    SetCursor(hwnd, s, first);
    EnsureVisible(hwnd, s, first);
    return TRUE;
  }
  // This adds to the selection: items outside the range keep their state, unlike in SelectRange,
  // which clears them. The cursor goes to the last item even when nothing changed.
  if (s.items.selectRange(first, last) > 0) {
    InvalidateItems(hwnd);
    NotifyOwner(hwnd, LN_SELECT);
  }
  SetCursor(hwnd, s, last);
  return TRUE;
}

LONG QuerySelection(const ListBoxState& s, LONG start) {
  if (start == LIT_CURSOR) return s.cursor >= 0 ? s.cursor : LIT_NONE;
  if (start != LIT_FIRST && !s.items.valid(start)) return LIT_NONE;
  // The search begins after start, so a caller walks the selection by passing back each answer
  // until LIT_NONE. LIT_FIRST is -1, which makes the search begin at item 0.
  const LONG found = s.items.nextSelected(start);
  return found >= 0 ? found : LIT_NONE;
}

// LM_QUERYITEMTEXT: at most cchMax - 1 characters and the NUL; answers those copied.
LONG QueryText(const ListBoxState& s, MPARAM mp1, MPARAM mp2) {
  const LONG index = PackedIndexFromMp(mp1, false, s.items.count());
  const ULONG cchMax = SHORT2FROMMP(mp1);
  char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
  if (buffer == nullptr || cchMax == 0) return 0;
  if (!s.items.valid(index)) {
    buffer[0] = '\0';
    return 0;
  }
  const ItemText& text = s.items.text(index);
  // cchMax is not 0 here, so the subtraction cannot wrap. For "Hello" and a cchMax of 4, "Hel" and
  // the NUL are written and the answer is 3.
  const size_t n = std::min<size_t>(text.size(), cchMax - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return LONG(n);
}

LONG Search(const ListBoxState& s, MPARAM mp1, MPARAM mp2) {
  const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
  if (text == nullptr) return LIT_ERROR;
  const ULONG flags = SHORT1FROMMP(mp1);
  const LONG start = PackedIndexFromMp(mp1, true, s.items.count());
  if (start != LIT_FIRST && !s.items.valid(start)) return LIT_ERROR;
  return s.items.search(text, flags, start);
}

void Create(HWND hwnd) {
  auto s = std::make_shared<ListBoxState>();
  {
    std::lock_guard lock(K().mutex);
    // The record is stored before the font and scroll bar calls, so that a message they cause
    // finds it through State(). The lock covers just this step.
    if (Window* w = FindWindow(hwnd)) w->classState = s;
  }
  MeasureFont(hwnd, *s);
  CreateScrollBars(hwnd, *s);
  SyncScrollBars(hwnd, *s);
}

// Without LS_NOADJUSTPOS the list keeps a height of whole rows, its top edge in place.
void AdjustHeight(HWND hwnd, PSWP swp) {
  auto s = State(hwnd);
  if (!s || !(swp->fl & SWP_SIZE) || (StyleOf(hwnd) & LS_NOADJUSTPOS)) return;
  const LONG h = RowHeight(*s);
  const LONG frame =
      2 + ((StyleOf(hwnd) & LS_HORZSCROLL) ? WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL) : 0);
  const LONG inner = swp->cy - frame;
  // A list with room for one row or less keeps the height it was given, as rounding down could
  // leave it no row.
  if (inner <= h) return;
  const LONG excess = inner % h;
  if (excess == 0) return;
  if (!(swp->fl & SWP_MOVE)) {
    SWP now{};
    WinQueryWindowPos(hwnd, &now);
    swp->x = now.x;
    // PM's y grows upwards from the bottom edge, so a pure size change needs a move to hold the
    // top edge. With y 50 and height 120 the top is 170; a new height of 100 gives y 70. If the
    // rows leave an excess of 2, the height becomes 98 and y 72, and the top is still 170.
    swp->y = now.y + now.cy - swp->cy;
    swp->fl |= SWP_MOVE;
  }
  swp->cy -= excess;
  swp->y += excess;
}

MRESULT ListMessage(HWND hwnd, ListBoxState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Taken before any change. IndexFromMp needs it to tell a real index from a 16-bit LIT_ value.
  const LONG count = s.items.count();
  switch (msg) {
    case LM_QUERYITEMCOUNT:
      return MRFROMLONG(count);
    case LM_INSERTITEM:
      return MRFROMLONG(Insert(hwnd, s, mp1, mp2));
    case LM_INSERTMULTITEMS:
      return MRFROMLONG(InsertMany(hwnd, s, mp1, mp2));
    case LM_INSERTTAKENITEMS:
      return MRFROMLONG(InsertTaken(hwnd, s, mp1, mp2));
    case LM_TAKEITEMS:
      return MRFROMLONG(TakeAll(hwnd, s, mp1, mp2));
    case LM_VISITITEMS:
      return MRFROMLONG(Visit(s, mp1));
    case LM_DELETEITEM:
      return MRFROMLONG(Delete(hwnd, s, IndexFromMp(mp1, count)));
    case LM_DELETEALL:
      DeleteAll(hwnd, s);
      return MRFROMLONG(TRUE);
    case LM_SELECTITEM: {
      const LONG index = IndexFromMp(mp1, count);
      if (index == LIT_NONE) {
        SelectOnly(hwnd, s, -1);
        return MRFROMLONG(TRUE);
      }
      if (!s.items.valid(index)) return MRFROMLONG(FALSE);
      // Deselecting leaves the cursor where it is. Selecting moves it after the owner was
      // notified, and only a single-selection list also scrolls to the item.
      const bool on = LONGFROMMP(mp2) != 0;
      SelectItem(hwnd, s, index, on);
      if (on) {
        SetCursor(hwnd, s, index);
        if (SingleSelection(hwnd)) EnsureVisible(hwnd, s, index);
      }
      return MRFROMLONG(TRUE);
    }
    case LM_SELECTRANGE:
      return MRFROMLONG(SelectItems(hwnd, s, IndexFromMp(mp1, count), IndexFromMp(mp2, count)));
    case LM_QUERYSELECTION:
      return MRFROMLONG(QuerySelection(s, IndexFromMp(mp1, count)));
    case LM_SETITEMTEXT: {
      const LONG index = IndexFromMp(mp1, count);
      // A null text is refused here, whereas an insert takes it as the empty text.
      if (!s.items.valid(index) || PVOIDFROMMP(mp2) == nullptr) return MRFROMLONG(FALSE);
      s.items.setText(index, TextFrom(mp2));
      InvalidateItem(hwnd, s, index);
      ScheduleScrollBarSync(hwnd, s);
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYITEMTEXTLENGTH: {
      const LONG index = IndexFromMp(mp1, count);
      return MRFROMLONG(s.items.valid(index) ? LONG(s.items.text(index).size()) : LIT_ERROR);
    }
    case LM_QUERYITEMTEXT:
      return MRFROMLONG(QueryText(s, mp1, mp2));
    case LM_SETITEMHANDLE: {
      const LONG index = IndexFromMp(mp1, count);
      if (!s.items.valid(index)) return MRFROMLONG(FALSE);
      s.items.setHandle(index, reinterpret_cast<ULONG_PTR>(mp2));
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYITEMHANDLE: {
      const LONG index = IndexFromMp(mp1, count);
      // A null answer can mean either a bad index or an item whose handle was never set.
      return s.items.valid(index) ? reinterpret_cast<MRESULT>(s.items.handle(index)) : nullptr;
    }
    case LM_SEARCHSTRING:
      return MRFROMLONG(Search(s, mp1, mp2));
    case LM_SETITEMHEIGHT: {
      const LONG height = LONG(LONGFROMMP(mp1));
      if (height <= 0) return MRFROMLONG(FALSE);
      s.fixedHeight = height;
      InvalidateItems(hwnd);
      ScheduleScrollBarSync(hwnd, s);
      return MRFROMLONG(TRUE);
    }
    case LM_SETTOPINDEX: {
      const LONG index = IndexFromMp(mp1, count);
      if (!s.items.valid(index)) return MRFROMLONG(FALSE);
      SetTop(hwnd, s, index);
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYTOPINDEX:
      return MRFROMLONG(count > 0 ? s.top : LIT_NONE);
    case kLmQueryItemRect: {
      const LONG index = IndexFromMp(mp1, count);
      auto* rect = static_cast<RECTL*>(PVOIDFROMMP(mp2));
      if (!s.items.valid(index) || rect == nullptr) return MRFROMLONG(FALSE);
      // Scrolling comes first because it changes the row the item is in, and so its rectangle.
      EnsureVisible(hwnd, s, index);
      *rect = ItemRect(hwnd, s, index);
      return MRFROMLONG(TRUE);
    }
    case kLmSetDropDown:
      s.dropDown = LONGFROMMP(mp1) != 0;
      return MRFROMLONG(TRUE);
    case kLmSyncScrollBars:
      SyncScrollBars(hwnd, s);
      return MRFROMLONG(0);
    default:
      return nullptr;
  }
}

// Must name each message that ListMessage handles. One left out would go to the default procedure,
// and one added without a case there would be answered with null.
bool IsListMessage(ULONG msg) {
  return (msg >= LM_QUERYITEMCOUNT && msg <= LM_INSERTMULTITEMS) || msg == LM_VISITITEMS ||
         msg == LM_SELECTRANGE || msg == LM_INSERTTAKENITEMS || msg == LM_TAKEITEMS ||
         msg == kLmQueryItemRect ||
         msg == kLmSetDropDown || msg == kLmSyncScrollBars;
}

}  // namespace

void NotifyOwner(HWND hwnd, USHORT code) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (owner == NULLHANDLE) return;
  // WinSendMsg returns after the owner has handled the notice, so the owner may send messages back
  // and change this list meanwhile. The control's id is in the low half of mp1 and the code in the
  // high half.
  WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code),
             MPFROMHWND(hwnd));
}

bool SelectItem(HWND hwnd, ListBoxState& s, LONG index, bool on) {
  if (on && SingleSelection(hwnd)) return SelectOnly(hwnd, s, index);
  // select() answers false when the item already has the wanted state; then there is neither a
  // repaint nor a notice.
  if (!s.items.select(index, on)) return false;
  InvalidateItem(hwnd, s, index);
  NotifyOwner(hwnd, LN_SELECT);
  return true;
}

bool SelectOnly(HWND hwnd, ListBoxState& s, LONG index) {
  // Both steps must run, as a change in either one counts. With index -1 the second is skipped and
  // the call clears the selection.
  const bool others = s.items.deselectAllBut(index);
  const bool self = index >= 0 && s.items.select(index, true);
  if (!others && !self) return false;
  // If others were deselected, the changed rows can be anywhere and the whole list is repainted.
  // Otherwise the new item alone changed, and index is valid.
  if (others) {
    InvalidateItems(hwnd);
  } else {
    InvalidateItem(hwnd, s, index);
  }
  NotifyOwner(hwnd, LN_SELECT);
  return true;
}

bool SelectRange(HWND hwnd, ListBoxState& s, LONG a, LONG b) {
  // The ends may come in either order: an anchor on 5 and a cursor on 2 select 2 to 5.
  if (a > b) std::swap(a, b);
  bool changed = false;
  const LONG n = s.items.count();
  // First the items outside the range are cleared, then those inside are set. Clearing item i does
  // not disturb the walk, which goes on from the index after i. Items already selected inside the
  // range count as unchanged.
  for (LONG i = s.items.nextSelected(-1); i >= 0; i = s.items.nextSelected(i)) {
    if (i < a || i > b) changed |= s.items.select(i, false);
  }
  for (LONG i = std::max<LONG>(a, 0); i <= b && i < n; ++i) changed |= s.items.select(i, true);
  if (!changed) return false;
  InvalidateItems(hwnd);
  NotifyOwner(hwnd, LN_SELECT);
  return true;
}

void SetCursor(HWND hwnd, ListBoxState& s, LONG index) {
  if (index == s.cursor) return;
  // The cursor moves before the repaints: a list box paints as soon as it is invalidated,
  // so the line it left would get its frame back.
  const LONG left = s.cursor;
  s.cursor = index;
  if (left >= 0) InvalidateItem(hwnd, s, left);
  if (index >= 0) InvalidateItem(hwnd, s, index);
}

MRESULT ListBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Handled before the lookup, since the record does not exist yet. FALSE lets the creation of the
  // window go on.
  if (msg == WM_CREATE) {
    Create(hwnd);
    return MRFROMLONG(FALSE);
  }
  if (msg == kLmIsListBox) return MRFROMLONG(TRUE);
  // This shared pointer keeps the record alive until the message is done, even if a notice makes
  // the owner destroy the window.
  auto s = State(hwnd);
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (IsListMessage(msg)) return ListMessage(hwnd, *s, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      PaintListBox(hwnd, *s);
      return MRFROMLONG(0);
    case WM_SIZE:
      PlaceScrollBars(hwnd, *s);
      SyncScrollBars(hwnd, *s);
      InvalidateItems(hwnd);
      return MRFROMLONG(0);
    case WM_ADJUSTWINDOWPOS:
      AdjustHeight(hwnd, static_cast<PSWP>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      return ListBoxMouse(hwnd, *s, msg, mp1, mp2);
    case WM_CHAR:
      // A key the list does not use goes on to the default procedure.
      if (ListBoxKey(hwnd, *s, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
      ScrollCommand(hwnd, *s, msg == WM_VSCROLL, mp2);
      return MRFROMLONG(0);
    case WM_SETFOCUS:
      if (s->cursor >= 0) InvalidateItem(hwnd, *s, s->cursor);
      NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS);
      break;
    case WM_PRESPARAMCHANGED:
      // Only a new font changes the measurements, and with them the scroll bars. Any other
      // presentation parameter just needs the repaint below.
      if (LONGFROMMP(mp1) == PP_FONTNAMESIZE) {
        MeasureFont(hwnd, *s);
        ScheduleScrollBarSync(hwnd, *s);
      }
      InvalidateItems(hwnd);
      break;
    case WM_ENABLE:
      InvalidateItems(hwnd);
      break;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(0);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
