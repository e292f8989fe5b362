// A frame's messages turned into its event procedures named "Frame.Control.Event".
#include <cstring>

#include "gui/events.h"
#include "gui/frame.h"
#include "gui/help.h"

namespace {

// An event of the frame's message, without control or thread details yet.
GuiEvent EventOf(HWND window, ULONG message, MPARAM first, MPARAM second) {
  GuiEvent event;
  event.window = window;
  event.message = message;
  event.first = first;
  event.second = second;
  return event;
}

// One row names the event for a notification code sent by a control of one of the listed window
// classes. Slots that are not needed hold nullptr.
struct NotifyName {
  const char* classNames[4];
  USHORT code;
  const char* event;
};

// Class and code must both match, and the first matching row wins. Names such as "#3" are how PM
// spells its own preregistered classes, so standard controls and the GUI classes share a row.
constexpr NotifyName kNotifyNames[] = {
    {{"#3", "GUIBUTTON", "GUIPICBUTTON", nullptr}, BN_CLICKED, "Click"},
    {{"#3", "GUIBUTTON", "GUIPICBUTTON", nullptr}, BN_DBLCLICKED, "DblClick"},
    {{"#6", "GUIENTRYFIELD", "GUIXENTRYFLD", nullptr}, EN_SETFOCUS, "GotFocus"},
    {{"#6", "GUIENTRYFIELD", "GUIXENTRYFLD", nullptr}, EN_KILLFOCUS, "LostFocus"},
    {{"#6", "GUIENTRYFIELD", "GUIXENTRYFLD", nullptr}, EN_CHANGE, "Change"},
    {{"#7", "GUILISTBOX", "#2", "GUICOMBOBOX"}, LN_SELECT, "Select"},
    {{"#7", "GUILISTBOX", "#2", "GUICOMBOBOX"}, LN_ENTER, "Enter"},
    {{"GUITIMER", nullptr, nullptr, nullptr}, 0x100A, "Tick"},
};

bool NamesClass(const NotifyName& entry, const char* className) noexcept {
  for (const char* name : entry.classNames)
    if (name != nullptr && std::strcmp(name, className) == 0) return true;
  return false;
}

}  // namespace

const char* GuiNotifyEventName(HWND control, USHORT code) noexcept {
  // Starts empty so that a null control matches no row and gets the general GUI_NOTIFY_EVENT name.
  char className[32] = "";
  if (control != 0) WinQueryClassName(control, sizeof className, className);
  for (const NotifyName& entry : kNotifyNames)
    if (entry.code == code && NamesClass(entry, className)) return entry.event;
  return GUI_NOTIFY_EVENT;
}

GuiFrameEvents::GuiFrameEvents(GuiWindowRef& frame, std::string frameName)
    : frame_(frame), frameName_(std::move(frameName)) {}

// Registers the name used for a control id. Without it the event names below come out empty and
// dispatch leaves the control's messages to the default procedure.
GuiFrameEvents& GuiFrameEvents::control(USHORT id, std::string name) {
  controls_[id] = std::move(name);
  return *this;
}

// Overrides the class table for one control and code. It takes effect only when control() has also
// named that id, because controlEventName looks for the control first.
GuiFrameEvents& GuiFrameEvents::notification(USHORT controlId, USHORT code, std::string eventName) {
  notifications_[{controlId, code}] = std::move(eventName);
  return *this;
}

// The name must equal the string that dispatch builds. For frame "Main" with control 101 named
// "Ok", a command from 101 looks up "Main.Ok.Click".
GuiFrameEvents& GuiFrameEvents::on(const std::string& eventName, GuiEventProcedure procedure) {
  procedures_[eventName] = std::move(procedure);
  return *this;
}

std::string GuiFrameEvents::commandEventName(USHORT controlId) const {
  auto control = controls_.find(controlId);
  if (control == controls_.end()) return std::string();
  return frameName_ + "." + control->second + ".Click";
}

std::string GuiFrameEvents::controlEventName(HWND frame, USHORT controlId, USHORT code) const {
  auto control = controls_.find(controlId);
  if (control == controls_.end()) return std::string();
  auto named = notifications_.find({controlId, code});
  // A name set through notification() wins. Otherwise the control's class decides, and its window
  // is looked up under the client window when the frame has one, else under the frame itself.
  const std::string event =
      named != notifications_.end()
          ? named->second
          : std::string(GuiNotifyEventName(
                WinWindowFromID(frame_.client != 0 ? frame_.client : frame, controlId), code));
  return frameName_ + "." + control->second + "." + event;
}

