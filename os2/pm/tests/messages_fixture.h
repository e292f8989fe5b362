// Shared by the message tests: a window class whose procedure runs a handler per
// window, and a GUI thread with its own queue and window that can run jobs.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include "os2.h"
#include "testsupport/wait.h"
#include "testsupport/window_thread.h"

namespace msgtest {

using Handler = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>;

// mp1: a std::function<void()>* run by the window's thread.
constexpr ULONG WM_RUN = WM_USER + 900;

inline MRESULT TestWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_RUN) {
    (*static_cast<std::function<void()>*>(PVOIDFROMMP(mp1)))();
    return nullptr;
  }
  auto* handler = static_cast<Handler*>(WinQueryWindowPtr(hwnd, QWL_USER));
  MRESULT result =
      handler && *handler ? (*handler)(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_DESTROY && handler) {
    WinSetWindowPtr(hwnd, QWL_USER, nullptr);
    delete handler;
  }
  return result;
}

// Gives a window of the calling thread a new handler.
inline void SetHandler(HWND hwnd, Handler handler) {
  delete static_cast<Handler*>(WinQueryWindowPtr(hwnd, QWL_USER));
  WinSetWindowPtr(hwnd, QWL_USER, new Handler(std::move(handler)));
}

// The memory screen, whatever the machine has.
inline void UseHeadlessScreen() { ::setenv("PM_SCREEN", "headless", 1); }

// A window of the calling thread (it needs a queue) below parent, answering through
// handler; without a handler it answers as WinDefWindowProc.
inline HWND MakeWindow(Handler handler = {}, HWND parent = HWND_OBJECT) {
  UseHeadlessScreen();
  WinRegisterClass(0, "MsgTest", TestWndProc, 0, sizeof(void*));
  HWND hwnd = WinCreateWindow(parent, "MsgTest", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                              nullptr, nullptr);
  if (hwnd) SetHandler(hwnd, std::move(handler));
  return hwnd;
}

// A thread with an anchor block, a queue and one window, running the message loop
// until WM_QUIT; the destructor ends it and cleans up.
class GuiThread {
 public:
  explicit GuiThread(Handler handler = {})
      : thread_([this, &handler](HAB) { hwnd_ = MakeWindow(handler); },
                [this] { WinDestroyWindow(hwnd_); }) {}
  GuiThread(const GuiThread&) = delete;
  GuiThread& operator=(const GuiThread&) = delete;

  HWND hwnd() const { return hwnd_; }
  HMQ hmq() const { return thread_.hmq(); }

  // Runs job on the thread (a sent message) and waits for it.
  void Run(std::function<void()> job) { WinSendMsg(hwnd_, WM_RUN, MPFROMP(&job), nullptr); }

  void Stop() { thread_.Stop(); }

 private:
  HWND hwnd_ = NULLHANDLE;
  testsupport::WindowThread thread_;
};

// The calling thread's anchor block and queue for one test.
class ThreadQueue {
 public:
  ThreadQueue() {
    UseHeadlessScreen();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
  }
  ~ThreadQueue() {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  HAB hab() const { return hab_; }
  HMQ hmq() const { return hmq_; }

 private:
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
};

using testsupport::WaitUntil;

}  // namespace msgtest
