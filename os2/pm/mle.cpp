// The multi-line entry field class (WC_MLE): a text of many lines with a selection, a
// blinking caret, word wrap, scroll bars, import and export through a buffer of the
// program's, one step of undo, the clipboard and the MLN_ notifications. Only the rows
// in view are drawn, so a text of megabytes scrolls as fast as a short one.
#include <algorithm>
#include <cctype>
#include <utility>

#include "control_paint.h"
#include "dialog.h"
#include "edit_text.h"
#include "mle_layout.h"
#include "os2/pmctls.h"

namespace os2pm {

namespace {

using edit::EditBuffer;

constexpr LONG kBorder = 2;           // the sunken frame of MLS_BORDER
constexpr LONG kPadding = 2;          // between the frame and the text
constexpr LONG kDefaultTabStop = 64;  // pels

struct Mle {
  EditBuffer buf;
  mle::Layout layout;
  bool layoutDirty = true;
  LONG layoutWidth = -1;  // the wrap width the layout was built for
  ULONG format = MLFIE_CFTEXT;
  char* ieBuffer = nullptr;  // the program's import and export buffer
  ULONG ieSize = 0;
  size_t firstRow = 0;
  LONG xOffset = 0;  // pels scrolled to the left
  bool changed = false;
  bool wrap = false;
  bool tracking = false;
  LONG goalX = -1;  // the x that Up and Down keep to
  LONG tabStop = kDefaultTabStop;
  LONG textColor = SYSCLR_WINDOWTEXT;  // colour indexes of MLM_SETTEXTCOLOR and MLM_SETBACKCOLOR
  LONG backColor = SYSCLR_ENTRYFIELD;
  int refreshOff = 0;  // MLM_DISABLEREFRESH without its MLM_ENABLEREFRESH yet
  HWND vscroll = NULLHANDLE;
  HWND hscroll = NULLHANDLE;
  edit::Caret caret;
};

std::shared_ptr<Mle> State(HWND hwnd) { return ClassState<Mle>(hwnd); }

bool HasStyle(HWND hwnd, ULONG bits) { return (StyleOf(hwnd) & bits) != 0; }
bool ReadOnly(HWND hwnd) { return HasStyle(hwnd, MLS_READONLY); }

std::shared_ptr<const edit::FontWidths> Widths(HWND hwnd) {
  return edit::FontWidths::For(edit::FontOf(hwnd));
}

// The part inside the frame and the scroll bars.
RECTL ClientRect(HWND hwnd, const Mle& m) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  if (HasStyle(hwnd, MLS_BORDER)) r = Inset(r, kBorder, kBorder);
  if (m.vscroll != NULLHANDLE) r.xRight -= WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  if (m.hscroll != NULLHANDLE) r.yBottom += WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  r.xRight = std::max(r.xRight, r.xLeft);
  r.yTop = std::max(r.yTop, r.yBottom);
  return r;
}

RECTL TextRect(HWND hwnd, const Mle& m) {
  RECTL r = Inset(ClientRect(hwnd, m), kPadding, 0);
  r.xRight = std::max(r.xRight, r.xLeft);
  return r;
}

LONG RowHeight(HWND hwnd) { return std::max<LONG>(Widths(hwnd)->height(), 1); }

size_t VisibleRows(HWND hwnd, const Mle& m) {
  const RECTL r = TextRect(hwnd, m);
  return size_t(std::max<LONG>((r.yTop - r.yBottom) / RowHeight(hwnd), 1));
}

const mle::Layout& Layout(HWND hwnd, Mle& m) {
  const RECTL r = TextRect(hwnd, m);
  const LONG width = m.wrap ? std::max<LONG>(r.xRight - r.xLeft - 1, 1) : 0;
  if (m.layoutDirty || width != m.layoutWidth) {
    m.layout.Build(m.buf.text(), *Widths(hwnd), width, m.tabStop);
    m.layoutDirty = false;
    m.layoutWidth = width;
  }
  return m.layout;
}

std::string_view RowText(const Mle& m, const mle::Row& row) {
  return std::string_view(m.buf.text()).substr(row.start, row.end - row.start);
}

// Scroll bar positions are 16-bit: long texts scroll in steps of several rows.
LONG ScrollScale(size_t total) { return LONG(total / 32000 + 1); }

void UpdateScrollBars(HWND hwnd, Mle& m) {
  if (m.refreshOff > 0) return;
  const mle::Layout& layout = Layout(hwnd, m);
  if (m.vscroll != NULLHANDLE) {
    const size_t visible = VisibleRows(hwnd, m);
    const size_t last = layout.count() > visible ? layout.count() - visible : 0;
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
    const LONG last = std::max<LONG>(layout.widest() + step - width, 0) / step;
    WinSendMsg(m.hscroll, SBM_SETSCROLLBAR, MPFROMSHORT(SHORT(m.xOffset / step)),
               MPFROM2SHORT(0, SHORT(std::min<LONG>(last, 0x7FFF))));
    WinSendMsg(
        m.hscroll, SBM_SETTHUMBSIZE,
        MPFROM2SHORT(SHORT(width / step), SHORT(std::min<LONG>(layout.widest() / step, 0x7FFF))),
        nullptr);
  }
}

void Redraw(HWND hwnd, Mle& m) {
  if (m.refreshOff > 0) return;
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

void ScrollTo(HWND hwnd, Mle& m, size_t firstRow, LONG xOffset) {
  const size_t rows = Layout(hwnd, m).count();
  firstRow = std::min(firstRow, rows > 0 ? rows - 1 : 0);
  xOffset = std::max<LONG>(xOffset, 0);
  const bool vertical = firstRow != m.firstRow, horizontal = xOffset != m.xOffset;
  if (!vertical && !horizontal) return;
  m.firstRow = firstRow;
  m.xOffset = xOffset;
  UpdateScrollBars(hwnd, m);
  Redraw(hwnd, m);
  if (vertical) edit::Notify(hwnd, MLN_VSCROLL);
  if (horizontal) edit::Notify(hwnd, MLN_HSCROLL);
}

// The caret's place in window coordinates: its x and the bottom of its row.
POINTL CaretPoint(HWND hwnd, Mle& m) {
  const mle::Layout& layout = Layout(hwnd, m);
  const size_t row = layout.RowOf(m.buf.cursor());
  const mle::Row& r = layout.rows()[row];
  const RECTL area = TextRect(hwnd, m);
  const LONG x = area.xLeft - m.xOffset +
                 Widths(hwnd)->XOf(RowText(m, r), m.buf.cursor() - r.start, m.tabStop);
  const LONG y = area.yTop - LONG(row - m.firstRow + 1) * RowHeight(hwnd);
  return POINTL{x, y};
}

void ShowCaret(HWND hwnd, Mle& m) {
  if (m.refreshOff > 0) return;
  const mle::Layout& layout = Layout(hwnd, m);
  const size_t row = layout.RowOf(m.buf.cursor());
  const size_t visible = VisibleRows(hwnd, m);
  size_t first = std::min(m.firstRow, row);
  if (row >= first + visible) first = row - visible + 1;
  LONG xOffset = m.xOffset;
  if (!m.wrap) {
    const mle::Row& r = layout.rows()[row];
    const LONG x = Widths(hwnd)->XOf(RowText(m, r), m.buf.cursor() - r.start, m.tabStop);
    const RECTL area = TextRect(hwnd, m);
    const LONG width = std::max<LONG>(area.xRight - area.xLeft - 2, 1);
    if (x < xOffset) xOffset = std::max<LONG>(x - width / 4, 0);
    if (x > xOffset + width) xOffset = x - width + width / 4;
  } else {
    xOffset = 0;
  }
  ScrollTo(hwnd, m, first, xOffset);
  m.caret.Restart(hwnd);
  Redraw(hwnd, m);
}

void Changed(HWND hwnd, Mle& m) {
  m.changed = true;
  m.layoutDirty = true;
  m.goalX = -1;
  UpdateScrollBars(hwnd, m);
  ShowCaret(hwnd, m);
  Redraw(hwnd, m);
  edit::Notify(hwnd, MLN_CHANGE);
}

// How many of `wanted` characters fit in place of `removing`; the owner is told of an
// overflow (MLN_OVERFLOW) and may raise the limit meanwhile.
size_t RoomFor(HWND hwnd, Mle& m, size_t removing, size_t wanted) {
  size_t room = m.buf.Room(removing);
  if (room >= wanted) return wanted;
  MLEOVERFLOW over{MLFETL_TEXTBYTES, LONG(wanted - room), 0, 0};
  if (LONGFROMMR(edit::Notify(hwnd, MLN_OVERFLOW, MPFROMP(&over)))) room = m.buf.Room(removing);
  return std::min(room, wanted);
}

// Replaces [from, to) by s, cut to the limit; answers the characters put in.
size_t ReplaceRange(HWND hwnd, Mle& m, size_t from, size_t to, std::string s, bool typing) {
  const size_t fits = RoomFor(hwnd, m, to - from, s.size());
  if (fits < s.size()) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    if (fits == 0) return 0;
    s.resize(fits);
  }
  m.buf.Replace(from, to, s, typing);
  Changed(hwnd, m);
  return s.size();
}

bool Type(HWND hwnd, Mle& m, char c) {
  size_t from = m.buf.selMin(), to = m.buf.selMax();
  const std::string& text = m.buf.text();
  if (from == to && !edit::InsertMode() && from < text.size() && text[from] != '\n' && c != '\n')
    to = from + 1;
  return ReplaceRange(hwnd, m, from, to, std::string(1, c), true) > 0;
}

void DeleteRange(HWND hwnd, Mle& m, size_t from, size_t to) {
  if (to <= from) return;
  m.buf.Replace(from, to, {});
  Changed(hwnd, m);
}

void MoveCursor(HWND hwnd, Mle& m, size_t to, bool extend, bool keepGoal = false) {
  m.buf.Select(extend ? m.buf.anchor() : to, to);
  if (!keepGoal) m.goalX = -1;
  ShowCaret(hwnd, m);
}

std::string SelectedText(const Mle& m) {
  return m.buf.text().substr(m.buf.selMin(), m.buf.selMax() - m.buf.selMin());
}

bool Copy(HWND hwnd, Mle& m) {
  if (!m.buf.hasSelection()) return false;
  const bool done = edit::SetClipboardText(hwnd, mle::ExportText(SelectedText(m), MLFIE_CFTEXT));
  if (!done) edit::Notify(hwnd, MLN_CLPBDFAIL);
  return done;
}

void Cut(HWND hwnd, Mle& m) {
  if (!Copy(hwnd, m)) return;
  DeleteRange(hwnd, m, m.buf.selMin(), m.buf.selMax());
}

void Paste(HWND hwnd, Mle& m) {
  const std::optional<std::string> text = edit::ClipboardText(hwnd);
  if (!text) {
    edit::Notify(hwnd, MLN_CLPBDFAIL);
    return;
  }
  ReplaceRange(hwnd, m, m.buf.selMin(), m.buf.selMax(), mle::ImportText(*text, MLFIE_CFTEXT),
               false);
}

// The character on a row nearest to x (window coordinates).
size_t IndexOnRow(HWND hwnd, Mle& m, size_t row, LONG x) {
  const mle::Layout& layout = Layout(hwnd, m);
  const mle::Row& r = layout.rows()[std::min(row, layout.count() - 1)];
  const RECTL area = TextRect(hwnd, m);
  return r.start + Widths(hwnd)->IndexAt(RowText(m, r), x - area.xLeft + m.xOffset, m.tabStop);
}

// Up, Down, Page Up and Page Down: rows away from the caret, at the same x.
void MoveRows(HWND hwnd, Mle& m, long delta, bool extend) {
  const mle::Layout& layout = Layout(hwnd, m);
  const long row = long(layout.RowOf(m.buf.cursor()));
  const long target = std::clamp<long>(row + delta, 0, long(layout.count()) - 1);
  if (m.goalX < 0) m.goalX = CaretPoint(hwnd, m).x;
  const LONG goal = m.goalX;
  MoveCursor(hwnd, m, IndexOnRow(hwnd, m, size_t(target), goal), extend, true);
  m.goalX = goal;
}

bool VirtualKey(HWND hwnd, Mle& m, const edit::Key& k) {
  const std::string& text = m.buf.text();
  const size_t cursor = m.buf.cursor();
  const mle::Layout& layout = Layout(hwnd, m);
  const mle::Row row = layout.rows()[layout.RowOf(cursor)];
  const long page = long(VisibleRows(hwnd, m));
  switch (k.vk) {
    case VK_LEFT:
      MoveCursor(hwnd, m, k.ctrl() ? edit::WordLeft(text, cursor) : cursor - (cursor > 0),
                 k.shift());
      return true;
    case VK_RIGHT:
      MoveCursor(hwnd, m,
                 k.ctrl() ? edit::WordRight(text, cursor) : cursor + (cursor < text.size()),
                 k.shift());
      return true;
    case VK_HOME:
      MoveCursor(hwnd, m, k.ctrl() ? 0 : row.start, k.shift());
      return true;
    case VK_END:
      MoveCursor(hwnd, m, k.ctrl() ? text.size() : row.end, k.shift());
      return true;
    case VK_UP:
      MoveRows(hwnd, m, -1, k.shift());
      return true;
    case VK_DOWN:
      MoveRows(hwnd, m, 1, k.shift());
      return true;
    case VK_PAGEUP:
      ScrollTo(hwnd, m, m.firstRow > size_t(page) ? m.firstRow - size_t(page) : 0, m.xOffset);
      MoveRows(hwnd, m, -page, k.shift());
      return true;
    case VK_PAGEDOWN:
      ScrollTo(hwnd, m, m.firstRow + size_t(page), m.xOffset);
      MoveRows(hwnd, m, page, k.shift());
      return true;
    case VK_NEWLINE:
    case VK_ENTER:
      Type(hwnd, m, '\n');
      return true;
    case VK_TAB:
      if (HasStyle(hwnd, MLS_IGNORETAB) || k.ctrl()) return false;
      Type(hwnd, m, '\t');
      return true;
    case VK_BACKSPACE:
      if (m.buf.hasSelection()) {
        DeleteRange(hwnd, m, m.buf.selMin(), m.buf.selMax());
      } else if (cursor > 0) {
        DeleteRange(hwnd, m, cursor - 1, cursor);
      }
      return true;
    case VK_DELETE:
      if (k.shift()) {
        Cut(hwnd, m);
      } else if (m.buf.hasSelection()) {
        DeleteRange(hwnd, m, m.buf.selMin(), m.buf.selMax());
      } else {
        DeleteRange(hwnd, m, cursor, std::min(cursor + 1, text.size()));
      }
      return true;
    case VK_INSERT:
      if (k.shift()) {
        Paste(hwnd, m);
      } else if (k.ctrl()) {
        Copy(hwnd, m);
      } else {
        WinSetSysValue(HWND_DESKTOP, SV_INSERTMODE, edit::InsertMode() ? FALSE : TRUE);
        m.caret.Restart(hwnd);
        Redraw(hwnd, m);
      }
      return true;
    default:
      return false;
  }
}

MRESULT Char(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  auto m = State(hwnd);
  const edit::Key k = edit::KeyOf(mp1, mp2);
  if (m != nullptr && !k.up()) {
    if (ReadOnly(hwnd) && edit::EditsText(k, !HasStyle(hwnd, MLS_IGNORETAB))) {
      WinAlarm(HWND_DESKTOP, WA_WARNING);
      return MRFROMLONG(TRUE);
    }
    if (k.virtualKey() && !k.alt() && VirtualKey(hwnd, *m, k)) return MRFROMLONG(TRUE);
    if (k.typed()) {
      if (!Type(hwnd, *m, static_cast<char>(k.ch))) WinAlarm(HWND_DESKTOP, WA_WARNING);
      return MRFROMLONG(TRUE);
    }
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

size_t IndexAt(HWND hwnd, Mle& m, POINTL pt) {
  const RECTL area = TextRect(hwnd, m);
  const LONG fromTop = area.yTop - 1 - pt.y;
  const long row = long(m.firstRow) + (fromTop < 0 ? -1 : long(fromTop / RowHeight(hwnd)));
  return IndexOnRow(hwnd, m, size_t(std::max<long>(row, 0)), pt.x);
}

MRESULT ButtonDown(HWND hwnd, MPARAM mp1, bool dbl) {
  auto m = State(hwnd);
  if (m == nullptr || !WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
  const size_t at = IndexAt(hwnd, *m, edit::PointOf(mp1));
  if (dbl) {
    const auto [first, last] = edit::WordAt(m->buf.text(), at);
    m->buf.Select(first, last);
    ShowCaret(hwnd, *m);
    return MRFROMLONG(TRUE);
  }
  MoveCursor(hwnd, *m, at, (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) != 0);
  m->tracking = true;
  WinSetCapture(HWND_DESKTOP, hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT MouseMove(HWND hwnd, MPARAM mp1) {
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
  auto m = State(hwnd);
  if (m != nullptr && m->tracking)
    MoveCursor(hwnd, *m, IndexAt(hwnd, *m, edit::PointOf(mp1)), true);
  return MRFROMLONG(TRUE);
}

MRESULT ButtonUp(HWND hwnd) {
  auto m = State(hwnd);
  if (m != nullptr && m->tracking) {
    m->tracking = false;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  }
  return MRFROMLONG(TRUE);
}

MRESULT Scroll(HWND hwnd, bool vertical, MPARAM mp2) {
  auto m = State(hwnd);
  if (m == nullptr) return nullptr;
  const SHORT pos = SHORT(SHORT1FROMMP(mp2));
  const USHORT cmd = SHORT2FROMMP(mp2);
  if (vertical) {
    const long page = long(VisibleRows(hwnd, *m));
    long first = long(m->firstRow);
    const long scale = ScrollScale(Layout(hwnd, *m).count());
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
        first = long(pos) * scale;
        break;
      default:
        return nullptr;
    }
    const long rows = long(Layout(hwnd, *m).count());
    first = std::clamp<long>(first, 0, std::max<long>(rows - page, 0));
    ScrollTo(hwnd, *m, size_t(first), m->xOffset);
  } else {
    const LONG step = Widths(hwnd)->aveChar;
    const RECTL area = TextRect(hwnd, *m);
    const LONG page = std::max<LONG>(area.xRight - area.xLeft - step, step);
    LONG x = m->xOffset;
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
    x = std::clamp<LONG>(x, 0, std::max<LONG>(Layout(hwnd, *m).widest(), 0));
    ScrollTo(hwnd, *m, m->firstRow, x);
  }
  return nullptr;
}

// The RGB value of a colour index (a system colour or one of the default table).
LONG RgbOfIndex(HWND hwnd, LONG index) {
  if (index <= SYSCLR_HELPHILITE) return SysColor(index);
  const HPS hps = WinGetPS(hwnd);
  const LONG rgb = GpiQueryRGBColor(hps, 0, index);
  WinReleasePS(hps);
  return rgb;
}

void Paint(HWND hwnd) {
  auto m = State(hwnd);
  PaintScope paint(hwnd);
  if (paint.hps() == NULLHANDLE || m == nullptr) return;
  const HPS hps = paint.hps();
  const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
  edit::EditColors colors = edit::ColorsOf(hwnd, SYSCLR_ENTRYFIELD, enabled);
  colors.back = RgbOfIndex(hwnd, m->backColor);
  if (enabled) colors.fore = RgbOfIndex(hwnd, m->textColor);
  FillRect(hps, paint.bounds(), colors.back);
  if (HasStyle(hwnd, MLS_BORDER)) {
    Frame3D(hps, paint.bounds(), SysColor(SYSCLR_BUTTONDARK), SysColor(SYSCLR_BUTTONLIGHT));
    Frame3D(hps, Inset(paint.bounds(), 1, 1), SysColor(SYSCLR_WINDOWFRAME),
            SysColor(SYSCLR_BUTTONMIDDLE));
  }
  const RECTL client = ClientRect(hwnd, *m);
  GpiIntersectClipRectangle(hps, &client);
  const mle::Layout& layout = Layout(hwnd, *m);
  const auto fw = Widths(hwnd);
  const RECTL area = TextRect(hwnd, *m);
  const LONG height = RowHeight(hwnd);
  const bool focus = WinQueryFocus(HWND_DESKTOP) == hwnd;
  const size_t selMin = focus ? m->buf.selMin() : 0, selMax = focus ? m->buf.selMax() : 0;
  const size_t last = std::min(layout.count(), m->firstRow + VisibleRows(hwnd, *m) + 1);
  for (size_t i = m->firstRow; i < last; ++i) {
    const mle::Row& r = layout.rows()[i];
    const LONG top = area.yTop - LONG(i - m->firstRow) * height;
    const std::string_view s = RowText(*m, r);
    const size_t selFrom = std::clamp(selMin, r.start, r.end) - r.start;
    const size_t selTo = std::clamp(selMax, r.start, r.end) - r.start;
    edit::DrawRun(hps, *fw, s, 0, s.size(), area.xLeft - m->xOffset, top - height + fw->descent,
                  m->tabStop, selFrom, selTo, colors, top - height, top);
  }
  if (m->caret.on()) {
    const POINTL at = CaretPoint(hwnd, *m);
    const RECTL caret{at.x - 1, at.y, at.x + 1, at.y + height};
    WinInvertRect(hps, &caret);
  }
}

void PlaceScrollBars(HWND hwnd, const Mle& m) {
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

HWND MakeScrollBar(HWND hwnd, ULONG style, ULONG id) {
  return WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | style, 0, 0, 0, 0, hwnd, HWND_TOP, id,
                         nullptr, nullptr);
}

MRESULT Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  auto m = std::make_shared<Mle>();
  const auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  const ULONG style = cs != nullptr ? cs->flStyle : StyleOf(hwnd);
  m->wrap = (style & MLS_WORDWRAP) != 0;
  m->buf.setUndoEnabled(!(style & MLS_DISABLEUNDO));
  if (const auto* data = static_cast<const MLECTLDATA*>(PVOIDFROMMP(mp1));
      data != nullptr && data->cbCtlData >= sizeof(USHORT) * 2 + sizeof(ULONG)) {
    m->format = data->afIEFormat;
    if (data->cchText != ULONG(-1) && data->cchText != 0) m->buf.setLimit(data->cchText);
  }
  if (cs != nullptr && cs->pszText != nullptr && *cs->pszText != '\0') {
    std::string text = mle::ImportText(cs->pszText, m->format);
    if (text.size() > m->buf.limit()) text.resize(m->buf.limit());
    m->buf.Reset(std::move(text));
  }
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindow(hwnd);
    if (w == nullptr) return MRFROMLONG(TRUE);
    w->classState = m;
  }
  if (style & MLS_VSCROLL) m->vscroll = MakeScrollBar(hwnd, SBS_VERT, FID_VERTSCROLL);
  if (style & MLS_HSCROLL) m->hscroll = MakeScrollBar(hwnd, SBS_HORZ, FID_HORZSCROLL);
  PlaceScrollBars(hwnd, *m);
  return MRFROMLONG(FALSE);
}

MRESULT SetText(HWND hwnd, const WNDPARAMS* wp) {
  auto m = State(hwnd);
  if (m == nullptr || wp == nullptr) return MRFROMSHORT(FALSE);
  if (!(wp->fsStatus & WPM_TEXT)) return MRFROMSHORT(TRUE);
  const char* p = wp->pszText != nullptr ? wp->pszText : "";
  std::string text = mle::ImportText(std::string_view(p, strnlen(p, wp->cchText)), m->format);
  text.resize(RoomFor(hwnd, *m, m->buf.size(), text.size()));
  m->buf.Reset(std::move(text));
  m->firstRow = 0;
  m->xOffset = 0;
  Changed(hwnd, *m);
  return MRFROMSHORT(TRUE);
}

MRESULT QueryText(HWND hwnd, WNDPARAMS* wp) {
  auto m = State(hwnd);
  if (m == nullptr || wp == nullptr) return MRFROMSHORT(FALSE);
  // Only the length is asked for often (before every read): no export for it.
  if (!(wp->fsStatus & WPM_TEXT)) {
    edit::AnswerWindowParams(wp, {});
    if (wp->fsStatus & WPM_CCHTEXT)
      wp->cchText = ULONG(mle::ExportLength(m->buf.text(), m->format));
    return MRFROMSHORT(TRUE);
  }
  return edit::AnswerWindowParams(wp, mle::ExportText(m->buf.text(), m->format));
}

void Focus(HWND hwnd, bool gained) {
  auto m = State(hwnd);
  if (m == nullptr) return;
  if (gained) {
    m->caret.Start(hwnd);
  } else {
    m->caret.Stop(hwnd);
    m->tracking = false;
  }
  Redraw(hwnd, *m);
  edit::Notify(hwnd, gained ? MLN_SETFOCUS : MLN_KILLFOCUS);
}

size_t Clamp(const Mle& m, IPT ipt) {
  return ipt < 0 ? m.buf.size() : std::min<size_t>(ipt, m.buf.size());
}

// MLM_IMPORT: the bytes of the import buffer go in at *pipt, which moves past them.
MRESULT Import(HWND hwnd, Mle& m, PIPT pipt, ULONG cb) {
  if (pipt == nullptr || m.ieBuffer == nullptr) return MRFROMLONG(0);
  size_t at = *pipt < 0 ? m.buf.cursor() : Clamp(m, *pipt);
  std::string text =
      mle::ImportText(std::string_view(m.ieBuffer, std::min(cb, m.ieSize)), m.format);
  // A CR LF split between two imports is one line end too.
  size_t from = at;
  if (m.format != MLFIE_NOTRANS && !text.empty() && text[0] == '\n' && at > 0 &&
      m.buf.text()[at - 1] == '\r')
    --from;
  const size_t put = ReplaceRange(hwnd, m, from, at, text, false);
  *pipt = IPT(from + put);
  const size_t consumed = put == text.size() ? std::min(cb, m.ieSize)
                                             : mle::ExportLength(text.substr(0, put), m.format);
  return MRFROMLONG(consumed);
}

// MLM_EXPORT: text from *pipt into the export buffer, as many characters as *pcb says and
// the buffer holds; *pipt moves past them and *pcb keeps what is left to export.
MRESULT Export(Mle& m, PIPT pipt, PULONG pcb) {
  if (pipt == nullptr || pcb == nullptr || m.ieBuffer == nullptr) return MRFROMLONG(0);
  const size_t from = Clamp(m, *pipt);
  const size_t wanted = std::min<size_t>(*pcb, m.buf.size() - from);
  size_t taken = 0, written = 0;
  const std::string& text = m.buf.text();
  const bool translate = m.format != MLFIE_NOTRANS;
  while (taken < wanted) {
    const size_t j = from + taken;
    // A line end goes out as CR LF unless the text holds the CR itself.
    const bool crlf = translate && text[j] == '\n' && (j == 0 || text[j - 1] != '\r');
    const size_t n = crlf ? 2 : 1;
    if (written + n > m.ieSize) break;
    if (crlf) m.ieBuffer[written++] = '\r';
    m.ieBuffer[written++] = text[j];
    ++taken;
  }
  *pipt = IPT(from + taken);
  *pcb -= ULONG(taken);
  return MRFROMLONG(written);
}

MRESULT QuerySel(const Mle& m, ULONG how) {
  switch (how) {
    case MLFQS_MINSEL:
      return MRFROMLONG(m.buf.selMin());
    case MLFQS_MAXSEL:
      return MRFROMLONG(m.buf.selMax());
    case MLFQS_ANCHORSEL:
      return MRFROMLONG(m.buf.anchor());
    case MLFQS_CURSORSEL:
      return MRFROMLONG(m.buf.cursor());
    default:
      return MRFROM2SHORT(USHORT(m.buf.selMin()), USHORT(m.buf.selMax()));
  }
}

bool Matches(std::string_view text, size_t at, std::string_view find, bool caseSensitive) {
  if (at + find.size() > text.size()) return false;
  for (size_t i = 0; i < find.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[at + i]),
               b = static_cast<unsigned char>(find[i]);
    if (caseSensitive ? a != b : std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

// MLM_SEARCH: finds (and with MLFSEARCH_CHANGEALL replaces) the text of the search data.
MRESULT Search(HWND hwnd, Mle& m, ULONG flags, PMLE_SEARCHDATA sd) {
  if (sd == nullptr || sd->pchFind == nullptr || sd->cchFind <= 0) return MRFROMLONG(FALSE);
  const std::string find(sd->pchFind, size_t(sd->cchFind));
  const std::string replace = sd->pchReplace != nullptr && sd->cchReplace > 0
                                  ? std::string(sd->pchReplace, size_t(sd->cchReplace))
                                  : std::string();
  const bool exact = flags & MLFSEARCH_CASESENSITIVE;
  size_t at = sd->iptStart < 0 ? m.buf.cursor() : Clamp(m, sd->iptStart);
  bool found = false;
  while (true) {
    const size_t stop = sd->iptStop < 0 ? m.buf.size() : Clamp(m, sd->iptStop);
    while (at + find.size() <= stop && !Matches(m.buf.text(), at, find, exact)) ++at;
    if (at + find.size() > stop) break;
    found = true;
    sd->iptStart = IPT(at);
    sd->cchFound = USHORT(find.size());
    if (!(flags & MLFSEARCH_CHANGEALL)) break;
    ReplaceRange(hwnd, m, at, at + find.size(), replace, false);
    if (sd->iptStop >= 0) sd->iptStop += IPT(replace.size()) - IPT(find.size());
    at += replace.size();
  }
  if (found && (flags & MLFSEARCH_SELECTMATCH) && !(flags & MLFSEARCH_CHANGEALL)) {
    m.buf.Select(size_t(sd->iptStart), size_t(sd->iptStart) + find.size());
    ShowCaret(hwnd, m);
  }
  return MRFROMLONG(found ? TRUE : FALSE);
}

LONG SetColor(HWND hwnd, Mle& m, LONG& slot, LONG index) {
  const LONG old = std::exchange(slot, index);
  Redraw(hwnd, m);
  return old;
}

// The MLM_ messages.
MRESULT Control(HWND hwnd, Mle& m, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Built only for the messages that read it, so imports with refresh off stay cheap.
  const auto layout = [&]() -> const mle::Layout& { return Layout(hwnd, m); };
  switch (msg) {
    case MLM_SETTEXTLIMIT: {
      const LONG limit = LONG(LONGFROMMP(mp1));
      // A limit below the text would cut it: refused, the text stays whole.
      if (limit >= 0 && size_t(limit) < m.buf.size()) return MRFROMLONG(FALSE);
      m.buf.setLimit(limit < 0 ? EditBuffer::kNoLimit : size_t(limit));
      return MRFROMLONG(TRUE);
    }
    case MLM_QUERYTEXTLIMIT:
      return MRFROMLONG(m.buf.limit() == EditBuffer::kNoLimit ? -1 : LONG(m.buf.limit()));
    case MLM_SETFORMATRECT:
    case MLM_QUERYFORMATRECT:
      if (msg == MLM_QUERYFORMATRECT && PVOIDFROMMP(mp1) != nullptr) {
        const RECTL area = TextRect(hwnd, m);
        *static_cast<PRECTL>(PVOIDFROMMP(mp1)) =
            RECTL{0, 0, area.xRight - area.xLeft, area.yTop - area.yBottom};
      }
      return MRFROMLONG(TRUE);
    case MLM_SETWRAP:
      m.wrap = SHORT1FROMMP(mp1) != 0;
      m.layoutDirty = true;
      m.xOffset = 0;
      UpdateScrollBars(hwnd, m);
      ShowCaret(hwnd, m);
      Redraw(hwnd, m);
      return MRFROMLONG(TRUE);
    case MLM_QUERYWRAP:
      return MRFROMLONG(m.wrap ? TRUE : FALSE);
    case MLM_SETTABSTOP:
      m.tabStop = std::max<LONG>(LONG(LONGFROMMP(mp1)), 1);
      m.layoutDirty = true;
      Redraw(hwnd, m);
      return MRFROMLONG(TRUE);
    case MLM_QUERYTABSTOP:
      return MRFROMLONG(m.tabStop);
    case MLM_SETREADONLY: {
      const bool was = ReadOnly(hwnd);
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? MLS_READONLY : 0, MLS_READONLY);
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case MLM_QUERYREADONLY:
      return MRFROMLONG(ReadOnly(hwnd) ? TRUE : FALSE);
    case MLM_QUERYCHANGED:
      return MRFROMLONG(m.changed ? TRUE : FALSE);
    case MLM_SETCHANGED:
      return MRFROMLONG(std::exchange(m.changed, SHORT1FROMMP(mp1) != 0) ? TRUE : FALSE);
    case MLM_QUERYLINECOUNT:
      return MRFROMLONG(layout().count());
    case MLM_CHARFROMLINE: {
      const LONG line = LONG(LONGFROMMP(mp1));
      const size_t row = line < 0 ? layout().RowOf(m.buf.cursor()) : size_t(line);
      return MRFROMLONG(row < layout().count() ? LONG(layout().rows()[row].start) : -1);
    }
    case MLM_LINEFROMCHAR: {
      const LONG ipt = LONG(LONGFROMMP(mp1));
      return MRFROMLONG(layout().RowOf(ipt < 0 ? m.buf.cursor() : Clamp(m, ipt)));
    }
    case MLM_QUERYLINELENGTH:
    case MLM_QUERYFORMATLINELENGTH: {
      const LONG ipt = LONG(LONGFROMMP(mp1));
      const size_t at = ipt < 0 ? m.buf.cursor() : Clamp(m, ipt);
      const mle::Row& r = layout().rows()[layout().RowOf(at)];
      const size_t end = r.end < m.buf.size() && m.buf.text()[r.end] == '\n' ? r.end + 1 : r.end;
      const size_t from = msg == MLM_QUERYLINELENGTH ? r.start : at;
      const std::string_view part = std::string_view(m.buf.text()).substr(from, end - from);
      return MRFROMLONG(msg == MLM_QUERYLINELENGTH ? part.size()
                                                   : mle::ExportLength(part, m.format));
    }
    case MLM_QUERYTEXTLENGTH:
      return MRFROMLONG(m.buf.size());
    case MLM_QUERYFORMATTEXTLENGTH: {
      const size_t from = Clamp(m, LONG(LONGFROMMP(mp1)));
      const LONG count = LONG(LONGFROMMP(mp2));
      const size_t n =
          count < 0 ? m.buf.size() - from : std::min<size_t>(count, m.buf.size() - from);
      return MRFROMLONG(
          mle::ExportLength(std::string_view(m.buf.text()).substr(from, n), m.format));
    }
    case MLM_FORMAT:
      m.format = LONGFROMMP(mp1);
      return MRFROMLONG(TRUE);
    case MLM_SETIMPORTEXPORT:
      m.ieBuffer = static_cast<char*>(PVOIDFROMMP(mp1));
      m.ieSize = m.ieBuffer != nullptr ? LONGFROMMP(mp2) : 0;
      return MRFROMLONG(TRUE);
    case MLM_IMPORT:
      return Import(hwnd, m, static_cast<PIPT>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2));
    case MLM_EXPORT:
      return Export(m, static_cast<PIPT>(PVOIDFROMMP(mp1)), static_cast<PULONG>(PVOIDFROMMP(mp2)));
    case MLM_DELETE: {
      const size_t from = Clamp(m, LONG(LONGFROMMP(mp1)));
      const LONG count = LONG(LONGFROMMP(mp2));
      const size_t to =
          count < 0 ? m.buf.size() : std::min<size_t>(from + size_t(count), m.buf.size());
      DeleteRange(hwnd, m, from, to);
      return MRFROMLONG(to - from);
    }
    case MLM_INSERT: {
      const auto* p = static_cast<const char*>(PVOIDFROMMP(mp1));
      if (p == nullptr) return MRFROMLONG(0);
      return MRFROMLONG(ReplaceRange(hwnd, m, m.buf.selMin(), m.buf.selMax(),
                                     mle::ImportText(p, m.format), false));
    }
    case MLM_SETSEL:
      m.buf.Select(Clamp(m, LONG(LONGFROMMP(mp1))), Clamp(m, LONG(LONGFROMMP(mp2))));
      m.goalX = -1;
      ShowCaret(hwnd, m);
      return MRFROMLONG(TRUE);
    case MLM_QUERYSEL:
      return QuerySel(m, LONGFROMMP(mp1));
    case MLM_QUERYSELTEXT: {
      auto* out = static_cast<char*>(PVOIDFROMMP(mp1));
      const std::string text = mle::ExportText(SelectedText(m), m.format);
      if (out != nullptr) {
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\0';
      }
      return MRFROMLONG(text.size());
    }
    case MLM_QUERYUNDO:
      return MRFROM2SHORT(m.buf.canUndo() ? MLM_UNDO : 0, 0);
    case MLM_UNDO:
      if (!m.buf.Undo()) return MRFROMLONG(FALSE);
      Changed(hwnd, m);
      return MRFROMLONG(TRUE);
    case MLM_RESETUNDO:
      m.buf.ResetUndo();
      return MRFROMLONG(TRUE);
    case MLM_SETTEXTCOLOR:
      return MRFROMLONG(SetColor(hwnd, m, m.textColor, LONG(LONGFROMMP(mp1))));
    case MLM_QUERYTEXTCOLOR:
      return MRFROMLONG(m.textColor);
    case MLM_SETBACKCOLOR:
      return MRFROMLONG(SetColor(hwnd, m, m.backColor, LONG(LONGFROMMP(mp1))));
    case MLM_QUERYBACKCOLOR:
      return MRFROMLONG(m.backColor);
    case MLM_QUERYFIRSTCHAR:
      return MRFROMLONG(layout().rows()[std::min(m.firstRow, layout().count() - 1)].start);
    case MLM_SETFIRSTCHAR:
      ScrollTo(hwnd, m, layout().RowOf(Clamp(m, LONG(LONGFROMMP(mp1)))), m.xOffset);
      return MRFROMLONG(TRUE);
    case MLM_CUT:
      Cut(hwnd, m);
      return MRFROMLONG(TRUE);
    case MLM_COPY:
      return MRFROMLONG(Copy(hwnd, m) ? TRUE : FALSE);
    case MLM_PASTE:
      Paste(hwnd, m);
      return MRFROMLONG(TRUE);
    case MLM_CLEAR:
      DeleteRange(hwnd, m, m.buf.selMin(), m.buf.selMax());
      return MRFROMLONG(TRUE);
    case MLM_DISABLEREFRESH:
      ++m.refreshOff;
      return MRFROMLONG(TRUE);
    case MLM_ENABLEREFRESH:
      if (m.refreshOff > 0 && --m.refreshOff == 0) {
        UpdateScrollBars(hwnd, m);
        ShowCaret(hwnd, m);
        Redraw(hwnd, m);
      }
      return MRFROMLONG(TRUE);
    case MLM_SEARCH:
      return Search(hwnd, m, LONGFROMMP(mp1), static_cast<PMLE_SEARCHDATA>(PVOIDFROMMP(mp2)));
    case MLM_QUERYIMPORTEXPORT:
      if (auto** out = static_cast<char**>(PVOIDFROMMP(mp1))) *out = m.ieBuffer;
      return MRFROMLONG(m.ieSize);
    default:
      return nullptr;
  }
}

}  // namespace

MRESULT MleWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, mp1, mp2);
    case WM_DESTROY:
      if (auto m = State(hwnd)) m->caret.Stop(hwnd);
      break;
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    case WM_TIMER:
      if (auto m = State(hwnd); m != nullptr && m->caret.Tick(hwnd, mp1)) {
        Redraw(hwnd, *m);
        return MRFROMLONG(0);
      }
      break;
    case WM_SETFOCUS:
      Focus(hwnd, SHORT1FROMMP(mp2) != 0);
      return MRFROMLONG(0);
    case WM_CHAR:
      return Char(hwnd, mp1, mp2);
    case WM_BUTTON1DOWN:
      return ButtonDown(hwnd, mp1, false);
    case WM_BUTTON1DBLCLK:
      return ButtonDown(hwnd, mp1, true);
    case WM_BUTTON1UP:
      return ButtonUp(hwnd);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, mp1);
    case WM_VSCROLL:
    case WM_HSCROLL:
      return Scroll(hwnd, msg == WM_VSCROLL, mp2);
    case WM_SETWINDOWPARAMS:
      return SetText(hwnd, static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_QUERYWINDOWPARAMS:
      return QueryText(hwnd, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_MLE);
    case WM_SIZE:
      if (auto m = State(hwnd)) {
        PlaceScrollBars(hwnd, *m);
        UpdateScrollBars(hwnd, *m);
        Redraw(hwnd, *m);
      }
      break;
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      if (auto m = State(hwnd)) {
        m->layoutDirty = true;
        Redraw(hwnd, *m);
      }
      break;
    default:
      if (msg >= MLM_SETTEXTLIMIT && msg <= MLM_QUERYIMPORTEXPORT) {
        auto m = State(hwnd);
        return m != nullptr ? Control(hwnd, *m, msg, mp1, mp2) : nullptr;
      }
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
