// Fonts and text: metrics against MeasureFont, strings on their baseline, text boxes,
// logical fonts and WinDrawText's placement, word breaks and mnemonics.
#include <cstring>

#include "../canvas.h"
#include "memory_ps.h"
#include "os2/host.h"

namespace {

// Checks fonts and text both by numbers and by pels. The reported metrics, text boxes and extents
// are compared with MeasureFont and TextWidth, so the expectations follow the font in use and few
// sizes are fixed here. Where the drawing itself matters, a MemoryPS is scanned for ink. Tests
// that only ask for metrics or an extent make do with a 4 by 4 PS, since nothing has to fit on it.
FONTMETRICS Metrics(HPS hps) {
  FONTMETRICS fm{};
  EXPECT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
  return fm;
}

// The lowest and highest rows and the leftmost and rightmost columns with ink.
struct Ink {
  // The limits start inverted so that the first ink pel sets all four; with no ink at all, right
  // and top stay -1.
  LONG left = 1 << 20, bottom = 1 << 20, right = -1, top = -1;
};
Ink InkOf(const MemoryPS& ps, LONG cx, LONG cy, LONG ink = 0x000000) {
  Ink k;
  for (LONG y = 0; y < cy; ++y)
    for (LONG x = 0; x < cx; ++x)
      if (ps.Pel(x, y) == ink) {
        k.left = std::min(k.left, x);
        k.right = std::max(k.right, x);
        k.bottom = std::min(k.bottom, y);
        k.top = std::max(k.top, y);
      }
  return k;
}

}  // namespace

// The expected em heights are the point sizes times 96/72, rounded: 8 points give 10.67, so 11,
// and 10 points give 13.33, so 13.
TEST(Text, MetricsAgreeWithMeasureFont) {
  MemoryPS ps(4, 4);
  struct Case {
    const char* name;
    LONG em;
    bool fixed;
  } cases[] = {{"8.Helv", 11, false},
               {"10.System Monospaced", 13, true},
               {"12.Tms Rmn", 16, false},
               {"9.WarpSans.Bold", 12, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Os2GpiSetFontByName(ps.hps(), c.name)) << c.name;
    FONTMETRICS fm = Metrics(ps.hps());
    os2gpi::FontSize size = os2gpi::MeasureFont(c.name);
    EXPECT_EQ(fm.lEmHeight, c.em) << c.name;
    EXPECT_EQ(fm.lMaxBaselineExt, size.maxBaselineExt) << c.name;
    EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender) << c.name;
    EXPECT_EQ(fm.lMaxAscender, size.maxAscender) << c.name;
    EXPECT_EQ(fm.lAveCharWidth, size.aveCharWidth) << c.name;
    EXPECT_EQ(fm.lInternalLeading, fm.lMaxBaselineExt - fm.lEmHeight) << c.name;
    EXPECT_EQ((fm.fsType & FM_TYPE_FIXED) != 0, c.fixed) << c.name;
    // Narrow and wide letters take the same width only in a fixed-pitch font, so the comparison
    // must come out equal to the flag.
    EXPECT_EQ(os2gpi::TextWidth(c.name, "iiii") == os2gpi::TextWidth(c.name, "WWWW"), c.fixed)
        << c.name;
  }
  // A font name needs a point size in front, and zero is not accepted as one.
  EXPECT_FALSE(Os2GpiSetFontByName(ps.hps(), "Helv"));
  EXPECT_FALSE(Os2GpiSetFontByName(ps.hps(), "0.Helv"));
}

