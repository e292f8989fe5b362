// Mutex and event semaphores: ownership and nesting, timeouts, an owner that ends,
// closing, names, posts and resets, and waits as check points of a suspended thread.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "os2.h"
#include "testsupport/thread_state.h"
#include "testsupport/wait.h"

namespace {

using namespace std::chrono_literals;

// The limit turns a wake that does not come into a failed test instead of a hang.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  return testsupport::WaitUntil(done, limit, 1ms);
}

// Runs f on a thread of the layer and waits for its end.
void OnThread(std::function<void()> f) {
  // The thread function must be a plain function pointer, so its lambda can capture nothing and
  // reaches f through this static. The pointer stays valid because OnThread waits for the thread
  // before f goes out of scope. Two calls running at once would overwrite each other's body.
  static std::function<void()>* body;
  body = &f;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(
                &tid, [](ULONG_PTR) { (*body)(); }, 0, CREATE_READY, 65536),
            NO_ERROR);
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
}

TEST(MutexSem, IsRecursiveForItsOwnerOnly) {
  HMTX m = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &m, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosRequestMutexSem(m, SEM_INDEFINITE_WAIT), NO_ERROR);
  // A second request by the owner succeeds at once and raises the count to 2, even with no time to
  // wait.
  ASSERT_EQ(DosRequestMutexSem(m, SEM_IMMEDIATE_RETURN), NO_ERROR);
  PID pid = 0;
  TID tid = 0;
  ULONG count = 0;
  ASSERT_EQ(DosQueryMutexSem(m, &pid, &tid, &count), NO_ERROR);
  EXPECT_EQ(pid, ULONG(getpid()));
  // The main thread has thread id 1.
  EXPECT_EQ(tid, 1u);
  EXPECT_EQ(count, 2u);

  OnThread([&] {
    // Another thread can neither release the mutex nor take it. The timed request must also last
    // about its 50 ms; 45 leaves room for clock rounding.
    EXPECT_EQ(DosReleaseMutexSem(m), ERROR_NOT_OWNER);
    EXPECT_EQ(DosRequestMutexSem(m, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DosRequestMutexSem(m, 50), ERROR_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 45ms);
  });

  EXPECT_EQ(DosCloseMutexSem(m), ERROR_SEM_BUSY) << "owned";
  // Two requests need two releases, and the third finds no owner. A query of a free mutex then
  // gives thread 0 and count 0.
  EXPECT_EQ(DosReleaseMutexSem(m), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(m), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(m), ERROR_NOT_OWNER);
  ASSERT_EQ(DosQueryMutexSem(m, &pid, &tid, &count), NO_ERROR);
  EXPECT_EQ(tid, 0u);
  EXPECT_EQ(count, 0u);
  // Shows that the last release really freed the mutex for other threads.
  OnThread([&] {
    EXPECT_EQ(DosRequestMutexSem(m, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(m), NO_ERROR);
  });
  EXPECT_EQ(DosCloseMutexSem(m), NO_ERROR);
}

TEST(MutexSem, NestingStopsAt65535Requests) {
  HMTX m = 0;
  // TRUE creates the mutex already owned, which counts as the first request.
  ASSERT_EQ(DosCreateMutexSem(nullptr, &m, 0, TRUE), NO_ERROR);
  // Runs for i from 1 to 65534, and with the creation that makes 65535 requests, the highest count
  // allowed.
  for (int i = 1; i < 65535; ++i) ASSERT_EQ(DosRequestMutexSem(m, 0), NO_ERROR) << i;
  EXPECT_EQ(DosRequestMutexSem(m, 0), ERROR_TOO_MANY_SEM_REQUESTS);
  // Exactly 65535 releases. Had the refused request been counted, the mutex would still be owned
  // and the close would fail with ERROR_SEM_BUSY.
  for (int i = 0; i < 65535; ++i) ASSERT_EQ(DosReleaseMutexSem(m), NO_ERROR) << i;
  EXPECT_EQ(DosCloseMutexSem(m), NO_ERROR);
}

TEST(MutexSem, AnOwnerThatEndsLeavesItOwnerDied) {
  HMTX m = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &m, 0, FALSE), NO_ERROR);
  // Static because the thread function below cannot capture. The flags are set again at the start,
  // as statics keep their values when the test is repeated in one process.
  static HMTX shared;
  shared = m;
  static std::atomic<bool> holding, letGo;
  holding = letGo = false;
  TID owner = 0;
  ASSERT_EQ(DosCreateThread(
                &owner,
                [](ULONG_PTR) {
                  // Taken and not released: the thread ends as the owner once letGo is set.
                  DosRequestMutexSem(shared, SEM_INDEFINITE_WAIT);
                  holding = true;
                  while (!letGo) std::this_thread::sleep_for(1ms);
                },
                0, CREATE_READY, 65536),
            NO_ERROR);
  // The waiter must not start earlier, or it could get the mutex itself.
  ASSERT_TRUE(Eventually([] { return holding.load(); }));

  // A waiter blocked on the mutex learns of the owner's end.
  APIRET waited = NO_ERROR;
  std::atomic<pid_t> waiterId{0};
  std::thread waiter([&] {
    waiterId = testsupport::ThisThreadId();
    waited = DosRequestMutexSem(m, SEM_INDEFINITE_WAIT);
  });
  ASSERT_TRUE(Eventually([&] { return waiterId != 0; }));
  ASSERT_TRUE(testsupport::WaitUntilBlocked({waiterId}));
  // Set when the waiter is known to sleep, so the owner's end has to wake it and not merely be
  // noticed by a later request.
  letGo = true;
  // waited is a plain variable, so it is read after the join.
  waiter.join();
  EXPECT_EQ(waited, ERROR_SEM_OWNER_DIED);
  ASSERT_EQ(DosWaitThread(&owner, DCWW_WAIT), NO_ERROR);

  // The state lasts: later requests and queries get the same error, and the query still names the
  // dead thread as owner. No release clears it, but a close is accepted.
  EXPECT_EQ(DosRequestMutexSem(m, 0), ERROR_SEM_OWNER_DIED);
  PID pid = 0;
  TID tid = 0;
  ULONG count = 0;
  EXPECT_EQ(DosQueryMutexSem(m, &pid, &tid, &count), ERROR_SEM_OWNER_DIED);
  EXPECT_EQ(tid, owner);
  EXPECT_EQ(DosReleaseMutexSem(m), ERROR_NOT_OWNER);
  EXPECT_EQ(DosCloseMutexSem(m), NO_ERROR);
}

