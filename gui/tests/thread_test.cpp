// Runtime worker threads: the end reaching the owner window with its record and result,
// the record living until the owner has handled the end, the shutdown quit never reaching
// a worker, suspension, and the misuse reported as runtime errors.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "gui/events.h"
#include "gui/runtime_error.h"
#include "gui/thread.h"
#include "testsupport/wait.h"

namespace {

std::atomic<bool> gate{false};
std::atomic<bool> running{false};  // set once a worker's procedure has begun
GuiThreadHandle exitingThread;  // the handle GuiExitThread is given
std::atomic<int> shutdownQuitsSeen{-1};
std::atomic<ULONG> stackSeen{0};
std::vector<LONG> reported;  // runtime error codes

void WaitForGate() {
  while (!gate) DosSleep(1);
}
void Returns() {}
void ExitsWithFive() {
  WaitForGate();
  GuiExitThread(exitingThread, 5);
  std::abort();  // not reached
}
void MeasuresStack() {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
  stackSeen = ULONG(static_cast<char*>(tib->tib_pstacklimit) - static_cast<char*>(tib->tib_pstack));
}
void LooksForTheShutdownQuit() {
  running = true;
  WaitForGate();
  QMSG qmsg;
  shutdownQuitsSeen = WinPeekMsg(0, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE) ? 1 : 0;
}

// The test thread's queue and an object window that owns the threads.
class ThreadOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PM_SCREEN", "headless", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "ThreadOwner", WinDefWindowProc, 0, 0);
    owner_.client = WinCreateWindow(HWND_OBJECT, "ThreadOwner", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                    HWND_TOP, 1, nullptr, nullptr);
    gate = false;
    reported.clear();
    previous_ = GuiSetRuntimeErrorReporter([](const char*, const char* text) {
      reported.push_back(std::strtol(text + 9, nullptr, 16));  // "ErrCode: %08lX"
    });
  }
  void TearDown() override {
    GuiSetRuntimeErrorReporter(previous_);
    if (owner_.client) WinDestroyWindow(owner_.client);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  // Waits for the next WM_GUITHREADENDED to the owner.
  bool NextEnd(QMSG& qmsg) {
    for (int i = 0; i < 2000; ++i) {
      while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
        if (qmsg.msg == WM_GUITHREADENDED && qmsg.hwnd == owner_.client) return true;
      DosSleep(5);
    }
    return false;
  }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  GuiWindowRef owner_;
  GuiRuntimeErrorReporter previous_ = nullptr;
};

TEST_F(ThreadOwner, EndReachesTheOwnerWithItsResult) {
  struct Case {
    void (*procedure)();
    LONG result;
  } cases[] = {{Returns, 0}, {ExitsWithFive, 5}};
  for (const Case& c : cases) {
    gate = false;
    exitingThread = GuiThreadStart(c.procedure, 1000000, owner_);
    gate = true;
    QMSG qmsg;
    ASSERT_TRUE(NextEnd(qmsg)) << c.result;
    EXPECT_EQ(LONGFROMMP(qmsg.mp2), ULONG(c.result));
    GuiThreadHandle ended = GuiThreadHandleFrom(static_cast<GuiThread*>(PVOIDFROMMP(qmsg.mp1)));
    EXPECT_TRUE(GuiThreadHandleEqual(ended, exitingThread));
    EXPECT_FALSE(GuiThreadAlive(ended.record()));
    exitingThread = GuiNoThread();
  }
  EXPECT_TRUE(reported.empty());
}

TEST_F(ThreadOwner, RecordLivesUntilTheOwnerHasHandledTheEnd) {
  GuiThreadHandle handle = GuiThreadStart(WaitForGate, 0, owner_);
  GuiThread* record = handle.record();
  handle = GuiNoThread();  // every application handle goes while the thread runs
  gate = true;
  QMSG qmsg;
  ASSERT_TRUE(NextEnd(qmsg));
  ASSERT_EQ(PVOIDFROMMP(qmsg.mp1), record);
  EXPECT_TRUE(record->ended);  // still valid (the sanitizer checks)
  EXPECT_EQ(record->referenceCount, 1);
  GuiThreadHandle ended = GuiThreadHandleFrom(record);
}  // released after ThreadEnded: the record is freed, and nothing leaks

