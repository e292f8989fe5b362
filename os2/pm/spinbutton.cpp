// The spin button class (WC_SPINBUTTON): a numeric range or an array of texts shown one
// at a time in an entry field child (same id as the spin button), turned by the arrows
// at its right, the Up and Down keys, or typing. Wrapping past either end starts again
// at the other. A servant has no arrows of its own: its master's arrows turn whichever of
// them holds the focus.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "control_paint.h"
#include "dialog.h"
#include "os2/pmctls.h"

namespace os2pm {

namespace {

// Keeps one SpinState per window and lets the entry's text and the stored value differ until
// something reconciles them: typed text stays in the entry until Spin or QueryValue parses it and
// takes it over. Arrow presses, timer ticks and the Up and Down keys go through UserSpin to Spin,
// which changes the value, writes it to the entry with ShowValue and informs the owner.
// SpinButtonWndProc serves the control's own window, while EntryPartProc sees the child's keys and
// focus changes first. Create has to attach the state before the entry exists, since both
// procedures find it through StateOf.
constexpr LONG kArrowWidth = 16;
constexpr ULONG kSpinTimer = TID_USERMAX - 2;
constexpr ULONG kFirstDelayMs = 400;
constexpr ULONG kRepeatMs = 60;
constexpr int kFastSpinEvery = 10;  // repeats before SPBS_FASTSPIN doubles the step
constexpr LONG kMaxFastStep = 64;

// In array mode value is a zero-based index and lower and upper are ignored; in numeric mode items
// is empty. held and repeats belong to the window that owns the arrows, even while another spin
// button is being turned.
struct SpinState {
  bool array = false;
  std::vector<std::string> items;
  LONG lower = 0;
  LONG upper = 0;
  LONG value = 0;  // the number, or the index into items
  // Zero means Create leaves the entry's own limit alone.
  ULONG textLimit = 0;
  HWND entry = NULLHANDLE;
  PFNWP entryProc = nullptr;
  HWND master = NULLHANDLE;  // a servant's master
  HWND target = NULLHANDLE;  // a master: the spin button its arrows turn (itself: none)
  bool settingText = false;  // the control itself changes the entry's text
  int held = 0;              // arrow held by the mouse: 1 up, -1 down
  int repeats = 0;
};

std::shared_ptr<SpinState> StateOf(HWND hwnd) { return ClassState<SpinState>(hwnd); }

bool HasArrows(HWND hwnd) { return (StyleOf(hwnd) & SPBS_MASTER) != 0; }

USHORT IdOf(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }

// WinSendMsg is synchronous, so the owner's handler runs before this returns and may query or
// change the spin button. State has to be consistent before calling it.
void Notify(HWND hwnd, USHORT code) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (owner != NULLHANDLE)
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(IdOf(hwnd), code), MPFROMHWND(hwnd));
}

// Counts digits without the sign. Widening to long long first keeps the absolute value of the
// smallest LONG from overflowing.
LONG Digits(LONG v) {
  LONG n = 1;
  for (long long a = std::llabs(static_cast<long long>(v)); a >= 10; a /= 10) ++n;
  return n;
}

// Pads to the wider of the two limits, sign not counted. With limits -5 to 100 the width is 3, so
// 7 becomes "007" and -5 becomes "-005".
std::string NumberText(LONG value, const SpinState& s, ULONG style) {
  std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
  if (style & SPBS_PADWITHZEROS) {
    const LONG width = std::max(Digits(s.lower), Digits(s.upper));
    if (LONG(digits.size()) < width) digits.insert(0, size_t(width - LONG(digits.size())), '0');
  }
  return (value < 0 ? "-" : "") + digits;
}

std::string ValueText(const SpinState& s, ULONG style) {
  if (!s.array) return NumberText(s.value, s, style);
  // The index check covers an empty array, where value is 0 but no item exists; the text is then
  // empty.
  return s.value >= 0 && size_t(s.value) < s.items.size() ? s.items[size_t(s.value)] : "";
}

std::string EntryText(const SpinState& s) { return s.entry ? TextOf(s.entry) : std::string(); }

