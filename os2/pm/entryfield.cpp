// The entry field class (WC_ENTRYFIELD): one line of text with a limit, a selection, a
// blinking caret, insert and overwrite typing, read-only and hidden (ES_UNREADABLE) text,
// the clipboard, and the EN_ notifications to the owner.
#include <algorithm>
#include <utility>

#include "control_paint.h"
#include "dialog.h"
#include "edit_controller.h"
#include "os2/pmctls.h"

namespace os2pm {

namespace {

constexpr USHORT kDefaultLimit = 32;
constexpr LONG kMarginFrame = 2;  // the sunken frame of ES_MARGIN
constexpr LONG kPadding = 2;      // between the frame (or edge) and the text

bool HasStyle(HWND hwnd, ULONG bits) { return (StyleOf(hwnd) & bits) != 0; }

std::shared_ptr<const edit::FontWidths> Widths(HWND hwnd) {
  return edit::FontWidths::For(edit::FontOf(hwnd));
}

RECTL TextRect(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  const LONG inset = (HasStyle(hwnd, ES_MARGIN) ? kMarginFrame : 0) + kPadding;
  return RECTL{r.xLeft + inset, r.yBottom + (HasStyle(hwnd, ES_MARGIN) ? kMarginFrame : 0),
               std::max(r.xLeft + inset, r.xRight - inset),
               r.yTop - (HasStyle(hwnd, ES_MARGIN) ? kMarginFrame : 0)};
}

constexpr edit::Codes kCodes{EN_CHANGE, EN_SETFOCUS, EN_KILLFOCUS, EN_INSERTMODETOGGLE, 0};

// One line of text: Home and End go to its ends, Enter and Tab go on to the owner.
class EntryField : public edit::Controller {
 public:
  explicit EntryField(HWND hwnd) : Controller(hwnd, kCodes) {}

  size_t firstChar = 0;  // the first character shown at the left edge

  // The characters as they are drawn: asterisks for hidden text.
  std::string Shown() const {
    return HasStyle(hwnd(), ES_UNREADABLE) ? std::string(buf.size(), '*') : buf.text();
  }

  // Where character 0 of the text lies (window x): scrolled by the first character, or
  // aligned when all of it fits.
  LONG TextOrigin(const edit::FontWidths& fw, const std::string& shown) const {
    const RECTL area = TextRect(hwnd());
    const LONG width = area.xRight - area.xLeft;
    const LONG full = fw.XOf(shown, shown.size());
    const ULONG align = StyleOf(hwnd()) & (ES_CENTER | ES_RIGHT);
    if (firstChar == 0 && full <= width && align != ES_LEFT)
      return area.xLeft + (align == ES_RIGHT ? width - full : (width - full) / 2);
    return area.xLeft - fw.XOf(shown, firstChar);
  }

  void SetFirstChar(size_t first) {
    first = std::min(first, buf.size());
    if (first == firstChar) return;
    firstChar = first;
    Redraw();
    edit::Notify(hwnd(), EN_SCROLL);
  }

  // Scrolls so that the caret stands inside the visible part.
  void ShowCaret() override {
    const auto fw = Widths(hwnd());
    const std::string shown = Shown();
    const RECTL area = TextRect(hwnd());
    const LONG width = std::max<LONG>(area.xRight - area.xLeft - 1, 1);
    const size_t cursor = buf.cursor();
    size_t first = std::min(firstChar, cursor);
    while (first < cursor && fw->XOf(shown, cursor) - fw->XOf(shown, first) > width) ++first;
    SetFirstChar(first);
    caret.Restart(hwnd());
    Redraw();
  }

  void Redraw() override { WinInvalidateRect(hwnd(), nullptr, FALSE); }
  bool ReadOnly() const override { return HasStyle(hwnd(), ES_READONLY); }

