// A press on a frame's title bar or sizing border handed to the host's window manager,
// which moves or sizes the frame's host window itself (os2screen::HostMoveResize); the
// frame follows as the host reports the new place.
#include <algorithm>

#include "frame.h"
#include "input.h"
#include "screen/screen.h"

namespace os2pm::frame {

using os2screen::HostEdge;

bool BorderEdgeAt(LONG cx, LONG cy, POINTL border, LONG corner, LONG x, LONG y, HostEdge* edge) {
  if (x < 0 || y < 0 || x >= cx || y >= cy) return false;
  bool left = x < border.x, right = x >= cx - border.x;
  bool bottom = y < border.y, top = y >= cy - border.y;
  if (!left && !right && !bottom && !top) return false;
  // Near a corner, a press on either edge sizes from the corner.
  if (left || right) {
    bottom = bottom || y < corner;
    top = top || y >= cy - corner;
  }
  if (bottom || top) {
    left = left || x < corner;
    right = right || x >= cx - corner;
  }
  if (top) {
    *edge = left ? HostEdge::TopLeft : right ? HostEdge::TopRight : HostEdge::Top;
  } else if (bottom) {
    *edge = left ? HostEdge::BottomLeft : right ? HostEdge::BottomRight : HostEdge::Bottom;
  } else {
    *edge = left ? HostEdge::Left : HostEdge::Right;
  }
  return true;
}

namespace {

// The host takes the move or size when it can; the press then no longer counts as held.
bool HandToHost(HWND frame, HostEdge edge, HWND pressed, MPARAM mp1) {
  POINTL at{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(pressed, HWND_DESKTOP, &at, 1);
  if (!os2screen::HostMoveResize(frame, edge, at.x, at.y)) return false;
  os2input::ForgetPress(os2input::Button::One, pressed);
  return true;
}

}  // namespace

bool HostMoveFromTitleBar(HWND titleBar, MPARAM mp1) {
  return HandToHost(WinQueryWindow(titleBar, QW_PARENT), HostEdge::Move, titleBar, mp1);
}

bool HostSizeFromBorder(HWND frame, MPARAM mp1) {
  const ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  if (!(style & FS_SIZEBORDER) || (style & (WS_MINIMIZED | WS_MAXIMIZED))) return false;
  SWP pos{};
  POINTL border{0, 0};
  if (!WinQueryWindowPos(frame, &pos)) return false;
  QueryBorderSize(frame, &border);
  const LONG corner = std::max(border.x, border.y) + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  HostEdge edge{};
  if (!BorderEdgeAt(pos.cx, pos.cy, border, corner, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                    static_cast<SHORT>(SHORT2FROMMP(mp1)), &edge))
    return false;
  return HandToHost(frame, edge, frame, mp1);
}

}  // namespace os2pm::frame
