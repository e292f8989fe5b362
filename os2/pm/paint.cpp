// Update areas, WM_PAINT and the presentation spaces of windows.
#include <algorithm>
#include <set>

#include "../gpi/canvas.h"
#include "screen/screen.h"
#include "window_ops.h"

namespace os2pm {

// Updating counts as off for a window when it is off for the window or for any ancestor found. The
// walk reads the window tree, so the caller holds K().mutex, as for the other functions here whose
// names end in Locked.
bool UpdateEnabledLocked(const Window& w) {
  for (const Window* p = &w; p != nullptr; p = FindWindow(p->parent)) {
    if (!p->updateEnabled) return false;
    if (p->parent == NULLHANDLE) break;
  }
  return true;
}

namespace {

bool PaintsSynchronously(const Window& w) {
  // A WS_SYNCPAINT window of another queue does not qualify. It gets its area and a wake-up like
  // the rest, and paints from its own queue.
  return (w.style & WS_SYNCPAINT) != 0 && w.queue != nullptr && w.queue == CurrentQueue();
}

void InvalidateTreeLocked(Window& w, const RECTL& r, bool children, std::vector<HWND>& sync) {
  const RECTL area = Intersect(r, RECTL{0, 0, w.cx, w.cy});
  if (!IsEmpty(area)) {
    // A second invalid area is merged into one rectangle covering both, so pels between two far
    // corners are painted as well.
    w.invalidRect = w.invalid ? Union(w.invalidRect, area) : area;
    w.invalid = true;
    // The handles are collected, not painted here, because the mutex is held. PaintNow sends the
    // messages once it is released.
    if (PaintsSynchronously(w)) sync.push_back(w.hwnd);
    if (w.queue != nullptr) WakeLocked(w.queue);
  }
  if (!children) return;
  for (HWND h : w.children) {
    Window* c = FindWindow(h);
    // Skipping a hidden or minimized child skips its whole subtree too.
    if (c == nullptr || !(c->style & WS_VISIBLE) || (c->style & WS_MINIMIZED)) continue;
    // The child gets the original rectangle moved into its own coordinates, not the part clipped
    // to the parent. For a child at x = 30, the span 40..60 becomes 10..30.
    InvalidateTreeLocked(*c, Offset(r, -c->x, -c->y), true, sync);
  }
}

// The rectangle is taken out of the update area when it covers the area whole, or a band
// of it along one edge (the area is kept as one rectangle).
void ValidateAreaLocked(Window& w, const RECTL& r) {
  RECTL& u = w.invalidRect;
  // With an update area of 0..100 by 0..50, validating 0..100 by 0..20 crosses it in x and raises
  // yBottom to 20. A rectangle in a corner or in the middle crosses neither way and leaves the
  // area as it was, since the rest would not be one rectangle.
  const bool acrossX = r.xLeft <= u.xLeft && r.xRight >= u.xRight;
  const bool acrossY = r.yBottom <= u.yBottom && r.yTop >= u.yTop;
  if (acrossX && acrossY) {
    w.invalid = false;
  } else if (acrossX && r.yBottom <= u.yBottom && r.yTop > u.yBottom) {
    u.yBottom = r.yTop;
  } else if (acrossX && r.yTop >= u.yTop && r.yBottom < u.yTop) {
    u.yTop = r.yBottom;
  } else if (acrossY && r.xLeft <= u.xLeft && r.xRight > u.xLeft) {
    u.xLeft = r.xRight;
  } else if (acrossY && r.xRight >= u.xRight && r.xLeft < u.xRight) {
    u.xRight = r.xLeft;
  }
  if (IsEmpty(u)) w.invalid = false;
}

void ValidateTreeLocked(Window& w, const RECTL* r, bool children) {
  // The children are visited even when this window has nothing invalid, because each window keeps
  // its own update area.
  if (w.invalid) {
    if (r == nullptr) {
      w.invalid = false;
    } else {
      ValidateAreaLocked(w, *r);
    }
  }
  if (!children) return;
  for (HWND h : w.children) {
    Window* c = FindWindow(h);
    if (c == nullptr) continue;
    if (r == nullptr) {
      ValidateTreeLocked(*c, nullptr, true);
    } else {
      const RECTL inChild = Offset(*r, -c->x, -c->y);
      ValidateTreeLocked(*c, &inChild, true);
    }
  }
}

// The windows of the subtree that need painting, parents first; queue null: any.
void CollectPaintLocked(const Window& w, const MessageQueue* queue, std::vector<HWND>& out,
                        bool firstOnly) {
  // One hidden, minimized or update-disabled window takes its subtree out of the search. The
  // update areas stay recorded and are found once the window qualifies again.
  if (!(w.style & WS_VISIBLE) || (w.style & WS_MINIMIZED) || !w.updateEnabled) return;
  if (w.invalid && (queue == nullptr || w.queue == queue)) {
    out.push_back(w.hwnd);
    if (firstOnly) return;
  }
  for (HWND h : w.children) {
    const Window* c = FindWindow(h);
    if (c == nullptr) continue;
    CollectPaintLocked(*c, queue, out, firstOnly);
    // With firstOnly the search ends as soon as one window is in the list, so the caller gets at
    // most one from an empty list.
    if (firstOnly && !out.empty()) return;
  }
}

std::shared_ptr<os2gpi::Canvas> CanvasLocked(Window& w) {
  // Created on first use and then shared: the window and each PS made from it hold the same
  // canvas.
  if (w.canvas == nullptr) w.canvas = os2gpi::Canvas::Create(w.cx, w.cy);
  return w.canvas;
}

// A PS's font and colours: the window's presentation parameters (inherited), else the
// system's.
struct PSLook {
  std::string font = "8.Helv";
  LONG fore = 0;
  LONG back = 0;
};

LONG PresColor(HWND hwnd, ULONG id, ULONG indexId, LONG sysColor) {
  LONG rgb = 0;
  ULONG found = 0;
  // The query counts as successful when it returns exactly the size of a colour; any other result
  // falls back to the system colour. The flag asks for a colour index to be turned into RGB, so
  // both kinds of parameter give the same form.
  if (WinQueryPresParam(hwnd, id, indexId, &found, sizeof rgb, &rgb, QPF_ID2COLORINDEX) ==
      sizeof rgb) {
    return rgb;
  }
  return WinQuerySysColor(HWND_DESKTOP, sysColor, 0);
}

PSLook LookOf(HWND hwnd) {
  PSLook look;
  char font[128] = {};
  ULONG found = 0;
  // One byte is held back from the query, so the zeroed buffer stays terminated. An empty or
  // absent font leaves the default in PSLook.
  const ULONG cb = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof font - 1, font, 0);
  if (cb > 0 && font[0] != '\0') look.font.assign(font, strnlen(font, cb));
  look.fore = PresColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT);
  look.back = PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_WINDOW);
  return look;
}

