// The multi-line entry field's view: the rows in the text area, scrolling by the
// scroll bars and to the caret, and painting only the rows in view.
#include <algorithm>

#include "control_paint.h"
#include "mle.h"

namespace os2pm::mle {

namespace {

bool HasStyle(HWND hwnd, ULONG bits) { return (StyleOf(hwnd) & bits) != 0; }

// Scroll bar positions are 16-bit: long texts scroll in steps of several rows.
LONG ScrollScale(size_t total) { return LONG(total / 32000 + 1); }

// The RGB value of a colour index (a system colour or one of the default table).
LONG RgbOfIndex(HWND hwnd, LONG index) {
  // Indexes up to SYSCLR_HELPHILITE are system colours and need no presentation space. Larger ones
  // are looked up through the window's own space, which is released again before returning.
  if (index <= SYSCLR_HELPHILITE) return SysColor(index);
  const HPS hps = WinGetPS(hwnd);
  const LONG rgb = GpiQueryRGBColor(hps, 0, index);
  WinReleasePS(hps);
  return rgb;
}

// The bar is created without a size, which PlaceScrollBars gives it later. The entry field is both
// parent and owner, so the bar's scroll messages come to it.
HWND MakeScrollBar(HWND hwnd, ULONG style, ULONG id) {
  return WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | style, 0, 0, 0, 0, hwnd, HWND_TOP, id,
                         nullptr, nullptr);
}

}  // namespace

// The font is looked up anew on each call. LayoutOf does not compare fonts, so a font change has
// to set layoutDirty as well or the rows keep their old breaks.
std::shared_ptr<const edit::FontWidths> Widths(HWND hwnd) {
  return edit::FontWidths::For(edit::FontOf(hwnd));
}

// The window less its border and the strips taken by the scroll bars. Coordinates grow upwards, so
// a horizontal bar raises the bottom edge.
RECTL ClientRect(HWND hwnd, const MleState& m) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  if (HasStyle(hwnd, MLS_BORDER)) r = Inset(r, kBorder, kBorder);
  if (m.vscroll != NULLHANDLE) r.xRight -= WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  if (m.hscroll != NULLHANDLE) r.yBottom += WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  // In a window smaller than its bars the edges would cross; this leaves an empty rectangle
  // instead of an inverted one.
  r.xRight = std::max(r.xRight, r.xLeft);
  r.yTop = std::max(r.yTop, r.yBottom);
  return r;
}

RECTL TextRect(HWND hwnd, const MleState& m) {
  RECTL r = Inset(ClientRect(hwnd, m), kPadding, 0);
  r.xRight = std::max(r.xRight, r.xLeft);
  return r;
}

// At least 1, because VisibleRows divides by it.
LONG RowHeight(HWND hwnd) { return std::max<LONG>(Widths(hwnd)->height(), 1); }

// Counts whole rows: 100 pels with rows of 16 give 6. The result is at least 1, so a very low
// window still scrolls and pages by a row.
size_t VisibleRows(HWND hwnd, const MleState& m) {
  const RECTL r = TextRect(hwnd, m);
  return size_t(std::max<LONG>((r.yTop - r.yBottom) / RowHeight(hwnd), 1));
}

// Builds the rows on demand and keeps them until the text is marked dirty or the wrap width
// changes. The reference is to the layout inside the state, so a later rebuild changes what the
// caller sees through it.
const Layout& LayoutOf(HWND hwnd, MleState& m) {
  const RECTL r = TextRect(hwnd, m);
  // Width 0 stands for no word wrap. With wrapping the width is at least 1, so a tiny window is
  // not mistaken for it, and switching the wrap mode changes the width and thereby forces a
  // rebuild.
  const LONG width = m.wrap ? std::max<LONG>(r.xRight - r.xLeft - 1, 1) : 0;
  if (m.layoutDirty || width != m.layoutWidth) {
    m.layout.Build(m.buf.text(), *Widths(hwnd), width, m.tabStop);
    m.layoutDirty = false;
    m.layoutWidth = width;
  }
  return m.layout;
}

// The row ends before row.end. The result is a view and not a copy, so it must not be kept across
// a change of the text.
std::string_view RowText(const MleState& m, const Row& row) {
  return std::string_view(m.buf.text()).substr(row.start, row.end - row.start);
}

