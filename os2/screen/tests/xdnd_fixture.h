// Shared by the tests of the host exchanges: a private Xvfb whose screen is the desktop,
// each top-level window a host window (the test names them, top_levels.h), a drive
// table over a temporary directory, and a small X client of the test's own that answers
// events on a thread of its own.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "../../pm/input.h"
#include "../screen.h"
#include "top_levels.h"
#include "testsupport/private_xvfb.h"
#include "testsupport/temp_home.h"
#include "testsupport/wait.h"
#include "os2.h"
#include "os2/host.h"

// Last: Xlib's macros (None, Bool...) would clash with the headers above.
#include "x11_probe.h"

namespace xdndtest {

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
  return testsupport::WaitUntil(condition, std::chrono::milliseconds(timeoutMs));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An X client: its own connection and a window; handler sees every event on the
// client's thread while it pumps.
class Client {
 public:
  explicit Client(const std::string& display, int x = 0, int y = 0, bool map = false) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, 200, 200, 0, 0, 0);
    XSelectInput(display_, window_, PropertyChangeMask);
    if (map) XMapWindow(display_, window_);
    XSync(display_, False);
  }
  ~Client() {
    Stop();
    if (display_) {
      XDestroyWindow(display_, window_);
      XCloseDisplay(display_);
    }
  }
  Display* display() const { return display_; }
  ::Window window() const { return window_; }
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  void Pump(std::function<void(const XEvent&)> handler) {
    stop_ = false;
    thread_ = std::thread([this, handler] {
      while (!stop_) {
        while (XPending(display_)) {
          XEvent e;
          XNextEvent(display_, &e);
          handler(e);
        }
        pollfd pfd{ConnectionNumber(display_), POLLIN, 0};
        poll(&pfd, 1, 20);
      }
    });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  void Send(::Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    long data[] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = data[i];
    XSendEvent(display_, to, False, NoEventMask, &e);
    XFlush(display_);
  }
  std::string Property(::Window w, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display_, w, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data)
      value.assign(reinterpret_cast<char*>(data), count * (format == 32 ? sizeof(long) : 1));
    if (data) XFree(data);
    return value;
  }
  // Answers a selection request with text of the type.
  void Answer(const XSelectionRequestEvent& r, Atom type, const std::string& text) {
    XChangeProperty(display_, r.requestor, r.property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    XEvent n{};
    n.xselection.type = SelectionNotify;
    n.xselection.requestor = r.requestor;
    n.xselection.selection = r.selection;
    n.xselection.target = r.target;
    n.xselection.property = r.property;
    n.xselection.time = r.time;
    XSendEvent(display_, r.requestor, False, NoEventMask, &n);
    XFlush(display_);
  }

 private:
  Display* display_ = nullptr;
  ::Window window_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

// A host program dropping files: the client owns XdndSelection and answers its
// text/uri-list with uris; status and finished hold the target's answers (1 accepted,
// 0 refused, -1 none yet) with the actions it names.
class UriDropSource : public Client {
 public:
  UriDropSource(const std::string& display, std::string uris) : Client(display) {
    if (!this->display()) return;
    XSetSelectionOwner(this->display(), atom("XdndSelection"), window(), CurrentTime);
    const Atom uriList = atom("text/uri-list");
    const Atom statusAtom = atom("XdndStatus"), finishedAtom = atom("XdndFinished");
    Pump([this, uriList, statusAtom, finishedAtom, uris = std::move(uris)](const XEvent& e) {
      if (e.type == SelectionRequest && e.xselectionrequest.target == uriList)
        Answer(e.xselectionrequest, uriList, uris);
      if (e.type == ClientMessage && e.xclient.message_type == statusAtom) {
        statusAction = e.xclient.data.l[4];
        status = e.xclient.data.l[1] & 1;
      }
      if (e.type == ClientMessage && e.xclient.message_type == finishedAtom) {
        finishedAction = e.xclient.data.l[2];
        finished = e.xclient.data.l[1] & 1;
      }
    });
  }
  ~UriDropSource() { Stop(); }

  // XdndEnter and XdndPosition at the root point, asking for the action.
  void Offer(::Window target, long rootX, long rootY, const char* action = "XdndActionMove") {
    const long me = long(window());
    Send(target, atom("XdndEnter"), me, 5L << 24, long(atom("text/uri-list")), 0, 0);
    Send(target, atom("XdndPosition"), me, 0, (rootX << 16) | rootY, CurrentTime,
         long(atom(action)));
  }
  void Drop(::Window target) {
    Send(target, atom("XdndDrop"), long(window()), 0, CurrentTime, 0, 0);
  }

  std::atomic<long> status{-1}, statusAction{0}, finished{-1}, finishedAction{0};
};

// The screen's host window: the root's child that is XdndAware.
inline ::Window FindScreenWindow(Display* display) {
  ::Window root, parent, *children = nullptr;
  unsigned count = 0;
  ::Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i)
    if (x11probe::Longs(display, children[i], "XdndAware").size() == 1) found = children[i];
  if (children) XFree(children);
  return found;
}

class XdndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_.emplace("xdndtest");
    temp_ = dir_->path();
    const std::string home = temp_ + "/home";
    mkdir(home.c_str(), 0700);
    ::setenv("TMPDIR", temp_.c_str(), 1);
    ::setenv("LC_ALL", "C", 1);  // the program's code page is not UTF-8
    testsupport::SetHome(home, "D:=" + temp_);
    xvfb_ = std::make_unique<PrivateXvfb>();
    display_ = xvfb_->display();
    if (display_.empty()) return;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::unsetenv("PM_SCREEN");
  }
  static void TearDownTestSuite() {
    os2screen::Shutdown();
    xvfb_.reset();
    dir_.reset();
  }
  void SetUp() override {
    if (display_.empty()) GTEST_SKIP() << "Xvfb is not available";
    ASSERT_FALSE(os2screen::IsHeadless());
  }

  // Shows top-level window hwnd (of a thread that has started the window manager) at
  // rect as the host window it answers with, once that takes part in the exchanges.
  static ::Window ShowHostWindow(HWND hwnd, const RECTL& rect) {
    os2screen::TopLevel top;
    top.hwnd = hwnd;
    top.rect = rect;
    top.title = "Exchange " + std::to_string(hwnd);
    screentest::TopLevels::Install().Show({top});
    Display* display = XOpenDisplay(display_.c_str());
    if (!display) return 0;
    ::Window w = 0;
    WaitFor([&] {
      w = x11probe::FindTitled(display, top.title);
      return w && x11probe::Longs(display, w, "XdndAware").size() == 1;
    });
    XCloseDisplay(display);
    return w;
  }
  // The root's y of desktop y.
  static long RootY(LONG y) { return os2screen::Height() - 1 - y; }

  static std::unique_ptr<PrivateXvfb> xvfb_;
  static std::string display_;
  static std::string temp_;
  static std::optional<testsupport::TempDir> dir_;
};
inline std::unique_ptr<PrivateXvfb> XdndTest::xvfb_;
inline std::string XdndTest::display_;
inline std::string XdndTest::temp_;
inline std::optional<testsupport::TempDir> XdndTest::dir_;

}  // namespace xdndtest
