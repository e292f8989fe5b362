// The X11 screen's exchanges with host programs: drag and drop (the XDND protocol, as a
// target and as a source, with the direct-save protocol) and the CLIPBOARD selection.
// The screen's thread hands every event to Handle and calls RunPending as wake asks.
#pragma once
#include <X11/Xlib.h>

#include <functional>
#include <memory>

namespace os2screen {

class XHost {
 public:
  // display and window are the screen's (width x height pels, the desktop's size); wake
  // makes the screen's thread call RunPending soon. Installs the clipboard's and the
  // drag loop's host hooks until it is destroyed.
  static std::unique_ptr<XHost> Create(Display* display, ::Window window, long width, long height,
                                       std::function<void()> wake);
  virtual ~XHost() = default;
  // On the screen's thread: true when the event was one of the exchanges' own.
  virtual bool Handle(const XEvent& event) = 0;
  // On the screen's thread: runs what other threads asked of the display.
  virtual void RunPending() = 0;
};

}  // namespace os2screen
