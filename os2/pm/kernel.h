// The window manager's state: the window table, classes, message queues and the
// desktop. One lock guards all of it; window procedures, hooks and sends always run
// with the lock released.
//
// Who does what:
//   window.cpp, tree.cpp, words.cpp, geometry.cpp, paint.cpp, focus.cpp: windows
//   queue.cpp, send.cpp, hooks.cpp, timers.cpp, shutdown.cpp: messages
//   frame*.cpp, titlebar.cpp, dialog*.cpp, button.cpp, static.cpp: frames and dialogs
//   presparams.cpp, sysvalues.cpp, pmresources.cpp, accel.cpp, menu_load.cpp, switch.cpp
//   ../screen/: the screens, composition and the input path
//   ../gpi/: drawing
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "os2/pmgpi.h"
#include "os2/pmwin.h"

namespace os2gpi {
class Canvas;
}

namespace os2pm {

struct MessageQueue;

struct WindowClass {
  std::string name;  // predefined classes: "#1" for WC_FRAME (0xFFFF0001) and so on
  PFNWP proc = nullptr;
  ULONG style = 0;  // CS_ flags
  ULONG cbWindowData = 0;
  bool system = false;  // a predefined class
};

// One presentation parameter of a window.
struct PresParam {
  ULONG id;
  std::vector<BYTE> value;
};

// Posted messages carry this in QMSG::reserved when they are raw input from the input
// path; the queue hands them to os2input::PrepareInputMessage as it retrieves them.
constexpr ULONG kInputMessage = 0x494E5054;  // "INPT"

struct Window {
  HWND hwnd = NULLHANDLE;
  const WindowClass* cls = nullptr;  // classes are never freed
  PFNWP proc = nullptr;              // current procedure (after subclassing)
  ULONG style = 0;                   // QWL_STYLE: WS_ flags and the class's own bits
  USHORT id = 0;                     // QWS_ID
  HWND parent = NULLHANDLE;          // the desktop, the object window or a window
  HWND owner = NULLHANDLE;
  std::vector<HWND> children;  // z-order, topmost first
  LONG x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent's lower left
  std::string text;                   // the window text WinDefWindowProc keeps
  std::vector<BYTE> words;            // cbWindowData bytes (frames: their own plus class)
  std::map<LONG, void*> wordPointers;  // whole pointers stored by WinSetWindowPtr
  MessageQueue* queue = nullptr;       // queue of the thread that created it
  std::vector<PresParam> presParams;
  // Update area in window coordinates (a bounding rectangle is kept).
  bool invalid = false;
  RECTL invalidRect{0, 0, 0, 0};
  bool updateEnabled = true;  // WinEnableWindowUpdate
  // Drawing surface, created at the first PS or paint; sized cx by cy.
  std::shared_ptr<os2gpi::Canvas> canvas;
  // A window that is being destroyed still answers its WM_DESTROY but no longer counts as
  // a window for WinIsWindow once destroyed is set.
  bool destroying = false;
  bool destroyed = false;
  // Restored position of a minimized or maximized frame.
  SWP restore{};
};

// A message sent from one thread to a window of another: the sender waits until done.
struct SentMessage {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  MRESULT result = nullptr;
  bool done = false;
  MessageQueue* sender = nullptr;
};

struct Timer {
  HWND hwnd;  // NULLHANDLE: a queue timer
  ULONG id;
  ULONG interval;         // ms
  ULONGLONG due;          // WinGetCurrentTime-based time of the next tick (64-bit)
};

struct Hook {
  LONG kind;  // HK_
  PFN fn;
};

struct MessageQueue {
  HMQ hmq = NULLHANDLE;
  HAB hab = NULLHANDLE;
  TID tid = 0;
  PID pid = 0;
  std::deque<QMSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;  // waiting to be answered here
  std::vector<Timer> timers;
  std::vector<Hook> hooks;  // newest first
  bool quit = false;        // WM_QUIT posted and not yet retrieved
  bool shutdownCancelled = false;
  bool cancelShutdownAlways = false;
  int sendDepth = 0;     // how many sent messages this thread is answering now
  int waitingInGet = 0;  // the thread waits in WinGetMsg/WinWaitMsg (for idleness)
  ULONG lastTime = 0;    // WinQueryMsgTime
  POINTL lastPos{0, 0};  // WinQueryMsgPos
  HACCEL accel = NULLHANDLE;
  std::condition_variable cv;  // waits with Kernel::mutex; notified on every change
  bool destroyed = false;
};

struct Kernel {
  std::mutex mutex;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // by name
  std::vector<MessageQueue*> queues;
  HWND desktop = NULLHANDLE;
  HWND object = NULLHANDLE;
  HWND focus = NULLHANDLE;
  HWND active = NULLHANDLE;   // the active frame (top-level window)
  HWND capture = NULLHANDLE;  // mouse capture
  POINTL pointerPos{0, 0};    // desktop coordinates
  ULONG nextHandle = 0x80000001;  // window handles count up and are never reused
  ULONG nextQueue = 1;
};

// The kernel; created (with the desktop and object windows) on first use.
Kernel& K();

// With K().mutex held: the live window, or nullptr. HWND_DESKTOP and HWND_OBJECT name
// the desktop and object windows. A window with destroyed set is not found.
Window* FindWindow(HWND hwnd);
std::shared_ptr<Window> FindWindowShared(HWND hwnd);
// The handle HWND_DESKTOP and HWND_OBJECT stand for; others unchanged.
HWND RealHandle(HWND hwnd);

// The calling thread's queue, or nullptr (thread-local; no lock needed).
MessageQueue* CurrentQueue();

// Calls the window's procedure on the calling thread (no lock held): answers 0 for a
// window that is gone.
MRESULT CallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// With K().mutex held: appends to the queue and wakes its thread.
void PostLocked(MessageQueue* queue, const QMSG& qmsg);
// With K().mutex held: wakes the queue's thread (an update area or a timer changed).
void WakeLocked(MessageQueue* queue);
// With K().mutex held: drops the window's posted messages and timers (at destruction).
void PurgeWindowLocked(HWND hwnd);

// With K().mutex held: the topmost window of the queue that needs WM_PAINT (a parent
// before its children), or NULLHANDLE.
HWND NextWindowToPaintLocked(MessageQueue* queue);

// With K().mutex held: the window's rectangle in desktop coordinates, and whether it and
// all its ancestors are visible (and not minimized away).
RECTL DesktopRectLocked(const Window& w);
bool ShowingLocked(const Window& w);

// Notifies the screen that this part of the desktop (desktop coordinates) must be
// composed again; may be called with or without K().mutex held.
void DesktopChanged(const RECTL& rcl);
void DesktopChangedAll();

// The last error of the calling thread (WinGetLastError).
void SetLastError(ULONG code, ULONG severity = SEVERITY_ERROR);

// Predefined window classes: the procedures of the classes built so far. Each is
// registered under "#n" (n the low word of its WC_ value) when the kernel starts.
MRESULT FrameWndProc(HWND, ULONG, MPARAM, MPARAM);     // WC_FRAME
MRESULT TitleBarWndProc(HWND, ULONG, MPARAM, MPARAM);  // WC_TITLEBAR
MRESULT ButtonWndProc(HWND, ULONG, MPARAM, MPARAM);    // WC_BUTTON
MRESULT StaticWndProc(HWND, ULONG, MPARAM, MPARAM);    // WC_STATIC
void RegisterSystemClassesLocked();                    // system_classes.cpp

// The class name a WC_ value or a "#n" string stands for ("#n"), or the name itself.
std::string ClassKey(PCSZ pszClassName);

// Dialog units of a window's dialog font: pels per 4 horizontal and per 8 vertical
// units (frames and dialogs).
SIZEL DialogBaseUnits(HWND hwnd);

// Window text helpers for the kernel's own classes.
std::string WindowTextLocked(const Window& w);

}  // namespace os2pm
