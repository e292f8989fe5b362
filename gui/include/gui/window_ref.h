// GuiWindowRef: the reference by which application code names a window: a frame (one
// global record per frame), a control bound to a frame for one use, or one of the fixed
// references for the desktop, the object window and no window.
#pragma once
#include "os2.h"

struct GuiWindowRef {
  static constexpr int KindLength = 20;
  char kind[KindLength + 1] = "";  // "Dialog", "Frame", a control kind, "Desktop", ... or ""
  LONG id = 0;                     // template id of a frame, or the control id
  HWND window = 0;                 // 0 while not loaded or after destruction
  HWND client = 0;                 // the window that parents the controls
  HWND parent = 0;
  PFNWP procedure = nullptr;  // the frame's dialog procedure
  HMODULE module = 0;         // module of the frame's resources (0 = the program)
};

// Frame references are compared as a whole.
bool operator==(const GuiWindowRef& a, const GuiWindowRef& b) noexcept;
inline bool operator!=(const GuiWindowRef& a, const GuiWindowRef& b) noexcept { return !(a == b); }

// The empty reference: no window at all.
GuiWindowRef GuiNoWindow() noexcept;
