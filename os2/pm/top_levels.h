// The top-level windows as a screen with a host window for each one sees them, and what
// the host's window manager does to them (os2screen::WindowSystem, top_levels.cpp).
#pragma once
#include <vector>

#include "kernel.h"
#include "screen/window_system.h"

namespace os2pm {

// With the kernel's lock held: a window the host shows as a pop-up while it is a child of
// the desktop: a pop-up menu or submenu (menu_popup.cpp), a combination box's dropped list.
bool IsPopupLocked(const Window& w);
// The showing children of the desktop, minimized frames too (also those hidden as they
// were minimized), bottom to top, taken under the kernel's lock at one moment.
std::vector<os2screen::TopLevel> QueryTopLevels();
// Posts the change to the window's queue (kHostChangeMessage); never waits. A window that
// is gone or not a child of the desktop is left alone.
void HostChanged(HWND hwnd, os2screen::HostChange change, const RECTL& rect);
// The desktop window takes the new size; every top-level window is told on its own
// thread (a maximized frame fills the new desktop) and the whole desktop is composed
// again.
void DesktopResized(LONG cx, LONG cy);
// kHostChangeMessage on the window's own thread (CallWindowProc).
MRESULT HostChangeArrived(HWND hwnd, MPARAM mp1);

}  // namespace os2pm
