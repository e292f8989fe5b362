// The input path: mouse and keyboard events become raw input messages posted to the
// target window's queue; as the queue retrieves one, PrepareInputMessage (on the
// target's own thread) hit-tests it, puts it in window coordinates and activates the
// frame of a click. Double clicks and the translated messages (clicks, the context
// menu, the start of a drag) are decided when the events come, so they keep their
// order behind the raw messages.
#include "input.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "compose.h"
#include "frame.h"
#include "kernel.h"
#include "os2/pmlist.h"
#include "top_levels.h"

namespace os2input {

namespace {

using os2pm::FindWindow;
using os2pm::K;
using os2pm::Window;

// The high word of a raw mouse message's second parameter (the low word holds the KC_
// shift flags): what the retrieving side has to do with it.
constexpr USHORT kRawTranslated = 0x0001;    // a click, context menu or drag start
constexpr USHORT kRawBringForward = 0x0002;  // a click on a frame disabled by a modal dialog

// Mouse settings of the system, read without the kernel's lock.
struct MouseSettings {
  LONG dblClkTime;
  LONG cxDblClk, cyDblClk;
  LONG cxMotion, cyMotion;
  bool swapButtons;
};

MouseSettings ReadMouseSettings() {
  auto value = [](LONG sv, LONG fallback) {
    LONG v = WinQuerySysValue(HWND_DESKTOP, sv);
    return v > 0 ? v : fallback;
  };
  return {value(SV_DBLCLKTIME, 500),  value(SV_CXDBLCLK, 4),
          value(SV_CYDBLCLK, 4),      value(SV_CXMOTIONSTART, 4),
          value(SV_CYMOTIONSTART, 4), WinQuerySysValue(HWND_DESKTOP, SV_SWAPBUTTON) != 0};
}

struct ButtonTrack {
  bool down = false;
  HWND downWindow = NULLHANDLE;
  POINTL downPos{0, 0};
  bool moved = false;  // beyond the motion threshold since the press
  // The last press, for double clicks.
  bool havePress = false;
  bool pressWasDouble = false;
  ULONG pressTime = 0;
  HWND pressWindow = NULLHANDLE;
  POINTL pressPos{0, 0};
};

// Keys are tracked by VK_ value, by scan code, and (for character keys without either)
// by character.
struct KeyTrack {
  bool down = false;
  bool toggled = false;
};

// Guarded by K().mutex.
struct InputState {
  std::array<ButtonTrack, 3> buttons;
  std::map<ULONG, KeyTrack> keys;
  std::map<ULONG, KeyTrack> scans;
  USHORT loneShift = 0;  // a shift key pressed with no other key since
};

InputState& State() {
  static InputState* const state = new InputState;
  return *state;
}

// Events being turned into messages right now (WaitForIdle is not idle meanwhile).
std::atomic<int> g_inFlight{0};

struct InFlight {
  InFlight() { ++g_inFlight; }
  ~InFlight() { --g_inFlight; }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
};

constexpr ULONG kCharKeyBase = 0x10000;  // keys known only by their character
constexpr auto kIdleLookAgain = std::chrono::milliseconds(4);

bool Contains(const RECTL& r, POINTL p) {
  return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

// With the lock held: where the window takes the mouse (a minimized one: its icon).
RECTL InputRectLocked(const Window& w) {
  return (w.style & WS_MINIMIZED) ? os2pm::MinimizedSlotLocked(w) : os2pm::DesktopRectLocked(w);
}

// With the lock held: the showing windows under the point in the order the mouse finds
// them: children before their parent, the topmost sibling first.
void HitListLocked(const Window& w, POINTL pt, std::vector<HWND>& out) {
  if (w.destroyed || !(w.style & WS_VISIBLE)) return;
  if (!Contains(InputRectLocked(w), pt)) return;
  if (!(w.style & WS_MINIMIZED)) {
    for (HWND child : w.children)
      if (const Window* c = FindWindow(child)) HitListLocked(*c, pt, out);
  }
  out.push_back(w.hwnd);
}

std::vector<HWND> HitListLocked(POINTL pt) {
  std::vector<HWND> out;
  if (const Window* desktop = FindWindow(HWND_DESKTOP)) {
    for (HWND child : desktop->children)
      if (const Window* c = FindWindow(child)) HitListLocked(*c, pt, out);
  }
  return out;
}

// With the lock held: whether the window or one of its ancestors is disabled.
bool DisabledLocked(const Window* w) {
  for (; w && w->hwnd != K().desktop; w = FindWindow(w->parent))
    if (w->style & WS_DISABLED) return true;
  return false;
}

// With the lock held: the window's top-level ancestor (itself when it is one).
const Window* TopLevelLocked(const Window* w) {
  while (w && w->parent != K().desktop) {
    const Window* parent = FindWindow(w->parent);
    if (!parent) break;
    w = parent;
  }
  return w;
}

// With the lock held: the enabled, visible top-level window owned (directly or through
// other disabled ones) by the disabled frame: the modal dialog that disabled it.
HWND ModalDialogOfLocked(HWND frame, int depth = 0) {
  const Window* desktop = FindWindow(HWND_DESKTOP);
  if (!desktop || depth > 16) return NULLHANDLE;
  for (HWND child : desktop->children) {
    const Window* c = FindWindow(child);
    if (!c || c->owner != frame || !(c->style & WS_VISIBLE)) continue;
    if (!(c->style & WS_DISABLED)) return c->hwnd;
    if (HWND deeper = ModalDialogOfLocked(c->hwnd, depth + 1)) return deeper;
  }
  return NULLHANDLE;
}

// With the lock held: the topmost shown pop-up, which takes a press outside every window
// (that closes it).
HWND TopPopupLocked() {
  const Window* desktop = FindWindow(HWND_DESKTOP);
  if (!desktop) return NULLHANDLE;
  for (HWND child : desktop->children) {
    const Window* c = FindWindow(child);
    if (c && !c->destroyed && (c->style & WS_VISIBLE) && os2pm::IsPopupLocked(*c)) return c->hwnd;
  }
  return NULLHANDLE;
}

// With the lock held: the capture window, or the first window under the point.
HWND MouseTargetLocked(POINTL pt, bool* captured) {
  *captured = false;
  if (K().capture && FindWindow(K().capture)) {
    *captured = true;
    return K().capture;
  }
  std::vector<HWND> hits = HitListLocked(pt);
  return hits.empty() ? NULLHANDLE : hits.front();
}

USHORT ShiftFlagsLocked() {
  USHORT kc = 0;
  auto& keys = State().keys;
  auto isDown = [&](ULONG vk) {
    auto it = keys.find(vk);
    return it != keys.end() && it->second.down;
  };
  if (isDown(VK_SHIFT)) kc |= KC_SHIFT;
  if (isDown(VK_CTRL)) kc |= KC_CTRL;
  if (isDown(VK_ALT) || isDown(VK_ALTGRAF)) kc |= KC_ALT;
  return kc;
}

ULONG Now() { return WinGetCurrentTime(NULLHANDLE); }

// With the lock held: posts a raw mouse message (desktop point in mp1 and ptl).
void PostMouseLocked(HWND hwnd, ULONG msg, POINTL pt, USHORT raw, ULONG time) {
  const Window* w = FindWindow(hwnd);
  if (!w || !w->queue || w->queue->destroyed) return;
  QMSG qmsg{hwnd,
            msg,
            MPFROM2SHORT(SHORT(pt.x), SHORT(pt.y)),
            MPFROM2SHORT(ShiftFlagsLocked(), raw),
            time,
            pt,
            os2pm::kInputMessage};
  // Moves the pointer made while the thread was busy come as one message, as in PM.
  auto& posted = w->queue->posted;
  if (msg == WM_MOUSEMOVE && !posted.empty()) {
    QMSG& last = posted.back();
    if (last.reserved == os2pm::kInputMessage && last.msg == WM_MOUSEMOVE && last.hwnd == hwnd) {
      last = qmsg;
      os2pm::WakeLocked(w->queue);
      return;
    }
  }
  os2pm::PostLocked(w->queue, qmsg);
}

// With the lock held: reposts raw input unchanged to the queue of its (new) window.
void RepostLocked(const QMSG& qmsg) {
  const Window* w = FindWindow(qmsg.hwnd);
  if (w && w->queue && !w->queue->destroyed) os2pm::PostLocked(w->queue, qmsg);
}

constexpr ULONG DownMessage(int index) { return WM_BUTTON1DOWN + 3 * ULONG(index); }
constexpr ULONG UpMessage(int index) { return WM_BUTTON1UP + 3 * ULONG(index); }
constexpr ULONG DblClkMessage(int index) { return WM_BUTTON1DBLCLK + 3 * ULONG(index); }
constexpr ULONG ClickMessage(int index) { return WM_BUTTON1CLICK + 3 * ULONG(index); }

bool IsButtonPress(ULONG msg) {
  return msg >= WM_BUTTONCLICKFIRST && msg <= WM_BUTTONCLICKLAST && (msg - WM_BUTTON1DOWN) % 3 != 1;
}

bool IsMouseMessage(ULONG msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         (msg >= WM_EXTMOUSEFIRST && msg <= WM_EXTMOUSELAST) || msg == WM_BEGINDRAG ||
         msg == WM_CONTEXTMENU;
}

bool Beyond(POINTL a, POINTL b, LONG cx, LONG cy) {
  return std::abs(a.x - b.x) > cx || std::abs(a.y - b.y) > cy;
}

// With the lock held: a window that gets the focus when clicked (frames, their title
// bars and menus and static texts only activate the frame).
bool TakesFocusLocked(const Window& w) {
  static const std::string kNoFocus[] = {os2pm::ClassKey(WC_FRAME), os2pm::ClassKey(WC_TITLEBAR),
                                         os2pm::ClassKey(WC_MENU), os2pm::ClassKey(WC_STATIC)};
  for (const std::string& name : kNoFocus)
    if (w.cls && w.cls->name == name) return false;
  return true;
}

// A press on a window of an inactive frame makes the frame active, and gives the window
// the focus when it takes it.
void ActivateForPress(HWND hwnd) {
  HWND frame = NULLHANDLE;
  bool takesFocus = false;
  {
    std::lock_guard<std::mutex> lock(K().mutex);
    const Window* w = FindWindow(hwnd);
    const Window* top = TopLevelLocked(w);
    if (!w || !top || top->hwnd == K().active) return;
    // An open menu or dropped list is a window of the desktop that never takes the activation.
    if (os2pm::IsPopupLocked(*top)) return;
    frame = top->hwnd;
    takesFocus = TakesFocusLocked(*w);
  }
  if (takesFocus) {
    WinSetFocus(HWND_DESKTOP, hwnd);
  } else {
    WinSetActiveWindow(HWND_DESKTOP, frame);
  }
}

// The retrieving side of a raw WM_CHAR: the focus window now (an earlier key may have
// moved it), else the active frame.
// A pop-up menu asked for by the keyboard: no pointer position, fPointer FALSE.
void PostContextMenuLocked(const Window& target) {
  os2pm::PostLocked(target.queue, QMSG{target.hwnd, WM_CONTEXTMENU, MPFROM2SHORT(0, 0),
                                       MPFROMSHORT(FALSE), Now(), K().pointerPos, 0});
}

bool PrepareKey(QMSG& qmsg) {
  std::lock_guard<std::mutex> lock(K().mutex);
  const Window* target = FindWindow(K().focus);
  if (!target) target = FindWindow(K().active);
  if (!target) return false;
  if (target->hwnd != qmsg.hwnd) {
    qmsg.hwnd = target->hwnd;
    if (target->queue != os2pm::CurrentQueue()) {
      RepostLocked(qmsg);
      return false;
    }
  }
  return true;
}

}  // namespace

void MouseMove(LONG x, LONG y) {
  InFlight busy;
  const MouseSettings settings = ReadMouseSettings();
  const POINTL pt{x, y};
  const ULONG time = Now();
  std::lock_guard<std::mutex> lock(K().mutex);
  K().pointerPos = pt;
  bool captured = false;
  const HWND target = MouseTargetLocked(pt, &captured);
  const bool disabled = !captured && DisabledLocked(FindWindow(target));
  if (target && !disabled) PostMouseLocked(target, WM_MOUSEMOVE, pt, 0, time);
  for (int i = 0; i < 3; ++i) {
    ButtonTrack& b = State().buttons[size_t(i)];
    if (!b.down || b.moved || !Beyond(pt, b.downPos, settings.cxMotion, settings.cyMotion))
      continue;
    b.moved = true;
    // Button 2 dragged beyond the threshold starts a drag at the window it pressed.
    if (i == 1 && b.downWindow)
      PostMouseLocked(b.downWindow, WM_BEGINDRAG, b.downPos, kRawTranslated, time);
  }
}

void MouseButton(Button button, bool down, LONG x, LONG y) {
  InFlight busy;
  const MouseSettings settings = ReadMouseSettings();
  int index = int(button) - 1;
  if (index < 0 || index > 2) return;
  if (settings.swapButtons && index < 2) index = 1 - index;
  const POINTL pt{x, y};
  const ULONG time = Now();

  std::lock_guard<std::mutex> lock(K().mutex);
  K().pointerPos = pt;
  KeyTrack& key = State().keys[VK_BUTTON1 + ULONG(index)];
  if (down && !key.down) key.toggled = !key.toggled;
  key.down = down;

  ButtonTrack& b = State().buttons[size_t(index)];
  bool captured = false;
  HWND target = MouseTargetLocked(pt, &captured);
  if (!target && down) target = TopPopupLocked();
  const Window* w = FindWindow(target);
  const bool disabled = !captured && DisabledLocked(w);

  if (!down) {
    const bool wasClick = b.down && !b.moved && b.downWindow && b.downWindow == target;
    b.down = false;
    if (!target || disabled) return;
    PostMouseLocked(target, UpMessage(index), pt, 0, time);
    if (wasClick) PostMouseLocked(target, ClickMessage(index), pt, kRawTranslated, time);
    if (index == 1 && !b.moved) PostMouseLocked(target, WM_CONTEXTMENU, pt, kRawTranslated, time);
    return;
  }

  b.down = true;
  b.downWindow = NULLHANDLE;
  b.downPos = pt;
  b.moved = false;
  if (!target) return;
  if (disabled) {
    // The frame waits for its modal dialog: the click brings the dialog forward.
    const Window* top = TopLevelLocked(w);
    if (top && (top->style & WS_DISABLED)) {
      if (HWND dialog = ModalDialogOfLocked(top->hwnd))
        PostMouseLocked(dialog, DownMessage(index), pt, kRawBringForward, time);
    }
    return;
  }
  b.downWindow = target;
  const bool isDouble = b.havePress && !b.pressWasDouble && b.pressWindow == target &&
                        ULONG(time - b.pressTime) <= ULONG(settings.dblClkTime) &&
                        !Beyond(pt, b.pressPos, settings.cxDblClk, settings.cyDblClk);
  b.havePress = true;
  b.pressWasDouble = isDouble;
  b.pressTime = time;
  b.pressWindow = target;
  b.pressPos = pt;
  PostMouseLocked(target, isDouble ? DblClkMessage(index) : DownMessage(index), pt, 0, time);
}

void ForgetPress(Button button, HWND hwnd) {
  const int index = int(button) - 1;
  if (index < 0 || index > 2) return;
  std::lock_guard<std::mutex> lock(K().mutex);
  ButtonTrack& b = State().buttons[size_t(index)];
  if (!b.down || b.downWindow != hwnd) return;
  b.down = false;
  b.downWindow = NULLHANDLE;
  State().keys[VK_BUTTON1 + ULONG(index)].down = false;
}

void Key(USHORT vk, USHORT ch, UCHAR scan, ULONG kcShifts, bool down) {
  InFlight busy;
  if (vk == VK_TAB && (kcShifts & KC_SHIFT)) vk = VK_BACKTAB;
  // Ctrl+Esc reaches the Window List even when no window has the focus (every frame
  // minimized or hidden): then through the first program of the switch list.
  HWND windowListHost = NULLHANDLE;
  if (down && vk == VK_ESC && (kcShifts & (KC_CTRL | KC_SHIFT | KC_ALT)) == KC_CTRL) {
    const std::vector<SWCNTRL> programs = os2pm::frame::SwitchEntriesToShow();
    if (!programs.empty()) windowListHost = programs.front().hwnd;
  }
  std::lock_guard<std::mutex> lock(K().mutex);
  InputState& state = State();
  const ULONG id = vk ? vk : scan ? 0 : kCharKeyBase + ch;
  KeyTrack* track = (vk || !scan) ? &state.keys[id] : nullptr;
  KeyTrack* scanTrack = scan ? &state.scans[scan] : nullptr;
  const bool wasDown = track ? track->down : scanTrack->down;

  USHORT fs = USHORT(kcShifts & (KC_SHIFT | KC_CTRL | KC_ALT));
  if (ch) fs |= KC_CHAR;
  if (vk) fs |= KC_VIRTUALKEY;
  if (scan) fs |= KC_SCANCODE;
  const bool shiftKey = vk == VK_SHIFT || vk == VK_CTRL || vk == VK_ALT || vk == VK_ALTGRAF;
  if (down) {
    if (wasDown) fs |= KC_PREVDOWN;
    if (shiftKey) {
      fs |= vk == VK_SHIFT ? KC_SHIFT : vk == VK_CTRL ? KC_CTRL : KC_ALT;
      if (!wasDown) state.loneShift = vk;
    } else {
      state.loneShift = 0;
    }
  } else {
    fs |= KC_KEYUP;
    if (shiftKey && state.loneShift == vk) fs |= KC_LONEKEY;
    if (!shiftKey || state.loneShift == vk) state.loneShift = 0;
  }
  for (KeyTrack* t : {track, scanTrack}) {
    if (!t) continue;
    if (down && !t->down) t->toggled = !t->toggled;
    t->down = down;
  }

  const Window* target = FindWindow(K().focus);
  if (!target) target = FindWindow(K().active);
  if (!target && windowListHost) target = FindWindow(windowListHost);
  if (!target || !target->queue || target->queue->destroyed) return;
  // Shift+F10 asks for the focus window's pop-up menu instead of a key.
  if (down && vk == VK_F10 && (kcShifts & (KC_SHIFT | KC_CTRL | KC_ALT)) == KC_SHIFT) {
    PostContextMenuLocked(*target);
    return;
  }
  os2pm::PostLocked(target->queue,
                    QMSG{target->hwnd, WM_CHAR, MPFROMSH2CH(fs, 1, scan), MPFROM2SHORT(ch, vk),
                         Now(), K().pointerPos, os2pm::kInputMessage});
}

void ShiftKeysReleased(ULONG kcShifts) {
  constexpr std::pair<ULONG, ULONG> kShiftKeys[] = {
      {VK_SHIFT, KC_SHIFT}, {VK_CTRL, KC_CTRL}, {VK_ALT, KC_ALT}, {VK_ALTGRAF, KC_ALT}};
  std::lock_guard<std::mutex> lock(K().mutex);
  InputState& state = State();
  for (const auto& [vk, kc] : kShiftKeys) {
    if (kcShifts & kc) continue;
    auto it = state.keys.find(vk);
    if (it != state.keys.end()) it->second.down = false;
    if (state.loneShift == vk) state.loneShift = 0;
  }
}

void ContextMenuKey() {
  InFlight busy;
  std::lock_guard<std::mutex> lock(K().mutex);
  const Window* target = FindWindow(K().focus);
  if (!target) target = FindWindow(K().active);
  if (target && target->queue && !target->queue->destroyed) PostContextMenuLocked(*target);
}

// Each notch scrolls the window under the pointer by three lines, as three clicks on the
// arrow of its vertical scroll bar would (WM_VSCROLL); over a scroll bar, the window that
// owns the bar scrolls.
void MouseWheel(int notches, LONG x, LONG y) {
  constexpr int kLinesPerNotch = 3;
  InFlight busy;
  const POINTL pt{x, y};
  std::lock_guard<std::mutex> lock(K().mutex);
  K().pointerPos = pt;
  bool captured = false;
  const Window* w = FindWindow(MouseTargetLocked(pt, &captured));
  if (!w || (!captured && DisabledLocked(w))) return;
  USHORT bar = FID_VERTSCROLL;
  if (w->cls && w->cls->name == os2pm::ClassKey(WC_SCROLLBAR)) {
    bar = USHORT(w->id);
    w = FindWindow(w->owner);
  }
  if (!w || !w->queue || w->queue->destroyed) return;
  const USHORT command = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
  const int lines = std::min(std::abs(notches), 100) * kLinesPerNotch;
  for (int i = 0; i < lines; ++i)
    os2pm::PostLocked(w->queue, QMSG{w->hwnd, WM_VSCROLL, MPFROMSHORT(bar),
                                     MPFROM2SHORT(0, command), Now(), pt, 0});
  os2pm::PostLocked(w->queue, QMSG{w->hwnd, WM_VSCROLL, MPFROMSHORT(bar),
                                   MPFROM2SHORT(0, SB_ENDSCROLL), Now(), pt, 0});
}

bool PrepareInputMessage(QMSG& qmsg) {
  if (qmsg.msg == WM_CHAR) {
    // Ctrl+Esc is the system's: it shows the Window List on the thread that reads it.
    const USHORT fs = SHORT1FROMMP(qmsg.mp1);
    if (SHORT2FROMMP(qmsg.mp2) == VK_ESC && (fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) &&
        (fs & (KC_CTRL | KC_SHIFT | KC_ALT)) == KC_CTRL) {
      os2pm::frame::ShowWindowList();
      return false;
    }
    return PrepareKey(qmsg);
  }
  if (!IsMouseMessage(qmsg.msg)) return true;
  const USHORT kc = SHORT1FROMMP(qmsg.mp2);
  const USHORT raw = SHORT2FROMMP(qmsg.mp2);
  const POINTL pt = qmsg.ptl;

  if (raw & kRawBringForward) {
    WinSetWindowPos(qmsg.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return false;
  }

  LONG hit = HT_NORMAL;
  RECTL rect{};
  for (;;) {
    bool hitTest = false;
    {
      std::lock_guard<std::mutex> lock(K().mutex);
      const Window* w = FindWindow(qmsg.hwnd);
      if (!w) return false;
      if (w->queue != os2pm::CurrentQueue()) {
        RepostLocked(qmsg);  // the window below belongs to another thread
        return false;
      }
      rect = InputRectLocked(*w);
      // The capture window gets the mouse without being asked.
      hitTest = K().capture != w->hwnd && w->cls && (w->cls->style & CS_HITTEST);
    }
    if (!hitTest) break;
    hit = LONG(LONGFROMMR(WinSendMsg(
        qmsg.hwnd, WM_HITTEST, MPFROM2SHORT(SHORT(pt.x - rect.xLeft), SHORT(pt.y - rect.yBottom)),
        MPFROMLONG(qmsg.msg))));
    if (hit == HT_DISCARD) return false;
    if (hit == HT_ERROR) {
      if (!(raw & kRawTranslated)) WinAlarm(HWND_DESKTOP, WA_WARNING);
      return false;
    }
    if (hit != HT_TRANSPARENT) break;
    // The window below the transparent one: the next one the mouse finds after it.
    std::lock_guard<std::mutex> lock(K().mutex);
    std::vector<HWND> hits = HitListLocked(pt);
    HWND below = NULLHANDLE;
    for (size_t i = 0; i + 1 < hits.size(); ++i)
      if (hits[i] == qmsg.hwnd) below = hits[i + 1];
    if (!below || DisabledLocked(FindWindow(below))) return false;
    qmsg.hwnd = below;
    hit = HT_NORMAL;
  }

  qmsg.mp1 = MPFROM2SHORT(SHORT(pt.x - rect.xLeft), SHORT(pt.y - rect.yBottom));
  if (qmsg.msg == WM_CONTEXTMENU || qmsg.msg == WM_BEGINDRAG) {
    qmsg.mp2 = MPFROMSHORT(TRUE);  // made with the pointing device
  } else {
    qmsg.mp2 = MPFROM2SHORT(USHORT(SHORT(hit)), kc);
  }
  if (!(raw & kRawTranslated) && IsButtonPress(qmsg.msg)) ActivateForPress(qmsg.hwnd);
  return true;
}

bool WaitForIdle(ULONG timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const os2pm::MessageQueue* self = os2pm::CurrentQueue();
  std::unique_lock lock(K().mutex);
  for (;;) {
    bool idle = g_inFlight.load() == 0;
    if (idle) {
      for (os2pm::MessageQueue* q : K().queues) {
        // The caller's own queue cannot be waiting while it waits here.
        if (q == self || q->destroyed) continue;
        const bool busy = q->waitingInGet == 0 && (q->working > 0 || q->retrieved);
        if (!q->posted.empty() || !q->sent.empty() || q->quit || busy ||
            os2pm::NextWindowToPaintLocked(q) != NULLHANDLE) {
          idle = false;
          break;
        }
      }
    }
    if (idle) return true;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // Woken as a queue settles; what tells nobody (input still being turned into
    // messages, a send answered) is seen at the next look a few milliseconds on.
    K().settled.wait_until(lock, std::min(deadline, now + kIdleLookAgain));
  }
}

LONG KeyState(LONG vk) {
  std::lock_guard<std::mutex> lock(K().mutex);
  auto& keys = State().keys;
  auto it = keys.find(ULONG(vk));
  if (it == keys.end()) return 0;
  return (it->second.down ? 0x8000 : 0) | (it->second.toggled ? 0x0001 : 0);
}

LONG PhysKeyState(LONG scan) {
  std::lock_guard<std::mutex> lock(K().mutex);
  auto& scans = State().scans;
  auto it = scans.find(ULONG(scan));
  if (it == scans.end()) return 0;
  return (it->second.down ? 0x8000 : 0) | (it->second.toggled ? 0x0001 : 0);
}

}  // namespace os2input
