// The switch list: entries added, changed, queried and removed; the first visible entry's
// title is the screen's title; a frame made with FCF_TASKLIST has an entry while it lives.
#include <cstring>
#include <string>

#include "../screen/screen.h"
#include "frames_fixture.h"

namespace frametest {
namespace {

SWCNTRL Entry(HWND hwnd, const char* title, ULONG visibility = SWL_VISIBLE) {
  SWCNTRL e{};
  e.hwnd = hwnd;
  e.uchVisibility = visibility;
  e.fbJump = SWL_JUMPABLE;
  std::strncpy(e.szSwtitle, title, MAXNAMEL);
  return e;
}

TEST_F(FramesTest, FirstVisibleEntryTitleReachesTheScreen) {
  const HWND a = MakeFrame(FCF_TITLEBAR);
  const HWND b = MakeFrame(FCF_TITLEBAR);
  ASSERT_TRUE(a && b);
  const SWCNTRL hidden = Entry(b, "Hidden entry", SWL_INVISIBLE);
  const HSWITCH h0 = WinAddSwitchEntry(&hidden);
  const SWCNTRL first = Entry(a, "Quillarn - test.zip");
  const HSWITCH h1 = WinAddSwitchEntry(&first);
  ASSERT_TRUE(h0 && h1);
  EXPECT_NE(h0, h1);
  EXPECT_EQ(os2screen::Title(), "Quillarn - test.zip");

  SWCNTRL renamed = first;
  std::strcpy(renamed.szSwtitle, "Quillarn - other.zip");
  EXPECT_EQ(WinChangeSwitchEntry(h1, &renamed), 0u);
  EXPECT_EQ(os2screen::Title(), "Quillarn - other.zip");

  EXPECT_EQ(WinQuerySwitchHandle(a, 0), h1);
  SWCNTRL got{};
  EXPECT_EQ(WinQuerySwitchEntry(h1, &got), 0u);
  EXPECT_STREQ(got.szSwtitle, "Quillarn - other.zip");
  EXPECT_EQ(got.hwnd, a);
  PID pid = 0;
  TID tid = 0;
  WinQueryWindowProcess(a, &pid, &tid);
  EXPECT_EQ(got.idProcess, pid);  // filled in from the window

  // The hidden entry becomes visible and, being first, gives the title.
  SWCNTRL shown = hidden;
  shown.uchVisibility = SWL_VISIBLE;
  EXPECT_EQ(WinChangeSwitchEntry(h0, &shown), 0u);
  EXPECT_EQ(os2screen::Title(), "Hidden entry");
  EXPECT_EQ(WinRemoveSwitchEntry(h0), 0u);
  EXPECT_EQ(os2screen::Title(), "Quillarn - other.zip");
  EXPECT_EQ(WinRemoveSwitchEntry(h1), 0u);
  EXPECT_EQ(os2screen::Title(), "");

  // Handles are not reused; a removed one answers errors.
  EXPECT_NE(WinRemoveSwitchEntry(h1), 0u);
  EXPECT_NE(WinQuerySwitchEntry(h1, &got), 0u);
  EXPECT_NE(WinChangeSwitchEntry(h1, &renamed), 0u);
  EXPECT_EQ(WinQuerySwitchHandle(a, 0), NULLHANDLE);
  const HSWITCH h2 = WinAddSwitchEntry(&first);
  EXPECT_GT(h2, h1);
  WinRemoveSwitchEntry(h2);
}

TEST_F(FramesTest, OverlongTitleIsCutAndNullArgumentsFail) {
  std::string longTitle(200, 'x');
  SWCNTRL e{};
  e.uchVisibility = SWL_VISIBLE;
  std::memcpy(e.szSwtitle, longTitle.data(), sizeof e.szSwtitle);  // no NUL at all
  const HSWITCH h = WinAddSwitchEntry(&e);
  ASSERT_NE(h, NULLHANDLE);
  EXPECT_EQ(os2screen::Title(), std::string(MAXNAMEL, 'x'));
  WinRemoveSwitchEntry(h);

  EXPECT_EQ(WinAddSwitchEntry(nullptr), NULLHANDLE);
  EXPECT_NE(WinQuerySwitchEntry(h, nullptr), 0u);
  EXPECT_NE(WinChangeSwitchEntry(h, nullptr), 0u);
}

TEST_F(FramesTest, TaskListFrameHasAnEntryUntilDestroyed) {
  const HWND frame = MakeFrame(FCF_TITLEBAR | FCF_TASKLIST);
  ASSERT_NE(frame, NULLHANDLE);
  const HSWITCH h = WinQuerySwitchHandle(frame, 0);
  ASSERT_NE(h, NULLHANDLE);
  EXPECT_EQ(os2screen::Title(), "Frame title");
  WinDestroyWindow(frame);
  EXPECT_EQ(WinQuerySwitchHandle(frame, 0), NULLHANDLE);
  SWCNTRL got{};
  EXPECT_NE(WinQuerySwitchEntry(h, &got), 0u);
  EXPECT_EQ(os2screen::Title(), "");
}

}  // namespace
}  // namespace frametest
