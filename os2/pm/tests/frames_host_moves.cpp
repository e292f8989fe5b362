// A press on a frame's title bar or sizing border: the edge or corner it sizes from, and
// on the memory screen, which cannot hand it to a host, the layer's own behaviour with no
// button left held.
#include "../frame.h"
#include "../input.h"
#include "frames_fixture.h"
#include "screen/screen.h"

namespace frametest {
namespace {

using os2screen::HostEdge;

constexpr ULONG kSizeable = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;

TEST_F(FramesTest, ATitleBarOrBorderPressTheScreenCannotTakeMovesNothingAndLeavesNoButtonHeld) {
  const HWND frame = MakeFrame(kSizeable, 100, 100, 400, 300);
  const HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  SWP bar{};
  WinQueryWindowPos(title, &bar);
  const POINTL onTitle{100 + bar.x + bar.cx / 2, 100 + bar.y + bar.cy / 2};
  const POINTL onLeftBorder{101, 250};
  for (const POINTL p : {onTitle, onLeftBorder}) {
    SCOPED_TRACE(p.x);
    os2input::MouseButton(os2input::Button::One, true, p.x, p.y);
    Pump();
    os2input::MouseButton(os2input::Button::One, false, p.x, p.y);
    Pump();
    EXPECT_EQ(PlaceIn(frame), (RECTL{100, 100, 500, 400}));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000, 0);
  }

  // A press handed to the host no longer counts as held, though its release never comes.
  os2input::MouseButton(os2input::Button::One, true, onTitle.x, onTitle.y);
  EXPECT_NE(WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000, 0);
  os2input::ForgetPress(os2input::Button::One, title);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000, 0);
  Pump();
  os2input::MouseButton(os2input::Button::One, false, onTitle.x, onTitle.y);
  Pump();
}

TEST(FramesHostMoves, APressOnTheBorderSizesFromTheEdgeOrCornerUnderIt) {
  // A frame of 400 by 300 with a border of 4 and corners of 24 along each edge.
  struct Case {
    LONG x, y;
    bool border;
    HostEdge edge;
  };
  const Case cases[] = {
      {1, 150, true, HostEdge::Left},        {398, 150, true, HostEdge::Right},
      {200, 1, true, HostEdge::Bottom},      {200, 297, true, HostEdge::Top},
      {0, 0, true, HostEdge::BottomLeft},    {399, 299, true, HostEdge::TopRight},
      {2, 280, true, HostEdge::TopLeft},     {20, 298, true, HostEdge::TopLeft},
      {380, 2, true, HostEdge::BottomRight}, {3, 23, true, HostEdge::BottomLeft},
      {3, 24, true, HostEdge::Left},         {4, 150, false, HostEdge::Move},
      {200, 150, false, HostEdge::Move},     {400, 150, false, HostEdge::Move},
      {-1, 150, false, HostEdge::Move},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    HostEdge edge = HostEdge::Move;
    EXPECT_EQ(os2pm::frame::BorderEdgeAt(400, 300, POINTL{4, 4}, 24, c.x, c.y, &edge), c.border);
    if (c.border) {
      EXPECT_EQ(edge, c.edge);
    }
  }
}

}  // namespace
}  // namespace frametest