TEST(Semaphores, ClosedHandlesAreInvalidAndNeverGivenAgain) {
  HMTX m = 0;
  HEV e = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &m, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosCreateEventSem(nullptr, &e, DC_SEM_SHARED, FALSE), NO_ERROR);
  // Mutexes and events draw their handles from one set of numbers, so a handle of the wrong kind
  // is recognised as invalid.
  EXPECT_NE(m, e);
  EXPECT_EQ(DosPostEventSem(m), ERROR_INVALID_HANDLE) << "a mutex is no event";
  EXPECT_EQ(DosRequestMutexSem(e, 0), ERROR_INVALID_HANDLE) << "an event is no mutex";
  ASSERT_EQ(DosCloseMutexSem(m), NO_ERROR);
  ASSERT_EQ(DosCloseEventSem(e), NO_ERROR);

  ULONG count = 0;
  PID pid;
  TID tid;
  EXPECT_EQ(DosRequestMutexSem(m, 0), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosReleaseMutexSem(m), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosQueryMutexSem(m, &pid, &tid, &count), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosCloseMutexSem(m), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosPostEventSem(e), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosWaitEventSem(e, 0), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosResetEventSem(e, &count), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosCloseEventSem(e), ERROR_INVALID_HANDLE);

  HMTX again = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &again, 0, FALSE), NO_ERROR);
  // A stale handle must not reach a semaphore created later, so closed numbers are not reused, not
  // even by the other kind.
  EXPECT_NE(again, m);
  EXPECT_NE(again, e);
  EXPECT_EQ(DosCloseMutexSem(again), NO_ERROR);

  // Without a place for the handle the creation is refused, and so is the attribute 0x100, while
  // DC_SEM_SHARED was taken above.
  EXPECT_EQ(DosCreateMutexSem(nullptr, nullptr, 0, FALSE), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateEventSem(nullptr, &e, 0x100, FALSE), ERROR_INVALID_PARAMETER);
}

