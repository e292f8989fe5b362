// The multi-line entry field class (WC_MLE): a text of many lines with a selection, a
// blinking caret, word wrap, scroll bars, import and export through a buffer of the
// program's, one step of undo, the clipboard and the MLN_ notifications. Only the rows
// in view are drawn, so a text of megabytes scrolls as fast as a short one. This file
// holds the window procedure and what the editing controller asks of lines; the view
// and the MLM_ messages have files of their own.
#include <algorithm>
#include <cstring>
#include <utility>

#include "mle.h"

namespace os2pm {

namespace mle {

std::shared_ptr<MleState> State(HWND hwnd) { return ClassState<MleState>(hwnd); }

size_t MleState::LineStart(size_t pos) {
  const Layout& rows = LayoutOf(hwnd(), *this);
  return rows.rows()[rows.RowOf(pos)].start;
}

size_t MleState::LineEnd(size_t pos) {
  const Layout& rows = LayoutOf(hwnd(), *this);
  return rows.rows()[rows.RowOf(pos)].end;
}

namespace {

// Rows away from the caret, at the x that the moves up and down keep to.
void MoveRows(HWND hwnd, MleState& m, long delta, bool extend) {
  const Layout& layout = LayoutOf(hwnd, m);
  const long row = long(layout.RowOf(m.buf.cursor()));
  const long target = std::clamp<long>(row + delta, 0, long(layout.count()) - 1);
  if (m.goalX < 0) m.goalX = CaretPoint(hwnd, m).x;
  const LONG goal = m.goalX;
  m.MoveCursor(IndexOnRow(hwnd, m, size_t(target), goal), extend);
  m.goalX = goal;
}

}  // namespace

bool MleState::MoveLines(const edit::Key& k) {
  const HWND window = hwnd();
  const long page = long(VisibleRows(window, *this));
  switch (k.vk) {
    case VK_UP:
      MoveRows(window, *this, -1, k.shift());
      return true;
    case VK_DOWN:
      MoveRows(window, *this, 1, k.shift());
      return true;
    case VK_PAGEUP:
      ScrollTo(window, *this, firstRow > size_t(page) ? firstRow - size_t(page) : 0, xOffset);
      MoveRows(window, *this, -page, k.shift());
      return true;
    case VK_PAGEDOWN:
      ScrollTo(window, *this, firstRow + size_t(page), xOffset);
      MoveRows(window, *this, page, k.shift());
      return true;
    default:
      return false;
  }
}

size_t MleState::IndexAt(POINTL pt) {
  const HWND window = hwnd();
  const RECTL area = TextRect(window, *this);
  const LONG fromTop = area.yTop - 1 - pt.y;
  const long row = long(firstRow) + (fromTop < 0 ? -1 : long(fromTop / RowHeight(window)));
  return IndexOnRow(window, *this, size_t(std::max<long>(row, 0)), pt.x);
}

// The owner learns how many characters did not fit (MLN_OVERFLOW).
bool MleState::Overflow(size_t missing) {
  MLEOVERFLOW over{MLFETL_TEXTBYTES, LONG(missing), 0, 0};
  return LONGFROMMR(edit::Notify(hwnd(), MLN_OVERFLOW, MPFROMP(&over))) != 0;
}

// The clipboard holds CF_TEXT: CR LF line ends.
std::optional<std::string> MleState::ToClipboard(std::string_view selected) const {
  return ExportText(selected, MLFIE_CFTEXT);
}

std::string MleState::FromClipboard(std::string text) const {
  return ImportText(text, MLFIE_CFTEXT);
}

void MleState::Rewound() {
  firstRow = 0;
  xOffset = 0;
}

void MleState::TextChanged() {
  layoutDirty = true;
  goalX = -1;
  UpdateScrollBars(hwnd(), *this);
}

namespace {

MRESULT Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  auto m = std::make_shared<MleState>(hwnd);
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
    std::string text = ImportText(cs->pszText, m->format);
    if (text.size() > m->buf.limit()) text.resize(m->buf.limit());
    m->buf.Reset(std::move(text));
  }
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindow(hwnd);
    if (w == nullptr) return MRFROMLONG(TRUE);
    w->classState = m;
  }
  CreateScrollBars(hwnd, *m, style);
  return MRFROMLONG(FALSE);
}

MRESULT SetText(MleState& m, const WNDPARAMS* wp) {
  if (wp == nullptr) return MRFROMSHORT(FALSE);
  if (!(wp->fsStatus & WPM_TEXT)) return MRFROMSHORT(TRUE);
  const char* p = wp->pszText != nullptr ? wp->pszText : "";
  m.SetText(ImportText(std::string_view(p, strnlen(p, wp->cchText)), m.format));
  return MRFROMSHORT(TRUE);
}

MRESULT QueryText(const MleState& m, WNDPARAMS* wp) {
  if (wp == nullptr) return MRFROMSHORT(FALSE);
  // Only the length is asked for often (before every read): no export for it.
  if (!(wp->fsStatus & WPM_TEXT)) {
    edit::AnswerWindowParams(wp, {});
    if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = ULONG(ExportLength(m.buf.text(), m.format));
    return MRFROMSHORT(TRUE);
  }
  return edit::AnswerWindowParams(wp, ExportText(m.buf.text(), m.format));
}

}  // namespace

}  // namespace mle

MRESULT MleWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return mle::Create(hwnd, mp1, mp2);
  if (msg == WM_PAINT) {
    mle::Paint(hwnd);
    return MRFROMLONG(0);
  }
  if (msg == WM_QUERYDLGCODE) return MRFROMLONG(DLGC_MLE);
  const std::shared_ptr<mle::MleState> m = mle::State(hwnd);
  if (m == nullptr) {
    if (msg == WM_SETWINDOWPARAMS || msg == WM_QUERYWINDOWPARAMS) return MRFROMSHORT(FALSE);
    if (msg >= MLM_SETTEXTLIMIT && msg <= MLM_QUERYIMPORTEXPORT) return nullptr;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  // The keys, the mouse, the focus and the caret: the editing controller's.
  if (std::optional<MRESULT> done = m->Input(msg, mp1, mp2)) return *done;
  switch (msg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
      return mle::ScrollCommand(hwnd, *m, msg == WM_VSCROLL, mp2);
    case WM_SETWINDOWPARAMS:
      return mle::SetText(*m, static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_QUERYWINDOWPARAMS:
      return mle::QueryText(*m, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_SIZE:
      mle::PlaceScrollBars(hwnd, *m);
      mle::UpdateScrollBars(hwnd, *m);
      m->Redraw();
      break;
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      m->layoutDirty = true;
      m->Redraw();
      break;
    default:
      if (msg >= MLM_SETTEXTLIMIT && msg <= MLM_QUERYIMPORTEXPORT)
        return mle::Message(hwnd, *m, msg, mp1, mp2);
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
