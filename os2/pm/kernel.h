// The window manager's state: the window table, classes, message queues and the
// desktop. One lock guards all of it; window procedures, hooks and sends always run
// with the lock released.
//
// Who does what:
//   window.cpp, tree.cpp, words.cpp, geometry.cpp, paint.cpp, focus.cpp: windows
//   queue.cpp, send.cpp, hooks.cpp, timers.cpp, shutdown.cpp: messages
//   frame*.cpp, titlebar.cpp, dialog*.cpp, button.cpp, static.cpp: frames and dialogs
//   presparams.cpp, sysvalues.cpp, pmresources.cpp, accel.cpp, menu_load.cpp, switch.cpp
//   input.cpp, compose.cpp, desktop.cpp: the input path and the desktop's picture
//   top_levels.cpp: the top-level windows as host windows, and the host's changes
//   drag*.cpp, clipboard.cpp, host_drag_site.cpp: drags, the clipboard, host exchanges
//   ../gpi/: drawing; ../screen/: the screens below, which the window manager drives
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
struct MenuData;  // menu_items.h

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
  std::vector<HWND> children;          // z-order, topmost first
  LONG x = 0, y = 0, cx = 0, cy = 0;   // relative to the parent's lower left
  std::string text;                    // the window text WinDefWindowProc keeps
  std::vector<BYTE> words;             // cbWindowData bytes (frames: their own plus class)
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
  // How many modal loops (WinProcessDlg) run this dialog now.
  int modalLoops = 0;
  // A frame on its way to the minimized state (from WM_MINMAXFRAME, where a program may
  // hide it, until the state is applied): a host desktop counts it minimized already.
  bool minimizing = false;
  // The place a host window manager last gave the window (desktop coordinates), while a
  // kHostChangeMessage that takes it waits in the window's queue.
  bool hostMovePending = false;
  RECTL hostMove{};
  // Menu windows (WC_MENU): their items, as WinLoadMenu/WinCreateMenu read them
  // (menu_items.h); freed with the window.
  std::shared_ptr<MenuData> menu;
  // The private record of a predefined class's window (a list box's items, an entry
  // field's text...), made by its procedure at WM_CREATE and freed with the window. Use
  // ClassState<T>(hwnd) to reach it.
  std::shared_ptr<void> classState;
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
  ULONG interval;  // ms
  ULONGLONG due;   // WinGetCurrentTime-based time of the next tick (64-bit)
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
  // The thread runs a window procedure, or holds a message it retrieved and has not
  // dispatched yet: it is busy unless it waits for messages again (a modal loop).
  std::atomic<int> working{0};
  std::atomic<bool> retrieved{false};
  ULONG lastTime = 0;    // WinQueryMsgTime
  POINTL lastPos{0, 0};  // WinQueryMsgPos
  HACCEL accel = NULLHANDLE;
  std::condition_variable cv;  // waits with Kernel::mutex; notified on every change
  bool destroyed = false;
  // The pending WM_QUIT (valid while quit is set): it comes after the first quitAhead
  // posted messages; a shutdown quit can be cancelled by WinCancelShutdown.
  QMSG quitMsg{};
  size_t quitAhead = 0;
  bool quitFromShutdown = false;
  ULONG statusSeen = 0;  // WinQueryQueueStatus: the bits reported by the last call
};

struct Kernel {
  std::mutex mutex;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // by name
  std::vector<MessageQueue*> queues;
  HWND desktop = NULLHANDLE;
  HWND object = NULLHANDLE;
  // The desktop window's size, readable without the lock (system values).
  std::atomic<LONG> desktopCx{0}, desktopCy{0};
  HWND focus = NULLHANDLE;
  HWND active = NULLHANDLE;       // the active frame (top-level window)
  HWND capture = NULLHANDLE;      // mouse capture
  POINTL pointerPos{0, 0};        // desktop coordinates
  ULONG nextHandle = 0x80000001;  // window handles count up and are never reused
  ULONG nextQueue = 1;
  std::vector<Hook>
      globalHooks;             // hooks for every queue (WinSetHook with NULLHANDLE), newest first
  ULONG nextQueueTimerId = 0;  // ids handed out for queue timers (no window)
  // Told (with the mutex) when a queue's thread has handled its messages and finds no more,
  // or a queue ends: the automation's waits look again then. settles counts the tellings.
  std::condition_variable settled;
  unsigned long settles = 0;
};

// The kernel; created (with the desktop and object windows) on first use.
Kernel& K();

// With K().mutex held: the live window, or nullptr. HWND_DESKTOP and HWND_OBJECT name
// the desktop and object windows. A window with destroyed set is not found.
Window* FindWindow(HWND hwnd);
std::shared_ptr<Window> FindWindowShared(HWND hwnd);
// With K().mutex held: the live window, or nullptr with PMERR_INVALID_HWND set.
Window* FindWindowOrErrorLocked(HWND hwnd);
// The handle HWND_DESKTOP and HWND_OBJECT stand for; others unchanged.
HWND RealHandle(HWND hwnd);

