// The window tree: parents, owners, z-order of siblings, lookups and enumeration.
#include <algorithm>

#include "window_ops.h"

namespace os2pm {

// Keeps the window tree: a window stores its parent's handle and a list of its children ordered
// topmost first, and the Win calls read or change these links while they hold the kernel's lock.
// The helpers ending in Locked take no lock themselves, so their caller must hold it.
// InsertChildLocked and RemoveChildLocked touch only the parent's list; the caller sets the
// child's parent field under the same lock, or the two directions disagree. Enumerations work on a
// copy of the list, so the tree may change between their calls.
bool IsSelfOrDescendantLocked(HWND hwnd, HWND ancestor) {
  for (const Window* w = FindWindow(hwnd); w != nullptr; w = FindWindow(w->parent)) {
    // The test comes before the step up, so a window counts as its own descendant. WinSetParent
    // relies on this to refuse a window as its own parent.
    if (w->hwnd == ancestor) return true;
    if (w->parent == NULLHANDLE) break;
  }
  return false;
}

// Climbs until the parent is the desktop or the object window, so windows below the object window
// have a top level too. The two roots themselves give NULLHANDLE.
HWND TopLevelLocked(HWND hwnd) {
  const Kernel& k = K();
  const Window* w = FindWindow(hwnd);
  if (w == nullptr || w->hwnd == k.desktop || w->hwnd == k.object) return NULLHANDLE;
  while (w->parent != k.desktop && w->parent != k.object) {
    const Window* parent = FindWindow(w->parent);
    if (parent == nullptr) return NULLHANDLE;
    w = parent;
  }
  return w->hwnd;
}

// Puts child directly below behind: in [b, a], inserting d behind b gives [b, d, a]. A behind that
// is not in the list counts as HWND_TOP. Nothing checks for duplicates, so a child that is being
// moved must be removed first.
void InsertChildLocked(Window& parent, HWND child, HWND behind) {
  auto& list = parent.children;
  if (behind == HWND_BOTTOM) {
    list.push_back(child);
    return;
  }
  auto sibling = std::find(list.begin(), list.end(), behind);
  if (behind == HWND_TOP || sibling == list.end()) {
    list.insert(list.begin(), child);
  } else {
    list.insert(sibling + 1, child);
  }
}

// Removing a child that is not in the list changes nothing.
void RemoveChildLocked(Window& parent, HWND child) {
  auto& list = parent.children;
  list.erase(std::remove(list.begin(), list.end(), child), list.end());
}

namespace {

// The sibling next to the window in its parent's z-order (step 1: below, -1: above).
HWND SiblingLocked(const Window& w, int step) {
  const Window* parent = FindWindow(w.parent);
  if (parent == nullptr) return NULLHANDLE;
  const auto& list = parent->children;
  auto it = std::find(list.begin(), list.end(), w.hwnd);
  if (it == list.end()) return NULLHANDLE;
  // The index is signed so that a step of -1 from the topmost window gives -1, which the range
  // check turns into NULLHANDLE.
  const auto index = (it - list.begin()) + step;
  if (index < 0 || index >= static_cast<long>(list.size())) return NULLHANDLE;
  return list[static_cast<size_t>(index)];
}

// The next (or previous) top-level window of the window's top-level window.
HWND NextTopLocked(HWND hwnd, int step) {
  const HWND top = TopLevelLocked(hwnd);
  const Window* w = FindWindow(top);
  if (w == nullptr) return NULLHANDLE;
  // Hidden siblings are stepped over until a visible one turns up or the list ends; there is no
  // wrap to the other end.
  for (HWND h = SiblingLocked(*w, step); h != NULLHANDLE;) {
    const Window* s = FindWindow(h);
    if (s == nullptr) break;
    if (s->style & WS_VISIBLE) return h;
    h = SiblingLocked(*s, step);
  }
  return NULLHANDLE;
}

// The owner as seen from the window's level: the owner, or its ancestor that is a
// sibling of the window.
HWND FrameOwnerLocked(const Window& w) {
  // Climbs from the owner until it reaches a window with the same parent as w. If a dialog on the
  // desktop is owned by a control inside a frame, the answer is the frame. An owner in another
  // branch, with no ancestor at that level, gives NULLHANDLE.
  for (const Window* o = FindWindow(w.owner); o != nullptr; o = FindWindow(o->parent)) {
    if (o->parent == w.parent) return o->hwnd;
    if (o->parent == NULLHANDLE) break;
  }
  return NULLHANDLE;
}

// Window enumerations: a snapshot of the children when the enumeration began.
struct Enumeration {
  // Handles may belong to windows destroyed since the copy, so each must be looked up again before
  // use.
  std::vector<HWND> windows;
  size_t next = 0;
};
// The map is shared by all threads and guarded by the kernel's lock. It is never freed, so calls
// made while static objects are being destroyed still find it.
std::map<HENUM, Enumeration>& Enumerations() {
  static auto* enums = new std::map<HENUM, Enumeration>;
  return *enums;
}
// Starts at 1 because 0 is the failure answer of WinBeginEnumWindows.
HENUM nextEnum = 1;

// The topmost visible child of w that holds the point (w's coordinates), or NULLHANDLE.
HWND ChildAtLocked(const Window& w, POINTL pt) {
  for (HWND h : w.children) {
    const Window* c = FindWindow(h);
    if (c == nullptr || !(c->style & WS_VISIBLE) || (c->style & WS_MINIMIZED)) continue;
    // Left and bottom edges are inside, right and top edges outside: a child at x = 10 with a
    // width of 100 holds 10 to 109. The list runs from the top, so the first hit is the topmost.
    if (pt.x >= c->x && pt.x < c->x + c->cx && pt.y >= c->y && pt.y < c->y + c->cy) return h;
  }
  return NULLHANDLE;
}

}  // namespace

}  // namespace os2pm

