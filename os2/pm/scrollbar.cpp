// The scroll bar class (WC_SCROLLBAR): two arrows, the shaft and the thumb. The mouse on
// an arrow or on the shaft sends the owner WM_VSCROLL or WM_HSCROLL with a line or page
// command, repeated while the button stays down; dragging the thumb sends SB_SLIDERTRACK
// and, at the release, SB_SLIDERPOSITION; every action ends with SB_ENDSCROLL. The owner
// moves the thumb (SBM_SETPOS); the thumb's own drag is the one move it makes itself.
#include <algorithm>
#include <utility>

#include "control_paint.h"
#include "dialog.h"
#include "os2/pmctls.h"

namespace os2pm {

namespace {

// Handles a scroll bar's messages: ScrollBarWndProc hands each one to a small function that
// fetches the window's shared ScrollState and works from a Layout measured afresh, so nothing
// about the geometry is cached. A press records the part hit in tracking, and the later moves,
// timer ticks and release act on that record. Notify sends to the owner synchronously, so the
// owner may answer with SBM_SETPOS before Notify returns; code after it reads pos again for that
// reason. WM_CREATE has to store the state first, since without it the handlers do nothing or fall
// back to a default.
constexpr ULONG kRepeatTimer = TID_SCROLL;
constexpr LONG kMinThumb = 8;

enum class Part { None, LineBack, PageBack, Thumb, PageForward, LineForward };

// Create and SetRange keep first <= last and pos within them. An equal pair is an empty range,
// which shows no thumb and ignores the mouse.
struct ScrollState {
  SHORT pos = 0;
  SHORT first = 0;
  SHORT last = 0;
  SHORT visible = 0;  // thumb size: 0 for a thumb of the bar's breadth
  SHORT total = 0;
  Part tracking = Part::None;
  LONG grab = 0;  // where the thumb was grabbed, from its start
  // Kept apart from pos, so an SBM_SETPOS during a drag does not pull the thumb from under the
  // pointer; the release copies it into pos.
  SHORT trackPos = 0;
  bool repeating = false;
};

// Handlers hold the shared pointer while they send messages, so the state outlives a window
// destroyed by its owner's answer.
std::shared_ptr<ScrollState> State(HWND hwnd) { return ClassState<ScrollState>(hwnd); }

bool Vertical(HWND hwnd) { return (StyleOf(hwnd) & SBS_VERT) != 0; }

// The bar along its length: positions count from the top (vertical) or the left.
struct Layout {
  LONG length;   // along the bar
  LONG breadth;  // across it
  LONG arrow;    // each arrow's length
  LONG thumbStart;
  LONG thumbLength;  // 0: no thumb (an empty range)
};

// Example: length 200, arrows 16, range 0 to 100, visible 25 of total 100. The shaft is 168, the
// thumb 168 * 25 / 100 = 42, and at pos 50 it starts at 16 + 126 * 50 / 100 = 79.
Layout Measure(HWND hwnd, const ScrollState& s, SHORT pos) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  const bool vertical = Vertical(hwnd);
  Layout l{};
  l.length = vertical ? r.yTop : r.xRight;
  l.breadth = vertical ? r.xRight : r.yTop;
  const LONG arrowPref =
      WinQuerySysValue(HWND_DESKTOP, vertical ? SV_CYVSCROLLARROW : SV_CXHSCROLLARROW);
  // A bar too short for both arrows is split between them: length 20 gives two arrows of 10 and no
  // shaft.
  l.arrow = std::min(arrowPref, l.length / 2);
  const LONG shaft = l.length - 2 * l.arrow;
  // Leaves thumbLength at 0 and also keeps the division by last - first below from dividing by
  // zero.
  if (s.last <= s.first || shaft <= 0) return l;
  LONG thumb = l.breadth;
  if (s.visible > 0 && s.total > 0)
    thumb = LONG(int64_t(shaft) * s.visible / std::max(s.total, s.visible));
  // The lower bound shrinks with the shaft, because std::clamp needs its low limit not to exceed
  // the high one.
  thumb = std::clamp<LONG>(thumb, std::min(kMinThumb, shaft), shaft);
  l.thumbLength = thumb;
  l.thumbStart = l.arrow + LONG(int64_t(shaft - thumb) * (pos - s.first) / (s.last - s.first));
  return l;
}

// The distance of a window point from the bar's start.
LONG Along(HWND hwnd, MPARAM mp1) {
  // The casts keep the sign: with the mouse captured, a point left of or below the window is
  // negative, and 0xFFFB must read as -5.
  const LONG x = SHORT(SHORT1FROMMP(mp1));
  const LONG y = SHORT(SHORT2FROMMP(mp1));
  if (!Vertical(hwnd)) return x;
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // Window y grows upwards from the bottom, so in a bar 200 high y = 199 is distance 0 and y = 0
  // is distance 199.
  return r.yTop - 1 - y;
}

// The arrows are tested first, so they are still found when there is no thumb; the shaft then
// belongs to no part.
Part PartAt(const Layout& l, LONG a) {
  if (a < l.arrow) return Part::LineBack;
  if (a >= l.length - l.arrow) return Part::LineForward;
  if (l.thumbLength == 0) return Part::None;
  if (a < l.thumbStart) return Part::PageBack;
  if (a >= l.thumbStart + l.thumbLength) return Part::PageForward;
  return Part::Thumb;
}

// Horizontal bars use the same codes, as Notify's choice of message tells the owner the direction.
// None and Thumb have no command and give 0.
USHORT Command(Part part) {
  switch (part) {
    case Part::LineBack:
      return SB_LINEUP;
    case Part::LineForward:
      return SB_LINEDOWN;
    case Part::PageBack:
      return SB_PAGEUP;
    case Part::PageForward:
      return SB_PAGEDOWN;
    default:
      return 0;
  }
}

void Notify(HWND hwnd, SHORT pos, USHORT command) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (owner == NULLHANDLE) return;
  WinSendMsg(owner, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
             MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROM2SHORT(pos, command));
}

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Takes a LONG so that a value beyond the SHORT range is limited before it is narrowed.
SHORT Clamp(const ScrollState& s, LONG pos) {
  return SHORT(std::clamp<LONG>(pos, s.first, std::max(s.first, s.last)));
}

