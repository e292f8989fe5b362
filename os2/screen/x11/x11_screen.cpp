// The X11 screen's shared part: its thread and wake-up pipe, input to the window system,
// the picture put into windows, titles, the pointer shape and the bell; and the choice
// of form as the display opens.
#include "screen/x11/x11_screen.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "gpi/canvas.h"
#include "gpi/system.h"
#include "screen/screen.h"
#include "screen/window_system.h"
#include "screen/x11/xdnd_host.h"
#include "screen/x11/xdnd_text.h"

namespace os2screen {

namespace {

using Clock = std::chrono::steady_clock;
// 16 ms between frames allows at most 62 full intervals a second.
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// Shared by the whole process, because Xlib's I/O error handler is given no screen to record the
// loss in. Once set it stays set.
std::atomic<bool> displayLost{false};

// The display is gone (its server ended): Xlib ends the process when this returns, and the
// display cannot be used again. The program is asked to end as for a closed screen, and the
// thread that met the loss (the screen's own) waits here until the process ends.
int DisplayLost(Display*) {
  // The exchange lets only the first caller report the loss and ask the program to end.
  if (!displayLost.exchange(true)) {
    std::fprintf(stderr, "X11 screen: the display is gone; the program is asked to end\n");
    if (WindowSystem* windows = RegisteredWindowSystem()) windows->CloseRequested();
  }
  // pause returns after a handled signal, hence the loop: this function must not return.
  for (;;) pause();
}

// Xlib's default handler ends the process on a protocol error, such as a request for a window
// already destroyed. This one logs the error and lets the screen go on; Xlib ignores the result.
int IgnoreXError(Display* display, XErrorEvent* error) {
  char text[128];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X11 screen: %s (request %d)\n", text, error->request_code);
  return 0;
}

// One row of the key table; a ch of 0 means the key carries no character.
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

// Function keys are mapped by distance: XK_F5 is 4 past XK_F1, so it gives VK_F1 + 4. The table
// comes before the Latin-1 range because space lies in both and needs its virtual key. A key found
// nowhere leaves vk and ch at 0, which HandleInput drops.
void TranslateKey(KeySym sym, USHORT& vk, USHORT& ch) {
  vk = 0;
  ch = 0;
  if (sym >= XK_F1 && sym <= XK_F24) {
    vk = USHORT(VK_F1 + (sym - XK_F1));
    return;
  }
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

// The shift keys: the program's key, its flag and the X modifier that stands for it.
struct ShiftKey {
  USHORT vk;
  ULONG kc;
  unsigned int mask;
};
constexpr ShiftKey kShiftKeys[] = {
    {VK_SHIFT, KC_SHIFT, ShiftMask}, {VK_CTRL, KC_CTRL, ControlMask}, {VK_ALT, KC_ALT, Mod1Mask}};

ULONG ShiftFlags(unsigned int state) {
  ULONG kc = 0;
  for (const ShiftKey& key : kShiftKeys)
    if (state & key.mask) kc |= key.kc;
  return kc;
}

const ShiftKey* ShiftKeyOf(USHORT vk) {
  for (const ShiftKey& key : kShiftKeys)
    if (key.vk == vk) return &key;
  return nullptr;
}

}  // namespace

X11Screen::X11Screen(const X11Display& x)
    : display_(x.display), visual_(x.visual), depth_(x.depth) {
  XSetErrorHandler(IgnoreXError);
  int pipeFds[2] = {-1, -1};
  // Non-blocking at both ends: Run drains the pipe until a read fails, and Wake must not hold up
  // its caller when the pipe is full.
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
  }
  Bool supported = False;
  XkbSetDetectableAutoRepeat(display_, True, &supported);  // repeats without releases
  gc_ = XCreateGC(display_, DefaultRootWindow(display_), 0, nullptr);
}

X11Screen::~X11Screen() {
  // Does nothing more if the form's destructor has already stopped the thread. The pipe and the
  // display may be closed only after it.
  Stop();
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
  if (DisplayGone()) return;  // whatever speaks to it would wait for good
  for (auto& [pointer, cursor] : cursors_) XFreeCursor(display_, cursor);
  XFreeGC(display_, gc_);
  XCloseDisplay(display_);
}

bool X11Screen::DisplayGone() { return displayLost.load(); }

// Has to be the last step of a form's constructor, since Run calls the form's virtual methods at
// once.
void X11Screen::Start() {
  thread_ = std::thread([this] { Run(); });
}

void X11Screen::Stop() {
  // Set before the wake-up, so that the woken loop sees it and ends.
  stop_ = true;
  Wake();
  if (!thread_.joinable()) return;
  if (DisplayGone()) {
    // The thread waits in DisplayLost; the exchanges would speak to the display as they go.
    thread_.detach();
    static_cast<void>(host_.release());
    return;
  }
  thread_.join();
  // The thread uses host_ without a lock, so the exchanges go only after the join.
  host_.reset();
}

void X11Screen::Invalidated() {
  // Only the change from clean to dirty writes to the pipe: a hundred calls before the next frame
  // cost one wake-up.
  if (!dirty_.exchange(true)) Wake();
}

// Only the latest title is kept; several set before the thread wakes become one change.
void X11Screen::SetTitle(const std::string& title) {
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    title_ = title;
    titleChanged_ = true;
  }
  Wake();
}

