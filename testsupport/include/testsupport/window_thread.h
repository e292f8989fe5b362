// A thread of the window system for a test: its anchor block and queue, a visible owner
// window of a class registered there, and its message loop, until the object goes. The
// test makes controls in the owner through the thread (WinSendMsg to the owner).
#pragma once
#include <functional>
#include <future>
#include <thread>

#include "os2.h"

namespace testsupport {

class WindowThread {
 public:
  // The owner window: its class, the class's procedure and its place on the desktop.
  struct Owner {
    PCSZ className;
    PFNWP procedure;
    LONG x, y, cx, cy;
  };

  // setup runs on the thread once the owner stands, before the loop.
  explicit WindowThread(const Owner& owner, std::function<void(HAB, HWND)> setup = {}) {
    std::promise<void> ready;
    thread_ = std::thread([this, owner, &setup, &ready] {
      hab_ = WinInitialize(0);
      hmq_ = WinCreateMsgQueue(hab_, 0);
      WinRegisterClass(hab_, owner.className, owner.procedure, CS_SIZEREDRAW, 0);
      owner_ = WinCreateWindow(HWND_DESKTOP, owner.className, "", WS_VISIBLE, owner.x, owner.y,
                               owner.cx, owner.cy, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
      if (setup) setup(hab_, owner_);
      ready.set_value();
      QMSG qmsg;
      while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab_, &qmsg);
      WinDestroyWindow(owner_);
      WinDestroyMsgQueue(hmq_);
      WinTerminate(hab_);
    });
    ready.get_future().wait();
  }
  ~WindowThread() {
    WinPostQueueMsg(hmq_, WM_QUIT, MPVOID, MPVOID);
    thread_.join();
  }
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  HWND owner() const { return owner_; }
  HAB hab() const { return hab_; }

 private:
  std::thread thread_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND owner_ = NULLHANDLE;
};

}  // namespace testsupport