// The position the thumb shows when its start is at a.
SHORT PositionAt(const ScrollState& s, const Layout& l, LONG thumbStart) {
  const LONG room = l.length - 2 * l.arrow - l.thumbLength;
  // A thumb that fills the shaft cannot move, and room is the divisor below.
  if (room <= 0) return s.first;
  const int64_t span = s.last - s.first;
  const int64_t offset = std::clamp<LONG>(thumbStart - l.arrow, 0, room);
  return Clamp(s, LONG(s.first + (offset * span + room / 2) / room));
}

MRESULT ButtonDown(HWND hwnd, MPARAM mp1) {
  auto s = State(hwnd);
  if (!s || !WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  const Layout l = Measure(hwnd, *s, s->pos);
  const LONG a = Along(hwnd, mp1);
  const Part part = PartAt(l, a);
  if (part == Part::None || (s->last <= s->first)) return MRFROMLONG(TRUE);
  s->tracking = part;
  WinSetCapture(HWND_DESKTOP, hwnd);
  if (part == Part::Thumb) {
    // Remembering the offset inside the thumb stops it from jumping to the pointer: a press at 90
    // on a thumb starting at 79 stores 11, so moving to 101 puts the start at 90.
    s->grab = a - l.thumbStart;
    s->trackPos = s->pos;
  } else {
    Notify(hwnd, s->pos, Command(part));
    s->repeating = true;
    // The first wait has its own rate; Repeat restarts the same timer at the ordinary one.
    WinStartTimer(NULLHANDLE, hwnd, kRepeatTimer,
                  ULONG(WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE)));
  }
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT MouseMove(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  auto s = State(hwnd);
  if (!s || s->tracking != Part::Thumb) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
  const Layout l = Measure(hwnd, *s, s->trackPos);
  const SHORT pos = PositionAt(*s, l, Along(hwnd, mp1) - s->grab);
  // Moves too small to change the position send nothing to the owner.
  if (pos != s->trackPos) {
    s->trackPos = pos;
    Redraw(hwnd);
    Notify(hwnd, pos, SB_SLIDERTRACK);
  }
  return MRFROMLONG(TRUE);
}

MRESULT ButtonUp(HWND hwnd) {
  auto s = State(hwnd);
  if (!s || s->tracking == Part::None) return MRFROMLONG(TRUE);
  // Tracking is cleared before the capture is released and the owner is told, so messages arriving
  // meanwhile find no action in progress.
  const Part part = std::exchange(s->tracking, Part::None);
  if (s->repeating) {
    WinStopTimer(NULLHANDLE, hwnd, kRepeatTimer);
    s->repeating = false;
  }
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  Redraw(hwnd);
  if (part == Part::Thumb) {
    s->pos = s->trackPos;
    Notify(hwnd, s->trackPos, SB_SLIDERPOSITION);
  }
  // Reads pos anew, so it carries any position the owner set while answering SB_SLIDERPOSITION.
  Notify(hwnd, s->pos, SB_ENDSCROLL);
  return MRFROMLONG(TRUE);
}

// While an arrow or the shaft stays pressed: the command again as long as the pointer is
// over the part it pressed.
void Repeat(HWND hwnd) {
  auto s = State(hwnd);
  if (!s || !s->repeating) return;
  // Restarted before the pointer test, so commands resume when the pointer comes back to the
  // pressed part.
  WinStartTimer(NULLHANDLE, hwnd, kRepeatTimer,
                ULONG(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE)));
  POINTL pt;
  WinQueryPointerPos(HWND_DESKTOP, &pt);
  WinMapWindowPoints(HWND_DESKTOP, hwnd, &pt, 1);
  // Measured with the current pos: once paging has brought the thumb under the pointer, PartAt
  // gives Thumb and the paging pauses.
  const Layout l = Measure(hwnd, *s, s->pos);
  if (PartAt(l, Along(hwnd, MPFROM2SHORT(SHORT(pt.x), SHORT(pt.y)))) == s->tracking)
    Notify(hwnd, s->pos, Command(s->tracking));
}

