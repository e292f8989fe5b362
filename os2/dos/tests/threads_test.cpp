// Threads: ids, creation suspended, waits for a thread's end, suspension at check
// points, DosExit, the C runtime's thread start, DosKillThread, priorities and the
// information blocks.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "os2.h"
#include "os2/host.h"
#include "testsupport/thread_state.h"
#include "testsupport/wait.h"

namespace {

using namespace std::chrono_literals;

// Waits for something another thread brings about. It asks again every millisecond and gives up at
// the limit, so a quick machine loses no time and a slow one does not fail on a fixed sleep.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  return testsupport::WaitUntil(done, limit, 1ms);
}

// A thread that counts its steps, passing a check point between two steps, until told
// to stop.
struct Stepper {
  // Atomic, like stop, because the test reads and sets them while the thread runs.
  std::atomic<int> steps{0};
  std::atomic<bool> stop{false};
  TID tid = 0;

  // The thread gets the object's address as a plain number, so the Stepper must outlive its
  // thread: a test that starts one has to wait for its end before the object leaves scope.
  static void Run(ULONG_PTR arg) {
    auto* self = reinterpret_cast<Stepper*>(arg);
    while (!self->stop) {
      // The step is counted before the check point, so a suspended thread may add one more step
      // before it stands still.
      ++self->steps;
      Os2ThreadCheckPoint();
      // Far shorter than the 30 ms that Stands watches, so a running thread normally shows many
      // steps in that time.
      std::this_thread::sleep_for(100us);
    }
  }
  APIRET Start(ULONG flags = CREATE_READY) {
    return DosCreateThread(&tid, Run, reinterpret_cast<ULONG_PTR>(this), flags, 65536);
  }
  // True when no step was made for a while.
  bool Stands() {
    int before = steps;
    std::this_thread::sleep_for(30ms);
    return steps == before;
  }
  // It comes to a stop (the step under way ends at its check point) and stays there.
  bool Stops() {
    // One quiet spell could mean only that the thread was not scheduled, so a second one in a row
    // must follow.
    return Eventually([&] { return Stands(); }) && Stands();
  }
  // A suspended thread never gets to look at stop, so all suspensions must be undone before this
  // call, or the wait would not end.
  void Finish() {
    stop = true;
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  }
};

// Reads the caller's id from its own information block, so it must be called on the thread in
// question. The null argument leaves out the process block.
TID OwnTid() {
  PTIB tib = nullptr;
  EXPECT_EQ(DosGetInfoBlocks(&tib, nullptr), NO_ERROR);
  return tib->tib_ptib2->tib2_ultid;
}

TEST(Threads, FirstThreadIsOneAndNewIdsAreNeverGivenTwice) {
  EXPECT_EQ(OwnTid(), 1u);
  TID previous = 1;
  for (int i = 0; i < 3; ++i) {
    // Static because the lambda has to convert to a plain function pointer and so cannot capture
    // locals. The static objects in the tests below serve the same need.
    static std::atomic<TID> seen;
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(
                  &tid, [](ULONG_PTR) { seen = OwnTid(); }, 0, CREATE_READY, 16384),
              NO_ERROR);
    // The earlier thread has already been waited for, so a reused id would show up here as one
    // that is not larger.
    EXPECT_GT(tid, previous);
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(seen.load(), tid);
    previous = tid;
  }
}

TEST(Threads, RunsTheFunctionWithItsParameterOnAStackOfTheSizeAsked) {
  struct Seen {
    ULONG_PTR param = 0;
    size_t stack = 0;
  };
  static Seen seen;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(
                &tid,
                [](ULONG_PTR p) {
                  PTIB tib = nullptr;
                  DosGetInfoBlocks(&tib, nullptr);
                  seen.param = p;
                  // tib_pstack is the low end of the stack and tib_pstacklimit the high end, so
                  // their distance is its size.
                  seen.stack = size_t(static_cast<char*>(tib->tib_pstacklimit) -
                                      static_cast<char*>(tib->tib_pstack));
                },
                0xC0FFEE, CREATE_READY, 1000000),
            NO_ERROR);
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(seen.param, 0xC0FFEEu);
  // The stack may be larger than asked, for instance by rounding up to whole pages, but not
  // smaller.
  EXPECT_GE(seen.stack, 1000000u);
}

