// A host window for each top-level window (PM_SCREEN unset or x11): the desktop is the
// host screen, composed as one picture; each showing top-level window of the window
// system is a host window that shows its rectangle of that picture and takes its input.
// As it presents, the screen's thread reconciles the window system's top-level windows
// with the host windows (places, titles, size hints, owners, state, stacking, focus);
// what the host's window manager does to them goes back as HostChanged. Nothing waits
// for a window manager: without one, the windows stay where the program puts them.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <set>

#include "screen/screen.h"
#include "screen/window_system.h"
#include "screen/x11/x11_screen.h"

namespace os2screen {

namespace {

using Clock = std::chrono::steady_clock;
// How long a place handed to the window system may go unfollowed before the host window
// goes back to the window system's (which refused it).
constexpr auto kFollowWait = std::chrono::seconds(1);

bool SameRect(const RECTL& a, const RECTL& b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

// The _MOTIF_WM_HINTS of a window the layer decorates itself: decorations flag, none.
constexpr long kMotifDecorations = 1L << 1;

// _NET_WM_MOVERESIZE directions.
long MoveResizeDirection(HostEdge edge) {
  switch (edge) {
    case HostEdge::TopLeft:
      return 0;
    case HostEdge::Top:
      return 1;
    case HostEdge::TopRight:
      return 2;
    case HostEdge::Right:
      return 3;
    case HostEdge::BottomRight:
      return 4;
    case HostEdge::Bottom:
      return 5;
    case HostEdge::BottomLeft:
      return 6;
    case HostEdge::Left:
      return 7;
    case HostEdge::Move:
      break;
  }
  return 8;
}

struct Atoms {
  explicit Atoms(Display* d) {
    const auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    protocols = atom("WM_PROTOCOLS");
    deleteWindow = atom("WM_DELETE_WINDOW");
    wmState = atom("WM_STATE");
    motifHints = atom("_MOTIF_WM_HINTS");
    netSupported = atom("_NET_SUPPORTED");
    netActive = atom("_NET_ACTIVE_WINDOW");
    netMoveResize = atom("_NET_WM_MOVERESIZE");
    netState = atom("_NET_WM_STATE");
    netModal = atom("_NET_WM_STATE_MODAL");
    netHidden = atom("_NET_WM_STATE_HIDDEN");
    netMaxVert = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    netMaxHorz = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    netType = atom("_NET_WM_WINDOW_TYPE");
    netTypeNormal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    netTypeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
    netTypePopup = atom("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    netPid = atom("_NET_WM_PID");
    manager = atom("MANAGER");
    char name[32];
    std::snprintf(name, sizeof name, "WM_S%d", DefaultScreen(d));
    wmSelection = atom(name);
  }
  Atom protocols, deleteWindow, wmState, motifHints, netSupported, netActive, netMoveResize;
  Atom netState, netModal, netHidden, netMaxVert, netMaxHorz;
  Atom netType, netTypeNormal, netTypeDialog, netTypePopup, netPid, manager, wmSelection;
};

// What the screen knows of one top-level window's host window.
struct HostWindow {
  ::Window xid = 0;
  TopLevel pm;                 // as the window system last showed it
  RECTL hostRect{};            // where the host has it (desktop coordinates)
  std::deque<RECTL> reported;  // places handed to the window system, not yet followed
  Clock::time_point reportedAt;  // when the last was
  bool mapped = false;         // mapped by the screen (iconified ones too)
  bool hostIconic = false;     // iconified by the host, or asked to be
  // An iconify asked of the window manager that it has not yet taken (unmapped the window
  // for), and a map asked for a window shown again before it did.
  bool iconifyAsked = false;
  bool remapAsked = false;
  bool hostMaximized = false;
  ::Window transientFor = 0;
  RECTL exposed{};  // desktop coordinates
};

class HostWindowsScreen final : public X11Screen {
 public:
  explicit HostWindowsScreen(const X11Display& x) : X11Screen(x), atoms_(display_) {
    const int screen = DefaultScreen(display_);
    root_ = RootWindow(display_, screen);
    rootWidth_ = DisplayWidth(display_, screen);
    rootHeight_ = DisplayHeight(display_, screen);
    XSelectInput(display_, root_, StructureNotifyMask | PropertyChangeMask);
    // The program's own window: never shown, it leads the group of host windows, owns
    // the selections and speaks for the program in drags.
    own_ = XCreateSimpleWindow(display_, root_, -10, -10, 1, 1, 0, 0, 0);
    XStoreName(display_, own_, "");
    host_ = XHost::Create(display_,
                          {own_, root_, rootHeight_, [this](::Window w) { return IsOurs(w); }},
                          [this] { Wake(); });
    FollowWindowManager();
    XFlush(display_);
    Start();
  }

  ~HostWindowsScreen() override {
    Stop();
    if (DisplayGone()) return;
    for (auto& [hwnd, w] : windows_) XDestroyWindow(display_, w.xid);
    XDestroyWindow(display_, own_);
  }

  bool MoveResize(HWND hwnd, HostEdge edge, LONG x, LONG y) override {
    if (!moveResize_.load()) return false;
    {
      std::lock_guard<std::mutex> lock(shownMutex_);
      if (!shown_.count(hwnd)) return false;
    }
    Post([this, hwnd, edge, x, y] { StartMoveResize(hwnd, edge, x, y); });
    return true;
  }

 private:
  bool IsOurs(::Window w) const { return w == own_ || byXid_.count(w) != 0; }

  // Desktop rectangle r as a host window's place (root coordinates).
  void Geometry(const RECTL& r, int& x, int& y, unsigned& cx, unsigned& cy) const {
    x = int(r.xLeft);
    y = int(rootHeight_ - r.yTop);
    cx = unsigned(std::max<LONG>(1, r.xRight - r.xLeft));
    cy = unsigned(std::max<LONG>(1, r.yTop - r.yBottom));
  }

  // ---- presenting

  void Present() override {
    WindowSystem* const windows = RegisteredWindowSystem();
    if (windows) Reconcile(windows->QueryTopLevels());
    exposedAny_ = false;
    WithDesktopPicture([this](cairo_surface_t* picture, const RECTL& drawn) {
      for (auto& [hwnd, w] : windows_) {
        const RECTL area = Intersect(Union(drawn, w.exposed), w.pm.rect);
        w.exposed = {0, 0, 0, 0};
        if (!w.mapped || w.pm.minimized || IsEmpty(area)) continue;
        PutPicture(picture, w.xid, area, w.pm.rect.xLeft, w.pm.rect.yTop);
      }
    });
  }

  // A place the window system has not followed yet is looked at again until it does or
  // the wait is over.
  bool NeedsPresent() const override {
    if (exposedAny_) return true;
    for (const auto& [hwnd, w] : windows_)
      if (!w.reported.empty()) return true;
    return false;
  }

  std::vector<::Window> PointerWindows() const override {
    std::vector<::Window> list;
    for (const auto& [hwnd, w] : windows_) list.push_back(w.xid);
    return list;
  }

  void ApplyTitle(const std::string& title) override { SetWindowTitle(own_, title); }

  void Reconcile(const std::vector<TopLevel>& tops) {
    std::set<HWND> showing;
    for (const TopLevel& top : tops) showing.insert(top.hwnd);
    for (auto it = windows_.begin(); it != windows_.end();) {
      if (showing.count(it->first)) {
        ++it;
        continue;
      }
      byXid_.erase(it->second.xid);
      XDestroyWindow(display_, it->second.xid);
      it = windows_.erase(it);
    }
    for (const TopLevel& top : tops) {
      auto it = windows_.find(top.hwnd);
      if (it == windows_.end()) {
        Create(windows_[top.hwnd], top);
      } else {
        Update(it->second, top);
      }
    }
    // Owners after every window is made: an owner may stand above what it owns.
    for (const TopLevel& top : tops) {
      HostWindow& w = windows_[top.hwnd];
      auto owner = windows_.find(top.owner);
      const ::Window transientFor = owner == windows_.end() ? 0 : owner->second.xid;
      if (top.popup || transientFor == w.transientFor) continue;
      w.transientFor = transientFor;
      if (transientFor)
        XSetTransientForHint(display_, w.xid, transientFor);
      else
        XDeleteProperty(display_, w.xid, XA_WM_TRANSIENT_FOR);
    }
    Restack(tops);
    FollowPopups();
    FollowActive(tops);
    std::lock_guard<std::mutex> lock(shownMutex_);
    shown_.clear();
    for (const auto& [hwnd, w] : windows_)
      if (w.mapped && !w.pm.popup) shown_.insert(hwnd);
  }

  void Create(HostWindow& w, const TopLevel& top) {
    int x, y;
    unsigned cx, cy;
    Geometry(top.rect, x, y, cx, cy);
    XSetWindowAttributes a{};
    a.override_redirect = top.popup ? True : False;
    a.background_pixmap = None;  // the picture paints it: no flash of a background first
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask |
                   PropertyChangeMask;
    a.cursor = CurrentCursor();
    const unsigned long mask =
        CWOverrideRedirect | CWBackPixmap | CWEventMask | (a.cursor ? CWCursor : 0);
    w.xid = XCreateWindow(display_, root_, x, y, cx, cy, 0, CopyFromParent, InputOutput,
                          CopyFromParent, mask, &a);
    byXid_[w.xid] = top.hwnd;
    w.pm = top;
    w.hostRect = top.rect;
    w.exposed = top.rect;
    exposedAny_ = true;
    SetWindowTitle(w.xid, top.title);
    const long pid = long(getpid());
    XChangeProperty(display_, w.xid, atoms_.netPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    const long type = top.popup ? long(atoms_.netTypePopup)
                      : top.owner ? long(atoms_.netTypeDialog)
                                  : long(atoms_.netTypeNormal);
    XChangeProperty(display_, w.xid, atoms_.netType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    host_->Aware(w.xid);
    if (!top.popup) {
      Atom protocols[] = {atoms_.deleteWindow};
      XSetWMProtocols(display_, w.xid, protocols, 1);
      const long motif[5] = {kMotifDecorations, 0, 0, 0, 0};
      XChangeProperty(display_, w.xid, atoms_.motifHints, atoms_.motifHints, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(motif), 5);
      XClassHint cls{const_cast<char*>(program_invocation_short_name),
                     const_cast<char*>(program_invocation_short_name)};
      XSetClassHint(display_, w.xid, &cls);
      XWMHints hints{};
      hints.flags = InputHint | StateHint | WindowGroupHint;
      hints.input = True;
      hints.initial_state = top.minimized ? IconicState : NormalState;
      hints.window_group = own_;
      XSetWMHints(display_, w.xid, &hints);
      SetSizeHints(w.xid, top);
      SetNetState(w, top.modal);
    }
    // Without a window manager nobody shows an iconified window: it stays unmapped.
    if (!top.minimized || windowManager_) {
      XMapWindow(display_, w.xid);
      w.mapped = true;
      if (top.popup && windowManager_) XRaiseWindow(display_, w.xid);
    }
    w.hostIconic = top.minimized;
  }

  void Update(HostWindow& w, const TopLevel& top) {
    if (top.title != w.pm.title) SetWindowTitle(w.xid, top.title);
    const bool sized = top.rect.xRight - top.rect.xLeft != w.pm.rect.xRight - w.pm.rect.xLeft ||
                       top.rect.yTop - top.rect.yBottom != w.pm.rect.yTop - w.pm.rect.yBottom;
    if (!top.popup && (sized || top.sizeable != w.pm.sizeable)) SetSizeHints(w.xid, top);
    if (!top.minimized && SameRect(top.rect, w.pm.rect) && !w.reported.empty() &&
        Clock::now() - w.reportedAt > kFollowWait) {
      // The window system kept its place: the host window goes back there.
      int x, y;
      unsigned cx, cy;
      Geometry(top.rect, x, y, cx, cy);
      XMoveResizeWindow(display_, w.xid, x, y, cx, cy);
      w.hostRect = top.rect;
      w.reported.clear();
    } else if (!top.minimized && !SameRect(top.rect, w.pm.rect)) {
      // The window system following the host is no new place to ask for.
      auto followed = std::find_if(w.reported.begin(), w.reported.end(),
                                   [&](const RECTL& r) { return SameRect(r, top.rect); });
      if (followed != w.reported.end()) {
        w.reported.erase(w.reported.begin(), followed + 1);
      } else if (!SameRect(top.rect, w.hostRect)) {
        int x, y;
        unsigned cx, cy;
        Geometry(top.rect, x, y, cx, cy);
        XMoveResizeWindow(display_, w.xid, x, y, cx, cy);
        w.hostRect = top.rect;
        w.reported.clear();
      }
      w.exposed = top.rect;  // shown at its new place, whatever the host kept
      exposedAny_ = true;
    }
    if (top.minimized != w.pm.minimized) {
      if (top.minimized && !w.hostIconic) {
        if (windowManager_) {
          XIconifyWindow(display_, w.xid, DefaultScreen(display_));
          w.iconifyAsked = true;
        } else {
          XUnmapWindow(display_, w.xid);
          w.mapped = false;
        }
        w.hostIconic = true;
      } else if (!top.minimized && w.hostIconic) {
        XMapWindow(display_, w.xid);
        w.mapped = true;
        w.hostIconic = false;
      }
      if (!top.minimized) {
        w.exposed = top.rect;
        exposedAny_ = true;
      }
    }
    if (!top.minimized && !w.mapped) {
      // Unmapped for its minimized state with no window manager, and shown again.
      XMapWindow(display_, w.xid);
      w.mapped = true;
      w.exposed = top.rect;
      exposedAny_ = true;
    }
    if (!top.popup && top.modal != w.pm.modal) SetNetState(w, top.modal);
    // A minimized window's place is where it comes back to: the host window goes there
    // as it does.
    const RECTL shownAt = w.pm.rect;
    w.pm = top;
    if (top.minimized) w.pm.rect = shownAt;
  }

  // A sizing border lets the host resize the window; any other keeps it at its size.
  void SetSizeHints(::Window xid, const TopLevel& top) {
    int x, y;
    unsigned cx, cy;
    Geometry(top.rect, x, y, cx, cy);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    hints.x = x;
    hints.y = y;
    hints.width = int(cx);
    hints.height = int(cy);
    hints.win_gravity = StaticGravity;
    if (!top.sizeable) {
      hints.flags |= PMinSize | PMaxSize;
      hints.min_width = hints.max_width = int(cx);
      hints.min_height = hints.max_height = int(cy);
    }
    XSetWMNormalHints(display_, xid, &hints);
  }

  // _NET_WM_STATE_MODAL: the property before the window shows, a request to the window
  // manager once it does.
  void SetNetState(HostWindow& w, bool modal) {
    if (w.mapped && windowManager_) {
      SendToRoot(w.xid, atoms_.netState, modal ? 1 : 0, long(atoms_.netModal), 0, 1, 0);
      return;
    }
    if (modal) {
      const long state = long(atoms_.netModal);
      XChangeProperty(display_, w.xid, atoms_.netState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&state), 1);
    } else {
      XDeleteProperty(display_, w.xid, atoms_.netState);
    }
  }

  // The window system's order, bottom to top. A window manager keeps its own from the
  // activations and owners it is told of; pop-ups, which it does not manage, go on top.
  void Restack(const std::vector<TopLevel>& tops) {
    std::vector<::Window> order;  // top first, as XRestackWindows takes it
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
      const HostWindow& w = windows_[it->hwnd];
      if (!w.mapped) continue;
      if (windowManager_ && !it->popup) continue;
      order.push_back(w.xid);
    }
    if (order == stacking_) return;
    stacking_ = order;
    if (order.size() == 1)
      XRaiseWindow(display_, order.front());
    else if (!order.empty())
      XRestackWindows(display_, order.data(), int(order.size()));
  }

  // While a pop-up shows, the pointer is the program's (owner events): a click outside
  // every window of the program reaches the input path, which closes the pop-up.
  void FollowPopups() {
    ::Window popup = 0;
    for (const auto& [hwnd, w] : windows_)
      if (w.pm.popup && w.mapped) popup = w.xid;
    if (popup && !grabbed_) {
      grabbed_ = XGrabPointer(display_, popup, True,
                              ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    } else if (!popup && grabbed_) {
      XUngrabPointer(display_, CurrentTime);
      grabbed_ = false;
    }
  }

  // The window system's active window gets the host's focus (the window manager's
  // activation, which raises it, when there is one).
  void FollowActive(const std::vector<TopLevel>& tops) {
    HWND active = NULLHANDLE;
    for (const TopLevel& top : tops)
      if (top.active && !top.popup) active = top.hwnd;
    if (active == active_) return;
    active_ = active;
    if (!active || active == hostFocus_) return;
    const HostWindow& w = windows_[active];
    if (!w.mapped || w.hostIconic) return;
    if (windowManager_) {
      ::Window current = 0;
      if (auto it = windows_.find(hostFocus_); it != windows_.end()) current = it->second.xid;
      SendToRoot(w.xid, atoms_.netActive, 1, long(lastTime_), long(current), 0, 0);
    } else {
      XSetInputFocus(display_, w.xid, RevertToPointerRoot, CurrentTime);
    }
  }

  void SendToRoot(::Window about, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = about;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    const long data[] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = data[i];
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }

  void StartMoveResize(HWND hwnd, HostEdge edge, LONG x, LONG y) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !windowManager_) return;
    // The window manager takes the pointer from here.
    XUngrabPointer(display_, CurrentTime);
    grabbed_ = false;
    SendToRoot(it->second.xid, atoms_.netMoveResize, long(x), long(rootHeight_ - 1 - y),
               MoveResizeDirection(edge), 1, 1);
    XFlush(display_);
  }

  // ---- the window manager

  // Whether a window manager runs (it owns WM_Sn) and can move and size windows on
  // request; followed as one starts (MANAGER) or ends (its window goes).
  void FollowWindowManager() {
    wmOwner_ = XGetSelectionOwner(display_, atoms_.wmSelection);
    if (wmOwner_) XSelectInput(display_, wmOwner_, StructureNotifyMask);
    windowManager_ = wmOwner_ != 0;
    bool moveResize = false;
    if (windowManager_) {
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, root_, atoms_.netSupported, 0, 4096, False, XA_ATOM, &type,
                             &format, &count, &after, &data) == Success &&
          data && format == 32) {
        const auto* list = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i)
          if (Atom(list[i]) == atoms_.netMoveResize) moveResize = true;
      }
      if (data) XFree(data);
    }
    moveResize_ = moveResize;
  }

