// Lines, boxes, mixes, patterns, arcs, areas, paths, clipping and colour tables, read
// back pel by pel from a memory presentation space.
#include <cmath>

#include "memory_ps.h"

using Picture = std::vector<std::string>;

TEST(Drawing, BoxIncludesBothCornersAndLineAtZeroIsTheBottomRow) {
  MemoryPS ps(8, 5);
  GpiSetColor(ps.hps(), 0x000000);
  MoveTo(ps.hps(), 2, 1);
  BoxTo(ps.hps(), DRO_FILL, 5, 3);
  MoveTo(ps.hps(), 0, 0);
  LineTo(ps.hps(), 3, 0);
  // The picture lists the top row first. The box from (2, 1) to (5, 3) covers 4 by 3 pels, and the
  // line from 0 to 3 covers 4, as both ends count.
  EXPECT_EQ(ps.Picture(), (Picture{"........", "..####..", "..####..", "..####..", "####...."}));

  ps.Fill(0xFFFFFF);
  MoveTo(ps.hps(), 1, 0);
  BoxTo(ps.hps(), DRO_OUTLINE, 6, 4);
  EXPECT_EQ(ps.Picture(), (Picture{".######.", ".#....#.", ".#....#.", ".#....#.", ".######."}));
}

TEST(Drawing, LineTypesAlongALine) {
  // The strings show where the pattern starts: the first pel is drawn for all visible types. A dot
  // is one pel on and two off, a short dash four on and four off.
  struct Case {
    LONG type;
    const char* pels;
  } cases[] = {
      {LINETYPE_SOLID, "##########"},     {LINETYPE_ALTERNATE, "#.#.#.#.#."},
      {LINETYPE_INVISIBLE, ".........."}, {LINETYPE_DOT, "#..#..#..#"},
      {LINETYPE_SHORTDASH, "####....##"},
  };
  for (const Case& c : cases) {
    // A new PS per case keeps the pels of one line type from showing through the gaps of the next.
    MemoryPS ps(10, 1);
    GpiSetLineType(ps.hps(), c.type);
    MoveTo(ps.hps(), 0, 0);
    LineTo(ps.hps(), 9, 0);
    EXPECT_EQ(ps.Picture()[0], c.pels) << "line type " << c.type;
  }
  // With the back mix overpaint the gaps take the back colour.
  MemoryPS ps(6, 1);
  GpiSetLineType(ps.hps(), LINETYPE_ALTERNATE);
  GpiSetBackColor(ps.hps(), 0xFF0000);
  GpiSetBackMix(ps.hps(), BM_OVERPAINT);
  MoveTo(ps.hps(), 0, 0);
  LineTo(ps.hps(), 5, 0);
  EXPECT_EQ(ps.Picture(0x000000, 0xFF0000)[0], "#.#.#.");
}

TEST(Drawing, ConnectedLinesDrawTheirJointOnce) {
  MemoryPS ps(4, 4);
  // Exclusive-or makes a double draw visible: white turned black at (0, 3) by the first line would
  // go back to white if the second line drew its starting pel again.
  GpiSetMix(ps.hps(), FM_XOR);
  GpiSetColor(ps.hps(), 0xFFFFFF);
  MoveTo(ps.hps(), 0, 0);
  LineTo(ps.hps(), 0, 3);
  LineTo(ps.hps(), 3, 3);
  EXPECT_EQ(ps.Picture(), (Picture{"####", "#...", "#...", "#..."}));
}

TEST(Drawing, MixesCombineWithTheTarget) {
  // The colour 0x0F0F00 is mixed into 0x300F30. Exclusive-or gives 0x3F0030, as the equal middle
  // bytes cancel; invert and leave-alone depend on the target alone, and zero on neither.
  struct Case {
    LONG mix;
    LONG expected;
  } cases[] = {{FM_OVERPAINT, 0x0F0F00}, {FM_OR, 0x3F0F30},        {FM_AND, 0x000F00},
               {FM_XOR, 0x3F0030},       {FM_INVERT, 0xCFF0CF},    {FM_LEAVEALONE, 0x300F30},
               {FM_ZERO, 0x000000},      {FM_NOTCOPYSRC, 0xF0F0FF}};
  for (const Case& c : cases) {
    MemoryPS ps(3, 3);
    ps.Fill(0x300F30);
    GpiSetColor(ps.hps(), 0x0F0F00);
    GpiSetMix(ps.hps(), c.mix);
    MoveTo(ps.hps(), 0, 0);
    BoxTo(ps.hps(), DRO_FILL, 2, 2);
    EXPECT_EQ(ps.Pel(1, 1), c.expected) << "mix " << c.mix;
  }
}

