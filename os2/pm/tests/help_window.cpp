// The help window: links followed with Tab and Enter, Back, the contents and index
// pages, scrolling a long panel, Esc, and how it looks.
#include "help_fixture.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace helptest;

std::string Screen(const char* name) {
  const testsupport::ScreenshotDir shots("help-window");
  const std::string file = std::string(name) + ".png";
  EXPECT_TRUE(Os2TestIdle(10000));
  EXPECT_TRUE(Os2TestScreenshot(shots.Host(file).c_str()));
  return shots.Get(file);
}

bool Keys(std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (!Os2TestIdle(10000) || !Os2TestKey(k)) return false;
  return Os2TestIdle(10000);
}

HWND Button(const char* text) { return Os2TestFind(0, 0, "WC_BUTTON", text); }

TEST(HelpWindow, LinksAreFollowedAndBackReturns) {
  HelpSession session;
  session.Display(PANEL_DIALOG);
  ASSERT_TRUE(WaitForPanel("Test dialog"));
  ASSERT_TRUE(Keys({"Tab", "Enter"}));
  EXPECT_TRUE(WaitForPanel("First button"));
  // The second link tells the program; the first (by name) shows the long panel.
  ASSERT_TRUE(Keys({"Tab", "Tab", "Enter"}));
  ASSERT_TRUE(WaitUntil([] { return DialogSide::Get().Saw(HM_INFORM); }));
  const auto notices = DialogSide::Get().Take();
  EXPECT_EQ(notices.back().mp1, ULONG(INFORM_ID));
  ASSERT_TRUE(Keys({"Backtab", "Enter"}));
  EXPECT_TRUE(WaitForPanel("Long panel"));
  ASSERT_TRUE(Os2TestClick(Button("Back")));
  EXPECT_TRUE(WaitForPanel("First button"));
  ASSERT_TRUE(Os2TestClick(Button("Back")));
  EXPECT_TRUE(WaitForPanel("Test dialog"));
}

TEST(HelpWindow, ContentsAndIndexLeadToPanels) {
  HelpSession session;
  session.Display(PANEL_LONG);
  ASSERT_TRUE(WaitForPanel("Long panel"));
  ASSERT_TRUE(Os2TestClick(Button("Contents")));
  ASSERT_TRUE(WaitForPanel("Contents"));
  ASSERT_TRUE(Keys({"Tab", "Tab", "Enter"}));  // the second panel of the library
  EXPECT_TRUE(WaitForPanel("First button"));
  ASSERT_TRUE(Os2TestClick(Button("Index")));
  ASSERT_TRUE(WaitForPanel("Index"));
  ASSERT_TRUE(Keys({"Tab", "Enter"}));  // "dialog", the first entry
  EXPECT_TRUE(WaitForPanel("Test dialog"));
}

TEST(HelpWindow, LongPanelScrollsAndEscPutsTheWindowAway) {
  HelpSession session;
  session.Display(PANEL_LONG);
  ASSERT_TRUE(WaitForPanel("Long panel"));
  const std::string top = Screen("help_top");
  ASSERT_TRUE(Keys({"PageDown"}));
  const std::string paged = Screen("help_paged");
  EXPECT_NE(paged, top);
  ASSERT_TRUE(Keys({"End"}));
  EXPECT_NE(Screen("help_end"), paged);
  ASSERT_TRUE(Keys({"Home"}));
  EXPECT_EQ(Screen("help_home"), top);
  // The mouse wheel scrolls the page down and back up.
  ASSERT_TRUE(Os2TestWheel(ShownPanel(), -2));
  EXPECT_NE(Screen("help_wheeled"), top);
  ASSERT_TRUE(Os2TestWheel(ShownPanel(), 2));
  EXPECT_EQ(Screen("help_wheeled_back"), top);
  ASSERT_TRUE(Keys({"Esc"}));
  EXPECT_EQ(ShownPanel(), NULLHANDLE);
  // Shown again on the next request.
  session.Display(PANEL_FIRST);
  EXPECT_TRUE(WaitForPanel("First button"));
}

TEST(HelpWindow, Screenshot) {
  HelpSession session;
  session.Display(PANEL_FIRST);
  ASSERT_TRUE(WaitForPanel("First button"));
  ASSERT_TRUE(Keys({"Tab"}));
  testsupport::ScreenshotDir shots("help-window");
  EXPECT_TRUE(Os2TestScreenshot(shots.Host("help.png").c_str()));
}

}  // namespace