TEST(Text, StringsSitOnTheirBaselineAndAdvance) {
  MemoryPS ps(80, 30);
  Os2GpiSetFontByName(ps.hps(), "10.Helv");
  FONTMETRICS fm = Metrics(ps.hps());
  // The string starts at x 5 with its baseline on row 10, while the box points are relative to
  // that start.
  POINTL start{5, 10}, box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(ps.hps(), 4, "Text", TXTBOX_COUNT, box));
  EXPECT_EQ(box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x, os2gpi::TextWidth("10.Helv", "Text"));
  EXPECT_EQ(box[TXTBOX_TOPLEFT].y, fm.lMaxAscender);
  EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -fm.lMaxDescender);
  ASSERT_EQ(GpiCharStringAt(ps.hps(), &start, 4, "Text"), GPI_OK);
  POINTL pos;
  GpiQueryCurrentPosition(ps.hps(), &pos);
  // The concatenation point is where a following string would begin, and drawing moves the current
  // position there: the start plus the advance, on the same baseline.
  EXPECT_EQ(pos.x, 5 + box[TXTBOX_CONCAT].x);
  EXPECT_EQ(pos.y, 10);
  Ink k = InkOf(ps, 80, 30);
  EXPECT_EQ(k.bottom, 10) << "no descenders: the ink stands on the baseline row";
  EXPECT_LE(k.top, 10 + fm.lMaxAscender);
  EXPECT_GE(k.left, 5);
  EXPECT_LT(k.right, pos.x);
}

// A host file name's characters that OS/2 names cannot hold come in the drive form as
// private-use characters: they are shown as those characters, a line end as UnZip lists it.
TEST(Text, HostCharactersOfFileNamesShowAsThemselves) {
  // Some literals are split because a hex escape takes every hex digit that follows: without the
  // break, the d after \x9C would become part of the escape.
  const struct {
    const char* driveForm;
    const char* shown;
  } cases[] = {
      {"back\xEF\x81\x9C" "slash", "back\\slash"},
      {"C\xEF\x80\xBA\xEF\x81\x9C" "d \xEF\x80\xA2q\xEF\x80\xA2", "C:\\d \"q\""},
      {"new\xEF\x80\x8A" "line", "new^Jline"},
  };
  // Only widths are compared, which stands in for comparing the glyphs. A line end has to measure
  // as the two characters ^J.
  for (const auto& c : cases)
    EXPECT_EQ(os2gpi::TextWidth("10.Helv", c.driveForm), os2gpi::TextWidth("10.Helv", c.shown))
        << c.shown;
  EXPECT_NE(os2gpi::TextWidth("10.Helv", "a\xEF\x80\xAE"), os2gpi::TextWidth("10.Helv", "a."))
      << "a private-use character that stands for no host character stays itself";
}

TEST(Text, LogicalFontsFromMetricsRoundTrip) {
  MemoryPS ps(4, 4);
  Os2GpiSetFontByName(ps.hps(), "12.Courier");
  FONTMETRICS fm = Metrics(ps.hps());
  FATTRS fat{};
  fat.usRecordLength = sizeof fat;
  std::strcpy(fat.szFacename, fm.szFacename);
  // The match number asks for this very font, while the record further down sets it to zero and
  // leaves the choice to the height.
  fat.lMatch = fm.lMatch;
  fat.lMaxBaselineExt = fm.lMaxBaselineExt;
  GpiSetCharSet(ps.hps(), LCID_DEFAULT);
  // Measured before any logical font is selected, to compare with after the selected one is
  // deleted.
  LONG defaultExt = Metrics(ps.hps()).lMaxBaselineExt;
  ASSERT_EQ(GpiCreateLogFont(ps.hps(), nullptr, 1, &fat), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(ps.hps(), 1));
  EXPECT_EQ(GpiQueryCharSet(ps.hps()), 1);
  FONTMETRICS again = Metrics(ps.hps());
  EXPECT_STREQ(again.szFacename, fm.szFacename);
  EXPECT_EQ(again.lMaxBaselineExt, fm.lMaxBaselineExt);
  EXPECT_EQ(again.fsType & FM_TYPE_FIXED, FM_TYPE_FIXED);
  // A height alone picks the largest size whose line fits it.
  fat.lMatch = 0;
  fat.lMaxBaselineExt = 30;
  ASSERT_EQ(GpiCreateLogFont(ps.hps(), nullptr, 2, &fat), FONT_MATCH);
  GpiSetCharSet(ps.hps(), 2);
  EXPECT_LE(Metrics(ps.hps()).lMaxBaselineExt, 30);
  // The lower bound makes sure the choice comes close to the limit, as a tiny font would also fit
  // into 30.
  EXPECT_GE(Metrics(ps.hps()).lMaxBaselineExt, 27);
  // Set 2 is the current one here. Deleting it has to drop the PS back to the default font and
  // free the id, so selecting or deleting it again fails.
  ASSERT_TRUE(GpiDeleteSetId(ps.hps(), 2));
  EXPECT_EQ(Metrics(ps.hps()).lMaxBaselineExt, defaultExt) << "back to the default font";
  EXPECT_FALSE(GpiSetCharSet(ps.hps(), 2));
  EXPECT_FALSE(GpiDeleteSetId(ps.hps(), 2));
  // Id 0 is LCID_DEFAULT, which cannot be given to a logical font.
  EXPECT_EQ(GpiCreateLogFont(ps.hps(), nullptr, 0, &fat), GPI_ERROR_FONT);
}

