// Positions and sizes: the message order of WinSetWindowPos and what its flags do,
// minimizing and maximizing, visibility, enabling and the rectangle helpers.
#include "windows_fixture.h"

using namespace wintest;

namespace {

// Checks what a window is told, and what it reports afterwards, when it is moved, sized, shown,
// hidden, minimized, maximized or enabled, and then what the rectangle functions return. A typical
// test makes a window, calls Watch to start a fresh recording, makes one call and compares Seq()
// with the exact list of messages. Watch comes after Make because creating a window sends some of
// the same messages. Where a test has to look inside a message or change it, On installs a handler
// that reaches the SWP data through mp1.
class Geometry : public WindowsTest {};

using Seq_t = std::vector<std::pair<HWND, ULONG>>;
// Only messages in this list are recorded, so the exact comparisons with Seq() are not upset by
// others such as WM_PAINT.
const std::vector<ULONG> kPosMessages = {WM_ADJUSTWINDOWPOS, WM_SIZE, WM_MOVE, WM_WINDOWPOSCHANGED,
                                         WM_SHOW};

TEST_F(Geometry, MessageOrderOfAMoveAndSize) {
  HWND hwnd = Make(HWND_DESKTOP, 10, 10, 100, 100);
  Watch(kPosMessages);
  ASSERT_TRUE(WinSetWindowPos(hwnd, NULLHANDLE, 20, 30, 200, 150, SWP_MOVE | SWP_SIZE));
  EXPECT_EQ(Seq(), (Seq_t{{hwnd, WM_ADJUSTWINDOWPOS},
                          {hwnd, WM_SIZE},
                          {hwnd, WM_MOVE},
                          {hwnd, WM_WINDOWPOSCHANGED}}));
  // Entry 1 is the WM_SIZE of the sequence just checked. mp1 holds the old size and mp2 the new
  // one, width in the low half and height in the high half: 100 before, then 200 by 150.
  const Event& size = Recorder::Get().events[1];
  EXPECT_EQ(SHORT1FROMMP(size.mp1), 100);
  EXPECT_EQ(SHORT1FROMMP(size.mp2), 200);
  EXPECT_EQ(SHORT2FROMMP(size.mp2), 150);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
  EXPECT_EQ(swp.x, 20);
  EXPECT_EQ(swp.y, 30);
  EXPECT_EQ(swp.cx, 200);
  EXPECT_EQ(swp.cy, 150);

  // The same place again changes nothing and says nothing after the adjustment.
  Watch(kPosMessages);
  ASSERT_TRUE(WinSetWindowPos(hwnd, NULLHANDLE, 20, 30, 200, 150, SWP_MOVE | SWP_SIZE));
  EXPECT_EQ(Seq(), (Seq_t{{hwnd, WM_ADJUSTWINDOWPOS}}));
  // SWP_NOADJUST skips WM_ADJUSTWINDOWPOS; a move of a class without CS_MOVENOTIFY gets no
  // WM_MOVE.
  HWND plain = Make(HWND_DESKTOP, 0, 0, 5, 5, WS_VISIBLE, NULLHANDLE, 0, kSyncClass);
  Watch(kPosMessages);
  // Without SWP_SIZE the zero width and height are ignored, so no WM_SIZE is expected.
  ASSERT_TRUE(WinSetWindowPos(hwnd, NULLHANDLE, 1, 1, 0, 0, SWP_MOVE | SWP_NOADJUST));
  ASSERT_TRUE(WinSetWindowPos(plain, NULLHANDLE, 1, 1, 0, 0, SWP_MOVE | SWP_NOADJUST));
  EXPECT_EQ(Seq(),
            (Seq_t{{hwnd, WM_MOVE}, {hwnd, WM_WINDOWPOSCHANGED}, {plain, WM_WINDOWPOSCHANGED}}));
}

TEST_F(Geometry, AdjustWindowPosCanChangeTheRequest) {
  HWND hwnd = Make(HWND_DESKTOP, 0, 0, 100, 100);
  On(hwnd, [](HWND, ULONG msg, MPARAM mp1, MPARAM, bool&) -> MRESULT {
    if (msg == WM_ADJUSTWINDOWPOS) {
      // mp1 points at the SWP that is about to be applied, so writing to it changes the request
      // itself.
      auto* swp = static_cast<SWP*>(PVOIDFROMMP(mp1));
      swp->cx = std::min<LONG>(swp->cx, 50);  // a maximum width
      // Fields not asked for carry the current values.
      EXPECT_EQ(swp->x, 0);
    }
    return nullptr;
  });
  // The handler cuts the width from 400 to 50 and leaves the height at 80. The window rectangle
  // starts at 0,0, so xRight and yTop below are the width and height.
  ASSERT_TRUE(WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 400, 80, SWP_SIZE));
  RECTL rcl;
  ASSERT_TRUE(WinQueryWindowRect(hwnd, &rcl));
  EXPECT_EQ(rcl.xRight, 50);
  EXPECT_EQ(rcl.yTop, 80);
  // Negative sizes become empty.
  ASSERT_TRUE(WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, -5, -5, SWP_SIZE | SWP_NOADJUST));
  ASSERT_TRUE(WinQueryWindowRect(hwnd, &rcl));
  EXPECT_EQ(rcl.xRight, 0);
  EXPECT_EQ(rcl.yTop, 0);
}

