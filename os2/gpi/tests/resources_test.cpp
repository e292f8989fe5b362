// Pictures from the program's resources: a PNG bitmap (its size, pels, transparency and
// scaling) and a PNG pointer (its hot spot and its drawing at full and half size).
#include <cstdio>

#include "../canvas.h"
#include "memory_ps.h"
#include "testsupport/temp_dir.h"

using Picture = std::vector<std::string>;

// Loads the bitmap resource twice, first with zero width and height to get its own 4 by 2 size,
// then with 8 by 4 to have it scaled. The failing loads cover an id with no resource and one that
// belongs to a pointer.
TEST(Resources, PngBitmapLoadsWithItsPelsAndScales) {
  MemoryPS ps(8, 4);
  HBITMAP hbm = GpiLoadBitmap(ps.hps(), 0, 10, 0, 0);
  ASSERT_NE(hbm, NULLHANDLE);
  BITMAPINFOHEADER2 bmp{};
  bmp.cbFix = sizeof bmp;
  ASSERT_TRUE(GpiQueryBitmapParameters(hbm, &bmp));
  EXPECT_EQ(bmp.cx, 4u);
  EXPECT_EQ(bmp.cy, 2u);
  // The grey is none of the colours expected from the picture, so a pel that is still grey was not
  // painted.
  ps.Fill(0x808080);
  POINTL at{0, 0};
  ASSERT_TRUE(WinDrawBitmap(ps.hps(), hbm, nullptr, &at, 0, 0, DBM_NORMAL));
  // The file's first row is the top one.
  EXPECT_EQ(ps.Pel(0, 1), 0xFF0000);
  EXPECT_EQ(ps.Pel(2, 1), 0x0000FF);
  EXPECT_EQ(ps.Pel(0, 0), 0x000000);
  EXPECT_EQ(ps.Pel(1, 0), 0x808080) << "a transparent pel leaves the target";
  EXPECT_EQ(ps.Pel(3, 0), 0x00FFFF);
  EXPECT_TRUE(GpiDeleteBitmap(hbm));

  // A size other than zero sets the size of the loaded bitmap, here double in both directions.
  HBITMAP big = GpiLoadBitmap(ps.hps(), 0, 10, 8, 4);
  ASSERT_NE(big, NULLHANDLE);
  ASSERT_TRUE(GpiQueryBitmapParameters(big, &bmp));
  EXPECT_EQ(bmp.cx, 8u);
  EXPECT_EQ(bmp.cy, 4u);
  EXPECT_TRUE(GpiDeleteBitmap(big));

  EXPECT_EQ(GpiLoadBitmap(ps.hps(), 0, 11, 0, 0), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(GpiLoadBitmap(ps.hps(), 0, 20, 0, 0), NULLHANDLE) << "a pointer is no bitmap";
}

TEST(Resources, PngPointerDrawsAtFullAndHalfSize) {
  HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, 0, 20);
  ASSERT_NE(hptr, NULLHANDLE);
  LONG xHot, yHot;
  cairo_surface_t* image = os2gpi::PointerImage(hptr, &xHot, &yHot);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(image), 8);
  EXPECT_EQ(xHot, 0);
  // Counted from the bottom of an 8-row picture, the top row is 7.
  EXPECT_EQ(yHot, 7) << "the top left corner";
  cairo_surface_destroy(image);
  MemoryPS ps(10, 8);
  ASSERT_TRUE(WinDrawPointer(ps.hps(), 0, 0, hptr, DP_NORMAL));
  ASSERT_TRUE(WinDrawPointer(ps.hps(), 8, 0, hptr, DP_MINI));
  // At full size the red quarter covers columns 0 to 3 of the top four rows. At half size the
  // picture is 4 by 4 and starts at column 8, so its red quarter is 2 by 2, in rows 3 and 2 from
  // the bottom. The PS ends at column 9, which cuts off only columns that hold no red.
  EXPECT_EQ(ps.Picture(0xFF0000),
            (Picture{"####......", "####......", "####......", "####......", "........##",
                     "........##", "..........", ".........."}));
  EXPECT_TRUE(WinDestroyPointer(hptr));
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 21), NULLHANDLE);
}

TEST(Resources, DrawingSavedAsPng) {
  MemoryPS ps(120, 60);
  GpiSetColor(ps.hps(), 0x3060C0);
  POINTL corner{0, 0};
  GpiMove(ps.hps(), &corner);
  POINTL top{119, 59};
  GpiBox(ps.hps(), DRO_OUTLINE, &top, 20, 20);
  POINTL centre{30, 30};
  GpiMove(ps.hps(), &centre);
  GpiSetPattern(ps.hps(), PATSYM_DIAG1);
  // The multiplier is a fixed-point 20.0, which gives a radius of 20 with the default arc
  // parameters.
  GpiFullArc(ps.hps(), DRO_OUTLINEFILL, MAKEFIXED(20, 0));
  RECTL r{55, 10, 115, 50};
  WinDrawText(ps.hps(), -1, "~Gauge", &r, 0x000000, 0, DT_MNEMONIC | DT_CENTER | DT_VCENTER);
  HPOINTER info = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONINFORMATION, FALSE);
  WinDrawPointer(ps.hps(), 85, 20, info, DP_MINI);
  // The picture for a person to look at.
  MemoryPS copy(120, 60);
  // The target's lower left corner, its upper right corner, which is itself excluded, and the
  // source's lower left corner.
  POINTL pts[3] = {{0, 0}, {120, 60}, {0, 0}};
  GpiBitBlt(copy.hps(), ps.hps(), 3, pts, ROP_SRCCOPY, BBO_IGNORE);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 60);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Cairo stores the top row first while PS rows count from the bottom, so PS row 0 goes to image
  // row 59.
  for (LONG y = 0; y < 60; ++y)
    for (LONG x = 0; x < 120; ++x)
      reinterpret_cast<uint32_t*>(data + (59 - y) * cairo_image_surface_get_stride(s))[x] =
          uint32_t(copy.Pel(x, y));
  // The pels were written straight into memory, so Cairo has to be told before it reads the
  // surface.
  cairo_surface_mark_dirty(s);
  const testsupport::ScreenshotDir shots("gpi-drawing");
  const std::string path = shots.Host("drawing.png");
  EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  // Column 60 is in the middle of the edge, clear of the rounded corners, and reading it from the
  // copy checks the blit as well.
  EXPECT_EQ(copy.Pel(60, 0), 0x3060C0) << "the box's bottom edge";
}
