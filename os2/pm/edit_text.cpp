// The editing helpers of the entry field and the multi-line entry field.
#include "edit_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "control_paint.h"
#include "gpi/canvas.h"
#include "os2/dosproc.h"
#include "os2/pmdrag.h"

namespace os2pm::edit {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// Each font is measured on first use and then kept for the life of the process, since nothing
// removes an entry or frees the map. Callers share one object and can only read it.
std::shared_ptr<const FontWidths> FontWidths::For(const std::string& sizeFace) {
  static std::mutex mutex;
  static auto* cache = new std::map<std::string, std::shared_ptr<const FontWidths>>;
  {
    // The lock covers the lookup only and is given up before measuring, so slow drawing calls for
    // one font don't hold up callers that want another.
    std::lock_guard lock(mutex);
    if (auto it = cache->find(sizeFace); it != cache->end()) return it->second;
  }
  auto fw = std::make_shared<FontWidths>();
  // A run of 64 copies gives the fractional advance the drawing of a whole string uses.
  constexpr int kRun = 64;
  for (int c = 0x20; c < 0x100; ++c) {
    // 0x7F and the codes below 0x20 keep the zero advance of the array's initialiser, except the
    // tab, which is set after the loop.
    if (c == 0x7F) continue;
    // If 64 copies measure 456 pels, the advance is 7.125; rounding each character to 7 would put
    // the caret 8 pels off after 64 of them.
    fw->advance_[c] =
        double(os2gpi::TextWidth(sizeFace, std::string(kRun, static_cast<char>(c)))) / kRun;
  }
  fw->advance_[static_cast<unsigned char>('\t')] = fw->advance_[static_cast<unsigned char>(' ')];
  const os2gpi::FontSize size = os2gpi::MeasureFont(sizeFace);
  fw->ascent = size.maxAscender;
  fw->descent = size.maxDescender;
  fw->aveChar = std::max<LONG>(size.aveCharWidth, 1);
  std::lock_guard lock(mutex);
  // When two threads measured the same font at once, emplace keeps the entry that came first and
  // both get that one.
  return cache->emplace(sizeFace, std::move(fw)).first->second;
}

// A tab moves on even from an exact stop: with tabStop 40, x = 39 goes to 40 and x = 40 goes to
// 80. Without a tabStop it is as wide as a space. Line ends take no width.
double FontWidths::Step(double x, unsigned char c, LONG tabStop) const {
  if (c == '\t' && tabStop > 0) return (std::floor(x / tabStop) + 1) * tabStop;
  if (c == '\r' || c == '\n') return x;
  return x + advance_[c];
}

// The sum stays fractional and is rounded once at the end, so errors don't add up. The result is
// relative to x0: with x0 = 30 and tabStop 40, a single tab gives 10.
LONG FontWidths::XOf(std::string_view s, size_t n, LONG tabStop, double x0) const {
  double x = x0;
  n = std::min(n, s.size());
  for (size_t i = 0; i < n; ++i) x = Step(x, static_cast<unsigned char>(s[i]), tabStop);
  return LONG(std::lround(x - x0));
}

// The middle of a character divides its two boundaries: with a first advance of 8, x = 3 gives 0
// and x = 4 gives 1. A point left of the text gives 0, one past its end gives the size.
size_t FontWidths::IndexAt(std::string_view s, LONG x, LONG tabStop) const {
  double at = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double next = Step(at, static_cast<unsigned char>(s[i]), tabStop);
    if (x < (at + next) / 2) return i;
    at = next;
  }
  return s.size();
}

std::string FontOf(HWND hwnd) {
  char font[128] = {};
  ULONG found = 0;
  const ULONG cb = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof font - 1, font, 0);
  if (cb > 0 && font[0] != '\0') return std::string(font, strnlen(font, cb));
  return "8.Helv";
}

// With a limit of 32, 30 characters and 5 to remove, 25 are kept and 7 fit. Text already over the
// limit gives 0 rather than wrapping round.
size_t EditBuffer::Room(size_t removing) const {
  if (limit_ == kNoLimit) return kNoLimit;
  const size_t kept = text_.size() - std::min(removing, text_.size());
  return limit_ > kept ? limit_ - kept : 0;
}

void EditBuffer::Select(size_t anchor, size_t cursor) {
  anchor_ = std::min(anchor, text_.size());
  cursor_ = std::min(cursor, text_.size());
}

void EditBuffer::Replace(size_t from, size_t to, std::string_view s, bool typing) {
  from = std::min(from, text_.size());
  to = std::clamp(to, from, text_.size());
  if (undoEnabled_) {
    // Typing joins only as a pure insertion right where the last typed run ended: after "a" at 5,
    // a "b" at 6 joins, and one undo takes out both. A move of the caret elsewhere or a replaced
    // selection starts a new record.
    const bool joins = typing && undo_ && undo_->typing && to == from &&
                       undo_->pos + undo_->inserted.size() == from;
    if (joins) {
      undo_->inserted.append(s);
    } else {
      // The record takes the old text and selection, so it must be made before the replacement
      // below overwrites both.
      undo_ = Change{from, text_.substr(from, to - from), std::string(s), anchor_, cursor_, typing};
    }
  }
  text_.replace(from, to - from, s);
  anchor_ = cursor_ = from + s.size();
}

