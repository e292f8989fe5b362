// Bitmaps: creation with scan lines and colour tables, queries, selection, blits with
// raster operations and stretching, and WinDrawBitmap's modes.
#include <cstring>

#include "memory_ps.h"

using Picture = std::vector<std::string>;

namespace {

// A header with a colour table of n entries after it.
struct Info {
  // With a cbFix of 16 the colour table begins inside this member, 16 bytes in, and more is the
  // room it runs on into.
  BITMAPINFO2 head{};
  RGB2 more[255];
};

// The five fields set here are exactly the 16 bytes that cbFix announces. Colours are given as
// 0xRRGGBB, in the order of their indexes.
Info InfoFor(LONG cx, LONG cy, USHORT bits, std::initializer_list<LONG> colors = {}) {
  Info info{};
  info.head.cbFix = 16;
  info.head.cx = ULONG(cx);
  info.head.cy = ULONG(cy);
  info.head.cPlanes = 1;
  info.head.cBitCount = bits;
  // A 16-byte header: the colour table starts right after it.
  RGB2* table = reinterpret_cast<RGB2*>(reinterpret_cast<BYTE*>(&info) + 16);
  // RGB2 holds blue first, so the low byte goes in front: 0xFF0000 becomes {0, 0, 0xFF, 0}.
  for (LONG c : colors) *table++ = RGB2{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0};
  return info;
}

// The same structure serves twice, as the header of the bitmap to make and as the description of
// the bits, so no format conversion is asked for.
HBITMAP CreateInit(HPS hps, const Info& info, const BYTE* bits) {
  return GpiCreateBitmap(hps, reinterpret_cast<const BITMAPINFOHEADER2*>(&info.head), CBM_INIT,
                         bits, &info.head);
}

}  // namespace

TEST(Bitmaps, ScanLinesAreBottomUpAndPaddedToFourBytes) {
  MemoryPS ps(3, 2);
  // 3 pels of 24 bits: 9 bytes and 3 of padding per scan line; the first is the bottom.
  const BYTE bits[24] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0,
                         0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0, 0, 0};
  Info info = InfoFor(3, 2, 24);
  HBITMAP hbm = CreateInit(ps.hps(), info, bits);
  ASSERT_NE(hbm, NULLHANDLE);
  POINTL at{0, 0};
  ASSERT_TRUE(WinDrawBitmap(ps.hps(), hbm, nullptr, &at, 0, 0, DBM_NORMAL));
  // A pel is stored blue, green, red: the bytes 00 00 FF read back as 0xFF0000, and 11 22 33 at
  // the start of the second scan line as 0x332211.
  EXPECT_EQ(ps.Pel(0, 0), 0xFF0000);
  EXPECT_EQ(ps.Pel(1, 0), 0x00FF00);
  EXPECT_EQ(ps.Pel(2, 0), 0x0000FF);
  EXPECT_EQ(ps.Pel(0, 1), 0x332211);
  // The same bytes come back from the selected bitmap.
  ASSERT_NE(GpiSetBitmap(ps.hps(), hbm), HBM_ERROR);
  BYTE back[24];
  // The filler makes the comparison cover the padding too: bytes 9 to 11 of a scan line match only
  // if the query writes zeros there.
  std::memset(back, 0xEE, sizeof back);
  EXPECT_EQ(GpiQueryBitmapBits(ps.hps(), 0, 2, back, &info.head), 2);
  EXPECT_EQ(std::memcmp(back, bits, sizeof bits), 0);
  const BYTE top[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
  EXPECT_EQ(GpiSetBitmapBits(ps.hps(), 1, 5, top, &info.head), 1) << "cut at the top";
  EXPECT_EQ(ps.Pel(0, 1), 0x030201);
  // A selected bitmap cannot be deleted, so the PS gets its own one back first.
  GpiSetBitmap(ps.hps(), ps.bitmap());
  EXPECT_TRUE(GpiDeleteBitmap(hbm));
}