  // ---- the host's events

  // The desktop point of the event's root one.
  LONG DesktopY(int rootY) const { return rootHeight_ - 1 - rootY; }

  void Handle(const XEvent& event) override {
    switch (event.type) {
      case MotionNotify: {
        XEvent latest = event;
        while (XCheckTypedEvent(display_, MotionNotify, &latest)) {
        }
        lastTime_ = latest.xmotion.time;
        HandleInput(latest, latest.xmotion.x_root, DesktopY(latest.xmotion.y_root));
        return;
      }
      case ButtonPress:
      case ButtonRelease:
        lastTime_ = event.xbutton.time;
        HandleInput(event, event.xbutton.x_root, DesktopY(event.xbutton.y_root));
        return;
      case KeyPress:
      case KeyRelease:
        lastTime_ = event.xkey.time;
        HandleInput(event, 0, 0);
        return;
      case ConfigureNotify:
        if (event.xconfigure.window == root_) {
          RootResized(event.xconfigure.width, event.xconfigure.height);
          return;
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == wmOwner_ && wmOwner_) FollowWindowManager();
        return;
      case PropertyNotify:
        if (event.xproperty.window == root_) {
          if (event.xproperty.atom == atoms_.netSupported) FollowWindowManager();
          return;
        }
        break;
      case ClientMessage:
        if (event.xclient.window == root_ && event.xclient.message_type == atoms_.manager) {
          if (Atom(event.xclient.data.l[1]) == atoms_.wmSelection) FollowWindowManager();
          return;
        }
        break;
      default:
        break;
    }
    auto found = byXid_.find(event.xany.window);
    if (found == byXid_.end()) return;
    const HWND hwnd = found->second;
    HostWindow& w = windows_[hwnd];
    switch (event.type) {
      case Expose: {
        const XExposeEvent& e = event.xexpose;
        const RECTL& r = w.pm.rect;
        w.exposed = Union(w.exposed, {r.xLeft + e.x, r.yTop - e.y - e.height,
                                      r.xLeft + e.x + e.width, r.yTop - e.y});
        exposedAny_ = true;
        break;
      }
      case ConfigureNotify:
        Configured(hwnd, w, event.xconfigure);
        break;
      case UnmapNotify:
        // The window manager took the iconify; a window shown again meanwhile (a map of
        // a still mapped window does nothing) is mapped now, to be shown again.
        if (windowManager_ && w.iconifyAsked) {
          w.iconifyAsked = false;
          if (!w.hostIconic) {
            XMapWindow(display_, w.xid);
            w.remapAsked = true;
          }
        }
        break;
      case MapNotify:
        w.remapAsked = false;
        break;
      case PropertyNotify:
        if (event.xproperty.atom == atoms_.wmState || event.xproperty.atom == atoms_.netState)
          StateChanged(hwnd, w);
        break;
      case ClientMessage:
        if (event.xclient.message_type == atoms_.protocols &&
            Atom(event.xclient.data.l[0]) == atoms_.deleteWindow)
          Tell(hwnd, HostChange::CloseAsked, w.pm.rect);
        break;
      case FocusIn:
        if (event.xfocus.mode == NotifyGrab || event.xfocus.detail == NotifyPointer ||
            event.xfocus.detail == NotifyInferior)
          break;
        hostFocus_ = hwnd;
        if (hwnd != active_ && !w.pm.popup) Tell(hwnd, HostChange::Activated, w.pm.rect);
        break;
      case FocusOut:
        if (hostFocus_ == hwnd && event.xfocus.mode == NotifyNormal &&
            event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyInferior)
          hostFocus_ = NULLHANDLE;
        break;
      default:
        break;
    }
  }