void X11Screen::Bell(ULONG) {
  // Counted rather than flagged, so two calls before the thread wakes ring twice.
  ++bells_;
  Wake();
}

void X11Screen::PointerChanged() {
  pointerChanged_ = true;
  Wake();
}

// Jobs run in the order posted, outside the lock.
void X11Screen::Post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    jobs_.push_back(std::move(job));
  }
  Wake();
}

// Callers record their request first and wake afterwards. The byte's value means nothing, and one
// that a full pipe refuses is not missed: the unread bytes already wake the poll.
void X11Screen::Wake() {
  const char byte = 1;
  if (wakeWrite_ >= 0) [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
}

// Each round empties the event queue, applies other threads' requests, presents if a frame is due,
// and otherwise sleeps until an event, a wake-up or the next frame's time.
void X11Screen::Run() {
  pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  // Set one interval back, so the first frame is due at once.
  auto lastPresent = Clock::now() - kFrameInterval;
  while (!stop_) {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (host_ && host_->Handle(event)) continue;  // drag and drop, selections
      Handle(event);
    }
    ApplyRequests();
    // With nothing to show, the poll waits without a limit.
    int timeoutMs = -1;
    if (dirty_ || NeedsPresent()) {
      const auto due = lastPresent + kFrameInterval;
      const auto now = Clock::now();
      if (now >= due) {
        dirty_ = false;  // what is invalidated from here on waits for the next frame
        Present();
        XFlush(display_);
        // The time taken before Present counts, so the drawing time is part of the interval and
        // not added to it.
        lastPresent = now;
        continue;
      }
      // The cast cuts off fractions: 7.4 ms left gives 7 + 1 = 8. Without the 1, a rest under a
      // millisecond would give 0 and the loop would spin until the frame is due.
      timeoutMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1;
    }
    // Flushing reads what the server has sent, as do the round trips of the jobs above:
    // events already queued would not wake the poll.
    XFlush(display_);
    if (XEventsQueued(display_, QueuedAlready) > 0) continue;
    poll(fds, 2, timeoutMs);
    char drain[64];
    // Emptied completely, or a leftover byte would end the next poll at once. Many bytes may merge
    // into one round, as the requests themselves stand in the flags and the job list.
    while (read(wakeRead_, drain, sizeof drain) > 0) {
    }
  }
}

void X11Screen::ApplyRequests() {
  if (host_) host_->RunPending();
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    // Taken out under the lock and run after it, so a job may call Post itself without a deadlock;
    // what it posts runs in the next round.
    jobs.swap(jobs_);
    if (titleChanged_) {
      ApplyTitle(title_);
      titleChanged_ = false;
    }
  }
  for (auto& job : jobs) job();
  // The exchange takes the count and clears it in one step, so a bell asked for while these ring
  // is kept for the next round.
  for (ULONG n = bells_.exchange(0); n > 0; --n) XBell(display_, 0);
  if (pointerChanged_.exchange(false)) ApplyPointer();
}

// With shift and ctrl recorded and only ControlMask in state, down is KC_CTRL: shift is dropped
// from shiftsDown_ and the window system is told that KC_CTRL remains. Keys are only removed here;
// one pressed elsewhere is not added.
void X11Screen::ReleaseLostShifts(WindowSystem& windows, unsigned int state) {
  const ULONG down = ShiftFlags(state);
  if ((shiftsDown_ & ~down) == 0) return;
  shiftsDown_ &= down;
  windows.ShiftKeysReleased(down);
}