using namespace os2pm;

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return NULLHANDLE;
  // NULLHANDLE is also the ordinary answer when there is no such relative; within this switch only
  // an unknown cmd sets an error.
  switch (cmd) {
    case QW_NEXT:
      return SiblingLocked(*w, 1);
    case QW_PREV:
      return SiblingLocked(*w, -1);
    case QW_TOP:
      return w->children.empty() ? NULLHANDLE : w->children.front();
    case QW_BOTTOM:
      return w->children.empty() ? NULLHANDLE : w->children.back();
    case QW_OWNER:
      // The owner may have been destroyed since it was set, so its handle is given out only while
      // it still finds a window.
      return FindWindow(w->owner) != nullptr ? w->owner : NULLHANDLE;
    case QW_PARENT:
      return w->parent;
    case QW_NEXTTOP:
      return NextTopLocked(hwnd, 1);
    case QW_PREVTOP:
      return NextTopLocked(hwnd, -1);
    case QW_FRAMEOWNER:
      return FrameOwnerLocked(*w);
    default:
      SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
      return NULLHANDLE;
  }
}

// Moves the window with its subtree to the top of the new parent's children. The links change
// under the lock; focus, invalidation and composing follow after its release, using the places and
// states copied inside the block.
BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw) {
  RECTL oldPlace{};
  RECTL newPlace{};
  bool wasShowing = false;
  bool showing = false;
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindow(hwnd);
    Window* parent = FindWindow(hwndNewParent);
    if (w == nullptr || parent == nullptr || w->hwnd == K().desktop || w->hwnd == K().object) {
      SetLastError(PMERR_INVALID_HWND);
      return FALSE;
    }
    // A window cannot move below itself.
    if (IsSelfOrDescendantLocked(parent->hwnd, w->hwnd)) {
      SetLastError(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    // With the parent unchanged, the call succeeds and leaves the z-order alone.
    if (w->parent == parent->hwnd) return TRUE;
    // Showing state and desktop place depend on the parent, so they are taken before the links
    // change and again afterwards. The window's x and y stay as they are and now count from the
    // new parent.
    wasShowing = ShowingLocked(*w);
    oldPlace = DesktopRectLocked(*w);
    if (Window* old = FindWindow(w->parent)) RemoveChildLocked(*old, w->hwnd);
    w->parent = parent->hwnd;
    InsertChildLocked(*parent, w->hwnd, HWND_TOP);
    showing = ShowingLocked(*w);
    newPlace = DesktopRectLocked(*w);
  }
  if (wasShowing && !showing) MoveFocusAway(hwnd);
  // A window that was showing leaves a gap, so its old place is composed again even when fRedraw
  // is FALSE.
  if (fRedraw || wasShowing) DesktopChanged(oldPlace);
  if (showing) {
    WinInvalidateRect(hwnd, nullptr, TRUE);
    DesktopChanged(newPlace);
  }
  return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  std::lock_guard lock(K().mutex);
  Window* w = FindWindow(hwnd);
  // NULLHANDLE is a valid new owner and removes the present one; another handle must find a
  // window.
  if (w == nullptr || w->hwnd == K().desktop || w->hwnd == K().object ||
      (hwndNewOwner != NULLHANDLE && FindWindow(hwndNewOwner) == nullptr)) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // An owner chain that came back to the window would pass messages round for ever.
  for (const Window* o = FindWindow(hwndNewOwner); o != nullptr; o = FindWindow(o->owner)) {
    // If other is owned by child, making other the owner of child walks other, then child, and is
    // refused. A window named as its own owner is caught on the first step.
    if (o->hwnd == w->hwnd) {
      SetLastError(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    if (o->owner == NULLHANDLE) break;
  }
  w->owner = RealHandle(hwndNewOwner);
  return TRUE;
}

// TRUE when hwnd is hwndParent or one of its descendants.
BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
  std::lock_guard lock(K().mutex);
  if (FindWindow(hwnd) == nullptr || FindWindow(hwndParent) == nullptr) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // The helper compares the ancestor with stored handles, so a constant such as HWND_OBJECT has to
  // be resolved first.
  return IsSelfOrDescendantLocked(hwnd, RealHandle(hwndParent)) ? TRUE : FALSE;
}

// Searches direct children only, from the top, so of several with the same id the topmost is
// found. Finding none sets no error here.
HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  std::lock_guard lock(K().mutex);
  const Window* parent = FindWindowOrErrorLocked(hwndParent);
  if (parent == nullptr) return NULLHANDLE;
  for (HWND h : parent->children) {
    const Window* c = FindWindow(h);
    // Only the low 16 bits of the id count: 0x10007 finds a child with id 7.
    if (c != nullptr && c->id == static_cast<USHORT>(id)) return h;
  }
  return NULLHANDLE;
}

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
  if (pptl == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return NULLHANDLE;
  // The walk below shifts this copy, so the caller's point stays unchanged.
  POINTL pt = *pptl;
  // The starting window is tested for its bounds alone; being hidden does not exclude it.
  if (pt.x < 0 || pt.y < 0 || pt.x >= w->cx || pt.y >= w->cy) return NULLHANDLE;
  HWND found = w->hwnd;
  // Each round goes one level down and makes the point relative to the child just found. With a
  // child at (10, 10) and its own child at (20, 20), the point (35, 35) becomes (25, 25), then (5,
  // 5). The last window hit is the answer.
  for (HWND child = ChildAtLocked(*w, pt); child != NULLHANDLE;) {
    const Window* c = FindWindow(child);
    found = child;
    if (!fChildren) break;
    pt.x -= c->x;
    pt.y -= c->y;
    child = ChildAtLocked(*c, pt);
  }
  return found;
}

HENUM WinBeginEnumWindows(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return NULLHANDLE;
  const HENUM henum = nextEnum++;
  // Copies the child list: windows created or reordered later do not affect this enumeration.
  Enumerations()[henum] = Enumeration{w->children, 0};
  return henum;
}

// The next window of the snapshot that is still a window.
HWND WinGetNextWindow(HENUM henum) {
  std::lock_guard lock(K().mutex);
  auto it = Enumerations().find(henum);
  if (it == Enumerations().end()) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  Enumeration& e = it->second;
  while (e.next < e.windows.size()) {
    // The position advances before the lookup, so a destroyed window is passed over once and not
    // tried again.
    const HWND h = e.windows[e.next++];
    if (FindWindow(h) != nullptr) return h;
  }
  // The end of the list sets no error, unlike an unknown handle. The entry stays in the map until
  // WinEndEnumWindows erases it.
  return NULLHANDLE;
}

BOOL WinEndEnumWindows(HENUM henum) {
  std::lock_guard lock(K().mutex);
  // Zero entries erased means that the handle was never given out or has already been ended.
  if (Enumerations().erase(henum) == 0) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