// PSs of the caller's own given to WinBeginPaint, with their window: WinEndPaint leaves
// them alive.
std::map<HPS, HWND>& BorrowedPSs() {
  // The map is allocated once and not destroyed, so it stays usable while the process shuts down.
  // Its entries are read and changed under K().mutex.
  static auto* borrowed = new std::map<HPS, HWND>;
  return *borrowed;
}

// Tells the screen that the window's drawing is to be shown, unless updating is off.
void ShowDrawing(HWND hwnd) {
  RECTL place{};
  {
    std::lock_guard lock(K().mutex);
    const Window* w = FindWindow(hwnd);
    if (w == nullptr || !ShowingLocked(*w) || !UpdateEnabledLocked(*w)) return;
    place = DesktopRectLocked(*w);
  }
  // Called after the lock's scope has closed, with the rectangle copied out while the window was
  // known to exist.
  DesktopChanged(place);
}

BOOL EndPS(HPS hps) {
  HWND hwnd = NULLHANDLE;
  {
    std::lock_guard lock(K().mutex);
    // A borrowed PS is recognised by its entry, which is removed here so that the handle counts as
    // borrowed for one WinBeginPaint at a time.
    auto it = BorrowedPSs().find(hps);
    if (it != BorrowedPSs().end()) {
      hwnd = it->second;
      BorrowedPSs().erase(it);
    }
  }
  if (hwnd == NULLHANDLE) {
    // The window is asked for before the PS is destroyed, since afterwards the handle no longer
    // leads to it.
    hwnd = os2gpi::WindowOfPS(hps);
    if (!os2gpi::DestroyWindowPS(hps)) {
      SetLastError(PMERR_INVALID_HPS);
      return FALSE;
    }
  }
  // A PS of no window is the screen PS: what it drew lies anywhere on the desktop.
  if (hwnd != NULLHANDLE) {
    ShowDrawing(hwnd);
  } else {
    DesktopChangedAll();
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> InvalidateLocked(Window& w, const RECTL* rcl, bool children) {
  std::vector<HWND> sync;
  // A window that is not showing records no update area at all.
  if (!ShowingLocked(w)) return sync;
  InvalidateTreeLocked(w, rcl != nullptr ? *rcl : RECTL{0, 0, w.cx, w.cy}, children, sync);
  // With updating off the areas stay marked, but nothing is painted at once.
  // NextWindowToPaintLocked passes over these windows until updating is on again.
  if (!UpdateEnabledLocked(w)) sync.clear();
  return sync;
}

void PaintNow(const std::vector<HWND>& windows) {
  for (HWND hwnd : windows) {
    {
      std::lock_guard lock(K().mutex);
      const Window* w = FindWindow(hwnd);
      // Looked up again for each window because painting an earlier one can destroy this one or
      // validate its area. The lock ends before WinSendMsg, so the window procedure can call
      // WinBeginPaint and other functions that take it.
      if (w == nullptr || !w->invalid) continue;
    }
    WinSendMsg(hwnd, WM_PAINT, MPVOID, MPVOID);
  }
}

HWND NextWindowToPaintLocked(MessageQueue* queue) {
  const Window* desktop = FindWindow(K().desktop);
  if (desktop == nullptr || queue == nullptr) return NULLHANDLE;
  std::vector<HWND> found;
  // The search starts at the desktop and takes parents before children, so a parent paints before
  // the children lying on it.
  CollectPaintLocked(*desktop, queue, found, true);
  return found.empty() ? NULLHANDLE : found.front();
}

}  // namespace os2pm

using namespace os2pm;

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
  std::vector<HWND> sync;
  {
    std::lock_guard lock(K().mutex);
    // A null handle stands for the desktop here. WinValidateRect and WinQueryUpdateRect pass the
    // handle on as it is.
    Window* w = FindWindowOrErrorLocked(hwnd == NULLHANDLE ? HWND_DESKTOP : hwnd);
    if (w == nullptr) return FALSE;
    // The whole desktop paints again with everything on it.
    const bool children = fIncludeChildren || w->hwnd == K().desktop;
    sync = InvalidateLocked(*w, prcl, children);
  }
  PaintNow(sync);
  return TRUE;
}

BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeClippedChildren) {
  std::lock_guard lock(K().mutex);
  Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return FALSE;
  ValidateTreeLocked(*w, prcl, fIncludeClippedChildren != FALSE);
  return TRUE;
}

BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return FALSE;
  // Gives an empty rectangle when nothing is invalid. For an unknown window the caller's rectangle
  // is left untouched.
  if (prcl != nullptr) *prcl = w->invalid ? w->invalidRect : RECTL{0, 0, 0, 0};
  return w->invalid ? TRUE : FALSE;
}

BOOL WinUpdateWindow(HWND hwnd) {
  std::vector<HWND> windows;
  {
    std::lock_guard lock(K().mutex);
    const Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return FALSE;
    // CollectPaintLocked looks downwards from the window, so the state of its ancestors has to be
    // checked here first. A null queue takes in windows of any queue, and having nothing to paint
    // still returns TRUE.
    if (ShowingLocked(*w) && UpdateEnabledLocked(*w))
      CollectPaintLocked(*w, nullptr, windows, false);
  }
  PaintNow(windows);
  return TRUE;
}

HPS WinGetPS(HWND hwnd) {
  std::shared_ptr<os2gpi::Canvas> canvas;
  HWND real = NULLHANDLE;
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return NULLHANDLE;
    canvas = CanvasLocked(*w);
    // The handle passed in may be an alias such as HWND_DESKTOP, so the window's own handle is
    // used from here on.
    real = w->hwnd;
  }
  // Runs after the lock is released, as it goes through public Win calls. The shared canvas
  // pointer keeps the drawing surface alive even if the window goes away in between.
  const PSLook look = LookOf(real);
  return os2gpi::CreateWindowPS(std::move(canvas), real, nullptr, look.font, look.fore, look.back);
}

BOOL WinReleasePS(HPS hps) { return EndPS(hps); }

// The PS is clipped to the update area, which is valid from now on; a window with nothing
// to paint gets a PS that draws nothing.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  std::shared_ptr<os2gpi::Canvas> canvas;
  RECTL clip{0, 0, 0, 0};
  HWND real = NULLHANDLE;
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return NULLHANDLE;
    canvas = CanvasLocked(*w);
    real = w->hwnd;
    // The area is copied before the flag is cleared, because it becomes both the caller's
    // rectangle and the clip. Clearing at the start of painting means that anything invalidated
    // while the window paints is recorded as a new area and not lost at WinEndPaint.
    if (w->invalid) clip = w->invalidRect;
    w->invalid = false;
    if (hps != NULLHANDLE) BorrowedPSs()[hps] = real;
  }
  if (prclPaint != nullptr) *prclPaint = clip;
  if (hps != NULLHANDLE) return hps;
  const PSLook look = LookOf(real);
  return os2gpi::CreateWindowPS(std::move(canvas), real, &clip, look.font, look.fore, look.back);
}

BOOL WinEndPaint(HPS hps) { return EndPS(hps); }

// The window argument is not used. The PS belongs to no window, so releasing it marks the whole
// desktop as changed.
HPS WinGetScreenPS(HWND) { return os2gpi::CreateScreenPS(os2screen::ScreenOverlay()); }
