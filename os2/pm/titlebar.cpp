// The title bar (WC_TITLEBAR): the frame's text on the active or inactive title colours,
// a drag that moves the frame, and a double click that maximizes or restores it.
#include "frame.h"

namespace os2pm {

namespace {

// The title bar's words: where the pointer held it, relative to the frame's origin.
constexpr LONG kQwsGrabX = 0;
constexpr LONG kQwsGrabY = 2;
constexpr LONG kQwsDragging = 4;

HWND FrameOf(HWND title) { return WinQueryWindow(title, QW_PARENT); }

// The pointer of a mouse message, in the coordinates of the frame's parent.
POINTL InFrameParent(HWND title, MPARAM mp1) {
  POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(title, WinQueryWindow(FrameOf(title), QW_PARENT), &p, 1);
  return p;
}

bool Movable(HWND frame) {
  return !(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED));
}

void Paint(HWND hwnd) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return;
  frame::UseRgb(hps);
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  const HWND owner = FrameOf(hwnd);
  const bool active = frame::IsActive(owner);
  const LONG back = frame::SysRgb(active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
  const LONG fore = frame::SysRgb(active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT);
  frame::Fill(hps, r, back);
  const LONG length = WinQueryWindowTextLength(owner);
  if (length > 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const LONG got = WinQueryWindowText(owner, length + 1, text.data());
    RECTL area{r.xLeft + 2, r.yBottom, r.xRight - 2, r.yTop};
    WinDrawText(hps, got, text.c_str(), &area, fore, back, DT_CENTER | DT_VCENTER);
  }
  WinEndPaint(hps);
}

MRESULT ButtonDown(HWND hwnd, MPARAM mp1) {
  const HWND frame = FrameOf(hwnd);
  if (!Movable(frame)) return MRFROMLONG(TRUE);
  // A host window manager moves the frame's host window itself when it can.
  if (frame::HostMoveFromTitleBar(hwnd, mp1)) return MRFROMLONG(TRUE);
  SWP pos{};
  WinQueryWindowPos(frame, &pos);
  const POINTL p = InFrameParent(hwnd, mp1);
  WinSetWindowUShort(hwnd, kQwsGrabX, static_cast<USHORT>(p.x - pos.x));
  WinSetWindowUShort(hwnd, kQwsGrabY, static_cast<USHORT>(p.y - pos.y));
  WinSetWindowUShort(hwnd, kQwsDragging, TRUE);
  WinSetCapture(HWND_DESKTOP, hwnd);
  return MRFROMLONG(TRUE);
}

bool Dragging(HWND hwnd) {
  return WinQueryWindowUShort(hwnd, kQwsDragging) && WinQueryCapture(HWND_DESKTOP) == hwnd;
}

void DragTo(HWND hwnd, MPARAM mp1) {
  const POINTL p = InFrameParent(hwnd, mp1);
  const LONG grabX = static_cast<SHORT>(WinQueryWindowUShort(hwnd, kQwsGrabX));
  const LONG grabY = static_cast<SHORT>(WinQueryWindowUShort(hwnd, kQwsGrabY));
  WinSetWindowPos(FrameOf(hwnd), NULLHANDLE, p.x - grabX, p.y - grabY, 0, 0, SWP_MOVE);
}

}  // namespace

MRESULT TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
      return ButtonDown(hwnd, mp1);
    case WM_MOUSEMOVE:
      if (Dragging(hwnd)) DragTo(hwnd, mp1);
      break;
    case WM_BUTTON1UP:
      if (Dragging(hwnd)) {
        DragTo(hwnd, mp1);
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      }
      WinSetWindowUShort(hwnd, kQwsDragging, FALSE);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK: {
      const HWND frame = FrameOf(hwnd);
      if (WinQueryWindowULong(frame, frame::kQwlCreateFlags) & FCF_MAXBUTTON) {
        const bool maximized = (WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED) != 0;
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(maximized ? SC_RESTORE : SC_MAXIMIZE),
                   MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      }
      return MRFROMLONG(TRUE);
    }
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