TEST(Bitmaps, PalettedBitmapsAndTheirParameters) {
  MemoryPS ps(8, 2);
  // 1 bit: 10110000 over 01000000, colours red (0) and blue (1).
  const BYTE bits[8] = {0x40, 0, 0, 0, 0xB0, 0, 0, 0};
  Info info = InfoFor(4, 2, 1, {0xFF0000, 0x0000FF});
  HBITMAP hbm = CreateInit(ps.hps(), info, bits);
  ASSERT_NE(hbm, NULLHANDLE);
  POINTL at{0, 0};
  // A 1-bit bitmap takes the colours given: 1 the foreground, 0 the background.
  WinDrawBitmap(ps.hps(), hbm, nullptr, &at, 0x00FF00, 0x000000, DBM_NORMAL);
  // The red and blue of the bitmap's own table do not appear. The right half keeps the white of
  // the PS, which is neither colour asked for and so shows as a question mark.
  EXPECT_EQ(ps.Picture(0x00FF00, 0x000000), (Picture{"#.##????", ".#..????"}));
  // With image attributes a 1-bit bitmap takes the PS's colours: 1 foreground, 0 back.
  GpiSetColor(ps.hps(), 0x000000);
  GpiSetBackColor(ps.hps(), 0xFFFFFF);
  POINTL right{4, 0};
  // The two zeros passed as colours would paint both kinds of pel alike if they were used; the
  // picture shows that the PS's colours are taken instead.
  WinDrawBitmap(ps.hps(), hbm, nullptr, &right, 0, 0, DBM_IMAGEATTRS);
  EXPECT_EQ(ps.Picture(0x000000, 0xFFFFFF)[0].substr(4), "#.##");

  BITMAPINFOHEADER2 longForm{};
  // The caller sets cbFix before the query, as it tells which form of the header is to be filled.
  longForm.cbFix = sizeof longForm;
  ASSERT_TRUE(GpiQueryBitmapParameters(hbm, &longForm));
  EXPECT_EQ(longForm.cx, 4u);
  EXPECT_EQ(longForm.cy, 2u);
  EXPECT_EQ(longForm.cBitCount, 1);
  // The 12-byte form carries 16-bit sizes.
  struct {
    ULONG cbFix;
    USHORT cx, cy, cPlanes, cBitCount;
  } shortForm{12, 0, 0, 0, 0};
  // The structure is really 12 bytes long despite the cast, so the query has to go by cbFix and
  // write no further.
  ASSERT_TRUE(GpiQueryBitmapParameters(hbm, reinterpret_cast<PBITMAPINFOHEADER2>(&shortForm)));
  EXPECT_EQ(shortForm.cx, 4);
  EXPECT_EQ(shortForm.cBitCount, 1);
  EXPECT_TRUE(GpiDeleteBitmap(hbm));
  EXPECT_FALSE(GpiQueryBitmapParameters(hbm, &longForm));

  // A width of zero is refused, and so is a depth of 7 bits below; both answer the null handle.
  Info bad = InfoFor(0, 2, 24);
  EXPECT_EQ(GpiCreateBitmap(ps.hps(), reinterpret_cast<BITMAPINFOHEADER2*>(&bad.head), 0, nullptr,
                            nullptr),
            NULLHANDLE);
  Info odd = InfoFor(2, 2, 7);
  EXPECT_EQ(GpiCreateBitmap(ps.hps(), reinterpret_cast<BITMAPINFOHEADER2*>(&odd.head), 0, nullptr,
                            nullptr),
            NULLHANDLE);
  LONG formats[2];
  // The 2 counts LONGs, not formats: one format is a pair of planes and bits per pel, here 1 and
  // 24.
  ASSERT_TRUE(GpiQueryDeviceBitmapFormats(ps.hps(), 2, formats));
  EXPECT_EQ(formats[0], 1);
  EXPECT_EQ(formats[1], 24);
}

TEST(Bitmaps, SelectionGuardsDeletion) {
  MemoryPS a(2, 2), b(2, 2);
  HBITMAP hbm = NewBitmap24(a.hps(), 2, 2);
  EXPECT_EQ(GpiSetBitmap(a.hps(), hbm), a.bitmap()) << "answers the bitmap selected before";
  // A bitmap can be selected in one PS at a time. The failure leaves the selection in the first PS
  // as it was, which is why the deletion that follows fails as well.
  EXPECT_EQ(GpiSetBitmap(b.hps(), hbm), HBM_ERROR) << "selected in another PS";
  EXPECT_FALSE(GpiDeleteBitmap(hbm));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_HBITMAP_BUSY);
  EXPECT_EQ(GpiSetBitmap(a.hps(), a.bitmap()), hbm);
  EXPECT_TRUE(GpiDeleteBitmap(hbm));
  // The handle went stale with the first deletion, so neither a second deletion nor a selection
  // accepts it.
  EXPECT_FALSE(GpiDeleteBitmap(hbm));
  EXPECT_EQ(GpiSetBitmap(a.hps(), hbm), HBM_ERROR);
}

