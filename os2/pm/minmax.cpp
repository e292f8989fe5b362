// Minimized and maximized frames: WM_MINMAXFRAME before the change, the place of each
// state (icons in rows along the bottom of the parent; a maximized frame covers its parent
// with the border just outside), and the restore position the frame keeps.
#include <algorithm>
#include <vector>

#include "frame.h"
#include "screen/window_system.h"

namespace os2pm::frame {

namespace {

constexpr ULONG kStateFlags = SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;
constexpr LONG kIconGap = 8;

enum class State { Normal, Minimized, Maximized };

struct Place {
  LONG x, y, cx, cy;
};

// A minimized frame is its icon with the title below it.
Place MinimizedSize() {
  return {0, 0, 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXICON),
          WinQuerySysValue(HWND_DESKTOP, SV_CYICON) + 24};
}

// The first icon slot of the parent that no other minimized frame takes.
Place MinimizedPlace(HWND hwnd) {
  const Place size = MinimizedSize();
  const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  std::vector<POINTL> taken;
  const HENUM henum = WinBeginEnumWindows(parent);
  for (HWND h = WinGetNextWindow(henum); h; h = WinGetNextWindow(henum)) {
    SWP swp{};
    if (h != hwnd && (WinQueryWindowULong(h, QWL_STYLE) & WS_MINIMIZED) &&
        WinQueryWindowPos(h, &swp))
      taken.push_back({swp.x, swp.y});
  }
  WinEndEnumWindows(henum);
  RECTL area{};
  WinQueryWindowRect(parent, &area);
  const LONG perRow = std::max<LONG>(1, (area.xRight - kIconGap) / (size.cx + kIconGap));
  for (LONG slot = 0;; ++slot) {
    const LONG x = kIconGap + (slot % perRow) * (size.cx + kIconGap);
    const LONG y = kIconGap + (slot / perRow) * (size.cy + kIconGap);
    const bool free = std::none_of(taken.begin(), taken.end(),
                                   [&](const POINTL& p) { return p.x == x && p.y == y; });
    if (free || slot > static_cast<LONG>(taken.size())) return {x, y, size.cx, size.cy};
  }
}

Place MaximizedPlace(HWND hwnd) {
  RECTL area{};
  WinQueryWindowRect(WinQueryWindow(hwnd, QW_PARENT), &area);
  POINTL border{0, 0};
  QueryBorderSize(hwnd, &border);
  return {-border.x, -border.y, area.xRight + 2 * border.x, area.yTop + 2 * border.y};
}

State StateOf(HWND hwnd) {
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (style & WS_MINIMIZED) return State::Minimized;
  if (style & WS_MAXIMIZED) return State::Maximized;
  return State::Normal;
}

// The state a call asks for; a restore of a frame minimized from the maximized state
// goes back to maximized.
State Wanted(HWND hwnd, ULONG fl, State current) {
  if (fl & SWP_MINIMIZE) return State::Minimized;
  if (fl & SWP_MAXIMIZE) return State::Maximized;
  if (current == State::Minimized && (WinQueryWindowUShort(hwnd, kQwsState) & kMaximizedBefore))
    return State::Maximized;
  return State::Normal;
}

Place PlaceOf(HWND hwnd, State state) {
  switch (state) {
    case State::Minimized:
      return MinimizedPlace(hwnd);
    case State::Maximized:
      return MaximizedPlace(hwnd);
    case State::Normal:
      break;
  }
  const SWP r = QueryRestore(hwnd);
  return {r.x, r.y, r.cx, r.cy};
}

ULONG FlagOf(State state) {
  switch (state) {
    case State::Minimized:
      return SWP_MINIMIZE;
    case State::Maximized:
      return SWP_MAXIMIZE;
    case State::Normal:
      break;
  }
  return SWP_RESTORE;
}

}  // namespace

void FitMaximized(HWND hwnd) {
  if (StateOf(hwnd) != State::Maximized) return;
  const Place place = MaximizedPlace(hwnd);
  WinSetWindowPos(hwnd, NULLHANDLE, place.x, place.y, place.cx, place.cy, SWP_MOVE | SWP_SIZE);
}

SWP QueryRestore(HWND hwnd) {
  std::lock_guard<std::mutex> lock(K().mutex);
  const Window* w = FindWindow(hwnd);
  return w ? w->restore : SWP{};
}

