// The X11 screen: one host window of the desktop's size shows the composed desktop. A
// thread of its own is the only one that speaks to the display: it repaints what is
// invalid (at most about 60 times a second), answers Expose, hands mouse and key events
// to the window system, and applies the title, the bell and the pointer shape that other
// threads ask for.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "gpi/canvas.h"
#include "screen/backend.h"
#include "screen/screen.h"
#include "screen/window_system.h"
#include "screen/x11/xdnd.h"

namespace os2screen {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// Xlib's default handler ends the process on a protocol error. This one prints the error and
// returns, so a failed request costs only that request. The handler holds for the whole process,
// not for one display.
int IgnoreXError(Display* display, XErrorEvent* error) {
  char text[128];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X11 screen: %s (request %d)\n", text, error->request_code);
  return 0;
}

// One row of the key table. A ch of 0 means that the key carries no character.
struct KeyName {
  KeySym sym;
  USHORT vk;
  USHORT ch;
};

// The keys PM knows by a virtual key, and the character some of them carry.
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACKSPACE, 8},
    {XK_Tab, VK_TAB, 9},
    {XK_ISO_Left_Tab, VK_BACKTAB, 0},
    {XK_Return, VK_NEWLINE, '\r'},
    {XK_KP_Enter, VK_ENTER, '\r'},
    {XK_Escape, VK_ESC, 0x1B},
    {XK_space, VK_SPACE, ' '},
    {XK_Prior, VK_PAGEUP, 0},
    {XK_Next, VK_PAGEDOWN, 0},
    {XK_End, VK_END, 0},
    {XK_Home, VK_HOME, 0},
    {XK_Left, VK_LEFT, 0},
    {XK_Up, VK_UP, 0},
    {XK_Right, VK_RIGHT, 0},
    {XK_Down, VK_DOWN, 0},
    {XK_Print, VK_PRINTSCRN, 0},
    {XK_Insert, VK_INSERT, 0},
    {XK_Delete, VK_DELETE, 0},
    {XK_Scroll_Lock, VK_SCRLLOCK, 0},
    {XK_Num_Lock, VK_NUMLOCK, 0},
    {XK_Caps_Lock, VK_CAPSLOCK, 0},
    {XK_Pause, VK_PAUSE, 0},
    {XK_Break, VK_BREAK, 0},
    {XK_Shift_L, VK_SHIFT, 0},
    {XK_Shift_R, VK_SHIFT, 0},
    {XK_Control_L, VK_CTRL, 0},
    {XK_Control_R, VK_CTRL, 0},
    {XK_Alt_L, VK_ALT, 0},
    {XK_Alt_R, VK_ALT, 0},
    {XK_Meta_L, VK_ALT, 0},
    {XK_Meta_R, VK_ALT, 0},
    {XK_ISO_Level3_Shift, VK_ALTGRAF, 0},
    {XK_Mode_switch, VK_ALTGRAF, 0},
    {XK_KP_Home, VK_HOME, 0},
    {XK_KP_End, VK_END, 0},
    {XK_KP_Left, VK_LEFT, 0},
    {XK_KP_Right, VK_RIGHT, 0},
    {XK_KP_Up, VK_UP, 0},
    {XK_KP_Down, VK_DOWN, 0},
    {XK_KP_Prior, VK_PAGEUP, 0},
    {XK_KP_Next, VK_PAGEDOWN, 0},
    {XK_KP_Insert, VK_INSERT, 0},
    {XK_KP_Delete, VK_DELETE, 0},
};

// Gives both a virtual key and a character, either of which may be 0; both are 0 for a key PM has
// no use for. The function keys are computed: XK_F5 is four past XK_F1 and gives VK_F1 + 4.
void TranslateKey(KeySym sym, USHORT& vk, USHORT& ch) {
  vk = 0;
  ch = 0;
  if (sym >= XK_F1 && sym <= XK_F24) {
    vk = USHORT(VK_F1 + (sym - XK_F1));
    return;
  }
  // The table is searched before the Latin-1 range because the space is in both: here it gets
  // VK_SPACE with its character, below it would get the character alone.
  for (const KeyName& k : kKeys) {
    if (k.sym == sym) {
      vk = k.vk;
      ch = k.ch;
      return;
    }
  }
  // Latin-1 keysyms are their characters (also under Ctrl, where PM keeps the letter).
  if (sym >= 0x20 && sym <= 0xFF) ch = USHORT(sym);
}

