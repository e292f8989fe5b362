// The timer control: one window-system timer (id 0) on its own window, running while the
// window is enabled; each tick is sent to the owner as WM_CONTROL with GUITN_TICK.
#include "gui/timer_control.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/paint_helpers.h"

namespace {

// Runs a window-system timer for a control window and turns its ticks into messages to the owner.
// The window procedure fetches the state from a window word and hands it to the handlers; the
// state is made at WM_CREATE and freed at WM_DESTROY. Enabling the window, or changing a property
// while it is enabled, starts the interval afresh, and disabling it stops the timer. The one-shot
// setting lives in the window's style bits, not in the state.
constexpr ULONG kTimerId = 0;

GuiTimerState* StateOf(HWND hwnd) noexcept {
  return static_cast<GuiTimerState*>(WinQueryWindowPtr(hwnd, GUITIMER_STATEOFFSET));
}

MRESULT Common(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) noexcept {
  return GuiControlProc(WinDefWindowProc, hwnd, msg, mp1, mp2);
}

void Start(GuiTimerState& s) noexcept {
  WinStartTimer(s.anchorBlock, s.window, kTimerId, s.interval);
  s.lastTime = WinGetCurrentTime(s.anchorBlock);
}

// A disabled window only keeps its new settings; the later WM_ENABLE starts the timer with them.
void RestartIfEnabled(GuiTimerState& s) noexcept {
  if (WinIsWindowEnabled(s.window)) Start(s);
}

MRESULT Create(HWND hwnd, MPARAM mp1, MPARAM mp2) noexcept {
  auto* s = new (std::nothrow) GuiTimerState;
  // Answering 0 lets the window come into being without a state, which is why the other handlers
  // test the pointer for null.
  if (!s) return MRFROMLONG(0);
  s->anchorBlock = WinQueryAnchorBlock(hwnd);
  s->window = hwnd;
  WinSetWindowPtr(hwnd, GUITIMER_STATEOFFSET, s);
  const auto* create = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  GuiTimerCtlData data{};
  if (create && create->pCtlData) std::memcpy(&data, create->pCtlData, sizeof data);
  // Control data whose cb differs from the structure's size is ignored: the interval keeps its
  // initial value and no timer starts here.
  if (data.cb == sizeof data) {
    s->interval = data.interval;
    RestartIfEnabled(*s);
  }
  return Common(hwnd, WM_CREATE, mp1, mp2);
}

void Tick(HWND hwnd, GuiTimerState& s) noexcept {
  // The one-shot timer is stopped before the owner hears of the tick, so a restart the owner makes
  // while handling it stays in force. In this mode lastTime keeps the time of the start.
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & GUITS_ONESHOT)
    WinStopTimer(s.anchorBlock, hwnd, kTimerId);
  else
    s.lastTime = WinQueryMsgTime(s.anchorBlock);
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  // The state is not touched after this call, since the owner may destroy the control in its
  // handler.
  WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL, MPFROM2SHORT(id, GUITN_TICK), MPVOID);
}

void Paint(HWND hwnd) noexcept {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  GuiPaintBackground(hwnd, hps);
  WinEndPaint(hps);
}

MRESULT GetProperty(HWND hwnd, GuiTimerState* s, MPARAM mp1, MPARAM mp2) noexcept {
  switch (SHORT2FROMMP(mp1)) {
    case GUITIMERPROP_INTERVAL:
      return MRFROMLONG(s ? s->interval : 0);
    case GUITIMERPROP_ONESHOT:
      return MRFROMLONG((WinQueryWindowULong(hwnd, QWL_STYLE) & GUITS_ONESHOT) ? 1 : 0);
    case GUITIMERPROP_LASTTIME:
      return MRFROMLONG(s ? s->lastTime : 0);
    case GUITIMERPROP_VERSION: {
      // Freed by the caller with free(), as the runtime's text getter does.
      auto* copy = static_cast<char*>(std::malloc(sizeof GUITIMER_VERSION));
      if (copy) std::memcpy(copy, GUITIMER_VERSION, sizeof GUITIMER_VERSION);
      return MRFROMP(copy);
    }
    default:
      return Common(hwnd, WM_GUIGETPROPERTY, mp1, mp2);
  }
}

MRESULT SetProperty(HWND hwnd, GuiTimerState* s, MPARAM mp1, MPARAM mp2) noexcept {
  switch (SHORT2FROMMP(mp1)) {
    case GUITIMERPROP_INTERVAL:
      if (s) {
        s->interval = LONGFROMMP(mp2);
        RestartIfEnabled(*s);
      }
      return MRFROMLONG(0);
    case GUITIMERPROP_ONESHOT:
      // The last argument is the mask: only the one-shot bit changes, and the other style bits
      // stay.
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp2) ? GUITS_ONESHOT : 0, GUITS_ONESHOT);
      if (s) RestartIfEnabled(*s);
      return MRFROMLONG(0);
    default:
      return Common(hwnd, WM_GUISETPROPERTY, mp1, mp2);
  }
}

}  // namespace

MRESULT GuiTimerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  GuiTimerState* s = msg == WM_CREATE ? nullptr : StateOf(hwnd);
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, mp1, mp2);
    case WM_DESTROY:
      if (s) {
        WinStopTimer(s->anchorBlock, hwnd, kTimerId);
        // The word is cleared before the state is freed, so messages that arrive later find null
        // instead of a freed pointer.
        WinSetWindowPtr(hwnd, GUITIMER_STATEOFFSET, nullptr);
        delete s;
      }
      return Common(hwnd, msg, mp1, mp2);  // the pointer image goes with the window
    case WM_ENABLE:
      if (s) {
        if (SHORT1FROMMP(mp1))
          Start(*s);
        else
          WinStopTimer(s->anchorBlock, hwnd, kTimerId);
      }
      return MRFROMLONG(0);
    case WM_TIMER:
      // Ticks with another timer id, or arriving when there is no state, are swallowed.
      if (SHORT1FROMMP(mp1) == kTimerId && s) Tick(hwnd, *s);
      return MRFROMLONG(0);
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(0);
    case WM_GUIDATAINDEX:
      return MRFROMLONG(MAKELONG(GUITIMER_DATAOFFSET, 1));
    case WM_GUIGETPROPERTY:
      return GetProperty(hwnd, s, mp1, mp2);
    case WM_GUISETPROPERTY:
      return SetProperty(hwnd, s, mp1, mp2);
    default:
      return Common(hwnd, msg, mp1, mp2);
  }
}
