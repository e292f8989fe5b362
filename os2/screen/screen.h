// The display of the window manager: one desktop and its kept picture, composed by the
// window system (window_system.h) from the windows' canvases. The memory screen keeps it
// in memory; the X11 screen shows it in host windows (one for each top-level window, or
// one for the whole desktop) and hands mouse and keyboard input to the window system.
#pragma once
#include <cairo.h>

#include <memory>
#include <string>

#include "../gpi/rects.h"
#include "os2/pmgpi.h"

namespace os2gpi {
class Canvas;
}

namespace os2screen {

class WindowSystem;

// The window manager registers itself before it starts the screen; until then nothing
// is composed (the invalid area waits) and input from a host window is dropped.
void SetWindowSystem(WindowSystem* windowSystem);

// Starts the screen on first use: PM_SCREEN=headless, or no DISPLAY, gives the memory
// screen; PM_SCREEN=desktop one host window holding the whole desktop (resizable);
// unset or x11 a host window for each top-level window (the memory screen when the
// display cannot be opened). The desktop and memory screens take their size from
// PM_SCREEN_SIZE ("1024x768", the default); with host windows the desktop is the host
// screen's size.
void EnsureStarted();
bool IsHeadless();
LONG Width();
LONG Height();

// Part of the desktop changed; the screen composes it again (at once or soon).
void Invalidate(const RECTL& desktopRect);
// Composes the whole desktop now into a new image surface (the caller destroys it).
cairo_surface_t* Compose();
// Writes the composed desktop as a PNG file; false when it cannot be written.
bool Screenshot(const std::string& hostPath);

// The program's title (the first switch-list entry): the desktop host window's title.
void SetTitle(const std::string& title);
// The title last set (tests read it back).
std::string Title();
// The bell of the screen (X11: XBell); the memory screen counts them.
void Bell(ULONG waType);
ULONG BellCount();
// The pointer to show changed (WinSetPointer, WinShowPointer): the drawing layer calls
// it through its handler once the screen has started.
void PointerChanged();

// Where a press on a frame's title bar or sizing border hands its move or size to the
// host: the whole window moves, or the edge or corner named follows the pointer.
enum class HostEdge { Move, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
// On a screen with a host window for each top-level window, under a host window manager
// that can: the host moves or sizes top-level window hwnd from the press of a button at
// (x, y) (desktop coordinates) until the button is released, and the frame follows as
// the host reports it. False where the screen cannot (the window then stays).
bool HostMoveResize(HWND hwnd, HostEdge edge, LONG x, LONG y);

// The canvas of the screen PS (WinGetScreenPS): the desktop's size, drawn above every
// window; made on first use. Call Invalidate for what was drawn into it.
std::shared_ptr<os2gpi::Canvas> ScreenOverlay();

// Ends the screen (at process exit or for tests).
void Shutdown();

// The drawing layer's rectangle helpers, in desktop coordinates here.
using os2gpi::Intersect;
using os2gpi::IsEmpty;
using os2gpi::Union;

}  // namespace os2screen