// Alt is taken to be Mod1. Caps Lock, Num Lock and the button bits in state are dropped. X reports
// the state from before the event, so the press of Shift itself comes without KC_SHIFT.
ULONG ShiftFlags(unsigned int state) {
  ULONG kc = 0;
  if (state & ShiftMask) kc |= KC_SHIFT;
  if (state & ControlMask) kc |= KC_CTRL;
  if (state & Mod1Mask) kc |= KC_ALT;
  return kc;
}

// The public calls may come from any thread: they leave a request in an atomic or under
// requestMutex_ and wake the X thread, which carries it out. The constructor uses the display
// before that thread starts, the destructor after it has ended.
class X11Screen final : public Backend {
 public:
  // Returns null when there is no display, the visual does not fit or the pipe cannot be made, and
  // closes the display it had opened. On success the screen owns the display and both ends of the
  // pipe. XInitThreads has to come before the other Xlib calls, hence the once flag at the top.
  static std::unique_ptr<X11Screen> Open(LONG cx, LONG cy) {
    static std::once_flag threads;
    std::call_once(threads, [] { XInitThreads(); });
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    // The composed picture is 32-bit xRGB: the window must take it as it is.
    if ((depth != 24 && depth != 32) || visual->red_mask != 0xFF0000 ||
        visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
      std::fprintf(stderr, "X11 screen: needs a 24-bit TrueColor visual; using memory\n");
      XCloseDisplay(display);
      return nullptr;
    }
    // Wakes the X thread out of poll. Non-blocking at both ends: the reader can drain it until it
    // is empty, and a caller of Wake never hangs on a full pipe.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
      XCloseDisplay(display);
      return nullptr;
    }
    return std::unique_ptr<X11Screen>(
        new X11Screen(display, visual, depth, cx, cy, pipeFds[0], pipeFds[1]));
  }

  // The flag is set before the wake, as the thread may be sleeping without a timeout and looks at
  // the flag only after poll returns. Once it is joined nothing else here uses the display, and
  // what was made on the display goes before the display itself.
  ~X11Screen() override {
    stop_ = true;
    Wake();
    thread_.join();
    host_.reset();  // drag and drop and the clipboard with host programs
    for (auto& [pointer, cursor] : cursors_) XFreeCursor(display_, cursor);
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
    close(wakeRead_);
    close(wakeWrite_);
  }

  bool headless() const override { return false; }

  // Only the call that turns the flag on writes to the pipe. Further calls before the next Present
  // find it set and cost no wake.
  void Invalidated() override {
    if (!dirty_.exchange(true)) Wake();
  }

  // The last title wins: two calls before the X thread gets round to it show only the second.
  void SetTitle(const std::string& title) override {
    {
      std::lock_guard<std::mutex> lock(requestMutex_);
      title_ = title;
      titleChanged_ = true;
    }
    Wake();
  }

  // Counted rather than flagged, so three calls before the next pass ring three times.
  void Bell(ULONG) override {
    ++bells_;
    Wake();
  }

  void PointerChanged() override {
    pointerChanged_ = true;
    Wake();
  }

 private:
  X11Screen(Display* display, Visual* visual, int depth, LONG cx, LONG cy, int wakeRead,
            int wakeWrite)
      : display_(display),
        visual_(visual),
        depth_(depth),
        width_(cx),
        height_(cy),
        wakeRead_(wakeRead),
        wakeWrite_(wakeWrite) {
    XSetErrorHandler(IgnoreXError);
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, unsigned(cx),
                                  unsigned(cy), 0, BlackPixel(display_, screen),
                                  BlackPixel(display_, screen));
    // Equal minimum and maximum sizes ask the host's window manager to keep the window at the
    // desktop's size, which width_ and height_ hold for good.
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = cx;
    hints.min_height = hints.max_height = cy;
    XSetWMNormalHints(display_, window_, &hints);
    XSelectInput(display_, window_,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    // With this protocol set, a close arrives as a ClientMessage that Handle passes on; without it
    // the window manager may simply cut the connection.
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);  // repeats without releases
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XStoreName(display_, window_, "");
    XMapWindow(display_, window_);
    XFlush(display_);
    // The whole desktop counts as exposed, so the first frame copies all of it whatever has been
    // drawn by then.
    exposed_ = {0, 0, cx, cy};
    dirty_ = true;
    // Made before the thread starts, because Run reads host_ without a lock. The thread comes last
    // for the same reason: it uses all the fields set above.
    host_ = XHost::Create(display_, window_, cx, cy, [this] { Wake(); });
    thread_ = std::thread([this] { Run(); });
  }

  // A failed write is ignored: when the pipe is full, the bytes in it already wake the poll. The
  // byte carries no meaning, the request itself is in the flags.
  void Wake() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
  }

  // Each pass takes the queued events, then the requests of other threads, then presents if a
  // frame is due. It sleeps only when none of these is left to do.
  void Run() {
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    // Set one interval back so that the first frame is due at once.
    auto lastPresent = Clock::now() - kFrameInterval;
    while (!stop_) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        Handle(event);
      }
      ApplyRequests();
      // With nothing to paint there is no timeout: only the server or Wake ends the sleep.
      int timeoutMs = -1;
      if (dirty_ || !IsEmpty(exposed_)) {
        const auto due = lastPresent + kFrameInterval;
        const auto now = Clock::now();
        if (now >= due) {
          Present();
          lastPresent = now;
          continue;
        }
        // The cast drops the fraction, so one is added: 3.7 ms left gives 4. With 3 the poll would
        // return before the frame is due and the loop would turn again for nothing.
        timeoutMs =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1;
      }
      // Flushing reads what the server has sent, as do the round trips of the jobs above:
      // events already queued would not wake the poll.
      XFlush(display_);
      if (XEventsQueued(display_, QueuedAlready) > 0) continue;
      poll(fds, 2, timeoutMs);
      char drain[64];
      // Any number of wakes become one pass; the read ends when the pipe is empty.
      while (read(wakeRead_, drain, sizeof drain) > 0) {
      }
    }
  }

  // Copies the newly drawn area together with what the server exposed, so an Expose with nothing
  // invalid still gets its pels from the kept picture. The XImage wraps the picture's own memory
  // and must not outlive the callback.
  void Present() {
    dirty_ = false;  // what is invalidated from here on waits for the next frame
    WithDesktopPicture([this](cairo_surface_t* picture, const RECTL& drawn) {
      const RECTL area = Intersect(Union(drawn, exposed_), {0, 0, width_, height_});
      exposed_ = {0, 0, 0, 0};
      if (IsEmpty(area)) return;
      XImage* image = XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0,
                                   reinterpret_cast<char*>(cairo_image_surface_get_data(picture)),
                                   unsigned(width_), unsigned(height_), 32,
                                   cairo_image_surface_get_stride(picture));
      if (!image) return;
      const int x = area.xLeft;
      // yTop lies just above the top row, so there is no 1 to take off: with a height of 600 and
      // yTop 580 the copy starts at row 20. Picture and window have the same size, so source and
      // target point are equal.
      const int y = height_ - area.yTop;
      XPutImage(display_, window_, gc_, image, x, y, x, y, unsigned(area.xRight - area.xLeft),
                unsigned(area.yTop - area.yBottom));
      image->data = nullptr;  // the picture's pels stay the picture's
      XDestroyImage(image);
    });
    FollowFrames();
    XFlush(display_);
  }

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
        // Iconifies once for each change from shown to minimized. If the user brings the window
        // back while the frames are still minimized, it is not iconified again until a frame has
        // shown.
        if (framesShown_) {
          framesShown_ = false;
          iconified_ = true;
          XIconifyWindow(display_, window_, DefaultScreen(display_));
        }
        break;
      case DesktopFrames::NoFrames:
        break;
    }
  }

  // X's y counts down from the top row.
  LONG DesktopY(int y) const { return height_ - 1 - y; }

  void Handle(const XEvent& event) {
    // The exchanges see each event first, and one they take goes no further.
    if (host_ && host_->Handle(event)) return;  // drag and drop, selections
    WindowSystem* const windows = RegisteredWindowSystem();
    switch (event.type) {
      case Expose: {
        const XExposeEvent& e = event.xexpose;
        // Only notes the area, in desktop coordinates; Run presents it. For height 600, y 10 and
        // 20 rows it runs from 570 up to 590.
        exposed_ = Union(exposed_, {e.x, height_ - e.y - e.height, e.x + e.width, height_ - e.y});
        break;
      }
      case MotionNotify: {
        XEvent latest = event;
        // Drops all but the newest queued motion, so a slow window system does not trail behind
        // the mouse. This takes motions from behind other queued events too.
        while (XCheckTypedWindowEvent(display_, window_, MotionNotify, &latest)) {
        }
        if (windows) windows->MouseMove(latest.xmotion.x, DesktopY(latest.xmotion.y));
        break;
      }
      case ButtonPress:
      case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        if (!windows) break;
        int button;
        switch (e.button) {
          case Button1:
            button = 1;
            break;
          case Button3:
            button = 2;
            break;  // the right button is PM's 2
          case Button2:
            button = 3;
            break;
          case Button4:
          case Button5:
            // The wheel: one press per notch, its release means nothing.
            if (event.type == ButtonPress)
              windows->MouseWheel(e.button == Button4 ? 1 : -1, e.x, DesktopY(e.y));
            return;
          default:
            return;
        }
        // A later motion may have been taken ahead of this button event, so the pointer is first
        // put back to where the button was used.
        windows->MouseMove(e.x, DesktopY(e.y));
        windows->MouseButton(button, event.type == ButtonPress, e.x, DesktopY(e.y));
        break;
      }
      case KeyPress:
      case KeyRelease: {
        XKeyEvent e = event.xkey;
        char text[16];
        KeySym sym = NoSymbol;
        XLookupString(&e, text, sizeof text, &sym, nullptr);
        if (!windows) break;
        // The context-menu key has a call of its own, made on the press; its release is swallowed.
        if (sym == XK_Menu) {
          if (event.type == KeyPress) windows->ContextMenuKey();
          break;
        }
        USHORT vk, ch;
        TranslateKey(sym, vk, ch);
        if (!vk && !ch) break;
        // X keycodes start at 8, so keycode 38 becomes scan code 30. A smaller one gives 0 instead
        // of wrapping round.
        const UCHAR scan = e.keycode >= 8 ? UCHAR(e.keycode - 8) : 0;
        windows->Key(vk, ch, scan, ShiftFlags(e.state), event.type == KeyPress);
        break;
      }
      case ClientMessage:
        if (Atom(event.xclient.data.l[0]) == deleteWindow_ && windows) windows->CloseRequested();
        break;
      case MapNotify:
        // The first mapping of the window raises this event too. The flag limits the restore to a
        // window that FollowFrames iconified.
        if (iconified_) {
          iconified_ = false;
          if (windows) windows->RestoreMinimizedFrames();
        }
        break;
      default:
        break;
    }
  }

  // Runs on the X thread in each pass. The lock covers just the title; the bell and the pointer
  // are atomics.
  void ApplyRequests() {
    if (host_) host_->RunPending();
    {
      std::lock_guard<std::mutex> lock(requestMutex_);
      if (titleChanged_) {
        XStoreName(display_, window_, title_.c_str());
        titleChanged_ = false;
      }
    }
    // Takes the count and clears it in one step, so a bell asked for meanwhile is kept for the
    // next pass.
    for (ULONG n = bells_.exchange(0); n > 0; --n) XBell(display_, 0);
    if (pointerChanged_.exchange(false)) ApplyPointer();
  }

  // Each pointer's cursor is made once and kept by its handle. If none can be made, the shape
  // shown before stays.
  void ApplyPointer() {
    const HPOINTER pointer = os2gpi::CurrentPointer();
    if (pointer == shownPointer_) return;
    auto it = cursors_.find(pointer);
    if (it == cursors_.end()) {
      const Cursor cursor = MakeCursor(pointer);
      if (cursor == None) return;
      it = cursors_.emplace(pointer, cursor).first;
    }
    XDefineCursor(display_, window_, it->second);
    shownPointer_ = pointer;
  }

  // A two-colour cursor from the pointer's picture: opaque dark pels black, opaque light
  // pels white, the rest transparent.
  Cursor MakeCursor(HPOINTER pointer) {
    LONG xHot = 0, yHot = 0;
    cairo_surface_t* image = os2gpi::PointerImage(pointer, &xHot, &yHot);
    if (!image) return None;
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    Cursor cursor = None;
    if (w > 0 && h > 0 && data && cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
      const int rowBytes = (w + 7) / 8;
      // Rows are padded to whole bytes: 9 pels take 2. Both bitmaps start at zero, which leaves
      // every pel transparent until the loop marks it.
      std::vector<char> source(size_t(rowBytes * h)), mask(size_t(rowBytes * h));
      for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
          const uint32_t p = row[x];
          // Less than half opaque counts as transparent, as a bitmap mask knows no shades.
          if ((p >> 24) < 128) continue;
          // Weights of 3, 6 and 1 tenths for red, green and blue: full green gives 153 and turns
          // white, full red gives 76 and turns black.
          const unsigned luminance =
              (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
          const size_t byte = size_t(y * rowBytes + x / 8);
          // X bitmaps hold the leftmost pel in the lowest bit: x 10 is bit 2 of byte 1.
          mask[byte] = char(mask[byte] | (1 << (x % 8)));
          if (luminance < 128) source[byte] = char(source[byte] | (1 << (x % 8)));
        }
      }
      Pixmap sourceMap =
          XCreateBitmapFromData(display_, window_, source.data(), unsigned(w), unsigned(h));
      Pixmap maskMap =
          XCreateBitmapFromData(display_, window_, mask.data(), unsigned(w), unsigned(h));
      XColor black{}, white{};
      white.red = white.green = white.blue = 0xFFFF;
      const unsigned hotX = unsigned(std::clamp<LONG>(xHot, 0, w - 1));
      // The pointer's hot spot counts up from the bottom row, X's down from the top: in a picture
      // 32 high, yHot 31 becomes 0. X refuses a hot spot outside the picture, hence the clamping.
      const unsigned hotY = unsigned(std::clamp<LONG>(h - 1 - yHot, 0, h - 1));
      cursor = XCreatePixmapCursor(display_, sourceMap, maskMap, &black, &white, hotX, hotY);
      // The server no longer needs the bitmaps once the cursor exists.
      XFreePixmap(display_, sourceMap);
      XFreePixmap(display_, maskMap);
    }
    cairo_surface_destroy(image);
    return cursor;
  }

  Display* const display_;
  Visual* const visual_;
  const int depth_;
  const LONG width_;
  const LONG height_;
  const int wakeRead_;
  const int wakeWrite_;
  Window window_ = 0;
  GC gc_ = nullptr;
  Atom deleteWindow_ = 0;

  std::atomic<bool> stop_{false};
  // Set by any thread when something is invalid, cleared by Present before it draws.
  std::atomic<bool> dirty_{false};
  bool framesShown_ = false;  // a frame of the desktop showed in its normal state
  bool iconified_ = false;    // the host window was iconified for minimized frames
  // Starts true so that the first pass sets a shape without being asked.
  std::atomic<bool> pointerChanged_{true};
  std::atomic<ULONG> bells_{0};
  // Guards title_ and titleChanged_, which must change together.
  std::mutex requestMutex_;
  std::string title_;
  bool titleChanged_ = false;

  // The X thread's own.
  RECTL exposed_{0, 0, 0, 0};
  std::map<HPOINTER, Cursor> cursors_;
  // The pointer last defined on the window; asking for it again sends nothing to the server.
  HPOINTER shownPointer_ = NULLHANDLE;
  std::unique_ptr<XHost> host_;
  std::thread thread_;
};

}  // namespace

// Null when no X11 screen can be had, so the caller has to check.
std::unique_ptr<Backend> MakeX11Backend(LONG cx, LONG cy) { return X11Screen::Open(cx, cy); }

}  // namespace os2screen