  void Tell(HWND hwnd, HostChange change, const RECTL& rect) {
    if (WindowSystem* windows = RegisteredWindowSystem()) windows->HostChanged(hwnd, change, rect);
  }

  // The host moved or sized the window: the window system is told of a place it did not
  // ask for.
  void Configured(HWND hwnd, HostWindow& w, const XConfigureEvent& e) {
    if (w.pm.popup || w.hostIconic) return;
    int rx = e.x, ry = e.y;
    if (!e.send_event) {
      // A window manager's frame holds it: the place in the parent is no root place.
      ::Window child = 0;
      XTranslateCoordinates(display_, w.xid, root_, 0, 0, &rx, &ry, &child);
    }
    const RECTL r{rx, rootHeight_ - ry - e.height, rx + e.width, rootHeight_ - ry};
    w.hostRect = r;
    if (SameRect(r, w.pm.rect)) return;
    if (!w.reported.empty() && SameRect(r, w.reported.back())) return;
    if (w.reported.size() >= 64) w.reported.pop_front();
    w.reported.push_back(r);
    w.reportedAt = Clock::now();
    Tell(hwnd, HostChange::Moved, r);
  }

  // WM_STATE and _NET_WM_STATE: the host iconified the window, showed it again or
  // maximized it.
  void StateChanged(HWND hwnd, HostWindow& w) {
    if (w.pm.popup) return;
    const std::vector<long> wmState = ReadList(w.xid, atoms_.wmState, atoms_.wmState);
    bool iconic = !wmState.empty() && wmState.front() == IconicState;
    const std::vector<long> states = ReadList(w.xid, atoms_.netState, XA_ATOM);
    const auto has = [&](Atom a) { return std::count(states.begin(), states.end(), long(a)) > 0; };
    if (has(atoms_.netHidden)) iconic = true;
    const bool maximized = has(atoms_.netMaxVert) && has(atoms_.netMaxHorz);
    // An iconify the screen asked for and took back is the window manager's late answer,
    // not the host's wish.
    if (iconic && !w.hostIconic && (w.iconifyAsked || w.remapAsked)) return;
    // What the screen asked for itself is no change of the host's.
    if (iconic != w.hostIconic) {
      w.hostIconic = iconic;
      Tell(hwnd, iconic ? HostChange::Minimized : HostChange::Restored, w.pm.rect);
    }
    if (maximized != w.hostMaximized && !iconic) {
      w.hostMaximized = maximized;
      Tell(hwnd, maximized ? HostChange::Maximized : HostChange::Restored, w.pm.rect);
    }
  }

