// The application object, frames loaded from a template of runtime classes, their
// properties, event dispatch by name, the event nesting guard and the quit hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/frames/frames_ids.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "gui/runtime_error.h"

namespace {

// Runs one dialog frame through loading, events, properties, quitting and destruction. Messages
// reach TestProc, which hands them to the event table of TestEvents; its handlers add their names
// to ran, while runtime errors arrive in reports through Capture. The frame is loaded anew for
// each FrameTest, but the application object, the message queue and the event depth live on across
// tests. A test that sets the main frame, raises the depth or queues a quit must therefore undo it
// before it ends.
std::vector<std::string> reports;
void Capture(const char*, const char* text) { reports.emplace_back(text); }

GuiWindowRef TestFrame;
LONG closeAnswer = 1;
std::vector<std::string> ran;

// Built at the first call and then kept, so the handlers are registered once although the frame is
// loaded many times.
GuiFrameEvents& TestEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(TestFrame, "TestFrame");
    e.control(IDC_OK, "OkButton").control(IDC_NAME, "NameField");
    // The names are string literals, so the pointer each handler captures by value stays valid
    // after this loop.
    for (const char* name : {"TestFrame.Create", "TestFrame.OkButton.Click",
                             "TestFrame.NameField.Change", "TestFrame.Destroy"})
      e.on(name, [name](GuiEvent&) {
        ran.emplace_back(name);
        return 0;
      });
    // Reads closeAnswer when the event comes, which lets a test change the answer without
    // registering again. It leaves no entry in ran.
    e.on("TestFrame.Close", [](GuiEvent&) { return closeAnswer; });
    return e;
  }();
  return events;
}

MRESULT TestProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return TestEvents().dispatch(window, message, first, second);
}

class FrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("PM_SCREEN", "headless", 1);
    // Static storage keeps the argument strings and their array alive after this function returns,
    // as tests read them later through GuiCommand.
    static char program[] = "quillarn.exe";
    static char archive[] = "test.zip";
    static char* argv[] = {program, archive, nullptr};
    GuiAppInit("Quillarn", "Quillarn test");
    GuiSetArgs(2, argv);
    GuiAppStart(GuiGetApp());
    GuiRegisterClasses();
    GuiSetRuntimeErrorReporter(Capture);
  }
  void SetUp() override {
    // The lists are cleared before the load because the load itself runs the Create handler, whose
    // entry the tests expect to find first.
    reports.clear();
    ran.clear();
    closeAnswer = 1;
    GuiDefineFrame(TestFrame, DLG_TEST, "Dialog", TestProc, 0);
    ASSERT_EQ(GuiLoadWindow(TestFrame, GuiDesktop()), 1);
  }
  void TearDown() override {
    // A test may have destroyed the frame already, which sets the handle to 0; destroying it again
    // would raise a runtime error.
    if (TestFrame.window != 0) GuiDestroyWindow(TestFrame);
  }
};

TEST_F(FrameTest, ApplicationObjectAndCommandLine) {
  const GuiApp& app = GuiGetApp();
  EXPECT_STREQ(app.helpFileName, "Quillarn.hlp");
  EXPECT_STREQ(app.lastHelpLibrary, "Quillarn.hlp");
  EXPECT_STREQ(app.currentHelpLibrary, "Quillarn.hlp");
  EXPECT_EQ(GuiArgCount(), 2);
  struct Case {
    // Two arguments make 0 and 1 the valid indexes. Index 2, the place of the closing null
    // pointer, and -1 both answer Nothing rather than fail.
    SHORT index;
    const char* expected;  // null: Nothing
  };
  for (Case c :
       {Case{0, "quillarn.exe"}, Case{1, "test.zip"}, Case{2, nullptr}, Case{-1, nullptr}}) {
    GuiString value = GuiCommand(c.index);
    if (c.expected == nullptr)
      EXPECT_TRUE(value.isNothing()) << c.index;
    else
      EXPECT_STREQ(value.text(), c.expected) << c.index;
  }
  EXPECT_STREQ(GuiDesktop().kind, "Desktop");
  EXPECT_NE(GuiDesktop().window, 0u);
}

