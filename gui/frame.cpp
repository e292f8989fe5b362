// Frames: definition, loading from a dialog template, the modal run, dismissal and
// destruction, and the subclass procedure of every loaded frame.
#include "gui/frame.h"

#include <cstring>
#include <new>

#include "gui/app.h"
#include "gui/diagnostics.h"
#include "gui/events.h"
#include "gui/help.h"
#include "gui/runtime_error.h"

namespace {

// Loads frames from dialog templates, runs them modally and tears them down, keeping the handles
// in the caller's GuiWindowRef. GuiDefineFrame records what to load; GuiLoadWindow creates the
// window and hangs a heap-allocated GuiFrameData on it; GuiProcessDialog shows it and blocks until
// dismissal; GuiDestroyWindow ends the window and frees the data. GuiShowModal runs load, process
// and destroy in that order. In between, GuiFrameSubclassProc sees the window's messages first and
// hands on what it does not answer itself to the procedure saved in that data.
bool IsKind(const GuiWindowRef& reference, const char* kind) noexcept {
  return std::strcmp(reference.kind, kind) == 0;
}

// PM_NOREMOVE leaves the WM_QUIT in the queue, so the message loop that is meant to end on it
// still receives it.
bool QuitWaiting() noexcept {
  QMSG message{};
  return WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// Every child of the client gets the client as owner, so that notifications reach it.
void OwnChildren(HWND client) noexcept {
  HENUM children = WinBeginEnumWindows(client);
  for (HWND child = WinGetNextWindow(children); child != 0; child = WinGetNextWindow(children))
    WinSetOwner(child, client);
  WinEndEnumWindows(children);
}

// Menu, accelerator table and icon share the frame's id, and each is optional: a load that gives 0
// just skips its step.
void LoadFrameResources(HWND frame, HMODULE module, ULONG id) noexcept {
  if (HWND menu = WinLoadMenu(frame, module, id)) {
    WinSubclassWindow(menu, GuiMenuProc);
    // The menu already exists when GuiMenuProc is put in front of it, so WM_CREATE is sent by hand
    // to let that procedure see one.
    WinSendMsg(menu, WM_CREATE, MPVOID, MPVOID);
  }
  if (HACCEL table = WinLoadAccelTable(GuiGetApp().anchorBlock, module, id))
    WinSetAccelTable(GuiGetApp().anchorBlock, table, frame);
  if (HPOINTER icon = WinLoadPointer(HWND_DESKTOP, module, id))
    WinSendMsg(frame, WM_SETICON, MPFROMLONG(icon), MPVOID);
  // The frame has to lay itself out again, because a menu may have joined its controls.
  WinSendMsg(frame, WM_UPDATEFRAME, MPVOID, MPVOID);
}

// Windows of other threads owned by the frame or its client lose that owner, so that they
// do not go down with the frame.
void ReleaseForeignOwned(HWND frame, HWND client) noexcept {
  PID process = 0;
  TID thread = 0;
  WinQueryWindowProcess(frame, &process, &thread);
  HENUM windows = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND window = WinGetNextWindow(windows); window != 0; window = WinGetNextWindow(windows)) {
    if (window == frame) continue;
    HWND owner = WinQueryWindow(window, QW_OWNER);
    if (owner == 0 || (owner != frame && owner != client)) continue;
    PID otherProcess = 0;
    TID otherThread = 0;
    WinQueryWindowProcess(window, &otherProcess, &otherThread);
    if (otherThread != thread) WinSetOwner(window, 0);
  }
  WinEndEnumWindows(windows);
}

// Selects the application's help file when the frame did not select a library itself.
void SelectHelp(HWND frame, const char* line) noexcept {
  GuiApp& app = GuiGetApp();
  if (app.helpInstance != 0)
    WinSendMsg(app.helpInstance, HM_SET_ACTIVE_WINDOW, MPFROMLONG(frame), MPFROMLONG(frame));
  // A nonzero answer means the frame chose its own library, and the application's file must not
  // replace it.
  if (LONGFROMMR(WinSendMsg(frame, WM_GUISELECTHELP, MPVOID, MPVOID)) != 0) return;
  GuiSetHelpLibrary(app.helpFileName, 0);
  // The line serves as the format and needs exactly one %s, which takes the help file name.
  GuiTraceFormat(line, app.helpFileName);
}

}  // namespace

