// What a screen asks of the window manager above it: the desktop's picture drawn from the
// windows, and where the host window's input, its close and its restore go. The screen
// owns this interface; the window manager implements it and registers it
// (SetWindowSystem), so no screen names the window manager.
#pragma once
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "os2/pmgpi.h"
#include "screen/host_exchange.h"

namespace os2gpi {
class Canvas;
}

namespace os2screen {

// One composition of part of the desktop: prepared without the picture's lock (it may
// wait on windows), drawn under it.
class Composition {
 public:
  virtual ~Composition() = default;
  // The desktop rectangle it draws: the area asked for, or more.
  virtual RECTL Area() const = 0;
  // Draws that rectangle into picture (an RGB24 image surface of the desktop's size).
  virtual void Draw(cairo_surface_t* picture) const = 0;
};

// What the desktop's top-level frames show, for the host window: some frame in its
// normal or maximized state; none, but one at least minimized; none.
enum class DesktopFrames { Shown, AllMinimized, NoFrames };

// A top-level window (a child of the desktop) as a screen with a host window for each
// one shows it.
struct TopLevel {
  HWND hwnd = NULLHANDLE;
  RECTL rect{};             // desktop coordinates (minimized: where it comes back to)
  std::string title;        // a frame's title, else the window's text
  HWND owner = NULLHANDLE;  // the top-level window it is owned by, or none
  bool popup = false;       // a menu or a drop-down list: shown unmanaged by the host
  bool sizeable = false;    // a sizing border: the host may resize it
  bool minimized = false;   // an iconified host window
  bool maximized = false;
  bool modal = false;       // its owner takes no input while it shows
  bool active = false;      // PM's active window (or the one that owns the active popup)
};

// What a host with its own window manager did to a top-level window, for the frame.
enum class HostChange { Moved, Minimized, Restored, Maximized, CloseAsked, Activated };

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The composition of area (desktop coordinates, not empty) with the screen PS's canvas
  // (may be null) drawn above the windows.
  virtual std::unique_ptr<Composition> Compose(const RECTL& area,
                                               std::shared_ptr<os2gpi::Canvas> overlay) = 0;

  // Raw input in desktop coordinates. button is PM's (1 to 3); notches of the wheel are
  // positive turned away from the user; a key as the input path takes it (vk a VK_
  // value or 0, ch the character or 0, shifts as KC_SHIFT, KC_CTRL and KC_ALT).
  virtual void MouseMove(LONG x, LONG y) = 0;
  virtual void MouseButton(int button, bool down, LONG x, LONG y) = 0;
  virtual void MouseWheel(int notches, LONG x, LONG y) = 0;
  virtual void Key(USHORT vk, USHORT ch, UCHAR scan, ULONG kcShifts, bool down) = 0;
  // The keyboard's context-menu key.
  virtual void ContextMenuKey() = 0;
  // The shift keys (KC_SHIFT, KC_CTRL, KC_ALT) not in kcShifts were released where the
  // program saw no release (its window was hidden or had lost the focus): they no longer
  // count as pressed, and no key message is sent for them.
  virtual void ShiftKeysReleased(ULONG /*kcShifts*/) {}

  // The host window was closed: the program is asked to end.
  virtual void CloseRequested() = 0;
  // The host window follows the frames: iconified when they all are, and its restore
  // restores them.
  virtual DesktopFrames QueryDesktopFrames() = 0;
  virtual void RestoreMinimizedFrames() = 0;

  // For a screen with a host window for each top-level window. The showing top-level
  // windows, minimized ones too, bottom to top, taken at one moment.
  virtual std::vector<TopLevel> QueryTopLevels() = 0;
  // The host moved or sized one (rect in desktop coordinates, for Moved), minimized,
  // restored or maximized it, asked it to close or made it the active window: the frame
  // follows as for the system command it stands for. Never waits on a window procedure.
  virtual void HostChanged(HWND hwnd, HostChange change, const RECTL& rect) = 0;
  // The screen's size changed (the one-window desktop resized by the host): the desktop
  // window, the system values of the screen's size and the windows that fill it follow,
  // and the whole desktop is invalidated. Called once the screen's own size (Width,
  // Height) and picture are the new ones; never waits on a window procedure.
  virtual void DesktopResized(LONG cx, LONG cy) = 0;

  // For a screen that speaks to host programs: the window manager's side of the
  // exchanges (one per screen), and the screen's side for its clipboard and drag loop
  // (held weakly; an empty one is taken back).
  virtual std::unique_ptr<HostDragSite> MakeHostDragSite() = 0;
  virtual void SetHostExchange(std::weak_ptr<HostExchange> exchange) = 0;
};

}  // namespace os2screen
