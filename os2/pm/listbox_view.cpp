// The list box on the screen: rows of one height from the top of the area inside the
// border, the vertical scroll bar at the right (and with LS_HORZSCROLL a horizontal one
// at the bottom), scrolling, and painting that costs only what is visible.
#include <algorithm>

#include "control_paint.h"
#include "dialog.h"
#include "listbox.h"

namespace os2pm {

namespace {

constexpr LONG kBorder = 1;
constexpr LONG kTextIndent = 2;
// The largest positive SHORT, since scroll bar messages carry positions and ranges in 16 bits.
constexpr LONG kMaxBarUnit = 0x7FFF;

bool HasHorzScroll(HWND hwnd) { return (StyleOf(hwnd) & LS_HORZSCROLL) != 0; }

LONG SysValue(LONG sv) { return WinQuerySysValue(HWND_DESKTOP, sv); }

RECTL Bounds(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  return r;
}

// An estimate from the longest text and the average character width; no text is measured. The
// length cap keeps the product within a LONG for average widths up to 256.
LONG TextExtent(const ListBoxState& s) {
  return LONG(std::min<size_t>(s.items.longest(), 0x7FFFFF)) * s.aveCharWidth + 2 * kTextIndent;
}

// A 16-bit scroll bar's thumb size for visible of total.
MPARAM ThumbSize(LONG visible, LONG total) {
  if (total > kMaxBarUnit) {
    // Scales both numbers by the same factor: 20 visible of 100000 becomes 6 of 32767. The product
    // needs 64 bits, and the minimum of 1 keeps the thumb from vanishing.
    visible = std::max<LONG>(1, LONG(int64_t(visible) * kMaxBarUnit / total));
    total = kMaxBarUnit;
  }
  return MPFROM2SHORT(SHORT(std::min(visible, kMaxBarUnit)), SHORT(total));
}

}  // namespace

// A fixed height wins over the font's. The result is at least 1 because other methods divide by
// it.
LONG RowHeight(const ListBoxState& s) {
  return std::max<LONG>(1, s.fixedHeight > 0 ? s.fixedHeight : s.fontHeight + 2);
}

// PM's y axis points up, so yTop is the larger value and rows are laid out downwards from it. The
// vertical bar's width is taken off whether or not the bar exists.
RECTL ItemArea(HWND hwnd, const ListBoxState&) {
  const RECTL b = Bounds(hwnd);
  const LONG bottom = kBorder + (HasHorzScroll(hwnd) ? SysValue(SV_CYHSCROLL) : 0);
  RECTL area{kBorder, bottom, b.xRight - kBorder - SysValue(SV_CXVSCROLL), b.yTop - kBorder};
  // A window too small for border and bars gives an empty area instead of an inverted one.
  area.xRight = std::max(area.xRight, area.xLeft);
  area.yBottom = std::min(area.yBottom, area.yTop);
  return area;
}

// Counts whole rows only: 105 pixels with rows of 20 give 5. At least 1, so that paging and
// EnsureVisible still work in a tiny window.
LONG VisibleRows(HWND hwnd, const ListBoxState& s) {
  const RECTL area = ItemArea(hwnd, s);
  return std::max<LONG>(1, (area.yTop - area.yBottom) / RowHeight(s));
}

// The top index that puts the last item on the last whole row: 100 items in 5 rows give 95. Zero
// if everything fits.
LONG MaxTop(HWND hwnd, const ListBoxState& s) {
  return std::max<LONG>(0, s.items.count() - VisibleRows(hwnd, s));
}

// The result may lie outside the area, so callers clip or test it. With area.yTop 199, rows of 20
// and top 10, item 12 spans y 139 to 159.
RECTL ItemRect(HWND hwnd, const ListBoxState& s, LONG index) {
  const RECTL area = ItemArea(hwnd, s);
  const LONG h = RowHeight(s);
  const LONG yTop = LONG(area.yTop - int64_t(index - s.top) * h);
  return RECTL{area.xLeft, yTop - h, area.xRight, yTop};
}

// Without clamp, a point outside the area or below the last item gives -1. With clamp it gives the
// nearest item, or one just beyond the visible rows, so that a drag that then calls EnsureVisible
// scrolls by one row. An empty list gives -1 either way.
LONG ItemAt(HWND hwnd, const ListBoxState& s, LONG y, bool clamp) {
  const LONG n = s.items.count();
  if (n == 0) return -1;
  const RECTL area = ItemArea(hwnd, s);
  if (y >= area.yTop) return clamp ? std::max<LONG>(0, s.top - 1) : -1;
  if (y < area.yBottom) {
    return clamp ? std::min(n - 1, s.top + VisibleRows(hwnd, s)) : -1;
  }
  // yTop itself is outside the area, hence the - 1: with yTop 199 and rows of 20, y 179 is still
  // row 0 and y 178 is row 1.
  const LONG index = s.top + (area.yTop - 1 - y) / RowHeight(s);
  if (index < n) return index;
  return clamp ? n - 1 : -1;
}

// Rows wholly above or below the area are skipped, so changing an item out of view costs no
// repaint.
void InvalidateItem(HWND hwnd, const ListBoxState& s, LONG index) {
  const RECTL area = ItemArea(hwnd, s);
  RECTL r = ItemRect(hwnd, s, index);
  if (r.yTop <= area.yBottom || r.yBottom >= area.yTop) return;
  WinInvalidateRect(hwnd, &r, FALSE);
}

// Covers everything from the item down to the bottom of the area, including the blank space after
// the last item. An index above the top counts as the top, and one below the area invalidates
// nothing.
void InvalidateFrom(HWND hwnd, const ListBoxState& s, LONG index) {
  RECTL area = ItemArea(hwnd, s);
  const RECTL r = ItemRect(hwnd, s, std::max(index, s.top));
  if (r.yBottom >= area.yTop) return;
  area.yTop = std::min(area.yTop, r.yTop);
  if (area.yTop > area.yBottom) WinInvalidateRect(hwnd, &area, FALSE);
}

void InvalidateItems(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Any value may be passed, as it is clamped here. If the top does not change, nothing is repainted
// and the owner gets no LN_SCROLL.
bool SetTop(HWND hwnd, ListBoxState& s, LONG top) {
  top = std::clamp<LONG>(top, 0, MaxTop(hwnd, s));
  if (top == s.top) return false;
  s.top = top;
  InvalidateItems(hwnd);
  ScheduleScrollBarSync(hwnd, s);
  NotifyOwner(hwnd, LN_SCROLL);
  return true;
}

// Scrolls as little as possible: with top 10 and 5 rows, item 20 sets top to 16, making it the
// last whole row. An invalid index is ignored.
void EnsureVisible(HWND hwnd, ListBoxState& s, LONG index) {
  if (!s.items.valid(index)) return;
  const LONG rows = VisibleRows(hwnd, s);
  if (index < s.top) {
    SetTop(hwnd, s, index);
  } else if (index >= s.top + rows) {
    SetTop(hwnd, s, index - rows + 1);
  }
}

void ScrollHorizontally(HWND hwnd, ListBoxState& s, LONG xOffset) {
  const RECTL area = ItemArea(hwnd, s);
  const LONG maxOffset = std::max<LONG>(0, TextExtent(s) - (area.xRight - area.xLeft));
  // Also capped at the bar's 16-bit range, so very wide text cannot be scrolled all the way to its
  // end.
  xOffset = std::clamp<LONG>(xOffset, 0, std::min(maxOffset, kMaxBarUnit));
  if (xOffset == s.xOffset) return;
  s.xOffset = xOffset;
  InvalidateItems(hwnd);
  ScheduleScrollBarSync(hwnd, s);
  NotifyOwner(hwnd, LN_SCROLL);
}

// Posts at most one message at a time, so adding many items in a row leads to one update of the
// bars. syncPosted stays set until SyncScrollBars runs.
void ScheduleScrollBarSync(HWND hwnd, ListBoxState& s) {
  if (s.syncPosted) return;
  s.syncPosted = true;
  WinPostMsg(hwnd, kLmSyncScrollBars, MPVOID, MPVOID);
}

// Brings both bars in line with the current items and window size, and pulls top and xOffset back
// if the list or its text has become too small for them.
void SyncScrollBars(HWND hwnd, ListBoxState& s) {
  // Cleared first, so a change made while the bars are being updated can post a new message.
  s.syncPosted = false;
  const LONG maxTop = MaxTop(hwnd, s);
  s.top = std::min(s.top, maxTop);
  // Rows per bar unit, rounded up so that the range fits 16 bits: maxTop 100000 gives 4 and a
  // range of 25000. ScrollCommand multiplies by the same value on the way back.
  s.vScale = maxTop > kMaxBarUnit ? (maxTop + kMaxBarUnit - 1) / kMaxBarUnit : 1;
  if (s.vscroll != NULLHANDLE) {
    WinSendMsg(s.vscroll, SBM_SETSCROLLBAR, MPFROMSHORT(SHORT(s.top / s.vScale)),
               MPFROM2SHORT(0, SHORT(maxTop / s.vScale)));
    // An empty list is reported as one item, so the thumb never gets a total of 0.
    WinSendMsg(s.vscroll, SBM_SETTHUMBSIZE,
               ThumbSize(VisibleRows(hwnd, s), std::max<LONG>(1, s.items.count())), MPVOID);
  }
  if (s.hscroll != NULLHANDLE) {
    const RECTL area = ItemArea(hwnd, s);
    const LONG width = area.xRight - area.xLeft;
    const LONG extent = TextExtent(s);
    const LONG maxOffset = std::min(std::max<LONG>(0, extent - width), kMaxBarUnit);
    s.xOffset = std::min(s.xOffset, maxOffset);
    WinSendMsg(s.hscroll, SBM_SETSCROLLBAR, MPFROMSHORT(SHORT(s.xOffset)),
               MPFROM2SHORT(0, SHORT(maxOffset)));
    WinSendMsg(s.hscroll, SBM_SETTHUMBSIZE, ThumbSize(width, std::max(extent, width)), MPVOID);
  }
}

// The bars start with zero size. Their handles must be stored before PlaceScrollBars runs, since
// it skips a bar without one. The list box is parent and owner, so it receives their scroll
// messages.
void CreateScrollBars(HWND hwnd, ListBoxState& s) {
  s.vscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, hwnd,
                              HWND_TOP, FID_VERTSCROLL, nullptr, nullptr);
  if (HasHorzScroll(hwnd)) {
    s.hscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 0, 0, 0, 0, hwnd,
                                HWND_TOP, FID_HORZSCROLL, nullptr, nullptr);
  }
  PlaceScrollBars(hwnd, s);
}