  // The values of a property of 32-bit values of type.
  std::vector<long> ReadList(::Window xid, Atom property, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> list;
    if (XGetWindowProperty(display_, xid, property, 0, 64, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
      const auto* values = reinterpret_cast<const long*>(data);
      list.assign(values, values + count);
    }
    if (data) XFree(data);
    return list;
  }

  void RootResized(int cx, int cy) {
    if (cx == rootWidth_ && cy == rootHeight_) return;
    rootWidth_ = cx;
    rootHeight_ = cy;
    host_->Resized(cy);
    ResizeDesktop(cx, cy);
    // Every host window's place counts from the new top.
    for (auto& [hwnd, w] : windows_) w.pm.rect = w.hostRect = {0, 0, 0, 0};
  }

  const Atoms atoms_;
  ::Window root_ = 0;
  ::Window own_ = 0;
  LONG rootWidth_ = 0;
  LONG rootHeight_ = 0;
  std::atomic<bool> moveResize_{false};
  std::mutex shownMutex_;
  std::set<HWND> shown_;  // the top-level windows with a managed host window that shows

  // The X thread's own.
  std::map<HWND, HostWindow> windows_;
  std::map<::Window, HWND> byXid_;
  std::vector<::Window> stacking_;
  bool exposedAny_ = false;
  bool grabbed_ = false;
  bool windowManager_ = false;
  ::Window wmOwner_ = 0;
  HWND active_ = NULLHANDLE;     // the window system's active window, as last shown
  HWND hostFocus_ = NULLHANDLE;  // the host window that has the host's focus
  Time lastTime_ = CurrentTime;
};

}  // namespace

std::unique_ptr<Backend> MakeHostWindowsScreen(const X11Display& x) {
  return std::make_unique<HostWindowsScreen>(x);
}

}  // namespace os2screen
