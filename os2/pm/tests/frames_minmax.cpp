// Minimized and maximized frames: WM_MINMAXFRAME first (and its refusal), the place of
// each state, the restore rectangle, the children hidden while minimized, and the system
// commands from the min/max buttons and the title bar through the real input path.
#include "../input.h"
#include "frames_fixture.h"

namespace frametest {
namespace {

constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;

LONG Sys(LONG id) { return WinQuerySysValue(HWND_DESKTOP, id); }
bool Minimized(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED) != 0; }
bool Maximized(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MAXIMIZED) != 0; }

// The window words hold the restore place as x, y, width and height, so right and top are sums:
// 120 + 400 gives 520. Each word is read unsigned, and the cast through SHORT brings the sign
// back; without it a place at -20 would read as 65516.
RECTL RestoreWords(HWND hwnd) {
  auto word = [hwnd](LONG index) {
    return static_cast<LONG>(static_cast<SHORT>(WinQueryWindowUShort(hwnd, index)));
  };
  return RECTL{word(QWS_XRESTORE), word(QWS_YRESTORE), word(QWS_XRESTORE) + word(QWS_CXRESTORE),
               word(QWS_YRESTORE) + word(QWS_CYRESTORE)};
}

TEST_F(FramesTest, MinimizeHidesChildrenKeepsRestoreRectAndRestoreBringsAllBack) {
  const HWND frame = MakeFrame(kFlags, 120, 140, 400, 300);
  ASSERT_NE(frame, NULLHANDLE);
  // Subclassed before the first state change, because the recorded minmax entries are read by
  // index below: 0 for the minimize, 1 for the restore.
  Subclass(frame);
  const RECTL normal{120, 140, 520, 440};
  const RECTL clientBefore = PlaceIn(client_);

  // As a program minimizes: the flags with its present place.
  ASSERT_TRUE(
      WinSetWindowPos(frame, NULLHANDLE, 120, 140, 400, 300, SWP_MINIMIZE | SWP_MOVE | SWP_SIZE));
  ASSERT_EQ(Log::Get().minmax.size(), 1u);
  EXPECT_TRUE(Log::Get().minmax[0].fl & SWP_MINIMIZE);
  EXPECT_TRUE(Minimized(frame));
  // The call passed y 140 and height 300, so the limits of 100 below fail if the minimize took the
  // given place instead of an icon place.
  const SWP icon = Pos(frame);
  EXPECT_TRUE(icon.fl & SWP_MINIMIZE);
  EXPECT_LT(icon.cy, 100);
  EXPECT_LT(icon.y, 100);  // along the bottom of the desktop
  EXPECT_EQ(RestoreWords(frame), normal);
  // The client keeps its own visible style and only stops showing, so the two queries must differ
  // while the frame is minimized.
  EXPECT_TRUE(WinIsWindowVisible(client_));
  EXPECT_FALSE(WinIsWindowShowing(client_));
  EXPECT_FALSE(WinIsWindowShowing(WinWindowFromID(frame, FID_TITLEBAR)));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, MPVOID, MPVOID)), 0u);

  // Without SWP_MOVE and SWP_SIZE the zeros are no place at all; the frame goes back to its
  // restore rectangle.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  ASSERT_EQ(Log::Get().minmax.size(), 2u);
  EXPECT_TRUE(Log::Get().minmax[1].fl & SWP_RESTORE);
  EXPECT_FALSE(Minimized(frame));
  EXPECT_EQ(PlaceIn(frame), normal);
  EXPECT_EQ(PlaceIn(client_), clientBefore);
  EXPECT_TRUE(WinIsWindowShowing(client_));
}

