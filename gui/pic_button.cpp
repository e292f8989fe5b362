// The window procedure of GUIPICBUTTON: creation from the control data, the frame timer,
// mouse and keyboard input, the button messages, properties and the private messages.
#include "gui/pic_button.h"

#include <cstring>
#include <memory>
#include <new>

#include "gui/events.h"
#include "gui/frame.h"

namespace {

// Keeps one heap-allocated state per control, stored in the window's own words from creation until
// destruction, and routes each message to a handler that works on it. Input handlers set a press
// phase and hand it to the transition, which draws and waits through hooks; the owner hears of the
// results by WM_CONTROL. Handlers that change frames, text, style or size recompute the layout
// before they repaint. The timer advances frames for panels and animated buttons only, and is
// paused while properties or frames are altered.
constexpr ULONG kFrameTimer = 1;

ULONG StyleOf(HWND hwnd) noexcept { return WinQueryWindowULong(hwnd, QWL_STYLE); }
bool Enabled(HWND hwnd) noexcept { return !(StyleOf(hwnd) & WS_DISABLED); }
bool IsPanel(const GuiPicButtonState& s) noexcept { return s.kind == GUIPBS_PANEL; }
bool IsPushKind(const GuiPicButtonState& s) noexcept {
  return s.kind == GUIPBS_PUSHBUTTON || s.kind == GUIPBS_ANIMATED;
}
// Drops the capture bit, so a phase compares equal whether or not the control is being held.
ULONG PressOf(const GuiPicButtonState& s) noexcept { return s.press & ~GUIPBP_CAPTURE; }

MRESULT Default(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) noexcept {
  return GuiControlProc(WinDefWindowProc, hwnd, msg, mp1, mp2);
}

// A posted notification lets the current handler finish before the owner reacts; a sent one is
// handled by the owner before this returns.
void Notify(HWND hwnd, USHORT code, MPARAM mp2, bool post) noexcept {
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (post)
    WinPostMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), mp2);
  else
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), mp2);
}

// Does nothing for other kinds, for fewer than two frames or for a zero interval, so callers need
// not check first.
void StartTimer(HWND hwnd, const GuiPicButtonState& s) noexcept {
  if ((s.kind == GUIPBS_PANEL || s.kind == GUIPBS_ANIMATED) && s.count() >= 2 && s.interval != 0)
    WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kFrameTimer, ULONG(s.interval));
}
void StopTimer(HWND hwnd) noexcept { WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kFrameTimer); }

// Stops the frame timer of an enabled control for the life of the value, then starts it again.
class TimerPause {
 public:
  TimerPause(HWND hwnd, const GuiPicButtonState& s) noexcept
      : hwnd_(hwnd), state_(s), enabled_(Enabled(hwnd)) {
    if (enabled_) StopTimer(hwnd_);
  }
  ~TimerPause() {
    // Uses the state as it is now: a changed interval takes effect here, and an interval set to 0
    // leaves the timer stopped.
    if (enabled_) StartTimer(hwnd_, state_);
  }
  TimerPause(const TimerPause&) = delete;
  TimerPause& operator=(const TimerPause&) = delete;

 private:
  HWND hwnd_;
  const GuiPicButtonState& state_;
  // Read once at the start, so the destructor restarts the timer only if the constructor stopped
  // it.
  bool enabled_;
};

// Reads size and style from the window itself, so a style change must be written to the window
// before this is called.
void LayOut(HWND hwnd, GuiPicButtonState& s) {
  RECTL window{};
  WinQueryWindowRect(hwnd, &window);
  GuiPicLayOut(hwnd, s, StyleOf(hwnd), window);
}