MRESULT Key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  auto s = State(hwnd);
  if (!s || (fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY))
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  const bool vertical = Vertical(hwnd);
  USHORT command = 0;
  switch (SHORT2FROMMP(mp2)) {
    case VK_UP:
      command = vertical ? SB_LINEUP : 0;
      break;
    case VK_DOWN:
      command = vertical ? SB_LINEDOWN : 0;
      break;
    case VK_LEFT:
      command = vertical ? 0 : SB_LINELEFT;
      break;
    case VK_RIGHT:
      command = vertical ? 0 : SB_LINERIGHT;
      break;
    case VK_PAGEUP:
      command = SB_PAGEUP;
      break;
    case VK_PAGEDOWN:
      command = SB_PAGEDOWN;
      break;
    default:
      break;
  }
  // Arrow keys that run across the bar end here too, and go to the default procedure like unknown
  // keys.
  if (command == 0) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  Notify(hwnd, s->pos, command);
  Notify(hwnd, s->pos, SB_ENDSCROLL);
  return MRFROMLONG(TRUE);
}

// A piece of the bar from a to a + n along it, as a window rectangle.
RECTL Piece(bool vertical, const Layout& l, LONG a, LONG n) {
  // Distance runs down from the top while y runs up, so the ends swap: a = 0, n = 16 in a length
  // of 200 covers y from 184 to 200.
  if (vertical) return RECTL{0, l.length - a - n, l.breadth, l.length - a};
  return RECTL{a, 0, a + n, l.breadth};
}

void Thumb(HPS hps, const RECTL& r) {
  FillRect(hps, r, SysColor(SYSCLR_BUTTONMIDDLE));
  Frame3D(hps, r, SysColor(SYSCLR_BUTTONLIGHT), SysColor(SYSCLR_BUTTONDARK));
}

