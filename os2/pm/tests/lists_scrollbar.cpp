// The scroll bar: its range and position messages, the commands the mouse sends the owner
// from the arrows, the shaft and the thumb, repetition while a button stays down, and the
// horizontal form.
#include "lists_fixture.h"

namespace {

using liststest::GuiThread;
using liststest::Notice;
using liststest::Send;
using liststest::TheNotices;

constexpr USHORT kBarId = 20;

// Each test makes a bar, clicks it in the bar's own coordinates and compares the notices its owner
// received with a list built by Expect.
class ScrollBar : public ::testing::Test {
 protected:
  // A vertical bar 20 x 200 at (20, 20) with the range 0 to 100 and the thumb at 10.
  HWND MakeVertical(SHORT first = 0, SHORT last = 100, SHORT pos = 10) {
    SBCDATA data{sizeof(SBCDATA), 0, first, last, pos, 0, 0};
    bar_ = gui_.Make(WC_SCROLLBAR, SBS_VERT, 20, 20, 20, 200, kBarId, &data);
    // Discards whatever creation sent, so a test sees just the notices of its own actions.
    TheNotices().Take();
    return bar_;
  }
  // Needs bar_ to be set first. The y counts from the bottom, so on a vertical bar a high y is
  // near the up arrow.
  void Click(LONG x, LONG y) {
    const POINTL p = liststest::OnDesktop(bar_, x, y);
    liststest::ClickAt(p.x, p.y);
  }
  // Gives all the notices the same position, which suits arrows and shaft but not a drag, where
  // the value changes.
  std::vector<Notice> Expect(ULONG msg, std::initializer_list<USHORT> codes, SHORT pos) {
    std::vector<Notice> out;
    for (USHORT c : codes) out.push_back({msg, kBarId, c, pos});
    return out;
  }
  GuiThread gui_;
  HWND bar_ = NULLHANDLE;
};

TEST_F(ScrollBar, RangePositionAndThumbMessages) {
  const HWND bar = MakeVertical();
  EXPECT_EQ(SHORT(Send(bar, SBM_QUERYPOS)), 10);
  EXPECT_EQ(Send(bar, SBM_QUERYRANGE), LONG(MAKELONG(0, 100)));
  // Position 50 is beyond the new range 0 to 20, so it is clamped to 20.
  EXPECT_TRUE(Send(bar, SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 20)));
  EXPECT_EQ(SHORT(Send(bar, SBM_QUERYPOS)), 20) << "the position stays in the range";
  EXPECT_TRUE(Send(bar, SBM_SETPOS, MPFROMSHORT(-5)));
  EXPECT_EQ(SHORT(Send(bar, SBM_QUERYPOS)), 0);
  // The limits arrive reversed and are swapped to -40 and -10; position 3 then lies above the
  // range and becomes -10.
  Send(bar, SBM_SETSCROLLBAR, MPFROMSHORT(3), MPFROM2SHORT(-10, -40));
  EXPECT_EQ(Send(bar, SBM_QUERYRANGE), LONG(MAKELONG(-40, -10))) << "first below last";
  // The cast to SHORT restores the sign of a 16-bit result; without it -10 could read as 65526.
  EXPECT_EQ(SHORT(Send(bar, SBM_QUERYPOS)), -10);
  EXPECT_TRUE(Send(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(10, 40)));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar, WM_QUERYDLGCODE, nullptr, nullptr)), ULONG(DLGC_SCROLLBAR));
}

TEST_F(ScrollBar, ArrowsAndShaftSendLinesAndPages) {
  MakeVertical();
  // A free run of 148 pels plus a thumb of 20 leaves 32 of the 200 for the arrows, 16 each, so y
  // 195 hits the upper one and y 4 the lower.
  Click(10, 195);
  EXPECT_EQ(TheNotices().Take(), Expect(WM_VSCROLL, {SB_LINEUP, SB_ENDSCROLL}, 10));
  Click(10, 4);
  EXPECT_EQ(TheNotices().Take(), Expect(WM_VSCROLL, {SB_LINEDOWN, SB_ENDSCROLL}, 10));
  // The thumb (20 pels) lies 30 pels from the top: above it a page up, below a page down.
  Click(10, 175);
  EXPECT_EQ(TheNotices().Take(), Expect(WM_VSCROLL, {SB_PAGEUP, SB_ENDSCROLL}, 10));
  Click(10, 60);
  EXPECT_EQ(TheNotices().Take(), Expect(WM_VSCROLL, {SB_PAGEDOWN, SB_ENDSCROLL}, 10));
  EXPECT_EQ(SHORT(Send(bar_, SBM_QUERYPOS)), 10) << "the owner moves the thumb";
}