// Uses the same border and bar sizes as ItemArea, and the two must stay in step or the rows would
// run under the bars.
void PlaceScrollBars(HWND hwnd, const ListBoxState& s) {
  const RECTL b = Bounds(hwnd);
  const LONG cxV = SysValue(SV_CXVSCROLL);
  const LONG cyH = s.hscroll != NULLHANDLE ? SysValue(SV_CYHSCROLL) : 0;
  if (s.vscroll != NULLHANDLE) {
    // The limits keep position and size from going negative in a very small window. Only SWP_MOVE
    // and SWP_SIZE are given, so the z-order argument is not used.
    WinSetWindowPos(s.vscroll, NULLHANDLE, std::max(kBorder, b.xRight - kBorder - cxV),
                    kBorder + cyH, std::min(cxV, std::max<LONG>(0, b.xRight - 2 * kBorder)),
                    std::max<LONG>(0, b.yTop - 2 * kBorder - cyH), SWP_MOVE | SWP_SIZE);
  }
  if (s.hscroll != NULLHANDLE) {
    // Stops short of the vertical bar; PaintListBox fills the corner left between them.
    WinSetWindowPos(s.hscroll, NULLHANDLE, kBorder, kBorder,
                    std::max<LONG>(0, b.xRight - 2 * kBorder - cxV), cyH, SWP_MOVE | SWP_SIZE);
  }
}

