// The focus window, the active frame, mouse capture, the pointer position and the key
// state.
#include "input.h"
#include "window_ops.h"

namespace os2pm {

bool CanTakeFocusLocked(const Window& w) {
  if (!ShowingLocked(w)) return false;
  for (const Window* p = &w; p != nullptr && p->hwnd != K().desktop; p = FindWindow(p->parent)) {
    if (p->style & WS_DISABLED) return false;
  }
  return true;
}

namespace {

// A disabled window keeps the focus it has; so does a frame's saved focus that was
// disabled while the frame was inactive or hidden: it gets the focus back when the frame
// is activated, as long as the window shows and nothing above it is disabled.
bool CanGetSavedFocusBackLocked(const Window& w) {
  if (!ShowingLocked(w)) return false;
  for (const Window* p = FindWindow(w.parent); p != nullptr && p->hwnd != K().desktop;
       p = FindWindow(p->parent)) {
    if (p->style & WS_DISABLED) return false;
  }
  return true;
}

// Frames (windows with the frame class's words) remember the focus they had.
bool HasFrameWords(const Window& w) {
  return (w.cls->style & CS_FRAME) && w.words.size() >= QWL_HWNDFOCUSSAVE + sizeof(ULONG);
}

void StoreFocusSaveLocked(Window& frame, HWND focus) {
  for (size_t i = 0; i < sizeof(ULONG); ++i) {
    frame.words[QWL_HWNDFOCUSSAVE + i] = static_cast<BYTE>(focus >> (8 * i));
  }
}

HWND FocusSaveLocked(const Window& frame) {
  ULONG value = 0;
  for (size_t i = 0; i < sizeof(ULONG); ++i) {
    value |= ULONG{frame.words[QWL_HWNDFOCUSSAVE + i]} << (8 * i);
  }
  return value;
}

// The top-level window that activation follows for a focus window; the object window's
// windows leave the activation alone.
HWND ActiveFrameForLocked(HWND focus, HWND current) {
  if (focus == NULLHANDLE) return NULLHANDLE;
  const HWND top = TopLevelLocked(focus);
  const Window* t = FindWindow(top);
  if (t == nullptr || t->parent == K().object) return current;
  return top;
}

void BringToTopLocked(HWND top) {
  Window* w = FindWindow(top);
  Window* parent = w != nullptr ? FindWindow(w->parent) : nullptr;
  if (parent == nullptr || parent->children.empty() || parent->children.front() == top) return;
  RemoveChildLocked(*parent, top);
  InsertChildLocked(*parent, top, HWND_TOP);
  if (ShowingLocked(*w)) DesktopChanged(DesktopRectLocked(*w));
}

// Where the focus goes when the window (or its subtree) loses it: a top-level window
// hands the activation to its owner's frame or the next frame that can take it; other
// windows hand the focus to their nearest ancestor that can.
HWND FocusHeirLocked(const Window& w, bool activation) {
  const Kernel& k = K();
  if (!activation) {
    for (const Window* p = FindWindow(w.parent); p != nullptr && p->hwnd != k.desktop;
         p = FindWindow(p->parent)) {
      if (p->hwnd == k.object) break;
      if (CanTakeFocusLocked(*p)) return p->hwnd;
    }
    return NULLHANDLE;
  }
  const HWND ownerTop = TopLevelLocked(w.owner);
  if (const Window* o = FindWindow(ownerTop);
      o != nullptr && !IsSelfOrDescendantLocked(ownerTop, w.hwnd) && CanTakeFocusLocked(*o)) {
    return ownerTop;
  }
  if (const Window* desktop = FindWindow(k.desktop)) {
    for (HWND h : desktop->children) {
      const Window* c = FindWindow(h);
      if (c != nullptr && !IsSelfOrDescendantLocked(h, w.hwnd) && CanTakeFocusLocked(*c)) return h;
    }
  }
  return NULLHANDLE;
}

// The focus given to a window of a top-level frame that is not shown yet (a dialog
// while it initialises): the window would show and take the focus once the frame shows,
// so the frame keeps it as the focus it gives when it is activated.
bool DeferFocusToHiddenFrameLocked(const Window& w) {
  Window* top = FindWindow(TopLevelLocked(w.hwnd));
  if (top == nullptr || top == &w || !HasFrameWords(*top) || top->parent != K().desktop ||
      (top->style & (WS_VISIBLE | WS_DISABLED)) != 0)
    return false;
  for (const Window* p = &w; p != top; p = FindWindow(p->parent)) {
    if (p == nullptr || (p->style & WS_VISIBLE) == 0 || (p->style & WS_DISABLED) != 0) return false;
  }
  StoreFocusSaveLocked(*top, w.hwnd);
  return true;
}

}  // namespace

void MoveFocusAway(HWND hwnd) {
  HWND heir = NULLHANDLE;
  bool activation = false;
  {
    std::lock_guard lock(K().mutex);
    const Kernel& k = K();
    const Window* w = FindWindow(hwnd);
    if (w == nullptr) return;
    const bool hasFocus = k.focus != NULLHANDLE && IsSelfOrDescendantLocked(k.focus, hwnd);
    activation = k.active != NULLHANDLE && IsSelfOrDescendantLocked(k.active, hwnd);
    if (!hasFocus && !activation) return;
    heir = FocusHeirLocked(*w, activation);
  }
  if (activation && heir != NULLHANDLE) {
    if (WinSetActiveWindow(HWND_DESKTOP, heir)) return;
  }
  WinFocusChange(HWND_DESKTOP, heir, 0);
}

}  // namespace os2pm

