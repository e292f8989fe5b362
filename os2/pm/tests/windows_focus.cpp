// Focus and activation: message order, windows that cannot take the focus, the focus
// leaving hidden and destroyed windows, the frame's saved focus, and capture.
#include "windows_fixture.h"

using namespace wintest;

namespace {

class Focus : public WindowsTest {
 protected:
  const std::vector<ULONG> kFocusMessages = {WM_SETFOCUS, WM_SETSELECTION, WM_ACTIVATE};
  // A top-level window with frame words and two children that can take the focus.
  struct FrameLike {
    HWND frame, a, b;
  };
  FrameLike MakeFrameLike(LONG x) {
    HWND frame = Make(HWND_DESKTOP, x, 0, 100, 100, WS_VISIBLE, NULLHANDLE, 0, kFrameLikeClass);
    return {frame, Make(frame, 0, 0, 10, 10), Make(frame, 20, 0, 10, 10)};
  }
};

TEST_F(Focus, MessageOrderAcrossFrames) {
  FrameLike one = MakeFrameLike(0);
  FrameLike two = MakeFrameLike(200);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, one.a));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), one.a);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), one.frame);

  Watch(kFocusMessages);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, one.b));  // within the frame: no activation
  EXPECT_EQ(Seq(), (std::vector<std::pair<HWND, ULONG>>{{one.a, WM_SETSELECTION},
                                                        {one.a, WM_SETFOCUS},
                                                        {one.b, WM_SETFOCUS},
                                                        {one.b, WM_SETSELECTION}}));
  const auto& ev = Recorder::Get().events;
  EXPECT_EQ(HWNDFROMMP(ev[1].mp1), one.b);  // losing: who gets it, FALSE
  EXPECT_EQ(SHORT1FROMMP(ev[1].mp2), FALSE);
  EXPECT_EQ(HWNDFROMMP(ev[2].mp1), one.a);  // gaining: who had it, TRUE
  EXPECT_EQ(SHORT1FROMMP(ev[2].mp2), TRUE);

  Watch(kFocusMessages);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, two.a));
  EXPECT_EQ(Seq(), (std::vector<std::pair<HWND, ULONG>>{{one.b, WM_SETSELECTION},
                                                        {one.b, WM_SETFOCUS},
                                                        {one.frame, WM_ACTIVATE},
                                                        {two.frame, WM_ACTIVATE},
                                                        {two.a, WM_SETFOCUS},
                                                        {two.a, WM_SETSELECTION}}));
  EXPECT_EQ(SHORT1FROMMP(ev[2].mp1), FALSE);
  EXPECT_EQ(SHORT1FROMMP(ev[3].mp1), TRUE);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), two.frame);  // activation brings it up
  // The frame that lost the activation remembers its focus and gets it back.
  EXPECT_EQ(WinQueryWindowULong(one.frame, QWL_HWNDFOCUSSAVE), one.b);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, one.frame));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), one.b);
}

TEST_F(Focus, HiddenAndDisabledWindowsCannotTakeIt) {
  FrameLike one = MakeFrameLike(0);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, one.a));
  HWND hidden = Make(one.frame, 0, 0, 5, 5, 0);
  HWND disabled = Make(one.frame, 0, 0, 5, 5, WS_VISIBLE | WS_DISABLED);
  HWND underDisabled = Make(disabled, 0, 0, 2, 2);
  for (HWND h : {hidden, disabled, underDisabled}) {
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, h));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_PARAMETER);
  }
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), one.a);
  // The desktop (or no window) takes the focus away altogether.
  Watch(kFocusMessages);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, HWND_DESKTOP));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(Recorder::Get().Count(one.frame, WM_ACTIVATE), 1u);
}

// A frame not shown yet keeps the focus given to one of its windows and gives it when it
// is activated, even when that window was disabled meanwhile (a disabled focus window
// keeps the focus); a hidden window of a showing frame still cannot take it.
TEST_F(Focus, AHiddenFrameKeepsTheFocusGivenToItsWindowUntilItShows) {
  FrameLike shown = MakeFrameLike(0);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, shown.a));
  HWND frame = Make(HWND_DESKTOP, 200, 0, 100, 100, 0, NULLHANDLE, 0, kFrameLikeClass);
  HWND button = Make(frame, 0, 0, 10, 10);
  HWND other = Make(frame, 20, 0, 10, 10);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, button));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), shown.a);  // nothing moves yet
  EXPECT_EQ(WinQueryWindowULong(frame, QWL_HWNDFOCUSSAVE), button);
  ASSERT_TRUE(WinEnableWindow(button, FALSE));
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), button);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);

  ASSERT_TRUE(WinShowWindow(other, FALSE));
  EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, other));
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, shown.a));
  EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, button));  // asked for, a disabled window is refused
}

TEST_F(Focus, FocusLeavesHiddenAndDestroyedWindows) {
  FrameLike one = MakeFrameLike(0);
  FrameLike two = MakeFrameLike(200);
  HWND inner = Make(one.a, 0, 0, 5, 5);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, inner));
  ASSERT_TRUE(WinShowWindow(one.a, FALSE));  // the focus goes to the nearest ancestor
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), one.frame);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, one.b));
  Watch({WM_SETFOCUS, WM_DESTROY});
  ASSERT_TRUE(WinDestroyWindow(one.b));
  // The focus moved before the window heard of its end.
  auto seq = Seq();
  ASSERT_GE(seq.size(), 2u);
  EXPECT_EQ(seq[0], std::make_pair(one.b, ULONG{WM_SETFOCUS}));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), one.frame);
  // A destroyed top-level window hands the activation on.
  ASSERT_TRUE(WinDestroyWindow(one.frame));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), two.frame);
  EXPECT_TRUE(WinIsChild(WinQueryFocus(HWND_DESKTOP), two.frame));
}

TEST_F(Focus, OwnedWindowGivesTheActivationBackToItsOwner) {
  FrameLike main = MakeFrameLike(0);
  FrameLike other = MakeFrameLike(300);
  HWND dialog = Make(HWND_DESKTOP, 100, 100, 50, 50, WS_VISIBLE, main.frame, 0, kFrameLikeClass);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, main.a));
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, dialog));
  ASSERT_TRUE(WinShowWindow(dialog, FALSE));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main.frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), main.a);
  (void)other;
}

TEST_F(Focus, Capture) {
  HWND hwnd = Make(HWND_DESKTOP, 0, 0, 10, 10);
  ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, hwnd));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), hwnd);
  ASSERT_TRUE(WinDestroyWindow(hwnd));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_FALSE(WinSetCapture(HWND_DESKTOP, hwnd));
  EXPECT_TRUE(WinSetCapture(HWND_DESKTOP, NULLHANDLE));
  POINTL pt;
  ASSERT_TRUE(WinSetPointerPos(HWND_DESKTOP, 33, 44));
  ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &pt));
  EXPECT_EQ(pt.x, 33);
  EXPECT_EQ(pt.y, 44);
}

}  // namespace
