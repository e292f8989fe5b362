// Threads of the layer for its own waits: every wait of the layer (semaphores, queues,
// pipes, sleeps) is a check point where a suspended thread stops and a killed thread
// ends. A wait is written as
//
//   auto w = ...shared_ptr<os2::Waitable>...;
//   Os2ThreadCheckPoint();
//   {
//     os2::WaitScope scope(w);
//     std::unique_lock lock(w->mutex);
//     auto outcome = os2::WaitFor(*w, lock, scope, timeout, [&] { return ready; });
//     ...take what the wait was for while the lock is held...
//   }
//   Os2ThreadCheckPoint();  // never inside the lock
//
// and whoever makes it ready notifies w->cv with w->mutex held.
#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include "os2/base.h"
#include "os2/dosproc.h"
#include "os2/host.h"

namespace os2 {

// Something a thread waits on: its state is guarded by mutex and changes are told
// through cv (notify_all).
struct Waitable {
  std::mutex mutex;
  std::condition_variable cv;
};

struct ThreadRecord;

// While it lives, a request to end the calling thread (DosKillThread) wakes the
// thread's wait on w. Make it before taking w->mutex.
class WaitScope {
 public:
  explicit WaitScope(std::shared_ptr<Waitable> w);
  ~WaitScope();
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;

  // The thread was asked to end; its next check point ends it.
  bool EndRequested() const;

 private:
  ThreadRecord* record_;
};

enum class WaitOutcome { Ready, TimedOut, EndRequested };

// With lock holding w.mutex: waits until ready() holds, the timeout in milliseconds
// passes (SEM_INDEFINITE_WAIT: never; 0: no wait) or the thread is asked to end.
template <class Ready>
WaitOutcome WaitFor(Waitable& w, std::unique_lock<std::mutex>& lock, const WaitScope& scope,
                    ULONG timeoutMs, Ready ready) {
  auto done = [&] { return ready() || scope.EndRequested(); };
  if (timeoutMs == SEM_INDEFINITE_WAIT) {
    w.cv.wait(lock, done);
  } else {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!w.cv.wait_until(lock, deadline, done)) return WaitOutcome::TimedOut;
  }
  return ready() ? WaitOutcome::Ready : WaitOutcome::EndRequested;
}

// The calling thread's id; a thread the layer did not start gets one on first use
// (the process's first thread is 1).
TID CurrentThreadId();

// Whether a thread with this id runs now.
bool ThreadAlive(TID tid);

// The calling thread took (+1) or gave back (-1) a lock the program can see (a mutex
// semaphore). While it holds one, its check points do not suspend it.
void NoteLockHeld(int delta);

// Hooks run on a thread that ends (DosExit, return from its function, DosKillThread,
// or the end of a thread the layer did not start), before waiters learn of the end.
using ThreadEndHook = void (*)(TID);
void AddThreadEndHook(ThreadEndHook hook);

// Hooks run once on the thread that ends the process (DosExit with EXIT_PROCESS, or the
// end of the first thread), before the process goes with every thread in it.
using ProcessEndHook = void (*)();
void AddProcessEndHook(ProcessEndHook hook);

}  // namespace os2
