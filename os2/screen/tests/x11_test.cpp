// The one-window desktop (PM_SCREEN=desktop) under a private Xvfb: a window of the
// desktop shows in the host window, the title is the program's, a click made on the X
// display reaches the window, and the host window's size is the desktop's.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <cstdlib>
#include <string>
#include <thread>

#include "../screen.h"
#include "os2/pmtest.h"
#include "testsupport/host_run.h"
#include "testsupport/private_xvfb.h"
#include "testsupport/wait.h"
#include "screen_fixture.h"

// Last: Xlib's macros (None, Bool...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using screentest::GuiThread;
using screentest::Journal;

class X11ScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    xvfb_ = std::make_unique<PrivateXvfb>();
    display_ = xvfb_->display();
    if (display_.empty()) return;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("PM_SCREEN", "desktop", 1);
    ::unsetenv("PM_SCREEN_SIZE");
  }
  static void TearDownTestSuite() {
    os2screen::Shutdown();
    xvfb_.reset();
  }
  void SetUp() override {
    if (!PrivateXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
  }

  static inline std::unique_ptr<PrivateXvfb> xvfb_;
  static inline std::string display_;
};

// The host window of the desktop: the root's child with that name.
Window FindHostWindow(Display* display, const std::string& title) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

unsigned long HostPel(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long pel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pel;
}

TEST_F(X11ScreenTest, WindowShowsInTheHostWindowAndTakesAClick) {
  os2screen::SetTitle("Screen test");
  ASSERT_FALSE(os2screen::IsHeadless());
  GuiThread gui;
  HWND w = gui.Make(HWND_DESKTOP, 200, 200, 100, 100, 0xFF0000);
  ASSERT_TRUE(Os2TestIdle(10000));

  Display* display = XOpenDisplay(display_.c_str());
  ASSERT_NE(display, nullptr);
  Window host = 0;
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return (host = FindHostWindow(display, "Screen test")) != 0; }));
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, host, &attributes));
  EXPECT_EQ(attributes.width, 1024);
  EXPECT_EQ(attributes.height, 768);
  // Desktop (250, 250) is X's (250, 767 - 250).
  EXPECT_TRUE(testsupport::WaitUntil([&] { return HostPel(display, host, 250, 517) == 0xFF0000; }));
  EXPECT_NE(HostPel(display, host, 150, 517), 0xFF0000u);
  XCloseDisplay(display);

  if (!ProgramOnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  Journal::Get().Take();
  ASSERT_EQ(testsupport::RunHost({"xdotool", "mousemove", "250", "517", "click", "1"}, "."), 0);
  std::vector<screentest::Received> got;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    for (const auto& r : Journal::Get().Take()) got.push_back(r);
    for (const auto& r : got)
      if (r.msg == WM_BUTTON1UP) return true;
    return false;
  }));
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0].hwnd, w);
  EXPECT_EQ(got[0].msg, ULONG(WM_BUTTON1DOWN));
  EXPECT_EQ(SHORT(SHORT1FROMMP(got[0].mp1)), 50);
  EXPECT_EQ(SHORT(SHORT2FROMMP(got[0].mp1)), 50);

  // A notch of the wheel down (X's button 5) scrolls the window under the pointer by
  // three lines; button 4 goes up.
  Journal::Get().Take();
  ASSERT_EQ(
      testsupport::RunHost({"xdotool", "mousemove", "250", "517", "click", "5", "click", "4"}, "."),
      0);
  std::vector<USHORT> scrolls;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    for (const auto& r : Journal::Get().Take())
      if (r.msg == WM_VSCROLL && r.hwnd == w) scrolls.push_back(SHORT2FROMMP(r.mp2));
    return scrolls.size() >= 8;
  }));
  EXPECT_EQ(scrolls, (std::vector<USHORT>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL,
                                          SB_LINEUP, SB_LINEUP, SB_LINEUP, SB_ENDSCROLL}));

  // The keyboard's menu key asks the focus window for its pop-up menu, as Shift+F10 does.
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, w));
  Journal::Get().Take();
  ASSERT_EQ(testsupport::RunHost({"xdotool", "key", "Menu", "key", "shift+F10"}, "."), 0);
  int menus = 0;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    for (const auto& r : Journal::Get().Take())
      if (r.msg == WM_CONTEXTMENU && r.hwnd == w && SHORT1FROMMP(r.mp2) == FALSE) ++menus;
    return menus == 2;
  }));
}

