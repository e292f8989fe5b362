// The slider: its control data, scale texts, ticks and detents, the arm set by message,
// moved by keys, by clicks on the shaft and buttons and by dragging, with and without
// snapping, and the read-only style.
#include <string>

#include "books_fixture.h"

namespace {

using bookstest::Gui;
using bookstest::Notice;
using bookstest::Received;
using bookstest::Send;

constexpr USHORT kSlider = 20;

// The count goes into the control data's first scale and both spacings stay 0, so the distance
// between ticks is left to the control. The same window serves as parent and owner, so the notices
// reach it and gui.item finds the slider by kSlider.
HWND MakeSlider(HWND owner, ULONG style, USHORT positions, LONG cx = 200, LONG cy = 40) {
  SLDCDATA data{sizeof(SLDCDATA), positions, 0, 0, 0};
  return WinCreateWindow(owner, WC_SLIDER, "", WS_VISIBLE | WS_TABSTOP | style, 20, 150, cx, cy,
                         owner, HWND_TOP, kSlider, &data, nullptr);
}

LONG Increment(HWND s) {
  return Send(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE));
}
// One reply packs two numbers: the arm's offset from home in the low word, read here, and the
// length it can travel in the high word, read by Range. Both are in pels and are cast to SHORT to
// keep their sign.
LONG Pel(HWND s) {
  return SHORT(SHORT1FROMMR(
      WinSendMsg(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE), 0)));
}
LONG Range(HWND s) {
  return SHORT(SHORT2FROMMR(
      WinSendMsg(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE), 0)));
}
bool SetIncrement(HWND s, USHORT i) {
  return Send(s, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
              MPFROMSHORT(i)) != 0;
}
// The arm's middle in window coordinates (from the tick position of its increment).
POINTL TickAt(HWND s, USHORT i) {
  // The reply holds x in the low word and y in the high word, so 0x001E0064 gives {100, 30}. The
  // cast to ULONG keeps the shift from dragging sign bits in.
  const LONG pos = Send(s, SLM_QUERYTICKPOS, MPFROMSHORT(i));
  return {SHORT(pos & 0xFFFF), SHORT(ULONG(pos) >> 16)};
}

TEST(SliderData, ScaleTextsTicksDetentsAndTheControlData) {
  Gui gui([](HWND owner) { MakeSlider(owner, SLS_PRIMARYSCALE1, 9); });
  const HWND s = gui.item(kSlider);
  ASSERT_NE(s, NULLHANDLE);
  // SMA_SETALLTICKS stands where a position would, so one message sizes every tick. Position 8,
  // the last of the nine counted from 0, shows that it reached the end.
  EXPECT_TRUE(Send(s, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 5)));
  EXPECT_EQ(Send(s, SLM_QUERYTICKSIZE, MPFROMSHORT(8)), 5);
  EXPECT_FALSE(Send(s, SLM_SETTICKSIZE, MPFROM2SHORT(9, 5))) << "position 9 of nine";
  EXPECT_EQ(Send(s, SLM_QUERYTICKSIZE, MPFROMSHORT(9)), SLDERR_INVALID_PARAMETERS);

  ASSERT_TRUE(Send(s, SLM_SETSCALETEXT, MPFROMSHORT(5), MPFROMP("6")));
  EXPECT_FALSE(Send(s, SLM_SETSCALETEXT, MPFROMSHORT(9), MPFROMP("x")));
  // With a buffer size of 0 the query copies nothing and answers the length: 1 for "6", and 0 for
  // position 4, which was given no text.
  EXPECT_EQ(Send(s, SLM_QUERYSCALETEXT, MPFROM2SHORT(5, 0), MPVOID), 1);
  EXPECT_EQ(Send(s, SLM_QUERYSCALETEXT, MPFROM2SHORT(4, 0), MPVOID), 0);
  ASSERT_TRUE(Send(s, SLM_SETSCALETEXT, MPFROMSHORT(0), MPFROMP("Faster")));
  char text[4] = {};
  // Four bytes hold three characters and the closing zero, so the answer is the 3 copied
  // characters and not the 6 of "Faster".
  EXPECT_EQ(Send(s, SLM_QUERYSCALETEXT, MPFROM2SHORT(0, sizeof text), MPFROMP(text)), 3);
  EXPECT_STREQ(text, "Fas");

  // Ticks lie evenly along the shaft, from the home end.
  const POINTL first = TickAt(s, 0), last = TickAt(s, 8), middle = TickAt(s, 4);
  EXPECT_LT(first.x, last.x);
  // One pel of tolerance covers the rounding of whole pels.
  EXPECT_NEAR(middle.x, (first.x + last.x) / 2, 1);
  // The arm's range equals the distance between the outer ticks. The drag test depends on this
  // when it compares Pel with a difference of tick positions.
  EXPECT_EQ(last.x - first.x, Range(s));

  // The answer is an id for the detent, with 0 for failure. The 10 is its offset along the shaft,
  // and the later query and removal go by the id.
  const USHORT detent = USHORT(Send(s, SLM_ADDDETENT, MPFROMSHORT(10)));
  ASSERT_NE(detent, 0);
  EXPECT_EQ(Send(s, SLM_QUERYDETENTPOS, MPFROMSHORT(detent)), 10);
  EXPECT_TRUE(Send(s, SLM_REMOVEDETENT, MPFROMSHORT(detent)));
  EXPECT_EQ(Send(s, SLM_QUERYDETENTPOS, MPFROMSHORT(detent)), SLDERR_INVALID_PARAMETERS);

  // The control data reads back and can be replaced: the positions follow it.
  SLDCDATA data{};
  // WPM_CTLDATA limits the exchange to the control data. The same wp serves for reading and for
  // writing back, since it points at data and picks up the changed count.
  WNDPARAMS wp{WPM_CTLDATA, 0, nullptr, 0, nullptr, sizeof data, &data};
  ASSERT_TRUE(WinSendMsg(s, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID));
  // A ULONG and four USHORTs: 4 + 4 * 2 = 12 bytes.
  EXPECT_EQ(data.cbSize, 12u);
  EXPECT_EQ(data.usScale1Increments, 9);
  data.usScale1Increments = 2;
  ASSERT_TRUE(WinSendMsg(s, WM_SETWINDOWPARAMS, MPFROMP(&wp), MPVOID));
  // Two positions leave only 0 and 1 valid, so position 2, accepted before, is now refused.
  EXPECT_EQ(Send(s, SLM_QUERYTICKSIZE, MPFROMSHORT(2)), SLDERR_INVALID_PARAMETERS);
  EXPECT_EQ(Send(s, SLM_QUERYTICKSIZE, MPFROMSHORT(1)), 5) << "kept ticks stay";
  bookstest::Screenshot("books_slider_data");
}

