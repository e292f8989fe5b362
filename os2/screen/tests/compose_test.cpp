// The composed desktop: windows in tree order and z-order, each clipped to its ancestors,
// hidden ones absent; only invalid parts composed again; minimized frames as icons; the
// screenshot file.
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "../../gpi/canvas.h"
#include "../../pm/kernel.h"
#include "../screen.h"
#include "os2/pmtest.h"
#include "screen_fixture.h"

namespace {

using screentest::GuiThread;

// Written as 0xRRGGBB, the form Pel returns, so that a pel can be compared with them directly.
constexpr LONG kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00,
               kMagenta = 0xFF00FF;

// The RGB value of the desktop pel (x, y), counted from the lower left.
LONG Pel(cairo_surface_t* s, LONG x, LONG y) {
  // PM counts y upwards from the bottom, while cairo's row 0 is the top: in a picture 768 high, y
  // = 0 is row 767 and y = 767 is row 0.
  const int row = cairo_image_surface_get_height(s) - 1 - int(y);
  // The stride is in bytes, so the row's offset is added to the byte pointer before the cast to
  // 32-bit pels.
  const auto* p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                    row * cairo_image_surface_get_stride(s));
  // An RGB24 pel takes 32 bits with its top byte unused, so that byte is masked off before a
  // comparison.
  return LONG(p[x] & 0xFFFFFF);
}

// Composes once, when it is made, and reads every pel from that one copy. A later change to the
// windows does not show in it, so the tests make a new one after each change.
struct Composed {
  cairo_surface_t* surface = os2screen::Compose();
  ~Composed() { cairo_surface_destroy(surface); }
  LONG operator()(LONG x, LONG y) const { return Pel(surface, x, y); }
};

// gtest makes a new fixture object, and so a new gui_, for each test, while dir_ is set once for
// the suite. A test waits for idle before it composes, since windows paint on another thread.
class ComposeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dir_ = screentest::SetUpProcess(); }
  void SetUp() override { ASSERT_TRUE(Os2TestIdle(10000)); }
  // Asked of the system rather than written as a constant, and masked to match what Pel returns.
  LONG Background() const {
    return WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0) & 0xFFFFFF;
  }

  static std::string dir_;
  GuiThread gui_;
};
std::string ComposeTest::dir_;

// Child positions count from the parent's lower left corner. The green child at (20, 20) in a
// starts at desktop (120, 120); the blue one starts at (280, 280) and would reach 379, but a ends
// at 299. So (299, 299) is blue and (310, 310) is bare desktop.
TEST_F(ComposeTest, ChildrenOverParentsSiblingsInZOrderClippedToAncestors) {
  HWND a = gui_.Make(HWND_DESKTOP, 100, 100, 200, 200, kRed);
  gui_.Make(a, 20, 20, 50, 50, kGreen);                           // inside a
  gui_.Make(a, 180, 180, 100, 100, kBlue);                        // reaches out of a
  // Covers x 250 to 349 and y 150 to 249, so it shares x 250 to 299 with a; the pel (260, 160)
  // there tells which of the two is on top.
  HWND d = gui_.Make(HWND_DESKTOP, 250, 150, 100, 100, kYellow);  // above a
  gui_.Make(HWND_DESKTOP, 400, 400, 50, 50, kMagenta, 0);         // hidden
  ASSERT_TRUE(Os2TestIdle(10000));
  {
    Composed pel;
    EXPECT_EQ(pel(100, 100), kRed);
    EXPECT_EQ(pel(299, 299), kBlue);  // the child's part inside its parent
    EXPECT_EQ(pel(130, 130), kGreen);
    EXPECT_EQ(pel(260, 160), kYellow);
    EXPECT_EQ(pel(310, 310), Background());  // the child's part outside its parent
    EXPECT_EQ(pel(99, 99), Background());
    EXPECT_EQ(pel(410, 410), Background());  // the hidden window
  }
  // Raising a changes only the shared part: (260, 160) turns red, while (320, 160) lies right of
  // a's edge at 299 and stays yellow.
  gui_.Run([&] { WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); });
  ASSERT_TRUE(Os2TestIdle(10000));
  {
    Composed pel;
    EXPECT_EQ(pel(260, 160), kRed);
    EXPECT_EQ(pel(320, 160), kYellow);
  }
  gui_.Run([&] { WinShowWindow(d, FALSE); });
  ASSERT_TRUE(Os2TestIdle(10000));
  EXPECT_EQ(Composed()(320, 160), Background());
}