TEST_F(FramesTest, MaximizeCoversDesktopWithBorderOutsideAndMinimizedMaximizedComesBackMaximized) {
  const HWND frame = MakeFrame(kFlags, 50, 60, 300, 200);
  ASSERT_NE(frame, NULLHANDLE);
  const LONG b = Sys(SV_CXSIZEBORDER);
  // The border lies outside on all four sides: with a border of 4 on a 640 by 480 desktop this is
  // -4, -4, 644, 484.
  const RECTL full{-b, -b, Sys(SV_CXSCREEN) + b, Sys(SV_CYSCREEN) + b};
  const RECTL normal{50, 60, 350, 260};

  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE));
  EXPECT_TRUE(Maximized(frame));
  EXPECT_EQ(PlaceIn(frame), full);
  // WinCalcFrameRect with TRUE turns a frame rectangle into its client's. The frame starts at 0, 0
  // here because the client's place is relative to the frame.
  RECTL clientArea{0, 0, full.xRight - full.xLeft, full.yTop - full.yBottom};
  WinCalcFrameRect(frame, &clientArea, TRUE);
  EXPECT_EQ(PlaceIn(client_), clientArea);

  // Minimizing clears WS_MAXIMIZED, yet the first restore must return to maximized and only the
  // second to normal, so the normal rectangle has to survive both changes.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  EXPECT_TRUE(Minimized(frame));
  EXPECT_FALSE(Maximized(frame));
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  EXPECT_TRUE(Maximized(frame));
  EXPECT_EQ(PlaceIn(frame), full);
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  EXPECT_FALSE(Maximized(frame));
  EXPECT_EQ(PlaceIn(frame), normal);

  // A restore of a frame in its normal state only moves and sizes as asked.
  ASSERT_TRUE(
      WinSetWindowPos(frame, NULLHANDLE, 70, 80, 310, 210, SWP_RESTORE | SWP_MOVE | SWP_SIZE));
  EXPECT_EQ(PlaceIn(frame), (RECTL{70, 80, 380, 290}));
}

TEST_F(FramesTest, FrameProcedureCanRefuseMinMax) {
  const HWND frame = MakeFrame(kFlags);
  ASSERT_NE(frame, NULLHANDLE);
  Subclass(frame);
  Log::Get().refuseMinMax = true;
  const RECTL before = PlaceIn(frame);
  for (ULONG fl : {SWP_MINIMIZE, SWP_MAXIMIZE}) {
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, fl);
    EXPECT_FALSE(Minimized(frame) || Maximized(frame)) << fl;
    EXPECT_EQ(PlaceIn(frame), before);
  }
  // One entry for each flag: the frame procedure is asked each time, also when it refuses, and
  // neither state nor place may change afterwards.
  EXPECT_EQ(Log::Get().minmax.size(), 2u);
}

TEST_F(FramesTest, MinimizedFramesTakeDifferentIconPlaces) {
  const HWND a = MakeFrame(kFlags, 10, 300);
  const HWND b = MakeFrame(kFlags, 20, 300);
  ASSERT_TRUE(a && b);
  WinSendMsg(a, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPVOID);
  WinSendMsg(b, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPVOID);
  ASSERT_TRUE(Minimized(a) && Minimized(b));
  RECTL overlap{};
  const RECTL ra = PlaceIn(a), rb = PlaceIn(b);
  EXPECT_FALSE(WinIntersectRect(hab_, &overlap, &ra, &rb));
}

TEST_F(FramesTest, SystemCommandsChangeTheState) {
  const HWND frame = MakeFrame(kFlags, 100, 100, 400, 300);
  ASSERT_NE(frame, NULLHANDLE);
  // The steps run in order on one frame, each from the state the last one left, so the two
  // restores start from different states, maximized and then minimized.
  const struct {
    USHORT command;
    bool minimized, maximized;
  } steps[] = {{SC_MAXIMIZE, false, true},
               {SC_RESTORE, false, false},
               {SC_MINIMIZE, true, false},
               {SC_RESTORE, false, false}};
  for (const auto& step : steps) {
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(step.command), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    EXPECT_EQ(Minimized(frame), step.minimized) << step.command;
    EXPECT_EQ(Maximized(frame), step.maximized) << step.command;
  }
  EXPECT_EQ(PlaceIn(frame), (RECTL{100, 100, 500, 400}));
}

