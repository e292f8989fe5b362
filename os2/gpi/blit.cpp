// Blits: GpiBitBlt between PSs, GpiWCBitBlt and WinDrawBitmap from bitmaps, with
// raster operations on the pattern, source and destination pels and stretching.
#include <cstring>

#include "ps.h"

namespace os2gpi {

namespace {

// A copy of a rectangle of source pels (premultiplied ARGB, bottom row first), taken
// before the target is locked so that a PS may blit onto itself.
struct Source {
  RECTL rect{0, 0, 0, 0};  // the part copied, in source coordinates
  std::vector<uint32_t> argb;
  std::vector<bool> opaqueRow;  // every pel of the row has alpha 255
  bool mono = false;
  LONG pal0 = 0, pal1 = 0xFFFFFF;

  bool Has(LONG x, LONG y) const {
    return x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop;
  }
  // The premultiplied pels of row y from x on.
  const uint32_t* Pels(LONG x, LONG y) const {
    return argb.data() + size_t(y - rect.yBottom) * size_t(rect.xRight - rect.xLeft) +
           size_t(x - rect.xLeft);
  }
  // The pel's alpha over its colour not premultiplied (0xAARRGGBB).
  uint32_t At(LONG x, LONG y) const {
    uint32_t raw = *Pels(x, y);
    return (raw & 0xFF000000u) | Unpremultiply(raw);
  }
};

Source Snapshot(const std::shared_ptr<Canvas>& canvas, RECTL want) {
  Source src;
  if (!canvas) return src;
  PelAccess pels(canvas);
  RECTL r = Intersect(want, pels.Limits());
  if (IsEmpty(r)) return src;
  src.rect = r;
  size_t width = size_t(r.xRight - r.xLeft);
  src.argb.resize(width * size_t(r.yTop - r.yBottom));
  src.opaqueRow.resize(size_t(r.yTop - r.yBottom));
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    const uint32_t* from = pels.Pels(r.xLeft, y);
    uint32_t* to = src.argb.data() + size_t(y - r.yBottom) * width;
    uint32_t all = 0xFFFFFFFFu;
    for (size_t i = 0; i < width; ++i) all &= to[i] = from[i];
    src.opaqueRow[size_t(y - r.yBottom)] = (all >> 24) == 0xFF;
  }
  return src;
}

// Copies a row of premultiplied source pels over the target's: whole when every source
// pel is opaque, else each pel composed as the exact path composes it.
void CopyRow(uint32_t* dst, const uint32_t* src, LONG n, bool opaque) {
  if (opaque) {
    std::memcpy(dst, src, size_t(n) * sizeof(uint32_t));
    return;
  }
  for (LONG i = 0; i < n; ++i) {
    uint32_t a = src[i] >> 24;
    dst[i] = a == 0xFF ? src[i] : BlendOver(dst[i], Unpremultiply(src[i]), a);
  }
}

void MarkMono(Source& src, const Bitmap& bm) {
  if (bm.bitCount != 1 || bm.palette.size() < 2) return;
  src.mono = true;
  src.pal0 = bm.palette[0];
  src.pal1 = bm.palette[1];
}

LONG Distance(uint32_t a, LONG b) {
  LONG dr = LONG((a >> 16) & 0xFF) - ((b >> 16) & 0xFF);
  LONG dg = LONG((a >> 8) & 0xFF) - ((b >> 8) & 0xFF);
  LONG db = LONG(a & 0xFF) - (b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

uint32_t Rop3(LONG rop, uint32_t p, uint32_t s, uint32_t d) {
  if (rop == ROP_SRCCOPY) return s;
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((rop >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & 0xFFFFFF;
}

bool RopUsesSource(LONG rop) { return (((rop >> 2) ^ rop) & 0x33) != 0; }

struct BlitColors {
  uint32_t monoFore = 0, monoBack = 0xFFFFFF;
};

RECTL Normalised(POINTL a, POINTL b) {
  return RECTL{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Copies the source rows that land on visible target pels, unstretched.
void CopyRows(PelAccess& pels, const Source& src, RECTL target, RECTL source) {
  int64_t ox = int64_t(target.xLeft) - source.xLeft, oy = int64_t(target.yBottom) - source.yBottom;
  RECTL landing = RectFrom(src.rect.xLeft + ox, src.rect.yBottom + oy, src.rect.xRight + ox,
                           src.rect.yTop + oy);
  RECTL b = Intersect(Intersect(target, pels.Limits()), landing);
  for (LONG y = b.yBottom; y < b.yTop; ++y)
    CopyRow(pels.Pels(b.xLeft, y), src.Pels(LONG(b.xLeft - ox), LONG(y - oy)), b.xRight - b.xLeft,
            src.opaqueRow[size_t(y - oy - src.rect.yBottom)]);
}

// Combines the source rectangle (stretched to the target's size) with the target.
void Blit(PresentationSpace& ps, const Source* src, RECTL target, RECTL source, LONG rop,
          BlitColors colors, bool halftone) {
  int64_t tw = int64_t(target.xRight) - target.xLeft, th = int64_t(target.yTop) - target.yBottom;
  int64_t sw = int64_t(source.xRight) - source.xLeft, sh = int64_t(source.yTop) - source.yBottom;
  if (tw <= 0 || th <= 0) return;
  uint32_t fore = uint32_t(ForeRGB(ps)), back = uint32_t(BackRGB(ps));
  LONG pattern = ps.attrs.pattern;
  PelAccess pels(ps);
  if (src && rop == ROP_SRCCOPY && !src->mono && !halftone && sw == tw && sh == th &&
      pels.RectangularClip())
    return CopyRows(pels, *src, target, source);
  pels.ForEachVisible(target, [&](LONG x, LONG y) {
    if (halftone && ((x + y) & 1)) return;
    uint32_t s = 0, alpha = 255;
    if (src) {
      // 128 bits: the offset times a source side may pass 64.
      LONG sx = LONG(source.xLeft + (Int128(x) - target.xLeft) * sw / tw);
      LONG sy = LONG(source.yBottom + (Int128(y) - target.yBottom) * sh / th);
      if (!src->Has(sx, sy)) return;
      uint32_t argb = src->At(sx, sy);
      alpha = argb >> 24;
      s = argb & 0xFFFFFF;
      if (src->mono) {
        bool one = Distance(s, src->pal1) < Distance(s, src->pal0);
        s = one ? colors.monoFore : colors.monoBack;
        alpha = 255;
      }
    }
    uint32_t p = PatternBit(pattern, x, y) ? fore : back;
    uint32_t d = pels.Get(x, y);
    uint32_t r = Rop3(rop, p, s, d);
    // A source with transparent pels (a PNG picture) shows the target through them.
    if (rop == ROP_SRCCOPY && alpha < 255)
      pels.Blend(x, y, r, uint8_t(alpha));
    else
      pels.Put(x, y, r);
  });
}

// The points of a blit: the target rectangle and the source one (the target's size
// from the source's lower left with 3 points).
bool BlitRects(LONG lCount, const POINTL* aptl, bool needSource, RECTL* target, RECTL* source) {
  if (!aptl || lCount < 2 || lCount > 4 || (needSource && lCount < 3)) return false;
  *target = Normalised(aptl[0], aptl[1]);
  if (lCount == 4) {
    *source = Normalised(aptl[2], aptl[3]);
  } else if (lCount == 3) {
    *source = RectFrom(aptl[2].x, aptl[2].y,
                       int64_t(aptl[2].x) + (int64_t(target->xRight) - target->xLeft),
                       int64_t(aptl[2].y) + (int64_t(target->yTop) - target->yBottom));
  } else {
    *source = *target;
  }
  return true;
}

bool ValidRop(LONG rop) { return rop >= 0 && rop <= 0xFF; }

LONG BlitFrom(HPS hpsTarget, const std::shared_ptr<Canvas>* canvas, const Bitmap* bm, LONG lCount,
              const POINTL* aptl, LONG lRop) {
  bool needSource = RopUsesSource(lRop);
  RECTL target, source;
  if (!ValidRop(lRop) || !BlitRects(lCount, aptl, needSource, &target, &source) ||
      (needSource && !canvas)) {
    Fail(PMERR_INVALID_PARAMETER);
    return GPI_ERROR;
  }
  std::optional<Source> src;
  if (needSource) {
    src = Snapshot(*canvas, source);
    if (bm) MarkMono(*src, *bm);
  }
  return WithPS(hpsTarget, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    BlitColors colors{uint32_t(ForeRGB(ps)), uint32_t(BackRGB(ps))};
    Blit(ps, src ? &*src : nullptr, target, source, lRop, colors, false);
    return GPI_OK;
  });
}

}  // namespace

}  // namespace os2gpi

using namespace os2gpi;

LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL* aptlPoints, LONG lRop,
               ULONG) {
  if (!PSTable().Find(hpsTarget)) {
    Fail(PMERR_INVALID_HPS);
    return GPI_ERROR;
  }
  std::shared_ptr<Canvas> canvas;
  std::shared_ptr<Bitmap> bm;
  bool haveSource = false;
  if (RopUsesSource(lRop)) {
    haveSource = WithPS(hpsSource, false, [&](PresentationSpace& ps) {
      canvas = ps.canvas;
      if (ps.bitmap) bm = BitmapTable().Find(ps.bitmap);
      return true;
    });
    if (!haveSource) return GPI_ERROR;
  }
  return BlitFrom(hpsTarget, haveSource ? &canvas : nullptr, bm.get(), lCount, aptlPoints, lRop);
}

LONG GpiWCBitBlt(HPS hpsTarget, HBITMAP hbmSource, LONG lCount, const POINTL* aptlPoints, LONG lRop,
                 ULONG) {
  auto bm = BitmapTable().Find(hbmSource);
  if (!bm && RopUsesSource(lRop)) {
    Fail(PMERR_INV_HBITMAP);
    return GPI_ERROR;
  }
  std::shared_ptr<Canvas> canvas = bm ? bm->pels : nullptr;
  return BlitFrom(hpsTarget, bm ? &canvas : nullptr, bm.get(), lCount, aptlPoints, lRop);
}

BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL* pwrcSrc, const POINTL* pptlDst,
                   LONG clrFore, LONG clrBack, ULONG fl) {
  auto bm = BitmapTable().Find(hbm);
  if (!bm) {
    Fail(PMERR_INV_HBITMAP);
    return FALSE;
  }
  if (!pptlDst) {
    Fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL source = pwrcSrc ? *pwrcSrc : RECTL{0, 0, bm->cx, bm->cy};
  RECTL target;
  if (fl & DBM_STRETCH) {
    const RECTL& r = *reinterpret_cast<const RECTL*>(pptlDst);
    target = Normalised(POINTL{r.xLeft, r.yBottom}, POINTL{r.xRight, r.yTop});
  } else {
    target = RectFrom(pptlDst->x, pptlDst->y,
                      int64_t(pptlDst->x) + (int64_t(source.xRight) - source.xLeft),
                      int64_t(pptlDst->y) + (int64_t(source.yTop) - source.yBottom));
  }
  Source src = Snapshot(bm->pels, source);
  MarkMono(src, *bm);
  return WithPS(hpsDst, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    BlitColors colors;
    if (fl & DBM_IMAGEATTRS) {
      colors = {uint32_t(ForeRGB(ps)), uint32_t(BackRGB(ps))};
    } else {
      std::optional<LONG> f = ResolveColor(ps, clrFore, false), b = ResolveColor(ps, clrBack, true);
      if (!f || !b) {
        Fail(PMERR_INV_COLOR_ATTR);
        return FALSE;
      }
      colors = {uint32_t(*f), uint32_t(*b)};
    }
    LONG rop = (fl & DBM_INVERT) ? ROP_NOTSRCCOPY : ROP_SRCCOPY;
    Blit(ps, &src, target, source, rop, colors, fl & DBM_HALFTONE);
    return TRUE;
  });
}
