// The top-level windows for a screen with a host window for each one: their snapshot,
// what the host's window manager did to them, carried out on each window's own thread,
// and a new desktop size.
#include "top_levels.h"

#include <algorithm>

#include "../gpi/canvas.h"
#include "frame.h"
#include "window_ops.h"

namespace os2pm {

namespace {

using os2screen::HostChange;
using os2screen::TopLevel;

// kHostChangeMessage's mp1 besides the HostChange values: the desktop's size changed.
constexpr ULONG kDesktopResizedCode = 0x100;

bool IsFrameLocked(const Window& w) {
  return w.cls != nullptr && (w.cls->style & CS_FRAME) && w.words.size() >= FRAME_CLASS_WINDOW_WORDS;
}

// A child of the desktop that the host shows: visible, minimized or not, or a minimized
// frame its program hid (as a program's main window hides when minimized), which the
// host's task bar still offers, as the Window List does.
bool ShownLocked(const Window& w) {
  if (w.destroyed || w.parent != K().desktop) return false;
  return (w.style & WS_VISIBLE) || ((w.style & WS_MINIMIZED || w.minimizing) && IsFrameLocked(w));
}

// The shown top-level window the owner chain leads to: the owner's own top-level window
// (a control's frame), or, when that is not shown, the one its owner leads to.
HWND TopLevelOwnerLocked(const Window& w) {
  HWND owner = w.owner;
  for (int depth = 0; owner != NULLHANDLE && depth < 32; ++depth) {
    const Window* top = FindWindow(TopLevelLocked(owner));
    if (top == nullptr || top->hwnd == w.hwnd) return NULLHANDLE;
    if (ShownLocked(*top)) return top->hwnd;
    owner = top->owner;
  }
  return NULLHANDLE;
}

TopLevel DescribeLocked(const Window& w) {
  TopLevel t;
  t.hwnd = w.hwnd;
  t.rect = DesktopRectLocked(w);
  t.title = WindowTextLocked(w);
  t.owner = TopLevelOwnerLocked(w);
  t.popup = IsPopupLocked(w);
  const bool frame = IsFrameLocked(w);
  t.sizeable = frame && (w.style & FS_SIZEBORDER);
  t.minimized = (w.style & WS_MINIMIZED) != 0 || w.minimizing;
  t.maximized = (w.style & WS_MAXIMIZED) != 0;
  // A minimized frame's host window is iconified: its place is where it comes back to.
  if ((w.style & WS_MINIMIZED) && w.restore.cx > 0 && w.restore.cy > 0)
    t.rect = {w.restore.x, w.restore.y, w.restore.x + w.restore.cx, w.restore.y + w.restore.cy};
  if (w.modalLoops > 0 && t.owner != NULLHANDLE) {
    const Window* owner = FindWindow(t.owner);
    t.modal = owner != nullptr && (owner->style & WS_DISABLED);
  }
  return t;
}

// The enabled top-level window that the disabled window waits for: the modal dialog it
// owns, directly or through other disabled windows.
HWND ModalDialogOfLocked(HWND hwnd, int depth = 0) {
  const Window* desktop = FindWindow(K().desktop);
  if (desktop == nullptr || depth > 16) return NULLHANDLE;
  for (HWND h : desktop->children) {
    const Window* c = FindWindow(h);
    if (c == nullptr || c->hwnd == hwnd || TopLevelOwnerLocked(*c) != hwnd || !ShownLocked(*c))
      continue;
    if (!(c->style & WS_DISABLED)) return c->hwnd;
    if (HWND deeper = ModalDialogOfLocked(c->hwnd, depth + 1)) return deeper;
  }
  return NULLHANDLE;
}

// What the window is as its own thread takes a change for it.
struct Facts {
  bool topLevel = false;
  bool frame = false;
  bool popup = false;
  ULONG style = 0;
  RECTL place{};
  bool moved = false;  // a place of the host was waiting: move
  RECTL move{};
  HWND modalDialog = NULLHANDLE;
};

Facts TakeFacts(HWND hwnd, ULONG code) {
  Facts f;
  std::lock_guard lock(K().mutex);
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return f;
  if (code == ULONG(HostChange::Moved) && w->hostMovePending) {
    w->hostMovePending = false;
    f.moved = true;
    f.move = w->hostMove;
  }
  f.topLevel = w->parent == K().desktop;
  f.frame = IsFrameLocked(*w);
  f.popup = IsPopupLocked(*w);
  f.style = w->style;
  f.place = DesktopRectLocked(*w);
  if (w->style & WS_DISABLED) f.modalDialog = ModalDialogOfLocked(w->hwnd);
  return f;
}

bool SameRect(const RECTL& a, const RECTL& b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

// The host's place for the window, as any WinSetWindowPos. A minimized or maximized frame
// keeps its state and place, as the frame's own title bar does not move it; the screen then
// puts the host window back where PM has it.
void MoveAsHost(HWND hwnd, const Facts& f) {
  if (f.style & (WS_MINIMIZED | WS_MAXIMIZED)) {
    DesktopChanged(f.place);
    return;
  }
  const RECTL& r = f.move;
  WinSetWindowPos(hwnd, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                  SWP_MOVE | SWP_SIZE);
  // A window that refused the place (WM_ADJUSTWINDOWPOS) shows its own to the host again.
  RECTL now{};
  {
    std::lock_guard lock(K().mutex);
    if (const Window* w = FindWindow(hwnd)) now = DesktopRectLocked(*w);
  }
  if (!SameRect(now, r)) DesktopChanged(now);
}

void SysCommand(HWND hwnd, USHORT command) {
  WinSendMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

}  // namespace

bool IsPopupLocked(const Window& w) {
  static const std::string menu = ClassKey(WC_MENU);
  static const std::string list = ClassKey(WC_LISTBOX);
  static const std::string combo = ClassKey(WC_COMBOBOX);
  if (w.cls == nullptr) return false;
  if (w.cls->name == menu) return true;
  if (w.cls->name != list || w.parent != K().desktop) return false;
  const Window* owner = FindWindow(w.owner);
  return owner != nullptr && owner->cls != nullptr && owner->cls->name == combo;
}

std::vector<TopLevel> QueryTopLevels() {
  std::vector<TopLevel> tops;
  std::lock_guard lock(K().mutex);
  const Window* desktop = FindWindow(K().desktop);
  if (desktop == nullptr) return tops;
  for (auto it = desktop->children.rbegin(); it != desktop->children.rend(); ++it) {
    const Window* w = FindWindow(*it);
    if (w != nullptr && ShownLocked(*w)) tops.push_back(DescribeLocked(*w));
  }
  // The active one: the window the topmost pop-up belongs to while one shows, else PM's.
  HWND active = FindWindow(K().active) != nullptr ? K().active : NULLHANDLE;
  auto find = [&](HWND h) {
    return std::find_if(tops.begin(), tops.end(), [h](const TopLevel& t) { return t.hwnd == h; });
  };
  auto popup = std::find_if(tops.rbegin(), tops.rend(), [](const TopLevel& t) { return t.popup; });
  if (popup != tops.rend()) {
    auto owner = find(popup->owner);
    for (size_t hops = 0; owner != tops.end() && owner->popup && hops < tops.size(); ++hops)
      owner = find(owner->owner);
    if (owner != tops.end() && !owner->popup) active = owner->hwnd;
  }
  // An iconified host window takes no focus: asked for it, the host would restore it.
  if (auto it = find(active); it != tops.end() && !it->minimized) it->active = true;
  return tops;
}

void HostChanged(HWND hwnd, HostChange change, const RECTL& rect) {
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindow(hwnd);
    if (w == nullptr || w->parent != K().desktop) return;
    if (change == HostChange::Moved) {
      if (IsEmpty(rect)) return;
      w->hostMove = rect;
      // The message already waiting takes the newest place.
      if (w->hostMovePending) return;
      w->hostMovePending = true;
    }
  }
  if (WinPostMsg(hwnd, kHostChangeMessage, MPFROMLONG(ULONG(change)), MPVOID) ||
      change != HostChange::Moved)
    return;
  std::lock_guard lock(K().mutex);
  if (Window* w = FindWindow(hwnd)) w->hostMovePending = false;
}

MRESULT HostChangeArrived(HWND hwnd, MPARAM mp1) {
  const ULONG code = LONGFROMMP(mp1);
  const Facts f = TakeFacts(hwnd, code);
  if (!f.topLevel) return MRFROMLONG(0);
  if (code == kDesktopResizedCode) {
    if (f.frame) frame::FitMaximized(hwnd);
    WinInvalidateRect(hwnd, nullptr, TRUE);
    return MRFROMLONG(0);
  }
  const bool disabled = (f.style & WS_DISABLED) != 0;
  switch (HostChange(code)) {
    case HostChange::Moved:
      if (f.moved) MoveAsHost(hwnd, f);
      break;
    case HostChange::Minimized:
      if (f.frame && !(f.style & WS_MINIMIZED)) SysCommand(hwnd, SC_MINIMIZE);
      break;
    case HostChange::Restored:
      if (!f.frame || !(f.style & (WS_MINIMIZED | WS_MAXIMIZED))) break;
      // A frame hidden as it was minimized shows again, as the Window List brings it back;
      // first, so that it stays one of the top-level windows the host shows throughout.
      if (!(f.style & WS_VISIBLE)) WinShowWindow(hwnd, TRUE);
      SysCommand(hwnd, SC_RESTORE);
      break;
    case HostChange::Maximized:
      if (f.frame && !(f.style & WS_MAXIMIZED)) SysCommand(hwnd, SC_MAXIMIZE);
      break;
    case HostChange::CloseAsked:
    case HostChange::Activated:
      // A window waiting for its modal dialog brings the dialog forward instead, as a
      // click on it does.
      if (disabled) {
        if (f.modalDialog != NULLHANDLE) HostChanged(f.modalDialog, HostChange::Activated, {});
      } else if (HostChange(code) == HostChange::Activated) {
        if (!f.popup) WinSetActiveWindow(HWND_DESKTOP, hwnd);
      } else if (f.frame) {
        SysCommand(hwnd, SC_CLOSE);
      }
      break;
  }
  return MRFROMLONG(0);
}

void DesktopResized(LONG cx, LONG cy) {
  if (cx <= 0 || cy <= 0) return;
  std::shared_ptr<os2gpi::Canvas> canvas;
  std::vector<HWND> tops;
  {
    std::lock_guard lock(K().mutex);
    Window* desktop = FindWindow(K().desktop);
    if (desktop == nullptr) return;
    if (desktop->cx != cx || desktop->cy != cy) {
      desktop->cx = cx;
      desktop->cy = cy;
      K().desktopCx = cx;
      K().desktopCy = cy;
      canvas = desktop->canvas;
      tops = desktop->children;
    }
  }
  if (canvas) canvas->Resize(cx, cy);
  for (HWND h : tops) WinPostMsg(h, kHostChangeMessage, MPFROMLONG(kDesktopResizedCode), MPVOID);
  DesktopChangedAll();
}

}  // namespace os2pm