TEST(Drawing, XorTwiceRestoresEveryPel) {
  MemoryPS ps(12, 12);
  GpiSetColor(ps.hps(), 0x123456);
  MoveTo(ps.hps(), 0, 0);
  BoxTo(ps.hps(), DRO_FILL, 5, 11);
  // The ground is partly painted and partly white, so the shapes below cross both.
  Picture before = ps.Picture(0x123456);
  GpiSetMix(ps.hps(), FM_XOR);
  GpiSetColor(ps.hps(), 0xFFFFFF);
  for (int pass = 0; pass < 2; ++pass) {
    MoveTo(ps.hps(), 6, 6);
    GpiFullArc(ps.hps(), DRO_OUTLINEFILL, MAKEFIXED(5, 0));
    MoveTo(ps.hps(), 0, 0);
    LineTo(ps.hps(), 11, 7);
    // Guards against a false success: if the drawing did nothing, the final comparison would hold
    // as well.
    if (pass == 0) {
      EXPECT_NE(ps.Picture(0x123456), before);
    }
  }
  EXPECT_EQ(ps.Picture(0x123456), before);
}

TEST(Drawing, PatternsUseTheForegroundOverTheBackColourPerBackMix) {
  MemoryPS ps(4, 2);
  GpiSetPattern(ps.hps(), PATSYM_HALFTONE);
  MoveTo(ps.hps(), 0, 0);
  BoxTo(ps.hps(), DRO_FILL, 3, 1);
  // With the back mix still at its default the gaps keep the white below. The painted pels are
  // those whose x + y is even.
  EXPECT_EQ(ps.Picture(), (Picture{".#.#", "#.#."}));

  GpiSetBackColor(ps.hps(), 0xFF0000);
  GpiSetBackMix(ps.hps(), BM_OVERPAINT);
  GpiSetPattern(ps.hps(), PATSYM_VERT);
  MoveTo(ps.hps(), 0, 0);
  BoxTo(ps.hps(), DRO_FILL, 3, 1);
  // Overpaint now turns the gaps red and covers the earlier halftone. In a width of 4 the vertical
  // pattern shows one line, at column 0.
  EXPECT_EQ(ps.Picture(0x000000, 0xFF0000), (Picture{"#...", "#..."}));

  EXPECT_FALSE(GpiSetPattern(ps.hps(), 99));
  // WinGetLastError clears what it answers, so it is asked right after the failing call.
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_INV_PATTERN_ATTR);
}

