// The frame's default behaviour: close through the client, commands handed to the
// client, activation look and focus, the icon, and the frame's picture on the screen.
#include "frames_fixture.h"
#include "screen_pel.h"

namespace frametest {
namespace {

constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;

bool QuitWaiting(HAB hab) {
  QMSG qmsg;
  return WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

TEST_F(FramesTest, SysCommandCloseReachesClientAsClose) {
  const HWND frame = MakeFrame(kFlags);
  ASSERT_NE(frame, NULLHANDLE);
  Subclass(frame);
  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
  // The frame's procedure sees WM_CLOSE first, then the client gets it; the client's
  // default posts WM_QUIT.
  ASSERT_EQ(Log::Get().seen.size(), 2u);
  EXPECT_EQ(Log::Get().seen[0].hwnd, frame);
  EXPECT_EQ(Log::Get().seen[1].hwnd, client_);
  EXPECT_EQ(Log::Get().seen[1].msg, static_cast<ULONG>(WM_CLOSE));
  EXPECT_TRUE(QuitWaiting(hab_));
}

TEST_F(FramesTest, FrameWithoutClientPostsQuitOnClose) {
  const HWND frame = MakeFrame(kFlags, 100, 100, 400, 300, false);
  ASSERT_NE(frame, NULLHANDLE);
  EXPECT_FALSE(QuitWaiting(hab_));
  WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID);
  bool quit = false;
  QMSG qmsg;
  while (!quit && WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
    quit = qmsg.msg == WM_QUIT;
    if (!quit) WinDispatchMsg(hab_, &qmsg);
  }
  EXPECT_TRUE(quit);
}

TEST_F(FramesTest, CommandsAndHelpOfFrameControlsGoToTheClientOnce) {
  const HWND frame = MakeFrame(kFlags);
  ASSERT_NE(frame, NULLHANDLE);
  WinSendMsg(frame, WM_COMMAND, MPFROMSHORT(42), MPFROM2SHORT(CMDSRC_ACCELERATOR, TRUE));
  // The client's default hands WM_HELP back to its owner, the frame: no second round.
  WinSendMsg(frame, WM_HELP, MPFROMSHORT(7), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  EXPECT_EQ(Log::Get().Count(client_, WM_COMMAND), 1u);
  EXPECT_EQ(Log::Get().Count(client_, WM_HELP), 1u);
  ASSERT_FALSE(Log::Get().seen.empty());
  EXPECT_EQ(Log::Get().seen[0].mp1, 42u);
}

TEST_F(FramesTest, ActivationSetsActiveFlagAndFocusGoesBackWhereItWas) {
  const HWND a = MakeFrame(kFlags, 10, 10);
  const HWND b = MakeFrame(kFlags, 500, 10);
  ASSERT_TRUE(a && b);
  const HWND clientA = WinWindowFromID(a, FID_CLIENT);
  const HWND clientB = WinWindowFromID(b, FID_CLIENT);

  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, a));
  EXPECT_TRUE(WinQueryWindowUShort(a, QWS_FLAGS) & FF_ACTIVE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), clientA);  // the focus passes on to the client

  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, b));
  EXPECT_FALSE(WinQueryWindowUShort(a, QWS_FLAGS) & FF_ACTIVE);
  EXPECT_TRUE(WinQueryWindowUShort(b, QWS_FLAGS) & FF_ACTIVE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), clientB);
  EXPECT_EQ(WinQueryWindowULong(a, QWL_HWNDFOCUSSAVE), clientA);

  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, a));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), clientA);
}

TEST_F(FramesTest, IconIsKeptForQueryIcon) {
  const HWND frame = MakeFrame(kFlags);
  ASSERT_NE(frame, NULLHANDLE);
  const HPOINTER icon = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
  EXPECT_TRUE(WinSendMsg(frame, WM_SETICON, MPFROMLONG(icon), MPVOID));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, MPVOID, MPVOID)), icon);
}

LONG SysRgb(LONG clr) { return WinQuerySysColor(HWND_DESKTOP, clr, 0); }

TEST_F(FramesTest, PaintsTitleBarClientAndDialogBackground) {
  const HWND frame = MakeFrame(kFlags, 100, 100, 400, 300);
  const HWND dialog = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 600, 100, 200, 150, false);
  ASSERT_TRUE(frame && dialog);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, frame));
  Pump();
  const LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  // The client answers WM_ERASEBACKGROUND with TRUE: the frame fills it.
  EXPECT_EQ(pmtest::ScreenPel(300, 200), SysRgb(SYSCLR_WINDOW));
  // The title bars: active over the active frame, inactive over the other; the
  // dialog's interior in the dialog colour; the sizing border in the active colour.
  EXPECT_EQ(pmtest::ScreenPel(300, 400 - b - 2), SysRgb(SYSCLR_ACTIVETITLE));
  EXPECT_EQ(pmtest::ScreenPel(790, 250 - 3 - 2), SysRgb(SYSCLR_INACTIVETITLE));
  EXPECT_EQ(pmtest::ScreenPel(700, 150), SysRgb(SYSCLR_DIALOGBACKGROUND));
  EXPECT_EQ(pmtest::ScreenPel(100 + b / 2 + 1, 200), SysRgb(SYSCLR_ACTIVEBORDER));
}

}  // namespace
}  // namespace frametest
