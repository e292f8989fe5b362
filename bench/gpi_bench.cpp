// Drawing speed: a fill of a 1024x768 window canvas, a blit of a 640x480 bitmap and 50
// lines of text, each against the same work done directly with Cairo on an image surface
// of the same size, the two timed one right after the other in each round.
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_harness.h"

#include "gpi/canvas.h"
#include "os2/pmgpi.h"

namespace {

using namespace quillarn_bench;
constexpr int kRounds = 15;
constexpr LONG kWidth = 1024, kHeight = 768;
constexpr LONG kBitmapWidth = 640, kBitmapHeight = 480;
constexpr int kLines = 50;
constexpr const char* kLine = "The quick brown fox jumps over the lazy dog, 0123456789 times.";

// A window PS over a canvas of the window's size, in RGB colours.
class WindowCanvas {
 public:
  WindowCanvas() : canvas_(os2gpi::Canvas::Create(kWidth, kHeight)) {
    hps_ = os2gpi::CreateWindowPS(canvas_, 0x80000001, nullptr, "10.Helv", 0x000000, 0xFFFFFF);
    // With LCOLF_RGB, colour values in this PS are direct 0xRRGGBB numbers. Without it, a value
    // such as 0x336699 in Fill would be taken as an index into the default colour table.
    GpiCreateLogColorTable(hps_, 0, LCOLF_RGB, 0, 0, nullptr);
  }
  // The destructor body runs before the members go, so the PS is destroyed while canvas_ still
  // holds its reference.
  ~WindowCanvas() { os2gpi::DestroyWindowPS(hps_); }
  // A copy would destroy the same PS a second time.
  WindowCanvas(const WindowCanvas&) = delete;
  WindowCanvas& operator=(const WindowCanvas&) = delete;
  HPS hps() const { return hps_; }

 private:
  std::shared_ptr<os2gpi::Canvas> canvas_;
  HPS hps_ = NULLHANDLE;
};

// A memory PS holding an opaque 24-bit bitmap with a colour ramp.
class MemoryBitmap {
 public:
  MemoryBitmap() {
    hdc_ = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL size{kBitmapWidth, kBitmapHeight};
    hps_ = GpiCreatePS(0, hdc_, &size, PU_PELS | GPIA_ASSOC);
    BITMAPINFO2 info{};
    // 16 bytes cover the fields from cbFix to cBitCount (4 + 4 + 4 + 2 + 2).
    info.cbFix = 16;
    info.cx = kBitmapWidth;
    info.cy = kBitmapHeight;
    info.cPlanes = 1;
    info.cBitCount = 24;
    // Rows of such a bitmap are padded to 4 bytes. 640 * 3 = 1920 already divides by 4, so the
    // rows lie end to end; another width, such as 641, would need padding here and in the index
    // below.
    std::vector<BYTE> bits(size_t(kBitmapWidth) * 3 * kBitmapHeight);
    for (LONG y = 0; y < kBitmapHeight; ++y)
      for (LONG x = 0; x < kBitmapWidth; ++x) {
        BYTE* p = &bits[(size_t(y) * kBitmapWidth + size_t(x)) * 3];
        // The casts keep the low 8 bits, so the ramp repeats every 256 pels: x = 300 gives 44.
        p[0] = BYTE(x);
        p[1] = BYTE(y);
        p[2] = BYTE(x + y);
      }
    // CBM_INIT fills the bitmap from bits during the call, so the vector may go when the
    // constructor ends.
    hbm_ = GpiCreateBitmap(hps_, reinterpret_cast<const BITMAPINFOHEADER2*>(&info), CBM_INIT,
                           bits.data(), &info);
    GpiSetBitmap(hps_, hbm_);
  }
  ~MemoryBitmap() {
    // The bitmap must leave the PS before it can be deleted, and the PS goes before the device
    // context it is associated with.
    GpiSetBitmap(hps_, NULLHANDLE);
    GpiDeleteBitmap(hbm_);
    GpiDestroyPS(hps_);
    DevCloseDC(hdc_);
  }
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;
  HPS hps() const { return hps_; }

 private:
  HDC hdc_ = NULLHANDLE;
  HPS hps_ = NULLHANDLE;
  HBITMAP hbm_ = NULLHANDLE;
};

// A Cairo image surface of the window's size and a context on it.
struct CairoTarget {
  // Members are initialised in the order of declaration, so surface must stay above cr, which is
  // made from it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  ~CairoTarget() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

// Each operation runs n times on the layer and n times on Cairo, one right after the other.
double Fill(int n) {
  WindowCanvas window;
  RECTL all{0, 0, kWidth, kHeight};
  LONG colour = 0;
  // The clock starts after the window is made, and the result is computed before the destructors
  // run, so setup and teardown stay out of the time.
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    WinFillRect(window.hps(), &all, colour);
    // The XOR switches between 0 and 0x336699, so each fill changes the pels left by the one
    // before.
    colour ^= 0x336699;
  }
  return Seconds(Clock::now() - start);
}

double FillCairo(int n) {
  CairoTarget target;
  double shade = 0;
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    cairo_set_source_rgb(target.cr, shade, 0.4, 0.6);
    cairo_rectangle(target.cr, 0, 0, kWidth, kHeight);
    cairo_fill(target.cr);
    cairo_surface_flush(target.surface);
    // Switches between 0 and 0.2, so successive fills differ here too.
    shade = 0.2 - shade;
  }
  return Seconds(Clock::now() - start);
}

