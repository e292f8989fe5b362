// The shutdown quit: SIGTERM, SIGHUP, SIGINT and the screen's close become WM_QUIT with mp2 1
// for every queue that has not cancelled it.
#include <signal.h>

#include "messages_fixture.h"
#include "../input.h"

using namespace msgtest;

namespace {

bool QuitWaiting(HAB hab, QMSG* qmsg = nullptr) {
  QMSG local;
  return WinPeekMsg(hab, qmsg ? qmsg : &local, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE);
}

class MessagesShutdownSignal : public ::testing::TestWithParam<int> {};

TEST_P(MessagesShutdownSignal, BecomesQuitExceptWhereCancelledForGood) {
  ThreadQueue queue;
  std::atomic<bool> refuserGotQuit{false};
  GuiThread refuser;
  refuser.Run([&] { WinCancelShutdown(HMQ_CURRENT, TRUE); });

  ASSERT_EQ(::raise(GetParam()), 0);
  QMSG qmsg;
  EXPECT_FALSE(WinGetMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, ULONG(WM_QUIT));
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), 0u);
  EXPECT_EQ(LONGFROMMP(qmsg.mp2), 1u);
  // Every queue got its quit in the same step; the refuser got none.
  refuser.Run([&] { refuserGotQuit = QuitWaiting(0); });
  EXPECT_FALSE(refuserGotQuit.load());
}

INSTANTIATE_TEST_SUITE_P(Signals, MessagesShutdownSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

TEST(MessagesShutdown, CancelTakesBackOnlyThisShutdownsQuit) {
  ThreadQueue queue;
  HAB hab = queue.hab();
  os2pm::RequestShutdown();  // the screen was closed
  ASSERT_TRUE(WinWaitMsg(hab, WM_QUIT, WM_QUIT));
  EXPECT_TRUE(WinCancelShutdown(queue.hmq(), FALSE));
  EXPECT_FALSE(QuitWaiting(hab));

  // The next shutdown comes through again.
  os2pm::RequestShutdown();
  QMSG qmsg;
  ASSERT_TRUE(QuitWaiting(hab, &qmsg));
  EXPECT_EQ(LONGFROMMP(qmsg.mp2), 1u);
  EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));

  // A quit the program posted itself is not the shutdown's to take back.
  WinPostQueueMsg(queue.hmq(), WM_QUIT, 0, 0);
  EXPECT_TRUE(WinCancelShutdown(queue.hmq(), FALSE));
  EXPECT_TRUE(QuitWaiting(hab));
  EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(LONGFROMMP(qmsg.mp2), 0u);

  EXPECT_FALSE(WinCancelShutdown(0x7FFFFFF0, FALSE));
}

TEST(MessagesShutdownDeathTest, SignalEndsTheProgramWhenNoQueueTakesIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ThreadQueue queue;
        WinCancelShutdown(queue.hmq(), TRUE);
        ::raise(SIGTERM);
        std::this_thread::sleep_for(std::chrono::seconds(30));
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