 protected:
  size_t IndexAt(POINTL pt) override {
    const auto fw = Widths(hwnd());
    const std::string shown = Shown();
    return fw->IndexAt(shown, pt.x - TextOrigin(*fw, shown));
  }
  bool Overflow(size_t) override { return LONGFROMMR(edit::Notify(hwnd(), EN_OVERFLOW)) != 0; }
  // Hidden text never leaves the field through the clipboard.
  std::optional<std::string> ToClipboard(std::string_view selected) const override {
    if (HasStyle(hwnd(), ES_UNREADABLE)) return std::nullopt;
    return std::string(selected);
  }
  // Pasted text stops at its first line end: the field holds one line.
  std::string FromClipboard(std::string text) const override {
    text.resize(std::min(text.find_first_of("\r\n"), text.size()));
    return text;
  }
  void Rewound() override { firstChar = 0; }
  // A full ES_AUTOTAB field passes the focus on to the next field.
  void Typed() override {
    if (!HasStyle(hwnd(), ES_AUTOTAB) || buf.size() < buf.limit()) return;
    const HWND next = WinEnumDlgItem(WinQueryWindow(hwnd(), QW_PARENT), hwnd(), EDI_NEXTTABITEM);
    if (next != NULLHANDLE && next != hwnd()) WinSetFocus(HWND_DESKTOP, next);
  }
};

std::shared_ptr<EntryField> State(HWND hwnd) { return ClassState<EntryField>(hwnd); }

void PaintFrame(HPS hps, const RECTL& bounds) {
  Frame3D(hps, bounds, SysColor(SYSCLR_BUTTONDARK), SysColor(SYSCLR_BUTTONLIGHT));
  Frame3D(hps, Inset(bounds, 1, 1), SysColor(SYSCLR_WINDOWFRAME), SysColor(SYSCLR_BUTTONMIDDLE));
}

void Paint(HWND hwnd) {
  auto ef = State(hwnd);
  PaintScope paint(hwnd);
  if (paint.hps() == NULLHANDLE || ef == nullptr) return;
  const HPS hps = paint.hps();
  const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
  const edit::EditColors colors = edit::ColorsOf(hwnd, SYSCLR_ENTRYFIELD, enabled);
  FillRect(hps, paint.bounds(), colors.back);
  if (HasStyle(hwnd, ES_MARGIN)) PaintFrame(hps, paint.bounds());
  const RECTL area = TextRect(hwnd);
  const RECTL clip{area.xLeft - kPadding + 1, area.yBottom, area.xRight + kPadding - 1, area.yTop};
  GpiIntersectClipRectangle(hps, &clip);
  const auto fw = Widths(hwnd);
  const std::string shown = ef->Shown();
  const LONG x0 = ef->TextOrigin(*fw, shown);
  const LONG rowBottom = area.yBottom + (area.yTop - area.yBottom - fw->height()) / 2;
  const LONG rowTop = rowBottom + fw->height();
  const bool focus = WinQueryFocus(HWND_DESKTOP) == hwnd;
  // The selection shows only while the field has the focus, as in every text control.
  const size_t selFrom = focus ? ef->buf.selMin() : 0, selTo = focus ? ef->buf.selMax() : 0;
  edit::DrawRun(hps, *fw, shown, 0, shown.size(), x0, rowBottom + fw->descent, 0, selFrom, selTo,
                colors, rowBottom, rowTop);
  if (ef->caret.on()) {
    const size_t cursor = ef->buf.cursor();
    const LONG x = x0 + fw->XOf(shown, cursor);
    const bool over = !edit::InsertMode() && cursor < shown.size();
    const LONG cx = over ? std::max<LONG>(fw->XOf(shown, cursor + 1) - (x - x0), 1) : 2;
    const RECTL caret{x - (over ? 0 : 1), rowBottom, x - (over ? 0 : 1) + cx, rowTop};
    WinInvertRect(hps, &caret);
  }
}

MRESULT Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  auto ef = std::make_shared<EntryField>(hwnd);
  USHORT limit = kDefaultLimit;
  USHORT minSel = 0, maxSel = 0;
  if (const auto* data = static_cast<const ENTRYFDATA*>(PVOIDFROMMP(mp1));
      data != nullptr && data->cb >= sizeof(ENTRYFDATA)) {
    limit = data->cchEditLimit;
    minSel = data->ichMinSel;
    maxSel = data->ichMaxSel;
  }
  ef->buf.setLimit(limit);
  ef->buf.setUndoEnabled(false);
  const auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  std::string text = cs != nullptr && cs->pszText != nullptr ? cs->pszText : "";
  if (text.size() > limit) text.resize(limit);
  ef->buf.Reset(std::move(text));
  ef->buf.Select(minSel, maxSel);
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindow(hwnd);
    if (w == nullptr) return MRFROMLONG(TRUE);
    w->classState = ef;
  }
  return MRFROMLONG(FALSE);
}

