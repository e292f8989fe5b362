// Position, size, z-order, visibility and enabling of windows, point mapping and the
// rectangle helpers.
#include <algorithm>

#include "../gpi/canvas.h"
#include "window_ops.h"

namespace os2pm {

// Keeps each window's place, stacking, visibility and enabling in Window records guarded by
// K().mutex. Positions are relative to the parent's lower left, so a desktop rectangle is the sum
// of the offsets up the parent chain. A position request runs through SetWindowPosOne: the state
// change is prepared, the window may adjust the request, ApplyLocked alters the record and returns
// a PosChange, and Notify turns that into messages and repainting. Functions ending in Locked need
// the mutex held by the caller; messages go out after it is released, so a window procedure can
// call back in here.
RECTL DesktopRectLocked(const Window& w) {
  LONG x = 0;
  LONG y = 0;
  for (const Window* p = &w; p != nullptr; p = FindWindow(p->parent)) {
    x += p->x;
    y += p->y;
    if (p->parent == NULLHANDLE) break;
  }
  return {x, y, x + w.cx, y + w.cy};
}

// Stricter than the WS_VISIBLE bit: the window and each ancestor must be visible and not
// minimized, and the chain must end at the desktop. Windows below the object root therefore never
// count as showing, nor does a minimized window itself.
bool ShowingLocked(const Window& w) {
  const Kernel& k = K();
  for (const Window* p = &w; p != nullptr; p = FindWindow(p->parent)) {
    if (p->hwnd == k.object || !(p->style & WS_VISIBLE) || (p->style & WS_MINIMIZED)) return false;
    if (p->hwnd == k.desktop) return true;
  }
  return false;
}

namespace {

constexpr ULONG kStateFlags = SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;

bool IsRootLocked(const Window& w) { return w.hwnd == K().desktop || w.hwnd == K().object; }

SWP CurrentPosLocked(const Window& w) {
  SWP swp{};
  swp.hwnd = w.hwnd;
  swp.x = w.x;
  swp.y = w.y;
  swp.cx = w.cx;
  swp.cy = w.cy;
  return swp;
}

// Fills in the position a minimize, maximize or restore asks for, and keeps the restore
// position when the window leaves its normal state. Answers false when the window is in
// that state already.
bool PrepareStateChangeLocked(Window& w, SWP& swp) {
  const ULONG state = w.style & (WS_MINIMIZED | WS_MAXIMIZED);
  // When several state flags come together, minimize wins over maximize and maximize over restore;
  // none of the first two means the normal state.
  const ULONG wanted = (swp.fl & SWP_MINIMIZE)   ? WS_MINIMIZED
                       : (swp.fl & SWP_MAXIMIZE) ? WS_MAXIMIZED
                                                 : 0;
  if (state == wanted) return false;
  // The restore position is taken only on leaving the normal state. A window at 10,20 sized 300 by
  // 200 that is maximized and then minimized still restores to 10,20 and 300 by 200, not to the
  // maximized place.
  if (state == 0) {
    w.restore = CurrentPosLocked(w);
    // The requested place, when a move or size came along, is where a restore returns.
    if (swp.fl & SWP_MOVE) w.restore.x = swp.x, w.restore.y = swp.y;
    if (swp.fl & SWP_SIZE) w.restore.cx = swp.cx, w.restore.cy = swp.cy;
  }
  // The request is rewritten as one state flag plus a move and a size, because ApplyLocked takes a
  // new position only under SWP_MOVE and SWP_SIZE.
  swp.fl &= ~kStateFlags;
  swp.fl |= SWP_MOVE | SWP_SIZE;
  if (wanted == WS_MAXIMIZED) {
    swp.fl |= SWP_MAXIMIZE;
    const Window* parent = FindWindow(w.parent);
    swp.x = 0;
    swp.y = 0;
    // A maximized window covers its parent's whole area from 0,0; without a parent it keeps its
    // own size.
    swp.cx = parent != nullptr ? parent->cx : w.cx;
    swp.cy = parent != nullptr ? parent->cy : w.cy;
  } else if (wanted == WS_MINIMIZED) {
    swp.fl |= SWP_MINIMIZE;
    // Minimizing does not shrink the rectangle. From the normal state it uses the restore
    // position, which already includes a requested move or size; from the maximized state it keeps
    // the current one.
    if (state == 0) {
      swp.x = w.restore.x, swp.y = w.restore.y, swp.cx = w.restore.cx, swp.cy = w.restore.cy;
    } else {
      swp.x = w.x, swp.y = w.y, swp.cx = w.cx, swp.cy = w.cy;
    }
  } else {
    swp.fl |= SWP_RESTORE;
    swp.x = w.restore.x;
    swp.y = w.restore.y;
    swp.cx = w.restore.cx;
    swp.cy = w.restore.cy;
  }
  return true;
}

// What one position change did, for the messages that follow it.
struct PosChange {
  SWP before{};
  SWP after{};
  bool moved = false;
  bool sized = false;
  bool reordered = false;
  bool shown = false;
  bool hidden = false;
  bool stateChanged = false;
  bool wasShowing = false;
  bool showing = false;
  RECTL oldPlace{};
  RECTL newPlace{};
  ULONG classStyle = 0;
  std::shared_ptr<os2gpi::Canvas> canvas;
};

// Each flag in the result is set only when a value really differs, so repeating a request produces
// no messages. The old place and showing state must be read before the first change. Nothing is
// sent from here, as the caller holds the mutex.
PosChange ApplyLocked(Window& w, const SWP& swp) {
  PosChange c;
  c.before = CurrentPosLocked(w);
  c.wasShowing = ShowingLocked(w);
  c.oldPlace = DesktopRectLocked(w);
  c.classStyle = w.cls->style;
  // A window cannot go behind itself, so that request leaves the order alone.
  if ((swp.fl & SWP_ZORDER) && swp.hwndInsertBehind != w.hwnd) {
    if (Window* parent = FindWindow(w.parent)) {
      const std::vector<HWND> before = parent->children;
      RemoveChildLocked(*parent, w.hwnd);
      InsertChildLocked(*parent, w.hwnd, swp.hwndInsertBehind);
      // Removing and reinserting may land in the same slot; comparing the lists keeps that from
      // counting as a reorder.
      c.reordered = parent->children != before;
    }
  }
  if ((swp.fl & SWP_MOVE) && (swp.x != w.x || swp.y != w.y)) {
    w.x = swp.x;
    w.y = swp.y;
    c.moved = true;
  }
  // Negative sizes become 0, so a width of -5 asked of a window already 0 wide is no change.
  const LONG cx = std::max<LONG>(swp.cx, 0);
  const LONG cy = std::max<LONG>(swp.cy, 0);
  if ((swp.fl & SWP_SIZE) && (cx != w.cx || cy != w.cy)) {
    w.cx = cx;
    w.cy = cy;
    c.sized = true;
    // The shared pointer is taken under the lock, so Notify can resize the canvas after the lock
    // is gone even if the window has been destroyed meanwhile.
    c.canvas = w.canvas;
  }
  // Show wins when both show and hide are asked for.
  if ((swp.fl & SWP_SHOW) && !(w.style & WS_VISIBLE)) {
    w.style |= WS_VISIBLE;
    c.shown = true;
  } else if ((swp.fl & SWP_HIDE) && (w.style & WS_VISIBLE)) {
    w.style &= ~WS_VISIBLE;
    c.hidden = true;
  }
  // Both state bits are cleared first, which is all that a restore needs.
  if (swp.fl & kStateFlags) {
    w.style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
    if (swp.fl & SWP_MINIMIZE) w.style |= WS_MINIMIZED;
    if (swp.fl & SWP_MAXIMIZE) w.style |= WS_MAXIMIZED;
  }
  c.after = CurrentPosLocked(w);
  c.after.fl = swp.fl;
  c.after.hwndInsertBehind = swp.hwndInsertBehind;
  // Read after the style bits change, since showing depends on them and on the ancestors.
  c.showing = ShowingLocked(w);
  c.newPlace = DesktopRectLocked(w);
  return c;
}

// The parts of the window a size change leaves to paint: all of it with CS_SIZEREDRAW,
// else the pels that are new (the canvas keeps the rest, anchored at the lower left).
void InvalidateAfterSize(HWND hwnd, const PosChange& c) {
  // Growing from 100 by 50 to 120 by 60 invalidates x 100 to 120 over the full new height, and y
  // 50 to 60 over the full new width; the two overlap in the corner. Shrinking invalidates nothing
  // here.
  if (c.classStyle & CS_SIZEREDRAW) {
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  if (c.after.cx > c.before.cx) {
    RECTL r{c.before.cx, 0, c.after.cx, c.after.cy};
    WinInvalidateRect(hwnd, &r, FALSE);
  }
  if (c.after.cy > c.before.cy) {
    RECTL r{0, c.before.cy, c.after.cx, c.after.cy};
    WinInvalidateRect(hwnd, &r, FALSE);
  }
}

// Sends what follows a change: WM_SHOW, WM_SIZE, WM_MOVE, WM_WINDOWPOSCHANGED; then the
// update areas, the screen and the activation.
void Notify(HWND hwnd, const PosChange& c, ULONG fl) {
  // The focus leaves a window that has stopped showing before that window hears of the change.
  if (c.wasShowing && !c.showing) MoveFocusAway(hwnd);
  // The canvas gets its new size before WM_SIZE, so a window that draws while handling the message
  // has the new area to draw on.
  if (c.sized && c.canvas != nullptr) c.canvas->Resize(c.after.cx, c.after.cy);
  if (c.shown || c.hidden) WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(c.shown ? TRUE : FALSE), MPVOID);
  if (c.sized) {
    WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(c.before.cx, c.before.cy),
               MPFROM2SHORT(c.after.cx, c.after.cy));
  }
  if (c.moved && (c.classStyle & CS_MOVENOTIFY)) {
    WinSendMsg(hwnd, WM_MOVE, MPVOID, MPVOID);
  }
  const bool changed = c.moved || c.sized || c.reordered || c.shown || c.hidden || c.stateChanged;
  if (changed) {
    // The first entry is the new position and the second the old one; the pair lives only for the
    // duration of the send.
    SWP both[2] = {c.after, c.before};
    WinSendMsg(hwnd, WM_WINDOWPOSCHANGED, MPFROMP(both), MPVOID);
  }
  // A window that has just appeared is painted whole, so the partial invalidation is needed only
  // for one that was showing already.
  if (c.showing && !c.wasShowing) {
    WinInvalidateRect(hwnd, nullptr, TRUE);
  } else if (c.sized && c.showing) {
    InvalidateAfterSize(hwnd, c);
  }
  if (changed) {
    // A move has to refresh two places: the one uncovered and the one now occupied. A window that
    // was not showing left nothing on the screen at its old place.
    if (c.wasShowing) DesktopChanged(c.oldPlace);
    if (c.showing) DesktopChanged(c.newPlace);
  }
  // Activation comes last and is skipped for a window that is not showing, so a hidden or
  // minimized one is not activated.
  if ((fl & SWP_ACTIVATE) && c.showing) WinSetActiveWindow(HWND_DESKTOP, hwnd);
}

// Works on its own copy of the request, which the state change and the window itself may rewrite;
// the array given to WinSetMultWindowPos stays as it was. The mutex is dropped for the calls in
// the middle, so the Window pointer from the first block must not be used in the last.
bool SetWindowPosOne(SWP swp) {
  const HWND hwnd = swp.hwnd;
  bool isFrame = false;
  bool minimizing = false;
  ULONG stateBefore = 0;
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindow(hwnd);
    if (w == nullptr || IsRootLocked(*w)) {
      SetLastError(PMERR_INVALID_HWND);
      return false;
    }
    // Values not asked for are replaced by the current ones, so the code that adjusts the request
    // sees the real place rather than filler zeros.
    if (!(swp.fl & SWP_MOVE)) swp.x = w->x, swp.y = w->y;
    if (!(swp.fl & SWP_SIZE)) swp.cx = w->cx, swp.cy = w->cy;
    isFrame = (w->cls->style & CS_FRAME) != 0;
    stateBefore = w->style & (WS_MINIMIZED | WS_MAXIMIZED);
    // The mark is this call's to end: the program's own calls meanwhile (a hide) leave it.
    minimizing = isFrame && (swp.fl & SWP_MINIMIZE) && !(stateBefore & WS_MINIMIZED);
    if (minimizing) w->minimizing = true;
    // Frames change their state through WM_MINMAXFRAME (FrameMinMax); other windows here.
    if ((swp.fl & kStateFlags) && !isFrame && !PrepareStateChangeLocked(*w, swp)) {
      // A window already in the wanted state loses just the state flags; a move, show or reorder
      // in the same call still goes ahead.
      swp.fl &= ~kStateFlags;
    }
  }
  // Called without the mutex, because the frame changes its state through a message.
  if ((swp.fl & kStateFlags) && isFrame && !FrameMinMax(hwnd, &swp)) swp.fl &= ~kStateFlags;
  constexpr ULONG kAdjusted = SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_HIDE | kStateFlags;
  // The window gets a pointer to the request and can alter it in place; ApplyLocked then uses what
  // it left there. A request that only activates has nothing to adjust and sends no message.
  if (!(swp.fl & SWP_NOADJUST) && (swp.fl & kAdjusted)) {
    WinSendMsg(hwnd, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), MPVOID);
  }
  PosChange change;
  {
    std::lock_guard lock(K().mutex);
    // The window is looked up again because it may have been destroyed while the messages ran.
    Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return false;
    if (minimizing) w->minimizing = false;
    change = ApplyLocked(*w, swp);
    change.stateChanged = (w->style & (WS_MINIMIZED | WS_MAXIMIZED)) != stateBefore;
  }
  Notify(hwnd, change, swp.fl);
  return true;
}

}  // namespace

}  // namespace os2pm

