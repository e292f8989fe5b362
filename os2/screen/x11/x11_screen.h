// What the two forms of the X11 screen share: the one-window desktop (x11_desktop.cpp)
// and a host window for each top-level window (x11_windows.cpp). A thread of its own is
// the only one that speaks to the display: it presents what is invalid (at most about 60
// times a second), hands mouse and key events to the window system, runs what other
// threads ask of the display, and applies the bell and the pointer shape.
#pragma once
#include <X11/Xlib.h>
#include <cairo.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "screen/backend.h"
#include "screen/x11/xdnd.h"

namespace os2screen {

class WindowSystem;

// An open display with a visual that takes the composed picture as it is.
struct X11Display {
  Display* display;
  Visual* visual;
  int depth;
};

class X11Screen : public Backend {
 public:
  ~X11Screen() override;

  bool headless() const override { return false; }
  void Invalidated() override;
  void SetTitle(const std::string& title) override;
  void Bell(ULONG waType) override;
  void PointerChanged() override;

 protected:
  explicit X11Screen(const X11Display& x);

  // Starts the screen's thread once the form has made its windows; Stop ends it (the
  // form's destructor calls it before destroying them) and the host exchanges with it.
  void Start();
  void Stop();
  // The display went away under the screen: nothing may speak to it again (the forms'
  // destructors leave their windows to the gone server).
  static bool DisplayGone();
  // Runs job on the screen's thread soon.
  void Post(std::function<void()> job);
  void Wake();

  // The screen's thread. Present shows what is invalid; NeedsPresent says whether
  // something besides the invalid area waits to be shown (exposed parts).
  virtual void Present() = 0;
  virtual bool NeedsPresent() const = 0;
  // An event the exchanges with host programs did not take; the form turns it into
  // input (HandleInput) or handles its windows' own.
  virtual void Handle(const XEvent& event) = 0;
  virtual void ApplyTitle(const std::string& /*title*/) {}
  // The windows that show the pointer.
  virtual std::vector<::Window> PointerWindows() const = 0;

  // Mouse and key events to the window system, the mouse at desktop point (x, y); false
  // for an event of another kind.
  bool HandleInput(const XEvent& event, LONG x, LONG y);
  // Puts area (desktop coordinates) of the picture into window w, whose upper left corner
  // shows desktop point (left, top).
  void PutPicture(cairo_surface_t* picture, ::Window w, const RECTL& area, LONG left,
                  LONG top) const;
  // Sets a window's WM_NAME and _NET_WM_NAME (with their icon names) from the program's
  // text.
  void SetWindowTitle(::Window w, const std::string& title) const;
  // The cursor of the pointer shown (None before the first).
  Cursor CurrentCursor() const;
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

  Display* const display_;
  Visual* const visual_;
  const int depth_;
  std::unique_ptr<XHost> host_;  // drag and drop and the clipboard with host programs
  std::atomic<bool> dirty_{true};

 private:
  void Run();
  void ApplyRequests();
  // A shift key reported pressed whose release went to no window of the program (the
  // window was hidden or lost the focus meanwhile) no longer stands pressed for the
  // program's clicks and keys, as the event's state says.
  void ReleaseLostShifts(WindowSystem& windows, unsigned int state);
  void ApplyPointer();
  Cursor MakeCursor(HPOINTER pointer) const;

  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  GC gc_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<bool> pointerChanged_{true};
  std::atomic<ULONG> bells_{0};
  std::mutex requestMutex_;
  std::string title_;
  bool titleChanged_ = false;
  std::vector<std::function<void()>> jobs_;

  // The X thread's own.
  ULONG shiftsDown_ = 0;  // KC_SHIFT, KC_CTRL and KC_ALT reported pressed
  std::map<HPOINTER, Cursor> cursors_;
  HPOINTER shownPointer_ = NULLHANDLE;
  Cursor shownCursor_ = 0;
  std::thread thread_;
};

// The two forms, on a display already open (closed with the screen).
std::unique_ptr<Backend> MakeDesktopScreen(const X11Display& x, LONG cx, LONG cy);
std::unique_ptr<Backend> MakeHostWindowsScreen(const X11Display& x);

}  // namespace os2screen