void EditBuffer::Reset(std::string text) {
  text_ = std::move(text);
  anchor_ = cursor_ = 0;
  undo_.reset();
}

void EditBuffer::setUndoEnabled(bool on) {
  undoEnabled_ = on;
  // A record kept while changes go unrecorded would hold positions that no longer fit the text.
  if (!on) undo_.reset();
}

// Swapping the two strings turns the record into its own reverse. If "b" in "abc" became "XY",
// undo puts "b" back over [1, 3) and the record then says that "XY" was replaced by "b", so the
// next call redoes it.
bool EditBuffer::Undo() {
  if (!undo_) return false;
  Change& c = *undo_;
  const size_t end = std::min(c.pos + c.inserted.size(), text_.size());
  text_.replace(c.pos, end - c.pos, c.removed);
  std::swap(c.removed, c.inserted);
  const size_t anchor = c.anchor, cursor = c.cursor;
  c.anchor = anchor_;
  c.cursor = cursor_;
  // The next typed character must start a new record, not extend one that has been undone.
  c.typing = false;
  Select(anchor, cursor);
  return true;
}

// Blanks are passed first, then the word: in "one two", 7 goes to 4 and 4 goes to 0.
size_t WordLeft(std::string_view s, size_t pos) {
  pos = std::min(pos, s.size());
  while (pos > 0 && IsBlank(s[pos - 1])) --pos;
  while (pos > 0 && !IsBlank(s[pos - 1])) --pos;
  return pos;
}

size_t WordRight(std::string_view s, size_t pos) {
  pos = std::min(pos, s.size());
  while (pos < s.size() && !IsBlank(s[pos])) ++pos;
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
  return pos;
}

// A position just after a word still finds it: in "ab cd", 2 gives {0, 2}. Between two blanks the
// range is empty.
std::pair<size_t, size_t> WordAt(std::string_view s, size_t pos) {
  pos = std::min(pos, s.size());
  size_t first = pos, last = pos;
  while (first > 0 && !IsBlank(s[first - 1])) --first;
  while (last < s.size() && !IsBlank(s[last])) ++last;
  return {first, last};
}

bool Key::typed() const {
  if (up() || !(fs & KC_CHAR) || (fs & (KC_CTRL | KC_ALT))) return false;
  // Space can come flagged as a virtual key and still types its character; other virtual keys
  // don't.
  if ((fs & KC_VIRTUALKEY) && vk != VK_SPACE) return false;
  return ch >= 0x20 && ch <= 0xFF && ch != 0x7F;
}

bool EditsText(const Key& k, bool tabTypes, bool enterTypes) {
  if (k.up() || k.alt()) return false;
  if (k.typed()) return true;
  if (!k.virtualKey()) return false;
  switch (k.vk) {
    // With Ctrl or without: the keys edit either way.
    case VK_BACKSPACE:
    case VK_DELETE:
      return true;
    case VK_NEWLINE:
    case VK_ENTER:
      return enterTypes;
    case VK_INSERT:
      return k.shift();
    case VK_TAB:
      return tabTypes && !k.ctrl();
    default:
      return false;
  }
}

Key KeyOf(MPARAM mp1, MPARAM mp2) {
  return Key{SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)};
}

// The casts to SHORT keep the sign: 0xFFFF becomes -1, a point left of or below the window, as in
// a drag beyond its edge.
POINTL PointOf(MPARAM mp1) { return POINTL{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))}; }

MRESULT Notify(HWND hwnd, USHORT code, MPARAM mp2) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  // Without an owner the answer is zero, which the entry field's overflow hook takes as a limit
  // not raised.
  if (owner == NULLHANDLE) return nullptr;
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code),
                    mp2 != nullptr ? mp2 : MPFROMHWND(hwnd));
}

void Caret::Start(HWND hwnd) {
  // Restart does nothing while the caret is inactive, so this must come first.
  active_ = true;
  Restart(hwnd);
}

void Caret::Stop(HWND hwnd) {
  if (active_) WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_CURSOR);
  active_ = false;
  on_ = false;
}

void Caret::Restart(HWND hwnd) {
  if (!active_) return;
  on_ = true;
  const LONG rate = WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE);
  // Starting the same timer again begins a new period, so the caret stays visible for a full
  // interval after each move.
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_CURSOR, ULONG(rate > 0 ? rate : 500));
}