// Returns the procedure's own answer, or fallback when the name has no procedure or an empty one.
LONG GuiFrameEvents::run(const std::string& eventName, GuiEvent& event, LONG fallback) const {
  auto procedure = procedures_.find(eventName);
  if (procedure == procedures_.end() || !procedure->second) return fallback;
  return procedure->second(event);
}

// The fallback of 1 lets a frame without a Close procedure close. A procedure keeps the frame open
// by returning 0.
LONG GuiFrameEvents::closeQuery(HWND window, ULONG message, MPARAM first, MPARAM second) const {
  GuiEvent event = EventOf(window, message, first, second);
  return run(frameName_ + ".Close", event, 1);
}

MRESULT GuiFrameEvents::dispatch(HWND window, ULONG message, MPARAM first, MPARAM second) {
  // Answered ahead of the window check below, so the query works even while frame_.window is still
  // 0.
  if (message == WM_GUIGETWINDOW) {
    if (auto* target = static_cast<GuiWindowRef*>(PVOIDFROMMP(second))) *target = frame_;
    return nullptr;
  }
  auto base = [&] { return GuiDefFrameProc(WinDefDlgProc, window, message, first, second); };
  if (frame_.window == 0) return base();

  GuiEvent event = EventOf(window, message, first, second);
  switch (message) {
    case WM_GUIWINDOWLOADED:
      run(frameName_ + ".Create", event, 0);
      run(frameName_ + ".Size", event, 0);
      return nullptr;
    case WM_COMMAND:
      event.controlId = SHORT1FROMMP(first);
      // A command is consumed only when a procedure exists for it; the others go on to the default
      // procedure.
      if (std::string name = commandEventName(event.controlId);
          !name.empty() && procedures_.count(name)) {
        run(name, event, 0);
        return nullptr;
      }
      return base();
    case WM_CONTROL: {
      event.controlId = SHORT1FROMMP(first);
      event.code = SHORT2FROMMP(first);
      std::string name = controlEventName(window, event.controlId, event.code);
      if (name.empty() || !procedures_.count(name)) return base();
      // A refused entry has not raised the counter, so this path must return without the matching
      // GuiEventGuard(0).
      if (GuiEventGuard(static_cast<LONG>(LONGFROMMP(first))) == 0) return nullptr;
      run(name, event, 0);
      // Gives back the level entered above. Without it the shared counter would stay one higher
      // after each notification until further entries are refused.
      GuiEventGuard(0);
      return nullptr;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* swp = static_cast<const SWP*>(PVOIDFROMMP(first));
      if (swp != nullptr && (swp->fl & SWP_SIZE)) {
        // The broadcast is sent, not posted, so the descendants have handled the resize before the
        // Size procedure runs. A plain move does neither.
        GuiBroadcast(window, WM_GUIPARENTRESIZED, MPVOID, MPVOID);
        run(frameName_ + ".Size", event, 0);
      }
      return base();
    }
    case WM_ACTIVATE:
      run(frameName_ + (SHORT1FROMMP(first) != 0 ? ".Activate" : ".Deactivate"), event, 0);
      return base();
    case WM_CLOSE:
      if (closeQuery(window, message, first, second) != 0) GuiDismissDialog(frame_, 0);
      return nullptr;
    case WM_DESTROY:
      run(frameName_ + ".Destroy", event, 0);
      return base();
    case WM_GUITHREADENDED:
      event.thread = GuiThreadHandleFrom(static_cast<GuiThread*>(PVOIDFROMMP(first)));
      event.threadResult = static_cast<LONG>(LONGFROMMP(second));
      run(frameName_ + ".ThreadEnded", event, 0);
      event.thread = GuiNoThread();
      return nullptr;
    case WM_GUIQUERYQUIT:
      // Unlike WM_CLOSE, consent here dismisses nothing; it only lets the default procedure
      // answer.
      if (closeQuery(window, message, first, second) == 0) return nullptr;
      return base();
    case WM_GUISELECTHELP:
      GuiSetHelpLibrary(nullptr, 0);
      return MRFROMLONG(1);
    default:
      return base();
  }
}