// The value the text stands for, when it is one the spin button can take.
bool ParseValue(const SpinState& s, const std::string& text, LONG& out) {
  // Array texts must match exactly, case and blanks included. Of duplicate items the first one
  // wins, so its index is what the caller gets.
  if (s.array) {
    for (size_t i = 0; i < s.items.size(); ++i) {
      if (s.items[i] == text) {
        out = LONG(i);
        return true;
      }
    }
    return false;
  }
  size_t start = text.find_first_not_of(' ');
  const size_t end = text.find_last_not_of(' ');
  // Empty or all-blank text is no value. The test comes before start and end are used, as both are
  // npos here.
  if (start == std::string::npos) return false;
  const char* first = text.data() + start;
  const char* last = text.data() + end + 1;
  // std::from_chars does not accept a leading plus sign, so it is stepped over first.
  if (*first == '+') ++first;
  long long v = 0;
  const auto [ptr, ec] = std::from_chars(first, last, v);
  // The whole trimmed text must be a number within the limits. With limits 1 to 10, " 07 " gives
  // 7, while "7x" and "11" fail. out is left untouched on failure.
  if (ec != std::errc() || ptr != last || v < s.lower || v > s.upper) return false;
  out = LONG(v);
  return true;
}

// Shows the current value in the entry and tells the owner.
void ShowValue(HWND hwnd, SpinState& s) {
  if (s.entry == NULLHANDLE) return;
  const std::string text = ValueText(s, StyleOf(hwnd));
  // Comparing first means that an unchanged text causes neither a redraw of the entry nor an
  // SPBN_CHANGE.
  const bool changed = EntryText(s) != text;
  // While the flag is set, Control drops the entry's EN_CHANGE, so the owner gets the single
  // notification sent below rather than two.
  s.settingText = true;
  if (changed) WinSetWindowText(s.entry, text.c_str());
  s.settingText = false;
  if (changed) Notify(hwnd, SPBN_CHANGE);
}

// Takes a typed value over before the arrows turn it.
void AdoptTypedValue(SpinState& s) {
  LONG typed = 0;
  // Text that does not parse is ignored, and the spin goes on from the last stored value.
  if (ParseValue(s, EntryText(s), typed)) s.value = typed;
}

// Returns false without moving when there is no state or the array is empty. It sends no arrow
// notification, which lets the SPBM_SPINUP and SPBM_SPINDOWN messages share it with UserSpin.
bool Spin(HWND hwnd, LONG steps) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return false;
  AdoptTypedValue(*s);
  const long long lo = s->array ? 0 : s->lower;
  const long long hi = s->array ? LONG(s->items.size()) - 1 : s->upper;
  // An empty array gives hi = -1 and would make span zero, a division by zero below.
  if (hi < lo) return false;
  const long long span = hi - lo + 1;
  // The second modulo turns a negative remainder into a valid offset. With limits 1 to 10, one
  // step down from 1 gives offset -1, then 9, hence 10; one step up from 10 gives offset 0, hence
  // 1. A stored value outside the limits is folded in as well.
  long long offset = ((static_cast<long long>(s->value) - lo + steps) % span + span) % span;
  s->value = LONG(lo + offset);
  ShowValue(hwnd, *s);
  return true;
}

// The arrows of a user: the step, then SPBN_UPARROW or SPBN_DOWNARROW.
void UserSpin(HWND hwnd, int direction, LONG steps) {
  // The value changes before the arrow notification, so an owner that queries in its handler sees
  // the new one.
  Spin(hwnd, direction * steps);
  Notify(hwnd, direction > 0 ? SPBN_UPARROW : SPBN_DOWNARROW);
}

// The spin button the master's arrows turn now.
HWND ArrowTarget(HWND hwnd) {
  const auto s = StateOf(hwnd);
  // Falls back to the window itself when no servant has registered or the registered one has since
  // been destroyed.
  if (s == nullptr || s->target == NULLHANDLE || !WinIsWindow(NULLHANDLE, s->target)) return hwnd;
  return s->target;
}