bool Caret::Tick(HWND, MPARAM mp1) {
  if (SHORT1FROMMP(mp1) != TID_CURSOR) return false;
  if (active_) on_ = !on_;
  // A tick that arrives after Stop is still claimed, but flips nothing.
  return true;
}

EditColors ColorsOf(HWND hwnd, LONG sysBack, bool enabled) {
  EditColors c;
  c.fore = enabled
               ? ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT)
               : ControlColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, PP_DISABLEDFOREGROUNDCOLORINDEX,
                              SYSCLR_MENUDISABLEDTEXT);
  c.back = ControlColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, sysBack);
  c.hiliteFore = ControlColor(hwnd, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX,
                              SYSCLR_HILITEFOREGROUND);
  c.hiliteBack = ControlColor(hwnd, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX,
                              SYSCLR_HILITEBACKGROUND);
  return c;
}

namespace {

bool Printable(char c) { return c != '\t' && c != '\r' && c != '\n'; }

// Draws s[from, to) (no tabs or line ends among them) at x in the colour.
void DrawPlain(HPS hps, std::string_view s, size_t from, size_t to, LONG x, LONG y, LONG fore) {
  if (to <= from) return;
  GpiSetColor(hps, fore);
  const POINTL at{x, y};
  GpiCharStringAt(hps, &at, LONG(to - from), s.data() + from);
}

}  // namespace

void DrawRun(HPS hps, const FontWidths& fw, std::string_view s, size_t from, size_t to, LONG x,
             LONG y, LONG tabStop, size_t selFrom, size_t selTo, const EditColors& colors,
             LONG rowBottom, LONG rowTop) {
  to = std::min(to, s.size());
  selFrom = std::clamp(selFrom, from, to);
  selTo = std::clamp(selTo, selFrom, to);
  if (selTo > selFrom) {
    const RECTL hilite{x + fw.XOf(s, selFrom, tabStop), rowBottom, x + fw.XOf(s, selTo, tabStop),
                       rowTop};
    // The highlight goes down before the characters and covers selected tabs too, which draw
    // nothing themselves.
    FillRect(hps, hilite, colors.hiliteBack);
  }
  // Pieces of one colour without tabs or line ends, each at its measured place.
  size_t i = from;
  while (i < to) {
    if (!Printable(s[i])) {
      ++i;
      continue;
    }
    const bool selected = i >= selFrom && i < selTo;
    // A piece ends where the colour changes: for [0, 10) with [3, 6) selected, the stops are 3, 6
    // and 10.
    const size_t stop = selected ? selTo : (i < selFrom ? selFrom : to);
    size_t j = i;
    while (j < stop && Printable(s[j])) ++j;
    DrawPlain(hps, s, i, j, x + fw.XOf(s, i, tabStop), y,
              selected ? colors.hiliteFore : colors.fore);
    i = j;
  }
}

std::optional<std::string> ClipboardText(HWND hwnd) {
  const HAB hab = WinQueryAnchorBlock(hwnd);
  if (!WinOpenClipbrd(hab)) return std::nullopt;
  std::optional<std::string> text;
  // The text is copied while the clipboard is open, as the data belongs to the clipboard.
  if (const auto* data = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT)))
    text = std::string(data);
  WinCloseClipbrd(hab);
  return text;
}

bool SetClipboardText(HWND hwnd, const std::string& text) {
  PVOID block = nullptr;
  // The block must be shared and giveable for the clipboard to pass it to other processes, with
  // one byte more for the terminator.
  if (DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1),
                        PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE) != 0)
    return false;
  std::memcpy(block, text.c_str(), text.size() + 1);
  const HAB hab = WinQueryAnchorBlock(hwnd);
  bool done = false;
  if (WinOpenClipbrd(hab)) {
    WinEmptyClipbrd(hab);
    done = WinSetClipbrdData(hab, reinterpret_cast<ULONG_PTR>(block), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
  }
  DosFreeMem(block);
  return done;
}

MRESULT AnswerWindowParams(WNDPARAMS* wp, const std::string& text) {
  if (wp->fsStatus & WPM_TEXT) {
    ULONG n = 0;
    if (wp->pszText != nullptr && wp->cchText > 0) {
      // One byte is kept for the terminator: a buffer of 10 and a text of 25 give 9 characters and
      // cchText 9. A null or empty buffer gives 0.
      n = std::min<ULONG>(ULONG(text.size()), wp->cchText - 1);
      std::memcpy(wp->pszText, text.data(), n);
      wp->pszText[n] = '\0';
    }
    wp->cchText = n;
  } else if (wp->fsStatus & WPM_CCHTEXT) {
    wp->cchText = ULONG(text.size());
  }
  if (wp->fsStatus & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
  if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
  return MRFROMSHORT(TRUE);
}

bool InsertMode() { return WinQuerySysValue(HWND_DESKTOP, SV_INSERTMODE) != 0; }

}  // namespace os2pm::edit