using namespace os2pm;

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  SWP swp{};
  swp.fl = fl;
  swp.x = x;
  swp.y = y;
  swp.cx = cx;
  swp.cy = cy;
  swp.hwnd = hwnd;
  swp.hwndInsertBehind = hwndInsertBehind;
  return SetWindowPosOne(swp) ? TRUE : FALSE;
}

BOOL WinSetMultWindowPos(HAB, PSWP pswp, ULONG cswp) {
  // A null array is accepted when the count is 0, and the answer is then TRUE.
  if (pswp == nullptr && cswp != 0) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  bool all = true;
  // The call stands to the left of the &&, so one failure does not keep the remaining windows from
  // being positioned.
  for (ULONG i = 0; i < cswp; ++i) all = SetWindowPosOne(pswp[i]) && all;
  return all ? TRUE : FALSE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  if (pswp == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return FALSE;
  *pswp = CurrentPosLocked(*w);
  pswp->fl = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
  if (w->style & WS_MINIMIZED) pswp->fl |= SWP_MINIMIZE;
  if (w->style & WS_MAXIMIZED) pswp->fl |= SWP_MAXIMIZE;
  pswp->hwndInsertBehind = HWND_TOP;
  if (const Window* parent = FindWindow(w->parent)) {
    // The children are listed from the top down, so the window in front is the entry before this
    // one: with children A, B, C, asking about B gives A. The first child keeps HWND_TOP.
    auto it = std::find(parent->children.begin(), parent->children.end(), w->hwnd);
    if (it != parent->children.begin() && it != parent->children.end()) {
      pswp->hwndInsertBehind = *(it - 1);
    }
  }
  return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  if (prclDest == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return FALSE;
  *prclDest = RECTL{0, 0, w->cx, w->cy};
  return TRUE;
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  if (cwpt < 0 || (prgptl == nullptr && cwpt > 0)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(K().mutex);
  const Window* from = FindWindow(hwndFrom);
  const Window* to = FindWindow(hwndTo);
  if (from == nullptr || to == nullptr) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // Both windows are reduced to desktop offsets and the difference is added. From a window at
  // 100,50 to one at 30,20, the point 5,5 becomes 75,35.
  const RECTL a = DesktopRectLocked(*from);
  const RECTL b = DesktopRectLocked(*to);
  for (LONG i = 0; i < cwpt; ++i) {
    prgptl[i].x += a.xLeft - b.xLeft;
    prgptl[i].y += a.yBottom - b.yBottom;
  }
  return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  // The zeros are ignored, as neither SWP_MOVE, SWP_SIZE nor SWP_ZORDER is set.
  return WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinIsWindowVisible(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return FALSE;
  // Looks at the visible bits alone up to the root, so a minimized window can be visible here and
  // still not be showing.
  for (const Window* p = w; p != nullptr; p = FindWindow(p->parent)) {
    if (!(p->style & WS_VISIBLE)) return FALSE;
    if (p->parent == NULLHANDLE) break;
  }
  return TRUE;
}

BOOL WinIsWindowShowing(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return FALSE;
  return ShowingLocked(*w) ? TRUE : FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  bool changed = false;
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindow(hwnd);
    if (w == nullptr || IsRootLocked(*w)) {
      SetLastError(PMERR_INVALID_HWND);
      return FALSE;
    }
    const ULONG style = fEnable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
    // WM_ENABLE goes out only when the bit really changes, and after the lock is released.
    changed = style != w->style;
    w->style = style;
  }
  if (changed) WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), MPVOID);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return FALSE;
  return (w->style & WS_DISABLED) ? FALSE : TRUE;
}

// Updating turned off keeps the window from painting and its drawing from reaching the
// screen; turned on again, the window and its descendants are painted anew.
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
  bool resumed = false;
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return FALSE;
    // Only the step from off to on repaints; enabling a window twice does nothing more.
    resumed = fEnable && !w->updateEnabled;
    w->updateEnabled = fEnable != FALSE;
  }
  if (resumed) {
    WinInvalidateRect(hwnd, nullptr, TRUE);
    RECTL place{};
    {
      // The mutex was released for the invalidation, so the window is looked up afresh; if it has
      // gone, the place stays empty.
      std::lock_guard lock(K().mutex);
      if (const Window* w = FindWindow(hwnd)) place = DesktopRectLocked(*w);
    }
    DesktopChanged(place);
  }
  return TRUE;
}

