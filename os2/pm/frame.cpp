// The frame window class (WC_FRAME): its controls made at WM_CREATE, the layout messages,
// WM_CLOSE and WM_SYSCOMMAND, activation and the focus it keeps, accelerators, its icon,
// and the messages of its controls passed on to the client.
#include <algorithm>
#include <utility>
#include <vector>

#include "frame.h"

namespace os2pm {

namespace frame {

namespace {

bool IsDescendant(HWND hwnd, HWND ancestor) {
  for (HWND h = WinQueryWindow(hwnd, QW_PARENT); h; h = WinQueryWindow(h, QW_PARENT))
    if (h == ancestor) return true;
  return false;
}

bool IsFrameControlId(ULONG id) { return id >= FID_SYSMENU && id <= FID_HORZSCROLL; }

bool TakesFocus(HWND hwnd) { return hwnd && WinIsWindowVisible(hwnd) && WinIsWindowEnabled(hwnd); }

// The window the focus goes to when the frame becomes active: the one it kept, else its
// client, else its first tab stop.
HWND FocusTarget(HWND frame) {
  const HWND saved = WinQueryWindowULong(frame, QWL_HWNDFOCUSSAVE);
  if (WinIsWindow(NULLHANDLE, saved) && IsDescendant(saved, frame) && TakesFocus(saved))
    return saved;
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  if (TakesFocus(client)) return client;
  for (HWND h = WinQueryWindow(frame, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
    if (IsFrameControlId(WinQueryWindowUShort(h, QWS_ID))) continue;
    if ((WinQueryWindowULong(h, QWL_STYLE) & WS_TABSTOP) && TakesFocus(h)) return h;
  }
  return NULLHANDLE;
}

bool IsMinimized(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED) != 0; }

// Gives the focus back to what the frame kept, unless it already lies inside the frame.
void RestoreFocus(HWND frame) {
  if (IsMinimized(frame)) return;
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (focus && focus != frame && IsDescendant(focus, frame)) return;
  const HWND target = FocusTarget(frame);
  if (target && target != focus) WinSetFocus(HWND_DESKTOP, target);
}

void InvalidateTitleBar(HWND hwnd) {
  if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR)) WinInvalidateRect(title, nullptr, FALSE);
}

// A minimized frame is drawn by the screen from its icon and text: tell it they changed.
void IconChanged(HWND hwnd) {
  RECTL rcl{};
  {
    std::lock_guard<std::mutex> lock(K().mutex);
    const Window* w = FindWindow(hwnd);
    if (!w || !(w->style & WS_MINIMIZED)) return;
    rcl = DesktopRectLocked(*w);
  }
  DesktopChanged(rcl);
}

// The look follows the activation; the focus the frame kept comes back through
// WinSetActiveWindow, or through WM_SETFOCUS when the frame itself gets it.
void Activate(HWND hwnd, bool active) {
  const USHORT flags = WinQueryWindowUShort(hwnd, QWS_FLAGS);
  WinSetWindowUShort(hwnd, QWS_FLAGS,
                     static_cast<USHORT>(active ? flags | FF_ACTIVE : flags & ~FF_ACTIVE));
  InvalidateTitleBar(hwnd);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

void SysCommand(HWND hwnd, USHORT command) {
  switch (command) {
    case SC_CLOSE:
      WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      break;
    case SC_MINIMIZE:
      WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_ACTIVATE);
      break;
    case SC_RESTORE:
      WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE);
      break;
    case SC_HIDE:
      WinShowWindow(hwnd, FALSE);
      break;
    default:
      break;
  }
}

void Resized(HWND hwnd) {
  if (IsMinimized(hwnd)) {
    IconChanged(hwnd);
    return;
  }
  Reformat(hwnd);
  // The maximize button turns into the restore button and back.
  if (HWND minMax = WinWindowFromID(hwnd, FID_MINMAX)) WinInvalidateRect(minMax, nullptr, FALSE);
  if (WinQueryFocus(HWND_DESKTOP) == hwnd) RestoreFocus(hwnd);
}

MRESULT TranslateAccel(HWND hwnd, PQMSG pqmsg) {
  if (!pqmsg) return MRFROMLONG(FALSE);
  const HAB hab = AnchorOf(hwnd);
  HACCEL accel = WinQueryAccelTable(hab, hwnd);
  if (!accel) accel = WinQueryAccelTable(hab, NULLHANDLE);
  // Accelerators come first, then the keys of the frame's menus.
  if (WinTranslateAccel(hab, hwnd, accel, pqmsg)) return MRFROMLONG(TRUE);
  return MRFROMLONG(TranslateMenuKey(hwnd, pqmsg));
}

void Created(HWND hwnd, const FrameData& data, const CREATESTRUCT* create) {
  CreateControls(hwnd, data);
  if (data.flCreateFlags & FCF_TASKLIST) {
    SWCNTRL entry{};
    entry.hwnd = hwnd;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    if (create && create->pszText) {
      std::string title = create->pszText;
      title.resize(std::min<size_t>(title.size(), MAXNAMEL));
      std::copy(title.begin(), title.end(), entry.szSwtitle);
    }
    WinAddSwitchEntry(&entry);
  }
  Reformat(hwnd);
}

