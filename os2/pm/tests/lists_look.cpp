// How a list box, a combination box with its list dropped and a scroll bar look: the
// screenshot shows the selected row in the highlight colours and the list above the
// window below it.
#include <cairo.h>

#include "lists_fixture.h"
#include "testsupport/temp_dir.h"

namespace {

using liststest::Fill;
using liststest::Send;

// Cairo stores the rows from the top down while window coordinates count from the bottom, so the
// row is flipped: in a picture 600 pels high, y 0 is row 599. Both coordinates must lie inside the
// picture, as nothing here checks them.
LONG PixelAt(cairo_surface_t* png, LONG x, LONG yFromBottom) {
  const int stride = cairo_image_surface_get_stride(png);
  const int height = cairo_image_surface_get_height(png);
  const auto* row = cairo_image_surface_get_data(png) + size_t(height - 1 - yFromBottom) * stride;
  const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
  // Dropping the alpha byte leaves 0x00RRGGBB, the form WinQuerySysColor returns, so the two
  // compare directly.
  return LONG(argb & 0xFFFFFF);
}

TEST(ListsLook, TheControlsOnTheScreen) {
  testsupport::ScreenshotDir dir("lists-look");
  const std::string png = dir.Host("lists.png");
  {
    liststest::GuiThread gui;
    const HWND list = gui.Make(WC_LISTBOX, LS_EXTENDEDSEL | LS_HORZSCROLL, 20, 150, 220, 180, 1);
    Fill(list, {"README.TXT", "quillarn/source/main.cpp with a long name that scrolls",
                "quillarn/source/list.cpp", "docs/index.html", "setup.cmd", "LICENSE"});
    Send(list, LM_SELECTITEM, MPFROMLONG(2), MPFROMLONG(TRUE));
    const HWND combo = gui.Make(WC_COMBOBOX, CBS_DROPDOWNLIST, 280, 200, 150, 110, 2);
    Fill(combo, {"A:", "C:", "D:"});
    Send(combo, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
    // Shares the combination box's rectangle: that spans y 200 to 310 with its list, the button y
    // 220 to 250, so the dropped list has to cover it.
    const HWND below = gui.Make(WC_BUTTON, BS_PUSHBUTTON, 280, 220, 150, 30, 3, nullptr, "Under");
    ASSERT_NE(below, NULLHANDLE);
    Send(combo, CBM_SHOWLIST, MPFROMLONG(TRUE));
    SBCDATA data{sizeof(SBCDATA), 0, 0, 100, 40, 10, 100};
    gui.Make(WC_SCROLLBAR, SBS_HORZ, 20, 100, 220, 18, 4, &data);
    // Painting must have settled before the picture is taken, or the pixels read below could be
    // stale.
    ASSERT_TRUE(Os2TestIdle(20000));
    ASSERT_TRUE(Os2TestScreenshot(png.c_str()));

    cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    RECTL r{};
    WinSendMsg(list, 0x0FFF0101, MPFROMLONG(2), &r);
    // Near the right edge, at half the row's height, the sample should meet background and not the
    // text.
    const POINTL row = liststest::OnDesktop(list, r.xRight - 4, (r.yBottom + r.yTop) / 2);
    EXPECT_EQ(PixelAt(shot, row.x, row.y),
              WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0));
    // Two pels above the selected row's top is the row before it, which must keep the plain field
    // colour.
    const POINTL plain = liststest::OnDesktop(list, r.xRight - 4, r.yTop + 2);
    EXPECT_EQ(PixelAt(shot, plain.x, plain.y),
              WinQuerySysColor(HWND_DESKTOP, SYSCLR_ENTRYFIELD, 0));
    // The dropped list covers the button under the box.
    const POINTL over = liststest::OnDesktop(below, 75, 15);
    // TRUE makes the search descend to child windows. With FALSE it would stop at the desktop's
    // own children and could not name the button even if it were uncovered.
    EXPECT_NE(WinWindowFromPoint(HWND_DESKTOP, const_cast<POINTL*>(&over), TRUE), below);
    cairo_surface_destroy(shot);
  }
}

// The dotted frame of the cursor follows it: the line it left is drawn plain again.
TEST(ListsLook, TheCursorFrameLeavesTheLineItMovedFrom) {
  const testsupport::TempDir dir("lists-look");
  const std::string png = dir.Host("cursor.png");
  {
    liststest::GuiThread gui;
    const HWND list = gui.Make(WC_LISTBOX, LS_EXTENDEDSEL, 20, 150, 220, 180, 1);
    Fill(list, {"one", "two", "three", "four"});
    ASSERT_TRUE(Os2TestSelect(list, {1}));
    ASSERT_TRUE(Os2TestKey("Down"));
    ASSERT_TRUE(Os2TestIdle(20000));
    ASSERT_TRUE(Os2TestScreenshot(png.c_str()));
    cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    // The pels of the line's left edge that differ from the plain field.
    const auto marked = [&](LONG index) {
      RECTL r{};
      WinSendMsg(list, 0x0FFF0101, MPFROMLONG(index), &r);
      const LONG plain = WinQuerySysColor(HWND_DESKTOP, index == 2 ? SYSCLR_HILITEBACKGROUND
                                                                   : SYSCLR_ENTRYFIELD, 0);
      int count = 0;
      for (LONG y = r.yBottom; y < r.yTop; ++y) {
        const POINTL p = liststest::OnDesktop(list, r.xLeft, y);
        count += PixelAt(shot, p.x, p.y) != plain;
      }
      return count;
    };
    EXPECT_EQ(marked(1), 0) << "the frame stayed on the line the cursor left";
    EXPECT_GT(marked(2), 0) << "the cursor line has its frame";
    cairo_surface_destroy(shot);
  }
}

}  // namespace
