// Timers: ticks at the interval, coalescing while the thread is busy, replacing,
// stopping, queue timers and the end of a window's timers with the window.
#include <vector>

#include "messages_fixture.h"

using namespace msgtest;

namespace {

// Takes the next WM_TIMER (waiting for it), answering nothing else.
QMSG NextTimer(HAB hab) {
  QMSG qmsg;
  WinGetMsg(hab, &qmsg, NULLHANDLE, WM_TIMER, WM_TIMER);
  return qmsg;
}

bool TimerWaiting(HAB hab) {
  QMSG qmsg;
  return WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_TIMER, WM_TIMER, PM_NOREMOVE);
}

TEST(MessagesTimers, TicksAtItsIntervalAndNeverEarly) {
  ThreadQueue queue;
  HAB hab = queue.hab();
  HWND hwnd = MakeWindow();
  constexpr ULONG kInterval = 50;
  ULONG start = WinGetCurrentTime(hab);
  ASSERT_EQ(WinStartTimer(hab, hwnd, 7, kInterval), 7u);
  std::vector<ULONG> times;
  for (int i = 0; i < 6; ++i) {
    QMSG qmsg = NextTimer(hab);
    ASSERT_EQ(qmsg.hwnd, hwnd);
    ASSERT_EQ(LONGFROMMP(qmsg.mp1), 7u);
    EXPECT_EQ(WinQueryMsgTime(hab), qmsg.time);
    times.push_back(qmsg.time);
  }
  // Tick k comes at the earliest k intervals after the start; missed ticks are skipped,
  // never made up in a burst.
  for (size_t k = 0; k < times.size(); ++k) EXPECT_GE(times[k] - start, (k + 1) * kInterval - 1);
  for (size_t k = 1; k < times.size(); ++k) EXPECT_GT(times[k], times[k - 1]);
  EXPECT_LT(times.back() - start, 6 * kInterval + 2000);
  EXPECT_TRUE(WinStopTimer(hab, hwnd, 7));
  EXPECT_FALSE(WinStopTimer(hab, hwnd, 7));
  WinDestroyWindow(hwnd);
}

TEST(MessagesTimers, MissedTicksCoalesceIntoOne) {
  ThreadQueue queue;
  HAB hab = queue.hab();
  HWND hwnd = MakeWindow();
  ASSERT_TRUE(WinStartTimer(hab, hwnd, 1, 100));
  // The thread is busy for several intervals.
  std::this_thread::sleep_for(std::chrono::milliseconds(550));
  QMSG qmsg;
  // A filter that excludes WM_TIMER neither sees nor consumes it.
  EXPECT_FALSE(WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_USER, WM_USER, PM_REMOVE));
  ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.msg, ULONG(WM_TIMER));
  EXPECT_FALSE(TimerWaiting(hab));
  EXPECT_EQ(LONGFROMMP(NextTimer(hab).mp1), 1u);
  WinDestroyWindow(hwnd);
}

TEST(MessagesTimers, ReplacedQueueTimersAndWindowEnd) {
  ThreadQueue queue;
  HAB hab = queue.hab();
  HWND hwnd = MakeWindow();
  // A second start replaces the first: the long interval never comes.
  ASSERT_TRUE(WinStartTimer(hab, hwnd, 3, 100000));
  ULONG start = WinGetCurrentTime(hab);
  ASSERT_TRUE(WinStartTimer(hab, hwnd, 3, 10));
  QMSG tick = NextTimer(hab);
  EXPECT_EQ(LONGFROMMP(tick.mp1), 3u);
  EXPECT_LT(tick.time - start, 50000u);
  EXPECT_TRUE(WinStopTimer(hab, hwnd, 3));

  // Timer 0 of a window starts (and says so); a queue timer gets an id of the system's.
  EXPECT_NE(WinStartTimer(hab, hwnd, 0, 10), 0u);
  EXPECT_TRUE(WinStopTimer(hab, hwnd, 0));
  ULONG id = WinStartTimer(hab, NULLHANDLE, 5, 10);
  EXPECT_GT(id, ULONG(TID_USERMAX));
  tick = NextTimer(hab);
  EXPECT_EQ(tick.hwnd, NULLHANDLE);
  EXPECT_EQ(LONGFROMMP(tick.mp1), id);
  EXPECT_TRUE(WinStopTimer(hab, NULLHANDLE, id));

  // The window's end stops its timers.
  ASSERT_TRUE(WinStartTimer(hab, hwnd, 4, 1));
  ASSERT_TRUE(WaitUntil([&] { return TimerWaiting(hab); }));
  WinDestroyWindow(hwnd);
  EXPECT_FALSE(TimerWaiting(hab));
  EXPECT_EQ(WinStartTimer(hab, hwnd, 4, 10), 0u);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HWND);
}

TEST(MessagesTimers, TimersOfAnotherThreadTickThere) {
  std::atomic<int> ticks{0};
  GuiThread gui([&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_TIMER) ++ticks;
    return nullptr;
  });
  // Started from a thread without a queue, the timer lives in the window's queue.
  ASSERT_TRUE(WinStartTimer(0, gui.hwnd(), 2, 5));
  EXPECT_TRUE(WaitUntil([&] { return ticks.load() >= 3; }));
  EXPECT_TRUE(WinStopTimer(0, gui.hwnd(), 2));
}

}  // namespace