// QWL_USER is read as GuiFrameData only when GuiDataIndex answers 0xFFFF. For 0 or a window with
// another index the result is null, so callers must test it.
GuiFrameData* GuiQueryFrameData(HWND frame) noexcept {
  if (frame == 0 || GuiDataIndex(frame) != 0xFFFF) return nullptr;
  return static_cast<GuiFrameData*>(WinQueryWindowPtr(frame, QWL_USER));
}

void GuiDefineFrame(GuiWindowRef& frame, LONG id, const char* kind, PFNWP procedure,
                    HMODULE module) noexcept {
  frame.module = module;
  frame.id = id;
  frame.procedure = procedure;
  // The kind must be set before the client is worked out below, because IsKind reads it from the
  // reference.
  GuiSetKind(frame, kind);
  frame.parent = GuiDesktopWindow.window != 0 ? GuiDesktopWindow.window : HWND_DESKTOP;
  frame.client = IsKind(frame, "Frame") ? WinWindowFromID(frame.window, FID_CLIENT) : frame.window;
}

LONG GuiLoadWindow(GuiWindowRef& frame, const GuiWindowRef& owner) noexcept {
  // A waiting WM_QUIT makes the load answer 0 without reporting an error, so no new window opens
  // while the application is ending.
  if (QuitWaiting()) return 0;
  const bool isFrame = IsKind(frame, "Frame");
  HWND window = WinLoadDlg(frame.parent, owner.client, isFrame ? nullptr : frame.procedure,
                           frame.module, static_cast<ULONG>(frame.id), &frame);
  if (window == 0)
    return GuiRuntimeError(GUIERR_WINDOW_LOAD_FAILED,
                           static_cast<LONG>(WinGetLastError(GuiGetApp().anchorBlock)), nullptr);
  auto* data = new (std::nothrow) GuiFrameData;
  if (data == nullptr) {
    WinDestroyWindow(window);
    return GuiRuntimeError(GUIERR_WINDOW_LOAD_FAILED, 0, nullptr);
  }
  // The id is kept for the WM_CONTROLPOINTER case of the subclass procedure, which compares
  // against it.
  data->id = WinQueryWindowUShort(window, QWS_ID);
  data->oldProcedure = WinSubclassWindow(window, GuiFrameSubclassProc);
  WinSetWindowPtr(window, QWL_USER, data);

  HWND client = isFrame ? WinWindowFromID(window, FID_CLIENT) : window;
  if (isFrame && client != 0) OwnChildren(client);
  LoadFrameResources(window, frame.module, static_cast<ULONG>(frame.id));
  if (isFrame || IsKind(frame, "Dialog")) {
    HWND first = WinEnumDlgItem(client != 0 ? client : window, 0, EDI_FIRSTTABITEM);
    // The first tab stop, or else the client, is parked in the focus slot, where GuiProcessDialog
    // picks it up.
    WinSetWindowULong(window, QWL_HWNDFOCUSSAVE, first != 0 ? first : client);
  }
  frame.window = window;
  frame.client = client;
  // Sent last, when frame.window and frame.client are both set, so that the handler can work with
  // the reference.
  WinSendMsg(client, WM_GUIWINDOWLOADED, MPVOID, MPVOID);
  return 1;
}

SHORT GuiProcessDialog(GuiWindowRef& frame) noexcept {
  HWND window = frame.window;
  if (window == 0)
    return static_cast<SHORT>(GuiRuntimeError(GUIERR_WINDOW_NOT_CREATED, 0, nullptr));
  // A dismissal mark from an earlier run is cleared, so that the same window can be processed
  // again.
  WinSetWindowBits(window, QWS_FLAGS, 0, FF_DLGDISMISSED);
  WinShowWindow(window, TRUE);
  HWND focus = WinQueryWindowULong(window, QWL_HWNDFOCUSSAVE);
  // The slot is emptied before activation, and the remembered window gets the focus explicitly
  // afterwards.
  WinSetWindowULong(window, QWL_HWNDFOCUSSAVE, 0);
  WinSetActiveWindow(HWND_DESKTOP, window);
  if (focus != 0) WinSetFocus(HWND_DESKTOP, focus);
  return static_cast<SHORT>(WinProcessDlg(window));
}