TEST(Threads, BadArgumentsAreRefused) {
  TID tid = 0;
  EXPECT_EQ(DosCreateThread(
                nullptr, [](ULONG_PTR) {}, 0, 0, 65536),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateThread(&tid, nullptr, 0, 0, 65536), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateThread(
                &tid, [](ULONG_PTR) {}, 0, 0x80, 65536),
            ERROR_INVALID_PARAMETER);
  // The C runtime call reports failure as -1 instead of an error code.
  EXPECT_EQ(_beginthread(nullptr, nullptr, 0, nullptr), -1);
}

TEST(Threads, WaitThreadAnswersEachEndOnceAndRefusesWhatCannotEnd) {
  Stepper stepper;
  ASSERT_EQ(stepper.Start(), NO_ERROR);
  TID tid = stepper.tid;
  EXPECT_EQ(DosWaitThread(&tid, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
  stepper.stop = true;

  // Id 0 waits for whichever thread ends, and the call writes that thread's id back. The stepper
  // is the only candidate here.
  TID any = 0;
  ASSERT_EQ(DosWaitThread(&any, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(any, stepper.tid);
  tid = stepper.tid;
  EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), ERROR_INVALID_THREADID);  // reported already

  // A thread that waited for itself would never return, so its own id is refused at once.
  TID self = OwnTid();
  EXPECT_EQ(DosWaitThread(&self, DCWW_WAIT), ERROR_INVALID_THREADID);
  TID never = 999999;
  EXPECT_EQ(DosWaitThread(&never, DCWW_WAIT), ERROR_INVALID_THREADID);
  // The id in tid is no longer valid either, so the answer shows that the option is checked before
  // the id.
  EXPECT_EQ(DosWaitThread(&tid, 7), ERROR_INVALID_PARAMETER);
  any = 0;
  EXPECT_EQ(DosWaitThread(&any, DCWW_NOWAIT), ERROR_INVALID_THREADID);  // no other thread
}

TEST(Threads, CreatedSuspendedRunsOnlyWhenResumed) {
  Stepper stepper;
  ASSERT_EQ(stepper.Start(CREATE_SUSPENDED), NO_ERROR);
  EXPECT_TRUE(stepper.Stands());
  // Not even the first step was made, so the thread function has not begun.
  EXPECT_EQ(stepper.steps, 0);
  ASSERT_EQ(DosResumeThread(stepper.tid), NO_ERROR);
  EXPECT_TRUE(Eventually([&] { return stepper.steps > 0; }));
  stepper.Finish();
}

TEST(Threads, SuspensionTakesEffectAtACheckPointAndNests) {
  Stepper stepper;
  ASSERT_EQ(stepper.Start(), NO_ERROR);
  ASSERT_TRUE(Eventually([&] { return stepper.steps > 0; }));

  // Suspensions are counted: after two of them the first resume leaves the thread standing, the
  // second sets it going, and a third finds nothing to undo.
  ASSERT_EQ(DosSuspendThread(stepper.tid), NO_ERROR);
  ASSERT_EQ(DosSuspendThread(stepper.tid), NO_ERROR);
  EXPECT_TRUE(stepper.Stops());
  ASSERT_EQ(DosResumeThread(stepper.tid), NO_ERROR);
  EXPECT_TRUE(stepper.Stands()) << "one resume of two suspensions";
  ASSERT_EQ(DosResumeThread(stepper.tid), NO_ERROR);
  int before = stepper.steps;
  EXPECT_TRUE(Eventually([&] { return stepper.steps > before; }));
  EXPECT_EQ(DosResumeThread(stepper.tid), ERROR_NOT_FROZEN);
  stepper.Finish();

  // The thread has ended and its end was reported, so its id is no longer known. The caller's own
  // id is refused for suspension as well.
  EXPECT_EQ(DosSuspendThread(stepper.tid), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosResumeThread(stepper.tid), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosSuspendThread(OwnTid()), ERROR_INVALID_THREADID);
}

TEST(Threads, SleepIsACheckPoint) {
  static std::atomic<int> wakes;
  static std::atomic<bool> stop;
  // Static objects keep their values if the test is repeated in one process, so they are set
  // afresh before the thread starts.
  wakes = 0;
  stop = false;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(
                &tid,
                [](ULONG_PTR) {
                  // The loop has no explicit check point, so DosSleep is the only place where the
                  // suspension can take hold.
                  while (!stop) {
                    DosSleep(1);
                    ++wakes;
                  }
                },
                0, CREATE_READY, 65536),
            NO_ERROR);
  ASSERT_TRUE(Eventually([] { return wakes > 0; }));
  ASSERT_EQ(DosSuspendThread(tid), NO_ERROR);
  auto stands = [] {
    int seen = wakes;
    std::this_thread::sleep_for(30ms);
    return wakes == seen;
  };
  // Two quiet spells in a row are needed, for the reason given at Stepper::Stops.
  EXPECT_TRUE(Eventually(stands) && stands());
  int before = wakes;
  ASSERT_EQ(DosResumeThread(tid), NO_ERROR);
  EXPECT_TRUE(Eventually([&] { return wakes > before; }));
  stop = true;
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(DosSleep(0), NO_ERROR);
}

TEST(Threads, ExitThreadEndsOnlyTheCallingThread) {
  static std::atomic<bool> after;
  after = false;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(
                &tid,
                [](ULONG_PTR) {
                  DosExit(EXIT_THREAD, 5);
                  // Reached only if DosExit returned. That the test goes on after the wait shows
                  // that the process survived.
                  after = true;
                },
                0, CREATE_READY, 65536),
            NO_ERROR);
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_FALSE(after);
}

