// Whole-row fills, row copies and clipped text masks give the pels of the pel-by-pel
// path: every operation is drawn under an update area as it is, with a clip path that
// hides nothing (which keeps it on the pel-by-pel path), and unclipped; the three must
// agree inside the update area and leave every pel outside it alone.
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../canvas.h"
#include "memory_ps.h"

namespace {

constexpr LONG kCx = 24, kCy = 18;
constexpr LONG kMin = std::numeric_limits<LONG>::min(), kMax = std::numeric_limits<LONG>::max();

using Pels = std::vector<uint32_t>;  // premultiplied ARGB, bottom row first

uint32_t* Row(cairo_surface_t* s, LONG y) {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                     size_t(kCy - 1 - y) *
                                         size_t(cairo_image_surface_get_stride(s)));
}

// Runs fn(row, y) over the canvas's rows under its lock.
template <typename F>
void WithRows(os2gpi::Canvas& canvas, F fn) {
  std::lock_guard hold(canvas.lock());
  cairo_surface_t* s = canvas.AcquireSurface();
  cairo_surface_flush(s);
  for (LONG y = 0; y < kCy; ++y) fn(Row(s, y), y);
  cairo_surface_mark_dirty(s);
  cairo_surface_destroy(s);
}

// A canvas of opaque, half transparent and transparent pels of varied colours.
std::shared_ptr<os2gpi::Canvas> Patterned(uint32_t seed) {
  auto canvas = os2gpi::Canvas::Create(kCx, kCy);
  WithRows(*canvas, [&](uint32_t* row, LONG y) {
    for (LONG x = 0; x < kCx; ++x) {
      uint32_t a = (x + y + seed) % 3 == 0 ? 0 : (x * 7 + y + seed) % 3 == 0 ? 0x80 : 0xFF;
      uint32_t r = (x * 37 + seed) % (a + 1), g = (y * 53) % (a + 1), b = (x * y + 11) % (a + 1);
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  });
  return canvas;
}

Pels Read(os2gpi::Canvas& canvas) {
  Pels pels;
  WithRows(canvas, [&](uint32_t* row, LONG) { pels.insert(pels.end(), row, row + kCx); });
  return pels;
}

// A window PS in RGB colours over the canvas, limited to the update area when there is
// one; hideNothing adds a clip path over the whole canvas.
HPS WindowPS(const std::shared_ptr<os2gpi::Canvas>& canvas, const std::optional<RECTL>& update,
             bool hideNothing) {
  HPS hps = os2gpi::CreateWindowPS(canvas, 0x80000001, update ? &*update : nullptr, "10.Helv",
                                   0x000000, 0xFFFFFF);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  if (hideNothing) {
    GpiBeginPath(hps, 1);
    MoveTo(hps, 0, 0);
    BoxTo(hps, DRO_OUTLINE, kCx - 1, kCy - 1);
    GpiEndPath(hps);
    GpiSetClipPath(hps, 1, SCP_AND);
  }
  return hps;
}

struct Operation {
  const char* name;
  std::function<void(HPS, const RECTL&)> draw;
  bool farCoordinates;  // takes rectangles at the ends of the coordinate range
};

// The sources of the blits: a window canvas with transparent pels and an opaque bitmap.
struct Sources {
  std::shared_ptr<os2gpi::Canvas> canvas = Patterned(5);
  HPS window = WindowPS(canvas, std::nullopt, false);
  MemoryPS bitmap{9, 7};
  Sources() {
    for (LONG y = 0; y < 7; ++y)
      for (LONG x = 0; x < 9; ++x) {
        GpiSetColor(bitmap.hps(), LONG(x * 0x1C0000 + y * 0x2400 + 0x40));
        POINTL p{x, y};
        GpiSetPel(bitmap.hps(), &p);
      }
  }
  ~Sources() { os2gpi::DestroyWindowPS(window); }
};

std::vector<Operation> Operations(const Sources& src) {
  return {
      {"WinFillRect", [](HPS hps, const RECTL& r) { WinFillRect(hps, &r, 0x3060C0); }, true},
      {"WinDrawBorder",
       [](HPS hps, const RECTL& r) {
         WinDrawBorder(hps, &r, 2, 3, 0x102030, 0xA0B0C0, DB_INTERIOR);
       },
       true},
      {"WinDrawBorder xor",
       [](HPS hps, const RECTL& r) { WinDrawBorder(hps, &r, 1, 1, 0xFFFFFF, 0, DB_PATINVERT); },
       true},
      {"GpiErase", [](HPS hps, const RECTL&) { GpiErase(hps); }, true},
      {"GpiBox",
       [](HPS hps, const RECTL& r) {
         GpiSetColor(hps, 0x00A050);
         MoveTo(hps, r.xLeft, r.yBottom);
         BoxTo(hps, DRO_FILL, r.xRight - 1, r.yTop - 1);
       },
       false},
      {"WinDrawText",
       [](HPS hps, const RECTL& r) {
         RECTL rc = r;
         WinDrawText(hps, -1, "Wg~ly", &rc, 0x800000, 0xF0E0D0, DT_ERASERECT | DT_MNEMONIC);
       },
       true},
      {"GpiCharStringAt",
       [](HPS hps, const RECTL& r) {
         POINTL at{r.xLeft, r.yBottom};
         GpiCharStringAt(hps, &at, 6, "WAVgj|");
       },
       false},
      {"GpiBitBlt",
       [&src](HPS hps, const RECTL& r) {
         const POINTL pts[3] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}, {-2, 1}};
         GpiBitBlt(hps, src.window, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
       },
       true},
      {"GpiBitBlt onto itself",
       [](HPS hps, const RECTL& r) {
         const POINTL pts[3] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}, {1, 2}};
         GpiBitBlt(hps, hps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
       },
       true},
      {"WinDrawBitmap",
       [&src](HPS hps, const RECTL& r) {
         POINTL at{r.xLeft, r.yBottom};
         WinDrawBitmap(hps, src.bitmap.bitmap(), nullptr, &at, 0, 0, DBM_NORMAL);
       },
       true},
  };
}