void MeasureFont(HWND hwnd, ListBoxState& s) {
  const HPS hps = WinGetPS(hwnd);
  if (hps == NULLHANDLE) return;
  FONTMETRICS fm{};
  // If the query fails, the earlier metrics stay. The character width is at least 1, as it is also
  // the step of a horizontal line scroll.
  if (GpiQueryFontMetrics(hps, sizeof fm, &fm) && fm.lMaxBaselineExt > 0) {
    s.fontHeight = fm.lMaxBaselineExt;
    s.fontDescender = fm.lMaxDescender;
    s.aveCharWidth = std::max<LONG>(1, fm.lAveCharWidth);
  }
  WinReleasePS(hps);
}

// The command is in the high half of mp2 and the slider position in the low half. Targets are not
// checked here, because SetTop and ScrollHorizontally clamp them.
void ScrollCommand(HWND hwnd, ListBoxState& s, bool vertical, MPARAM mp2) {
  const USHORT command = SHORT2FROMMP(mp2);
  const LONG pos = SHORT(SHORT1FROMMP(mp2));
  if (vertical) {
    const LONG rows = VisibleRows(hwnd, s);
    const LONG maxTop = MaxTop(hwnd, s);
    switch (command) {
      case SB_LINEUP:
        SetTop(hwnd, s, s.top - 1);
        break;
      case SB_LINEDOWN:
        SetTop(hwnd, s, s.top + 1);
        break;
      case SB_PAGEUP:
        SetTop(hwnd, s, s.top - rows);
        break;
      case SB_PAGEDOWN:
        SetTop(hwnd, s, s.top + rows);
        break;
      case SB_SLIDERTRACK:
      case SB_SLIDERPOSITION:
        // The bar's last unit goes straight to maxTop, as the division loses the remainder: with
        // maxTop 100003 and vScale 4 the bar ends at 25000, and 25000 * 4 would leave the last 3
        // rows out of reach.
        SetTop(hwnd, s, pos >= maxTop / s.vScale ? maxTop : pos * s.vScale);
        break;
      default:
        break;
    }
    return;
  }
  const RECTL area = ItemArea(hwnd, s);
  const LONG page = std::max<LONG>(1, area.xRight - area.xLeft);
  switch (command) {
    case SB_LINELEFT:
      ScrollHorizontally(hwnd, s, s.xOffset - s.aveCharWidth);
      break;
    case SB_LINERIGHT:
      ScrollHorizontally(hwnd, s, s.xOffset + s.aveCharWidth);
      break;
    case SB_PAGELEFT:
      ScrollHorizontally(hwnd, s, s.xOffset - page);
      break;
    case SB_PAGERIGHT:
      ScrollHorizontally(hwnd, s, s.xOffset + page);
      break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION:
      ScrollHorizontally(hwnd, s, pos);
      break;
    default:
      break;
  }
}