TEST(Threads, BeginThreadAndEndThread) {
  static std::atomic<bool> ran, after;
  ran = after = false;
  static int value = 41;
  int tid = _beginthread(
      [](void* arg) {
        ran = *static_cast<int*>(arg) == 41;
        _endthread();
        after = true;
      },
      nullptr, 16384, &value);
  // Id 1 belongs to the first thread, so a new one must be higher; the comparison also rules out
  // the failure value -1.
  ASSERT_GT(tid, 1);
  TID t = TID(tid);
  ASSERT_EQ(DosWaitThread(&t, DCWW_WAIT), NO_ERROR);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(after);
}

TEST(ThreadsDeathTest, ExitProcessEndsWithTheResult) {
  // This style runs the test program anew for the child instead of going on in a forked copy,
  // which matters since the statement starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The first thread sleeps without end, so the child can finish with 7 only if DosExit on the
  // second thread ends the whole process.
  EXPECT_EXIT(
      {
        TID tid = 0;
        DosCreateThread(
            &tid, [](ULONG_PTR) { DosExit(EXIT_PROCESS, 7); }, 0, CREATE_READY, 65536);
        DosSleep(SEM_INDEFINITE_WAIT);
      },
      testing::ExitedWithCode(7), "");
  EXPECT_EXIT(DosExit(EXIT_THREAD, 3), testing::ExitedWithCode(3), "")
      << "thread 1 ends the process";
}

TEST(Threads, KillEndsAThreadThatWaits) {
  static HEV never = 0;
  static std::atomic<bool> after;
  // This is the host's id of the thread, which WaitUntilBlocked takes, and not the TID that
  // DosCreateThread gives. It also tells the test that the thread has started.
  static std::atomic<pid_t> threadId;
  after = false;
  threadId = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &never, 0, FALSE), NO_ERROR);
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(
                &tid,
                [](ULONG_PTR) {
                  threadId = testsupport::ThisThreadId();
                  DosWaitEventSem(never, SEM_INDEFINITE_WAIT);
                  after = true;
                },
                0, CREATE_READY, 65536),
            NO_ERROR);
  ASSERT_TRUE(Eventually([] { return threadId != 0; }));
  // The kill has to meet the thread inside its wait. Sent earlier, it could end the thread before
  // the wait and the test would prove less.
  ASSERT_TRUE(testsupport::WaitUntilBlocked({threadId})) << "in its wait";
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_FALSE(after);
  // Once the end has been reported the id is invalid, and the caller cannot kill itself this way.
  EXPECT_EQ(DosKillThread(tid), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosKillThread(OwnTid()), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosCloseEventSem(never), NO_ERROR);
}

TEST(Threads, SetPriorityOfAThread) {
  Stepper stepper;
  ASSERT_EQ(stepper.Start(CREATE_SUSPENDED), NO_ERROR);
  // A thread created suspended already accepts a priority, though its function has not begun.
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, stepper.tid), NO_ERROR)
      << "before it runs";
  ASSERT_EQ(DosResumeThread(stepper.tid), NO_ERROR);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, stepper.tid), NO_ERROR);
  stepper.Finish();

  static std::atomic<ULONG> priority{0};
  static std::atomic<int> policy{-1};
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(
                &tid,
                [](ULONG_PTR) {
                  // Id 0 means the calling thread. The first call raises the delta to its maximum,
                  // 31; the second keeps the class and takes 1 off the present level, which leaves
                  // 30.
                  DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, PRTYD_MAXIMUM, 0);
                  DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, -1, 0);
                  PTIB tib = nullptr;
                  DosGetInfoBlocks(&tib, nullptr);
                  priority = tib->tib_ptib2->tib2_ulpri;
                  // On Linux, 0 asks for the policy of the calling thread, so this has to run
                  // inside it.
                  policy = sched_getscheduler(0);
                },
                0, CREATE_READY, 65536),
            NO_ERROR);
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  // The class sits above the low byte and the level within it, so the value is the class times 256
  // plus 30.
  EXPECT_EQ(priority.load(), (ULONG(PRTYC_IDLETIME) << 8) | 30u);
  EXPECT_EQ(policy.load(), SCHED_IDLE);
}