TEST(Drawing, ArcsFollowTheArcParameters) {
  MemoryPS ps(41, 41);
  MoveTo(ps.hps(), 20, 20);
  // The multiplier is a fixed-point number and scales the default arc parameters, a unit circle,
  // to a radius of 10 around the current position.
  GpiFullArc(ps.hps(), DRO_FILL, MAKEFIXED(10, 0));
  for (LONG y = 0; y < 41; ++y)
    for (LONG x = 0; x < 41; ++x) {
      double d = std::hypot(x - 20.0, y - 20.0);
      // Pels between 9 and 11 from the centre are left unchecked, because there the result hangs
      // on rounding.
      if (d <= 9.0) {
        EXPECT_EQ(ps.Pel(x, y), 0) << x << "," << y;
      }
      if (d >= 11.0) {
        EXPECT_EQ(ps.Pel(x, y), 0xFFFFFF) << x << "," << y;
      }
    }
  // Mirrored parameters (P = -R, Q = R): an invisible arc of sweep 0 at 30 degrees ends
  // at (cx - R cos 30, cy + R sin 30).
  ARCPARAMS arc{-16, 16, 0, 0};
  GpiSetArcParams(ps.hps(), &arc);
  // A partial arc first draws a line from the current position to its start; the invisible type
  // lets the position move without marking pels.
  GpiSetLineType(ps.hps(), LINETYPE_INVISIBLE);
  POINTL centre{20, 10}, end;
  GpiPartialArc(ps.hps(), &centre, MAKEFIXED(1, 0), MAKEFIXED(30, 0), 0);
  GpiQueryCurrentPosition(ps.hps(), &end);
  // 16 cos 30 is about 13.86 and rounds to 14, so x is 6; 16 sin 30 is 8, so y is 10 + 8 = 18.
  EXPECT_EQ(end.x, 20 - LONG(std::lround(16 * std::cos(M_PI / 6))));
  EXPECT_EQ(end.y, 18);
  // A visible quarter arc from 0 to 90 degrees ends at the top.
  GpiSetLineType(ps.hps(), LINETYPE_SOLID);
  ps.Fill(0xFFFFFF);
  POINTL c2{20, 20};
  GpiPartialArc(ps.hps(), &c2, MAKEFIXED(1, 0), 0, MAKEFIXED(90, 0));
  GpiQueryCurrentPosition(ps.hps(), &end);
  EXPECT_EQ(end.x, 20);
  EXPECT_EQ(end.y, 36);
  // The mirrored parameters put angle 0 on the left, so the arc starts at (20 - 16, 20) = (4, 20)
  // and climbs to (20, 20 + 16) = (20, 36).
  EXPECT_EQ(ps.Pel(20, 36), 0);
  EXPECT_EQ(ps.Pel(4, 20), 0);
}

TEST(Drawing, AreasFillTheirFiguresWithTheBoundary) {
  MemoryPS ps(7, 4);
  GpiSetColor(ps.hps(), 0x000000);
  MoveTo(ps.hps(), 0, 0);
  ASSERT_TRUE(GpiBeginArea(ps.hps(), BA_BOUNDARY));
  // Areas do not nest; the refused call leaves the first area open, and the lines below still
  // belong to it.
  EXPECT_FALSE(GpiBeginArea(ps.hps(), 0));
  LineTo(ps.hps(), 6, 0);
  LineTo(ps.hps(), 3, 3);
  EXPECT_EQ(ps.Count(0x000000), 0) << "nothing is drawn until the area ends";
  // The figure has two lines, and ending the area closes it from (3, 3) back to the start at (0,
  // 0).
  EXPECT_EQ(GpiEndArea(ps.hps()), GPI_OK);
  EXPECT_EQ(ps.Picture(), (Picture{"...#...", "..###..", ".#####.", "#######"}));
  // The area is already closed, so there is nothing to end.
  EXPECT_EQ(GpiEndArea(ps.hps()), GPI_ERROR);
}

