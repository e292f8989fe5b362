// Shared by the standard dialog tests: the memory screen, a GUI thread with an owner frame
// whose client records WM_HELP, a worker thread with a queue of its own that runs one call,
// and waiting for a condition.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "os2.h"
#include "os2/pmtest.h"
#include "testsupport/wait.h"
#include "testsupport/window_thread.h"

namespace stddlgtest {

inline void UseHeadlessScreen() { ::setenv("PM_SCREEN", "headless", 1); }

using testsupport::WaitUntil;

// The help requests the owner's client received: the last WM_HELP's mp1 and a count.
inline std::atomic<int>& HelpCount() {
  static std::atomic<int> count{0};
  return count;
}
inline std::atomic<ULONG>& LastHelpId() {
  static std::atomic<ULONG> id{0};
  return id;
}

inline MRESULT RecordingClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    LastHelpId() = SHORT1FROMMP(mp1);
    ++HelpCount();
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A frame with a client on a GUI thread of its own, running its loop until destroyed.
class GuiOwner {
 public:
  explicit GuiOwner(LONG x = 100, LONG y = 100, LONG cx = 600, LONG cy = 400)
      : thread_((UseHeadlessScreen(),  // before the thread's window system starts
                 [&](HAB hab) {
                   WinRegisterClass(hab, "StddlgClient", RecordingClientProc, 0, 0);
                   ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
                   frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "StddlgClient", "Owner", 0, 0,
                                               1, &client_);
                   WinSetWindowPos(frame_, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW);
                 }),
                [this] { WinDestroyWindow(frame_); }) {}
  GuiOwner(const GuiOwner&) = delete;
  GuiOwner& operator=(const GuiOwner&) = delete;

  HWND frame() const { return frame_; }
  HWND client() const { return client_; }

 private:
  HWND frame_ = NULLHANDLE;
  HWND client_ = NULLHANDLE;
  testsupport::WindowThread thread_;
};

// Runs call on a worker thread that has a queue of its own; Wait answers its result.
class Worker : public testsupport::QueueCall<ULONG> {
 public:
  explicit Worker(std::function<ULONG()> call)
      : QueueCall((UseHeadlessScreen(), std::move(call))) {}  // the screen before the thread
};

inline std::string TextOf(HWND hwnd) {
  char text[512] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

}  // namespace stddlgtest
