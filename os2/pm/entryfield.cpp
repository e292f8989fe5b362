// The entry field class (WC_ENTRYFIELD): one line of text with a limit, a selection, a
// blinking caret, insert and overwrite typing, read-only and hidden (ES_UNREADABLE) text,
// the clipboard, and the EN_ notifications to the owner.
#include <algorithm>
#include <utility>

#include "control_paint.h"
#include "dialog.h"
#include "edit_text.h"
#include "os2/pmctls.h"

namespace os2pm {

namespace {

using edit::EditBuffer;

constexpr USHORT kDefaultLimit = 32;
constexpr LONG kMarginFrame = 2;  // the sunken frame of ES_MARGIN
constexpr LONG kPadding = 2;      // between the frame (or edge) and the text

struct EntryField {
  EditBuffer buf;
  size_t firstChar = 0;   // the first character shown at the left edge
  bool changed = false;   // EM_QUERYCHANGED: a change since the last query
  bool tracking = false;  // button 1 is down: moving extends the selection
  edit::Caret caret;
};

std::shared_ptr<EntryField> State(HWND hwnd) { return ClassState<EntryField>(hwnd); }

bool HasStyle(HWND hwnd, ULONG bits) { return (StyleOf(hwnd) & bits) != 0; }

bool ReadOnly(HWND hwnd) { return HasStyle(hwnd, ES_READONLY); }

// The characters as they are drawn: asterisks for hidden text.
std::string Shown(HWND hwnd, const EntryField& ef) {
  return HasStyle(hwnd, ES_UNREADABLE) ? std::string(ef.buf.size(), '*') : ef.buf.text();
}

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

// Where character 0 of the text lies (window x): scrolled by the first character, or
// aligned when all of it fits.
LONG TextOrigin(HWND hwnd, const EntryField& ef, const edit::FontWidths& fw,
                const std::string& shown) {
  const RECTL area = TextRect(hwnd);
  const LONG width = area.xRight - area.xLeft;
  const LONG full = fw.XOf(shown, shown.size());
  const ULONG align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
  if (ef.firstChar == 0 && full <= width && align != ES_LEFT)
    return area.xLeft + (align == ES_RIGHT ? width - full : (width - full) / 2);
  return area.xLeft - fw.XOf(shown, ef.firstChar);
}

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

void SetFirstChar(HWND hwnd, EntryField& ef, size_t first) {
  first = std::min(first, ef.buf.size());
  if (first == ef.firstChar) return;
  ef.firstChar = first;
  Redraw(hwnd);
  edit::Notify(hwnd, EN_SCROLL);
}

// Scrolls so that the caret stands inside the visible part.
void ShowCaret(HWND hwnd, EntryField& ef) {
  const auto fw = Widths(hwnd);
  const std::string shown = Shown(hwnd, ef);
  const RECTL area = TextRect(hwnd);
  const LONG width = std::max<LONG>(area.xRight - area.xLeft - 1, 1);
  const size_t cursor = ef.buf.cursor();
  size_t first = std::min(ef.firstChar, cursor);
  while (first < cursor && fw->XOf(shown, cursor) - fw->XOf(shown, first) > width) ++first;
  SetFirstChar(hwnd, ef, first);
  ef.caret.Restart(hwnd);
  Redraw(hwnd);
}

void Changed(HWND hwnd, EntryField& ef) {
  ef.changed = true;
  ShowCaret(hwnd, ef);
  edit::Notify(hwnd, EN_CHANGE);
}

// Asks the owner for room when the text would pass the limit (EN_OVERFLOW); it may raise
// the limit. Answers how many of `wanted` characters fit.
size_t RoomFor(HWND hwnd, EntryField& ef, size_t removing, size_t wanted) {
  size_t room = ef.buf.Room(removing);
  if (room >= wanted) return wanted;
  if (LONGFROMMR(edit::Notify(hwnd, EN_OVERFLOW))) {
    if (auto again = State(hwnd)) room = again->buf.Room(removing);
  }
  return std::min(room, wanted);
}

// Puts s in place of the selection (or, when overwriting, of the characters typed over);
// false when nothing of it fit.
bool Insert(HWND hwnd, EntryField& ef, std::string s, bool typing) {
  size_t from = ef.buf.selMin(), to = ef.buf.selMax();
  if (typing && from == to && !edit::InsertMode()) to = std::min(from + s.size(), ef.buf.size());
  const size_t fits = RoomFor(hwnd, ef, to - from, s.size());
  if (fits < s.size()) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    if (fits == 0) return false;
    s.resize(fits);
  }
  ef.buf.Replace(from, to, s, typing);
  Changed(hwnd, ef);
  if (typing && HasStyle(hwnd, ES_AUTOTAB) && ef.buf.size() >= ef.buf.limit()) {
    const HWND next = WinEnumDlgItem(WinQueryWindow(hwnd, QW_PARENT), hwnd, EDI_NEXTTABITEM);
    if (next != NULLHANDLE && next != hwnd) WinSetFocus(HWND_DESKTOP, next);
  }
  return true;
}

void DeleteRange(HWND hwnd, EntryField& ef, size_t from, size_t to) {
  if (to <= from) return;
  ef.buf.Replace(from, to, {});
  Changed(hwnd, ef);
}

void MoveCursor(HWND hwnd, EntryField& ef, size_t to, bool extend) {
  ef.buf.Select(extend ? ef.buf.anchor() : to, to);
  ShowCaret(hwnd, ef);
}

std::string SelectedText(const EntryField& ef) {
  return ef.buf.text().substr(ef.buf.selMin(), ef.buf.selMax() - ef.buf.selMin());
}

// Hidden text never leaves the field through the clipboard.
bool Copy(HWND hwnd, EntryField& ef) {
  if (!ef.buf.hasSelection() || HasStyle(hwnd, ES_UNREADABLE)) return false;
  return edit::SetClipboardText(hwnd, SelectedText(ef));
}

void Cut(HWND hwnd, EntryField& ef) {
  if (!Copy(hwnd, ef)) return;
  DeleteRange(hwnd, ef, ef.buf.selMin(), ef.buf.selMax());
}

// Pasted text stops at its first line end: the field holds one line.
void Paste(HWND hwnd, EntryField& ef) {
  std::optional<std::string> text = edit::ClipboardText(hwnd);
  if (!text) return;
  text->resize(std::min(text->find_first_of("\r\n"), text->size()));
  Insert(hwnd, ef, *text, false);
}

void ToggleInsertMode(HWND hwnd, EntryField& ef) {
  WinSetSysValue(HWND_DESKTOP, SV_INSERTMODE, edit::InsertMode() ? FALSE : TRUE);
  ef.caret.Restart(hwnd);
  Redraw(hwnd);
  edit::Notify(hwnd, EN_INSERTMODETOGGLE);
}

// Keys of the field itself; the others go on to the owner (the dialog manager).
bool VirtualKey(HWND hwnd, EntryField& ef, const edit::Key& k) {
  const std::string& text = ef.buf.text();
  const size_t cursor = ef.buf.cursor();
  switch (k.vk) {
    case VK_LEFT:
      if (!k.shift() && ef.buf.hasSelection() && !k.ctrl()) {
        MoveCursor(hwnd, ef, ef.buf.selMin(), false);
      } else {
        MoveCursor(hwnd, ef, k.ctrl() ? edit::WordLeft(text, cursor) : cursor - (cursor > 0),
                   k.shift());
      }
      return true;
    case VK_RIGHT:
      if (!k.shift() && ef.buf.hasSelection() && !k.ctrl()) {
        MoveCursor(hwnd, ef, ef.buf.selMax(), false);
      } else {
        MoveCursor(hwnd, ef,
                   k.ctrl() ? edit::WordRight(text, cursor) : cursor + (cursor < text.size()),
                   k.shift());
      }
      return true;
    case VK_HOME:
      MoveCursor(hwnd, ef, 0, k.shift());
      return true;
    case VK_END:
      MoveCursor(hwnd, ef, text.size(), k.shift());
      return true;
    case VK_BACKSPACE:
      if (ef.buf.hasSelection()) {
        DeleteRange(hwnd, ef, ef.buf.selMin(), ef.buf.selMax());
      } else if (cursor > 0) {
        DeleteRange(hwnd, ef, cursor - 1, cursor);
      }
      return true;
    case VK_DELETE:
      if (k.shift()) {
        Cut(hwnd, ef);
      } else if (ef.buf.hasSelection()) {
        DeleteRange(hwnd, ef, ef.buf.selMin(), ef.buf.selMax());
      } else {
        DeleteRange(hwnd, ef, cursor, std::min(cursor + 1, text.size()));
      }
      return true;
    case VK_INSERT:
      if (k.shift()) {
        Paste(hwnd, ef);
      } else if (k.ctrl()) {
        Copy(hwnd, ef);
      } else {
        ToggleInsertMode(hwnd, ef);
      }
      return true;
    default:
      return false;
  }
}

MRESULT Char(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  auto ef = State(hwnd);
  const edit::Key k = edit::KeyOf(mp1, mp2);
  if (ef != nullptr && !k.up()) {
    if (ReadOnly(hwnd) && edit::EditsText(k, false)) {
      WinAlarm(HWND_DESKTOP, WA_WARNING);
      return MRFROMLONG(TRUE);
    }
    if (k.virtualKey() && !k.alt() && VirtualKey(hwnd, *ef, k)) return MRFROMLONG(TRUE);
    if (k.typed()) {
      Insert(hwnd, *ef, std::string(1, static_cast<char>(k.ch)), true);
      return MRFROMLONG(TRUE);
    }
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

size_t IndexAt(HWND hwnd, const EntryField& ef, LONG x) {
  const auto fw = Widths(hwnd);
  const std::string shown = Shown(hwnd, ef);
  return fw->IndexAt(shown, x - TextOrigin(hwnd, ef, *fw, shown));
}

MRESULT ButtonDown(HWND hwnd, MPARAM mp1, bool dbl) {
  auto ef = State(hwnd);
  if (ef == nullptr || !WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
  const size_t at = IndexAt(hwnd, *ef, edit::PointOf(mp1).x);
  if (dbl) {
    const auto [first, last] = edit::WordAt(ef->buf.text(), at);
    ef->buf.Select(first, last);
    ShowCaret(hwnd, *ef);
    return MRFROMLONG(TRUE);
  }
  const bool extend = (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) != 0;
  MoveCursor(hwnd, *ef, at, extend);
  ef->tracking = true;
  WinSetCapture(HWND_DESKTOP, hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT MouseMove(HWND hwnd, MPARAM mp1) {
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
  auto ef = State(hwnd);
  if (ef != nullptr && ef->tracking)
    MoveCursor(hwnd, *ef, IndexAt(hwnd, *ef, edit::PointOf(mp1).x), true);
  return MRFROMLONG(TRUE);
}

MRESULT ButtonUp(HWND hwnd) {
  auto ef = State(hwnd);
  if (ef != nullptr && ef->tracking) {
    ef->tracking = false;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  }
  return MRFROMLONG(TRUE);
}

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
  const std::string shown = Shown(hwnd, *ef);
  const LONG x0 = TextOrigin(hwnd, *ef, *fw, shown);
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
  auto ef = std::make_shared<EntryField>();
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

MRESULT SetText(HWND hwnd, const WNDPARAMS* wp) {
  auto ef = State(hwnd);
  if (ef == nullptr || wp == nullptr) return MRFROMSHORT(FALSE);
  if (!(wp->fsStatus & WPM_TEXT)) return MRFROMSHORT(TRUE);
  const char* p = wp->pszText != nullptr ? wp->pszText : "";
  std::string text(p, strnlen(p, wp->cchText));
  const size_t fits = RoomFor(hwnd, *ef, ef->buf.size(), text.size());
  text.resize(fits);
  ef->buf.Reset(std::move(text));
  ef->firstChar = 0;
  Changed(hwnd, *ef);
  return MRFROMSHORT(TRUE);
}

MRESULT QueryText(HWND hwnd, WNDPARAMS* wp) {
  auto ef = State(hwnd);
  if (ef == nullptr || wp == nullptr) return MRFROMSHORT(FALSE);
  return edit::AnswerWindowParams(wp, ef->buf.text());
}

void Focus(HWND hwnd, bool gained) {
  auto ef = State(hwnd);
  if (ef == nullptr) return;
  if (gained) {
    ef->caret.Start(hwnd);
  } else {
    ef->caret.Stop(hwnd);
    ef->tracking = false;
  }
  Redraw(hwnd);
  edit::Notify(hwnd, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

// The EM_ messages.
MRESULT Control(HWND hwnd, EntryField& ef, ULONG msg, MPARAM mp1) {
  switch (msg) {
    case EM_QUERYCHANGED:
      return MRFROMLONG(std::exchange(ef.changed, false) ? TRUE : FALSE);
    case EM_QUERYSEL:
      return MRFROM2SHORT(USHORT(ef.buf.selMin()), USHORT(ef.buf.selMax()));
    case EM_SETSEL:
      ef.buf.Select(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      ShowCaret(hwnd, ef);
      return MRFROMLONG(TRUE);
    case EM_SETTEXTLIMIT: {
      const size_t limit = SHORT1FROMMP(mp1);
      ef.buf.setLimit(limit);
      if (ef.buf.size() > limit) {
        ef.buf.Select(limit, ef.buf.size());
        ef.buf.Replace(limit, ef.buf.size(), {});
        Changed(hwnd, ef);
      }
      return MRFROMLONG(TRUE);
    }
    case EM_CUT:
      Cut(hwnd, ef);
      return MRFROMLONG(TRUE);
    case EM_COPY:
      return MRFROMLONG(Copy(hwnd, ef) ? TRUE : FALSE);
    case EM_CLEAR:
      DeleteRange(hwnd, ef, ef.buf.selMin(), ef.buf.selMax());
      return MRFROMLONG(TRUE);
    case EM_PASTE:
      Paste(hwnd, ef);
      return MRFROMLONG(TRUE);
    case EM_QUERYFIRSTCHAR:
      return MRFROMSHORT(USHORT(ef.firstChar));
    case EM_SETFIRSTCHAR:
      SetFirstChar(hwnd, ef, SHORT1FROMMP(mp1));
      return MRFROMLONG(TRUE);
    case EM_QUERYREADONLY:
      return MRFROMLONG(ReadOnly(hwnd) ? TRUE : FALSE);
    case EM_SETREADONLY: {
      const bool was = ReadOnly(hwnd);
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? ES_READONLY : 0, ES_READONLY);
      Redraw(hwnd);
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case EM_SETINSERTMODE: {
      const bool was = edit::InsertMode();
      WinSetSysValue(HWND_DESKTOP, SV_INSERTMODE, SHORT1FROMMP(mp1) ? TRUE : FALSE);
      Redraw(hwnd);
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    default:
      return nullptr;
  }
}

}  // namespace

MRESULT EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, mp1, mp2);
    case WM_ADJUSTWINDOWPOS:
      AdjustHeight(hwnd, static_cast<PSWP>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    case WM_DESTROY:
      if (auto ef = State(hwnd)) ef->caret.Stop(hwnd);
      break;
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    case WM_TIMER:
      if (auto ef = State(hwnd); ef != nullptr && ef->caret.Tick(hwnd, mp1)) {
        Redraw(hwnd);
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
    case WM_SETWINDOWPARAMS:
      return SetText(hwnd, static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_QUERYWINDOWPARAMS:
      return QueryText(hwnd, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD);
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
    case WM_SIZE:
      Redraw(hwnd);
      break;
    default:
      if (msg >= EM_QUERYCHANGED && msg <= EM_SETINSERTMODE) {
        auto ef = State(hwnd);
        return ef != nullptr ? Control(hwnd, *ef, msg, mp1) : nullptr;
      }
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