TEST_F(Geometry, ShowHideAndWindowPosChangedCarriesBoth) {
  HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100, 0);
  HWND child = Make(parent, 5, 5, 10, 10);
  // WS_VISIBLE is the child's own bit and stays set under a hidden parent, while
  // WinIsWindowVisible also takes the ancestors into account.
  EXPECT_TRUE(WinQueryWindowULong(child, QWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(WinIsWindowVisible(child));  // its parent is hidden
  EXPECT_FALSE(WinIsWindowShowing(child));
  Watch(kPosMessages);
  ASSERT_TRUE(WinShowWindow(parent, TRUE));
  EXPECT_EQ(
      Seq(),
      (Seq_t{{parent, WM_ADJUSTWINDOWPOS}, {parent, WM_SHOW}, {parent, WM_WINDOWPOSCHANGED}}));
  EXPECT_EQ(SHORT1FROMMP(Recorder::Get().events[1].mp1), TRUE);
  EXPECT_TRUE(WinIsWindowShowing(child));

  SWP seen[2] = {};
  On(parent, [&](HWND, ULONG msg, MPARAM mp1, MPARAM, bool&) -> MRESULT {
    // mp1 points at two SWPs in a row. Both are copied out because the test looks at them after
    // the call has returned.
    if (msg == WM_WINDOWPOSCHANGED) std::copy_n(static_cast<SWP*>(PVOIDFROMMP(mp1)), 2, seen);
    return nullptr;
  });
  // One call moves and hides, and a single WM_WINDOWPOSCHANGED reports both: x goes from 0 to 7
  // and the new SWP has SWP_HIDE set.
  ASSERT_TRUE(WinSetWindowPos(parent, NULLHANDLE, 7, 8, 0, 0, SWP_MOVE | SWP_HIDE));
  EXPECT_EQ(seen[0].x, 7);  // new, then old
  EXPECT_EQ(seen[1].x, 0);
  EXPECT_TRUE(seen[0].fl & SWP_HIDE);
  EXPECT_FALSE(WinIsWindowShowing(child));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(parent, &swp));
  EXPECT_TRUE(swp.fl & SWP_HIDE);
}

