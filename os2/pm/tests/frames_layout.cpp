// Frame controls made for the FCF_ flags, their places, and the client exactly where
// WinCalcFrameRect says, both ways; border sizes and WM_UPDATEFRAME after a style change.
#include <set>

#include "frames_fixture.h"

namespace frametest {
namespace {

LONG Sys(LONG id) { return WinQuerySysValue(HWND_DESKTOP, id); }

// Only these ids are looked up, so a child under another id would not show up in the comparison of
// sets.
const ULONG kControlIds[] = {FID_SYSMENU,    FID_TITLEBAR,   FID_MINMAX, FID_MENU,
                             FID_VERTSCROLL, FID_HORZSCROLL, FID_CLIENT};

// One flag combination and the exact set of children it must produce; a missing control fails the
// case as much as an extra one.
struct ControlCase {
  ULONG fcf;
  std::set<ULONG> ids;  // the frame's children by id, client included
};

TEST_F(FramesTest, ControlsForFlagsAndClientWhereCalcFrameRectSays) {
  const ControlCase cases[] = {
      {FCF_BORDER, {FID_CLIENT}},
      {FCF_TITLEBAR | FCF_SIZEBORDER, {FID_TITLEBAR, FID_CLIENT}},
      {FCF_SYSMENU | FCF_TITLEBAR | FCF_MINMAX | FCF_SIZEBORDER,
       {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_CLIENT}},
      {FCF_TITLEBAR | FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_DLGBORDER,
       {FID_TITLEBAR, FID_VERTSCROLL, FID_HORZSCROLL, FID_CLIENT}},
      {FCF_SYSMENU | FCF_CLOSEBUTTON, {FID_SYSMENU, FID_MINMAX, FID_CLIENT}},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.fcf);
    const HWND frame = MakeFrame(c.fcf);
    ASSERT_NE(frame, NULLHANDLE);
    std::set<ULONG> present;
    for (ULONG id : kControlIds)
      if (WinWindowFromID(frame, id)) present.insert(id);
    EXPECT_EQ(present, c.ids);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client_);

    // The rectangle is in the frame's own coordinates, so only MakeFrame's default size of 400 by
    // 300 counts, not its place at 100,100. That matches PlaceIn, which gives the client's place
    // relative to the frame.
    RECTL whole{0, 0, 400, 300};
    RECTL expected = whole;
    ASSERT_TRUE(WinCalcFrameRect(frame, &expected, TRUE));
    EXPECT_EQ(PlaceIn(client_), expected);
    RECTL back = expected;
    // FALSE goes from client to frame. The way back must restore the whole frame exactly, with no
    // rounding or forgotten control.
    ASSERT_TRUE(WinCalcFrameRect(frame, &back, FALSE));
    EXPECT_EQ(back, whole);
    // The handle stays in made_, but TearDown skips windows that no longer exist.
    WinDestroyWindow(frame);
  }
}