TEST(SliderArm, MessagesMoveItAndTellTheOwner) {
  Gui gui([](HWND owner) { MakeSlider(owner, 0, 5); });
  const HWND s = gui.item(kSlider);
  ASSERT_TRUE(SetIncrement(s, 3));
  EXPECT_EQ(Increment(s), 3);
  const LONG pel = Pel(s);
  // Five positions have four gaps, so position 3 lies at three quarters of the range: a range of
  // 160 gives 120. Multiplying before dividing keeps the whole-number result exact.
  EXPECT_EQ(pel, Range(s) * 3 / 4);
  // The notice carries the arm's offset in pels, not its increment.
  EXPECT_EQ(Received().Take(), (std::vector<Notice>{{kSlider, SLN_CHANGE, ULONG_PTR(pel)}}));
  // Positions run from 0 to 4, and the next check goes one pel past the range. Both are refused
  // without moving the arm, and the empty list below also proves that neither told the owner.
  EXPECT_FALSE(SetIncrement(s, 5));
  EXPECT_FALSE(Send(s, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE),
                    MPFROMSHORT(Range(s) + 1)));
  EXPECT_EQ(Increment(s), 3);
  ASSERT_TRUE(SetIncrement(s, 3));
  EXPECT_TRUE(Received().Take().empty()) << "no change, no notice";

  // The shaft keeps its other coordinate when one is set; the arm stays on its position.
  const LONG at = Send(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SHAFTPOSITION, 0));
  // Low word 4 is the new x, and the high word repeats the y just queried. The step through ULONG
  // stops a negative LONG from spreading its sign when widened to a pointer-sized value.
  ASSERT_TRUE(Send(s, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SHAFTPOSITION, 0),
                   MPFROM2SHORT(4, SHORT2FROMMR(MRESULT(ULONG_PTR(ULONG(at)))))));
  const LONG moved = Send(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SHAFTPOSITION, 0));
  EXPECT_EQ(moved & 0xFFFF, 4);
  EXPECT_EQ(ULONG(moved) >> 16, ULONG(at) >> 16);
  ASSERT_TRUE(
      Send(s, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMDIMENSIONS, 0), MPFROM2SHORT(14, 20)));
  EXPECT_EQ(Send(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMDIMENSIONS, 0)),
            MAKELONG(14, 20));
  EXPECT_EQ(Increment(s), 3);
}

// One key press: the slider's style, the key, the increment it starts from and the one it must end
// on. Equal from and to mean that the key must do nothing.
struct KeyCase {
  const char* name;
  ULONG style;
  const char* key;
  USHORT from;
  LONG to;
};

class SliderKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SliderKeys, MoveTheArmOnePositionOrToAnEnd) {
  const KeyCase& c = GetParam();
  Gui gui([&c](HWND owner) {
    // A vertical slider swaps its sides, 40 wide and 160 high, so that the shaft has room along
    // its own direction.
    MakeSlider(owner, c.style, 5, (c.style & SLS_VERTICAL) ? 40 : 200,
               (c.style & SLS_VERTICAL) ? 160 : 40);
  });
  const HWND s = gui.item(kSlider);
  ASSERT_TRUE(SetIncrement(s, c.from));
  // Drops the notice caused by placing the arm, so that the count below belongs to the key alone.
  Received().Take();
  WinSetFocus(HWND_DESKTOP, s);
  ASSERT_TRUE(Os2TestKey(c.key));
  EXPECT_EQ(Increment(s), c.to);
  const std::vector<USHORT> codes = Received().Codes();
  // Only SLN_CHANGE is counted, because taking the focus sends notices too. A move gives exactly
  // one, and an arm that stays, as in left_at_home, gives none.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), SLN_CHANGE), c.to == c.from ? 0 : 1);
}