// Does nothing while refreshing is turned off, which also puts off a rebuild of the layout.
void UpdateScrollBars(HWND hwnd, MleState& m) {
  if (m.refreshOff > 0) return;
  const Layout& layout = LayoutOf(hwnd, m);
  if (m.vscroll != NULLHANDLE) {
    const size_t visible = VisibleRows(hwnd, m);
    // The last first row that still fills the view: 100 rows with 20 visible give 80, and a text
    // that fits gives 0.
    const size_t last = layout.count() > visible ? layout.count() - visible : 0;
    // With 70000 rows the scale is 70000 / 32000 + 1 = 3, so first row 30000 is sent as position
    // 10000, which fits a SHORT. ScrollCommand multiplies by the same scale on the way back.
    const LONG scale = ScrollScale(layout.count());
    WinSendMsg(m.vscroll, SBM_SETSCROLLBAR, MPFROMSHORT(SHORT(m.firstRow / scale)),
               MPFROM2SHORT(0, SHORT(last / scale)));
    WinSendMsg(m.vscroll, SBM_SETTHUMBSIZE,
               MPFROM2SHORT(SHORT(visible / scale), SHORT(layout.count() / scale)), nullptr);
  }
  if (m.hscroll != NULLHANDLE) {
    const RECTL r = TextRect(hwnd, m);
    const LONG width = r.xRight - r.xLeft;
    const LONG step = Widths(hwnd)->aveChar;
    // Horizontal positions count average character widths, with room for one more past the widest
    // row: widest 1000, step 8 and width 400 give 608 / 8 = 76.
    const LONG last = std::max<LONG>(layout.widest() + step - width, 0) / step;
    WinSendMsg(m.hscroll, SBM_SETSCROLLBAR, MPFROMSHORT(SHORT(m.xOffset / step)),
               MPFROM2SHORT(0, SHORT(std::min<LONG>(last, 0x7FFF))));
    WinSendMsg(
        m.hscroll, SBM_SETTHUMBSIZE,
        MPFROM2SHORT(SHORT(width / step), SHORT(std::min<LONG>(layout.widest() / step, 0x7FFF))),
        nullptr);
  }
}

// ScrollCommand and ShowCaret both end here. The new position is stored before the scroll bars,
// the redraw and the owner's notifications, so each of them finds the new state; a call that moves
// nothing notifies nobody.
void ScrollTo(HWND hwnd, MleState& m, size_t firstRow, LONG xOffset) {
  const size_t rows = LayoutOf(hwnd, m).count();
  // The limit is the last row, not the last full page. The test for 0 keeps rows - 1 from wrapping
  // round.
  firstRow = std::min(firstRow, rows > 0 ? rows - 1 : 0);
  xOffset = std::max<LONG>(xOffset, 0);
  const bool vertical = firstRow != m.firstRow, horizontal = xOffset != m.xOffset;
  if (!vertical && !horizontal) return;
  m.firstRow = firstRow;
  m.xOffset = xOffset;
  UpdateScrollBars(hwnd, m);
  m.Redraw();
  if (vertical) edit::Notify(hwnd, MLN_VSCROLL);
  if (horizontal) edit::Notify(hwnd, MLN_HSCROLL);
}

// Gives the lower left corner of the caret in window coordinates, which may lie outside the text
// area when the caret is scrolled out of view.
POINTL CaretPoint(HWND hwnd, MleState& m) {
  const Layout& layout = LayoutOf(hwnd, m);
  const size_t row = layout.RowOf(m.buf.cursor());
  const Row& r = layout.rows()[row];
  const RECTL area = TextRect(hwnd, m);
  const LONG x = area.xLeft - m.xOffset +
                 Widths(hwnd)->XOf(RowText(m, r), m.buf.cursor() - r.start, m.tabStop);
  // With the area's top at 200, rows of 16, first row 10 and the caret on row 12, y is 200 - 3 *
  // 16 = 152. For a row above the first the unsigned difference wraps, and the cast to LONG makes
  // it negative again.
  const LONG y = area.yTop - LONG(row - m.firstRow + 1) * RowHeight(hwnd);
  return POINTL{x, y};
}

