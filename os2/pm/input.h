// The input path: every mouse and keyboard event of a screen, of the automation and of
// the in-process test driver goes through here, in desktop coordinates.
#pragma once
#include "os2/pmwin.h"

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
// The shift keys not in kcShifts are up, though no release of theirs came (it went to a
// window of another program): they leave the key state and count as no lone key, and
// nothing is posted.
void ShiftKeysReleased(ULONG kcShifts);

// The press of PM's button on the window was handed to someone else (the host's window
// manager moves the frame from it): the button no longer counts as held, as its release
// may never come. A later press of the same window may still make a double click.
void ForgetPress(Button button, HWND hwnd);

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