TEST_F(ScrollBar, DraggingTheThumbTracksAndSetsThePosition) {
  MakeVertical();
  // The thumb covers about y 150 to 170, so 160 grips its middle.
  const POINTL from = liststest::OnDesktop(bar_, 10, 160);
  const POINTL to = liststest::OnDesktop(bar_, 10, 60);
  os2input::MouseMove(from.x, from.y);
  os2input::MouseButton(os2input::Button::One, true, from.x, from.y);
  os2input::MouseMove(to.x, to.y);
  // The move must be handled before the query, or an unchanged position would prove nothing.
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(SHORT(Send(bar_, SBM_QUERYPOS)), 10) << "not moved before the release";
  os2input::MouseButton(os2input::Button::One, false, to.x, to.y);
  ASSERT_TRUE(Os2TestIdle(20000));
  const std::vector<Notice> n = TheNotices().Take();
  ASSERT_EQ(n.size(), 3u);
  EXPECT_EQ(n[0].code, SB_SLIDERTRACK);
  EXPECT_EQ(n[1].code, SB_SLIDERPOSITION);
  EXPECT_EQ(n[2].code, SB_ENDSCROLL);
  // 100 pels down a free run of 148 pels: about two thirds of the range further.
  EXPECT_NEAR(n[1].value, 10 + 100 * 100 / 148, 2);
  EXPECT_EQ(n[0].value, n[1].value);
  // Unlike a click on an arrow or the shaft, releasing the thumb makes the bar store the new
  // position itself.
  EXPECT_EQ(SHORT(Send(bar_, SBM_QUERYPOS)), n[1].value);
}

TEST_F(ScrollBar, AHeldArrowRepeatsUntilReleased) {
  MakeVertical();
  const POINTL p = liststest::OnDesktop(bar_, 10, 4);
  os2input::MouseMove(p.x, p.y);
  os2input::MouseButton(os2input::Button::One, true, p.x, p.y);
  // Waiting for a count instead of a fixed time keeps the test independent of the repeat rate.
  ASSERT_TRUE(liststest::WaitUntil([] { return TheNotices().Count(WM_VSCROLL) >= 3; }));
  os2input::MouseButton(os2input::Button::One, false, p.x, p.y);
  ASSERT_TRUE(Os2TestIdle(20000));
  const std::vector<USHORT> codes = TheNotices().TakeCodes(WM_VSCROLL);
  // At least three line commands and the closing SB_ENDSCROLL.
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  for (size_t i = 0; i + 1 < codes.size(); ++i) EXPECT_EQ(codes[i], SB_LINEDOWN) << i;
}

TEST_F(ScrollBar, AnEmptyRangeSendsNothing) {
  // First and last are equal, so there is nowhere to scroll: neither the arrow nor the shaft may
  // send even SB_ENDSCROLL.
  MakeVertical(0, 0, 0);
  Click(10, 4);
  Click(10, 100);
  EXPECT_TRUE(TheNotices().Take().empty());
}

TEST_F(ScrollBar, AHorizontalBarSendsHorizontalCommands) {
  SBCDATA data{sizeof(SBCDATA), 0, 0, 50, 0, 0, 0};
  bar_ = gui_.Make(WC_SCROLLBAR, SBS_HORZ, 20, 20, 200, 20, kBarId, &data);
  TheNotices().Take();
  Click(195, 10);
  EXPECT_EQ(TheNotices().Take(), Expect(WM_HSCROLL, {SB_LINERIGHT, SB_ENDSCROLL}, 0));
  // The thumb is already at the start of the range, yet the left arrow still reports its command,
  // with position 0.
  Click(4, 10);
  EXPECT_EQ(TheNotices().Take(), Expect(WM_HSCROLL, {SB_LINELEFT, SB_ENDSCROLL}, 0));
  // With the thumb at the left end, x 150 is shaft to the right of it, hence a page right.
  Click(150, 10);
  EXPECT_EQ(TheNotices().Take(), Expect(WM_HSCROLL, {SB_PAGERIGHT, SB_ENDSCROLL}, 0));
}

}  // namespace