TEST_F(FrameTest, LoadRunsCreateAndBindsControlsById) {
  // The list holds Create alone, so filling the entry field with its first text has not run the
  // Change handler.
  EXPECT_EQ(ran, std::vector<std::string>{"TestFrame.Create"});
  GuiWindowRef name;
  GuiControlFromId(TestFrame, name, IDC_NAME, "Entry Field");
  EXPECT_NE(name.window, 0u);
  EXPECT_EQ(GuiDataIndex(name.window) >= 0, true);
  EXPECT_EQ(GuiDataIndex(TestFrame.window), 0xFFFF);

  GuiWindowRef described;
  GuiDescribeWindow(described, TestFrame.window);
  EXPECT_EQ(described, TestFrame);

  GuiWindowRef missing;
  // No control has the id 999. The reference is left with handle 0, and binding it and reading a
  // property from it give one report between them, with 0 as the property's value.
  GuiControlFromId(TestFrame, missing, 999, "Push Button");
  EXPECT_EQ(missing.window, 0u);
  EXPECT_EQ(GuiGetProperty(missing, GUIPROP_X), 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Window not created"), std::string::npos);
}

TEST_F(FrameTest, CommonProperties) {
  GuiWindowRef name;
  GuiControlFromId(TestFrame, name, IDC_NAME, "Entry Field");
  EXPECT_STREQ(GuiGetPropertyText(name, GUIPROP_TEXT).text(), "hello");
  // Writing Nothing empties the field, and reading it back gives an empty text rather than
  // Nothing.
  GuiSetPropertyText(name, GUIPROP_TEXT, GuiString());
  EXPECT_STREQ(GuiGetPropertyText(name, GUIPROP_TEXT).text(), "");
  GuiSetPropertyText(name, GUIPROP_TEXT, GuiString("new"));
  EXPECT_STREQ(GuiGetPropertyText(name, GUIPROP_TEXT).text(), "new");

  EXPECT_EQ(GuiGetProperty(name, GUIPROP_ID), IDC_NAME);
  GuiSetProperty(name, GUIPROP_X, -5);
  EXPECT_EQ(GuiGetProperty(name, GUIPROP_X), -5);
  // The long form returns the same 16 bits without their sign: -5 is 65536 - 5 = 65531.
  EXPECT_EQ(GuiGetPropertyLong(name, GUIPROP_X), 65531);
  GuiSetProperty(name, GUIPROP_WIDTH, 77);
  EXPECT_EQ(GuiGetProperty(name, GUIPROP_WIDTH), 77);
  // These numbers answer 0 and raise no runtime error, as the check for empty reports at the end
  // confirms.
  for (USHORT property : {8, 9, 13, 99})
    EXPECT_EQ(GuiGetPropertyLong(name, property), 0) << property;

  GuiSetProperty(name, GUIPROP_ENABLED, 0);
  EXPECT_EQ(GuiGetProperty(name, GUIPROP_ENABLED), 0);
  GuiSetProperty(name, GUIPROP_VISIBLE, 0);
  EXPECT_EQ(GuiGetProperty(name, GUIPROP_VISIBLE), 0);

  GuiWindowRef parent;
  GuiGetPropertyWindow(name, GUIPROP_PARENT, parent);
  EXPECT_EQ(parent, TestFrame);
  EXPECT_TRUE(reports.empty());
}

TEST_F(FrameTest, EventsByNameAndCloseQuery) {
  // WinSendMsg returns after the window procedure has finished, so ran can be compared right away
  // without a message loop.
  WinSendMsg(TestFrame.window, WM_COMMAND, MPFROMSHORT(IDC_OK), MPVOID);
  WinSendMsg(TestFrame.window, WM_CONTROL, MPFROM2SHORT(IDC_NAME, EN_CHANGE), MPVOID);
  EXPECT_EQ(ran, (std::vector<std::string>{"TestFrame.Create", "TestFrame.OkButton.Click",
                                           "TestFrame.NameField.Change"}));
  EXPECT_EQ(TestEvents().controlEventName(TestFrame.window, IDC_OK, BN_CLICKED),
            "TestFrame.OkButton.Click");
  // A notification code without a name of its own falls back to Notify.
  EXPECT_EQ(TestEvents().controlEventName(TestFrame.window, IDC_NAME, 0x77),
            "TestFrame.NameField.Notify");

  closeAnswer = 0;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(TestFrame.window, WM_GUIQUERYQUIT, MPVOID, MPVOID)), 0u);
  closeAnswer = 1;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(TestFrame.window, WM_GUIQUERYQUIT, MPVOID, MPVOID)), 1u);
}