// Returns true for every mouse and key event, even one dropped because no window system is
// registered or the key is unknown.
bool X11Screen::HandleInput(const XEvent& event, LONG x, LONG y) {
  WindowSystem* const windows = RegisteredWindowSystem();
  switch (event.type) {
    case MotionNotify:
      if (windows) {
        ReleaseLostShifts(*windows, event.xmotion.state);
        windows->MouseMove(x, y);
      }
      return true;
    case ButtonPress:
    case ButtonRelease: {
      if (!windows) return true;
      ReleaseLostShifts(*windows, event.xbutton.state);
      int button;
      switch (event.xbutton.button) {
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
            windows->MouseWheel(event.xbutton.button == Button4 ? 1 : -1, x, y);
          return true;
        default:
          return true;
      }
      // The pointer is brought to the click's own point before the button is reported there.
      windows->MouseMove(x, y);
      windows->MouseButton(button, event.type == ButtonPress, x, y);
      return true;
    }
    case KeyPress:
    case KeyRelease: {
      // A copy, because XLookupString takes a pointer to a non-const event.
      XKeyEvent e = event.xkey;
      char text[16];
      KeySym sym = NoSymbol;
      XLookupString(&e, text, sizeof text, &sym, nullptr);
      if (!windows) return true;
      if (sym == XK_Menu) {
        if (event.type == KeyPress) windows->ContextMenuKey();
        return true;
      }
      USHORT vk, ch;
      TranslateKey(sym, vk, ch);
      if (!vk && !ch) return true;
      // An X event's state is that from before the event. A shift key's own press does not show in
      // it yet, so this check must precede the recording below, or the key would count as lost at
      // once.
      ReleaseLostShifts(*windows, e.state);
      if (const ShiftKey* shift = ShiftKeyOf(vk)) {
        if (event.type == KeyPress)
          shiftsDown_ |= shift->kc;
        else
          shiftsDown_ &= ~shift->kc;
      }
      // X keycodes start at 8, so keycode 38 gives scan code 30.
      const UCHAR scan = e.keycode >= 8 ? UCHAR(e.keycode - 8) : 0;
      // The flags also come from before the event: the press of Shift is reported without
      // KC_SHIFT, its release with it.
      windows->Key(vk, ch, scan, ShiftFlags(e.state), event.type == KeyPress);
      return true;
    }
    default:
      return false;
  }
}

// Turns bottom-up desktop coordinates into top-down rows. With a picture 600 high and a window at
// left 100, top 500, the area from (100, 450) to (150, 500) is read at x 100, y 600 - 500 = 100
// and put at 0, 0, as 50 by 50 pels. The area is clipped to the picture first, and an empty rest
// draws nothing.
void X11Screen::PutPicture(cairo_surface_t* picture, ::Window w, const RECTL& area, LONG left,
                           LONG top) const {
  const LONG width = cairo_image_surface_get_width(picture);
  const LONG height = cairo_image_surface_get_height(picture);
  const RECTL r = Intersect(area, {0, 0, width, height});
  if (IsEmpty(r)) return;
  // The image only wraps the picture's memory, with no copy. XDestroyImage would free that memory,
  // so the pointer is taken out before it.
  XImage* image = XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0,
                               reinterpret_cast<char*>(cairo_image_surface_get_data(picture)),
                               unsigned(width), unsigned(height), 32,
                               cairo_image_surface_get_stride(picture));
  if (!image) return;
  XPutImage(display_, w, gc_, image, r.xLeft, height - r.yTop, r.xLeft - left, top - r.yTop,
            unsigned(r.xRight - r.xLeft), unsigned(r.yTop - r.yBottom));
  image->data = nullptr;  // the picture's pels stay the picture's
  XDestroyImage(image);
}