class FramesInputTest : public FramesTest {
 protected:
  // A press and release of button 1 at a desktop point, as a person clicks.
  void Click(LONG x, LONG y) {
    os2input::MouseMove(x, y);
    os2input::MouseButton(os2input::Button::One, true, x, y);
    os2input::MouseButton(os2input::Button::One, false, x, y);
    Pump();
  }
  // The desktop point in the middle of a frame control's button (index from the left).
  static POINTL ButtonPoint(HWND control, LONG index, LONG buttons) {
    const RECTL r = PlaceIn(control);
    // The middle of button i of n lies (2i + 1) / 2n along the width: with two buttons 40 wide in
    // all, 10 and 30. Multiplying before dividing keeps the whole-number fraction from falling to
    // 0.
    POINTL p{r.xLeft + (2 * index + 1) * (r.xRight - r.xLeft) / (2 * buttons),
             (r.yBottom + r.yTop) / 2};
    // PlaceIn answers in the coordinates of the control's parent, so the point is mapped from the
    // parent and not from the control.
    WinMapWindowPoints(WinQueryWindow(control, QW_PARENT), HWND_DESKTOP, &p, 1);
    return p;
  }
};

TEST_F(FramesInputTest, MinMaxButtonsSendSystemCommands) {
  const HWND frame = MakeFrame(kFlags, 100, 100, 400, 300);
  ASSERT_NE(frame, NULLHANDLE);
  const HWND minMax = WinWindowFromID(frame, FID_MINMAX);
  ASSERT_NE(minMax, NULLHANDLE);

  POINTL max = ButtonPoint(minMax, 1, 2);
  Click(max.x, max.y);
  EXPECT_TRUE(Maximized(frame));
  // The control moved with the maximized frame, so the point has to be worked out again.
  POINTL restore = ButtonPoint(minMax, 1, 2);  // the same button now restores
  Click(restore.x, restore.y);
  EXPECT_FALSE(Maximized(frame));
  EXPECT_EQ(PlaceIn(frame), (RECTL{100, 100, 500, 400}));

  POINTL min = ButtonPoint(minMax, 0, 2);
  Click(min.x, min.y);
  EXPECT_TRUE(Minimized(frame));
}

TEST_F(FramesInputTest, DoubleClickOnSystemMenuClosesThroughTheClient) {
  const HWND frame = MakeFrame(kFlags, 100, 100, 400, 300);
  ASSERT_NE(frame, NULLHANDLE);
  const POINTL p = ButtonPoint(WinWindowFromID(frame, FID_SYSMENU), 0, 1);
  Click(p.x, p.y);
  EXPECT_EQ(Log::Get().Count(client_, WM_CLOSE), 0u);  // one click alone closes nothing
  // Same point as before, so this click completes a double click; a distant point would count as a
  // new single one.
  Click(p.x, p.y);
  EXPECT_EQ(Log::Get().Count(client_, WM_CLOSE), 1u);
}

TEST_F(FramesInputTest, TitleBarDragMovesTheFrame) {
  const HWND frame = MakeFrame(kFlags, 100, 100, 400, 300);
  ASSERT_NE(frame, NULLHANDLE);
  const POINTL start = ButtonPoint(WinWindowFromID(frame, FID_TITLEBAR), 0, 1);
  os2input::MouseMove(start.x, start.y);
  os2input::MouseButton(os2input::Button::One, true, start.x, start.y);
  Pump();
  os2input::MouseMove(start.x + 30, start.y - 40);
  Pump();
  // Offsets count from the start point, not from the last move: 100 + 55 and 100 - 25 give 155 and
  // 75, and the -40 of the first move leaves no trace.
  os2input::MouseMove(start.x + 55, start.y - 25);
  os2input::MouseButton(os2input::Button::One, false, start.x + 55, start.y - 25);
  Pump();
  EXPECT_EQ(PlaceIn(frame), (RECTL{155, 75, 555, 375}));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

}  // namespace
}  // namespace frametest
