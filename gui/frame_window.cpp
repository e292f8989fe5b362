// Binding controls by id, describing any window as a reference, and the small window
// statements on a reference.
#include <cstring>

#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/runtime_error.h"

namespace {

// Turns control ids and raw window handles into GuiWindowRef references, and carries out focus,
// activation, placement and pointer operations. GuiControlFromId looks a control up below its
// frame, while GuiDescribeWindow goes the other way and has the window fill in the reference
// itself. Statements that take a reference first go through CheckedWindow and answer 0 when it has
// reported a missing window.
bool IsKind(const char* kind, const char* wanted) noexcept {
  return kind != nullptr && std::strcmp(kind, wanted) == 0;
}

// The window of the reference, or 0 after reporting runtime error 4.
HWND CheckedWindow(const GuiWindowRef& reference) noexcept {
  if (reference.window == 0) GuiRuntimeError(GUIERR_WINDOW_NOT_CREATED, 0, nullptr);
  return reference.window;
}

// The system's frame class WC_FRAME goes by the name "#1".
bool IsFrameClass(HWND window) noexcept {
  char name[16] = "";
  WinQueryClassName(window, sizeof name, name);
  return std::strcmp(name, "#1") == 0;
}

}  // namespace

GuiWindowRef& GuiControlFromId(const GuiWindowRef& frame, GuiWindowRef& control, LONG id,
                               const char* kind) noexcept {
  // Old handles are cleared first, so a reused reference does not keep a previous control when the
  // frame has no window.
  control.window = 0;
  control.client = 0;
  control.procedure = nullptr;
  control.id = id;
  control.parent = frame.window;
  control.module = frame.module;
  GuiSetKind(control, kind);
  if (frame.window == 0) {
    GuiRuntimeError(GUIERR_WINDOW_NOT_CREATED, 0, nullptr);
    return control;
  }
  if (IsKind(kind, "Menu Bar"))
    control.window = WinWindowFromID(frame.window, FID_MENU);
  else if (IsKind(kind, "Sub Menu") || IsKind(kind, "Menu Item"))
    control.window = frame.window;
  else
    control.window = WinWindowFromID(frame.client, static_cast<ULONG>(id));
  control.client = control.window;
  return control;
}

void GuiDescribeWindow(GuiWindowRef& target, HWND window) noexcept {
  const HWND desktop = GuiDesktopWindow.window;
  if (window == HWND_DESKTOP || (window != 0 && window == desktop)) {
    target = GuiDesktopWindow;
    return;
  }
  if (window == HWND_OBJECT || (window != 0 && window == GuiObjectWindow.window)) {
    target = GuiObjectWindow;
    return;
  }
  PID process = 0;
  TID thread = 0;
  // The message below carries the address of target, which means something only inside this
  // process, so a foreign, dead or null window gives the empty reference.
  if (window == 0 || !WinQueryWindowProcess(window, &process, &thread) ||
      process != GuiGetApp().processId) {
    target = GuiEmptyWindow;
    return;
  }
  // A frame is described by its client, if it has one.
  if (IsFrameClass(window))
    if (HWND client = WinWindowFromID(window, FID_CLIENT)) window = client;
  WinSendMsg(window, WM_GUIGETWINDOW, MPVOID, MPFROMP(&target));
}

LONG GuiSetFocus(const GuiWindowRef& reference) noexcept {
  HWND window = CheckedWindow(reference);
  return window != 0 ? WinSetFocus(HWND_DESKTOP, window) : 0;
}

LONG GuiActivate(const GuiWindowRef& reference) noexcept {
  HWND window = CheckedWindow(reference);
  if (window == 0) return 0;
  if (!WinIsWindowVisible(window)) WinShowWindow(window, TRUE);
  return WinSetActiveWindow(HWND_DESKTOP, window);
}

LONG GuiRestore(const GuiWindowRef& reference) noexcept {
  HWND window = CheckedWindow(reference);
  // Only SWP_RESTORE is given, so the zero position and size are ignored.
  return window != 0 ? WinSetWindowPos(window, 0, 0, 0, 0, 0, SWP_RESTORE) : 0;
}

LONG GuiMinimize(const GuiWindowRef& reference) noexcept {
  HWND window = CheckedWindow(reference);
  if (window == 0) return 0;
  SWP swp{};
  WinQueryWindowPos(window, &swp);
  return WinSetWindowPos(window, 0, swp.x, swp.y, swp.cx, swp.cy,
                         SWP_MINIMIZE | SWP_MOVE | SWP_SIZE);
}

LONG GuiFrameRect(const GuiWindowRef& reference, LONG* x, LONG* y, LONG* width,
                  LONG* height) noexcept {
  HWND window = CheckedWindow(reference);
  if (window == 0) return 0;
  RECTL rect{};
  WinQueryWindowRect(window, &rect);
  // TRUE says that a frame rectangle goes in, and the client rectangle comes back in its place.
  // Edges 4 and 204 then give a width of 200.
  BOOL result = WinCalcFrameRect(window, &rect, TRUE);
  if (x != nullptr) *x = rect.xLeft;
  if (y != nullptr) *y = rect.yBottom;
  if (width != nullptr) *width = rect.xRight - rect.xLeft;
  if (height != nullptr) *height = rect.yTop - rect.yBottom;
  return result;
}

// Climbs from b to the window directly below a. If a is not among the ancestors, the climb ends at
// the desktop or at a window without a parent. A null or desktop b comes straight back.
HWND GuiOwnerAncestor(HWND a, HWND b) noexcept {
  const HWND desktop = GuiDesktopWindow.window;
  if (b == 0 || b == HWND_DESKTOP || b == desktop) return b;
  HWND window = b;
  for (;;) {
    HWND parent = WinQueryWindow(window, QW_PARENT);
    if (parent == a || parent == 0) return window;
    window = parent;
    if (window == desktop) return window;
  }
}

BOOL GuiSetPointer(HWND window, HPOINTER pointer) noexcept {
  RECTL rect{};
  WinQueryWindowRect(window, &rect);
  POINTL position{};
  WinQueryPointerPos(HWND_DESKTOP, &position);
  WinMapWindowPoints(HWND_DESKTOP, window, &position, 1);
  // Left and bottom edges count as inside, right and top do not: in a window 100 wide, x runs from
  // 0 to 99.
  if (position.x < rect.xLeft || position.x >= rect.xRight || position.y < rect.yBottom ||
      position.y >= rect.yTop)
    return FALSE;
  return WinSetPointer(HWND_DESKTOP, pointer);
}
