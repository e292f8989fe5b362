// The X11 screen's exchanges with host programs: drag and drop (the XDND protocol, as a
// target and as a source, with the direct-save protocol) and the CLIPBOARD selection.
// The screen's thread hands every event to Handle and calls RunPending as wake asks.
#pragma once
#include <X11/Xlib.h>

#include <functional>
#include <memory>

namespace os2screen {

// The screen's windows as the exchanges see them.
struct XScreenWindows {
  // Owns the selections and speaks for the program in the drag protocol; lives as long
  // as the screen.
  ::Window own;
  // The window whose upper left corner is the desktop's upper left (the root for host
  // windows), and the desktop's height.
  ::Window origin;
  long height;
  // Whether a window shows the desktop: such windows take drops and are no host targets.
  // own takes drops when it is one.
  std::function<bool(::Window)> isScreen;
};

class XHost {
 public:
  // display and windows are the screen's; wake makes the screen's thread call
  // RunPending soon. Installs the clipboard's and the drag loop's host hooks until it is
  // destroyed.
  static std::unique_ptr<XHost> Create(Display* display, XScreenWindows windows,
                                       std::function<void()> wake);
  virtual ~XHost() = default;
  // On the screen's thread: a new window that shows the desktop says it takes drops.
  virtual void Aware(::Window w) = 0;
  // On the screen's thread: the desktop's new height.
  virtual void Resized(long height) = 0;
  // On the screen's thread: true when the event was one of the exchanges' own.
  virtual bool Handle(const XEvent& event) = 0;
  // On the screen's thread: runs what other threads asked of the display.
  virtual void RunPending() = 0;
};

}  // namespace os2screen
