// Bitmaps: creation (with bottom-up scan lines and a colour table), selection into a
// memory PS, queries, scan-line access and PNG bitmap resources.
#include <cstring>

#include "os2/resources.h"
#include "ps.h"
#include "os2/host.h"

namespace os2gpi {

namespace {

// A bitmap's pels live in a canvas: no side may be longer than a canvas's.
constexpr LONG kMaxBitmapSide = kMaxCanvasSide;

// The fields of a bitmap header in either form: the 12-byte one with 16-bit sizes and
// 3-byte colours, or the long one with 4-byte colours.
struct Format {
  // Sizes are signed here though the long header stores them unsigned, so a value past the LONG
  // range turns negative and is caught by the tests for sizes of 0 or less.
  LONG cx = 0, cy = 0;
  USHORT planes = 1, bitCount = 0;
  ULONG compression = 0;
  std::vector<LONG> colors;
};

// Copies the bytes instead of casting the pointer, because a header may lie at an address not
// aligned for T. The caller must know that the field lies within the header.
template <typename T>
T Field(const BYTE* p, size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// The header's own first field gives its length and so its form; there is no separate buffer size,
// so the caller's memory must hold that many bytes and, with withColors, the colour table behind
// them. The result is empty for a null pointer or an unknown length, and depth and sizes are left
// for the callers to check.
std::optional<Format> ReadFormat(const void* header, bool withColors) {
  if (!header) return std::nullopt;
  const BYTE* p = static_cast<const BYTE*>(header);
  ULONG cbFix = Field<ULONG>(p, 0);
  Format f;
  bool shortForm = cbFix == 12;
  if (shortForm) {
    f.cx = Field<USHORT>(p, 4);
    f.cy = Field<USHORT>(p, 6);
    f.planes = Field<USHORT>(p, 8);
    f.bitCount = Field<USHORT>(p, 10);
  } else if (cbFix >= 16 && cbFix <= 1024) {
    f.cx = LONG(Field<ULONG>(p, 4));
    f.cy = LONG(Field<ULONG>(p, 8));
    f.planes = Field<USHORT>(p, 12);
    f.bitCount = Field<USHORT>(p, 14);
    // The compression field ends at byte 20, so a shorter header keeps the default of 0, meaning
    // uncompressed.
    if (cbFix >= 20) f.compression = Field<ULONG>(p, 16);
  } else {
    return std::nullopt;
  }
  if (withColors && f.bitCount <= 8) {
    ULONG count = 1u << f.bitCount;
    // The count of used colours ends at byte 36. A count of 0 or one beyond the depth's maximum
    // means a full table: 8 bits with 16 used reads 16 entries, with 0 used it reads 256.
    if (!shortForm && cbFix >= 36) {
      ULONG used = Field<ULONG>(p, 32);
      if (used > 0 && used < count) count = used;
    }
    size_t size = shortForm ? 3 : 4;
    for (ULONG i = 0; i < count; ++i) {
      // The table follows the header directly. Entries hold blue, green, red, so the bytes 10 20
      // 30 (hex) become 0x302010; a fourth byte is ignored.
      const BYTE* c = p + cbFix + i * size;
      f.colors.push_back(LONG(c[2]) << 16 | LONG(c[1]) << 8 | c[0]);
    }
  }
  return f;
}

bool SupportedDepth(USHORT bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// Rows are padded to whole 32-bit units. Ten pels of 24 bits take 240 bits, (240 + 31) / 32 = 8
// units, so 32 bytes instead of 30.
size_t ScanBytes(LONG cx, USHORT bits) { return (size_t(bits) * size_t(cx) + 31) / 32 * 4; }

// Gives a full table of 2 to the power of bits entries. Any depth other than 1 or 4 gets the 256
// greys, so callers ask only for depths up to 8.
std::vector<LONG> DefaultPalette(USHORT bits) {
  if (bits == 1) return {0x000000, 0xFFFFFF};
  if (bits == 4)
    return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
            0xCCCCCC, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  std::vector<LONG> grey;
  for (LONG i = 0; i < 256; ++i) grey.push_back(i << 16 | i << 8 | i);
  return grey;
}

// Writes scan lines of the format into the bitmap's pels, from scan line first up.
void PutScans(Bitmap& bm, const Format& f, LONG first, LONG count, const BYTE* data) {
  // The caller keeps first + count within the bitmap's height. Row 0 of the data is the lowest
  // line written, and rows must be laid out for the bitmap's own width, which sets the stride
  // here.
  PelAccess pels(bm.pels);
  size_t stride = ScanBytes(bm.cx, f.bitCount);
  const std::vector<LONG>& colors = f.colors.empty() ? bm.palette : f.colors;
  for (LONG r = 0; r < count; ++r) {
    const BYTE* row = data + size_t(r) * stride;
    LONG y = first + r;
    for (LONG x = 0; x < bm.cx; ++x) {
      uint32_t rgb;
      if (f.bitCount >= 24) {
        // Bytes are in blue, green, red order; with 32 bits the fourth byte is skipped, so no
        // alpha is taken from the data.
        const BYTE* px = row + size_t(x) * (f.bitCount / 8);
        rgb = uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
      } else {
        size_t bit = size_t(x) * f.bitCount;
        // The leftmost pel sits in the highest bits of a byte. With 4 bits, x = 2 starts at bit 8,
        // so byte 1 is shifted by 4; x = 3 starts at bit 12 and is shifted by 0.
        unsigned index = (row[bit / 8] >> (8 - f.bitCount - bit % 8)) & ((1u << f.bitCount) - 1);
        // A colour table may be shorter than the depth allows, so an index past its end gives
        // black instead of reading beyond it.
        rgb = index < colors.size() ? uint32_t(colors[index]) : 0;
      }
      pels.Put(x, y, rgb);
    }
  }
}

// Cairo calls this for each piece of the PNG, and the cursor moves on between calls. A request for
// more than is left fails as a whole, which makes a cut-off picture a decoding error.
cairo_status_t ReadMemory(void* closure, unsigned char* data, unsigned int length) {
  auto* cursor = static_cast<std::pair<const BYTE*, size_t>*>(closure);
  if (length > cursor->second) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cursor->first, length);
  cursor->first += length;
  cursor->second -= length;
  return CAIRO_STATUS_SUCCESS;
}

// Sets the error itself, so callers just return their failure value. The shared pointer keeps the
// bitmap alive even if its handle is deleted meanwhile.
std::shared_ptr<Bitmap> FindBitmap(HBITMAP hbm) {
  auto bm = BitmapTable().Find(hbm);
  if (!bm) Fail(PMERR_INV_HBITMAP);
  return bm;
}

// Fills a header of the caller's form (12-byte or long) with the bitmap's parameters.
BOOL WriteParameters(const Bitmap& bm, PBITMAPINFOHEADER2 p) {
  if (!p) {
    Fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  BYTE* b = reinterpret_cast<BYTE*>(p);
  // cbFix is input: the caller sets it to say which form the header has and how many bytes may be
  // written.
  ULONG cbFix = p->cbFix;
  if (cbFix == 12) {
    USHORT v[4] = {USHORT(bm.cx), USHORT(bm.cy), bm.planes, bm.bitCount};
    std::memcpy(b + 4, v, sizeof v);
    return TRUE;
  }
  // Sixteen bytes is the least that holds the sizes, planes and bit count of the long form.
  if (cbFix < 16) {
    Fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  BITMAPINFOHEADER2 full{};
  full.cbFix = cbFix;
  full.cx = ULONG(bm.cx);
  full.cy = ULONG(bm.cy);
  full.cPlanes = bm.planes;
  full.cBitCount = bm.bitCount;
  full.cbImage = ULONG(ScanBytes(bm.cx, bm.bitCount) * size_t(bm.cy));
  full.cclrUsed = full.cclrImportant = ULONG(bm.palette.size());
  // The header is built in full and cut to the caller's length: with cbFix 16 the copy stops after
  // the bit count. Bytes beyond the full structure are left untouched.
  std::memcpy(b, &full, std::min<size_t>(cbFix, sizeof full));
  return TRUE;
}

// The bitmap selected into a memory PS, or nullptr (error set).
std::shared_ptr<Bitmap> SelectedBitmap(const PresentationSpace& ps) {
  auto bm = ps.bitmap ? BitmapTable().Find(ps.bitmap) : nullptr;
  if (!bm) Fail(PMERR_NO_BITMAP_SELECTED);
  return bm;
}

}  // namespace

// Expects sizes and depth already checked. Pels are kept as colours in a canvas whatever the
// depth; bitCount decides only the palette and what queries report, so changing the palette later
// does not recolour the pels.
std::shared_ptr<Bitmap> NewBitmap(LONG cx, LONG cy, USHORT bitCount) {
  auto bm = std::make_shared<Bitmap>();
  bm->cx = cx;
  bm->cy = cy;
  bm->bitCount = bitCount;
  if (bitCount <= 8) bm->palette = DefaultPalette(bitCount);
  bm->pels = Canvas::Create(cx, cy);
  PelAccess pels(bm->pels);
  // A new bitmap is black until something is drawn or loaded into it.
  pels.FillRect(pels.Limits(), 0);
  return bm;
}

// The surface stays the caller's to destroy. With keepAlpha its alpha is copied along; otherwise
// it is composed over the black that NewBitmap left.
HBITMAP BitmapFromSurface(cairo_surface_t* argb, bool keepAlpha) {
  LONG cx = cairo_image_surface_get_width(argb), cy = cairo_image_surface_get_height(argb);
  if (cx <= 0 || cy <= 0) return NULLHANDLE;
  auto bm = NewBitmap(cx, cy, 24);
  {
    // The lock covers all the cairo drawing and is given up before the bitmap gets its handle. The
    // flush makes the result visible to code that reads the pels directly.
    std::lock_guard guard(bm->pels->lock());
    cairo_surface_t* s = bm->pels->AcquireSurface();
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, keepAlpha ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, argb, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
  }
  return BitmapTable().Add(std::move(bm));
}

// The size is read from the PNG's header first, so an oversized picture is turned down before
// cairo allocates pels for it. The caller owns the surface returned.
cairo_surface_t* DecodePng(const void* data, ULONG cb) {
  ULONG cx = 0, cy = 0;
  if (!data || !Os2PngSize(data, cb, &cx, &cy) || cx == 0 || cy == 0 ||
      cx > ULONG(kMaxBitmapSide) || cy > ULONG(kMaxBitmapSide))
    return nullptr;
  std::pair<const BYTE*, size_t> cursor(static_cast<const BYTE*>(data), cb);
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadMemory, &cursor);
  // Cairo reports failure through a surface in an error state, not a null pointer, and that
  // surface is released as well.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

}  // namespace os2gpi

using namespace os2gpi;

HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* pbmpNew, ULONG flOptions,
                        const BYTE* pbInitData, const BITMAPINFO2* pbmiInfoTable) {
  if (!PSTable().Find(hps)) {
    Fail(PMERR_INVALID_HPS);
    return NULLHANDLE;
  }
  std::optional<Format> f = ReadFormat(pbmpNew, false);
  if (!f) {
    Fail(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  // Planes and bits are folded into one depth: 4 planes of 1 bit become 4 bits per pel. A plane
  // count of 0 counts as 1.
  USHORT bits = USHORT(f->bitCount * std::max<USHORT>(f->planes, 1));
  if (f->cx <= 0 || f->cy <= 0 || f->cx > kMaxBitmapSide || f->cy > kMaxBitmapSide ||
      !SupportedDepth(bits)) {
    Fail(PMERR_INV_BITMAP_DIMENSION);
    return NULLHANDLE;
  }
  auto bm = NewBitmap(f->cx, f->cy, bits);
  if (flOptions & CBM_INIT) {
    // The data has its own format, which may differ in depth from the bitmap; PutScans converts it
    // to colours.
    std::optional<Format> data = ReadFormat(pbmiInfoTable, true);
    if (!pbInitData || !data || !SupportedDepth(data->bitCount) || data->compression != 0) {
      Fail(PMERR_INV_INFO_TABLE);
      // The bitmap has no handle yet, so returning here simply frees it.
      return NULLHANDLE;
    }
    // The data's colours become the bitmap's palette only when the depths agree. A short table is
    // filled up with black, so 16 colours at 8 bits grow to 256 entries.
    if (bits <= 8 && data->bitCount == bits && !data->colors.empty()) {
      bm->palette = data->colors;
      bm->palette.resize(size_t(1) << bits, 0);
    }
    PutScans(*bm, *data, 0, bm->cy, pbInitData);
  }
  return BitmapTable().Add(std::move(bm));
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  bool busy = false;
  auto bm = BitmapTable().RemoveIf(hbm, [&](const Bitmap& b) {
    std::lock_guard guard(BitmapSelectionMutex());
    // A selection counts only while its PS still exists, so a bitmap whose PS is gone can be
    // deleted. The flag also tells the two failures apart below.
    busy = b.selectedIn != NULLHANDLE && PSTable().Find(b.selectedIn) != nullptr;
    return !busy;
  });
  if (!bm) Fail(busy ? PMERR_HBITMAP_BUSY : PMERR_INV_HBITMAP);
  return bm != nullptr;
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  return WithPS(hps, HBITMAP(HBM_ERROR), [&](PresentationSpace& ps) -> HBITMAP {
    if (ps.kind != PSKind::Memory) {
      Fail(PMERR_INVALID_HPS);
      return HBM_ERROR;
    }
    std::shared_ptr<Bitmap> bm;
    // A null handle skips the lookup and deselects: the PS is then left with no canvas.
    if (hbm) {
      bm = FindBitmap(hbm);
      if (!bm) return HBM_ERROR;
    }
    std::shared_ptr<Bitmap> old = ps.bitmap ? BitmapTable().Find(ps.bitmap) : nullptr;
    // The same mutex is taken in GpiDeleteBitmap. Holding it from the busy test to the last change
    // keeps two PSs from both claiming one bitmap.
    std::lock_guard guard(BitmapSelectionMutex());
    if (bm && bm->selectedIn && bm->selectedIn != hps && PSTable().Find(bm->selectedIn)) {
      Fail(PMERR_HBITMAP_BUSY);
      return HBM_ERROR;
    }
    HBITMAP previous = ps.bitmap;
    // The old owner mark goes before the new one is set. When the same bitmap is selected again,
    // old and bm are one object, and the reverse order would leave it marked as free.
    if (old && old->selectedIn == hps) old->selectedIn = NULLHANDLE;
    ps.bitmap = hbm;
    ps.canvas = bm ? bm->pels : nullptr;
    if (bm) bm->selectedIn = hps;
    return previous;
  });
}

BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData) {
  auto bm = FindBitmap(hbm);
  return bm ? WriteParameters(*bm, pbmpData) : FALSE;
}

BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData) {
  return GpiQueryBitmapParameters(hbm, pbmpData);
}

LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer,
                        PBITMAPINFO2 pbmiInfoTable) {
  return WithPS(hps, LONG(GPI_ALTERROR), [&](PresentationSpace& ps) -> LONG {
    auto bm = SelectedBitmap(ps);
    if (!bm) return GPI_ALTERROR;
    std::optional<Format> f = ReadFormat(pbmiInfoTable, false);
    if (!pbBuffer || !f || (f->bitCount != 24 && f->bitCount != 32) || lScanStart < 0 ||
        lScans < 0) {
      Fail(PMERR_INV_INFO_TABLE);
      return GPI_ALTERROR;
    }
    // Scans past the top are cut off: with 100 lines, a start of 90 and a count of 20 give 10. A
    // start at or above the height gives 0, which is no error.
    LONG scans = std::max<LONG>(0, std::min(lScans, bm->cy - lScanStart));
    size_t stride = ScanBytes(bm->cx, f->bitCount);
    PelAccess pels(bm->pels);
    for (LONG r = 0; r < scans; ++r) {
      BYTE* row = pbBuffer + size_t(r) * stride;
      // Clears the padding at the row's end and the fourth byte of 32-bit pels, which the loop
      // does not write.
      std::memset(row, 0, stride);
      for (LONG x = 0; x < bm->cx; ++x) {
        uint32_t rgb = pels.Get(x, lScanStart + r);
        BYTE* px = row + size_t(x) * (f->bitCount / 8);
        px[0] = BYTE(rgb);
        px[1] = BYTE(rgb >> 8);
        px[2] = BYTE(rgb >> 16);
      }
    }
    return scans;
  });
}

LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, const BYTE* pbBuffer,
                      const BITMAPINFO2* pbmiInfoTable) {
  return WithPS(hps, LONG(GPI_ALTERROR), [&](PresentationSpace& ps) -> LONG {
    auto bm = SelectedBitmap(ps);
    if (!bm) return GPI_ALTERROR;
    // The colour table is read here because data of 8 bits or less needs it, while
    // GpiQueryBitmapBits writes only 24 or 32 bits and does without.
    std::optional<Format> f = ReadFormat(pbmiInfoTable, true);
    if (!pbBuffer || !f || !SupportedDepth(f->bitCount) || f->compression != 0 || lScanStart < 0 ||
        lScans < 0) {
      Fail(PMERR_INV_INFO_TABLE);
      return GPI_ALTERROR;
    }
    LONG scans = std::max<LONG>(0, std::min(lScans, bm->cy - lScanStart));
    PutScans(*bm, *f, lScanStart, scans, pbBuffer);
    return scans;
  });
}

