// Pointers and icons: the system pointers' pictures, pointers made from bitmaps, their
// information, drawing, the current pointer, and the system bitmaps.
#include "../canvas.h"
#include "memory_ps.h"

namespace {

// Checks pointers from three sides: the image behind a handle, the bitmaps and hot spot that make
// it up, and what reaches a target when it is drawn. OpaquePels measures how much of an image is
// filled in, while MemoryPS serves both as a source of colour bitmaps and as the target. The
// current pointer and its visibility outlive a single call, so the test that changes them puts the
// arrow back at its end.
LONG OpaquePels(cairo_surface_t* s) {
  cairo_surface_flush(s);
  LONG n = 0;
  // A pel is four bytes, and on a little-endian machine an ARGB32 pel has its alpha in byte 3.
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
      n += data[y * cairo_image_surface_get_stride(s) + 4 * x + 3] == 255;
  return n;
}

}  // namespace

TEST(Pointers, SystemPointersHavePicturesAndHotSpots) {
  for (LONG id : {SPTR_ARROW, SPTR_TEXT, SPTR_WAIT, SPTR_SIZE, SPTR_MOVE, SPTR_SIZENWSE,
                  SPTR_SIZENESW, SPTR_SIZEWE, SPTR_SIZENS, SPTR_APPICON, SPTR_ICONINFORMATION,
                  SPTR_ICONQUESTION, SPTR_ICONERROR, SPTR_ICONWARNING, SPTR_ILLEGAL, SPTR_FILE,
                  SPTR_FOLDER, SPTR_MULTFILE, SPTR_PROGRAM}) {
    HPOINTER hptr = WinQuerySysPointer(HWND_DESKTOP, id, FALSE);
    ASSERT_NE(hptr, NULLHANDLE) << id;
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, id, FALSE), hptr) << "one shared handle";
    LONG xHot = -1, yHot = -1;
    cairo_surface_t* image = os2gpi::PointerImage(hptr, &xHot, &yHot);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(image), 32);
    // The two bounds reject an image that is nearly empty and one that is a solid block: some of
    // the 1024 pels must be opaque, but not all.
    EXPECT_GT(OpaquePels(image), 20) << id;
    EXPECT_LT(OpaquePels(image), 32 * 32) << id;
    if (id == SPTR_ARROW) {
      EXPECT_EQ(xHot, 1);
      // Hot spots count from the bottom, so 30 in a picture 32 rows high is the second row from
      // the top.
      EXPECT_EQ(yHot, 30) << "the arrow's tip at the top left";
    }
    cairo_surface_destroy(image);
  }
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 999, FALSE), NULLHANDLE);
  EXPECT_EQ(os2gpi::PointerImage(0x12345, nullptr, nullptr), nullptr);
}

TEST(Pointers, SystemPointersStayAndCopiesGo) {
  HPOINTER shared = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  EXPECT_FALSE(WinDestroyPointer(shared));
  // TRUE asks for a private copy, which, unlike the shared handle, the caller may destroy.
  HPOINTER copy = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, TRUE);
  ASSERT_NE(copy, shared);
  POINTERINFO info{};
  ASSERT_TRUE(WinQueryPointerInfo(copy, &info));
  BITMAPINFOHEADER2 bmp{};
  bmp.cbFix = sizeof bmp;
  ASSERT_TRUE(GpiQueryBitmapParameters(info.hbmColor, &bmp));
  EXPECT_EQ(bmp.cx, 32u);
  // The mask bitmap stacks two masks of the picture's size, hence 2 * 32 = 64 rows.
  ASSERT_TRUE(GpiQueryBitmapParameters(info.hbmPointer, &bmp));
  EXPECT_EQ(bmp.cy, 64u) << "AND and XOR masks";
  EXPECT_TRUE(WinDestroyPointer(copy));
  EXPECT_FALSE(WinDestroyPointer(copy));
  EXPECT_FALSE(WinQueryPointerInfo(copy, &info));
  EXPECT_FALSE(GpiQueryBitmapParameters(info.hbmColor, &bmp)) << "its bitmaps went with it";
  // Destroying the copy must leave the shared pointer usable.
  EXPECT_TRUE(WinQueryPointerInfo(shared, &info));
}