TEST(Bitmaps, RasterOperationsCombineSourcePatternAndTarget) {
  // The bits of the three values overlap in part, so the operations give different results. S &
  // ~D, for example, is 0x03C003 and S & D is 0x0C300C. The mask in the table drops the top byte
  // that ~ sets in a 32-bit LONG: ~S is 0xFFF00FF0 and becomes 0xF00FF0.
  const LONG S = 0x0FF00F, D = 0x3C3C3C, P = 0x808080;
  struct Case {
    LONG rop;
    LONG expected;
  } cases[] = {{ROP_SRCCOPY, S},
               {ROP_SRCAND, S & D},
               {ROP_SRCPAINT, S | D},
               {ROP_SRCINVERT, S ^ D},
               {ROP_NOTSRCCOPY, ~S & 0xFFFFFF},
               {ROP_DSTINVERT, ~D & 0xFFFFFF},
               {ROP_ZERO, 0},
               {ROP_ONE, 0xFFFFFF},
               {ROP_PATCOPY, P},
               {ROP_SRCERASE, S & ~D & 0xFFFFFF}};
  MemoryPS src(2, 2);
  src.Fill(S);
  for (const Case& c : cases) {
    // A fresh target for each operation, since the result depends on what was there before.
    MemoryPS dst(2, 2);
    dst.Fill(D);
    GpiSetColor(dst.hps(), P);
    // Three points mean no stretching: the target's lower left, its upper right, which is
    // excluded, and the source's lower left.
    POINTL pts[3] = {{0, 0}, {2, 2}, {0, 0}};
    ASSERT_EQ(GpiBitBlt(dst.hps(), src.hps(), 3, pts, c.rop, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(dst.Pel(1, 1), c.expected) << "rop " << std::hex << c.rop;
  }
}

TEST(Bitmaps, BlitsStretchAndCopyWithinOnePS) {
  MemoryPS ps(8, 4);
  POINTL p{0, 0};
  GpiSetColor(ps.hps(), 0x000000);
  GpiSetPel(ps.hps(), &p);  // a 2x2 picture: black at the lower left, white elsewhere
  // A fourth point gives the source's upper right. Two pels by two go to four by four, so the
  // black pel at (0, 0) becomes the block from (4, 0) to (5, 1).
  POINTL stretch[4] = {{4, 0}, {8, 4}, {0, 0}, {2, 2}};
  ASSERT_EQ(GpiBitBlt(ps.hps(), ps.hps(), 4, stretch, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(ps.Picture(), (Picture{"........", "........", "....##..", "#...##.."}));
  // WinDrawBitmap stretches into a rectangle and halftones.
  MemoryPS out(4, 4);
  RECTL into{0, 0, 4, 4};
  RECTL part{0, 0, 2, 2};
  // With DBM_STRETCH the point argument is read as a whole rectangle, hence the cast; the other
  // modes here pass a plain point.
  ASSERT_TRUE(WinDrawBitmap(out.hps(), ps.bitmap(), &part, reinterpret_cast<POINTL*>(&into), 0, 0,
                            DBM_STRETCH));
  EXPECT_EQ(out.Picture(), (Picture{"....", "....", "##..", "##.."}));
  out.Fill(0xFF0000);
  POINTL at{0, 0};
  RECTL four{4, 0, 8, 4};
  ASSERT_TRUE(WinDrawBitmap(out.hps(), ps.bitmap(), &four, &at, 0, 0, DBM_HALFTONE | DBM_INVERT));
  // Halftoning draws the pels whose x + y is even and leaves the red of the target on the others.
  // The question marks are white pels inverted to black.
  EXPECT_EQ(out.Picture(0xFF0000, 0xFFFFFF), (Picture{"#?#?", "?#?#", "#.#?", ".#?#"}));
  EXPECT_EQ(out.Pel(0, 0), 0xFFFFFF) << "inverted black";
  EXPECT_EQ(out.Pel(2, 2), 0x000000) << "inverted white";
}