// Puts the control into numeric mode, dropping any array. Limits in the wrong order are refused
// with nothing changed.
MRESULT SetLimits(HWND hwnd, LONG upper, LONG lower, bool keepValue) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || upper < lower) return MRFROMLONG(FALSE);
  s->array = false;
  s->items.clear();
  s->lower = lower;
  s->upper = upper;
  // With keepValue the value and the shown text stay as they are, even outside the new limits,
  // until a later call changes them. Otherwise the value is clamped: 0 with limits 5 to 10 becomes
  // 5.
  if (!keepValue) {
    s->value = std::clamp(s->value, lower, upper);
    ShowValue(hwnd, *s);
  }
  return MRFROMLONG(TRUE);
}

// The texts are copied, so the caller may free its array afterwards. A null entry becomes an empty
// text, and a null array is accepted only with a count of zero.
MRESULT SetArray(HWND hwnd, const PSZ* items, ULONG count) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || (items == nullptr && count != 0)) return MRFROMLONG(FALSE);
  std::vector<std::string> copy;
  copy.reserve(count);
  for (ULONG i = 0; i < count; ++i) copy.emplace_back(items[i] != nullptr ? items[i] : "");
  s->array = true;
  s->items = std::move(copy);
  s->value = 0;
  ShowValue(hwnd, *s);
  return MRFROMLONG(TRUE);
}

MRESULT SetCurrentValue(HWND hwnd, LONG value) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return MRFROMLONG(FALSE);
  const LONG lo = s->array ? 0 : s->lower;
  const LONG hi = s->array ? LONG(s->items.size()) - 1 : s->upper;
  // Out-of-range values are refused, not clamped. For an empty array hi is -1, so no index passes.
  if (value < lo || value > hi) return MRFROMLONG(FALSE);
  s->value = value;
  ShowValue(hwnd, *s);
  return MRFROMLONG(TRUE);
}

// The result tells whether the entry's text was a valid value, even when a buffer is filled. A
// null buffer makes this a pure validity check, though the update flags still apply.
MRESULT QueryValue(HWND hwnd, PVOID buffer, USHORT size, USHORT flag) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return MRFROMLONG(FALSE);
  const std::string text = EntryText(*s);
  LONG parsed = 0;
  const bool valid = ParseValue(*s, text, parsed);
  // Valid text becomes the stored value unless the caller asked for no update. Invalid text is
  // replaced by the last stored value only with SPBQ_ALWAYSUPDATE.
  if (valid && flag != SPBQ_DONOTUPDATE) s->value = parsed;
  if (!valid && flag == SPBQ_ALWAYSUPDATE) ShowValue(hwnd, *s);
  if (buffer == nullptr) return MRFROMLONG(valid);
  // Size zero asks for a LONG instead of text: the number, or the index in array mode. Invalid
  // text yields the last stored value.
  if (size == 0) {
    *static_cast<LONG*>(buffer) = valid ? parsed : s->value;
  } else {
    // Read again because ShowValue may just have replaced the text. size includes the terminator,
    // so "12345" with size 4 is returned as "123".
    const std::string shown = EntryText(*s);
    const size_t n = std::min<size_t>(shown.size(), size - 1u);
    std::memcpy(buffer, shown.data(), n);
    static_cast<char*>(buffer)[n] = '\0';
  }
  return MRFROMLONG(valid);
}

// Typing in a read-only array: the next item that starts with the character.
void JumpToItem(HWND hwnd, char ch) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || !s->array || s->items.empty()) return;
  const size_t n = s->items.size();
  const int want = std::tolower(static_cast<unsigned char>(ch));
  for (size_t k = 1; k <= n; ++k) {
    // The search starts after the current item and comes back to it last, so repeating a letter
    // cycles through its matches. With three items and value 2, k = 1 gives index 0.
    const size_t i = (size_t(std::max<LONG>(s->value, 0)) + k) % n;
    if (!s->items[i].empty() && std::tolower(static_cast<unsigned char>(s->items[i][0])) == want) {
      s->value = LONG(i);
      ShowValue(hwnd, *s);
      return;
    }
  }
}

bool AcceptsChar(HWND spin, USHORT ch) {
  const ULONG style = StyleOf(spin);
  if (style & SPBS_READONLY) return false;
  // Only single characters are judged here; whether the text as a whole is a number is left to
  // ParseValue.
  if (style & SPBS_NUMERICONLY) return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+';
  return true;
}

