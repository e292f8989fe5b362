// Shared by the screen tests: a GUI thread with its own queue that runs jobs, and a
// window class that paints itself in one colour and records the input it receives.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

#include "os2.h"
#include "testsupport/temp_home.h"
#include "testsupport/window_thread.h"

namespace screentest {

// mp1: a std::function<void()>* run on the window's thread.
constexpr ULONG WM_RUN = WM_USER + 901;
// The class of the test windows: QWL_USER holds the RGB colour it paints (or -1 for
// none), QWL_USER + 4 the answer to WM_HITTEST.
constexpr const char* kPaintClass = "ScreenTestPaint";
constexpr const char* kHitTestClass = "ScreenTestHitTest";

struct Received {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

// Every input message the test windows received, in order.
class Journal {
 public:
  static Journal& Get() {
    static Journal journal;
    return journal;
  }
  void Add(const Received& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(r);
  }
  std::vector<Received> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(entries_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Received> entries_;
};

inline bool IsInput(ULONG msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEMOVE) || msg == WM_CHAR ||
         (msg >= WM_EXTMOUSEFIRST && msg <= WM_EXTMOUSELAST) || msg == WM_CONTEXTMENU ||
         msg == WM_BEGINDRAG || msg == WM_VSCROLL;  // the wheel scrolls
}

inline MRESULT PaintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_RUN) {
    (*static_cast<std::function<void()>*>(PVOIDFROMMP(mp1)))();
    return nullptr;
  }
  if (IsInput(msg)) {
    Journal::Get().Add({hwnd, msg, mp1, mp2});
    if (msg != WM_CHAR) return MRFROMLONG(TRUE);
  }
  if (msg == WM_HITTEST && WinQueryWindowULong(hwnd, 4) != 0)
    return MRFROMLONG(WinQueryWindowULong(hwnd, 4));
  if (msg == WM_PAINT) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    const LONG rgb = LONG(WinQueryWindowULong(hwnd, QWL_USER));
    if (rgb != -1) {
      GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
      WinFillRect(hps, &rcl, rgb);
    }
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A window of the calling thread painting rgb (-1: nothing); hitTest (with the class that
// asks for it) is its WM_HITTEST answer.
inline HWND MakeWindow(HWND parent, LONG x, LONG y, LONG cx, LONG cy, LONG rgb,
                       ULONG style = WS_VISIBLE, LONG hitTest = HT_NORMAL) {
  const char* cls = hitTest == HT_NORMAL ? kPaintClass : kHitTestClass;
  HWND hwnd = WinCreateWindow(parent, cls, "", style & ~WS_VISIBLE, x, y, cx, cy, NULLHANDLE,
                              HWND_TOP, 0, nullptr, nullptr);
  WinSetWindowULong(hwnd, QWL_USER, ULONG(rgb));
  WinSetWindowULong(hwnd, 4, ULONG(hitTest));
  if (style & WS_VISIBLE) WinShowWindow(hwnd, TRUE);
  return hwnd;
}

// The memory screen, a private drive table and temporary directory for this process.
inline std::string SetUpProcess() {
  ::setenv("PM_SCREEN", "headless", 1);
  ::unsetenv("PM_SCREEN_SIZE");
  // Removed when the test program ends.
  static const testsupport::TempDir dir("screentest");
  return dir.path();
}

// A thread with an anchor block, a queue and a window of its own running the message
// loop until the destructor ends it; windows it made through Run are destroyed with it.
class GuiThread {
 public:
  GuiThread()
      : thread_(
            [this](HAB hab) {
              WinRegisterClass(hab, kPaintClass, PaintProc, CS_SIZEREDRAW, 8);
              WinRegisterClass(hab, kHitTestClass, PaintProc, CS_SIZEREDRAW | CS_HITTEST, 8);
              runner_ = MakeWindow(HWND_OBJECT, 0, 0, 0, 0, -1, 0);
            },
            [this] {
              for (HWND hwnd : made_) WinDestroyWindow(hwnd);
              WinDestroyWindow(runner_);
            }) {}

  // Runs job on the thread and waits for it.
  void Run(std::function<void()> job) { WinSendMsg(runner_, WM_RUN, MPFROMP(&job), nullptr); }
  // A top-level (or child) window of this thread, destroyed with the thread.
  HWND Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, LONG rgb, ULONG style = WS_VISIBLE,
            LONG hitTest = HT_NORMAL) {
    HWND hwnd = NULLHANDLE;
    Run([&] {
      hwnd = MakeWindow(parent, x, y, cx, cy, rgb, style, hitTest);
      if (parent == HWND_DESKTOP) made_.push_back(hwnd);
    });
    return hwnd;
  }

 private:
  HWND runner_ = NULLHANDLE;
  std::vector<HWND> made_;
  testsupport::WindowThread thread_;  // last: its thread sets the fields above
};

}  // namespace screentest