void Paint(HWND hwnd) {
  PaintScope paint(hwnd);
  auto s = State(hwnd);
  if (paint.hps() == NULLHANDLE || !s) return;
  const HPS hps = paint.hps();
  const bool vertical = Vertical(hwnd);
  // During a drag the thumb is drawn where it has been dragged, although pos still holds the old
  // value.
  const SHORT shown = s->tracking == Part::Thumb ? s->trackPos : s->pos;
  const Layout l = Measure(hwnd, *s, shown);
  const bool usable = s->last > s->first && WinIsWindowEnabled(hwnd);
  FillRect(hps, paint.bounds(), SysColor(SYSCLR_SCROLLBAR));
  FrameRect(hps, paint.bounds(), SysColor(SYSCLR_BUTTONDARK));
  const RECTL back = Piece(vertical, l, 0, l.arrow);
  const RECTL forward = Piece(vertical, l, l.length - l.arrow, l.arrow);
  ArrowButton(hps, back, vertical ? ArrowDirection::Up : ArrowDirection::Left,
              s->tracking == Part::LineBack, usable);
  ArrowButton(hps, forward, vertical ? ArrowDirection::Down : ArrowDirection::Right,
              s->tracking == Part::LineForward, usable);
  if (l.thumbLength > 0) Thumb(hps, Piece(vertical, l, l.thumbStart, l.thumbLength));
}

void SetRange(HWND hwnd, ScrollState& s, LONG pos, SHORT first, SHORT last) {
  s.first = std::min(first, last);
  s.last = std::max(first, last);
  s.pos = Clamp(s, pos);
  Redraw(hwnd);
}

void Create(HWND hwnd, MPARAM mp1) {
  auto s = std::make_shared<ScrollState>();
  const auto* data = static_cast<const SBCDATA*>(PVOIDFROMMP(mp1));
  // Without creation data, or with a block that is too small, the range stays 0 to 0 until
  // SBM_SETSCROLLBAR sets one.
  if (data != nullptr && data->cb >= sizeof(SBCDATA)) {
    s->first = std::min(data->posFirst, data->posLast);
    s->last = std::max(data->posFirst, data->posLast);
    s->pos = Clamp(*s, data->posThumb);
    s->visible = data->cVisible;
    s->total = data->cTotal;
  }
  // Held just to attach the finished state to the window.
  std::lock_guard lock(K().mutex);
  if (Window* w = FindWindow(hwnd)) w->classState = std::move(s);
}

}  // namespace

MRESULT ScrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      Create(hwnd, mp1);
      return MRFROMLONG(FALSE);
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    // The second press of a quick pair arrives as a double click and has to scroll like the first.
    case WM_BUTTON1DBLCLK:
      return ButtonDown(hwnd, mp1);
    case WM_BUTTON1UP:
      return ButtonUp(hwnd);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, mp1, mp2);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == kRepeatTimer) {
        Repeat(hwnd);
        return MRFROMLONG(0);
      }
      break;
    case WM_CHAR:
      return Key(hwnd, mp1, mp2);
    case WM_ENABLE:
    case WM_SIZE:
      Redraw(hwnd);
      break;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_SCROLLBAR);
    case SBM_SETSCROLLBAR:
      if (auto s = State(hwnd)) {
        SetRange(hwnd, *s, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT1FROMMP(mp2)),
                 SHORT(SHORT2FROMMP(mp2)));
        return MRFROMLONG(TRUE);
      }
      return MRFROMLONG(FALSE);
    case SBM_SETPOS:
      if (auto s = State(hwnd)) {
        const SHORT pos = Clamp(*s, SHORT(SHORT1FROMMP(mp1)));
        // The owner is not notified of a position set this way, so setting it in reply to a scroll
        // message starts no loop.
        if (pos != s->pos) {
          s->pos = pos;
          Redraw(hwnd);
        }
        return MRFROMLONG(TRUE);
      }
      return MRFROMLONG(FALSE);
    case SBM_QUERYPOS: {
      auto s = State(hwnd);
      return MRFROMSHORT(s ? s->pos : 0);
    }
    case SBM_QUERYRANGE: {
      auto s = State(hwnd);
      return s ? MRFROM2SHORT(s->first, s->last) : MRFROMLONG(0);
    }
    case SBM_SETTHUMBSIZE:
      if (auto s = State(hwnd)) {
        // Stored unchecked: Measure falls back to the bar's breadth unless both values are
        // positive, and lets visible exceed total by filling the shaft.
        s->visible = SHORT(SHORT1FROMMP(mp1));
        s->total = SHORT(SHORT2FROMMP(mp1));
        Redraw(hwnd);
        return MRFROMLONG(TRUE);
      }
      return MRFROMLONG(FALSE);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