// The entry field child, subclassed: Up and Down spin, characters are filtered.
MRESULT EntryPartProc(HWND entry, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND spin = WinQueryWindow(entry, QW_PARENT);
  const auto s = StateOf(spin);
  // Messages can arrive without a state or before Create has stored the old procedure; the default
  // procedure serves then.
  const PFNWP base = s != nullptr && s->entryProc != nullptr ? s->entryProc : WinDefWindowProc;
  if (msg == WM_CHAR && s != nullptr) {
    const USHORT fs = SHORT1FROMMP(mp1);
    const USHORT ch = SHORT1FROMMP(mp2);
    const USHORT vk = SHORT2FROMMP(mp2);
    // Combinations with Alt or Ctrl are not intercepted and reach the entry's own procedure.
    const bool plain = !(fs & (KC_ALT | KC_CTRL));
    if (plain && (fs & KC_VIRTUALKEY) && (vk == VK_UP || vk == VK_DOWN)) {
      // A held key sends repeated key-down messages, each a step of one; only the release ends the
      // spin.
      if (fs & KC_KEYUP) {
        Notify(spin, SPBN_ENDSPIN);
      } else {
        UserSpin(spin, vk == VK_UP ? 1 : -1, 1);
      }
      return MRFROMLONG(TRUE);
    }
    const ULONG style = StyleOf(spin);
    if (plain && (style & SPBS_READONLY) && (fs & KC_VIRTUALKEY) &&
        (vk == VK_BACKSPACE || vk == VK_DELETE)) {
      return MRFROMLONG(TRUE);
    }
    // Codes below the blank are control characters and pass through unfiltered.
    if (plain && (fs & KC_CHAR) && !(fs & KC_KEYUP) && ch >= ' ' && !(fs & KC_VIRTUALKEY)) {
      if (style & SPBS_READONLY) {
        JumpToItem(spin, char(ch));
        return MRFROMLONG(TRUE);
      }
      if (!AcceptsChar(spin, ch)) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return MRFROMLONG(TRUE);
      }
    }
  }
  if (msg == WM_SETFOCUS && s != nullptr) {
    // The entry handles the focus change before the owner is told of it.
    const MRESULT r = base(entry, msg, mp1, mp2);
    if (SHORT1FROMMP(mp2)) {
      // A servant registers itself with its master here; ArrowTarget reads this to decide which
      // button the arrows turn.
      if (s->master != NULLHANDLE) {
        if (const auto m = StateOf(s->master)) m->target = spin;
      }
      Notify(spin, SPBN_SETFOCUS);
    } else {
      Notify(spin, SPBN_KILLFOCUS);
    }
    return r;
  }
  return base(entry, msg, mp1, mp2);
}

RECTL ArrowsRect(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // In a window narrower than the arrows they take the full width instead of starting left of
  // zero.
  r.xLeft = std::max(r.xLeft, r.xRight - kArrowWidth);
  return r;
}

void LayoutEntry(HWND hwnd, const SpinState& s) {
  if (s.entry == NULLHANDLE) return;
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // Must reserve the same strip as ArrowsRect. A width of 100 leaves 84 for the entry when there
  // are arrows.
  const LONG width = HasArrows(hwnd) ? std::max<LONG>(0, r.xRight - kArrowWidth) : r.xRight;
  WinSetWindowPos(s.entry, NULLHANDLE, 0, 0, width, r.yTop, SWP_MOVE | SWP_SIZE);
}

ULONG EntryStyle(ULONG spinStyle) {
  ULONG style = WS_VISIBLE | ES_AUTOSCROLL;
  if (!(spinStyle & SPBS_NOBORDER)) style |= ES_MARGIN;
  if (spinStyle & SPBS_READONLY) style |= ES_READONLY;
  // SPBS_JUSTCENTER has both justification bits set and so doubles as the mask. Left and default
  // justification need no extra entry style.
  switch (spinStyle & SPBS_JUSTCENTER) {
    case SPBS_JUSTRIGHT:
      style |= ES_RIGHT;
      break;
    case SPBS_JUSTCENTER:
      style |= ES_CENTER;
      break;
    default:
      break;
  }
  return style;
}

