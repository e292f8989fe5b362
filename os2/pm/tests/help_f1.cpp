// F1 on a dialog: the help table's panel for the focus control, the program asked when
// the control has none (then the frame's extended help), errors for what is missing,
// and the program's own help hook seeing the request first.
#include "help_fixture.h"

namespace {

using namespace helptest;

TEST(HelpKey, ShowsThePanelOfTheFocusControl) {
  HelpSession session;
  ASSERT_TRUE(session.HelpOn(IDC_FIRST));
  EXPECT_TRUE(WaitForPanel("First button"));
  // The help push button asks for the same help without taking the focus.
  session.Send(HM_DISMISS_WINDOW);
  WinSetFocus(HWND_DESKTOP, session.item(IDC_FIRST));
  ASSERT_TRUE(Os2TestClick(session.item(IDC_HELPBUTTON)));
  EXPECT_TRUE(WaitForPanel("First button"));
}

TEST(HelpKey, ControlWithoutPanelAsksTheProgramThenShowsExtendedHelp) {
  HelpSession session;
  DialogSide::Get().subitemHandled = true;
  ASSERT_TRUE(session.HelpOn(IDC_SECOND));
  const auto notices = DialogSide::Get().Take();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].msg, ULONG(HM_HELPSUBITEM_NOT_FOUND));
  EXPECT_EQ(SHORT(notices[0].mp1), HLPM_WINDOW);
  EXPECT_EQ(notices[0].mp2, ULONG(MAKEULONG(DLG_HELP, IDC_SECOND)));
  EXPECT_EQ(ShownPanel(), NULLHANDLE);  // the program took it
  DialogSide::Get().subitemHandled = false;
  ASSERT_TRUE(session.HelpOn(IDC_SECOND));
  EXPECT_TRUE(WaitForPanel("Test dialog"));
}

TEST(HelpKey, PanelMissingFromTheLibraryIsAnError) {
  HelpSession session;
  ASSERT_TRUE(session.HelpOn(IDC_MISSING));
  const auto notices = DialogSide::Get().Take();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].msg, ULONG(HM_ERROR));
  EXPECT_EQ(notices[0].mp1, HMERR_PANEL_NOT_FOUND);
  EXPECT_EQ(ShownPanel(), NULLHANDLE);
}

TEST(HelpKey, FrameMissingFromTheHelpTableIsAnError) {
  SessionSetup setup;
  setup.dialog = DLG_UNLISTED;
  HelpSession session(setup);
  ASSERT_TRUE(session.HelpOn(IDC_FIRST));
  const auto notices = DialogSide::Get().Take();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].msg, ULONG(HM_ERROR));
  EXPECT_EQ(notices[0].mp1, HMERR_HELPITEM_NOT_FOUND);
}

struct HookCall {
  SHORT mode;
  USHORT topic, subtopic;
};
std::vector<HookCall> g_hookCalls;  // written on the dialog's thread, read after idle

BOOL SwallowingHelpHook(HAB, SHORT mode, USHORT topic, USHORT subtopic, PRECTL) {
  g_hookCalls.push_back({mode, topic, subtopic});
  return TRUE;
}

TEST(HelpKey, ProgramHelpHookSeesTheRequestFirst) {
  HelpSession session;
  const PFN hook = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&SwallowingHelpHook));
  ASSERT_TRUE(WinSetHook(NULLHANDLE, NULLHANDLE, HK_HELP, hook, NULLHANDLE));
  ASSERT_TRUE(session.HelpOn(IDC_FIRST));
  ASSERT_EQ(g_hookCalls.size(), 1u);
  EXPECT_EQ(g_hookCalls[0].mode, HLPM_WINDOW);
  EXPECT_EQ(g_hookCalls[0].topic, DLG_HELP);
  EXPECT_EQ(g_hookCalls[0].subtopic, IDC_FIRST);
  EXPECT_EQ(ShownPanel(), NULLHANDLE);
  ASSERT_TRUE(WinReleaseHook(NULLHANDLE, NULLHANDLE, HK_HELP, hook, NULLHANDLE));
  ASSERT_TRUE(session.HelpOn(IDC_FIRST));
  EXPECT_TRUE(WaitForPanel("First button"));
}

}  // namespace