// Scrolls the caret's row (and without word wrap its x) into view.
void MleState::ShowCaret() {
  const HWND window = hwnd();
  if (refreshOff > 0) return;
  const Layout& rows = LayoutOf(window, *this);
  const size_t row = rows.RowOf(buf.cursor());
  const size_t visible = VisibleRows(window, *this);
  // A caret above the view makes its row the first one. Below the view its row becomes the last
  // visible: with 10 rows visible from row 5, caret row 20 gives first row 11.
  size_t first = std::min(firstRow, row);
  if (row >= first + visible) first = row - visible + 1;
  LONG offset = xOffset;
  if (!wrap) {
    const Row& r = rows.rows()[row];
    const LONG x = Widths(window)->XOf(RowText(*this, r), buf.cursor() - r.start, tabStop);
    const RECTL area = TextRect(window, *this);
    const LONG width = std::max<LONG>(area.xRight - area.xLeft - 2, 1);
    // The view jumps a quarter of its width further than needed, so that typing does not scroll at
    // each character. With width 400 and offset 0, x 450 gives offset 150 and the caret stands 300
    // pels in.
    if (x < offset) offset = std::max<LONG>(x - width / 4, 0);
    if (x > offset + width) offset = x - width + width / 4;
  } else {
    offset = 0;
  }
  ScrollTo(window, *this, first, offset);
  caret.Restart(window);
  // ScrollTo returns early when the view stays put, but the caret has still moved and is drawn by
  // Paint, so the window is redrawn in any case.
  Redraw();
}

void MleState::Redraw() {
  if (refreshOff == 0) WinInvalidateRect(hwnd(), nullptr, FALSE);
}

// Turns a window x into an index in the whole text, the reverse of what CaretPoint does for x. A
// row past the end counts as the last row; the layout must hold at least one row.
size_t IndexOnRow(HWND hwnd, MleState& m, size_t row, LONG x) {
  const Layout& layout = LayoutOf(hwnd, m);
  const Row& r = layout.rows()[std::min(row, layout.count() - 1)];
  const RECTL area = TextRect(hwnd, m);
  return r.start + Widths(hwnd)->IndexAt(RowText(m, r), x - area.xLeft + m.xOffset, m.tabStop);
}

MRESULT ScrollCommand(HWND hwnd, MleState& m, bool vertical, MPARAM mp2) {
  const SHORT pos = SHORT(SHORT1FROMMP(mp2));
  const USHORT cmd = SHORT2FROMMP(mp2);
  if (vertical) {
    const long page = long(VisibleRows(hwnd, m));
    long first = long(m.firstRow);
    const long scale = ScrollScale(LayoutOf(hwnd, m).count());
    switch (cmd) {
      case SB_LINEUP:
        first -= 1;
        break;
      case SB_LINEDOWN:
        first += 1;
        break;
      case SB_PAGEUP:
        first -= page;
        break;
      case SB_PAGEDOWN:
        first += page;
        break;
      case SB_SLIDERTRACK:
      case SB_SLIDERPOSITION:
        // Undoes the division in UpdateScrollBars: at scale 3, position 100 means row 300.
        first = long(pos) * scale;
        break;
      default:
        return nullptr;
    }
    const long rows = long(LayoutOf(hwnd, m).count());
    // Scrolling by the bar stops at the last full page, a tighter limit than the one in ScrollTo.
    first = std::clamp<long>(first, 0, std::max<long>(rows - page, 0));
    ScrollTo(hwnd, m, size_t(first), m.xOffset);
  } else {
    const LONG step = Widths(hwnd)->aveChar;
    const RECTL area = TextRect(hwnd, m);
    // A page keeps one character width of the old view in sight and is at least one step.
    const LONG page = std::max<LONG>(area.xRight - area.xLeft - step, step);
    LONG x = m.xOffset;
    switch (cmd) {
      case SB_LINELEFT:
        x -= step;
        break;
      case SB_LINERIGHT:
        x += step;
        break;
      case SB_PAGELEFT:
        x -= page;
        break;
      case SB_PAGERIGHT:
        x += page;
        break;
      case SB_SLIDERTRACK:
      case SB_SLIDERPOSITION:
        x = LONG(pos) * step;
        break;
      default:
        return nullptr;
    }
    x = std::clamp<LONG>(x, 0, std::max<LONG>(LayoutOf(hwnd, m).widest(), 0));
    ScrollTo(hwnd, m, m.firstRow, x);
  }
  return nullptr;
}

