// Blits: GpiBitBlt between PSs, GpiWCBitBlt and WinDrawBitmap from bitmaps, with
// raster operations on the pattern, source and destination pels and stretching.
#include "ps.h"

namespace os2gpi {

namespace {

// A copy of a rectangle of source pels (premultiplied ARGB, bottom row first), taken
// before the target is locked so that a PS may blit onto itself.
struct Source {
  RECTL rect{0, 0, 0, 0};  // the part copied, in source coordinates
  std::vector<uint32_t> argb;
  bool mono = false;
  LONG pal0 = 0, pal1 = 0xFFFFFF;

  bool Has(LONG x, LONG y) const {
    return x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop;
  }
  uint32_t At(LONG x, LONG y) const {
    return argb[size_t(y - rect.yBottom) * size_t(rect.xRight - rect.xLeft) +
                size_t(x - rect.xLeft)];
  }
};

Source Snapshot(const std::shared_ptr<Canvas>& canvas, RECTL want) {
  Source src;
  if (!canvas) return src;
  PelAccess pels(canvas);
  RECTL r{std::max<LONG>(want.xLeft, 0), std::max<LONG>(want.yBottom, 0),
          std::min(want.xRight, pels.width()), std::min(want.yTop, pels.height())};
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return src;
  src.rect = r;
  src.argb.reserve(size_t(r.xRight - r.xLeft) * size_t(r.yTop - r.yBottom));
  for (LONG y = r.yBottom; y < r.yTop; ++y)
    for (LONG x = r.xLeft; x < r.xRight; ++x) {
      uint8_t a = pels.Alpha(x, y);
      src.argb.push_back(uint32_t(a) << 24 | pels.Get(x, y));
    }
  return src;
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

// Combines the source rectangle (stretched to the target's size) with the target.
void Blit(PresentationSpace& ps, const Source* src, RECTL target, RECTL source, LONG rop,
          BlitColors colors, bool halftone) {
  LONG tw = target.xRight - target.xLeft, th = target.yTop - target.yBottom;
  LONG sw = source.xRight - source.xLeft, sh = source.yTop - source.yBottom;
  if (tw <= 0 || th <= 0) return;
  uint32_t fore = uint32_t(ForeRGB(ps)), back = uint32_t(BackRGB(ps));
  LONG pattern = ps.attrs.pattern;
  PelAccess pels(ps);
  LONG y0 = std::max<LONG>(target.yBottom, 0), y1 = std::min(target.yTop, pels.height());
  LONG x0 = std::max<LONG>(target.xLeft, 0), x1 = std::min(target.xRight, pels.width());
  for (LONG y = y0; y < y1; ++y)
    for (LONG x = x0; x < x1; ++x) {
      if (!pels.Visible(x, y) || (halftone && ((x + y) & 1))) continue;
      uint32_t s = 0, alpha = 255;
      if (src) {
        LONG sx = source.xLeft + LONG(int64_t(x - target.xLeft) * sw / tw);
        LONG sy = source.yBottom + LONG(int64_t(y - target.yBottom) * sh / th);
        if (!src->Has(sx, sy)) continue;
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
    }
}

// The points of a blit: the target rectangle and the source one (the target's size
// from the source's lower left with 3 points).
bool BlitRects(LONG lCount, const POINTL* aptl, bool needSource, RECTL* target, RECTL* source) {
  if (!aptl || lCount < 2 || lCount > 4 || (needSource && lCount < 3)) return false;
  *target = Normalised(aptl[0], aptl[1]);
  if (lCount == 4) {
    *source = Normalised(aptl[2], aptl[3]);
  } else if (lCount == 3) {
    *source = RECTL{aptl[2].x, aptl[2].y, aptl[2].x + (target->xRight - target->xLeft),
                    aptl[2].y + (target->yTop - target->yBottom)};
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
    target = RECTL{pptlDst->x, pptlDst->y, pptlDst->x + (source.xRight - source.xLeft),
                   pptlDst->y + (source.yTop - source.yBottom)};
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