TEST(Threads, SetPriorityRefusesBadScopeClassDeltaAndIds) {
  EXPECT_EQ(DosSetPriority(3, PRTYC_REGULAR, 0, 0), ERROR_INVALID_SCOPE);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, 5, 0, 0), ERROR_INVALID_PCLASS);
  // Deltas run from -31 to 31; this call and the next lie one step outside on either side.
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 32, 0), ERROR_INVALID_PDELTA);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, -32, 0), ERROR_INVALID_PDELTA);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, 999999), ERROR_INVALID_THREADID);
  // Only the caller's own process is accepted, so any other id will do. Id 0, used below, stands
  // for the own process.
  EXPECT_EQ(DosSetPriority(PRTYS_PROCESS, PRTYC_REGULAR, 0, ULONG(getpid()) + 1),
            ERROR_INVALID_PROCID);
  EXPECT_EQ(DosSetPriority(PRTYS_PROCESS, PRTYC_NOCHANGE, 0, 0), NO_ERROR);
}

TEST(InfoBlocks, ProcessBlockNamesTheProgramItsModuleAndEnvironment) {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  ASSERT_EQ(DosGetInfoBlocks(&tib, &pib), NO_ERROR);
  EXPECT_EQ(pib->pib_ulpid, ULONG(getpid()));
  EXPECT_EQ(pib->pib_ulppid, ULONG(getppid()));
  // END_OF_CHAIN means that no exception handler is registered on this thread.
  EXPECT_EQ(tib->tib_pexchain, static_cast<PVOID>(END_OF_CHAIN));
  EXPECT_LT(tib->tib_pstack, tib->tib_pstacklimit);

  char byHandle[CCHMAXPATH], byZero[CCHMAXPATH];
  ASSERT_EQ(DosQueryModuleName(pib->pib_hmte, sizeof byHandle, byHandle), NO_ERROR);
  // Module handle 0 stands for the program itself, so both calls must give the same name.
  ASSERT_EQ(DosQueryModuleName(0, sizeof byZero, byZero), NO_ERROR);
  EXPECT_STREQ(byHandle, byZero);

  // "program NUL arguments NUL NUL", the program in OS/2 form.
  std::string program = pib->pib_pchcmd;
  // Building the string stops at the first NUL, so it holds the program name alone; one byte past
  // its length the arguments begin.
  EXPECT_EQ(program, byZero);
  const char* arguments = pib->pib_pchcmd + program.size() + 1;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string argv0, arg, expected;
  // The kernel ends each argument with a NUL. The first is dropped, as it is the name the program
  // was called by, and the rest are joined with single blanks: "t", "a" and "b" give "a b".
  std::getline(in, argv0, '\0');
  while (std::getline(in, arg, '\0')) expected += (expected.empty() ? "" : " ") + arg;
  EXPECT_EQ(arguments, expected);
  // A second NUL closes the block, also when there are no arguments.
  EXPECT_EQ(arguments[std::strlen(arguments) + 1], '\0');

  PCSZ path = nullptr;
  ASSERT_EQ(DosScanEnv("COMSPEC", &path), NO_ERROR);
  bool found = false;
  // The environment is a row of strings that each end in a NUL, and an empty string ends the row.
  // Each step jumps over a string and its NUL.
  for (const char* e = pib->pib_pchenv; *e; e += std::strlen(e) + 1)
    found = found || std::string(e) == std::string("COMSPEC=") + path;
  EXPECT_TRUE(found);
}

TEST(InfoBlocks, EachThreadHasItsOwnBlock) {
  PTIB mine = nullptr;
  ASSERT_EQ(DosGetInfoBlocks(&mine, nullptr), NO_ERROR);
  PTIB theirs = nullptr;
  ULONG ordinal = 0;
  std::thread([&] {
    DosGetInfoBlocks(&theirs, nullptr);
    // Copied while the thread still runs, since its block need not outlive it. Afterwards only the
    // pointer itself is compared, never followed.
    ordinal = theirs->tib_ordinal;
  }).join();
  EXPECT_NE(theirs, mine);
  EXPECT_GE(ordinal, 2u) << "a thread the layer did not start gets an id too";
}

}  // namespace
