// The timer control on the headless screen: ticks while enabled, one-shot mode, its
// properties and the interval from the control data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/events.h"
#include "gui/properties.h"
#include "gui/timer_control.h"
#include "os2.h"

namespace {

constexpr USHORT kId = 21;
// Global because a window procedure cannot reach the fixture; SetUp empties it for each test.
std::vector<ULONG> ticks;  // times of the GUITN_TICK notifications the owner received

MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kId && SHORT2FROMMP(mp1) == GUITN_TICK) {
    ticks.push_back(WinGetCurrentTime(0));
    return MRFROMLONG(0);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class TimerControl : public ::testing::Test {
 protected:
  // The order matters: windows need the message queue of their thread, and the classes must be
  // registered before a window names them.
  void SetUp() override {
    ::setenv("PM_SCREEN", "headless", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_TRUE(WinRegisterClass(hab_, GUITIMER_CLASS, GuiTimerProc, GUITIMER_CLASSSTYLE,
                                 GUITIMER_WINDOWWORDS));
    ASSERT_TRUE(WinRegisterClass(hab_, "TimerOwner", OwnerProc, 0, 0));
    owner_ = WinCreateWindow(HWND_DESKTOP, "TimerOwner", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                             1, nullptr, nullptr);
    ticks.clear();
  }
  void TearDown() override {
    // Destroying the owner also destroys its child windows, so the tests leave their timers to
    // this call.
    WinDestroyWindow(owner_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  // Created as the dialog templates create it: hidden and disabled.
  HWND Timer(ULONG cb, ULONG interval, ULONG style = 0) {
    // The size is passed on as given, not computed, so that a test can state a wrong one; 8 covers
    // the two fields.
    GuiTimerCtlData data{cb, interval};
    return WinCreateWindow(owner_, GUITIMER_CLASS, "", WS_DISABLED | style, 0, 0, 1, 1, owner_,
                           HWND_TOP, kId, &data, nullptr);
  }
  // Ticks are counted only while messages are dispatched here. The clock is checked before each
  // message, so a steady stream of them cannot prolong the wait.
  void PumpFor(ULONG ms) {
    const ULONG end = WinGetCurrentTime(hab_) + ms;
    QMSG q;
    while (WinGetCurrentTime(hab_) < end) {
      if (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE))
        WinDispatchMsg(hab_, &q);
      else
        DosSleep(2);
    }
  }
  static ULONG Get(HWND w, USHORT property) {
    return LONGFROMMR(WinSendMsg(w, WM_GUIGETPROPERTY, MPFROM2SHORT(kId, property), MPVOID));
  }
  static void Set(HWND w, USHORT property, ULONG value) {
    WinSendMsg(w, WM_GUISETPROPERTY, MPFROM2SHORT(kId, property), MPFROMLONG(value));
  }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND owner_ = 0;
};

TEST_F(TimerControl, TicksOnlyWhileEnabled) {
  HWND t = Timer(8, 10);
  EXPECT_EQ(Get(t, GUITIMERPROP_INTERVAL), 10u);
  PumpFor(80);
  EXPECT_TRUE(ticks.empty());
  // Set while disabled, the interval is only stored.
  Set(t, GUITIMERPROP_INTERVAL, 50);
  EXPECT_EQ(Get(t, GUITIMERPROP_INTERVAL), 50u);
  PumpFor(80);
  EXPECT_TRUE(ticks.empty());
  const ULONG start = WinGetCurrentTime(hab_);
  WinEnableWindow(t, TRUE);
  PumpFor(290);
  // 290 ms hold five full intervals of 50 ms; the bounds leave room for a slow machine, yet the
  // old interval of 10 would give far more than six. The fatal check also guards the access to
  // ticks[0].
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_LE(ticks.size(), 6u);
  EXPECT_GE(ticks[0] - start, 49u);
  WinEnableWindow(t, FALSE);
  // Counted after disabling, so even a tick that was already under way would fail the comparison.
  const size_t stopped = ticks.size();
  PumpFor(120);
  EXPECT_EQ(ticks.size(), stopped);
}

TEST_F(TimerControl, OneShotTicksOnceAndKeepsTheStartTime) {
  HWND t = Timer(8, 20, GUITS_ONESHOT);
  EXPECT_EQ(Get(t, GUITIMERPROP_ONESHOT), 1u);
  WinEnableWindow(t, TRUE);
  // Read after enabling, which sets the start time; the single tick must leave it unchanged.
  const ULONG started = Get(t, GUITIMERPROP_LASTTIME);
  PumpFor(150);
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_EQ(Get(t, GUITIMERPROP_LASTTIME), started);
  // Clearing one-shot restarts the enabled timer, which then repeats.
  Set(t, GUITIMERPROP_ONESHOT, 0);
  EXPECT_FALSE(WinQueryWindowULong(t, QWL_STYLE) & GUITS_ONESHOT);
  PumpFor(150);
  // The count includes the one-shot tick, so at least three are new; 150 ms hold seven intervals
  // of 20 ms.
  EXPECT_GE(ticks.size(), 4u);
  EXPECT_GT(Get(t, GUITIMERPROP_LASTTIME), started);
}

TEST_F(TimerControl, ControlDataOfAnotherSizeLeavesTheIntervalAtZero) {
  // The size must match exactly: absent, too short and too long data all leave the interval at 0
  // instead of 10, and the window is still created.
  for (ULONG cb : {0u, 4u, 12u}) EXPECT_EQ(Get(Timer(cb, 10), GUITIMERPROP_INTERVAL), 0u) << cb;
  // The answer packs two 16-bit halves, 4 in the low and 1 in the high one.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(Timer(8, 1), WM_GUIDATAINDEX, MPVOID, MPVOID)), 0x10004u);
}

TEST_F(TimerControl, VersionIsReadAsTheRuntimeReadsAText) {
  GuiWindowRef timer;
  // Only the window handle and the id are filled in, which is enough to read a property.
  timer.window = Timer(8, 10);
  timer.id = kId;
  // The getter frees each copy it is given; a second read gets a copy of its own.
  for (int read = 0; read < 2; ++read)
    EXPECT_STREQ(GuiGetPropertyText(timer, GUITIMERPROP_VERSION).text(),
                 "Version 1.20; Compiled at 16:51:27 on Apr 10 1995");
}

}  // namespace
