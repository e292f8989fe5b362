// A thread of the window system for a test: its anchor block and queue, the windows the
// test has it make, and its message loop, until the object goes. The test makes further
// windows through the thread (WinSendMsg to one of them). The constructor returns once
// the windows stand.
#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "os2.h"

namespace testsupport {

class WindowThread {
 public:
  // make runs on the thread before its loop, unmake after it. loop, when given, runs in
  // place of the message loop (a modal dialog's own loop, or one call that needs a queue),
  // and the thread ends when it returns.
  WindowThread(std::function<void(HAB)> make, std::function<void()> unmake,
               std::function<void(HAB)> loop = {}) {
    std::promise<void> ready;
    thread_ = std::thread([&] {
      hab_ = WinInitialize(0);
      hmq_ = WinCreateMsgQueue(hab_, 0);
      if (make) make(hab_);
      const std::function<void()> end = std::move(unmake);
      const std::function<void(HAB)> run = std::move(loop);
      ready.set_value();
      if (run) {
        run(hab_);
      } else {
        QMSG qmsg;
        while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab_, &qmsg);
      }
      if (end) end();
      WinDestroyMsgQueue(hmq_);
      WinTerminate(hab_);
    });
    ready.get_future().wait();
  }

  // A visible owner window of a class registered on the thread with the procedure, at its
  // place on the desktop; setup runs once it stands.
  struct Owner {
    PCSZ className;
    PFNWP procedure;
    LONG x, y, cx, cy;
  };
  explicit WindowThread(const Owner& owner, std::function<void(HAB, HWND)> setup = {})
      : WindowThread(
            [&](HAB hab) {
              WinRegisterClass(hab, owner.className, owner.procedure, CS_SIZEREDRAW, 0);
              owner_ =
                  WinCreateWindow(HWND_DESKTOP, owner.className, "", WS_VISIBLE, owner.x, owner.y,
                                  owner.cx, owner.cy, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
              if (setup) setup(hab, owner_);
            },
            [this] { WinDestroyWindow(owner_); }) {}

  ~WindowThread() { Stop(); }
  // Ends the loop and the thread (once).
  void Stop() {
    if (!thread_.joinable()) return;
    WinPostQueueMsg(hmq_, WM_QUIT, MPVOID, MPVOID);
    thread_.join();
  }
  // Waits until the loop has returned by itself and the thread has ended.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  HWND owner() const { return owner_; }
  HAB hab() const { return hab_; }
  HMQ hmq() const { return hmq_; }

 private:
  std::thread thread_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND owner_ = NULLHANDLE;
};

// One call run on a window thread of its own, for what needs a queue of the calling thread
// (a box, a dialog, a send); Wait answers its result, and the object waits for it to end.
template <typename Result>
class QueueCall {
 public:
  // before is the result until the call has returned.
  explicit QueueCall(std::function<Result()> call, Result before = Result())
      : result_(before), thread_(nullptr, nullptr, [this, call = std::move(call)](HAB) {
          result_ = call();
          done_ = true;
        }) {}
  ~QueueCall() { thread_.Join(); }
  QueueCall(const QueueCall&) = delete;
  QueueCall& operator=(const QueueCall&) = delete;

  // Whether the call has returned.
  bool done() const { return done_; }
  Result Wait() {
    thread_.Join();
    return result_;
  }

 private:
  Result result_;
  std::atomic<bool> done_{false};
  WindowThread thread_;
};

}  // namespace testsupport
