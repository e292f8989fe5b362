// The runtime error box: the exact texts shown for each cause and for the misuse of runtime
// statements, on the calling thread, until OK is pressed; the failing statement answers 0.
#include <functional>

#include "gui/events.h"
#include "gui/frame.h"
#include "gui/runtime_error.h"
#include "gui/thread.h"
#include "message_box_fixture.h"

namespace {

using boxtest::Press;
using boxtest::QueueThread;
using boxtest::WaitForBox;

// One row per runtime error: the statement that raises it and the complete box text, compared as a
// whole, so the spacing after SubCode counts too.
struct BoxCase {
  const char* name;
  // Its result comes back through the calling thread's Wait(), where the test expects 0.
  std::function<LONG()> statement;
  const char* text;
};

// A thread that waits until the test lets it end.
std::atomic<bool> releaseWaiter{false};
void WaitForRelease() {
  while (!releaseWaiter) DosSleep(1);
}

const BoxCase kCases[] = {
    {"UnknownCode", [] { return GuiRuntimeError(8, 0, nullptr); },
     "ErrCode: 00000008\nSubCode: 00000000 \nCause: Unknown error."},
    {"NegativeCode", [] { return GuiRuntimeError(-1, 0, nullptr); },
     "ErrCode: FFFFFFFF\nSubCode: 00000000 \nCause: Unknown error."},
    {"Detail", [] { return GuiRuntimeError(4, 0, "x"); },
     "ErrCode: 00000004\nSubCode: 00000000 (x)\nCause: Window not created."},
    {"FrameWithoutWindow",
     [] {
       GuiWindowRef frame;
       return GuiSetFocus(frame);
     },
     "ErrCode: 00000004\nSubCode: 00000000 \nCause: Window not created."},
    {"SixNestedEvents",
     [] {
       // Fills the nesting to its limit, so that the next entry is the one refused.
       for (int i = 0; i < GUI_MAX_EVENT_DEPTH; ++i) GuiEventGuard(1);
       // The argument comes back as the box's SubCode, 00050007.
       const LONG answer = GuiEventGuard(0x00050007);
       // The refused entry added no level, so leaving as many times as the first loop entered
       // brings the depth back to zero for later tests.
       for (int i = 0; i < GUI_MAX_EVENT_DEPTH; ++i) GuiEventGuard(0);
       return answer;
     },
     "ErrCode: 00000005\nSubCode: 00050007 \nCause: Recursive event loop."},
    {"ThreadStartedTwice",
     [] {
       // Cleared before the start; a true left from an earlier run would let the thread end at
       // once.
       releaseWaiter = false;
       GuiThreadHandle handle = GuiThreadStart(WaitForRelease, 0, GuiNoWindow());
       // Begins the same record again while its first thread is still held in WaitForRelease.
       const LONG again = GuiThreadBegin(handle.record(), 0);
       releaseWaiter = true;
       return again;
     },
     "ErrCode: 00000006\nSubCode: 00000000 \nCause: Thread already started."},
    {"SuspendWithoutThread", [] { return GuiThreadSuspend(GuiNoThread()); },
     "ErrCode: 00000007\nSubCode: 00000000 \nCause: Thread not started."},
};

class RuntimeErrorBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(RuntimeErrorBox, ShowsTheCauseUntilOkIsPressed) {
  const BoxCase& c = GetParam();
  // The statement blocks while its box is up, so it runs on a thread of its own and leaves this
  // one free to press OK.
  QueueThread caller(c.statement);
  const boxtest::ShownBox box = WaitForBox(0, "Runtime Error");
  ASSERT_NE(box.frame, NULLHANDLE);
  EXPECT_EQ(box.text, c.text);
  ASSERT_TRUE(Press(box, "OK"));
  EXPECT_EQ(caller.Wait(), 0);
  // Checked after Wait(), when the statement has returned and its box must be gone.
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, box.frame));
}

// The row's name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Causes, RuntimeErrorBox, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(RuntimeErrorBox, EventsRunAgainAfterARefusedOne) {
  QueueThread caller([] {
    for (int i = 0; i < GUI_MAX_EVENT_DEPTH; ++i) GuiEventGuard(1);
    GuiEventGuard(1);  // refused: the depth stays at the limit
    GuiEventGuard(0);
    const LONG entered = GuiEventGuard(1);  // one level is free again
    // With limit N the depth went N, N (refused), N-1, N, so N leaves end at 0.
    for (int i = 0; i < GUI_MAX_EVENT_DEPTH; ++i) GuiEventGuard(0);
    return entered;
  });
  const boxtest::ShownBox box = WaitForBox(0, "Runtime Error");
  ASSERT_NE(box.frame, NULLHANDLE);
  ASSERT_TRUE(Press(box, "OK"));
  EXPECT_EQ(caller.Wait(), 1);
  EXPECT_EQ(GuiEventDepth.load(), 0);
}

}  // namespace