void Paint(HWND hwnd) {
  auto m = State(hwnd);
  PaintScope paint(hwnd);
  if (paint.hps() == NULLHANDLE || m == nullptr) return;
  const HPS hps = paint.hps();
  const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
  edit::EditColors colors = edit::ColorsOf(hwnd, SYSCLR_ENTRYFIELD, enabled);
  colors.back = RgbOfIndex(hwnd, m->backColor);
  // A disabled field keeps the text colour that ColorsOf chose for it.
  if (enabled) colors.fore = RgbOfIndex(hwnd, m->textColor);
  FillRect(hps, paint.bounds(), colors.back);
  if (HasStyle(hwnd, MLS_BORDER)) {
    Frame3D(hps, paint.bounds(), SysColor(SYSCLR_BUTTONDARK), SysColor(SYSCLR_BUTTONLIGHT));
    Frame3D(hps, Inset(paint.bounds(), 1, 1), SysColor(SYSCLR_WINDOWFRAME),
            SysColor(SYSCLR_BUTTONMIDDLE));
  }
  const RECTL client = ClientRect(hwnd, *m);
  // Rows shifted by xOffset and a partly visible bottom row would otherwise run over the border
  // and scroll bars. The border lies outside this clip, so it has to be drawn before.
  GpiIntersectClipRectangle(hps, &client);
  const Layout& layout = LayoutOf(hwnd, *m);
  const auto fw = Widths(hwnd);
  const RECTL area = TextRect(hwnd, *m);
  const LONG height = RowHeight(hwnd);
  const bool focus = WinQueryFocus(HWND_DESKTOP) == hwnd;
  // Without the focus the selection is painted as empty, while the buffer keeps it.
  const size_t selMin = focus ? m->buf.selMin() : 0, selMax = focus ? m->buf.selMax() : 0;
  // One row more than fits whole, for the part of a row at the bottom edge.
  const size_t last = std::min(layout.count(), m->firstRow + VisibleRows(hwnd, *m) + 1);
  for (size_t i = m->firstRow; i < last; ++i) {
    const Row& r = layout.rows()[i];
    const LONG top = area.yTop - LONG(i - m->firstRow) * height;
    const std::string_view s = RowText(*m, r);
    // Cuts the selection to this row: for a row from 10 to 20, a selection from 15 to 40 becomes 5
    // to 10. A selection that misses the row gives two equal ends, so nothing is highlighted.
    const size_t selFrom = std::clamp(selMin, r.start, r.end) - r.start;
    const size_t selTo = std::clamp(selMax, r.start, r.end) - r.start;
    edit::DrawRun(hps, *fw, s, 0, s.size(), area.xLeft - m->xOffset, top - height + fw->descent,
                  m->tabStop, selFrom, selTo, colors, top - height, top);
  }
  // The caret inverts what lies under it, so it comes after the text.
  if (m->caret.on()) {
    const POINTL at = CaretPoint(hwnd, *m);
    const RECTL caret{at.x - 1, at.y, at.x + 1, at.y + height};
    WinInvertRect(hps, &caret);
  }
}

// Fills the strips that ClientRect leaves free, so the two must agree on border and bar sizes.
// With both bars present the lower right corner belongs to neither.
void PlaceScrollBars(HWND hwnd, const MleState& m) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  if (HasStyle(hwnd, MLS_BORDER)) r = Inset(r, kBorder, kBorder);
  const LONG cxv = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  const LONG cyh = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  const LONG bottom = r.yBottom + (m.hscroll != NULLHANDLE ? cyh : 0);
  const LONG right = r.xRight - (m.vscroll != NULLHANDLE ? cxv : 0);
  if (m.vscroll != NULLHANDLE)
    WinSetWindowPos(m.vscroll, NULLHANDLE, right, bottom, cxv, std::max<LONG>(r.yTop - bottom, 0),
                    SWP_MOVE | SWP_SIZE);
  if (m.hscroll != NULLHANDLE)
    WinSetWindowPos(m.hscroll, NULLHANDLE, r.xLeft, r.yBottom, std::max<LONG>(right - r.xLeft, 0),
                    cyh, SWP_MOVE | SWP_SIZE);
}

void CreateScrollBars(HWND hwnd, MleState& m, ULONG style) {
  if (style & MLS_VSCROLL) m.vscroll = MakeScrollBar(hwnd, SBS_VERT, FID_VERTSCROLL);
  if (style & MLS_HSCROLL) m.hscroll = MakeScrollBar(hwnd, SBS_HORZ, FID_HORZSCROLL);
  // Both handles must be stored by now, since the place of one bar depends on whether the other
  // exists.
  PlaceScrollBars(hwnd, m);
}

}  // namespace os2pm::mle