// The title goes out twice: as Latin-1 in the older STRING properties and as UTF-8 in the _NET
// ones.
void X11Screen::SetWindowTitle(::Window w, const std::string& title) const {
  const std::string latin1 = ProgramTextToLatin1(title, ProgramCodePage());
  const std::string utf8 = ProgramTextToUtf8(title, ProgramCodePage());
  const Atom utf8String = Intern("UTF8_STRING");
  for (const Atom property : {XA_WM_NAME, XA_WM_ICON_NAME})
    XChangeProperty(display_, w, property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
    XChangeProperty(display_, w, Intern(name), utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
}

// A window made later has to take its cursor from here: ApplyPointer returns early while the
// pointer is unchanged.
Cursor X11Screen::CurrentCursor() const { return shownCursor_; }

// Cursors are made once for each pointer handle and kept until the destructor. If none can be
// made, the old one stays shown and shownPointer_ is left alone, so the next pointer change tries
// again.
void X11Screen::ApplyPointer() {
  const HPOINTER pointer = os2gpi::CurrentPointer();
  if (pointer == shownPointer_) return;
  auto it = cursors_.find(pointer);
  if (it == cursors_.end()) {
    const Cursor cursor = MakeCursor(pointer);
    if (cursor == None) return;
    it = cursors_.emplace(pointer, cursor).first;
  }
  for (const ::Window w : PointerWindows()) XDefineCursor(display_, w, it->second);
  shownPointer_ = pointer;
  shownCursor_ = it->second;
}

// A two-colour cursor from the pointer's picture: opaque dark pels black, opaque light
// pels white, the rest transparent.
Cursor X11Screen::MakeCursor(HPOINTER pointer) const {
  LONG xHot = 0, yHot = 0;
  cairo_surface_t* image = os2gpi::PointerImage(pointer, &xHot, &yHot);
  if (!image) return None;
  // Finishes pending drawing before the pels are read directly.
  cairo_surface_flush(image);
  const int w = cairo_image_surface_get_width(image);
  const int h = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  Cursor cursor = None;
  if (w > 0 && h > 0 && data && cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
    // Bitmap rows are padded to whole bytes: 33 pels take 5.
    const int rowBytes = (w + 7) / 8;
    std::vector<char> source(size_t(rowBytes * h)), mask(size_t(rowBytes * h));
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < w; ++x) {
        const uint32_t p = row[x];
        // Less than half opaque: both bits stay 0, which makes the pel transparent.
        if ((p >> 24) < 128) continue;
        // Weights red, green and blue 3:6:1. Full red gives 765 / 10 = 76 and turns black; full
        // green gives 153 and turns white.
        const unsigned luminance =
            (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
        const size_t byte = size_t(y * rowBytes + x / 8);
        // The lowest bit is the leftmost pel: x 10 sets bit 2 of the row's byte 1.
        mask[byte] = char(mask[byte] | (1 << (x % 8)));
        if (luminance < 128) source[byte] = char(source[byte] | (1 << (x % 8)));
      }
    }
    Pixmap sourceMap =
        XCreateBitmapFromData(display_, DefaultRootWindow(display_), source.data(), unsigned(w), unsigned(h));
    Pixmap maskMap =
        XCreateBitmapFromData(display_, DefaultRootWindow(display_), mask.data(), unsigned(w), unsigned(h));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    const unsigned hotX = unsigned(std::clamp<LONG>(xHot, 0, w - 1));
    // The hot spot's y counts from the bottom: in a picture 32 high, 31 becomes row 0. It is
    // clamped because X refuses a hot spot outside the bitmap.
    const unsigned hotY = unsigned(std::clamp<LONG>(h - 1 - yHot, 0, h - 1));
    cursor = XCreatePixmapCursor(display_, sourceMap, maskMap, &black, &white, hotX, hotY);
    // The pixmaps may be freed as soon as the cursor is made.
    XFreePixmap(display_, sourceMap);
    XFreePixmap(display_, maskMap);
  }
  cairo_surface_destroy(image);
  return cursor;
}


// Returns null if no display opens or its visual does not fit. cx and cy go in as the desktop's
// size for the one-window form; for host windows they are overwritten with the host screen's size.
std::unique_ptr<Backend> MakeX11Backend(bool hostWindows, LONG& cx, LONG& cy) {
  static std::once_flag threads;
  // XInitThreads has to come before the other Xlib calls, and both settings hold for the whole
  // process, so they are made once.
  std::call_once(threads, [] {
    XInitThreads();
    XSetIOErrorHandler(DisplayLost);
  });
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  // The composed picture is 32-bit xRGB: the windows must take it as it is.
  if ((depth != 24 && depth != 32) || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    std::fprintf(stderr, "X11 screen: needs a 24-bit TrueColor visual; using memory\n");
    XCloseDisplay(display);
    return nullptr;
  }
  // From here the display belongs to the screen, whose destructor closes it.
  const X11Display x{display, visual, depth};
  if (!hostWindows) return MakeDesktopScreen(x, cx, cy);
  // A host screen larger than the canvas allows is cut to its greatest side.
  cx = std::min<LONG>(DisplayWidth(display, screen), os2gpi::kMaxCanvasSide);
  cy = std::min<LONG>(DisplayHeight(display, screen), os2gpi::kMaxCanvasSide);
  return MakeHostWindowsScreen(x);
}

}  // namespace os2screen