// Every size given to the field is tall enough for one line of its font with the frame:
// an auto-sized field grows upwards, any other around its middle, so that descenders are
// never cut.
void AdjustHeight(HWND hwnd, PSWP swp) {
  if (swp == nullptr || !(swp->fl & SWP_SIZE) || swp->cy <= 0) return;
  const LONG frame = HasStyle(hwnd, ES_MARGIN) ? 2 * kMarginFrame : 0;
  const bool autoSize = HasStyle(hwnd, ES_AUTOSIZE);
  const LONG needed = Widths(hwnd)->height() + frame + (autoSize ? 2 : 0);
  if (swp->cy >= needed) return;
  if (!autoSize) {
    swp->y -= (needed - swp->cy) / 2;
    swp->fl |= SWP_MOVE;
  }
  swp->cy = needed;
}

MRESULT SetText(EntryField& ef, const WNDPARAMS* wp) {
  if (wp == nullptr) return MRFROMSHORT(FALSE);
  if (!(wp->fsStatus & WPM_TEXT)) return MRFROMSHORT(TRUE);
  const char* p = wp->pszText != nullptr ? wp->pszText : "";
  ef.SetText(std::string(p, strnlen(p, wp->cchText)));
  return MRFROMSHORT(TRUE);
}

// The EM_ messages.
MRESULT Control(EntryField& ef, ULONG msg, MPARAM mp1) {
  switch (msg) {
    case EM_QUERYCHANGED:
      return MRFROMLONG(std::exchange(ef.changed, false) ? TRUE : FALSE);
    case EM_QUERYSEL:
      return MRFROM2SHORT(USHORT(ef.buf.selMin()), USHORT(ef.buf.selMax()));
    case EM_SETSEL:
      ef.buf.Select(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      ef.ShowCaret();
      return MRFROMLONG(TRUE);
    case EM_SETTEXTLIMIT: {
      const size_t limit = SHORT1FROMMP(mp1);
      ef.buf.setLimit(limit);
      if (ef.buf.size() > limit) {
        ef.buf.Select(limit, ef.buf.size());
        ef.buf.Replace(limit, ef.buf.size(), {});
        ef.Changed();
      }
      return MRFROMLONG(TRUE);
    }
    case EM_CUT:
      ef.Cut();
      return MRFROMLONG(TRUE);
    case EM_COPY:
      return MRFROMLONG(ef.Copy() ? TRUE : FALSE);
    case EM_CLEAR:
      ef.Delete(ef.buf.selMin(), ef.buf.selMax());
      return MRFROMLONG(TRUE);
    case EM_PASTE:
      ef.Paste();
      return MRFROMLONG(TRUE);
    case EM_QUERYFIRSTCHAR:
      return MRFROMSHORT(USHORT(ef.firstChar));
    case EM_SETFIRSTCHAR:
      ef.SetFirstChar(SHORT1FROMMP(mp1));
      return MRFROMLONG(TRUE);
    case EM_QUERYREADONLY:
      return MRFROMLONG(ef.ReadOnly() ? TRUE : FALSE);
    case EM_SETREADONLY: {
      const bool was = ef.ReadOnly();
      WinSetWindowBits(ef.hwnd(), QWL_STYLE, SHORT1FROMMP(mp1) ? ES_READONLY : 0, ES_READONLY);
      ef.Redraw();
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case EM_SETINSERTMODE: {
      const bool was = edit::InsertMode();
      WinSetSysValue(HWND_DESKTOP, SV_INSERTMODE, SHORT1FROMMP(mp1) ? TRUE : FALSE);
      ef.Redraw();
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    default:
      return nullptr;
  }
}

}  // namespace

MRESULT EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The keys, the mouse, the focus and the caret: the editing controller's.
  if (auto ef = State(hwnd)) {
    if (std::optional<MRESULT> done = ef->Input(msg, mp1, mp2)) return *done;
  }
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, mp1, mp2);
    case WM_ADJUSTWINDOWPOS:
      AdjustHeight(hwnd, static_cast<PSWP>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    case WM_SETWINDOWPARAMS:
      if (auto ef = State(hwnd))
        return SetText(*ef, static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1)));
      return MRFROMSHORT(FALSE);
    case WM_QUERYWINDOWPARAMS: {
      auto ef = State(hwnd);
      auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      if (ef == nullptr || wp == nullptr) return MRFROMSHORT(FALSE);
      return edit::AnswerWindowParams(wp, ef->buf.text());
    }
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD);
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
    case WM_SIZE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      break;
    default:
      if (msg >= EM_QUERYCHANGED && msg <= EM_SETINSERTMODE) {
        auto ef = State(hwnd);
        return ef != nullptr ? Control(*ef, msg, mp1) : nullptr;
      }
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