void SetRestore(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy) {
  {
    std::lock_guard<std::mutex> lock(K().mutex);
    Window* w = FindWindow(hwnd);
    if (!w) return;
    w->restore.hwnd = hwnd;
    w->restore.x = x;
    w->restore.y = y;
    w->restore.cx = cx;
    w->restore.cy = cy;
  }
  WinSetWindowUShort(hwnd, QWS_XRESTORE, static_cast<USHORT>(x));
  WinSetWindowUShort(hwnd, QWS_YRESTORE, static_cast<USHORT>(y));
  WinSetWindowUShort(hwnd, QWS_CXRESTORE, static_cast<USHORT>(cx));
  WinSetWindowUShort(hwnd, QWS_CYRESTORE, static_cast<USHORT>(cy));
}

}  // namespace os2pm::frame

namespace os2pm {

using namespace frame;

BOOL FrameMinMax(HWND hwnd, PSWP pswp) {
  if (!pswp) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsFrame(hwnd)) return TRUE;
  const State current = StateOf(hwnd);
  const State wanted = Wanted(hwnd, pswp->fl, current);
  if (wanted == current) {
    // Already there: the call moves and sizes as any other.
    pswp->fl &= ~kStateFlags;
    return TRUE;
  }
  const Place place = PlaceOf(hwnd, wanted);
  SWP proposed = *pswp;
  proposed.x = place.x;
  proposed.y = place.y;
  proposed.cx = place.cx;
  proposed.cy = place.cy;
  proposed.fl |= SWP_MOVE | SWP_SIZE;
  if (LONGFROMMR(WinSendMsg(hwnd, WM_MINMAXFRAME, MPFROMP(&proposed), MPVOID))) return FALSE;

  if (current == State::Normal) {
    // The place a restore comes back to; a move or size that came along is taken as it.
    SWP now{};
    WinQueryWindowPos(hwnd, &now);
    SetRestore(hwnd, (pswp->fl & SWP_MOVE) ? pswp->x : now.x,
               (pswp->fl & SWP_MOVE) ? pswp->y : now.y, (pswp->fl & SWP_SIZE) ? pswp->cx : now.cx,
               (pswp->fl & SWP_SIZE) ? pswp->cy : now.cy);
  }
  USHORT state = WinQueryWindowUShort(hwnd, kQwsState) & ~kMaximizedBefore;
  if (wanted == State::Minimized) {
    if (current == State::Maximized) state |= kMaximizedBefore;
    WinSetWindowUShort(hwnd, QWS_XMINIMIZE, static_cast<USHORT>(proposed.x));
    WinSetWindowUShort(hwnd, QWS_YMINIMIZE, static_cast<USHORT>(proposed.y));
  }
  WinSetWindowUShort(hwnd, kQwsState, state);
  // The window manager sets WS_MINIMIZED and WS_MAXIMIZED from these flags as it applies them.
  proposed.fl = (proposed.fl & ~kStateFlags) | FlagOf(wanted);
  *pswp = proposed;
  return TRUE;
}

}  // namespace os2pm

namespace os2pm::frame {

using os2screen::DesktopFrames;

DesktopFrames QueryDesktopFrames() {
  std::lock_guard lock(K().mutex);
  const Window* desktop = FindWindow(K().desktop);
  bool minimized = false;
  if (desktop == nullptr) return DesktopFrames::NoFrames;
  for (HWND h : desktop->children) {
    const Window* w = FindWindow(h);
    if (w == nullptr || w->cls == nullptr || !(w->cls->style & CS_FRAME)) continue;
    if (w->style & WS_MINIMIZED)
      minimized = true;
    else if (ShowingLocked(*w))
      return DesktopFrames::Shown;
  }
  return minimized ? DesktopFrames::AllMinimized : DesktopFrames::NoFrames;
}

void RestoreMinimizedFrames() {
  std::vector<HWND> frames;
  {
    std::lock_guard lock(K().mutex);
    if (const Window* desktop = FindWindow(K().desktop)) {
      for (HWND h : desktop->children) {
        const Window* w = FindWindow(h);
        if (w != nullptr && w->cls != nullptr && (w->cls->style & CS_FRAME) &&
            (w->style & WS_MINIMIZED))
          frames.push_back(h);
      }
    }
  }
  for (HWND h : frames) WinPostMsg(h, kRestoreFromHostMessage, MPVOID, MPVOID);
}

}  // namespace os2pm::frame