BOOL WinSetRect(HAB, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
  if (prcl == nullptr) return FALSE;
  *prcl = RECTL{xLeft, yBottom, xRight, yTop};
  return TRUE;
}

BOOL WinSetRectEmpty(HAB, PRECTL prcl) {
  if (prcl == nullptr) return FALSE;
  *prcl = RECTL{0, 0, 0, 0};
  return TRUE;
}

BOOL WinCopyRect(HAB, PRECTL prclDst, const RECTL* prclSrc) {
  if (prclDst == nullptr || prclSrc == nullptr) return FALSE;
  *prclDst = *prclSrc;
  return TRUE;
}

// A null rectangle counts as empty.
BOOL WinIsRectEmpty(HAB, const RECTL* prcl) { return prcl == nullptr || IsEmpty(*prcl); }

BOOL WinEqualRect(HAB, const RECTL* prcl1, const RECTL* prcl2) {
  if (prcl1 == nullptr || prcl2 == nullptr) return FALSE;
  return prcl1->xLeft == prcl2->xLeft && prcl1->yBottom == prcl2->yBottom &&
         prcl1->xRight == prcl2->xRight && prcl1->yTop == prcl2->yTop;
}

// Negative amounts shrink the rectangle: 0,0,10,10 inflated by -2 both ways becomes 2,2,8,8.
// Nothing stops the edges from crossing when the amount exceeds half the size.
BOOL WinInflateRect(HAB, PRECTL prcl, LONG cx, LONG cy) {
  if (prcl == nullptr) return FALSE;
  *prcl = RECTL{prcl->xLeft - cx, prcl->yBottom - cy, prcl->xRight + cx, prcl->yTop + cy};
  return TRUE;
}

