// Canvases: sizes, resizing anchored at the lower left, and drawing from several
// threads while the canvas changes size.
#include <atomic>
#include <thread>

#include "../canvas.h"
#include "os2/pmgpi.h"
#include <gtest/gtest.h>

TEST(Canvas, ResizeKeepsPelsAtTheLowerLeft) {
  auto canvas = os2gpi::Canvas::Create(4, 3);
  EXPECT_EQ(canvas->width(), 4);
  HPS hps = os2gpi::CreateWindowPS(canvas, 0x80000042, nullptr, "8.Helv", 0x000000, 0xFFFFFF);
  ASSERT_NE(hps, NULLHANDLE);
  EXPECT_EQ(os2gpi::WindowOfPS(hps), 0x80000042u);
  // Puts the PS in RGB mode, so that 0xFF0000 is a colour and not an index.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  GpiSetColor(hps, 0xFF0000);
  POINTL p{0, 0};
  GpiSetPel(hps, &p);
  ASSERT_TRUE(os2gpi::DestroyWindowPS(hps));
  EXPECT_FALSE(os2gpi::DestroyWindowPS(hps));
  // The red pel lay in the third row from the top and must now be in the fifth: a plain copy from
  // the top of the buffer would misplace it.
  canvas->Resize(6, 5);
  EXPECT_EQ(canvas->width(), 6);
  EXPECT_EQ(canvas->height(), 5);
  hps = os2gpi::CreateWindowPS(canvas, 0x80000042, nullptr, "8.Helv", 0, 0xFFFFFF);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  EXPECT_EQ(GpiQueryPel(hps, &p), 0xFF0000);
  // The surface comes with a reference that the test gives back below. It is flushed before its
  // memory is read directly.
  cairo_surface_t* s = canvas->AcquireSurface();
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  // Byte 3 is the alpha of the top left pel on a little-endian machine.
  EXPECT_EQ(data[3], 0) << "new pels (the top row) are transparent";
  cairo_surface_destroy(s);
  EXPECT_FALSE(GpiDestroyPS(hps)) << "a window's PS is released, not destroyed";
  os2gpi::DestroyWindowPS(hps);
}

TEST(Canvas, WindowPSStartsWithTheWindowColoursAndClip) {
  auto canvas = os2gpi::Canvas::Create(10, 10);
  RECTL update{0, 0, 5, 10};
  HPS hps = os2gpi::CreateWindowPS(canvas, 0x80000043, &update, "10.Courier", 0x0000FF, 0x00FF00);
  GpiErase(hps);
  POINTL corner{9, 9};
  // The box runs from (0, 0) to (9, 9), so its left edge passes through (0, 5). It is drawn before
  // any colour is set, in the colours the window gave.
  GpiBox(hps, DRO_OUTLINE, &corner, 0, 0);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL all{0, 0, 10, 10};
  // Intersecting with the whole canvas changes nothing and serves to ask for the shape of the
  // clip.
  EXPECT_EQ(GpiIntersectClipRectangle(hps, &all), RGN_RECT);
  POINTL inside{2, 2}, edge{0, 5}, outside{7, 2};
  EXPECT_EQ(GpiQueryPel(hps, &inside), 0x00FF00) << "erased to the window's background";
  EXPECT_EQ(GpiQueryPel(hps, &edge), 0x0000FF) << "drawn in the window's foreground";
  EXPECT_EQ(GpiQueryPel(hps, &outside), GPI_ALTERROR) << "outside the update area";
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  EXPECT_EQ(fm.fsType & FM_TYPE_FIXED, FM_TYPE_FIXED) << "the window's font";
  os2gpi::DestroyWindowPS(hps);
}

TEST(Canvas, DrawingFromThreadsWhileResizing) {
  auto canvas = os2gpi::Canvas::Create(50, 50);
  std::atomic<bool> stop{false};
  std::vector<std::thread> painters;
  for (int t = 0; t < 4; ++t)
    painters.emplace_back([&, t] {
      // The painters share the canvas, but each has a PS and a window handle of its own.
      HPS hps = os2gpi::CreateWindowPS(canvas, 0x80000100 + t, nullptr, "8.Helv", 0, 0xFFFFFF);
      while (!stop) {
        // The rectangle is often larger than the canvas, whose width goes from 20 to 79 and height
        // from 70 down to 21, so the drawing has to be clipped to the size of the moment.
        RECTL r{0, 0, 60, 60};
        WinFillRect(hps, &r, CLR_RED);
        WinDrawText(hps, -1, "paint", &r, CLR_BLUE, CLR_WHITE, DT_CENTER);
      }
      os2gpi::DestroyWindowPS(hps);
    });
  for (int i = 0; i < 200; ++i) canvas->Resize(20 + i % 60, 70 - i % 50);
  stop = true;
  // The threads use canvas and stop by reference, so they must end before these go out of scope.
  for (auto& th : painters) th.join();
  EXPECT_EQ(canvas->width(), 20 + 199 % 60);
}
