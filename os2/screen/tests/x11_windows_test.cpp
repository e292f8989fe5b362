// The screen of host windows under a private Xvfb and no window manager: each top-level
// window the window system names is a host window at its place, with its title, size
// hints, owner and state; it shows its part of the desktop and takes input in desktop
// coordinates; what the host does to it (moves, iconifies, closes, focuses) goes back to
// the window system. The test reads the host windows with Xlib on its own connection
// and plays the host's part there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <thread>

#include "os2/pmtest.h"
#include "screen_fixture.h"
#include "testsupport/host_run.h"
#include "testsupport/private_xvfb.h"
#include "testsupport/wait.h"
#include "top_levels.h"

// Last: Xlib's macros (None, Bool...) would clash with the headers above.
#include <X11/Xutil.h>

#include "x11_probe.h"

namespace {

using os2screen::HostChange;
using os2screen::TopLevel;
using screentest::GuiThread;
using screentest::Journal;
using screentest::TopLevels;

constexpr int kRootHeight = 768;  // the private Xvfb's screen

class HostWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    xvfb_ = std::make_unique<PrivateXvfb>();
    if (xvfb_->display().empty()) return;
    ::setenv("DISPLAY", xvfb_->display().c_str(), 1);
    ::unsetenv("PM_SCREEN");
    ::setenv("PM_SCREEN_SIZE", "640x480", 1);  // not for host windows: the root's size holds
  }
  static void TearDownTestSuite() {
    os2screen::Shutdown();
    xvfb_.reset();
  }
  void SetUp() override {
    if (!PrivateXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(xvfb_->display().empty()) << "Xvfb did not start";
    gui_ = std::make_unique<GuiThread>();
    top_ = &TopLevels::Install();
    display_ = XOpenDisplay(xvfb_->display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (top_) top_->Show({});
    if (display_) {
      // Every host window goes with its top-level window.
      EXPECT_TRUE(testsupport::WaitUntil([&] { return Titled("").empty(); }));
      XCloseDisplay(display_);
    }
    if (top_) top_->TakeChanges();
    gui_.reset();  // its windows go with it
  }

  Atom A(const char* name) const { return XInternAtom(display_, name, False); }

  std::vector<Window> Titled(const std::string& title) const {
    return x11probe::Titled(display_, title);
  }
  Window Find(const std::string& title) const {
    Window w = 0;
    testsupport::WaitUntil([&] { return (w = x11probe::FindTitled(display_, title)) != 0; });
    return w;
  }
  std::string Text(Window w, const char* property) const {
    return x11probe::Text(display_, w, property);
  }
  std::vector<long> Longs(Window w, const char* property) const {
    return x11probe::Longs(display_, w, property);
  }
  std::array<int, 4> Place(Window w, bool* viewable = nullptr) const {
    return x11probe::Place(display_, w, viewable);
  }
  unsigned long Pel(Window w, int x, int y) const {
    XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long pel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pel;
  }
  // Waits for the host's next change of hwnd of that kind, and takes it.
  bool Told(HWND hwnd, HostChange change, RECTL* rect = nullptr) {
    return testsupport::WaitUntil([&] {
      for (const auto& c : top_->TakeChanges()) seen_.push_back(c);
      for (auto it = seen_.begin(); it != seen_.end(); ++it)
        if (it->hwnd == hwnd && it->change == change) {
          if (rect) *rect = it->rect;
          seen_.erase(it);
          return true;
        }
      return false;
    });
  }

  // The test plays a window manager that can move and size windows: it owns WM_S0, says
  // so (MANAGER) and reads the requests sent to the root; its window.
  Window PlayWindowManager() {
    const Window root = DefaultRootWindow(display_);
    const Window manager = XCreateSimpleWindow(display_, root, -10, -10, 1, 1, 0, 0, 0);
    const long supported = long(A("_NET_WM_MOVERESIZE"));
    XChangeProperty(display_, root, A("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&supported), 1);
    XSetSelectionOwner(display_, A("WM_S0"), manager, CurrentTime);
    XEvent announce{};
    announce.xclient.type = ClientMessage;
    announce.xclient.window = root;
    announce.xclient.message_type = A("MANAGER");
    announce.xclient.format = 32;
    announce.xclient.data.l[0] = CurrentTime;
    announce.xclient.data.l[1] = long(A("WM_S0"));
    announce.xclient.data.l[2] = long(manager);
    XSendEvent(display_, root, False, StructureNotifyMask, &announce);
    XSelectInput(display_, root, SubstructureNotifyMask);
    XSync(display_, False);
    return manager;
  }
  void EndWindowManager(Window manager) {
    const Window root = DefaultRootWindow(display_);
    XSelectInput(display_, root, NoEventMask);
    XDeleteProperty(display_, root, A("_NET_SUPPORTED"));
    XDestroyWindow(display_, manager);
    XSync(display_, False);
  }
  // Waits for the next client message of that type sent to the root.
  bool RootMessage(const char* type, XEvent& e) {
    return testsupport::WaitUntil([&] {
      while (XPending(display_)) {
        XNextEvent(display_, &e);
        if (e.type == ClientMessage && e.xclient.message_type == A(type)) return true;
      }
      return false;
    });
  }

  static inline std::unique_ptr<PrivateXvfb> xvfb_;
  std::unique_ptr<GuiThread> gui_;
  TopLevels* top_ = nullptr;
  Display* display_ = nullptr;
  std::vector<TopLevels::Change> seen_;
};

TopLevel Top(HWND hwnd, RECTL rect, std::string title) {
  TopLevel t;
  t.hwnd = hwnd;
  t.rect = rect;
  t.title = std::move(title);
  return t;
}

TEST_F(HostWindowsTest, FrameAndDialogAreHostWindowsAtTheirPlaces) {
  EXPECT_EQ(os2screen::Width(), 1024);
  EXPECT_EQ(os2screen::Height(), kRootHeight);
  const HWND frame = gui_->Make(HWND_DESKTOP, 100, 300, 300, 200, 0xFF0000);
  const HWND dialog = gui_->Make(HWND_DESKTOP, 200, 350, 200, 100, 0x0000FF);
  TopLevel main = Top(frame, {100, 300, 400, 500}, "Archive \xE9t\xE9");  // the code page's
  main.sizeable = true;
  main.active = true;
  TopLevel owned = Top(dialog, {200, 350, 400, 450}, "Options");
  owned.owner = frame;
  owned.modal = true;
  top_->Show({main, owned});

  const Window hostFrame = Find("Archive \xC3\xA9t\xC3\xA9");  // UTF-8 on the host
  const Window hostDialog = Find("Options");
  ASSERT_NE(hostFrame, 0u);
  ASSERT_NE(hostDialog, 0u);
  EXPECT_EQ(Text(hostFrame, "WM_NAME"), "Archive \xE9t\xE9");  // STRING is Latin-1
  bool shows = false;
  // Desktop (100, 500) at the top left is root (100, 768 - 500).
  EXPECT_EQ(Place(hostFrame, &shows), (std::array<int, 4>{100, 268, 300, 200}));
  EXPECT_TRUE(shows);
  EXPECT_EQ(Place(hostDialog), (std::array<int, 4>{200, 318, 200, 100}));
  // Each shows its part of the one desktop picture: the dialog over the frame.
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    return Pel(hostFrame, 10, 10) == 0xFF0000 && Pel(hostDialog, 10, 10) == 0x0000FF;
  }));

  // A sizing border is resizable; any other border keeps the size (min = max). PM's
  // place is kept (the user's and the program's position).
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(display_, hostFrame, &hints, &supplied));
  EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), 0);
  EXPECT_EQ(hints.flags & (USPosition | PPosition), USPosition | PPosition);
  ASSERT_TRUE(XGetWMNormalHints(display_, hostDialog, &hints, &supplied));
  ASSERT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
  EXPECT_EQ(hints.min_width, 200);
  EXPECT_EQ(hints.max_width, 200);
  EXPECT_EQ(hints.min_height, 100);
  EXPECT_EQ(hints.max_height, 100);

  Window owner = 0;
  EXPECT_FALSE(XGetTransientForHint(display_, hostFrame, &owner));
  ASSERT_TRUE(XGetTransientForHint(display_, hostDialog, &owner));
  EXPECT_EQ(owner, hostFrame);
  EXPECT_EQ(Longs(hostFrame, "_NET_WM_WINDOW_TYPE"),
            std::vector<long>{long(A("_NET_WM_WINDOW_TYPE_NORMAL"))});
  EXPECT_EQ(Longs(hostDialog, "_NET_WM_WINDOW_TYPE"),
            std::vector<long>{long(A("_NET_WM_WINDOW_TYPE_DIALOG"))});
  EXPECT_EQ(Longs(hostDialog, "_NET_WM_STATE"), std::vector<long>{long(A("_NET_WM_STATE_MODAL"))});
  EXPECT_TRUE(Longs(hostFrame, "_NET_WM_STATE").empty());
  // The layer draws the frame controls: the host decorates nothing.
  for (const Window w : {hostFrame, hostDialog}) {
    const std::vector<long> motif = Longs(w, "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[0] & 2, 2);  // decorations given
    EXPECT_EQ(motif[2], 0);      // none
    EXPECT_EQ(Longs(w, "XdndAware"), std::vector<long>{5});
    const std::vector<long> protocols = Longs(w, "WM_PROTOCOLS");
    EXPECT_EQ(protocols, std::vector<long>{long(A("WM_DELETE_WINDOW"))});
  }
  // Without a window manager the screen stacks them as the window system does.
  {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    std::vector<Window> order(children, children + count);
    XFree(children);
    const auto at = [&](Window w) { return std::find(order.begin(), order.end(), w); };
    EXPECT_LT(at(hostFrame), at(hostDialog));
  }
  // The active window has the host's focus.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  EXPECT_EQ(focus, hostFrame);

  // A click on a host window reaches the window under it, in its own coordinates.
  if (ProgramOnPath("xdotool")) {
    Journal::Get().Take();
    ASSERT_EQ(testsupport::RunHost({"xdotool", "mousemove", "150", "418", "click", "1"}, "."), 0);
    std::vector<screentest::Received> got;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      for (const auto& r : Journal::Get().Take()) got.push_back(r);
      return !got.empty();
    }));
    EXPECT_EQ(got[0].hwnd, frame);
    EXPECT_EQ(got[0].msg, ULONG(WM_BUTTON1DOWN));
    // Root (150, 418) is desktop (150, 349): the frame's (50, 49).
    EXPECT_EQ(SHORT(SHORT1FROMMP(got[0].mp1)), 50);
    EXPECT_EQ(SHORT(SHORT2FROMMP(got[0].mp1)), 49);
  }

  // The window system moves and retitles one, minimizes the other and shows the dialog
  // above again: the host windows follow; without a window manager a minimized window
  // is unmapped.
  main.rect = {20, 100, 320, 300};
  main.title = "Moved";
  owned.minimized = true;
  top_->Show({main, owned});
  ASSERT_EQ(Find("Moved"), hostFrame);
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return Place(hostFrame) == std::array<int, 4>{20, 468, 300, 200}; }));
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    Place(hostDialog, &shows);
    return !shows;
  }));
  owned.minimized = false;
  top_->Show({main, owned});
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    Place(hostDialog, &shows);
    return shows;
  }));
  // A window the window system no longer shows goes.
  top_->Show({main});
  EXPECT_TRUE(testsupport::WaitUntil([&] { return Titled("Options").empty(); }));
}