double Blit(int n) {
  WindowCanvas window;
  MemoryBitmap bitmap;
  // The target's lower left corner, its upper right corner (not included) and the source's lower
  // left corner. The target spans 640 x 480 pels, the bitmap's own size, and three points ask for
  // no stretching.
  const POINTL points[3] = {{100, 100}, {100 + kBitmapWidth, 100 + kBitmapHeight}, {0, 0}};
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i)
    GpiBitBlt(window.hps(), bitmap.hps(), 3, points, ROP_SRCCOPY, BBO_IGNORE);
  return Seconds(Clock::now() - start);
}

double BlitCairo(int n) {
  CairoTarget target;
  cairo_surface_t* source =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBitmapWidth, kBitmapHeight);
  cairo_t* paint = cairo_create(source);
  cairo_set_source_rgb(paint, 0.2, 0.5, 0.8);
  cairo_paint(paint);
  cairo_destroy(paint);
  // The same place as the window's blit: Cairo counts rows from the top.
  double x = 100, y = kHeight - 100 - kBitmapHeight;
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    // SOURCE replaces the target's pixels instead of blending over them, as ROP_SRCCOPY does in
    // Blit.
    cairo_set_operator(target.cr, CAIRO_OPERATOR_SOURCE);
    // The offset must equal the rectangle's corner, or the bitmap's pixels would be shifted inside
    // it. Here y is 768 - 100 - 480 = 188.
    cairo_set_source_surface(target.cr, source, x, y);
    cairo_rectangle(target.cr, x, y, kBitmapWidth, kBitmapHeight);
    cairo_fill(target.cr);
    cairo_surface_flush(target.surface);
  }
  const double seconds = Seconds(Clock::now() - start);
  // The target's context still has this surface as its source and keeps its own reference until
  // target is destroyed.
  cairo_surface_destroy(source);
  return seconds;
}

double Text(int n) {
  WindowCanvas window;
  const LONG count = LONG(std::string(kLine).size());
  const auto start = Clock::now();
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < kLines; ++i) {
      // Baselines run from 754 down to 19 for the last line (754 - 49 * 15), so all 50 lie inside
      // the window.
      POINTL at{4, kHeight - 14 - i * 15};
      GpiCharStringAt(window.hps(), &at, count, kLine);
    }
  return Seconds(Clock::now() - start);
}

double TextCairo(int n) {
  CairoTarget target;
  cairo_select_font_face(target.cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(target.cr, 13);
  cairo_set_source_rgb(target.cr, 0, 0, 0);
  const auto start = Clock::now();
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < kLines; ++i) {
      // The same baselines counted from the top: 14 to 749, which is 768 - 19.
      cairo_move_to(target.cr, 4, 14 + i * 15);
      cairo_show_text(target.cr, kLine);
    }
    cairo_surface_flush(target.surface);
  }
  return Seconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench("gpi_bench",
              "Times the drawing layer: a fill of a 1024x768 window canvas, a blit of a 640x480\n"
              "bitmap and 50 lines of text, each against the same work done directly with Cairo\n"
              "on an image surface of the same size.");
  bench.Parse(argc, argv);
  struct Operation {
    const char* title;
    double (*ours)(int);
    double (*cairo)(int);
    int times;  // in one round
  };
  const Operation operations[] = {
      {"Fill a 1024x768 window", Fill, FillCairo, 200},
      {"Blit a 640x480 bitmap", Blit, BlitCairo, 200},
      {"Draw 50 lines of text", Text, TextCairo, 20},
  };
  for (const Operation& op : operations) {
    const int times = bench.quick() ? 1 : op.times;
    Figure& figure = bench.Add(std::string(op.title) + ", " + std::to_string(times) +
                                   (times == 1 ? " time" : " times"),
                               "the same with Cairo", 0);
    bench.Part(
        op.title,
        [&] {
          for (int round = 0; round < bench.Rounds(kRounds); ++round) {
            // Kept in a variable because C++ leaves the order of evaluating a call's arguments
            // open; with both calls inside Pair, either could run first.
            const double ours = op.ours(times);
            figure.Pair(ours, op.cairo(times));
          }
        },
        {&figure});
  }
  return bench.Finish();
}
