// A standard frame's menu, icon and accelerator table from the program's resources
// (tests/data/frames.rc): the menu laid out below the title bar, the icon answered to
// WM_QUERYICON, a key turned into its command by WM_TRANSLATEACCEL; missing ones are no
// error.
#include "frames_fixture.h"

namespace frametest {
namespace {

// The last three flags each ask for a resource under the id given to WinCreateStdWindow; the tests
// use 400, which has them, and 401, which has none.
constexpr ULONG kWithResources =
    FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MENU | FCF_ICON | FCF_ACCELTABLE;

// A key press with its character in the low half of mp2; without KC_VIRTUALKEY it can match an
// accelerator only by that character.
QMSG CtrlChar(HWND hwnd, char ch) {
  QMSG q{};
  q.hwnd = hwnd;
  q.msg = WM_CHAR;
  q.mp1 = MPFROMSH2CH(KC_CHAR | KC_CTRL, 1, 0);
  q.mp2 = MPFROM2SHORT(static_cast<USHORT>(ch), 0);
  return q;
}

TEST_F(FramesTest, MenuIconAndAcceleratorsComeFromTheResources) {
  ULONG fcf = kWithResources;
  HWND client = NULLHANDLE;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kClientClass, "Resources", 0,
                                        NULLHANDLE, 400, &client);
  ASSERT_NE(frame, NULLHANDLE);
  made_.push_back(frame);
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 300, 200, SWP_SIZE);

  const HWND menu = WinWindowFromID(frame, FID_MENU);
  ASSERT_NE(menu, NULLHANDLE);
  const LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  const LONG t = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  const LONG m = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  // y grows upward, so the parts are taken off the top: with border 4, title bar 20 and menu 18,
  // the menu spans 158 to 176 and the client ends at 158.
  EXPECT_EQ(PlaceIn(menu), (RECTL{b, 200 - b - t - m, 300 - b, 200 - b - t}));
  EXPECT_EQ(PlaceIn(client), (RECTL{b, b, 300 - b, 200 - b - t - m}));

  EXPECT_NE(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, MPVOID, MPVOID)), 0u);
  EXPECT_NE(WinQueryAccelTable(hab_, frame), NULLHANDLE);

  QMSG key = CtrlChar(client, 'q');
  // A match rewrites the QMSG in place, as WM_COMMAND with the command id in mp1; a key without a
  // match must stay WM_CHAR so that it can still be dispatched.
  EXPECT_TRUE(WinSendMsg(frame, WM_TRANSLATEACCEL, MPFROMP(&key), MPVOID));
  EXPECT_EQ(key.msg, static_cast<ULONG>(WM_COMMAND));
  EXPECT_EQ(SHORT1FROMMP(key.mp1), 4002);
  QMSG other = CtrlChar(client, 'w');
  EXPECT_FALSE(WinSendMsg(frame, WM_TRANSLATEACCEL, MPFROMP(&other), MPVOID));
  EXPECT_EQ(other.msg, static_cast<ULONG>(WM_CHAR));
}

TEST_F(FramesTest, FrameWhoseResourcesAreMissingGoesWithoutThem) {
  ULONG fcf = kWithResources;
  const HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kClientClass, "Bare", 0, NULLHANDLE, 401, nullptr);
  ASSERT_NE(frame, NULLHANDLE);
  made_.push_back(frame);
  EXPECT_EQ(WinWindowFromID(frame, FID_MENU), NULLHANDLE);
  // Only the parts that need a resource are left out.
  EXPECT_NE(WinWindowFromID(frame, FID_TITLEBAR), NULLHANDLE);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, MPVOID, MPVOID)), 0u);
  EXPECT_EQ(WinQueryAccelTable(hab_, frame), NULLHANDLE);
}

}  // namespace
}  // namespace frametest