TEST(Drawing, ClipPathsIntersectAndReset) {
  MemoryPS ps(10, 6);
  auto fillAll = [&] {
    MoveTo(ps.hps(), 0, 0);
    BoxTo(ps.hps(), DRO_FILL, 9, 5);
  };
  // Box and line calls between begin and end build the path and paint nothing. The outline from
  // (2, 1) to (7, 4) becomes the clip, with its boundary pels inside.
  ASSERT_TRUE(GpiBeginPath(ps.hps(), 1));
  MoveTo(ps.hps(), 2, 1);
  BoxTo(ps.hps(), DRO_OUTLINE, 7, 4);
  ASSERT_TRUE(GpiEndPath(ps.hps()));
  // Saved before the first clip is set, so that restoring this state later drops both clips at
  // once.
  LONG saved = GpiSavePS(ps.hps());
  ASSERT_TRUE(GpiSetClipPath(ps.hps(), 1, SCP_AND));
  fillAll();
  EXPECT_EQ(ps.Pel(0, 0), GPI_ALTERROR) << "a pel outside the clip cannot be read";
  // Pels outside the clip cannot be read, so the clip is lifted for the picture and brought back
  // by the restore. Without that restore the second path would not be cut by the first.
  GpiSavePS(ps.hps());
  GpiSetClipPath(ps.hps(), 0, SCP_RESET);
  EXPECT_EQ(ps.Picture(), (Picture{"..........", "..######..", "..######..", "..######..",
                                   "..######..", ".........."}));
  GpiRestorePS(ps.hps(), -1);
  // A second path clips within the first.
  GpiBeginPath(ps.hps(), 1);
  MoveTo(ps.hps(), 5, 0);
  BoxTo(ps.hps(), DRO_OUTLINE, 9, 5);
  GpiEndPath(ps.hps());
  GpiSetClipPath(ps.hps(), 1, SCP_AND);
  GpiSetColor(ps.hps(), 0xFF0000);
  fillAll();
  GpiRestorePS(ps.hps(), saved);
  // This is the row at y 3. Columns 2 to 7 pass the first clip and 5 to 9 the second, so red lands
  // on 5 to 7, black stays on 2 to 4, and the untouched white shows as question marks.
  EXPECT_EQ(ps.Picture(0xFF0000, 0x000000)[2], "??...###??");
  // A path that is one line clips to that line, so a fill draws the line.
  ps.Fill(0xFFFFFF);
  GpiBeginPath(ps.hps(), 1);
  MoveTo(ps.hps(), 1, 3);
  LineTo(ps.hps(), 8, 3);
  GpiEndPath(ps.hps());
  GpiSetClipPath(ps.hps(), 1, SCP_AND);
  GpiSetColor(ps.hps(), 0x000000);
  fillAll();
  // The clip is reset before reading, as the picture would otherwise meet pels that cannot be
  // read.
  GpiSetClipPath(ps.hps(), 0, SCP_RESET);
  EXPECT_EQ(ps.Picture()[2], ".########.");
  EXPECT_EQ(ps.Count(0x000000), 8);
  // Setting a clip from a path consumes it, so the same number can be neither clipped to nor
  // filled again until a new path is built.
  EXPECT_FALSE(GpiSetClipPath(ps.hps(), 1, SCP_AND)) << "the path was used up";
  EXPECT_EQ(GpiFillPath(ps.hps(), 1, 0), GPI_ERROR);
}

TEST(Drawing, ClipRectanglesAndSavedStates) {
  MemoryPS ps(6, 2);
  LONG saved = GpiSavePS(ps.hps());
  // Unlike a box, a rectangle leaves out its right and top edges: 2 to 4 keeps columns 2 and 3.
  RECTL keep{2, 0, 4, 2};
  EXPECT_EQ(GpiIntersectClipRectangle(ps.hps(), &keep), RGN_RECT);
  GpiSetColor(ps.hps(), 0x0000FF);
  MoveTo(ps.hps(), 0, 0);
  BoxTo(ps.hps(), DRO_FILL, 5, 1);
  EXPECT_EQ(ps.Pel(1, 1), GPI_ALTERROR);
  ASSERT_TRUE(GpiRestorePS(ps.hps(), saved));
  EXPECT_EQ(ps.Picture(0x0000FF), (Picture{"..##..", "..##.."}));
  // The restore takes back the colour along with the clip, so the next fill is in the default
  // colour and covers all 6 * 2 = 12 pels.
  EXPECT_EQ(GpiQueryColor(ps.hps()), CLR_DEFAULT);
  MoveTo(ps.hps(), 0, 0);
  BoxTo(ps.hps(), DRO_FILL, 5, 1);
  EXPECT_EQ(ps.Count(0x000000), 12) << "the clip went with the restore";
  // The earlier restore took the saved state off the stack, so none is left to go back to.
  EXPECT_FALSE(GpiRestorePS(ps.hps(), -1));
}