TEST(Pointers, PointersFromBitmapsKeepTheMaskTransparent) {
  MemoryPS colour(2, 1), mask(2, 2);
  POINTL p{0, 0};
  GpiSetColor(colour.hps(), 0x00FF00);
  GpiSetPel(colour.hps(), &p);  // green, white
  p = POINTL{1, 1};
  GpiSetColor(mask.hps(), 0x000000);
  GpiSetPel(mask.hps(), &p);  // AND mask (upper row): 1 0 after drawing black at x 1
  p = POINTL{0, 0};
  GpiSetPel(mask.hps(), &p);
  // The mask bitmap must be monochrome: copy it into a 1-bit bitmap.
  BITMAPINFOHEADER2 mono{};
  mono.cbFix = sizeof mono;
  mono.cx = 2;
  mono.cy = 2;
  mono.cPlanes = 1;
  mono.cBitCount = 1;
  // Each row is padded to four bytes and the bottom row comes first. The leftmost pel is the
  // highest bit, so 0x40 gives 0 1 for the lower XOR row and 0x80 gives 1 0 for the upper AND row.
  const BYTE bits[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};  // XOR 0 1; AND 1 0
  struct {
    BITMAPINFO2 head;
    RGB2 second;
  } info{};
  // The header is cut to its first 16 bytes, which end with cBitCount. The colour table starts
  // right after cbFix bytes, so it is written at offset 16 and not behind the full structure.
  info.head.cbFix = 16;
  info.head.cx = 2;
  info.head.cy = 2;
  info.head.cPlanes = 1;
  info.head.cBitCount = 1;
  RGB2* table = reinterpret_cast<RGB2*>(reinterpret_cast<BYTE*>(&info) + 16);
  table[0] = RGB2{0, 0, 0, 0};
  table[1] = RGB2{255, 255, 255, 0};
  HBITMAP hbmMask = GpiCreateBitmap(colour.hps(), &mono, CBM_INIT, bits, &info.head);
  ASSERT_NE(hbmMask, NULLHANDLE);
  // The hot spot is 0, 0. The mask is two rows high for a colour bitmap of one row, because it
  // holds both masks.
  POINTERINFO pi{TRUE, 0, 0, hbmMask, colour.bitmap(), NULLHANDLE, NULLHANDLE};
  HPOINTER hptr = WinCreatePointerIndirect(HWND_DESKTOP, &pi);
  ASSERT_NE(hptr, NULLHANDLE);
  GpiDeleteBitmap(hbmMask);  // the pointer keeps its own copy
  MemoryPS target(2, 1);
  // Red occurs in neither source pel (green at x 0, white at x 1), so each result shows where it
  // came from.
  target.Fill(0xFF0000);
  ASSERT_TRUE(WinDrawPointer(target.hps(), 0, 0, hptr, DP_NORMAL));
  EXPECT_EQ(target.Pel(0, 0), 0xFF0000) << "AND 1: the target shows through";
  EXPECT_EQ(target.Pel(1, 0), 0xFFFFFF) << "AND 0: the colour bitmap's pel";
  EXPECT_TRUE(WinDestroyPointer(hptr));
  POINTERINFO none{TRUE, 0, 0, NULLHANDLE, NULLHANDLE, NULLHANDLE, NULLHANDLE};
  EXPECT_EQ(WinCreatePointerIndirect(HWND_DESKTOP, &none), NULLHANDLE);
  // The handle was destroyed above, so drawing with it has to fail.
  EXPECT_FALSE(WinDrawPointer(target.hps(), 0, 0, hptr, DP_NORMAL));
}

TEST(Pointers, CurrentPointerFollowsSetAndShow) {
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  // Relies on the arrow being current when the test starts.
  EXPECT_EQ(os2gpi::CurrentPointer(), arrow);
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
  EXPECT_EQ(os2gpi::CurrentPointer(), wait);
  // A handle that names no pointer is refused, and the previous pointer stays current.
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, 0x7777));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
  WinShowPointer(HWND_DESKTOP, FALSE);
  EXPECT_EQ(os2gpi::CurrentPointer(), NULLHANDLE);
  WinShowPointer(HWND_DESKTOP, TRUE);
  WinShowPointer(HWND_DESKTOP, TRUE);  // one show too many changes nothing
  EXPECT_EQ(os2gpi::CurrentPointer(), wait);
  // Had the extra show been counted, this single hide would not be enough and the pointer would
  // still be visible.
  WinShowPointer(HWND_DESKTOP, FALSE);
  EXPECT_EQ(os2gpi::CurrentPointer(), NULLHANDLE);
  // Balances the last hide, then restores the arrow for whatever runs next.
  WinShowPointer(HWND_DESKTOP, TRUE);
  WinSetPointer(HWND_DESKTOP, arrow);
}

TEST(Pointers, SystemBitmapsAreNewBitmapsOfTheirSize) {
  struct Case {
    ULONG id;
    ULONG cx, cy;
  } cases[] = {{SBMP_SYSMENU, 20, 20},  {SBMP_SBUPARROW, 16, 16}, {SBMP_CHECKBOXES, 39, 26},
               {SBMP_TREEPLUS, 13, 13}, {SBMP_MENUCHECK, 12, 12}, {SBMP_FOLDER, 16, 16}};
  for (const Case& c : cases) {
    // Two calls with the same id must give separate bitmaps, each of which the caller deletes.
    HBITMAP a = WinGetSysBitmap(HWND_DESKTOP, c.id), b = WinGetSysBitmap(HWND_DESKTOP, c.id);
    ASSERT_NE(a, NULLHANDLE) << c.id;
    EXPECT_NE(a, b);
    BITMAPINFOHEADER2 bmp{};
    bmp.cbFix = sizeof bmp;
    ASSERT_TRUE(GpiQueryBitmapParameters(a, &bmp));
    EXPECT_EQ(bmp.cx, c.cx) << c.id;
    EXPECT_EQ(bmp.cy, c.cy) << c.id;
    EXPECT_TRUE(GpiDeleteBitmap(a));
    EXPECT_TRUE(GpiDeleteBitmap(b));
  }
  EXPECT_EQ(WinGetSysBitmap(HWND_DESKTOP, 9999), NULLHANDLE);
}
