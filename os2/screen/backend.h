// The two kinds of screen behind screen.h, and what they share: the kept picture of the
// desktop, composed again only where it was invalidated.
#pragma once
#include <cairo.h>

#include <functional>
#include <memory>
#include <string>

#include "os2/pmgpi.h"
#include "screen/screen.h"

namespace os2screen {

class HostExchange;
class WindowSystem;

// A screen kind: the memory screen does nothing of its own; the X11 screen shows the
// desktop in host windows and reads input from them.
class Backend {
 public:
  virtual ~Backend() = default;
  // Some part of the desktop is invalid (never called with the kernel's lock needed).
  virtual void Invalidated() {}
  virtual void SetTitle(const std::string& /*title*/) {}
  virtual void Bell(ULONG /*waType*/) {}
  virtual void PointerChanged() {}
  // HostMoveResize (screen.h), on the screen's side.
  virtual bool MoveResize(HWND /*hwnd*/, HostEdge /*edge*/, LONG /*x*/, LONG /*y*/) { return false; }
  virtual bool headless() const = 0;
};

std::unique_ptr<Backend> MakeHeadlessBackend();
// nullptr when the display cannot be opened. hostWindows: a host window for each
// top-level window, the desktop the host screen's size (given back in cx, cy); else one
// host window of cx x cy holding the desktop.
std::unique_ptr<Backend> MakeX11Backend(bool hostWindows, LONG& cx, LONG& cy);

// The host resized the desktop (the X11 screen's thread): the picture, Width and Height
// follow and the window system is told (WindowSystem::DesktopResized).
void ResizeDesktop(LONG cx, LONG cy);

// The window system the screens compose with and give input to; null until the window
// manager registers itself.
WindowSystem* RegisteredWindowSystem();

// A screen that speaks to host programs gives its side of the exchanges (held weakly;
// empty when it ends); the window system gets it now or as it registers.
void SetHostExchange(std::weak_ptr<HostExchange> exchange);

// Composes what is invalid of the kept desktop picture, then calls use with the picture
// (an RGB24 image surface, top row first) and the rectangle just composed (desktop
// coordinates, empty when nothing was), while no one else draws into the picture.
void WithDesktopPicture(const std::function<void(cairo_surface_t*, const RECTL&)>& use);

}  // namespace os2screen