TEST_F(ThreadOwner, NoEndIsPostedToAnOwnerThatIsGone) {
  GuiThreadHandle handle = GuiThreadStart(WaitForGate, 0, owner_);
  WinDestroyWindow(owner_.client);
  owner_.client = 0;
  gate = true;
  for (int i = 0; i < 2000 && handle.record()->referenceCount > 1; ++i) DosSleep(5);
  EXPECT_EQ(handle.record()->referenceCount, 1);  // the running thread let go of it
  EXPECT_FALSE(GuiThreadAlive(handle.record()));
}

TEST_F(ThreadOwner, StackSizeDefaultsAndIsPassedOn) {
  const struct {
    ULONG asked;
    ULONG atLeast;
  } cases[] = {{0, GUI_THREAD_DEFAULT_STACK}, {1000000, 1000000}};
  for (const auto& c : cases) {
    stackSeen = 0;
    GuiThreadHandle handle = GuiThreadStart(MeasuresStack, c.asked, owner_);
    QMSG qmsg;
    ASSERT_TRUE(NextEnd(qmsg));
    GuiThreadHandle ended = GuiThreadHandleFrom(static_cast<GuiThread*>(PVOIDFROMMP(qmsg.mp1)));
    EXPECT_GE(stackSeen.load(), c.atLeast) << c.asked;
  }
}

TEST_F(ThreadOwner, ShutdownQuitNeverReachesAWorker) {
  running = false;
  GuiThreadHandle handle = GuiThreadStart(LooksForTheShutdownQuit, 0, owner_);
  // Its procedure runs once the worker's queue exists and has cancelled the shutdown.
  ASSERT_TRUE(testsupport::WaitUntil([] { return running.load(); }));
  ASSERT_EQ(::raise(SIGTERM), 0);
  ASSERT_TRUE(WinWaitMsg(hab_, WM_QUIT, WM_QUIT));  // the test thread's queue got it
  gate = true;
  QMSG qmsg;
  ASSERT_TRUE(NextEnd(qmsg));
  GuiThreadHandle ended = GuiThreadHandleFrom(static_cast<GuiThread*>(PVOIDFROMMP(qmsg.mp1)));
  EXPECT_EQ(shutdownQuitsSeen.load(), 0);
}

TEST_F(ThreadOwner, SuspendsAndResumesALiveThreadOnly) {
  GuiThreadHandle handle = GuiThreadStart(WaitForGate, 0, owner_);
  EXPECT_EQ(GuiThreadSuspend(handle), 1);
  EXPECT_EQ(GuiThreadResume(handle), 1);
  gate = true;
  QMSG qmsg;
  ASSERT_TRUE(NextEnd(qmsg));
  GuiThreadHandle ended = GuiThreadHandleFrom(static_cast<GuiThread*>(PVOIDFROMMP(qmsg.mp1)));
  EXPECT_TRUE(reported.empty());

  // The thread has ended; and a handle that never held one.
  EXPECT_EQ(GuiThreadSuspend(handle), 0);
  EXPECT_EQ(GuiThreadResume(GuiNoThread()), 0);
  GuiExitThread(GuiNoThread(), 1);  // returns
  GuiExitThread(handle, 1);         // an ended thread, and not the caller's
  EXPECT_EQ(reported, (std::vector<LONG>{GUIERR_THREAD_NOT_STARTED, GUIERR_THREAD_NOT_STARTED,
                                         GUIERR_THREAD_NOT_STARTED, GUIERR_THREAD_NOT_STARTED}));
}

TEST_F(ThreadOwner, SecondStartIsRefused) {
  gate = false;
  GuiThreadHandle handle = GuiThreadStart(WaitForGate, 0, owner_);
  EXPECT_EQ(GuiThreadCreate(handle, Returns, 0, owner_.client), 0);  // handle not empty
  EXPECT_EQ(GuiThreadBegin(handle.record(), 0), 0);                  // still running
  EXPECT_EQ(reported,
            (std::vector<LONG>{GUIERR_THREAD_ALREADY_STARTED, GUIERR_THREAD_ALREADY_STARTED}));
  gate = true;
  QMSG qmsg;
  ASSERT_TRUE(NextEnd(qmsg));
  GuiThreadHandle ended = GuiThreadHandleFrom(static_cast<GuiThread*>(PVOIDFROMMP(qmsg.mp1)));
  // An ended record may be begun again; its end comes once more.
  gate = true;
  EXPECT_EQ(GuiThreadBegin(handle.record(), 0), 1);
  ASSERT_TRUE(NextEnd(qmsg));
  GuiThreadHandle again = GuiThreadHandleFrom(static_cast<GuiThread*>(PVOIDFROMMP(qmsg.mp1)));
  EXPECT_TRUE(GuiThreadHandleEqual(again, handle));
}

}  // namespace