// Draws the frame each time, but rows only where the update rectangle meets the item area, so the
// cost does not grow with the length of the list.
void PaintListBox(HWND hwnd, const ListBoxState& s) {
  RECTL update{0, 0, 0, 0};
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (hps == NULLHANDLE) return;
  // Switches the presentation space to RGB values, so it must come before any drawing that uses
  // the colours fetched below.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const RECTL bounds = Bounds(hwnd);
  const RECTL area = ItemArea(hwnd, s);
  const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
  const LONG back =
      ControlColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_ENTRYFIELD);
  const LONG fore =
      enabled ? ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT)
              : ControlColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, PP_DISABLEDFOREGROUNDCOLORINDEX,
                             SYSCLR_BUTTONDARK);
  const LONG hiliteBack = ControlColor(hwnd, PP_HILITEBACKGROUNDCOLOR,
                                       PP_HILITEBACKGROUNDCOLORINDEX, SYSCLR_HILITEBACKGROUND);
  const LONG hiliteFore = ControlColor(hwnd, PP_HILITEFOREGROUNDCOLOR,
                                       PP_HILITEFOREGROUNDCOLORINDEX, SYSCLR_HILITEFOREGROUND);
  // Frame and corner lie outside the item area, so they are drawn before the clip rectangle is
  // narrowed to it.
  Frame3D(hps, bounds, SysColor(SYSCLR_BUTTONDARK), SysColor(SYSCLR_BUTTONLIGHT));
  if (s.hscroll != NULLHANDLE) {
    // The corner between the two scroll bars.
    FillRect(hps, RECTL{area.xRight, kBorder, bounds.xRight - kBorder, area.yBottom},
             SysColor(SYSCLR_BUTTONMIDDLE));
  }
  // Keeps partly visible rows and sideways scrolled text off the border and the scroll bars.
  GpiIntersectClipRectangle(hps, &area);
  const RECTL todo{std::max(update.xLeft, area.xLeft), std::max(update.yBottom, area.yBottom),
                   std::min(update.xRight, area.xRight), std::min(update.yTop, area.yTop)};
  if (todo.xRight > todo.xLeft && todo.yTop > todo.yBottom) {
    FillRect(hps, todo, back);
    const LONG h = RowHeight(s);
    // Rows touched by the update, counted from the top of the area. With area.yTop 199, rows of 20
    // and an update from y 120 to 160, rows 1 to 3 are drawn. The top edge is exclusive, so only
    // the last row needs the - 1.
    const LONG firstRow = (area.yTop - todo.yTop) / h;
    const LONG lastRow = (area.yTop - 1 - todo.yBottom) / h;
    const bool focus = WinQueryFocus(HWND_DESKTOP) == hwnd;
    for (LONG row = firstRow; row <= lastRow; ++row) {
      const LONG index = s.top + row;
      // The space below the last item already has its background from the fill above.
      if (index >= s.items.count()) break;
      const RECTL r = ItemRect(hwnd, s, index);
      const bool selected = s.items.selected(index);
      if (selected) FillRect(hps, r, hiliteBack);
      // Only the text moves with xOffset; the highlight and the cursor frame keep the full row
      // width.
      RECTL text{r.xLeft + kTextIndent - s.xOffset, r.yBottom, r.xRight, r.yTop};
      const ItemText& t = s.items.text(index);
      WinDrawText(hps, LONG(t.size()), t.c_str(), &text, selected ? hiliteFore : fore,
                  selected ? hiliteBack : back, DT_LEFT | DT_VCENTER);
      // Drawn last, so that neither the highlight nor the text covers it, and only while the list
      // box has the focus.
      if (focus && index == s.cursor) DottedFrame(hps, r, selected ? hiliteFore : fore);
    }
  }
  WinEndPaint(hps);
}

}  // namespace os2pm