BOOL WinOffsetRect(HAB, PRECTL prcl, LONG cx, LONG cy) {
  if (prcl == nullptr) return FALSE;
  *prcl = Offset(*prcl, cx, cy);
  return TRUE;
}

// FALSE (and an empty result) when the rectangles do not overlap.
BOOL WinIntersectRect(HAB, PRECTL prclDst, const RECTL* prclSrc1, const RECTL* prclSrc2) {
  if (prclDst == nullptr || prclSrc1 == nullptr || prclSrc2 == nullptr) return FALSE;
  *prclDst = Intersect(*prclSrc1, *prclSrc2);
  return IsEmpty(*prclDst) ? FALSE : TRUE;
}

BOOL WinUnionRect(HAB, PRECTL prclDst, const RECTL* prclSrc1, const RECTL* prclSrc2) {
  if (prclDst == nullptr || prclSrc1 == nullptr || prclSrc2 == nullptr) return FALSE;
  *prclDst = Union(*prclSrc1, *prclSrc2);
  return IsEmpty(*prclDst) ? FALSE : TRUE;
}

// The left and bottom edges belong to the rectangle, the right and top do not: 0,0,10,10 holds 0,9
// but not 10,0. Adjacent rectangles thus never share a point.
BOOL WinPtInRect(HAB, const RECTL* prcl, const POINTL* pptl) {
  if (prcl == nullptr || pptl == nullptr) return FALSE;
  return pptl->x >= prcl->xLeft && pptl->x < prcl->xRight && pptl->y >= prcl->yBottom &&
         pptl->y < prcl->yTop;
}
