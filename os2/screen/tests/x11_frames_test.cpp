// Frames of the window manager as host windows under a private Xvfb and no window
// manager of the host's: a frame and its dialog show at their places with their titles
// and owner, and what the test does to their host windows as a window manager would
// (moving one, restoring a minimized one) reaches the frames; a combination box's dropped
// list is an unmanaged host window that a click outside the program closes.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "../screen.h"
#include "os2/pmtest.h"
#include "os2/pmwin.h"
#include "screen_fixture.h"
#include "testsupport/host_run.h"
#include "testsupport/private_xvfb.h"
#include "testsupport/wait.h"

// Last: Xlib's macros (None, Bool...) would clash with the headers above.
#include <X11/Xutil.h>

#include "x11_probe.h"

namespace {

using screentest::GuiThread;

constexpr int kRootHeight = 768;  // the private Xvfb's screen

class HostFramesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    xvfb_ = std::make_unique<PrivateXvfb>();
    if (xvfb_->display().empty()) return;
    ::setenv("DISPLAY", xvfb_->display().c_str(), 1);
    ::unsetenv("PM_SCREEN");
  }
  static void TearDownTestSuite() {
    os2screen::Shutdown();
    xvfb_.reset();
  }
  void SetUp() override {
    if (!PrivateXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(xvfb_->display().empty()) << "Xvfb did not start";
    display_ = XOpenDisplay(xvfb_->display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

  // A frame of the GUI thread with a title bar, shown at the desktop place.
  HWND Frame(const char* title, ULONG flags, LONG x, LONG y, LONG cx, LONG cy,
             HWND owner = NULLHANDLE) {
    HWND frame = NULLHANDLE;
    gui_.Run([&] {
      frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, title, 0, NULLHANDLE, 1,
                                 nullptr);
      if (owner) WinSetOwner(frame, owner);
      WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    });
    return frame;
  }
  Window Find(const std::string& title) const {
    Window w = 0;
    testsupport::WaitUntil([&] { return (w = x11probe::FindTitled(display_, title)) != 0; });
    return w;
  }
  std::array<int, 4> Place(Window w, bool* viewable = nullptr) const {
    return x11probe::Place(display_, w, viewable);
  }

  static inline std::unique_ptr<PrivateXvfb> xvfb_;
  GuiThread gui_;
  Display* display_ = nullptr;
};

TEST_F(HostFramesTest, AFrameAndItsDialogAreHostWindowsThatTheHostMovesAndRestores) {
  const HWND frame =
      Frame("Main frame", FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER, 100, 300,
            400, 250);
  const HWND dialog = Frame("A dialog", FCF_TITLEBAR | FCF_DLGBORDER, 200, 350, 200, 120, frame);
  ASSERT_TRUE(Os2TestIdle(10000));
  const Window hostFrame = Find("Main frame");
  const Window hostDialog = Find("A dialog");
  ASSERT_NE(hostFrame, 0u);
  ASSERT_NE(hostDialog, 0u);
  EXPECT_EQ(Place(hostFrame), (std::array<int, 4>{100, kRootHeight - 550, 400, 250}));
  EXPECT_EQ(Place(hostDialog), (std::array<int, 4>{200, kRootHeight - 470, 200, 120}));
  Window owner = 0;
  ASSERT_TRUE(XGetTransientForHint(display_, hostDialog, &owner));
  EXPECT_EQ(owner, hostFrame);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(display_, hostDialog, &hints, &supplied));
  EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
  ASSERT_TRUE(XGetWMNormalHints(display_, hostFrame, &hints, &supplied));
  EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), 0);

  // Moved on the host: the frame follows, on its own thread.
  XMoveWindow(display_, hostFrame, 30, 40);
  XSync(display_, False);
  SWP swp{};
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    WinQueryWindowPos(frame, &swp);
    return swp.x == 30 && swp.y + swp.cy == kRootHeight - 40;
  })) << swp.x << "," << swp.y;
  EXPECT_EQ(swp.cx, 400);

  // Minimized and hidden by its program, the frame keeps its host window, unmapped with
  // no window manager to show it iconified; the host's restore (WM_STATE) restores it.
  gui_.Run([&] {
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    WinShowWindow(frame, FALSE);
  });
  bool shows = true;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    Place(hostFrame, &shows);
    return !shows;
  }));
  EXPECT_EQ(Find("Main frame"), hostFrame);
  const long normal[2] = {NormalState, 0};
  const Atom wmState = XInternAtom(display_, "WM_STATE", False);
  XChangeProperty(display_, hostFrame, wmState, wmState, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(normal), 2);
  XSync(display_, False);
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return (WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED) == 0; }));
  // Shown again by its program, it is a host window that shows.
  gui_.Run([&] { WinShowWindow(frame, TRUE); });
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    const Window shown = Find("Main frame");
    Place(shown, &shows);
    return shown && shows;
  }));
  gui_.Run([&] {
    WinDestroyWindow(dialog);
    WinDestroyWindow(frame);
  });
}

TEST_F(HostFramesTest, ADroppedListIsAnUnmanagedHostWindowThatAClickOutsideCloses) {
  const HWND frame = Frame("Combo frame", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 100, 300,
                           400, 250);
  HWND combo = NULLHANDLE;
  gui_.Run([&] {
    // Low in the frame: the list reaches below the frame's bottom edge.
    combo = WinCreateWindow(frame, WC_COMBOBOX, "", WS_VISIBLE | CBS_DROPDOWNLIST, 20, -40, 150,
                            80, frame, HWND_TOP, 7, nullptr, nullptr);
    for (const char* item : {"A:", "C:", "D:"})
      WinSendMsg(combo, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(item));
  });
  ASSERT_TRUE(Os2TestIdle(10000));
  ASSERT_NE(Find("Combo frame"), 0u);
  WinSendMsg(combo, CBM_SHOWLIST, MPFROMLONG(TRUE), MPVOID);
  ASSERT_TRUE(WinSendMsg(combo, CBM_ISLISTSHOWING, MPVOID, MPVOID));
  // The list: the desktop's window that the combination box owns, below the field.
  SWP at{};
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (WinQueryWindow(h, QW_OWNER) == combo) WinQueryWindowPos(h, &at);
  ASSERT_GT(at.cy, 0);
  POINTL corner{0, 0};
  WinMapWindowPoints(combo, HWND_DESKTOP, &corner, 1);
  EXPECT_EQ(at.y + at.cy, corner.y);
  EXPECT_LT(at.y, 300) << "the list reaches below the frame";
  // Its host window: unmanaged, showing, at the list's whole place.
  const std::array<int, 4> place{at.x, kRootHeight - (at.y + at.cy), at.cx, at.cy};
  Window host = 0;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    host = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &n))
      return false;
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a{};
      bool viewable = false;
      if (XGetWindowAttributes(display_, children[i], &a) && a.override_redirect &&
          Place(children[i], &viewable) == place && viewable)
        host = children[i];
    }
    if (children) XFree(children);
    return host != 0;
  }));
  // A click where the program has no window reaches it through its grab and closes the list.
  ASSERT_EQ(testsupport::RunHost({"xdotool", "mousemove", "700", "100", "click", "1"}, "."), 0);
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return !WinSendMsg(combo, CBM_ISLISTSHOWING, MPVOID, MPVOID); }));
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    XWindowAttributes a{};
    return !XGetWindowAttributes(display_, host, &a) || a.map_state != IsViewable;
  }));
  gui_.Run([&] { WinDestroyWindow(frame); });
}

}  // namespace