Pels Draw(const Operation& op, const RECTL& figure, const std::optional<RECTL>& update,
          bool hideNothing) {
  auto canvas = Patterned(0);
  HPS hps = WindowPS(canvas, update, hideNothing);
  op.draw(hps, figure);
  os2gpi::DestroyWindowPS(hps);
  return Read(*canvas);
}

bool InUpdate(const std::optional<RECTL>& u, LONG x, LONG y) {
  return !u || (x >= u->xLeft && x < u->xRight && y >= u->yBottom && y < u->yTop);
}

// The first pel (x, y) where the two differ, as text; empty when they agree.
std::string FirstDifference(const Pels& a, const Pels& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return "pel (" + std::to_string(i % kCx) + ", " + std::to_string(i / kCx) + ")";
  return "";
}

}  // namespace

TEST(FastPaths, AgreeWithThePelByPelPathAndTheClip) {
  const RECTL figures[] = {
      {-5, -4, 9, 8},          // over the lower left corner
      {15, 11, 40, 30},        // over the upper right corner
      {3, 4, 12, 9},           // inside
      {-100, -100, 100, 100},  // over the whole canvas
      {10, 10, 5, 5},          // inverted: nothing
      {7, 7, 8, 8},            // one pel
      {kMin, kMin, kMax, kMax},
      {kMax - 3, kMax - 3, kMax, kMax},
  };
  const std::optional<RECTL> updates[] = {std::nullopt, RECTL{2, 3, 15, 12}, RECTL{-5, 10, 30, 40},
                                          RECTL{0, 0, kCx, kCy}, RECTL{6, 6, 6, 9}};
  Sources sources;
  Pels original = Read(*Patterned(0));
  for (const Operation& op : Operations(sources))
    for (const RECTL& f : figures) {
      bool far = f.xLeft == kMin || f.xRight == kMax;
      if (far && !op.farCoordinates) continue;
      Pels unclipped = Draw(op, f, std::nullopt, false);
      for (const std::optional<RECTL>& u : updates) {
        std::string where =
            std::string(op.name) + " of (" + std::to_string(f.xLeft) + ", " +
            std::to_string(f.yBottom) + ", " + std::to_string(f.xRight) + ", " +
            std::to_string(f.yTop) + ")" +
            (u ? " in (" + std::to_string(u->xLeft) + ", " + std::to_string(u->yBottom) + ", " +
                     std::to_string(u->xRight) + ", " + std::to_string(u->yTop) + ")"
               : "");
        Pels fast = Draw(op, f, u, false);
        EXPECT_EQ(FirstDifference(fast, Draw(op, f, u, true)), "")
            << where << ": the pel-by-pel path differs";
        Pels expected = original;
        for (size_t i = 0; i < expected.size(); ++i)
          if (InUpdate(u, LONG(i % kCx), LONG(i / kCx))) expected[i] = unclipped[i];
        EXPECT_EQ(FirstDifference(fast, expected), "")
            << where << ": differs from the unclipped drawing cut to the update area";
      }
    }
}