// Returning TRUE from WM_CREATE makes the window's creation fail; FALSE lets it go on.
MRESULT Create(HWND hwnd, const SPBCDATA* data, const CREATESTRUCT* cs) {
  auto state = std::make_shared<SpinState>();
  {
    // The lock covers only attaching the state and is released before the entry is created.
    std::lock_guard lock(K().mutex);
    Window* w = FindWindow(hwnd);
    if (w == nullptr) return MRFROMLONG(TRUE);
    w->classState = state;
  }
  const ULONG style = cs != nullptr ? cs->flStyle : StyleOf(hwnd);
  // cbSize shows how much of the structure the caller filled in, so fields are read only when it
  // reaches past them. Without usable limits the range stays 0 to 0.
  if (data != nullptr && data->cbSize >= offsetof(SPBCDATA, idMasterSpb) &&
      data->lUpperLimit >= data->lLowerLimit) {
    state->lower = data->lLowerLimit;
    state->upper = data->lUpperLimit;
    state->value = data->lLowerLimit;
    state->textLimit = data->ulTextLimit;
  }
  const LONG cx = cs != nullptr ? cs->cx : 0;
  const LONG cy = cs != nullptr ? cs->cy : 0;
  const LONG width = (style & SPBS_MASTER) ? std::max<LONG>(0, cx - kArrowWidth) : cx;
  const std::string text = ValueText(*state, style);
  state->entry = WinCreateWindow(hwnd, WC_ENTRYFIELD, text.c_str(), EntryStyle(style), 0, 0, width,
                                 cy, hwnd, HWND_TOP, IdOf(hwnd), nullptr, nullptr);
  if (state->entry == NULLHANDLE) return MRFROMLONG(TRUE);
  if (state->textLimit != 0)
    WinSendMsg(state->entry, EM_SETTEXTLIMIT, MPFROMSHORT(USHORT(state->textLimit)), MPVOID);
  // The returned procedure is kept because EntryPartProc passes on to it whatever it does not
  // handle itself.
  state->entryProc = WinSubclassWindow(state->entry, EntryPartProc);
  if (data != nullptr && data->cbSize >= offsetof(SPBCDATA, pHWXCtlData) &&
      data->idMasterSpb != 0 && cs != nullptr) {
    // The master is looked up by id among the siblings, so it must exist already. If it does not,
    // master stays empty and can be set later with SPBM_SETMASTER.
    const HWND master = WinWindowFromID(cs->hwndParent, data->idMasterSpb);
    if (master != NULLHANDLE) state->master = master;
  }
  return MRFROMLONG(FALSE);
}

void Paint(HWND hwnd) {
  PaintScope paint(hwnd);
  if (paint.hps() == NULLHANDLE) return;
  if (!HasArrows(hwnd)) {
    FillRect(paint.hps(), paint.bounds(), SysColor(SYSCLR_ENTRYFIELD));
    return;
  }
  const auto s = StateOf(hwnd);
  const int held = s != nullptr ? s->held : 0;
  const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
  const RECTL r = ArrowsRect(hwnd);
  // ArrowDown splits the strip at the same height, so the arrow drawn is the one hit. For a height
  // of 21 the lower arrow gets 10 rows and the upper 11.
  const LONG middle = r.yBottom + (r.yTop - r.yBottom) / 2;
  ArrowButton(paint.hps(), RECTL{r.xLeft, middle, r.xRight, r.yTop}, ArrowDirection::Up, held > 0,
              enabled);
  ArrowButton(paint.hps(), RECTL{r.xLeft, r.yBottom, r.xRight, middle}, ArrowDirection::Down,
              held < 0, enabled);
}

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