// Arrow keys follow the direction on the screen, not the numbering. With home at the right, Left
// leads away from it and 2 becomes 3; with home at the top, Up leads towards it and 1 becomes 0.
const KeyCase kKeys[] = {
    {"right", 0, "Right", 2, 3},
    {"left", 0, "Left", 2, 1},
    {"left_at_home", 0, "Left", 0, 0},
    {"right_at_end", 0, "Right", 4, 4},
    {"home", 0, "Home", 3, 0},
    {"end", 0, "End", 1, 4},
    {"home_right_reverses", SLS_HOMERIGHT, "Left", 2, 3},
    {"vertical_up", SLS_VERTICAL, "Up", 1, 2},
    {"vertical_home_top", SLS_VERTICAL | SLS_HOMETOP, "Up", 1, 0},
    {"read_only", SLS_READONLY, "Right", 2, 2},
};

INSTANTIATE_TEST_SUITE_P(Keys, SliderKeys, ::testing::ValuesIn(kKeys),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SliderMouse, DraggingSnapsOnRelease) {
  Gui gui([](HWND owner) { MakeSlider(owner, SLS_SNAPTOINCREMENT | SLS_BUTTONSRIGHT, 5); });
  const HWND s = gui.item(kSlider);
  // The arm starts at position 0, so that tick is where the drag must grab it. The drop lies 6
  // pels higher, and only the distance along the shaft counts.
  const POINTL arm = TickAt(s, 0);
  const POINTL two = TickAt(s, 2);
  const POINTL three = TickAt(s, 3);
  // Dropped a little past position 2: it snaps back to 2.
  ASSERT_TRUE(bookstest::Drag(s, arm, {two.x + (three.x - two.x) / 3, arm.y + 6}));
  EXPECT_EQ(Increment(s), 2);
  // Comparing pels proves that the arm sits exactly on the tick. The increment alone could also
  // come from rounding an arm left in between.
  EXPECT_EQ(Pel(s), two.x - arm.x);
  const std::vector<Notice> notices = Received().Take();
  // The number of tracking notices depends on the moves, so only the first two and the last are
  // compared. The size check must come before the access to index 1.
  ASSERT_GE(notices.size(), 3u);
  EXPECT_EQ(notices.front().code, SLN_SETFOCUS) << "the press takes the focus";
  EXPECT_EQ(notices[1].code, SLN_SLIDERTRACK);
  EXPECT_EQ(notices.back(), (Notice{kSlider, SLN_CHANGE, ULONG_PTR(Pel(s))}));

  // A click on the shaft beyond the arm: one position towards it.
  ASSERT_TRUE(bookstest::ClickAt(s, TickAt(s, 4)));
  // The click is on position 4, yet the arm goes from 2 to 3 only: a shaft click is a step, not a
  // jump.
  EXPECT_EQ(Increment(s), 3);
  ASSERT_TRUE(bookstest::ClickAt(s, TickAt(s, 0)));
  EXPECT_EQ(Increment(s), 2);
  // The buttons at the right end: the left one moves towards home.
  RECTL r;
  WinQueryWindowRect(s, &r);
  const LONG y = arm.y;
  // Counted from the right edge, 6 pels in lies on the outer button and 26 on the inner one. The
  // outer takes the arm from 2 to 3, then two clicks on the inner bring it to 1.
  ASSERT_TRUE(bookstest::ClickAt(s, {r.xRight - 6, y}));
  EXPECT_EQ(Increment(s), 3);
  ASSERT_TRUE(bookstest::ClickAt(s, {r.xRight - 26, y}));
  ASSERT_TRUE(bookstest::ClickAt(s, {r.xRight - 26, y}));
  EXPECT_EQ(Increment(s), 1);
  bookstest::Screenshot("books_slider_mouse");
}

TEST(SliderMouse, WithoutSnapTheArmStaysWhereDropped) {
  Gui gui([](HWND owner) { MakeSlider(owner, 0, 5); });
  const HWND s = gui.item(kSlider);
  const POINTL arm = TickAt(s, 0);
  ASSERT_TRUE(bookstest::Drag(s, arm, {arm.x + 13, arm.y}));
  // The offset stays at the 13 pels dragged instead of going back to a tick.
  EXPECT_EQ(Pel(s), 13);
  // Read only sliders ignore the mouse.
  Gui readOnly([](HWND owner) { MakeSlider(owner, SLS_READONLY, 5); });
  const HWND r = readOnly.item(kSlider);
  // Drag succeeds although the arm stays put, so its result says nothing about the slider. The
  // offset below does.
  ASSERT_TRUE(bookstest::Drag(r, TickAt(r, 0), TickAt(r, 3)));
  EXPECT_EQ(Pel(r), 0);
}

}  // namespace