// The window goes from normal to maximized to minimized and back. The place to restore is the
// normal one, 30,40 with 200 by 100, so minimizing a maximized window must not replace it with the
// maximized size. The zero coordinates passed each time are not a request, as neither SWP_MOVE nor
// SWP_SIZE is set.
TEST_F(Geometry, MinimizeMaximizeRestoreKeepTheRestorePlace) {
  HWND hwnd = Make(HWND_DESKTOP, 30, 40, 200, 100);
  ASSERT_TRUE(WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
  EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
  RECTL desktop;
  ASSERT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &desktop));
  EXPECT_EQ(swp.cx, desktop.xRight);
  EXPECT_EQ(swp.cy, desktop.yTop);
  ASSERT_TRUE(WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  // The two states exclude each other: minimizing sets WS_MINIMIZED and clears WS_MAXIMIZED.
  EXPECT_TRUE(WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_FALSE(WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MAXIMIZED);
  EXPECT_FALSE(WinIsWindowShowing(hwnd));
  ASSERT_TRUE(WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
  EXPECT_FALSE(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE));
  EXPECT_EQ(swp.x, 30);
  EXPECT_EQ(swp.y, 40);
  EXPECT_EQ(swp.cx, 200);
  EXPECT_EQ(swp.cy, 100);
  EXPECT_TRUE(WinIsWindowShowing(hwnd));
}

TEST_F(Geometry, EnableSendsWmEnableOnChangeOnly) {
  HWND hwnd = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  Watch({WM_ENABLE});
  ASSERT_TRUE(WinEnableWindow(hwnd, FALSE));
  // Disabling twice succeeds both times but sends one WM_ENABLE, so three calls give two messages.
  ASSERT_TRUE(WinEnableWindow(hwnd, FALSE));
  EXPECT_FALSE(WinIsWindowEnabled(hwnd));
  ASSERT_TRUE(WinEnableWindow(hwnd, TRUE));
  ASSERT_EQ(Recorder::Get().events.size(), 2u);
  EXPECT_EQ(SHORT1FROMMP(Recorder::Get().events[0].mp1), FALSE);
  EXPECT_EQ(SHORT1FROMMP(Recorder::Get().events[1].mp1), TRUE);
  // The desktop cannot be disabled.
  EXPECT_FALSE(WinEnableWindow(HWND_DESKTOP, FALSE));
}

TEST_F(Geometry, RectangleHelpers) {
  RECTL a, b, r;
  WinSetRect(hab_, &a, 0, 0, 10, 10);
  WinSetRect(hab_, &b, 5, 5, 20, 8);
  // The arguments of WinSetRect run left, bottom, right, top. 0,0-10,10 and 5,5-20,8 share
  // 5,5-10,8.
  EXPECT_TRUE(WinIntersectRect(hab_, &r, &a, &b));
  EXPECT_EQ(r.xLeft, 5);
  EXPECT_EQ(r.yTop, 8);
  WinSetRect(hab_, &b, 10, 0, 20, 10);  // touching edges do not overlap
  EXPECT_FALSE(WinIntersectRect(hab_, &r, &a, &b));
  EXPECT_TRUE(WinIsRectEmpty(hab_, &r));
  EXPECT_TRUE(WinUnionRect(hab_, &r, &a, &b));
  EXPECT_EQ(r.xRight, 20);
  RECTL empty;
  WinSetRectEmpty(hab_, &empty);
  // An empty rectangle adds nothing to a union, so the result is the other one.
  EXPECT_TRUE(WinUnionRect(hab_, &r, &empty, &a));
  EXPECT_TRUE(WinEqualRect(hab_, &r, &a));
  const POINTL inside{9, 9}, right{10, 5}, top{5, 10};
  EXPECT_TRUE(WinPtInRect(hab_, &a, &inside));
  EXPECT_FALSE(WinPtInRect(hab_, &a, &right));  // right and top edges are outside
  EXPECT_FALSE(WinPtInRect(hab_, &a, &top));
  // Inflating 0,0-10,10 by 2 and 3 gives -2,-3 to 12,13; the offset of 1,1 then gives -1,-2 to
  // 13,14.
  WinInflateRect(hab_, &a, 2, 3);
  WinOffsetRect(hab_, &a, 1, 1);
  EXPECT_EQ(a.xLeft, -1);
  EXPECT_EQ(a.yBottom, -2);
  EXPECT_EQ(a.xRight, 13);
  EXPECT_EQ(a.yTop, 14);
  EXPECT_FALSE(WinCopyRect(hab_, nullptr, &a));
}

}  // namespace