MRESULT ArrowDown(HWND hwnd, MPARAM mp1) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || !HasArrows(hwnd) || !WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  const RECTL r = ArrowsRect(hwnd);
  // The casts to SHORT keep negative coordinates negative.
  const LONG x = SHORT(SHORT1FROMMP(mp1));
  const LONG y = SHORT(SHORT2FROMMP(mp1));
  if (x < r.xLeft) return MRFROMLONG(TRUE);
  const HWND target = ArrowTarget(hwnd);
  // Focus moves to the button about to be turned before its value changes.
  if (const auto t = StateOf(target); t != nullptr && t->entry != NULLHANDLE)
    WinSetFocus(HWND_DESKTOP, t->entry);
  s->held = y >= r.yBottom + (r.yTop - r.yBottom) / 2 ? 1 : -1;
  s->repeats = 0;
  // Capture brings the button release here even when the pointer has left the window; without it
  // the spin would not stop.
  WinSetCapture(HWND_DESKTOP, hwnd);
  Redraw(hwnd);
  UserSpin(target, s->held, 1);
  // The first wait is longer, so a short click makes just one step. ArrowRepeat then switches to
  // the faster rate.
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kSpinTimer, kFirstDelayMs);
  return MRFROMLONG(TRUE);
}

void ArrowRepeat(HWND hwnd) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || s->held == 0) return;
  ++s->repeats;
  LONG step = 1;
  if (StyleOf(hwnd) & SPBS_FASTSPIN)
    step = std::min<LONG>(kMaxFastStep, LONG(1) << std::min(s->repeats / kFastSpinEvery, 6));
  // Starting the same timer id again replaces the first delay with the repeat interval, so once is
  // enough.
  if (s->repeats == 1) WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kSpinTimer, kRepeatMs);
  UserSpin(ArrowTarget(hwnd), s->held, step);
}

MRESULT ArrowUp(HWND hwnd) {
  const auto s = StateOf(hwnd);
  // A release without a preceding press on an arrow has nothing to end.
  if (s == nullptr || s->held == 0) return MRFROMLONG(TRUE);
  // Cleared first, so a timer message still in the queue is ignored by ArrowRepeat.
  s->held = 0;
  WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kSpinTimer);
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  Redraw(hwnd);
  Notify(ArrowTarget(hwnd), SPBN_ENDSPIN);
  return MRFROMLONG(TRUE);
}

MRESULT QueryText(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
  const auto s = StateOf(hwnd);
  if (wp == nullptr || s == nullptr || !(wp->fsStatus & (WPM_TEXT | WPM_CCHTEXT)))
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  const std::string text = EntryText(*s);
  if (wp->fsStatus & WPM_TEXT) {
    ULONG n = 0;
    if (wp->pszText != nullptr && wp->cchText > 0) {
      // On input cchText is the buffer size with the terminator, on return the number of
      // characters copied. "12345" with a size of 4 gives "123" and 3.
      n = std::min<ULONG>(ULONG(text.size()), wp->cchText - 1);
      std::memcpy(wp->pszText, text.data(), n);
      wp->pszText[n] = '\0';
    }
    wp->cchText = n;
  } else {
    wp->cchText = ULONG(text.size());
  }
  if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
  if (wp->fsStatus & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
  return MRFROMLONG(TRUE);
}

// A text set on the spin button goes to its entry (and counts once it is valid).
MRESULT SetText(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const auto* wp = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
  const auto s = StateOf(hwnd);
  if (wp == nullptr || s == nullptr || s->entry == NULLHANDLE || !(wp->fsStatus & WPM_TEXT))
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  const char* text = wp->pszText != nullptr ? wp->pszText : "";
  // strnlen stops at cchText, as the caller's text may lack a terminator; the std::string copy
  // supplies one. The stored value is untouched until the text is next parsed.
  return MRFROMLONG(
      WinSetWindowText(s->entry, std::string(text, strnlen(text, wp->cchText)).c_str()));
}

MRESULT Control(HWND hwnd, MPARAM mp1) {
  const auto s = StateOf(hwnd);
  // The high half of mp1 carries the notification code. Only changes the control did not make
  // itself are passed on, such as typing.
  if (s == nullptr || SHORT2FROMMP(mp1) != EN_CHANGE || s->settingText) return MRFROMLONG(0);
  Notify(hwnd, SPBN_CHANGE);
  return MRFROMLONG(0);
}

}  // namespace