// A canvas changed without telling the screen stays as it was composed; the invalidated
// part alone is composed again.
TEST_F(ComposeTest, ComposesOnlyWhatWasInvalidated) {
  HWND w = gui_.Make(HWND_DESKTOP, 300, 300, 100, 100, kRed);
  ASSERT_TRUE(Os2TestIdle(10000));
  // This composition also uses up the invalid area left by making the window; otherwise the blue
  // painted below would be picked up by the next one.
  EXPECT_EQ(Composed()(350, 350), kRed);
  std::shared_ptr<os2gpi::Canvas> canvas;
  {
    // The kernel's lock is held just for the lookup; the shared pointer keeps the canvas alive
    // after it is released.
    std::lock_guard<std::mutex> lock(os2pm::K().mutex);
    canvas = os2pm::FindWindow(w)->canvas;
  }
  ASSERT_TRUE(canvas);
  cairo_surface_t* surface = canvas->AcquireSurface();
  {
    std::lock_guard<std::mutex> lock(canvas->lock());
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
  // Nothing was invalidated, so Compose finds an empty area and copies the kept picture as it is.
  EXPECT_EQ(Composed()(350, 350), kRed);
  // Left, bottom, right, top, with right and top exclusive: x 300 to 339 of the window. (310, 350)
  // lies in that strip and turns blue, (350, 350) lies outside and keeps the old red.
  os2screen::Invalidate({300, 300, 340, 400});
  Composed pel;
  EXPECT_EQ(pel(310, 350), kBlue);
  EXPECT_EQ(pel(350, 350), kRed);
}

TEST_F(ComposeTest, ScreenOverlayIsDrawnAboveWindows) {
  gui_.Make(HWND_DESKTOP, 500, 500, 100, 100, kRed);
  ASSERT_TRUE(Os2TestIdle(10000));
  auto overlay = os2screen::ScreenOverlay();
  ASSERT_EQ(overlay->width(), os2screen::Width());
  cairo_surface_t* surface = overlay->AcquireSurface();
  {
    std::lock_guard<std::mutex> lock(overlay->lock());
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 1, 0);
    // 10 pels square at desktop (540, 540): cairo counts rows from the top.
    cairo_rectangle(cr, 540, os2screen::Height() - 550, 10, 10);
    // On a desktop 768 high the rectangle covers rows 218 to 227, which are y 549 down to 540.
    cairo_fill(cr);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
  os2screen::Invalidate({540, 540, 550, 550});
  {
    Composed pel;
    EXPECT_EQ(pel(545, 545), kGreen);
    EXPECT_EQ(pel(530, 530), kRed);
  }
  surface = overlay->AcquireSurface();
  {
    std::lock_guard<std::mutex> lock(overlay->lock());
    cairo_t* cr = cairo_create(surface);
    // The screen keeps one overlay until Shutdown, so green left in it would show up in later
    // tests. CLEAR makes the pels transparent, and the window below shows again once the area is
    // composed.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
  os2screen::Invalidate({0, 0, os2screen::Width(), os2screen::Height()});
  EXPECT_EQ(Composed()(545, 545), kRed);
}

TEST_F(ComposeTest, MinimizedFrameShowsAsIconAtTheBottom) {
  HWND frame = NULLHANDLE;
  gui_.Run([&] {
    ULONG flags = FCF_TITLEBAR | FCF_MINBUTTON;
    frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, "Iconic", 0, 0, 0, nullptr);
    WinSetWindowPos(frame, HWND_TOP, 400, 300, 200, 150, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  });
  ASSERT_NE(frame, NULLHANDLE);
  ASSERT_TRUE(Os2TestIdle(10000));
  // The middle of the frame, 400 + 100 and 300 + 75. Its colour is not assumed, only remembered to
  // compare with after the restore.
  const LONG framePel = Composed()(500, 375);
  EXPECT_NE(framePel, Background());

  gui_.Run([&] { WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE); });
  ASSERT_TRUE(Os2TestIdle(10000));
  {
    Composed pel;
    EXPECT_EQ(pel(500, 375), Background());  // the frame's own place is empty
    int drawn = 0;                           // the icon and the title in the first slot
    // Counts the pels that differ from the background in the 80 x 56 corner at the lower left.
    // Asking for more than 50 proves something is drawn there without fixing the icon's or the
    // title's exact look.
    for (LONG y = 0; y < 56; ++y)
      for (LONG x = 0; x < 80; ++x) drawn += pel(x, y) != Background();
    EXPECT_GT(drawn, 50);
  }
  gui_.Run([&] { WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE); });
  ASSERT_TRUE(Os2TestIdle(10000));
  {
    Composed pel;
    EXPECT_EQ(pel(500, 375), framePel);
    int drawn = 0;
    for (LONG y = 0; y < 56; ++y)
      for (LONG x = 0; x < 80; ++x) drawn += pel(x, y) != Background();
    EXPECT_EQ(drawn, 0);
  }
  gui_.Run([&] { WinDestroyWindow(frame); });
}

TEST_F(ComposeTest, ScreenshotIsAPngOfTheDesktop) {
  gui_.Make(HWND_DESKTOP, 10, 10, 30, 30, kBlue);
  ASSERT_TRUE(Os2TestIdle(10000));
  const std::string path = dir_ + "/shot.png";
  ASSERT_TRUE(os2screen::Screenshot(path));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 1024);
  EXPECT_EQ(cairo_image_surface_get_height(png), 768);
  EXPECT_EQ(Pel(png, 20, 20), kBlue);
  cairo_surface_destroy(png);
  // The directory does not exist, so cairo cannot open the file and Screenshot has to report the
  // failure.
  EXPECT_FALSE(os2screen::Screenshot(dir_ + "/no/such/dir/shot.png"));
}

}  // namespace