TEST_F(FramesTest, TitleRowSysMenuLeftButtonsRightMenuAndScrollBarsAroundClient) {
  const HWND frame = MakeFrame(FCF_SYSMENU | FCF_TITLEBAR | FCF_MINMAX | FCF_SIZEBORDER |
                               FCF_VERTSCROLL | FCF_HORZSCROLL);
  ASSERT_NE(frame, NULLHANDLE);
  const LONG b = Sys(SV_CXSIZEBORDER), t = Sys(SV_CYTITLEBAR), w = Sys(SV_CXMINMAXBUTTON);
  const LONG sx = Sys(SV_CXVSCROLL), sy = Sys(SV_CYHSCROLL);
  // PM's origin is at the bottom left, so the title row is measured down from the height. With a
  // border of 4 and a title bar of 20 it would run from 276 to 296.
  const LONG rowBottom = 300 - b - t, rowTop = 300 - b;
  EXPECT_EQ(PlaceIn(WinWindowFromID(frame, FID_SYSMENU)), (RECTL{b, rowBottom, b + t, rowTop}));
  // Two buttons of width w end at the right border, and the title bar takes what is left between
  // them and the square system menu.
  EXPECT_EQ(PlaceIn(WinWindowFromID(frame, FID_MINMAX)),
            (RECTL{400 - b - 2 * w, rowBottom, 400 - b, rowTop}));
  EXPECT_EQ(PlaceIn(WinWindowFromID(frame, FID_TITLEBAR)),
            (RECTL{b + t, rowBottom, 400 - b - 2 * w, rowTop}));
  const RECTL client{b, b + sy, 400 - b - sx, rowBottom};
  EXPECT_EQ(PlaceIn(client_), client);
  // Each scroll bar is only as long as the client side it touches, so the corner of sx by sy at
  // the bottom right belongs to neither.
  EXPECT_EQ(PlaceIn(WinWindowFromID(frame, FID_VERTSCROLL)),
            (RECTL{client.xRight, client.yBottom, client.xRight + sx, client.yTop}));
  EXPECT_EQ(PlaceIn(WinWindowFromID(frame, FID_HORZSCROLL)),
            (RECTL{client.xLeft, b, client.xRight, client.yBottom}));

  // A new size lays everything out again.
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 500, 200, SWP_SIZE);
  EXPECT_EQ(PlaceIn(client_), (RECTL{b, b + sy, 500 - b - sx, 200 - b - t}));
  // The six are the system menu, title bar, min/max buttons, two scroll bars and the client, which
  // is counted too.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYFRAMECTLCOUNT, MPVOID, MPVOID)), 6u);
}

TEST_F(FramesTest, BorderFollowsStyleAfterUpdateFrameAndSetBorderSize) {
  const HWND frame = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER);
  ASSERT_NE(frame, NULLHANDLE);
  const LONG d = Sys(SV_CXDLGFRAME), s = Sys(SV_CXSIZEBORDER), t = Sys(SV_CYTITLEBAR);
  // With equal widths the client would stay put when the border style changes, and the checks
  // below would prove nothing.
  ASSERT_NE(d, s);
  POINTL border{};
  ASSERT_TRUE(WinSendMsg(frame, WM_QUERYBORDERSIZE, MPFROMP(&border), MPVOID));
  EXPECT_EQ(border.x, d);
  EXPECT_EQ(PlaceIn(client_), (RECTL{d, d, 400 - d, 300 - d - t}));

  // Dialog border to sizing border, as a program switches its layout.
  WinSetWindowBits(frame, QWL_STYLE, FS_SIZEBORDER, FS_SIZEBORDER | FS_DLGBORDER);
  // The flag passed is the border just removed, yet the client must land at the sizing border's
  // width: the style bits decide the layout.
  WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_DLGBORDER), MPVOID);
  EXPECT_EQ(PlaceIn(client_), (RECTL{s, s, 400 - s, 300 - s - t}));

  // Different values for x and y show up a swap: the client's right edge is 400 - 7 = 393, while
  // its top loses 9 and the title bar.
  ASSERT_TRUE(WinSendMsg(frame, WM_SETBORDERSIZE, MPFROMSHORT(7), MPFROMSHORT(9)));
  ASSERT_TRUE(WinSendMsg(frame, WM_QUERYBORDERSIZE, MPFROMP(&border), MPVOID));
  EXPECT_EQ(border.x, 7);
  EXPECT_EQ(border.y, 9);
  EXPECT_EQ(PlaceIn(client_), (RECTL{7, 9, 393, 300 - 9 - t}));

  // A border style change replaces the size set by hand.
  WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_SIZEBORDER), MPVOID);
  EXPECT_EQ(PlaceIn(client_), (RECTL{s, s, 400 - s, 300 - s - t}));
}