// A desktop whose frames are all minimized asks the window manager to iconify the host
// window (WM_CHANGE_STATE to the root, as ICCCM has it); when the manager maps it again,
// the frames come back. The test plays the manager.
TEST_F(X11ScreenTest, AllFramesMinimizedIconifyTheHostWindowWhoseRestoreBringsThemBack) {
  os2screen::SetTitle("Iconify test");
  Display* display = XOpenDisplay(display_.c_str());
  ASSERT_NE(display, nullptr);
  const ::Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask | SubstructureRedirectMask);
  const Atom changeState = XInternAtom(display, "WM_CHANGE_STATE", False);
  GuiThread gui;
  HWND frame = NULLHANDLE;
  gui.Run([&] {
    ULONG flags = FCF_TITLEBAR | FCF_MINBUTTON;
    frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Frame", 0, NULLHANDLE, 5, nullptr);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  });
  ASSERT_NE(frame, NULLHANDLE);
  ::Window host = 0;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return (host = FindHostWindow(display, "Iconify test")) != 0; }));
  ASSERT_TRUE(Os2TestIdle(10000));
  // The manager maps the host window as it asks. The frame shows on it before it is
  // minimized: its title bar (desktop row 290) stands out from the desktop below the
  // frame (row 50).
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, host, &attributes));
  const int row290 = attributes.height - 1 - 290, row50 = attributes.height - 1 - 50;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapRequest && event.xmaprequest.window == host) XMapWindow(display, host);
    }
    XSync(display, False);
    return HostPel(display, host, 250, row290) != HostPel(display, host, 250, row50);
  }));
  gui.Run([&] { WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE); });
  bool asked = false;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.window == host &&
          event.xclient.message_type == changeState && event.xclient.data.l[0] == IconicState)
        asked = true;
    }
    return asked;
  }));
  // The manager iconifies (unmaps) and later restores (maps) the host window.
  XUnmapWindow(display, host);
  XSync(display, False);
  XMapWindow(display, host);
  XSync(display, False);
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    return (WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_VISIBLE)) == WS_VISIBLE;
  }));
  XCloseDisplay(display);
  gui.Run([&] { WinDestroyWindow(frame); });
}

// The host resizes the desktop's window: the desktop, its picture and the windows that
// stand at its top follow (desktop coordinates count from the lower left).
TEST_F(X11ScreenTest, ResizingTheHostWindowResizesTheDesktop) {
  os2screen::SetTitle("Resize test");
  GuiThread gui;
  gui.Make(HWND_DESKTOP, 0, 0, 100, 100, 0x00FF00);
  ASSERT_TRUE(Os2TestIdle(10000));
  Display* display = XOpenDisplay(display_.c_str());
  ASSERT_NE(display, nullptr);
  Window host = 0;
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return (host = FindHostWindow(display, "Resize test")) != 0; }));
  XResizeWindow(display, host, 800, 600);
  XSync(display, False);
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return os2screen::Width() == 800 && os2screen::Height() == 600; }));
  // The window system is told: the screen's system values follow.
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    return WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) == 800 &&
           WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) == 600;
  }));
  cairo_surface_t* picture = os2screen::Compose();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(picture), 800);
  EXPECT_EQ(cairo_image_surface_get_height(picture), 600);
  cairo_surface_destroy(picture);
  // The window at the desktop's lower left shows at the host window's new bottom.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return HostPel(display, host, 50, 550) == 0x00FF00; }));
  XResizeWindow(display, host, 1024, 768);
  XSync(display, False);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return os2screen::Height() == 768; }));
  XCloseDisplay(display);
}

}  // namespace
