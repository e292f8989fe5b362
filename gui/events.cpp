// The event nesting guard and the message statements.
#include "gui/events.h"

#include "gui/runtime_error.h"

std::atomic<LONG> GuiEventDepth{0};

LONG GuiEventGuard(LONG value) noexcept {
  if (value == 0) {
    --GuiEventDepth;
    return 1;
  }
  // The counter is shared by every thread's frames: enter only when the increment keeps
  // it within the limit.
  LONG depth = GuiEventDepth.load();
  while (depth + 1 <= GUI_MAX_EVENT_DEPTH) {
    if (GuiEventDepth.compare_exchange_weak(depth, depth + 1)) return 1;
  }
  GuiRuntimeError(GUIERR_RECURSIVE_EVENT_LOOP, value, nullptr);
  return 0;
}

MRESULT GuiSendMsg(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  if (window == HWND_DESKTOP || window == HWND_OBJECT || window == GuiDesktopWindow.window ||
      (window == GuiObjectWindow.window && window != 0))
    return GuiControlProc(nullptr, window, message, first, second);
  return WinSendMsg(window, message, first, second);
}

LONG GuiDataIndex(HWND window) noexcept {
  ULONG answer = LONGFROMMR(GuiSendMsg(window, WM_GUIDATAINDEX, MPVOID, MPVOID));
  return HIUSHORT(answer) == 1 ? static_cast<LONG>(LOUSHORT(answer)) : -1;
}

BOOL GuiBroadcast(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  return WinBroadcastMsg(window, message, first, second, BMSG_SEND | BMSG_DESCENDANTS);
}