MRESULT SpinButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, static_cast<const SPBCDATA*>(PVOIDFROMMP(mp1)),
                    static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2)));
    case WM_DESTROY: {
      // The window may be destroyed while an arrow is still held, with the timer running.
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kSpinTimer);
      break;
    }
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    case WM_SIZE:
      if (const auto s = StateOf(hwnd)) LayoutEntry(hwnd, *s);
      return MRFROMLONG(0);
    case WM_SETFOCUS:
      // The focus belongs in the entry part.
      if (SHORT1FROMMP(mp2)) {
        if (const auto s = StateOf(hwnd); s != nullptr && s->entry != NULLHANDLE)
          WinSetFocus(HWND_DESKTOP, s->entry);
      }
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    // The second press of a quick pair arrives as a double click; treating it as a press keeps
    // fast clicking from losing steps.
    case WM_BUTTON1DBLCLK:
      return ArrowDown(hwnd, mp1);
    case WM_BUTTON1UP:
      return ArrowUp(hwnd);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == kSpinTimer) {
        ArrowRepeat(hwnd);
        return MRFROMLONG(0);
      }
      // Timers with other ids go to the default procedure.
      break;
    case WM_CONTROL:
      return Control(hwnd, mp1);
    case WM_ENABLE:
      if (const auto s = StateOf(hwnd); s != nullptr && s->entry != NULLHANDLE)
        WinEnableWindow(s->entry, SHORT1FROMMP(mp1));
      Redraw(hwnd);
      break;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD);
    case WM_QUERYWINDOWPARAMS:
      return QueryText(hwnd, msg, mp1, mp2);
    case WM_SETWINDOWPARAMS:
      return SetText(hwnd, msg, mp1, mp2);
    case SPBM_SETLIMITS:
      return SetLimits(hwnd, LONGFROMMP(mp1), LONGFROMMP(mp2), false);
    case SPBM_OVERRIDESETLIMITS:
      return SetLimits(hwnd, LONGFROMMP(mp1), LONGFROMMP(mp2), true);
    case SPBM_QUERYLIMITS: {
      const auto s = StateOf(hwnd);
      if (s == nullptr) return MRFROMLONG(FALSE);
      // Either pointer may be null when only one limit is wanted. An array reports 0 and its last
      // index, so an empty one reports an upper limit of -1.
      if (auto* upper = static_cast<LONG*>(PVOIDFROMMP(mp1)))
        *upper = s->array ? LONG(s->items.size()) - 1 : s->upper;
      if (auto* lower = static_cast<LONG*>(PVOIDFROMMP(mp2))) *lower = s->array ? 0 : s->lower;
      return MRFROMLONG(TRUE);
    }
    case SPBM_SETARRAY:
      return SetArray(hwnd, static_cast<const PSZ*>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2));
    case SPBM_SETCURRENTVALUE:
      return SetCurrentValue(hwnd, LONG(LONGFROMMP(mp1)));
    case SPBM_QUERYVALUE:
      return QueryValue(hwnd, PVOIDFROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case SPBM_SPINUP:
    case SPBM_SPINDOWN: {
      const LONG steps = LONG(LONGFROMMP(mp1));
      // A negative step count reverses the direction, as Spin works with signed steps.
      return MRFROMLONG(Spin(hwnd, msg == SPBM_SPINUP ? steps : -steps));
    }
    case SPBM_SETTEXTLIMIT: {
      const auto s = StateOf(hwnd);
      if (s == nullptr || s->entry == NULLHANDLE) return MRFROMLONG(FALSE);
      s->textLimit = SHORT1FROMMP(mp1);
      return WinSendMsg(s->entry, EM_SETTEXTLIMIT, MPFROMSHORT(USHORT(s->textLimit)), MPVOID);
    }
    case SPBM_SETMASTER: {
      const auto s = StateOf(hwnd);
      const HWND master = HWNDFROMMP(mp1);
      // NULLHANDLE is accepted and detaches the servant; any other handle must be an existing
      // window.
      if (s == nullptr || (master != NULLHANDLE && !WinIsWindow(NULLHANDLE, master)))
        return MRFROMLONG(FALSE);
      s->master = master;
      return MRFROMLONG(TRUE);
    }
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
