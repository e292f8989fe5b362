// Pointers and icons: PNG pointer resources, pointers made from bitmaps, the system
// pointers, their pictures for the screens and WinDrawPointer.
#include <map>

#include "os2/resources.h"
#include "ps.h"

namespace os2gpi {

// A pointer's picture (ARGB, premultiplied) and the bitmaps WinQueryPointerInfo gives,
// which the pointer owns.
struct PointerShape {
  bool fPointer = true;
  // Set for the shared system pointers, which WinDestroyPointer refuses to remove.
  bool system = false;
  // Counted from the bottom left corner of the picture, y upwards.
  LONG xHot = 0, yHot = 0;
  // The shape owns one cairo reference to each of the two pictures and gives it up in its
  // destructor.
  cairo_surface_t* image = nullptr;
  cairo_surface_t* mini = nullptr;
  HBITMAP hbmPointer = NULLHANDLE;
  HBITMAP hbmColor = NULLHANDLE;
  // Runs when the last shared_ptr goes, not when the handle is removed, so a thread still drawing
  // the pointer keeps its pictures.
  ~PointerShape() {
    if (image) cairo_surface_destroy(image);
    if (mini) cairo_surface_destroy(mini);
    BitmapTable().Remove(hbmPointer);
    BitmapTable().Remove(hbmColor);
  }
};

namespace {

HandleTable<PointerShape>& PointerTable() {
  // The bitmap table outlives the pointers, whose bitmaps it holds.
  BitmapTable();
  static HandleTable<PointerShape> table(0x23000001);
  return table;
}

cairo_surface_t* HalfSize(cairo_surface_t* image) {
  // At least one pel each way, since halving a size of 1 gives 0.
  int cx = std::max(1, cairo_image_surface_get_width(image) / 2);
  int cy = std::max(1, cairo_image_surface_get_height(image) / 2);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
  cairo_t* cr = cairo_create(s);
  // The scale is the true ratio, not 0.5: a width of 33 becomes 16 with a factor of 16/33, so the
  // last column is not cut off.
  cairo_scale(cr, double(cx) / cairo_image_surface_get_width(image),
              double(cy) / cairo_image_surface_get_height(image));
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

// The AND and XOR masks of a picture as one 1-bit bitmap twice as high: the XOR mask in
// the lower half, the AND mask (1 where the picture is transparent) in the upper half.
HBITMAP MaskBitmap(cairo_surface_t* image) {
  LONG cx = cairo_image_surface_get_width(image), cy = cairo_image_surface_get_height(image);
  // Only the upper half is written below; the lower half keeps the pels NewBitmap gave it.
  auto bm = NewBitmap(cx, cy * 2, 1);
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  PelAccess pels(bm->pels);
  for (LONG r = 0; r < cy; ++r)
    for (LONG x = 0; x < cx; ++x) {
      uint32_t argb =
          *reinterpret_cast<const uint32_t*>(data + size_t(r) * size_t(stride) + 4 * size_t(x));
      // Cairo's rows run from the top and the bitmap's from the bottom: with cy 32, row 0 goes to
      // y 63 and row 31 to y 32. A pel under half opacity counts as transparent, since a mask has
      // no steps between.
      pels.Put(x, cy + (cy - 1 - r), (argb >> 24) < 128 ? 0xFFFFFF : 0);
    }
  return BitmapTable().Add(std::move(bm));
}

// Takes the image (its reference) into a new pointer.
HPOINTER AddShape(cairo_surface_t* image, bool fPointer, LONG xHot, LONG yHot, bool system) {
  auto shape = std::make_shared<PointerShape>();
  shape->image = image;
  // The small picture and both bitmaps are made at once, so a shape is complete before its handle
  // exists and need not change afterwards.
  shape->mini = HalfSize(image);
  shape->fPointer = fPointer;
  shape->xHot = xHot;
  shape->yHot = yHot;
  shape->system = system;
  shape->hbmColor = BitmapFromSurface(image, false);
  shape->hbmPointer = MaskBitmap(image);
  return PointerTable().Add(std::move(shape));
}

// A pel of a bitmap is a 1 when it lies nearer to the colour of index 1 than of index 0.
bool MonoBit(const Bitmap& bm, uint32_t rgb) {
  // A missing palette entry stands for white at index 1 and black at index 0.
  LONG one = bm.palette.size() > 1 ? bm.palette[1] : 0xFFFFFF;
  LONG zero = bm.palette.empty() ? 0 : bm.palette[0];
  auto dist = [](uint32_t a, LONG b) {
    LONG d = 0;
    for (int s = 0; s < 24; s += 8) {
      LONG c = LONG((a >> s) & 0xFF) - ((b >> s) & 0xFF);
      d += c * c;
    }
    return d;
  };
  // Distances are sums of squared channel differences, and a tie gives 0. With black and white,
  // 0x808080 is a 1 and 0x7F7F7F a 0.
  return dist(rgb, one) < dist(rgb, zero);
}

// The picture of a pointer made of a mask bitmap (AND above XOR) and a colour bitmap.
cairo_surface_t* ImageFromBitmaps(const Bitmap* mask, const Bitmap* color) {
  // The colour bitmap sets the size if there is one. A mask alone holds two pictures above each
  // other, so 32 by 64 gives a pointer of 32 by 32. The caller ensures that at least one is
  // present.
  LONG cx = color ? color->cx : mask->cx;
  LONG cy = color ? color->cy : mask->cy / 2;
  if (cx <= 0 || cy <= 0) return nullptr;
  // Beside a colour bitmap, a mask of another size is ignored, and the picture is then opaque
  // throughout.
  bool useMask = mask && mask->cx == cx && mask->cy == 2 * cy;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // Optional, because either bitmap may be missing; an access that is opened keeps its canvas
  // locked until the function returns.
  std::optional<PelAccess> maskPels, colorPels;
  if (useMask) maskPels.emplace(mask->pels);
  if (color) colorPels.emplace(color->pels);
  for (LONG y = 0; y < cy; ++y)
    for (LONG x = 0; x < cx; ++x) {
      // The AND half lies above the XOR half, hence the offset of cy. The AND bit decides first;
      // the XOR bit matters only without a colour bitmap, where it picks white or black.
      bool andBit = useMask && MonoBit(*mask, maskPels->Get(x, y + cy));
      bool xorBit = useMask && MonoBit(*mask, maskPels->Get(x, y));
      uint32_t argb;
      if (andBit)
        argb = 0;  // transparent (an inverting pel shows as transparent too)
      else if (color)
        argb = 0xFF000000u | colorPels->Get(x, y);
      else
        argb = xorBit ? 0xFFFFFFFFu : 0xFF000000u;
      *reinterpret_cast<uint32_t*>(data + size_t(cy - 1 - y) * size_t(stride) + 4 * size_t(x)) =
          argb;
    }
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

// The answer shares ownership, so the shape stays valid even if its handle is destroyed meanwhile.
std::shared_ptr<PointerShape> FindPointer(HPOINTER hptr) { return PointerTable().Find(hptr); }

HPOINTER SystemPointer(LONG iptr) {
  static std::mutex mutex;
  static std::map<LONG, HPOINTER> pointers;
  // Held across lookup, drawing and insertion, so two threads asking for the same pointer get one
  // handle, not two shapes.
  std::lock_guard guard(mutex);
  if (auto it = pointers.find(iptr); it != pointers.end()) return it->second;
  LONG xHot = 0, yHot = 0;
  cairo_surface_t* image = DrawSystemPointer(iptr, &xHot, &yHot);
  // A failure is not remembered; the next request tries to draw again.
  if (!image) return NULLHANDLE;
  HPOINTER hptr = AddShape(image, iptr < SPTR_APPICON || iptr == SPTR_ILLEGAL, xHot, yHot, true);
  pointers.emplace(iptr, hptr);
  return hptr;
}

cairo_surface_t* PointerImage(HPOINTER hptr, LONG* xHot, LONG* yHot) {
  auto shape = FindPointer(hptr);
  if (!shape) return nullptr;
  if (xHot) *xHot = shape->xHot;
  if (yHot) *yHot = shape->yHot;
  // Hands out a reference of its own, which the caller must release with cairo_surface_destroy.
  return cairo_surface_reference(shape->image);
}

}  // namespace os2gpi

using namespace os2gpi;

HPOINTER WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
  PVOID data = nullptr;
  ULONG cb = 0;
  if (DosQueryResourceSize(hmod, RT_POINTER, idres, &cb) != 0 ||
      DosGetResource(hmod, RT_POINTER, idres, &data) != 0) {
    Fail(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  cairo_surface_t* image = DecodePng(data, cb);
  // Freed before the result is checked, so a picture that cannot be decoded does not leave the
  // resource held.
  DosFreeResource(data);
  if (!image) {
    Fail(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  // A pointer from the resources points with its top left corner.
  return AddShape(image, true, 0, cairo_image_surface_get_height(image) - 1, false);
}

HPOINTER WinCreatePointer(HWND hwndDesktop, HBITMAP hbmPointer, BOOL fPointer, LONG xHotspot,
                          LONG yHotspot) {
  // The other fields are zero, so there is no colour bitmap and the picture comes from the mask
  // alone.
  POINTERINFO info{};
  info.fPointer = fPointer;
  info.xHotspot = xHotspot;
  info.yHotspot = yHotspot;
  info.hbmPointer = hbmPointer;
  return WinCreatePointerIndirect(hwndDesktop, &info);
}

HPOINTER WinCreatePointerIndirect(HWND, const POINTERINFO* pptri) {
  if (!pptri) {
    Fail(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  // These references keep both bitmaps alive while the picture is built, even if another thread
  // deletes their handles.
  auto mask = pptri->hbmPointer ? BitmapTable().Find(pptri->hbmPointer) : nullptr;
  auto color = pptri->hbmColor ? BitmapTable().Find(pptri->hbmColor) : nullptr;
  // One bitmap may be left out, but a handle that is given must be found, even when the other
  // would do.
  if ((pptri->hbmPointer && !mask) || (pptri->hbmColor && !color) || (!mask && !color)) {
    Fail(PMERR_INV_HBITMAP);
    return NULLHANDLE;
  }
  cairo_surface_t* image = ImageFromBitmaps(mask.get(), color.get());
  if (!image) {
    Fail(PMERR_INV_BITMAP_DIMENSION);
    return NULLHANDLE;
  }
  // The new pointer gets bitmaps of its own made from the picture; the caller's remain the
  // caller's.
  return AddShape(image, pptri->fPointer != 0, pptri->xHotspot, pptri->yHotspot, false);
}

BOOL WinQueryPointerInfo(HPOINTER hptr, PPOINTERINFO pPointerInfo) {
  auto shape = FindPointer(hptr);
  if (!shape || !pPointerInfo) {
    // A bad handle is reported first, even when the info pointer is null as well.
    Fail(shape ? PMERR_INVALID_PARAMETER : PMERR_INV_HPTR);
    return FALSE;
  }
  *pPointerInfo = POINTERINFO{shape->fPointer, shape->xHot, shape->yHot, shape->hbmPointer,
                              shape->hbmColor, NULLHANDLE,  NULLHANDLE};
  return TRUE;
}

BOOL WinDestroyPointer(HPOINTER hptr) {
  // The system flag is tested under the table's lock, together with the removal. A system pointer
  // and an unknown handle fail with the same error.
  auto shape = PointerTable().RemoveIf(hptr, [](const PointerShape& s) { return !s.system; });
  if (!shape) Fail(PMERR_INV_HPTR);
  return shape != nullptr;
}

HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL fLoad) {
  HPOINTER hptr = SystemPointer(iptr);
  if (!hptr) {
    Fail(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  // This is the shared handle, which stays valid because WinDestroyPointer refuses it.
  if (!fLoad) return hptr;
  // A copy of its own, which the caller destroys.
  auto shape = FindPointer(hptr);
  // The copy shares the picture through an added reference but gets its own small picture and
  // bitmaps, so destroying it leaves the system pointer whole.
  return AddShape(cairo_surface_reference(shape->image), shape->fPointer, shape->xHot, shape->yHot,
                  false);
}

BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs) {
  auto shape = FindPointer(hptr);
  if (!shape) {
    Fail(PMERR_INV_HPTR);
    return FALSE;
  }
  cairo_surface_t* image = (fs & DP_MINI) ? shape->mini : shape->image;
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    LONG cx = cairo_image_surface_get_width(image), cy = cairo_image_surface_get_height(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    PelAccess pels(ps);
    for (LONG r = 0; r < cy; ++r)
      for (LONG c = 0; c < cx; ++c) {
        // The position given is the lower left corner of the picture; the hot spot is not taken
        // off. With a height of 32 and y 100, the top row lands on 131.
        LONG px = x + c, py = y + (cy - 1 - r);
        // Leaves out every second pel like a chessboard. The test uses target coordinates, so the
        // grid does not shift with the pointer.
        if ((fs & DP_HALFTONED) && ((px + py) & 1)) continue;
        uint32_t argb =
            *reinterpret_cast<const uint32_t*>(data + size_t(r) * size_t(stride) + 4 * size_t(c));
        uint32_t a = argb >> 24;
        // Put does not look at the clip, so the test for visible pels belongs here. Skipping alpha
        // 0 also keeps the division below from dividing by zero.
        if (a == 0 || !pels.Visible(px, py)) continue;
        if (fs & DP_INVERTED) {
          // Pels of at least half opacity flip what is underneath; the colours of the picture play
          // no part.
          if (a >= 128) pels.Put(px, py, ~pels.Get(px, py) & 0xFFFFFF);
          continue;
        }
        // Blend multiplies by the alpha itself, so the premultiplied channels are first divided by
        // it: 51 at alpha 51 becomes 255. Without this, soft edges would come out too dark.
        auto un = [a](uint32_t ch) { return std::min<uint32_t>(255, (ch * 255 + a / 2) / a); };
        uint32_t rgb =
            un((argb >> 16) & 0xFF) << 16 | un((argb >> 8) & 0xFF) << 8 | un(argb & 0xFF);
        pels.Blend(px, py, rgb, uint8_t(a));
      }
    return TRUE;
  });
}