BOOL GpiQueryDeviceBitmapFormats(HPS hps, LONG lCount, PLONG alArray) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace&) -> BOOL {
    if (lCount < 2 || !alArray) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    alArray[0] = 1;   // planes
    alArray[1] = 24;  // bits per pel
    // One format is offered; the rest of the caller's array is zeroed so that it holds no stale
    // pairs.
    for (LONG i = 2; i < lCount; ++i) alArray[i] = 0;
    return TRUE;
  });
}

HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight) {
  if (!PSTable().Find(hps)) {
    Fail(PMERR_INVALID_HPS);
    return NULLHANDLE;
  }
  // Zero passes this test because it asks for the picture's own size in that direction.
  if (lWidth < 0 || lHeight < 0 || lWidth > kMaxBitmapSide || lHeight > kMaxBitmapSide) {
    Fail(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  PVOID data = nullptr;
  ULONG cb = 0;
  if (DosQueryResourceSize(hmod, RT_BITMAP, idBitmap, &cb) != 0 ||
      DosGetResource(hmod, RT_BITMAP, idBitmap, &data) != 0) {
    Fail(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  cairo_surface_t* png = DecodePng(data, cb);
  // The decoded surface has its own pels, so the resource can be freed at once, whether or not
  // decoding worked.
  DosFreeResource(data);
  if (!png) {
    Fail(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  LONG cx = cairo_image_surface_get_width(png), cy = cairo_image_surface_get_height(png);
  LONG tx = lWidth ? lWidth : cx, ty = lHeight ? lHeight : cy;
  if (tx != cx || ty != cy) {
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tx, ty);
    cairo_t* cr = cairo_create(scaled);
    // The factors are taken separately, so the shape may change: 32 by 32 loaded as 64 by 16
    // scales by 2 and 0.5.
    cairo_scale(cr, double(tx) / cx, double(ty) / cy);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Sampling at the border repeats the edge pels; otherwise the edges would mix with the
    // transparent surroundings and fade.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(png);
    // From here png names whichever surface is current, so the single destroy at the end covers
    // both cases.
    png = scaled;
  }
  // Alpha is kept so that a later blit can let the target show through the picture's transparent
  // pels.
  HBITMAP hbm = BitmapFromSurface(png, true);
  cairo_surface_destroy(png);
  return hbm;
}