TEST(Semaphores, NamedOnesAreOpenedByNameAndClosedPerOpen) {
  HEV e = 0, opened = 0;
  ASSERT_EQ(DosCreateEventSem("\\SEM32\\Quillarn\\Ready", &e, 0, FALSE), NO_ERROR);
  // The same name in another case is a duplicate. Mutexes and events share their names too, so the
  // mutex creation below collides with the event.
  EXPECT_EQ(DosCreateEventSem("\\sem32\\QUILLARN\\ready", &opened, 0, FALSE), ERROR_DUPLICATE_NAME);
  HMTX m = 0;
  EXPECT_EQ(DosCreateMutexSem("\\SEM32\\Quillarn\\Ready", &m, 0, FALSE), ERROR_DUPLICATE_NAME);
  EXPECT_EQ(DosOpenMutexSem("\\SEM32\\Quillarn\\Ready", &m), ERROR_SEM_NOT_FOUND)
      << "an event, not a mutex";
  EXPECT_EQ(DosCreateEventSem("\\QUEUES\\Ready", &opened, 0, FALSE), ERROR_INVALID_NAME);
  // The prefix alone is not a name.
  EXPECT_EQ(DosCreateEventSem("\\SEM32\\", &opened, 0, FALSE), ERROR_INVALID_NAME);
  EXPECT_EQ(DosOpenEventSem("\\SEM32\\Missing", &opened), ERROR_SEM_NOT_FOUND);

  ASSERT_EQ(DosOpenEventSem("\\sem32\\quillarn\\READY", &opened), NO_ERROR);
  // An open within the process returns the same handle and adds one to its opens.
  EXPECT_EQ(opened, e);
  // With a null name, the handle passed in says which semaphore to open. That makes three opens:
  // the creation, the one by name and this one.
  HEV byHandle = e;
  ASSERT_EQ(DosOpenEventSem(nullptr, &byHandle), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(opened), NO_ERROR);
  // Two closes of three leave the event alive with its post. The third ends it and frees the name.
  ASSERT_EQ(DosCloseEventSem(e), NO_ERROR);
  ASSERT_EQ(DosCloseEventSem(e), NO_ERROR);
  ULONG count = 0;
  EXPECT_EQ(DosQueryEventSem(e, &count), NO_ERROR) << "one open is left";
  EXPECT_EQ(count, 1u);
  ASSERT_EQ(DosCloseEventSem(e), NO_ERROR);
  EXPECT_EQ(DosQueryEventSem(e, &count), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosOpenEventSem("\\SEM32\\Quillarn\\Ready", &opened), ERROR_SEM_NOT_FOUND);
}

TEST(EventSem, PostCountsAndResetAnswersIt) {
  HEV e = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &e, 0, FALSE), NO_ERROR);
  // Starts at 99 so that the 0 below is known to come from the call.
  ULONG count = 99;
  EXPECT_EQ(DosResetEventSem(e, &count), ERROR_ALREADY_RESET);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(DosWaitEventSem(e, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosWaitEventSem(e, 40), ERROR_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 35ms);

  EXPECT_EQ(DosPostEventSem(e), NO_ERROR);
  // A post to a posted event reports ERROR_ALREADY_POSTED but still counts, so three posts give a
  // count of 3.
  EXPECT_EQ(DosPostEventSem(e), ERROR_ALREADY_POSTED);
  EXPECT_EQ(DosPostEventSem(e), ERROR_ALREADY_POSTED);
  ASSERT_EQ(DosQueryEventSem(e, &count), NO_ERROR);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(DosWaitEventSem(e, SEM_INDEFINITE_WAIT), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(e, 0), NO_ERROR) << "a wait does not reset";
  // The reset hands back the posts since the last reset, here 3, and needs a place to put the
  // number.
  EXPECT_EQ(DosResetEventSem(e, &count), NO_ERROR);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(DosResetEventSem(e, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCloseEventSem(e), NO_ERROR);

  ASSERT_EQ(DosCreateEventSem(nullptr, &e, 0, TRUE), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(e, 0), NO_ERROR) << "created posted";
  EXPECT_EQ(DosCloseEventSem(e), NO_ERROR);
}

TEST(EventSem, APostReleasesEveryWaiterEvenWhenResetAtOnce) {
  HEV e = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &e, 0, FALSE), NO_ERROR);
  std::atomic<int> released{0};
  // The braces set the ids to 0, which marks a thread that has not started yet.
  std::array<std::atomic<pid_t>, 3> ids{};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&, i] {
      ids[i] = testsupport::ThisThreadId();
      if (DosWaitEventSem(e, 10000) == NO_ERROR) ++released;
    });
  ASSERT_TRUE(Eventually([&] { return ids[0] != 0 && ids[1] != 0 && ids[2] != 0; }));
  // A thread that came late would meet the event already reset and time out after its 10 seconds.
  ASSERT_TRUE(testsupport::WaitUntilBlocked({ids[0], ids[1], ids[2]})) << "all three wait";
  EXPECT_EQ(DosCloseEventSem(e), ERROR_SEM_BUSY) << "waited for";
  ULONG count = 0;
  ASSERT_EQ(DosPostEventSem(e), NO_ERROR);
  // Follows the post at once, so threads may wake to find the event reset. A waiter that judged by
  // the state it finds would go back to sleep, and released would stay below 3.
  ASSERT_EQ(DosResetEventSem(e, &count), NO_ERROR);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released, 3);
  EXPECT_EQ(DosCloseEventSem(e), NO_ERROR);
}

