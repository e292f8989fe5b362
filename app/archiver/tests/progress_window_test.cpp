// The progress window of the drag operations on its own thread (ThdProgressStart), on the
// memory screen over a main window of the test: its gauge, its owner, its showing while
// the main window is minimized, Cancel, and its end, also when the operation ended before
// the window was made.
#include <gtest/gtest.h>

#include <thread>

#include "dialogs/progress_window_ids.h"
#include "app/globals.h"
#include "archiver/progress_window.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/gauge.h"
#include "gui/properties.h"
#include "gui/thread.h"
#include "os2.h"
#include "os2/pmtest.h"
#include "testsupport/runtime_fixture.h"

namespace {

class ProgressWindowTest : public coretest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    LoadBuiltLanguageLibrary();
    if (MainFrame.window == 0) {
      // A plain frame stands for the main window.
      GuiDefineFrame(MainFrame, 3000, "Dialog", nullptr, 0);
      ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINMAX;
      MainFrame.window =
          WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Main", 0, 0, 3000, nullptr);
      ASSERT_NE(MainFrame.window, NULLHANDLE);
      MainFrame.client = MainFrame.window;
      WinSetWindowPos(MainFrame.window, HWND_TOP, 10, 10, 400, 300, SWP_MOVE | SWP_SIZE);
    }
    WinShowWindow(MainFrame.window, TRUE);
    GuiRestore(MainFrame);
    ActiveFrame = MainFrame;
    CommittedSettings.OptMinimizeWhileProcessing = 0;
    ProgressMode = "";
    ProgressTitle = "Extraction";
    PercentDone = 0;
    StopRequested = 0;
  }
  void TearDown() override {
    ActiveFrame = GuiNoWindow();
    RuntimeTest::TearDown();
  }

  // Runs the main queue until the condition holds.
  template <typename Condition>
  bool Pump(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QMSG qmsg;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      while (WinPeekMsg(GuiGetApp().anchorBlock, &qmsg, 0, 0, 0, PM_REMOVE))
        WinDispatchMsg(GuiGetApp().anchorBlock, &qmsg);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  static bool Showing() {
    const HWND window = ProgressFrame.window;
    return window != 0 && WinIsWindow(0, window) && WinIsWindowVisible(window);
  }
  static HWND ControlOf(ULONG id) {
    GuiWindowRef control;
    return GuiControlFromId(ProgressFrame, control, id, "").window;
  }
  // Starts the drag operations' progress thread and waits until its window shows.
  GuiThreadHandle StartProgress() {
    ProgressFrame.window = 0;
    const GuiThreadHandle thread = GuiThreadStart(ThdProgressStart, ThreadStackSize, GuiNoWindow());
    EXPECT_TRUE(Pump(Showing));
    return thread;
  }
  bool Ended(const GuiThreadHandle& thread) {
    return Pump([&] { return !Showing() && !GuiThreadAlive(thread.record()); });
  }
};

TEST_F(ProgressWindowTest, OnItsOwnThreadItFollowsTheGaugeOverAMinimizedOwnerAndCloses) {
  const GuiThreadHandle thread = StartProgress();
  ASSERT_TRUE(Showing());
  EXPECT_EQ(WinQueryWindow(ProgressFrame.window, QW_OWNER), MainFrame.window);
  PID pid = 0;
  TID mainThread = 0, progressThread = 0;
  WinQueryWindowProcess(MainFrame.window, &pid, &mainThread);
  WinQueryWindowProcess(ProgressFrame.window, &pid, &progressThread);
  EXPECT_NE(progressThread, mainThread);
  // The drag operations show the gauge, not the text.
  EXPECT_TRUE(WinIsWindowVisible(ControlOf(IDC_PROGRESS_GAUGE)));
  EXPECT_FALSE(WinIsWindowVisible(ControlOf(IDC_PROGRESS_TEXT)));
  GuiMinimize(MainFrame);
  PercentDone = 40;
  GuiWindowRef gauge;
  GuiControlFromId(ProgressFrame, gauge, IDC_PROGRESS_GAUGE, "Gauge");
  EXPECT_TRUE(Pump([&] { return GuiGetPropertyLong(gauge, GUIPROP_GAUGELEVEL) == 40; }));
  EXPECT_TRUE(Showing());
  PercentDone = 100;
  ProgressFrameCheckEnd();
  EXPECT_TRUE(Ended(thread));
}

TEST_F(ProgressWindowTest, CancelStopsTheOperationAndRestoresTheMainWindow) {
  const GuiThreadHandle thread = StartProgress();
  GuiMinimize(MainFrame);
  // A person's click, from a thread of its own while the main queue runs.
  std::thread click([] { Os2TestClick(ControlOf(IDC_PROGRESS_CANCEL)); });
  EXPECT_TRUE(Ended(thread));
  click.join();
  EXPECT_EQ(StopRequested, 1);
  EXPECT_FALSE(WinQueryWindowULong(MainFrame.window, QWL_STYLE) & WS_MINIMIZED);
}

// An operation that has ended before the window's Create: the window closes by itself.
TEST_F(ProgressWindowTest, AnOperationThatEndedBeforeTheWindowClosesIt) {
  for (bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped" : "done");
    StopRequested = stopped ? 1 : 0;
    PercentDone = stopped ? 30 : 100;
    ProgressFrame.window = 0;
    const GuiThreadHandle thread = GuiThreadStart(ThdProgressStart, ThreadStackSize, GuiNoWindow());
    EXPECT_TRUE(Ended(thread));
  }
}

}  // namespace