TEST(Drawing, ColourTablesIndexesAndRgb) {
  // The PS is built by hand here so that it starts with the default colour table in index mode.
  HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{4, 4};
  HPS hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIA_ASSOC);
  HBITMAP hbm = NewBitmap24(hps, 4, 4);
  GpiSetBitmap(hps, hbm);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_RED), 0xFF0000);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_PALEGRAY), 0xCCCCCC);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, 0xFF0000), GPI_ALTERROR) << "not an index of the table";
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0x0000F0), CLR_BLUE) << "the nearest index";
  // System colours are found in index mode too, outside the table; the mask leaves the RGB part
  // for the comparison.
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, SYSCLR_BUTTONDARK),
            WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0) & 0xFFFFFF);
  const LONG table[] = {0x112233, 0x445566};
  // Consecutive values fill the table from the start index, so 20 becomes 0x112233 and 21 becomes
  // 0x445566.
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, 20, 2, table));
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, 21), 0x445566);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_RED), 0xFF0000) << "the rest of the table stays";
  const LONG pairs[] = {CLR_RED, 0x00AA00};
  // The count is in LONGs, so one pair of index and colour makes 2.
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_INDRGB, 0, 2, pairs));
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_RED), 0x00AA00);
  ASSERT_TRUE(GpiSetColor(hps, 21));
  POINTL corner{3, 3};
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  POINTL p{1, 1};
  EXPECT_EQ(GpiQueryPel(hps, &p), 21) << "pels read back as indexes in index mode";
  // The reset undoes both changes: red is red again and index 21 no longer exists.
  ASSERT_TRUE(GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr));
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_RED), 0xFF0000);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, 21), GPI_ALTERROR);
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, 0x123456), 0x123456);
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0x123456), 0x123456);
  EXPECT_EQ(GpiQueryNearestColor(hps, 0, 0x123456), 0x123456);
  // In RGB mode a colour has at most 24 bits, and this value needs a 25th.
  EXPECT_FALSE(GpiSetColor(hps, 0x1000000));
  // The bitmap holds real colours, so the pel that read as 21 in index mode now reads as the RGB
  // value index 21 had when it was painted.
  EXPECT_EQ(GpiQueryPel(hps, &p), 0x445566);
  // Taken down in the reverse order of making; the bitmap must be out of the PS before it can be
  // deleted.
  GpiSetBitmap(hps, NULLHANDLE);
  GpiDeleteBitmap(hbm);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
}

TEST(Drawing, StaleHandlesFailCleanly) {
  HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  HPS hps = GpiCreatePS(0, hdc, nullptr, PU_PELS | GPIA_ASSOC);
  ASSERT_NE(hps, NULLHANDLE);
  // The failed creation leaves the first PS associated and usable, as the line drawn next shows.
  EXPECT_EQ(GpiCreatePS(0, hdc, nullptr, PU_PELS | GPIA_ASSOC), HPS_ERROR)
      << "a device context takes one PS";
  POINTL p{0, 0};
  EXPECT_EQ(GpiLine(hps, &p), GPI_OK) << "a PS without a bitmap draws nothing";
  ASSERT_TRUE(GpiDestroyPS(hps));
  EXPECT_FALSE(GpiDestroyPS(hps));
  // A stale handle is reported in the way of each call: false, GPI_ERROR, or a count of zero for
  // the text.
  EXPECT_FALSE(GpiSetColor(hps, CLR_RED));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_INVALID_HPS);
  EXPECT_EQ(GpiBox(hps, DRO_FILL, &p, 0, 0), GPI_ERROR);
  EXPECT_EQ(WinDrawText(hps, -1, "x", nullptr, 0, 0, 0), 0);
  // The null handle means success here. A device context that cannot be closed is answered with
  // its own handle, as for the second call.
  EXPECT_EQ(DevCloseDC(hdc), NULLHANDLE);
  EXPECT_EQ(DevCloseDC(hdc), hdc);
  EXPECT_EQ(DevOpenDC(0, OD_QUEUED, "*", 0, nullptr, NULLHANDLE), NULLHANDLE);
}

TEST(Drawing, WindowHelpersFillInvertAndBorder) {
  MemoryPS ps(6, 4);
  RECTL r{1, 1, 5, 3};
  ASSERT_TRUE(WinDrawBorder(ps.hps(), &r, 1, 1, 0x000000, 0xFF0000, DB_INTERIOR));
  // The rectangle holds columns 1 to 4 and rows 1 and 2. A border 1 thick uses up both rows, so no
  // interior is left to show the red.
  EXPECT_EQ(ps.Picture(), (Picture{"......", ".####.", ".####.", "......"}));
  EXPECT_EQ(ps.Pel(2, 1), 0x000000);
  RECTL all{0, 0, 6, 4};
  WinFillRect(ps.hps(), &all, 0xFFFFFF);
  RECTL left{0, 0, 3, 4};
  ASSERT_TRUE(WinInvertRect(ps.hps(), &left));
  // Inverting turns white to black in columns 0 to 2; column 3, the right edge of the rectangle,
  // is excluded.
  EXPECT_EQ(ps.Picture()[0], "###...");
}