// Dialog templates carry the frame's control data in its compiled 10-byte form.
TEST_F(FramesTest, FrameFromCompiledControlDataMakesItsControls) {
  const ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
  // The flags follow the first two bytes, low byte first.
  const BYTE data[] = {12, 0,    BYTE(fcf), BYTE(fcf >> 8), BYTE(fcf >> 16), BYTE(fcf >> 24), 0,
                       0,  0x20, 0x01};
  const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Dialog", 0, 10, 10, 200, 120,
                                     NULLHANDLE, HWND_TOP, 0x120, const_cast<BYTE*>(data), nullptr);
  ASSERT_NE(frame, NULLHANDLE);
  // This frame does not come from MakeFrame, so it is recorded here for TearDown to destroy.
  made_.push_back(frame);
  EXPECT_NE(WinWindowFromID(frame, FID_TITLEBAR), NULLHANDLE);
  EXPECT_NE(WinWindowFromID(frame, FID_SYSMENU), NULLHANDLE);
  EXPECT_EQ(WinWindowFromID(frame, FID_MINMAX), NULLHANDLE);
  // The style argument was 0, so this bit can only have come from the flags in the control data.
  EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & FS_DLGBORDER);
  const LONG d = Sys(SV_CXDLGFRAME), t = Sys(SV_CYTITLEBAR);
  EXPECT_EQ(PlaceIn(WinWindowFromID(frame, FID_TITLEBAR)),
            (RECTL{d + t, 120 - d - t, 200 - d, 120 - d}));

  // No control data, or too short a one: a bare frame.
  const BYTE shortData[] = {4, 0, 1, 0};
  // The cast gives both list elements one pointer type, which the braced list needs.
  for (const BYTE* p : {static_cast<const BYTE*>(nullptr), shortData}) {
    const HWND bare = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 50, 50, NULLHANDLE,
                                      HWND_TOP, 0, const_cast<BYTE*>(p), nullptr);
    ASSERT_NE(bare, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(bare, QW_TOP), NULLHANDLE);
    WinDestroyWindow(bare);
  }
}

TEST_F(FramesTest, CalcFrameRectOfTooSmallFrameIsEmptyNotInverted) {
  const HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER);
  ASSERT_NE(frame, NULLHANDLE);
  // Only 4 wide: with a border of 4 on both sides, plain subtraction would give a left edge of 14
  // and a right edge of 10.
  RECTL tiny{10, 10, 14, 20};
  EXPECT_FALSE(WinCalcFrameRect(frame, &tiny, TRUE));
  EXPECT_GE(tiny.xRight, tiny.xLeft);
  EXPECT_GE(tiny.yTop, tiny.yBottom);
}

TEST_F(FramesTest, BadCallsFailCleanly) {
  const HWND frame = MakeFrame(FCF_TITLEBAR);
  ASSERT_NE(frame, NULLHANDLE);
  EXPECT_FALSE(WinCalcFrameRect(frame, nullptr, TRUE));
  // ERRORIDERROR keeps the error code and drops the severity that WinGetLastError packs with it.
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_PARAMETER);

  WinDestroyWindow(frame);
  RECTL r{0, 0, 100, 100};
  EXPECT_FALSE(WinCalcFrameRect(frame, &r, TRUE));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
  // A failed call must leave the caller's rectangle as it was.
  EXPECT_EQ(r, (RECTL{0, 0, 100, 100}));

  // A client class that does not exist: no frame is left behind.
  auto topLevel = [] {
    // Counts the desktop's immediate children, shown or not, so a frame left hidden would be
    // noticed as well.
    size_t n = 0;
    const HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
    while (WinGetNextWindow(henum)) ++n;
    WinEndEnumWindows(henum);
    return n;
  };
  const size_t before = topLevel();
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU;
  // Starts as a value other than NULLHANDLE, so the check below proves that the failing call
  // itself cleared it.
  HWND client = 1;
  EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "NoSuchClientClass", "x", 0,
                               NULLHANDLE, 1, &client),
            NULLHANDLE);
  EXPECT_EQ(client, NULLHANDLE);
  EXPECT_EQ(topLevel(), before);
}

}  // namespace
}  // namespace frametest