// Messages of the frame controls (menu, scroll bars) and of accelerators that reach the
// frame as the controls' owner; the client is where the program handles them.
bool GoesToClient(ULONG msg) {
  switch (msg) {
    case WM_COMMAND:
    case WM_HELP:
    case WM_CONTROL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return true;
    default:
      return false;
  }
}

// The messages this thread is handing from a frame to its client: a client whose default
// passes one back to its owner (the frame) must not start the round again.
class ForwardGuard {
 public:
  ForwardGuard(HWND hwnd, ULONG msg) : entry_(hwnd, msg) { Active().push_back(entry_); }
  ~ForwardGuard() { Active().pop_back(); }
  ForwardGuard(const ForwardGuard&) = delete;
  ForwardGuard& operator=(const ForwardGuard&) = delete;
  static bool Busy(HWND hwnd, ULONG msg) {
    const auto& a = Active();
    return std::find(a.begin(), a.end(), std::pair(hwnd, msg)) != a.end();
  }

 private:
  static std::vector<std::pair<HWND, ULONG>>& Active() {
    thread_local std::vector<std::pair<HWND, ULONG>> active;
    return active;
  }
  std::pair<HWND, ULONG> entry_;
};

}  // namespace

bool IsFrame(HWND hwnd) {
  std::lock_guard<std::mutex> lock(K().mutex);
  const Window* w = FindWindow(hwnd);
  return w && w->cls && (w->cls->style & CS_FRAME) && w->words.size() >= FRAME_CLASS_WINDOW_WORDS;
}

HAB AnchorOf(HWND hwnd) { return WinQueryAnchorBlock(hwnd); }

bool IsActive(HWND hwnd) { return (WinQueryWindowUShort(hwnd, QWS_FLAGS) & FF_ACTIVE) != 0; }

}  // namespace frame

using namespace frame;

MRESULT FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      Created(hwnd, ReadFrameData(PVOIDFROMMP(mp1)),
              static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_DESTROY:
      ReleaseResources(hwnd);
      RemoveSwitchEntriesOf(hwnd);
      break;
    case WM_SIZE:
      Resized(hwnd);
      return MRFROMLONG(0);
    case WM_PAINT:
      PaintFrame(hwnd);
      return MRFROMLONG(0);
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(FALSE);
    case WM_CLOSE:
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) {
        WinSendMsg(client, WM_CLOSE, mp1, mp2);
        return MRFROMLONG(0);
      }
      break;
    case WM_SYSCOMMAND:
      SysCommand(hwnd, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
      // A press on the sizing border: a host window manager sizes the frame's host window.
      if (HostSizeFromBorder(hwnd, mp1)) return MRFROMLONG(TRUE);
      break;
    case kRestoreFromHostMessage:
      WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                      SWP_RESTORE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
      return MRFROMLONG(0);
    case WM_ACTIVATE:
      Activate(hwnd, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(0);
    case WM_SETFOCUS:
      if (SHORT1FROMMP(mp2)) RestoreFocus(hwnd);
      return MRFROMLONG(0);
    case WM_TRANSLATEACCEL:
      return TranslateAccel(hwnd, static_cast<PQMSG>(PVOIDFROMMP(mp1)));
    case WM_QUERYICON:
      return MRFROMLONG(WinQueryWindowULong(hwnd, kQwlIcon));
    case WM_SETICON:
      WinSetWindowULong(hwnd, kQwlIcon, LONGFROMMP(mp1));
      IconChanged(hwnd);
      return MRFROMLONG(TRUE);
    case WM_QUERYACCELTABLE:
      return MRFROMLONG(WinQueryWindowULong(hwnd, kQwlAccel));
    case WM_SETACCELTABLE:
      WinSetWindowULong(hwnd, kQwlAccel, LONGFROMMP(mp1));
      return MRFROMLONG(TRUE);
    case WM_QUERYBORDERSIZE:
      return QueryBorderSize(hwnd, static_cast<PPOINTL>(PVOIDFROMMP(mp1)));
    case WM_SETBORDERSIZE:
      return SetBorderSize(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                           static_cast<SHORT>(SHORT1FROMMP(mp2)));
    case WM_CALCFRAMERECT:
      return CalcFrameRect(hwnd, static_cast<PRECTL>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2));
    case WM_FORMATFRAME:
      return FormatFrame(hwnd, static_cast<PSWP>(PVOIDFROMMP(mp1)),
                         static_cast<PRECTL>(PVOIDFROMMP(mp2)));
    case WM_QUERYFRAMECTLCOUNT:
      return QueryFrameCtlCount(hwnd);
    case WM_UPDATEFRAME:
      return UpdateFrame(hwnd, LONGFROMMP(mp1));
    case WM_MINMAXFRAME:
      return MRFROMLONG(FALSE);
    case WM_SETWINDOWPARAMS: {
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      const auto* params = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
      if (params && (params->fsStatus & WPM_TEXT)) {
        InvalidateTitleBar(hwnd);
        IconChanged(hwnd);
      }
      return result;
    }
    default:
      if (GoesToClient(msg) && !ForwardGuard::Busy(hwnd, msg)) {
        if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) {
          ForwardGuard guard(hwnd, msg);
          return WinSendMsg(client, msg, mp1, mp2);
        }
      }
      if (msg == WM_HELP && FrameHelpRequested(hwnd)) return MRFROMLONG(0);
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm

MRESULT WinDefFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return os2pm::FrameWndProc(hwnd, msg, mp1, mp2);
}
