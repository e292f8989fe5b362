// The one-window desktop (PM_SCREEN=desktop): one host window shows the whole composed
// desktop and takes its input. The host may resize it: the desktop follows its size.
#include <X11/Xutil.h>

#include "screen/screen.h"
#include "screen/window_system.h"
#include "screen/x11/x11_screen.h"

namespace os2screen {

namespace {

// Everything after the constructor's Start runs on the screen's thread. Run hands events to
// Handle, which turns input into desktop points and gathers exposed parts in exposed_. A non-empty
// exposed_ makes NeedsPresent true, so Present is called even if nothing was drawn. Desktop points
// count up from the bottom row and X's count down from the top, so height_ must be current before
// any conversion.
class DesktopScreen final : public X11Screen {
 public:
  DesktopScreen(const X11Display& x, LONG cx, LONG cy) : X11Screen(x), width_(cx), height_(cy) {
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, unsigned(cx),
                                  unsigned(cy), 0, BlackPixel(display_, screen),
                                  BlackPixel(display_, screen));
    XSizeHints hints{};
    hints.flags = PMinSize;
    hints.min_width = hints.min_height = 64;
    XSetWMNormalHints(display_, window_, &hints);
    XSelectInput(display_, window_,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    deleteWindow_ = Intern("WM_DELETE_WINDOW");
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    XStoreName(display_, window_, "");
    XMapWindow(display_, window_);
    XFlush(display_);
    // The whole desktop counts as exposed, so the first Present fills the window.
    exposed_ = {0, 0, cx, cy};
    // Run tests host_ without a lock, so it has to be set before Start.
    host_ = XHost::Create(display_, {window_, window_, height_, [this](::Window w) { return w == window_; }},
                          [this] { Wake(); });
    Start();
  }

  ~DesktopScreen() override {
    // The thread calls this class's virtual methods and uses window_, so it must have ended before
    // either goes; the base destructor's Stop would come too late.
    Stop();
    if (DisplayGone()) return;
    XDestroyWindow(display_, window_);
  }

 private:
  void Present() override {
    WithDesktopPicture([this](cairo_surface_t* picture, const RECTL& drawn) {
      const RECTL area = Union(drawn, exposed_);
      exposed_ = {0, 0, 0, 0};
      // The picture's height is the desktop y of its top edge, so its top row lands on the
      // window's top row.
      PutPicture(picture, window_, area, 0, cairo_image_surface_get_height(picture));
    });
    FollowFrames();
  }

  bool NeedsPresent() const override { return !IsEmpty(exposed_); }

  std::vector<::Window> PointerWindows() const override { return {window_}; }

  void ApplyTitle(const std::string& title) override { SetWindowTitle(window_, title); }

  // A desktop whose frames were shown and are now all minimized or hidden, one at least
  // minimized, iconifies the host window; its restore brings the frames back (MapNotify).
  void FollowFrames() {
    WindowSystem* const windows = RegisteredWindowSystem();
    if (!windows) return;
    switch (windows->QueryDesktopFrames()) {
      case DesktopFrames::Shown:
        framesShown_ = true;
        break;
      case DesktopFrames::AllMinimized:
        if (framesShown_) {
          // Clearing the flag makes this a single request: frames must be seen Shown again before
          // the window is iconified anew.
          framesShown_ = false;
          iconified_ = true;
          XIconifyWindow(display_, window_, DefaultScreen(display_));
        }
        break;
      case DesktopFrames::NoFrames:
        break;
    }
  }

  void Handle(const XEvent& event) override {
    WindowSystem* const windows = RegisteredWindowSystem();
    switch (event.type) {
      case Expose: {
        const XExposeEvent& e = event.xexpose;
        // With height_ 600, an Expose at y 10 of height 20 becomes yBottom 570 and yTop 590.
        exposed_ = Union(exposed_, {e.x, height_ - e.y - e.height, e.x + e.width, height_ - e.y});
        break;
      }
      case MotionNotify: {
        XEvent latest = event;
        // Motions already queued are swallowed, so a slow consumer gets the newest position and
        // not a backlog.
        while (XCheckTypedWindowEvent(display_, window_, MotionNotify, &latest)) {
        }
        HandleInput(latest, latest.xmotion.x, DesktopY(latest.xmotion.y));
        break;
      }
      case ButtonPress:
      case ButtonRelease:
        HandleInput(event, event.xbutton.x, DesktopY(event.xbutton.y));
        break;
      case KeyPress:
      case KeyRelease:
        HandleInput(event, 0, 0);
        break;
      case ConfigureNotify:
        // A mere move of the window also arrives here; the desktop is resized only when the size
        // differs.
        if (event.xconfigure.window == window_ &&
            (event.xconfigure.width != width_ || event.xconfigure.height != height_)) {
          width_ = event.xconfigure.width;
          height_ = event.xconfigure.height;
          host_->Resized(height_);
          ResizeDesktop(width_, height_);
        }
        break;
      case ClientMessage:
        if (Atom(event.xclient.data.l[0]) == deleteWindow_ && windows) windows->CloseRequested();
        break;
      case MapNotify:
        // The window's first mapping sends this event too; only one that follows our own iconify
        // restores the frames.
        if (iconified_) {
          iconified_ = false;
          if (windows) windows->RestoreMinimizedFrames();
        }
        break;
      default:
        break;
    }
  }

  // X's y counts down from the top row.
  LONG DesktopY(int y) const { return height_ - 1 - y; }

  LONG width_;
  LONG height_;
  ::Window window_ = 0;
  Atom deleteWindow_ = 0;
  bool framesShown_ = false;  // a frame of the desktop showed in its normal state
  bool iconified_ = false;    // the host window was iconified for minimized frames
  // Desktop coordinates; empty when no exposed part waits.
  RECTL exposed_{0, 0, 0, 0};
};

}  // namespace

std::unique_ptr<Backend> MakeDesktopScreen(const X11Display& x, LONG cx, LONG cy) {
  return std::make_unique<DesktopScreen>(x, cx, cy);
}

}  // namespace os2screen