using namespace os2pm;

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus) {
  return WinFocusChange(hwndDesktop, hwndSetFocus, 0);
}

// The window that loses the focus gets WM_SETSELECTION and WM_SETFOCUS (FALSE), the frame
// that loses the activation WM_ACTIVATE (FALSE), the frame that gains it WM_ACTIVATE
// (TRUE), and the new focus WM_SETFOCUS and WM_SETSELECTION (TRUE), in that order.
namespace {
BOOL FocusChange(HWND hwndSetFocus, ULONG flFocusChange, bool savedFocus);
}  // namespace

BOOL WinFocusChange(HWND, HWND hwndSetFocus, ULONG flFocusChange) {
  return FocusChange(hwndSetFocus, flFocusChange, false);
}

namespace {

// savedFocus: the window is a frame's saved focus being given back on activation.
BOOL FocusChange(HWND hwndSetFocus, ULONG flFocusChange, bool savedFocus) {
  HWND oldFocus = NULLHANDLE;
  HWND newFocus = NULLHANDLE;
  HWND oldActive = NULLHANDLE;
  HWND newActive = NULLHANDLE;
  {
    std::lock_guard lock(K().mutex);
    Kernel& k = K();
    if (hwndSetFocus != NULLHANDLE && RealHandle(hwndSetFocus) != k.desktop) {
      const Window* w = FindWindowOrErrorLocked(hwndSetFocus);
      if (w == nullptr) return FALSE;
      // Hidden and disabled windows do not take the focus.
      if (!(savedFocus ? CanGetSavedFocusBackLocked(*w) : CanTakeFocusLocked(*w))) {
        if (!savedFocus && DeferFocusToHiddenFrameLocked(*w)) return TRUE;
        SetLastError(PMERR_INVALID_PARAMETER);
        return FALSE;
      }
      newFocus = w->hwnd;
    }
    oldFocus = FindWindow(k.focus) != nullptr ? k.focus : NULLHANDLE;
    oldActive = FindWindow(k.active) != nullptr ? k.active : NULLHANDLE;
    newActive = ActiveFrameForLocked(newFocus, oldActive);
    if (newFocus == oldFocus && newActive == oldActive) return TRUE;
    if (oldActive != newActive && oldFocus != NULLHANDLE) {
      Window* frame = FindWindow(oldActive);
      if (frame != nullptr && HasFrameWords(*frame) &&
          IsSelfOrDescendantLocked(oldFocus, oldActive)) {
        StoreFocusSaveLocked(*frame, oldFocus);
      }
    }
    k.focus = newFocus;
    k.active = newActive;
    if (newActive != oldActive && newActive != NULLHANDLE && !(flFocusChange & FC_NOBRINGTOTOP)) {
      BringToTopLocked(newActive);
    }
  }
  if (oldFocus != NULLHANDLE && oldFocus != newFocus) {
    if (!(flFocusChange & FC_NOLOSESELECTION)) {
      WinSendMsg(oldFocus, WM_SETSELECTION, MPFROMSHORT(FALSE), MPVOID);
    }
    if (!(flFocusChange & FC_NOLOSEFOCUS)) {
      WinSendMsg(oldFocus, WM_SETFOCUS, MPFROMHWND(newFocus), MPFROMSHORT(FALSE));
    }
  }
  if (oldActive != newActive) {
    if (oldActive != NULLHANDLE && !(flFocusChange & FC_NOLOSEACTIVE)) {
      WinSendMsg(oldActive, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(oldActive));
    }
    if (newActive != NULLHANDLE && !(flFocusChange & FC_NOSETACTIVE)) {
      WinSendMsg(newActive, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(newActive));
    }
  }
  if (newFocus != NULLHANDLE && newFocus != oldFocus) {
    if (!(flFocusChange & FC_NOSETFOCUS)) {
      WinSendMsg(newFocus, WM_SETFOCUS, MPFROMHWND(oldFocus), MPFROMSHORT(TRUE));
    }
    if (!(flFocusChange & FC_NOSETSELECTION)) {
      WinSendMsg(newFocus, WM_SETSELECTION, MPFROMSHORT(TRUE), MPVOID);
    }
  }
  return TRUE;
}

}  // namespace