// WinDestroyWindow of another thread's window sends this to the window: its own thread
// then destroys it. CallWindowProc may run WinDestroyWindow(hwnd) for it in place of the
// procedure; WinDefWindowProc does so too.
constexpr ULONG kDestroyWindowMessage = 0x0FFF0001;
// Posted by the screen to a minimized top-level frame when its host window is restored:
// the frame shows again in its normal state and becomes active.
constexpr ULONG kRestoreFromHostMessage = 0x0FFF0003;
// Posted by the window system to a top-level window for what a host window manager did
// to it, or for a new desktop size (top_levels.h); CallWindowProc handles it on the
// window's own thread, whatever the procedure.
constexpr ULONG kHostChangeMessage = 0x0FFF0004;

// A button answers TRUE, also under a program's class that extends it and passes what it
// does not handle on (the test driver tells buttons by it).
constexpr ULONG kBmIsButton = 0x0FFF0002;

// The private record of a predefined class's window as type T (the class's procedure
// knows T), or nullptr for a window that is gone or has none. The record stays alive as
// long as the caller keeps the pointer.
template <class T>
std::shared_ptr<T> ClassState(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  Window* w = FindWindow(hwnd);
  return w ? std::static_pointer_cast<T>(w->classState) : nullptr;
}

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

// Registers the window manager with the screen (desktop.cpp), before the screen starts.
void ConnectScreen();

// Notifies the screen that this part of the desktop (desktop coordinates) must be
// composed again; may be called with or without K().mutex held.
void DesktopChanged(const RECTL& rcl);
void DesktopChangedAll();

// The last error of the calling thread (WinGetLastError).
void SetLastError(ULONG code, ULONG severity = SEVERITY_ERROR);

// Predefined window classes: the procedures of the classes built so far. Each is
// registered under "#n" (n the low word of its WC_ value) when the kernel starts.
MRESULT FrameWndProc(HWND, ULONG, MPARAM, MPARAM);       // WC_FRAME
MRESULT TitleBarWndProc(HWND, ULONG, MPARAM, MPARAM);    // WC_TITLEBAR
MRESULT ButtonWndProc(HWND, ULONG, MPARAM, MPARAM);      // WC_BUTTON
MRESULT StaticWndProc(HWND, ULONG, MPARAM, MPARAM);      // WC_STATIC
MRESULT MenuWndProc(HWND, ULONG, MPARAM, MPARAM);        // WC_MENU
MRESULT EntryFieldWndProc(HWND, ULONG, MPARAM, MPARAM);  // WC_ENTRYFIELD
MRESULT ListBoxWndProc(HWND, ULONG, MPARAM, MPARAM);     // WC_LISTBOX
MRESULT ComboBoxWndProc(HWND, ULONG, MPARAM, MPARAM);    // WC_COMBOBOX
MRESULT ScrollBarWndProc(HWND, ULONG, MPARAM, MPARAM);   // WC_SCROLLBAR
MRESULT MleWndProc(HWND, ULONG, MPARAM, MPARAM);         // WC_MLE
MRESULT SpinButtonWndProc(HWND, ULONG, MPARAM, MPARAM);  // WC_SPINBUTTON
MRESULT SliderWndProc(HWND, ULONG, MPARAM, MPARAM);      // WC_SLIDER
MRESULT NotebookWndProc(HWND, ULONG, MPARAM, MPARAM);    // WC_NOTEBOOK
void RegisterSystemClassesLocked();                      // system_classes.cpp

// The class name a WC_ value or a "#n" string stands for ("#n"), or the name itself.
std::string ClassKey(PCSZ pszClassName);

// Dialog units of a window's dialog font: pels per 4 horizontal and per 8 vertical
// units (frames and dialogs).
SIZEL DialogBaseUnits(HWND hwnd);

// Window text helpers for the kernel's own classes.
std::string WindowTextLocked(const Window& w);

// Starts the automation server (automation.cpp) once per process when PM_AUTOMATION
// names a socket path; WinInitialize calls it. The socket goes at process exit.
void StartAutomationIfRequested();

// Gives every text-mode child session a window of its own (session_windows.cpp);
// WinInitialize calls it.
void StartSessionWindows();

// Frames (minmax.cpp): WinSetWindowPos calls this with no lock held, before it applies
// anything, when a frame is asked for SWP_MINIMIZE, SWP_MAXIMIZE or SWP_RESTORE. It sends
// WM_MINMAXFRAME and, when the frame accepts, sets the new state (WS_MINIMIZED,
// WS_MAXIMIZED, the restore position) and puts that state's position and size in *pswp
// (SWP_MOVE | SWP_SIZE added). FALSE: refused; the call then leaves the state alone. For
// a window that is not a frame it answers TRUE and changes nothing.
BOOL FrameMinMax(HWND hwnd, PSWP pswp);

// Help (help_request.cpp): a WM_HELP that a frame handles itself (no client took it)
// goes to the program's HK_HELP hooks, then to the frame's help instance, which shows the
// panel of its help table. True when one of them took it.
bool FrameHelpRequested(HWND hwndFrame);

// Menus (menu_keys.cpp): a frame's WM_TRANSLATEACCEL calls this for a key no accelerator
// took. F10 or a lone Alt, Alt with an action bar mnemonic, Alt+Space and the Alt+Fn
// system keys turn the message in *pqmsg into the menu's (or the frame's WM_SYSCOMMAND);
// TRUE when it did.
BOOL TranslateMenuKey(HWND frame, PQMSG pqmsg);

}  // namespace os2pm