TEST_F(FrameTest, SixthNestedEventIsRefusedAndLaterEventsRun) {
  // Takes every free level by hand, as if that many handlers were still running, so the next
  // message is one too many.
  for (int i = 0; i < GUI_MAX_EVENT_DEPTH; ++i) ASSERT_EQ(GuiEventGuard(1), 1);
  const MPARAM first = MPFROM2SHORT(IDC_NAME, EN_CHANGE);
  WinSendMsg(TestFrame.window, WM_CONTROL, first, MPVOID);
  // A refused event must leave the count as it found it; otherwise each refusal would use up or
  // free a level.
  EXPECT_EQ(GuiEventDepth.load(), GUI_MAX_EVENT_DEPTH);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Recursive event loop"), std::string::npos);
  char subCode[32];
  // The report carries the first message parameter as eight hexadecimal digits, control id in the
  // low half and notification code in the high half.
  std::snprintf(subCode, sizeof subCode, "SubCode: %08lX",
                static_cast<unsigned long>(LONGFROMMP(first)));
  EXPECT_NE(reports[0].find(subCode), std::string::npos) << reports[0];
  // Each entry needs its own exit. The depth is global, and a level left taken would make later
  // events be refused.
  for (int i = 0; i < GUI_MAX_EVENT_DEPTH; ++i) GuiEventGuard(0);
  WinSendMsg(TestFrame.window, WM_CONTROL, first, MPVOID);
  EXPECT_EQ(ran.back(), "TestFrame.NameField.Change");
  EXPECT_EQ(GuiEventDepth.load(), 0);
}

TEST_F(FrameTest, QuitHookAsksTheMainFrame) {
  GuiGetApp().mainFrame = TestFrame.window;
  struct Case {
    MPARAM first;
    LONG answer;
    BOOL swallowed;
  };
  // A quit with a zero first parameter is put to the Close handler and swallowed when that answers
  // 0. One with a nonzero parameter goes through even against a refusal.
  for (Case c : {Case{MPVOID, 1, FALSE}, Case{MPVOID, 0, TRUE}, Case{MPFROMLONG(1), 0, FALSE}}) {
    closeAnswer = c.answer;
    QMSG quit{};
    quit.msg = WM_QUIT;
    quit.mp1 = c.first;
    EXPECT_EQ(GuiInputHook(0, &quit, MSGF_DIALOGBOX), c.swallowed);
  }
  // With no main frame there is nobody to ask, so the quit passes although the answer is 0.
  GuiGetApp().mainFrame = 0;
  closeAnswer = 0;
  QMSG quit{};
  quit.msg = WM_QUIT;
  EXPECT_FALSE(GuiInputHook(0, &quit, MSGF_DIALOGBOX));
}

TEST_F(FrameTest, GuiEndEndsTheLoopWithItsExitCode) {
  GuiGetApp().mainFrame = TestFrame.window;
  // The quit is queued before the dialog loop starts, so the loop ends at once with DID_CANCEL
  // instead of waiting for input.
  GuiEnd(3);
  EXPECT_EQ(GuiProcessDialog(TestFrame), DID_CANCEL);
  EXPECT_EQ(GuiGetApp().exitCode, 3);
  GuiGetApp().mainFrame = 0;
  // The quit stays queued: a load is refused without a report.
  GuiWindowRef second;
  GuiDefineFrame(second, DLG_TEST, "Dialog", nullptr, 0);
  EXPECT_EQ(GuiLoadWindow(second, GuiDesktop()), 0);
  EXPECT_TRUE(reports.empty());
  QMSG message{};
  // Takes the quit out of the queue. Left there, it would make the load in the next SetUp be
  // refused.
  while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

TEST_F(FrameTest, DestroyedReferenceIsStale) {
  EXPECT_EQ(GuiDestroyWindow(TestFrame), 1);
  EXPECT_EQ(TestFrame.window, 0u);
  EXPECT_EQ(TestFrame.client, 0u);
  EXPECT_EQ(ran.back(), "TestFrame.Destroy");
  // Both handles are zero by now, so the second call answers 0 and reports instead of destroying
  // anything.
  EXPECT_EQ(GuiDestroyWindow(TestFrame), 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Window not created"), std::string::npos);
  // The same reference loads again.
  ASSERT_EQ(GuiLoadWindow(TestFrame, GuiDesktop()), 1);
  EXPECT_NE(TestFrame.window, 0u);
}

TEST(WindowListTest, ReferencesEnterAndLeaveTheList) {
  // Made on the heap so that its life can end in mid-test while the copy lives on. The copy has an
  // entry of its own, which the deletion must not remove.
  auto* reference = new GuiWindowRef;
  EXPECT_TRUE(GuiWindowListContains(reference));
  GuiWindowRef copy(*reference);
  EXPECT_TRUE(GuiWindowListContains(&copy));
  delete reference;
  EXPECT_FALSE(GuiWindowListContains(reference));
  EXPECT_TRUE(GuiWindowListContains(&copy));
}

}  // namespace