void RepaintContent(HWND hwnd, const GuiPicButtonState& s) noexcept {
  WinInvalidateRect(hwnd, &s.layout.content, FALSE);
}
void RepaintAll(HWND hwnd) noexcept { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Repaints the control's area in its parent, with what lies beneath it.
void RepaintInParent(HWND hwnd) noexcept {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  // WinQueryWindowPos gives parent coordinates, which is what invalidating the parent needs.
  RECTL r{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  WinInvalidateRect(WinQueryWindow(hwnd, QW_PARENT), &r, TRUE);
}

// The siblings of the control's group that are radio buttons, in order.
std::vector<HWND> RadioGroup(HWND hwnd) {
  HWND start = hwnd;
  // Walks back to the nearest window with WS_GROUP, or to the first sibling if none has it.
  while (!(StyleOf(start) & WS_GROUP)) {
    const HWND previous = WinQueryWindow(start, QW_PREV);
    if (!previous) break;
    start = previous;
  }
  std::vector<HWND> members;
  for (HWND w = start; w; w = WinQueryWindow(w, QW_NEXT)) {
    // The next WS_GROUP opens another group. The start window is exempt because it normally
    // carries that style itself.
    if (w != start && (StyleOf(w) & WS_GROUP)) break;
    // Membership is decided by the dialog code, so radio buttons of other classes are included.
    if (LONGFROMMR(WinSendMsg(w, WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_RADIOBUTTON)
      members.push_back(w);
  }
  return members;
}

// The transition's drawing and waiting, on the window.
class WindowHooks : public GuiPicPressHooks {
 public:
  // With draw off, frames are neither painted nor waited for, but CheckedRadio still acts.
  WindowHooks(HWND hwnd, bool draw) : hwnd_(hwnd), draw_(draw) {}
  void PaintFrame(GuiPicButtonState& s) override {
    if (draw_) GuiPicPaintCurrentFrame(hwnd_, s);
  }
  void Pause(GuiPicButtonState& s) override {
    // Blocks the thread for the interval in milliseconds after each step.
    if (draw_ && s.interval > 0) DosSleep(ULONG(s.interval));
  }
  void CheckedRadio(GuiPicButtonState&) override {
    // The control itself is among the receivers, so SetCheck runs again for this state, and can
    // change its check, frame and press fields, before the transition goes on.
    for (HWND w : RadioGroup(hwnd_))
      WinSendMsg(w, BM_SETCHECK, MPFROMSHORT(w == hwnd_ ? 1 : 0), MPVOID);
  }

 private:
  HWND hwnd_;
  bool draw_;
};

void Transition(HWND hwnd, GuiPicButtonState& s, bool draw) {
  WindowHooks hooks(hwnd, draw);
  GuiPicTransition(s, hooks);
}

// Sets the press state, plays the transition with drawing and repaints the content.
void Press(HWND hwnd, GuiPicButtonState& s, ULONG press) {
  s.press = press;
  Transition(hwnd, s, true);
  RepaintContent(hwnd, s);
}

void Click(HWND hwnd, GuiPicButtonState& s) {
  s.press = GUIPBP_CLICK;
  // Posted before the transition plays, yet the owner does not handle it within this call.
  Notify(hwnd, GUIPBN_CLICKED, MPVOID, true);
  Transition(hwnd, s, true);
  RepaintContent(hwnd, s);
}

// The frames of valid control data (the header counts the first frame).
USHORT ValidFrameCount(const GuiPicButtonCtlData* data) noexcept {
  // Another header size means a layout this code does not know, so none of its frames are used.
  if (!data || data->cbHeader != GUIPICBUTTON_HEADERSIZE) return 0;
  // Never read beyond the control data that its size word announces.
  const LONG room = data->cb >= 24 ? (LONG(data->cb) - 24) / 6 : 0;
  // A cb of 36 leaves room for (36 - 24) / 6 = 2 frames, so a count of 5 is cut to 2; a cb below
  // 24 gives none.
  return USHORT(LONG(data->count) < room ? data->count : room);
}

MRESULT Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const auto* create = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  const auto* data = create ? static_cast<const GuiPicButtonCtlData*>(create->pCtlData) : nullptr;
  const ULONG style = create ? create->flStyle : StyleOf(hwnd);
  const USHORT n = ValidFrameCount(data);
  std::unique_ptr<GuiPicButtonState> s(new (std::nothrow) GuiPicButtonState);
  // A nonzero answer to WM_CREATE makes the system give up the window.
  if (!s) return MRFROMLONG(1);
  try {
    // Frames and text are allocated while the unique_ptr still owns the state, so running out of
    // memory frees everything and leaves the window without a pointer.
    s->frames.resize(n);
    if (create && create->pszText && *create->pszText) s->text = create->pszText;
  } catch (const std::bad_alloc&) {
    return MRFROMLONG(1);
  }
  s->kind = USHORT(style & GUIPBS_KINDMASK);
  // Without a valid header these fields keep the values the state was constructed with.
  if (data && data->cbHeader == GUIPICBUTTON_HEADERSIZE) {
    s->lineTypeIndex = data->lineTypeIndex;
    s->margin = data->margin;
    s->bevel = data->bevel;
    s->patternIndex = data->patternIndex;
    s->user1 = data->user1;
    s->user2 = data->user2;
    s->user3 = data->user3;
    s->user4 = data->user4;
    s->interval = data->interval;
  }
  // With a disabled image and at least two frames, frame 0 is reserved for the disabled look and
  // normal display starts at frame 1. A single frame serves both.
  s->first = n > 1 && (style & GUIPBS_DISABLEDIMAGE) ? 1 : 0;
  // A positive n implies that data is not null. An id of -1 in the first frame skips loading for
  // all frames, which stay as resize made them.
  if (n > 0 && data->frames[0].id != -1) {
    GuiWindowRef owner;
    // The owner fills in its reference, whose module is where the pictures are loaded from.
    WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_GUIGETWINDOW, MPVOID, MPFROMP(&owner));
    for (USHORT i = 0; i < n; ++i) {
      GuiPicCtlFrame frame{};
      // Each 6-byte record is copied out by offset, so alignment does not matter: frame 2 starts
      // at 24 + 6 * 2 = 36.
      std::memcpy(&frame, reinterpret_cast<const BYTE*>(data) + 24 + 6 * i, sizeof frame);
      GuiPicItem& item = s->frames[i];
      item.flags = frame.flags;
      item.picture = GuiImageLoad(frame.kind, USHORT(frame.id), owner.module);
      GuiPicDeriveItem(item);
    }
  }
  GuiPicCountMarks(*s);
  if (n == 0 && (s->kind == GUIPBS_CHECKBOX || s->kind == GUIPBS_RADIOBUTTON)) s->marks = 2;
  const bool disabled = (style & WS_DISABLED) != 0;
  // A control created disabled shows frame 0, while saved already holds the frame that Enable
  // brings back.
  s->current = disabled ? 0 : s->first;
  s->saved = s->first;
  POINTL spacing{2, 2};
  // Converts 2 by 2 dialog units to pixels; if that fails, the state keeps its initial spacing.
  if (WinMapDlgPoints(hwnd, &spacing, 1, TRUE)) s->spacing = spacing;
  // From here on the window owns the state, and Destroy deletes it.
  GuiPicButtonState* state = s.release();
  WinSetWindowPtr(hwnd, GUIPICBUTTON_STATEOFFSET, state);
  // The size is taken from the creation structure because the window is given its size only after
  // WM_CREATE.
  RECTL window{0, 0, create ? create->cx : 0, create ? create->cy : 0};
  GuiPicLayOut(hwnd, *state, style, window);
  if (!disabled) StartTimer(hwnd, *state);
  // Posting puts off the fit to the parent until creation is over. The sent message acts at once,
  // and ParentResized ignores it unless the control sizes itself.
  if (style & GUIPBS_FILLPARENT)
    WinPostMsg(hwnd, WM_GUIPARENTRESIZED, MPVOID, MPVOID);
  else
    WinSendMsg(hwnd, WM_GUIPARENTRESIZED, MPVOID, MPVOID);
  return Default(hwnd, WM_CREATE, mp1, mp2);
}

void Destroy(HWND hwnd, GuiPicButtonState* s) noexcept {
  StopTimer(hwnd);
  // The pointer is cleared before the delete, so a later message finds no state and takes the
  // default path in GuiPicButtonProc.
  WinSetWindowPtr(hwnd, GUIPICBUTTON_STATEOFFSET, nullptr);
  delete s;
}

void Enable(HWND hwnd, GuiPicButtonState& s, bool enable) {
  ULONG style = StyleOf(hwnd);
  if (enable) {
    style &= ~ULONG(WS_DISABLED);
    if (style & GUIPBS_DISABLEDIMAGE) s.current = s.saved;
    WinSetWindowULong(hwnd, QWL_STYLE, style);
    StartTimer(hwnd, s);
  } else {
    StopTimer(hwnd);
    style |= WS_DISABLED;
    if (style & GUIPBS_DISABLEDIMAGE) {
      // Disabling at frame 3 saves 3 and shows 0; enabling brings 3 back.
      s.saved = s.current;
      s.current = 0;
    }
    WinSetWindowULong(hwnd, QWL_STYLE, style);
  }
  // Must follow the style write above, since LayOut reads the style from the window.
  LayOut(hwnd, s);
  RepaintAll(hwnd);
}

// Overwrites the proposed size in the caller's SWP before default processing sees it. Moves
// without a size change, and controls whose current frame has no picture, keep what was asked for.
void AutoSize(HWND hwnd, const GuiPicButtonState& s, SWP* swp) noexcept {
  if (!swp || !(swp->fl & SWP_SIZE) || !(StyleOf(hwnd) & GUIPBS_AUTOSIZE)) return;
  if (s.current >= s.count() || !GuiImageHandle(s.frames[s.current].picture)) return;
  const GuiPicItem& item = s.frames[s.current];
  const LONG b = s.bevel < 0 ? -LONG(s.bevel) : s.bevel;
  // The bevel may be negative, so its magnitude counts. With margin 4, bevel -2 and a push kind,
  // extra is 8 + 4 + 2 = 14, and a 32 by 20 picture makes the window 46 by 34.
  const LONG extra = 2 * s.margin + 2 * b + (IsPushKind(s) ? 2 : 0);
  swp->cx = extra + item.width;
  swp->cy = extra + item.height;
}

MRESULT SetWindowParams(HWND hwnd, GuiPicButtonState& s, MPARAM mp1, MPARAM mp2) {
  const auto* wp = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
  // Only text changes are handled here; other parameters go to the default.
  if (!wp || !(wp->fsStatus & WPM_TEXT)) return Default(hwnd, WM_SETWINDOWPARAMS, mp1, mp2);
  const char* text = wp->pszText ? wp->pszText : "";
  try {
    // The length is bounded by cchText, so the text need not be zero-terminated within it.
    s.text.assign(text, strnlen(text, wp->cchText));
  } catch (const std::bad_alloc&) {
    // Out of memory leaves the control's own text empty, but the message still completes.
    s.text.clear();
  }
  // The window system keeps its copy too, for those who list the windows.
  WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, mp1, mp2);
  LayOut(hwnd, s);
  WinInvalidateRect(hwnd, &s.layout.inner, FALSE);
  return MRFROMLONG(1);
}

MRESULT QueryWindowParams(HWND hwnd, const GuiPicButtonState& s, MPARAM mp1, MPARAM mp2) {
  auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
  if (!wp) return Default(hwnd, WM_QUERYWINDOWPARAMS, mp1, mp2);
  const ULONG asked = wp->fsStatus;
  if ((asked & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
    // One byte is kept for the terminator that the zero fill supplies: with cchText 6, a longer
    // text is cut to 5 characters.
    const size_t room = wp->cchText - 1;
    const size_t length = s.text.size() < room ? s.text.size() : room;
    std::memset(wp->pszText, 0, wp->cchText);
    std::memcpy(wp->pszText, s.text.data(), length);
  }
  // Reports the full length, not the copied one. It overwrites the buffer size, so it must come
  // after the copy.
  if (asked & WPM_CCHTEXT) wp->cchText = ULONG(s.text.size());
  // The bits answered here are removed so that the default handles only the rest; the caller's
  // flags are restored afterwards.
  wp->fsStatus &= ~ULONG(WPM_TEXT | WPM_CCHTEXT);
  if (wp->fsStatus) Default(hwnd, WM_QUERYWINDOWPARAMS, mp1, mp2);
  wp->fsStatus = asked;
  return MRFROMLONG(1);
}

void Activate(HWND hwnd, bool active) noexcept {
  const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  const HWND help = WinQueryHelpInstance(hwnd);
  if (active) {
    // Activation is passed on to the parent, which is also the window the help instance is told
    // about.
    WinSetActiveWindow(HWND_DESKTOP, parent);
    if (help) WinSendMsg(help, HM_SET_ACTIVE_WINDOW, MPFROMHWND(parent), MPFROMHWND(parent));
  } else if (help) {
    WinSendMsg(help, HM_SET_ACTIVE_WINDOW, MPVOID, MPVOID);
  }
}

void Focus(HWND hwnd, GuiPicButtonState& s, USHORT focus) {
  // WM_SETFOCUS and WM_SETSELECTION both arrive here, so an unchanged state is dropped to avoid
  // drawing twice.
  if (IsPanel(s) || !Enabled(hwnd) || s.focus == focus) return;
  s.focus = focus;
  if (focus)
    GuiPicPaintFocus(hwnd, s);
  else
    WinInvalidateRect(hwnd, &s.layout.inner, FALSE);
}

void FrameTick(HWND hwnd, GuiPicButtonState& s) {
  const bool mark = GuiPicStepFrame(s);
  GuiPicPaintPictureAndText(hwnd, s);
  // Panels report each tick; the mark notification goes out for either timed kind, when the step
  // reports one.
  if (s.kind == GUIPBS_PANEL) Notify(hwnd, GUIPBN_FRAME, MPVOID, true);
  if (mark) Notify(hwnd, GUIPBN_MARK, MPVOID, true);
}

// RadioGroup relies on the radio code given here. Kinds without a case of their own, multistate
// among them, answer as check boxes.
ULONG DialogCode(const GuiPicButtonState& s, ULONG style) noexcept {
  switch (s.kind) {
    case GUIPBS_PUSHBUTTON:
    case GUIPBS_ANIMATED:
      return ((style & GUIPBS_DEFAULT) ? DLGC_DEFAULT : DLGC_PUSHBUTTON) | DLGC_BUTTON;
    case GUIPBS_RADIOBUTTON:
      return DLGC_RADIOBUTTON | DLGC_BUTTON;
    case GUIPBS_PANEL:
      return DLGC_STATIC;
    default:
      return DLGC_CHECKBOX | DLGC_BUTTON;
  }
}

bool MatchesMnemonic(const std::string& text, USHORT given) noexcept {
  // Codes up to 0x60, capitals and digits among them, never match. For the text "~Open", 'o'
  // (0x6F) matches because both sides are raised to 'O'.
  if (given <= 0x60) return false;
  const size_t tilde = text.find('~');
  // Only the first tilde counts, and one at the very end marks no character.
  if (tilde == std::string::npos || tilde + 1 >= text.size()) return false;
  auto upper = [](unsigned c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
  return upper(static_cast<unsigned char>(text[tilde + 1])) == upper(given);
}

bool Inside(HWND hwnd, MPARAM mp1) noexcept {
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  // Coordinates are signed: while the mouse is captured, a pointer left of the window can give
  // 0xFFFB, which must read as -5 and not 65531.
  const LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

MRESULT Mouse(HWND hwnd, GuiPicButtonState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_MOUSEMOVE) Notify(hwnd, GUIPBN_MOUSEMOVE, MPVOID, false);
  if (IsPanel(s)) return Default(hwnd, msg, mp1, mp2);
  const bool captured = (s.press & GUIPBP_CAPTURE) != 0;
  switch (msg) {
    case WM_MOUSEMOVE:
      if (captured) {
        const bool inside = Inside(hwnd, mp1);
        // While the button is held, the pressed look follows the pointer: entering presses it
        // again and leaving lets it up. The capture bit stays set, so the release is still
        // recognised.
        if (inside && PressOf(s) == GUIPBP_UP) {
          Press(hwnd, s, GUIPBP_CAPTURE | GUIPBP_GOINGDOWN);
          return MRFROMLONG(1);
        }
        if (!inside && PressOf(s) == GUIPBP_DOWN) {
          Press(hwnd, s, GUIPBP_CAPTURE | GUIPBP_GOINGUP);
          return MRFROMLONG(1);
        }
      }
      return Default(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
    // A double click counts as another press, so fast clicking loses none.
    case WM_BUTTON1DBLCLK:
      if (Enabled(hwnd) && Inside(hwnd, mp1)) {
        s.press = GUIPBP_CAPTURE | GUIPBP_GOINGDOWN;
        // Capture is taken before the transition, which can wait between frames, so the release
        // reaches this window even if the pointer has left it.
        WinSetCapture(HWND_DESKTOP, hwnd);
        Transition(hwnd, s, true);
        RepaintContent(hwnd, s);
      }
      WinSetActiveWindow(HWND_DESKTOP, hwnd);
      return MRFROMLONG(1);
    case WM_BUTTON1UP:
      if (!captured) return Default(hwnd, msg, mp1, mp2);
      WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      // The capture bit goes first, so that a control disabled while held is still let go before
      // the early return.
      s.press &= ~GUIPBP_CAPTURE;
      if (!Enabled(hwnd)) return MRFROMLONG(1);
      if (Inside(hwnd, mp1)) {
        Click(hwnd, s);
        if (!(StyleOf(hwnd) & GUIPBS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
      } else {
        // Releasing outside cancels the press: the phase goes up and the owner gets no click.
        s.press = GUIPBP_UP;
        RepaintContent(hwnd, s);
      }
      return MRFROMLONG(1);
    case WM_BUTTON2DOWN:
    case WM_BUTTON2DBLCLK:
      Notify(hwnd, GUIPBN_BUTTON2DOWN, mp1, false);
      return Default(hwnd, msg, mp1, mp2);
    case WM_BUTTON2UP:
      Notify(hwnd, GUIPBN_BUTTON2UP, mp1, false);
      return Default(hwnd, msg, mp1, mp2);
    default:
      return Default(hwnd, msg, mp1, mp2);
  }
}

MRESULT Char(HWND hwnd, GuiPicButtonState& s, MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1);
  if (IsPanel(s) || !(flags & KC_VIRTUALKEY) || SHORT2FROMMP(mp2) != VK_SPACE)
    return Default(hwnd, WM_CHAR, mp1, mp2);
  if (flags & KC_KEYUP) {
    // Space presses on the way down and clicks on release, like the mouse button.
    Click(hwnd, s);
  } else if (!(flags & KC_PREVDOWN)) {
    Press(hwnd, s, GUIPBP_CAPTURE | GUIPBP_GOINGDOWN);
  }
  return MRFROMLONG(1);
}

MRESULT SetCheck(HWND hwnd, GuiPicButtonState& s, USHORT value) {
  // An unchanged value does nothing, so setting a whole radio group repaints only the members that
  // change.
  if (value == s.check) return MRFROMLONG(0);
  const bool twoState = s.kind == GUIPBS_CHECKBOX || s.kind == GUIPBS_RADIOBUTTON;
  // Two-state kinds accept 0 and 1; a multistate control with 3 marks accepts 0 to 2. Push buttons
  // and panels accept no check.
  if (twoState ? value > 1 : !(s.kind == GUIPBS_MULTISTATE && value < s.marks))
    return MRFROMLONG(0);
  s.check = value;
  if (s.count() > 0) s.current = GuiPicFrameOfCheck(s, value);
  s.press = GUIPBP_UP;
  if (twoState) WinSetWindowBits(hwnd, QWL_STYLE, value ? WS_TABSTOP : 0, WS_TABSTOP);
  RepaintContent(hwnd, s);
  return MRFROMLONG(1);
}

MRESULT ButtonMessage(HWND hwnd, GuiPicButtonState& s, ULONG msg, MPARAM mp1) {
  switch (msg) {
    case BM_CLICK:
      if (IsPanel(s)) return MRFROMLONG(0);
      s.press = GUIPBP_CAPTURE | GUIPBP_GOINGDOWN;
      // Runs the press and then the click without drawing or waiting; the final look is painted
      // once at the end.
      Transition(hwnd, s, false);
      s.press = GUIPBP_CLICK;
      Transition(hwnd, s, false);
      Notify(hwnd, GUIPBN_CLICKED, MPVOID, true);
      RepaintContent(hwnd, s);
      return MRFROMLONG(0);
    case BM_QUERYCHECK:
      return MRFROMLONG(s.check);
    case BM_QUERYCHECKINDEX: {
      LONG index = 0;
      // Gives the zero-based place of the first checked member: 1 when the second of three is
      // checked, -1 when none is.
      for (HWND w : RadioGroup(hwnd)) {
        if (SHORT1FROMMR(WinSendMsg(w, BM_QUERYCHECK, MPVOID, MPVOID))) return MRFROMLONG(index);
        ++index;
      }
      return MRFROMLONG(-1);
    }
    case BM_QUERYHILITE:
      // A button still on its way down already counts as highlighted.
      return MRFROMLONG(IsPushKind(s) &&
                        (PressOf(s) == GUIPBP_DOWN || PressOf(s) == GUIPBP_GOINGDOWN));
    case BM_SETHILITE: {
      if (IsPanel(s)) return MRFROMLONG(0);
      // Read before the phase bits are cleared, because the answer describes the previous state.
      const bool wasDown = PressOf(s) == GUIPBP_DOWN;
      // Clears bits 1 to 5 (0x3E) and leaves the others as they were before the new phase is
      // added.
      s.press &= 0xFFFFFF00u | 0xC1u;
      s.press |= SHORT1FROMMP(mp1) ? GUIPBP_GOINGDOWN : GUIPBP_GOINGUP;
      Transition(hwnd, s, true);
      RepaintContent(hwnd, s);
      return MRFROMLONG(wasDown ? 1 : 0);
    }
    case BM_SETCHECK:
      return SetCheck(hwnd, s, SHORT1FROMMP(mp1));
    case BM_SETDEFAULT:
      if (!IsPushKind(s)) return MRFROMLONG(0);
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? GUIPBS_DEFAULT : 0, GUIPBS_DEFAULT);
      s.check = 0;
      s.current = s.first;
      // The layout follows the style change, so the outer frames painted next use the new default
      // state.
      LayOut(hwnd, s);
      GuiPicPaintOuterFrames(hwnd, s);
      return MRFROMLONG(1);
    default:
      return MRFROMLONG(0);
  }
}

MRESULT GetProperty(HWND hwnd, GuiPicButtonState& s, MPARAM mp1, MPARAM mp2) {
  switch (SHORT2FROMMP(mp1)) {
    case 15:
      // The state holds a table index; it is turned into the caller's value here and back again in
      // StoreProperty.
      return MRFROMLONG(GuiPicLineType(s.lineTypeIndex));
    case 16:
      return MRFROMLONG(s.margin);
    case 17:
      return MRFROMLONG(LONG(s.bevel));
    case 18:
      return MRFROMLONG(GuiPicPattern(s.patternIndex));
    case 19:
      return MRFROMLONG(s.user1);
    case 20:
      return MRFROMLONG(s.user2);
    case 21:
      return MRFROMLONG(s.interval);
    case 22:
      // Readable only: StoreProperty has no case for 22 or 29, so attempts to set them are
      // ignored.
      return MRFROMLONG(s.count());
    case 23:
      return MRFROMLONG(s.user3);
    case 24:
      return MRFROMLONG(s.user4);
    case 26:
      return MRFROMLONG(s.current);
    case 27:
      return MRFROMLONG(s.offsetX);
    case 28:
      return MRFROMLONG(s.offsetY);
    case 29:
      return MRFROMLONG(s.marks);
    case 30:
      return MRFROMLONG(s.check);
    default:
      return Default(hwnd, WM_GUIGETPROPERTY, mp1, mp2);
  }
}

// Stores a property value; false when the value is ignored.
bool StoreProperty(GuiPicButtonState& s, USHORT property, ULONG value) noexcept {
  // The low word is read both ways: 0xFFFF is -1 here and 65535 in lowUnsigned. Each case picks
  // the one its field needs.
  const LONG low = SHORT(value & 0xFFFF);
  const LONG lowUnsigned = LONG(value & 0xFFFF);
  // Null when the current index has no frame, in which case both offsets are refused.
  const GuiPicItem* item = s.current < s.count() ? &s.frames[s.current] : nullptr;
  switch (property) {
    case 15: {
      const LONG index = GuiPicLineTypeIndex(LONG(value));
      // A negative index means the value has no table entry, and the old setting stays.
      if (index < 0) return false;
      s.lineTypeIndex = USHORT(index);
      return true;
    }
    case 16:
      s.margin = USHORT(value);
      return true;
    case 17:
      s.bevel = SHORT(value);
      return true;
    case 18: {
      const LONG index = GuiPicPatternIndex(LONG(value));
      if (index < 0) return false;
      s.patternIndex = USHORT(index);
      return true;
    }
    case 19:
      s.user1 = low;
      return true;
    case 20:
      s.user2 = low;
      return true;
    case 21:
      s.interval = lowUnsigned;
      return true;
    case 23:
      s.user3 = lowUnsigned;
      return true;
    case 24:
      s.user4 = lowUnsigned;
      return true;
    case 26:
      if (value >= s.count()) return false;
      s.current = USHORT(value);
      return true;
    case 27:
      // The offset must fall inside the current picture: a width of 32 accepts 0 to 31.
      if (!item || LONG(value) < 0 || LONG(value) >= item->width) return false;
      s.offsetX = LONG(value);
      return true;
    case 28:
      if (!item || LONG(value) < 0 || LONG(value) >= item->height) return false;
      s.offsetY = LONG(value);
      return true;
    default:
      return false;
  }
}

MRESULT SetProperty(HWND hwnd, GuiPicButtonState& s, MPARAM mp1, MPARAM mp2) {
  const USHORT property = SHORT2FROMMP(mp1);
  if (property < 15 || property > 30 || property == 25)
    return Default(hwnd, WM_GUISETPROPERTY, mp1, mp2);
  // Goes through BM_SETCHECK so that range check, frame choice and repaint are the same as for the
  // button message.
  if (property == 30) {
    WinSendMsg(hwnd, BM_SETCHECK, MPFROMSHORT(SHORT1FROMMP(mp2)), MPVOID);
    return MRFROMLONG(0);
  }
  // Holds the timer until return, then restarts it with whatever interval was stored.
  TimerPause pause(hwnd, s);
  const USHORT before = s.current;
  if (!StoreProperty(s, property, LONGFROMMP(mp2))) return MRFROMLONG(0);
  if (property == 26) {
    // Choosing another frame does not redo the layout, and choosing the same one repaints nothing.
    if (s.current != before) RepaintInParent(hwnd);
  } else {
    LayOut(hwnd, s);
    RepaintAll(hwnd);
  }
  return MRFROMLONG(0);
}

bool InFrames(const GuiPicButtonState& s, MPARAM mp1) noexcept {
  // Read as signed, so 0xFFFF is -1 and is rejected.
  const SHORT index = SHORT(SHORT1FROMMP(mp1));
  return index >= 0 && index < LONG(s.count());
}

MRESULT SetImage(HWND hwnd, GuiPicButtonState& s, MPARAM mp1, MPARAM mp2) {
  const SHORT index = SHORT(SHORT1FROMMP(mp1));
  if (index < 0) return MRFROMLONG(1);
  // When the pause ends, a panel that grew from one frame to two gets its timer started.
  TimerPause pause(hwnd, s);
  if (index >= LONG(s.count())) {
    try {
      GuiPicItem added;
      added.flags = GUIPIF_DEFAULT;
      // An index past the end grows the list: with 2 frames, index 4 makes 5, and the new entries
      // start with default flags.
      s.frames.resize(size_t(index) + 1, added);
    } catch (const std::bad_alloc&) {
      return MRFROMLONG(1);
    }
    LayOut(hwnd, s);
  }
  // The reference is taken after the resize, which may move the elements.
  GuiPicItem& item = s.frames[size_t(index)];
  const auto* image = static_cast<const GuiImage*>(PVOIDFROMMP(mp2));
  // A null image empties the frame but does not remove it.
  item.picture = image ? GuiImageCopy(*image) : GuiImage();
  GuiPicDeriveItem(item);
  LayOut(hwnd, s);
  if (index == s.current) RepaintInParent(hwnd);
  return MRFROMLONG(1);
}

MRESULT SetFlags(HWND hwnd, GuiPicButtonState& s, MPARAM mp1, MPARAM mp2) {
  if (!InFrames(s, mp1)) return MRFROMLONG(1);
  TimerPause pause(hwnd, s);
  const USHORT index = SHORT1FROMMP(mp1);
  GuiPicItem& item = s.frames[index];
  item.flags = SHORT1FROMMP(mp2);
  // The mark count and the item's derived values are worked out again after the flags change,
  // before the layout is redone.
  GuiPicCountMarks(s);
  GuiPicDeriveItem(item);
  LayOut(hwnd, s);
  if (index == s.current) RepaintInParent(hwnd);
  return MRFROMLONG(1);
}

MRESULT Private(HWND hwnd, GuiPicButtonState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_GUIPICSETIMAGE:
      return SetImage(hwnd, s, mp1, mp2);
    case WM_GUIPICQUERYIMAGE:
      if (!InFrames(s, mp1)) return MRFROMP(nullptr);
      // The receiver owns the new image and must delete it. The answer is null for a bad index or
      // when memory runs out.
      return MRFROMP(new (std::nothrow) GuiImage(s.frames[SHORT1FROMMP(mp1)].picture));
    case WM_GUIPICSETFLAGS:
      return SetFlags(hwnd, s, mp1, mp2);
    default:
      // An index outside the frames answers 0, which looks the same as a frame without flags.
      return MRFROMLONG(InFrames(s, mp1) ? s.frames[SHORT1FROMMP(mp1)].flags : 0);
  }
}

void ParentResized(HWND hwnd) noexcept {
  const ULONG style = StyleOf(hwnd);
  if (style & GUIPBS_FILLPARENT) {
    GuiWindowRef parent;
    GuiDescribeWindow(parent, WinQueryWindow(hwnd, QW_PARENT));
    LONG x = 0, y = 0, cx = 0, cy = 0;
    // If the parent's rectangle cannot be had, the control stays where it is.
    if (GuiFrameRect(parent, &x, &y, &cx, &cy))
      WinSetWindowPos(hwnd, NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
  } else if (style & GUIPBS_AUTOSIZE) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    // Asks for the size it already has, so that WM_ADJUSTWINDOWPOS lets AutoSize put in the
    // picture's size.
    WinSetWindowPos(hwnd, NULLHANDLE, swp.x, swp.y, swp.cx, swp.cy, SWP_MOVE | SWP_SIZE);
  }
}

MRESULT Dispatch(HWND hwnd, GuiPicButtonState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_DESTROY:
      Destroy(hwnd, &s);
      // The state is gone by now, so only the window handle and message parameters may be used.
      return Default(hwnd, msg, mp1, mp2);
    case WM_ENABLE:
      Enable(hwnd, s, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(0);
    case WM_SHOW:
    case WM_SIZE:
      LayOut(hwnd, s);
      return MRFROMLONG(0);
    case WM_ADJUSTWINDOWPOS: {
      AutoSize(hwnd, s, static_cast<SWP*>(PVOIDFROMMP(mp1)));
      return Default(hwnd, msg, mp1, mp2);
    }
    case WM_SETWINDOWPARAMS:
      return SetWindowParams(hwnd, s, mp1, mp2);
    case WM_QUERYWINDOWPARAMS:
      return QueryWindowParams(hwnd, s, mp1, mp2);
    case WM_HITTEST:
      // Panels let the pointer through to what lies behind them.
      return IsPanel(s) ? MRFROMLONG(HT_TRANSPARENT) : Default(hwnd, msg, mp1, mp2);
    case WM_ACTIVATE:
      if (!IsPanel(s)) Activate(hwnd, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(0);
    case WM_SETFOCUS:
    case WM_SETSELECTION:
      Focus(hwnd, s, SHORT1FROMMP(mp2));
      return MRFROMLONG(0);
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      GuiPicPaint(hwnd, s, hps);
      WinEndPaint(hps);
      return MRFROMLONG(0);
    }
    case WM_TIMER:
      // Other timers on this window are left to the default.
      if (SHORT1FROMMP(mp1) != kFrameTimer) return Default(hwnd, msg, mp1, mp2);
      FrameTick(hwnd, s);
      return MRFROMLONG(0);
    case WM_PRESPARAMCHANGED:
      // Presentation parameters include the font, so measurements may change as well as colours.
      LayOut(hwnd, s);
      RepaintAll(hwnd);
      return MRFROMLONG(0);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DialogCode(s, StyleOf(hwnd)));
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(MatchesMnemonic(s.text, SHORT1FROMMP(mp1)) ? 1 : 0);
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(1);
    case WM_QUERYCONVERTPOS:
      return MRFROMLONG(0);
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
    case WM_BUTTON2DBLCLK:
      return Mouse(hwnd, s, msg, mp1, mp2);
    case WM_CHAR:
      return Char(hwnd, s, mp1, mp2);
    case BM_CLICK:
    case BM_QUERYCHECKINDEX:
    case BM_QUERYHILITE:
    case BM_SETHILITE:
    case BM_QUERYCHECK:
    case BM_SETCHECK:
    case BM_SETDEFAULT:
      return ButtonMessage(hwnd, s, msg, mp1);
    case WM_GUIDATAINDEX:
      return MRFROMLONG(MAKELONG(GUIPICBUTTON_DATAOFFSET, 1));
    case WM_GUIGETPROPERTY:
      return GetProperty(hwnd, s, mp1, mp2);
    case WM_GUISETPROPERTY:
      return SetProperty(hwnd, s, mp1, mp2);
    case WM_GUIPARENTRESIZED:
      ParentResized(hwnd);
      return MRFROMLONG(0);
    case WM_GUIPICSETIMAGE:
    case WM_GUIPICQUERYIMAGE:
    case WM_GUIPICSETFLAGS:
    case WM_GUIPICQUERYFLAGS:
      return Private(hwnd, s, msg, mp1, mp2);
    default:
      return Default(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

// Null before Create has stored the state and after Destroy, so callers must check.
GuiPicButtonState* GuiPicButtonStateOf(HWND hwnd) noexcept {
  return static_cast<GuiPicButtonState*>(WinQueryWindowPtr(hwnd, GUIPICBUTTON_STATEOFFSET));
}

MRESULT GuiPicButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd, mp1, mp2);
  GuiPicButtonState* s = GuiPicButtonStateOf(hwnd);
  if (!s) {
    // This answer is a constant, so it is given even while the window has no state.
    if (msg == WM_GUIDATAINDEX) return MRFROMLONG(MAKELONG(GUIPICBUTTON_DATAOFFSET, 1));
    return Default(hwnd, msg, mp1, mp2);
  }
  return Dispatch(hwnd, *s, msg, mp1, mp2);
}

BOOL GuiPicSetImage(const GuiWindowRef& control, SHORT frame, const GuiImage& image) noexcept {
  // The message is sent, not posted, so the image's address stays valid until the handler has
  // copied it.
  return LONGFROMMR(WinSendMsg(control.window, WM_GUIPICSETIMAGE, MPFROMSHORT(frame),
                               MPFROMP(&image))) != 0;
}

BOOL GuiPicSetFlags(const GuiWindowRef& control, SHORT frame, USHORT flags) noexcept {
  return LONGFROMMR(WinSendMsg(control.window, WM_GUIPICSETFLAGS, MPFROMSHORT(frame),
                               MPFROMSHORT(flags))) != 0;
}