// The selection counter's handshake: a thread woken by a post while suspended does not
// go on until it is resumed; a thread that holds a mutex is not stopped by its waits.
TEST(Semaphores, WaitsAreCheckPointsExceptUnderAMutex) {
  // Shared with the thread function, which cannot capture. One pass of its loop adds 1 to rounds,
  // or 2 while holdLock is set.
  static HEV changed, inside;
  static HMTX lock;
  static std::atomic<int> rounds;
  static std::atomic<bool> stop, holdLock;
  static std::atomic<pid_t> threadId;
  rounds = 0;
  stop = holdLock = false;
  threadId = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &changed, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosCreateEventSem(nullptr, &inside, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosCreateMutexSem(nullptr, &lock, 0, FALSE), NO_ERROR);
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(
                &tid,
                [](ULONG_PTR) {
                  ULONG n;
                  threadId = testsupport::ThisThreadId();
                  while (!stop) {
                    DosWaitEventSem(changed, SEM_INDEFINITE_WAIT);
                    DosResetEventSem(changed, &n);
                    ++rounds;
                    if (!holdLock) continue;
                    DosRequestMutexSem(lock, SEM_INDEFINITE_WAIT);
                    DosWaitEventSem(inside, SEM_INDEFINITE_WAIT);
                    DosResetEventSem(inside, &n);
                    ++rounds;
                    DosReleaseMutexSem(lock);
                  }
                },
                0, CREATE_READY, 65536),
            NO_ERROR);
  ASSERT_TRUE(Eventually([] { return threadId != 0; }));
  ASSERT_TRUE(testsupport::WaitUntilBlocked({threadId})) << "in its first wait";

  ASSERT_EQ(DosSuspendThread(tid), NO_ERROR);
  ASSERT_EQ(DosPostEventSem(changed), NO_ERROR);
  // Time for the thread to run on if the suspension failed to hold it.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(rounds, 0) << "woken while suspended, it stops at the end of its wait";
  ASSERT_EQ(DosResumeThread(tid), NO_ERROR);
  ASSERT_TRUE(Eventually([] { return rounds == 1; }));

  // Set before the post, because the thread looks at it as soon as its wait is over.
  holdLock = true;
  ASSERT_EQ(DosPostEventSem(changed), NO_ERROR);
  // The suspension may only come once the thread owns the mutex; earlier it would be stopped at a
  // wait and not get that far.
  ASSERT_TRUE(Eventually([&] {
    PID pid;
    TID owner = 0;
    ULONG count;
    DosQueryMutexSem(lock, &pid, &owner, &count);
    return owner == tid;
  }));  // it holds the mutex and goes on to wait on `inside`
  ASSERT_EQ(DosSuspendThread(tid), NO_ERROR);
  // rounds went from 1 to 2 after `changed`, and this post takes it to 3 despite the suspension.
  // Stopping there would leave the mutex held by a thread that cannot run.
  ASSERT_EQ(DosPostEventSem(inside), NO_ERROR);
  EXPECT_TRUE(Eventually([] { return rounds == 3; })) << "not stopped while it holds the mutex";
  // Getting the mutex proves that the thread has released it, so it no longer has the exemption.
  ASSERT_EQ(DosRequestMutexSem(lock, 5000), NO_ERROR);
  ASSERT_EQ(DosReleaseMutexSem(lock), NO_ERROR);
  // Released, it stops at its next wait.
  ASSERT_EQ(DosPostEventSem(changed), NO_ERROR);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(rounds, 3);
  ASSERT_EQ(DosResumeThread(tid), NO_ERROR);
  EXPECT_TRUE(Eventually([] { return rounds == 4; }));

  // Set before `inside` is posted. The thread, resumed with holdLock still true, waits there; it
  // then counts round 5, releases the mutex and leaves the loop instead of waiting on `changed`
  // again.
  stop = true;
  ASSERT_EQ(DosPostEventSem(inside), NO_ERROR);
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(rounds, 5);
  EXPECT_EQ(DosCloseEventSem(changed), NO_ERROR);
  EXPECT_EQ(DosCloseEventSem(inside), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(lock), NO_ERROR);
}

}  // namespace