// Answers -1 when the load gives 0, as with a waiting WM_QUIT. A dialog dismissed with -1 looks
// the same to the caller.
SHORT GuiShowModal(GuiWindowRef& frame, const GuiWindowRef& owner) noexcept {
  if (GuiLoadWindow(frame, owner) == 0) return -1;
  SHORT result = GuiProcessDialog(frame);
  GuiDestroyWindow(frame);
  return result;
}

LONG GuiDismissDialog(GuiWindowRef& frame, SHORT result) noexcept {
  if (frame.window == 0) return GuiRuntimeError(GUIERR_WINDOW_NOT_CREATED, 0, nullptr);
  return WinDismissDlg(frame.window, static_cast<USHORT>(result));
}

LONG GuiDestroyWindow(GuiWindowRef& frame) noexcept {
  HWND window = frame.window;
  if (window == 0) return GuiRuntimeError(GUIERR_WINDOW_NOT_CREATED, 0, nullptr);
  // This must come before WinDestroyWindow, which takes owned windows down along with their owner.
  ReleaseForeignOwned(window, frame.client);
  // The data is fetched while the window still exists and deleted only after it is gone, because
  // the subclass procedure still reads oldProcedure during the messages of destruction.
  GuiFrameData* data = GuiQueryFrameData(window);
  WinDestroyWindow(window);
  if (data != nullptr) {
    delete data->pointer;
    delete data;
  }
  // With the handles at 0, a second destroy or a late dismissal reports an error instead of using
  // a dead handle.
  frame.window = 0;
  frame.client = 0;
  return 1;
}

MRESULT GuiFrameSubclassProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  GuiFrameData* data = static_cast<GuiFrameData*>(WinQueryWindowPtr(window, QWL_USER));
  PFNWP old = data != nullptr ? data->oldProcedure : WinDefWindowProc;
  switch (message) {
    case WM_ACTIVATE:
      if (SHORT1FROMMP(first) != 0) {
        SelectHelp(window, "activate sent 0 - %s");
      } else if (HWND help = GuiGetApp().helpInstance) {
        WinSendMsg(help, HM_SET_ACTIVE_WINDOW, MPVOID, MPVOID);
      }
      break;
    case WM_INITMENU:
      SelectHelp(window, "menuinit sent 0 - %s");
      break;
    case WM_CONTROLPOINTER: {
      const USHORT id = SHORT1FROMMP(first);
      // Over these frame parts, or the frame itself, the proposed pointer is returned unchanged
      // and the old procedure is not asked.
      if (id == FID_SYSMENU || id == FID_TITLEBAR || id == FID_MINMAX ||
          (data != nullptr && id == data->id))
        return second;
      break;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* swp = static_cast<const SWP*>(PVOIDFROMMP(first));
      // Showing or hiding acts on the frame, so the client is told through a WM_SHOW of its own.
      if (HWND client = WinWindowFromID(window, FID_CLIENT); client != 0 && swp != nullptr) {
        if (swp->fl & SWP_SHOW) WinSendMsg(client, WM_SHOW, MPFROMLONG(TRUE), MPVOID);
        if (swp->fl & SWP_HIDE) WinSendMsg(client, WM_SHOW, MPFROMLONG(FALSE), MPVOID);
      }
      break;
    }
    case WM_QUERYHELPINFO:
      return MRFROMLONG(GuiGetApp().helpInstance);
    case WM_GUIDATAINDEX:
      return MRFROMLONG(GUI_NO_DATA_INDEX);
    default:
      break;
  }
  return old(window, message, first, second);
}
