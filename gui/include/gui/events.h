// The runtime's private window messages, the event nesting guard, the message statements,
// the common window procedures, and the dispatch of a frame's messages to its event
// procedures named "Frame.Control.Event".
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <string>

#include "os2.h"

#include "gui/thread.h"
#include "gui/window_ref.h"

inline constexpr ULONG WM_GUIDATAINDEX = 0x1001;
inline constexpr ULONG WM_GUIGETWINDOW = 0x1002;
inline constexpr ULONG WM_GUIGETPROPERTY = 0x1003;
inline constexpr ULONG WM_GUISETPROPERTY = 0x1004;
inline constexpr ULONG WM_GUIWINDOWLOADED = 0x1005;
inline constexpr ULONG WM_GUIPARENTRESIZED = 0x1006;
inline constexpr ULONG WM_GUITHREADENDED = 0x1007;
inline constexpr ULONG WM_GUIQUERYQUIT = 0x1008;
inline constexpr ULONG WM_GUISELECTHELP = 0x1009;

// The answer of frames and menus to WM_GUIDATAINDEX: no runtime window data.
inline constexpr ULONG GUI_NO_DATA_INDEX = 0x1FFFF;
// At most this many event procedures run nested inside each other.
inline constexpr LONG GUI_MAX_EVENT_DEPTH = 5;

// The process-wide event nesting counter, shared by every thread's frames.
extern std::atomic<LONG> GuiEventDepth;

// Non-zero enters an event (1: run it; 0: refused with runtime error 5, value as sub code,
// and the caller skips the event without leaving); 0 leaves one (answers 1).
LONG GuiEventGuard(LONG value) noexcept;

// WinSendMsg, except that the desktop and object windows are answered by GuiControlProc.
MRESULT GuiSendMsg(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;
// The offset of the window's runtime data in its window words, or -1 when it has none.
LONG GuiDataIndex(HWND window) noexcept;
// Sends the message to every descendant of the window.
BOOL GuiBroadcast(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;

// The common procedure that every runtime control class calls last.
MRESULT GuiControlProc(PFNWP base, HWND window, ULONG message, MPARAM first,
                       MPARAM second) noexcept;
// The default frame procedure that every frame's dialog procedure calls last (base
// WinDefDlgProc).
MRESULT GuiDefFrameProc(PFNWP base, HWND window, ULONG message, MPARAM first,
                        MPARAM second) noexcept;
// The subclass procedure of every loaded frame menu.
MRESULT GuiMenuProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;

// What an event procedure receives.
struct GuiEvent {
  HWND window = 0;  // the frame window
  ULONG message = 0;
  MPARAM first = nullptr;
  MPARAM second = nullptr;
  USHORT controlId = 0;    // WM_COMMAND and WM_CONTROL
  USHORT code = 0;         // WM_CONTROL notification code
  GuiThreadHandle thread;  // ThreadEnded
  LONG threadResult = 0;   // ThreadEnded
};

// An event procedure. Its answer matters for the close query ("Frame.Close": 0 refuses)
// and is otherwise ignored.
using GuiEventProcedure = std::function<LONG(GuiEvent&)>;

// The event names of WM_CONTROL notifications without a name of their own.
inline constexpr const char* GUI_NOTIFY_EVENT = "Notify";

// A frame's event procedures by name. A frame's dialog procedure answers with dispatch:
//   MRESULT AboutProc(HWND h, ULONG m, MPARAM a, MPARAM b) { return AboutEvents().dispatch(h, m, a,
//   b); }
// Frame events: "Frame.Create", "Frame.Size", "Frame.Activate", "Frame.Deactivate",
// "Frame.Close" (the close query), "Frame.Destroy", "Frame.ThreadEnded"; control events
// "Frame.Control.Click" (WM_COMMAND, and BN_CLICKED) and the WM_CONTROL notifications
// named with notification().
class GuiFrameEvents {
 public:
  GuiFrameEvents(GuiWindowRef& frame, std::string frameName);

  // Names the control or menu item with the id ("ExitButton").
  GuiFrameEvents& control(USHORT id, std::string name);
  // Names the WM_CONTROL notification code of the control's class (default names: 1
  // "Click", 2 "DblClick" for buttons ... see GuiNotifyEventName).
  GuiFrameEvents& notification(USHORT controlId, USHORT code, std::string eventName);
  // Sets the procedure of the full event name ("MainFrame.ExitButton.Click").
  GuiFrameEvents& on(const std::string& eventName, GuiEventProcedure procedure);

  // The full event name of a WM_COMMAND or WM_CONTROL from the control (empty when the
  // control has no name).
  std::string commandEventName(USHORT controlId) const;
  std::string controlEventName(HWND frame, USHORT controlId, USHORT code) const;

  // The dialog procedure's work for one message.
  MRESULT dispatch(HWND window, ULONG message, MPARAM first, MPARAM second);

  const std::string& name() const noexcept { return frameName_; }

 private:
  // Runs the named procedure when there is one; answers its result or fallback.
  LONG run(const std::string& eventName, GuiEvent& event, LONG fallback) const;
  LONG closeQuery(HWND window, ULONG message, MPARAM first, MPARAM second) const;

  GuiWindowRef& frame_;
  std::string frameName_;
  std::map<USHORT, std::string> controls_;
  std::map<std::pair<USHORT, USHORT>, std::string> notifications_;
  std::map<std::string, GuiEventProcedure> procedures_;
};

// The default event word of a WM_CONTROL notification from a window of the class:
// buttons 1 "Click", 2 "DblClick"; entry fields 1 "GotFocus", 2 "LostFocus", 4 "Change";
// list and combination boxes 1 "Select", 5 "Enter"; the timer 0x100A "Tick"; else "Notify".
const char* GuiNotifyEventName(HWND control, USHORT code) noexcept;