TEST_F(HostWindowsTest, PopupIsUnmanagedAndHoldsThePointerWhileItShows) {
  const HWND frame = gui_->Make(HWND_DESKTOP, 100, 300, 300, 200, 0xFF0000);
  const HWND menu = gui_->Make(HWND_DESKTOP, 120, 400, 100, 80, 0x00FF00);
  TopLevel main = Top(frame, {100, 300, 400, 500}, "Main");
  main.active = true;
  TopLevel popup = Top(menu, {120, 400, 220, 480}, "Menu");
  popup.popup = true;
  top_->Show({main, popup});
  const Window hostMenu = Find("Menu");
  ASSERT_NE(hostMenu, 0u);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(display_, hostMenu, &a));
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(Longs(hostMenu, "_NET_WM_WINDOW_TYPE"),
            std::vector<long>{long(A("_NET_WM_WINDOW_TYPE_POPUP_MENU"))});
  EXPECT_TRUE(testsupport::WaitUntil([&] { return Pel(hostMenu, 5, 5) == 0x00FF00; }));

  // The pointer is the program's: nobody else can grab it, and a click outside every
  // window of the program reaches the input path (which closes a menu).
  const Window mine = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 700, 100, 50,
                                          100, 0, 0, 0);
  XMapWindow(display_, mine);
  XSync(display_, False);
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    const int grabbed = XGrabPointer(display_, mine, False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, 0, 0, CurrentTime);
    if (grabbed == GrabSuccess) XUngrabPointer(display_, CurrentTime);
    return grabbed == AlreadyGrabbed;
  }));
  if (ProgramOnPath("xdotool")) {
    const HWND outside = gui_->Make(HWND_DESKTOP, 700, 600, 50, 50, 0x808080);
    Journal::Get().Take();
    // Root (710, 150) is over the test's own window, desktop (710, 617) over outside:
    // the press comes to the program through its grab.
    ASSERT_EQ(testsupport::RunHost({"xdotool", "mousemove", "710", "150", "click", "1"}, "."), 0);
    std::vector<screentest::Received> got;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      for (const auto& r : Journal::Get().Take()) got.push_back(r);
      return !got.empty();
    }));
    EXPECT_EQ(got[0].hwnd, outside);
    EXPECT_EQ(got[0].msg, ULONG(WM_BUTTON1DOWN));
  }
  // Once the pop-up has gone, the pointer is free again.
  top_->Show({main});
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    const int grabbed = XGrabPointer(display_, mine, False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, 0, 0, CurrentTime);
    if (grabbed == GrabSuccess) XUngrabPointer(display_, CurrentTime);
    return grabbed == GrabSuccess;
  }));
  XDestroyWindow(display_, mine);
}