TEST(Text, DrawTextPlacesTheExtentByItsFlags) {
  MemoryPS ps(4, 4);
  Os2GpiSetFontByName(ps.hps(), "8.Helv");
  FONTMETRICS fm = Metrics(ps.hps());
  LONG w = os2gpi::TextWidth("8.Helv", "Status"), h = fm.lMaxBaselineExt;
  struct Case {
    ULONG flags;
    // The rectangle is 200 by 50, and centring puts half of the spare room before the text,
    // rounded down. A width of 31 would leave 169, so the text would run from 10 + 84 = 94 to 125.
    RECTL expected;
  } cases[] = {
      {DT_LEFT | DT_TOP, {10, 100 - h, 10 + w, 100}},
      {DT_RIGHT | DT_BOTTOM, {210 - w, 50, 210, 50 + h}},
      {DT_CENTER | DT_VCENTER,
       {10 + (200 - w) / 2, 50 + (50 - h) / 2, 10 + (200 - w) / 2 + w, 50 + (50 - h) / 2 + h}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, because the query replaces the rectangle with the text's extent.
    RECTL r{10, 50, 210, 100};
    EXPECT_EQ(WinDrawText(ps.hps(), -1, "Status", &r, 0, 0, c.flags | DT_QUERYEXTENT), 6);
    EXPECT_EQ(r.xLeft, c.expected.xLeft) << c.flags;
    EXPECT_EQ(r.yBottom, c.expected.yBottom) << c.flags;
    EXPECT_EQ(r.xRight, c.expected.xRight) << c.flags;
    EXPECT_EQ(r.yTop, c.expected.yTop) << c.flags;
  }
  EXPECT_EQ(ps.Count(0x000000), 0) << "an extent query draws nothing";
}

TEST(Text, WordBreakDrawsWholeWordsAndCountsThem) {
  MemoryPS ps(4, 4);
  Os2GpiSetFontByName(ps.hps(), "10.Helv");
  LONG twoWords = os2gpi::TextWidth("10.Helv", "alpha beta");
  struct Case {
    const char* text;
    LONG width;
    // The count includes the blanks and line ends that are passed over: "alpha" and three blanks
    // make 8, and "ab" with its carriage return and line feed makes 4. It is 0 when the first word
    // is too wide.
    LONG drawn;
  } cases[] = {
      {"alpha beta gamma", twoWords + 2, 11},  // the blank after "beta" is consumed
      {"alpha beta", twoWords, 10},
      {"alpha   beta", os2gpi::TextWidth("10.Helv", "alpha") + 3, 8},
      {"alphabetagamma", twoWords / 2, 0},  // not even one word fits
      {"ab\r\ncd", 500, 4},
      {"", 100, 0},
  };
  for (const Case& c : cases) {
    RECTL r{0, 0, c.width, 40};
    EXPECT_EQ(WinDrawText(ps.hps(), -1, c.text, &r, 0, 0, DT_WORDBREAK | DT_QUERYEXTENT), c.drawn)
        << c.text;
  }
  RECTL r{0, 0, 100, 40};
  // The length of 5 hides the final "ef", and the line end stops the drawing after "ab", so 2
  // characters are counted.
  EXPECT_EQ(WinDrawText(ps.hps(), 5, "ab\ncdef", &r, 0, 0, DT_QUERYEXTENT), 2)
      << "one line without word breaks";
}

TEST(Text, MnemonicIsUnderlinedAndNotDrawn) {
  MemoryPS ps(60, 24);
  Os2GpiSetFontByName(ps.hps(), "10.Helv");
  FONTMETRICS fm = Metrics(ps.hps());
  RECTL extent{2, 0, 60, 24};
  WinDrawText(ps.hps(), -1, "~File", &extent, 0, 0, DT_MNEMONIC | DT_BOTTOM | DT_QUERYEXTENT);
  // The tilde adds nothing to the width, although the character count returned below includes it:
  // 1 + 4 = 5.
  EXPECT_EQ(extent.xRight - extent.xLeft, os2gpi::TextWidth("10.Helv", "File"));
  RECTL r{2, 0, 60, 24};
  ASSERT_EQ(WinDrawText(ps.hps(), -1, "~File", &r, 0x000000, 0xFFFFFF, DT_MNEMONIC | DT_BOTTOM), 5);
  // DT_BOTTOM puts the lowest descender row at the bottom of the rectangle, row 0, so the baseline
  // lies one descender height above it.
  LONG baseline = fm.lMaxDescender;
  // The underscore position counts downwards from the baseline, hence the subtraction.
  LONG underline = baseline - fm.lUnderscorePosition;
  LONG wF = os2gpi::TextWidth("10.Helv", "F");
  for (LONG x = 2; x < 2 + wF; ++x) EXPECT_EQ(ps.Pel(x, underline), 0) << "under F at " << x;
  LONG wFile = os2gpi::TextWidth("10.Helv", "File");
  for (LONG x = 2 + wF + 1; x < 2 + wFile; ++x)
    EXPECT_EQ(ps.Pel(x, underline), 0xFFFFFF) << "nothing under the other letters at " << x;
  // Without DT_MNEMONIC the tilde is text.
  RECTL plain{0, 0, 60, 24};
  WinDrawText(ps.hps(), -1, "~File", &plain, 0, 0, DT_QUERYEXTENT);
  EXPECT_EQ(plain.xRight, os2gpi::TextWidth("10.Helv", "~File"));
}

TEST(Text, EraseHalftoneAndTextAttributes) {
  MemoryPS ps(60, 20);
  RECTL r{0, 0, 60, 20};
  WinDrawText(ps.hps(), -1, "Wide", &r, 0x000000, 0xFF0000, DT_ERASERECT | DT_VCENTER);
  // The number of ink pels in the plain drawing, which the halftone and attribute drawings of the
  // same text are measured against.
  LONG black = ps.Count(0x000000);
  EXPECT_GT(black, 10);
  // Glyph pels are either painted fully or left alone, with no blended edges, so the two colours
  // together account for the whole surface.
  EXPECT_EQ(ps.Count(0xFF0000) + black, 60 * 20) << "the rectangle took the back colour";
  ps.Fill(0xFFFFFF);
  WinDrawText(ps.hps(), -1, "Wide", &r, 0x000000, 0xFFFFFF, DT_VCENTER | DT_HALFTONE);
  LONG grey = ps.Count(0x000000);
  EXPECT_GT(grey, 0);
  // Halftone paints only the pels where x + y is even, so part of the plain text's ink is missing
  // and no two neighbours in a row are both set.
  EXPECT_LT(grey, black);
  for (LONG y = 0; y < 20; ++y)
    for (LONG x = 0; x + 1 < 60; ++x)
      EXPECT_FALSE(ps.Pel(x, y) == 0 && ps.Pel(x + 1, y) == 0) << "halftone leaves every other pel";
  ps.Fill(0xFFFFFF);
  GpiSetColor(ps.hps(), 0x0000FF);
  WinDrawText(ps.hps(), -1, "Wide", &r, 0x000000, 0xFFFFFF, DT_VCENTER | DT_TEXTATTRS);
  EXPECT_EQ(ps.Count(0x000000), 0);
  // The text and its placement are unchanged, so the same number of pels must now be blue.
  EXPECT_EQ(ps.Count(0x0000FF), black) << "the PS's colour instead of the one given";
  // The gauge's label: XOR with white inverts what lies beneath, twice restores.
  GpiSetMix(ps.hps(), FM_XOR);
  GpiSetColor(ps.hps(), 0xFFFFFF);
  ps.Fill(0x00FF00);
  for (int i = 0; i < 2; ++i)
    WinDrawText(ps.hps(), -1, "42%", &r, 0, 0, DT_CENTER | DT_VCENTER | DT_TEXTATTRS);
  EXPECT_EQ(ps.Count(0x00FF00), 60 * 20);
}