HWND WinQueryFocus(HWND) {
  std::lock_guard lock(K().mutex);
  return FindWindow(K().focus) != nullptr ? K().focus : NULLHANDLE;
}

// Activates the window's top-level window, the focus going back to the window it had
// (QWL_HWNDFOCUSSAVE) when that can still take it.
BOOL WinSetActiveWindow(HWND, HWND hwnd) {
  HWND target = NULLHANDLE;
  HWND top = NULLHANDLE;
  {
    std::lock_guard lock(K().mutex);
    top = TopLevelLocked(hwnd);
    const Window* t = FindWindowOrErrorLocked(top);
    if (t == nullptr) return FALSE;
    target = top;
    if (HasFrameWords(*t)) {
      const HWND saved = FocusSaveLocked(*t);
      const Window* s = FindWindow(saved);
      if (s != nullptr && saved != top && IsSelfOrDescendantLocked(saved, top) &&
          CanGetSavedFocusBackLocked(*s)) {
        target = saved;
      }
    }
    if (K().active == top && K().focus != NULLHANDLE && IsSelfOrDescendantLocked(K().focus, top)) {
      return TRUE;
    }
  }
  return FocusChange(target, 0, target != top);
}

HWND WinQueryActiveWindow(HWND) {
  std::lock_guard lock(K().mutex);
  return FindWindow(K().active) != nullptr ? K().active : NULLHANDLE;
}

BOOL WinSetCapture(HWND, HWND hwnd) {
  std::lock_guard lock(K().mutex);
  if (hwnd == NULLHANDLE) {
    K().capture = NULLHANDLE;
    return TRUE;
  }
  const Window* w = FindWindow(hwnd);
  if (w == nullptr || w->hwnd == K().desktop || w->hwnd == K().object) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  K().capture = w->hwnd;
  return TRUE;
}

HWND WinQueryCapture(HWND) {
  std::lock_guard lock(K().mutex);
  return FindWindow(K().capture) != nullptr ? K().capture : NULLHANDLE;
}

BOOL WinQueryPointerPos(HWND, PPOINTL pptl) {
  if (pptl == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(K().mutex);
  *pptl = K().pointerPos;
  return TRUE;
}

// Moves the pointer as the mouse would: the window under it gets WM_MOUSEMOVE.
BOOL WinSetPointerPos(HWND, LONG x, LONG y) {
  os2input::MouseMove(x, y);
  return TRUE;
}

LONG WinGetKeyState(HWND, LONG vkey) { return os2input::KeyState(vkey); }

LONG WinGetPhysKeyState(HWND, LONG sc) { return os2input::PhysKeyState(sc); }
