// The display of the window manager: one desktop of a fixed size, composed from the
// windows' canvases. The headless screen keeps it in memory; the X11 screen shows it in
// one host window and feeds mouse and keyboard input into the input path.
#pragma once
#include <cairo.h>

#include <memory>
#include <string>

#include "os2/pmgpi.h"

namespace os2gpi {
class Canvas;
}

namespace os2screen {

// Starts the screen on first use: PM_SCREEN=headless, or no DISPLAY, gives the memory
// screen; else the X11 screen (the memory screen when the display cannot be opened).
// The size comes from PM_SCREEN_SIZE ("1024x768", the default).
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

// The program's title (the first switch-list entry): the X11 window's title.
void SetTitle(const std::string& title);
// The title last set (tests read it back).
std::string Title();
// The bell of the screen (X11: XBell); the memory screen counts them.
void Bell(ULONG waType);
ULONG BellCount();
// The pointer shape changed (WinSetPointer).
void PointerChanged();

// The canvas of the screen PS (WinGetScreenPS): the desktop's size, drawn above every
// window; made on first use. Call Invalidate for what was drawn into it.
std::shared_ptr<os2gpi::Canvas> ScreenOverlay();

// Ends the screen (at process exit or for tests).
void Shutdown();

}  // namespace os2screen

// What the desktop's top-level frames show, for the screen's host window (minmax.cpp):
// some frame in its normal or maximized state; none, but one at least minimized; none.
namespace os2pm::frame {
enum class DesktopFrames { Shown, AllMinimized, NoFrames };
DesktopFrames QueryDesktopFrames();
// Posts kRestoreFromHostMessage to every minimized top-level frame.
void RestoreMinimizedFrames();
}  // namespace os2pm::frame

// The input path: every mouse and keyboard event of a screen, of the automation and of
// the in-process test driver goes through here, in desktop coordinates.
namespace os2input {

enum class Button { One = 1, Two = 2, Three = 3 };

void MouseMove(LONG x, LONG y);
void MouseButton(Button button, bool down, LONG x, LONG y);
// The keyboard's context-menu key (Shift+F10 gives the same): WM_CONTEXTMENU to the focus
// window, at no pointer position.
void ContextMenuKey();
// Notches of the mouse wheel at the point: positive turned away from the user (up).
void MouseWheel(int notches, LONG x, LONG y);
// A key: vk a VK_ value or 0, ch the character (0 for none), scan the scan code; shift
// state as KC_SHIFT, KC_CTRL and KC_ALT. down false is the release.
void Key(USHORT vk, USHORT ch, UCHAR scan, ULONG kcShifts, bool down);

// Called by the queue as it retrieves a message marked kInputMessage: hit testing
// (WM_HITTEST), capture, activation on a click, WM_CONTROLPOINTER, double clicks and the
// translated messages (WM_BUTTON1CLICK, WM_CONTEXTMENU...) come from here. Answers false
// when the message is to be dropped; may post further messages.
bool PrepareInputMessage(QMSG& qmsg);

// Waits until every queue has handled all input and posted messages and waits for more
// (or the time-out passes); true when idle.
bool WaitForIdle(ULONG timeoutMs);

// The key state WinGetKeyState and WinGetPhysKeyState answer: 0x8000 while the key (a
// VK_ value, VK_BUTTON1..3 for the mouse buttons) or the scan code is down, 0x0001
// while it is toggled (every press flips it).
LONG KeyState(LONG vk);
LONG PhysKeyState(LONG scan);

}  // namespace os2input

namespace os2pm {

// The screen was closed: posts the shutdown WM_QUIT (mp1 0, mp2 1) to every queue that
// has not cancelled it, as SIGTERM and SIGINT do.
void RequestShutdown();

}  // namespace os2pm