TEST_F(HostWindowsTest, WhatTheHostDoesReachesTheWindowSystem) {
  const HWND frame = gui_->Make(HWND_DESKTOP, 100, 300, 300, 200, 0xFF0000);
  const HWND dialog = gui_->Make(HWND_DESKTOP, 500, 300, 200, 100, 0x0000FF);
  TopLevel main = Top(frame, {100, 300, 400, 500}, "Main");
  main.sizeable = true;
  main.active = true;
  TopLevel owned = Top(dialog, {500, 300, 700, 400}, "Dialog");
  owned.owner = frame;
  top_->Show({main, owned});
  const Window hostFrame = Find("Main");
  const Window hostDialog = Find("Dialog");
  ASSERT_NE(hostFrame, 0u);
  ASSERT_NE(hostDialog, 0u);

  // Moved and sized on the host (as a window manager would): the window system gets
  // the new place in desktop coordinates.
  XMoveResizeWindow(display_, hostFrame, 50, 60, 320, 240);
  XSync(display_, False);
  RECTL moved{};
  ASSERT_TRUE(Told(frame, HostChange::Moved, &moved));
  EXPECT_EQ(moved.xLeft, 50);
  EXPECT_EQ(moved.xRight, 370);
  EXPECT_EQ(moved.yTop, kRootHeight - 60);
  EXPECT_EQ(moved.yBottom, kRootHeight - 300);
  // The window system follows: the host window stays where the host put it.
  main.rect = moved;
  top_->Show({main, owned});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Place(hostFrame), (std::array<int, 4>{50, 60, 320, 240}));

  // A place the window system does not take: the host window goes back to its own.
  XMoveWindow(display_, hostFrame, 10, 20);
  XSync(display_, False);
  ASSERT_TRUE(Told(frame, HostChange::Moved, &moved));
  EXPECT_EQ(moved.xLeft, 10);
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return Place(hostFrame) == std::array<int, 4>{50, 60, 320, 240}; }));

  // Iconified and shown again by the host (WM_STATE, as a window manager sets it).
  const auto setState = [&](long state) {
    const long value[2] = {state, 0};
    XChangeProperty(display_, hostFrame, A("WM_STATE"), A("WM_STATE"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
    XSync(display_, False);
  };
  setState(IconicState);
  ASSERT_TRUE(Told(frame, HostChange::Minimized));
  main.minimized = true;
  top_->Show({main, owned});
  setState(NormalState);
  ASSERT_TRUE(Told(frame, HostChange::Restored));
  main.minimized = false;
  top_->Show({main, owned});

  // The host's close asks the dialog to close; the host's focus activates it.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = hostDialog;
  close.xclient.message_type = A("WM_PROTOCOLS");
  close.xclient.format = 32;
  close.xclient.data.l[0] = long(A("WM_DELETE_WINDOW"));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, hostDialog, False, NoEventMask, &close);
  XSync(display_, False);
  EXPECT_TRUE(Told(dialog, HostChange::CloseAsked));
  XSetInputFocus(display_, hostDialog, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
  EXPECT_TRUE(Told(dialog, HostChange::Activated));
  // The frame is the window system's active window already: its focus tells nothing.
  XSetInputFocus(display_, hostFrame, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (const auto& c : top_->TakeChanges())
    EXPECT_FALSE(c.hwnd == frame && c.change == HostChange::Activated);
}

// The host moves or sizes a window for the frame only under a window manager that says
// it can (_NET_SUPPORTED); the test plays one that owns WM_S0 and reads the request.
TEST_F(HostWindowsTest, MoveAndSizeGoToAWindowManagerThatCan) {
  const HWND frame = gui_->Make(HWND_DESKTOP, 100, 300, 300, 200, 0xFF0000);
  top_->Show({Top(frame, {100, 300, 400, 500}, "Main")});
  const Window hostFrame = Find("Main");
  ASSERT_NE(hostFrame, 0u);
  EXPECT_FALSE(os2screen::HostMoveResize(frame, os2screen::HostEdge::Move, 150, 490));

  const Window manager = PlayWindowManager();

  struct Case {
    os2screen::HostEdge edge;
    long direction;
  } cases[] = {{os2screen::HostEdge::Move, 8},
               {os2screen::HostEdge::BottomRight, 4},
               {os2screen::HostEdge::Left, 7}};
  for (const Case& c : cases) {
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return os2screen::HostMoveResize(frame, c.edge, 150, 490); }));
    XEvent e{};
    ASSERT_TRUE(RootMessage("_NET_WM_MOVERESIZE", e));
    EXPECT_EQ(e.xclient.window, hostFrame);
    EXPECT_EQ(e.xclient.data.l[0], 150);
    EXPECT_EQ(e.xclient.data.l[1], kRootHeight - 1 - 490);
    EXPECT_EQ(e.xclient.data.l[2], c.direction);
    EXPECT_EQ(e.xclient.data.l[3], 1);  // the first button
  }
  // The window manager goes: the window stays, as without one.
  EndWindowManager(manager);
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return !os2screen::HostMoveResize(frame, os2screen::HostEdge::Move, 150, 490); }));
}