TEST(FastPaths, ClipPathsKeepEveryPelTheirFigureCovers) {
  // A triangle partly off the canvas: a fill clipped by it paints what an area of the same
  // figure paints, wherever the drawing's box is cut.
  auto triangle = [](HPS hps) {
    MoveTo(hps, -10, -3);
    LineTo(hps, 30, 5);
    LineTo(hps, 8, 25);
  };
  MemoryPS area(kCx, kCy);
  MoveTo(area.hps(), -10, -3);
  GpiBeginArea(area.hps(), BA_BOUNDARY);
  triangle(area.hps());
  GpiEndArea(area.hps());

  for (const RECTL& fill : {RECTL{0, 0, kCx, kCy}, RECTL{5, 2, 19, 30}}) {
    MemoryPS ps(kCx, kCy);
    GpiBeginPath(ps.hps(), 1);
    triangle(ps.hps());
    GpiEndPath(ps.hps());
    ASSERT_TRUE(GpiSetClipPath(ps.hps(), 1, SCP_AND));
    WinFillRect(ps.hps(), &fill, 0x000000);
    GpiSetClipPath(ps.hps(), 0, SCP_RESET);
    for (LONG y = 0; y < kCy; ++y)
      for (LONG x = 0; x < kCx; ++x) {
        bool inFill = x >= fill.xLeft && x < fill.xRight && y >= fill.yBottom && y < fill.yTop;
        LONG want = inFill && area.Pel(x, y) == 0 ? 0x000000 : 0xFFFFFF;
        EXPECT_EQ(ps.Pel(x, y), want) << x << ", " << y;
      }
  }
}

TEST(FastPaths, LinesFarOffTheCanvasDrawOnlyTheirVisiblePels) {
  // A line between the ends of the coordinate range crosses the canvas's diagonal.
  MemoryPS ps(kCx, kCy);
  MoveTo(ps.hps(), kMin, kMin);
  LineTo(ps.hps(), kMax, kMax);
  for (LONG i = 0; i < kCy; ++i) EXPECT_EQ(ps.Pel(i, i), 0x000000) << i;
  EXPECT_EQ(ps.Count(0x000000), kCy);
}

TEST(FastPaths, CanvasesAndBitmapsStayWithinTheLargestSide) {
  auto canvas = os2gpi::Canvas::Create(20000, 100);
  EXPECT_EQ(canvas->width(), os2gpi::kMaxCanvasSide);
  EXPECT_EQ(canvas->height(), 100);
  canvas->Resize(50, 1 << 20);
  EXPECT_EQ(canvas->height(), os2gpi::kMaxCanvasSide);
  MemoryPS ps(2, 2);
  EXPECT_EQ(NewBitmap24(ps.hps(), os2gpi::kMaxCanvasSide + 1, 1), NULLHANDLE)
      << "a bitmap whose pels would not fit is refused, not cut";
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_INV_BITMAP_DIMENSION);
}