// Minimized and at once restored by the window system before the window manager took the
// iconify: its late iconify is no minimize of the host's, and the window shows again.
TEST_F(HostWindowsTest, ARestoreBeforeTheWindowManagerIconifiedWins) {
  const HWND frame = gui_->Make(HWND_DESKTOP, 100, 300, 300, 200, 0xFF0000);
  TopLevel main = Top(frame, {100, 300, 400, 500}, "Main");
  top_->Show({main});
  const Window hostFrame = Find("Main");
  ASSERT_NE(hostFrame, 0u);
  const Window manager = PlayWindowManager();
  main.minimized = true;
  top_->Show({main});
  XEvent e{};
  ASSERT_TRUE(RootMessage("WM_CHANGE_STATE", e));
  EXPECT_EQ(e.xclient.window, hostFrame);
  EXPECT_EQ(e.xclient.data.l[0], IconicState);
  main.minimized = false;
  ASSERT_TRUE(top_->ShowRead({main}));
  // The window manager takes the iconify only now: it unmaps the window and says so.
  const auto setState = [&](long state) {
    const long value[2] = {state, 0};
    XChangeProperty(display_, hostFrame, A("WM_STATE"), A("WM_STATE"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
  };
  setState(IconicState);
  XUnmapWindow(display_, hostFrame);
  XSync(display_, False);
  bool viewable = false;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    Place(hostFrame, &viewable);
    return viewable;
  }));
  setState(NormalState);
  XSync(display_, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (const auto& c : top_->TakeChanges())
    EXPECT_FALSE(c.hwnd == frame && c.change == HostChange::Minimized);
  EndWindowManager(manager);
}

}  // namespace
