// Rectangles drawn by the window manager's helpers: fills, inversion and borders.
#include "ps.h"

using namespace os2gpi;

namespace {

// Applies fn(pels, x, y) to the visible pels of a rectangle (right and top exclusive).
template <typename F>
void ForRect(PresentationSpace& ps, const RECTL& r, F fn) {
  PelAccess pels(ps);
  pels.ForEachVisible(r, [&](LONG x, LONG y) { fn(pels, x, y); });
}

// Only the DB_ROP bits of flCmd count here; a value other than the two inverting ones overpaints.
LONG BorderMix(ULONG flCmd) {
  switch (flCmd & DB_ROP) {
    case DB_PATINVERT:
      return FM_XOR;
    case DB_DESTINVERT:
      return FM_INVERT;
    default:
      return FM_OVERPAINT;
  }
}

}  // namespace

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    std::optional<LONG> rgb = ResolveColor(ps, lColor, true);
    // When both arguments are bad, the null rectangle is the error reported.
    if (!prcl || !rgb) {
      Fail(prcl ? PMERR_INV_COLOR_ATTR : PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    PelAccess(ps).FillRect(*prcl, uint32_t(*rgb));
    return TRUE;
  });
}

BOOL WinInvertRect(HPS hps, const RECTL* prcl) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (!prcl) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    // The mask keeps the complement within 24 bits: 0x0000FF becomes 0xFFFF00, and a second call
    // turns it back.
    ForRect(ps, *prcl,
            [](PelAccess& pels, LONG x, LONG y) { pels.Put(x, y, ~pels.Get(x, y) & 0xFFFFFF); });
    return TRUE;
  });
}

BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (!prcl || cx < 0 || cy < 0) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    bool areaAttrs = flCmd & DB_AREAATTRS;
    // With DB_AREAATTRS the colours come from the presentation space and clrFore and clrBack are
    // ignored. Otherwise both must resolve, even when no interior is drawn.
    std::optional<LONG> fore = areaAttrs ? ForeRGB(ps) : ResolveColor(ps, clrFore, false);
    std::optional<LONG> back = areaAttrs ? BackRGB(ps) : ResolveColor(ps, clrBack, true);
    if (!fore || !back) {
      Fail(PMERR_INV_COLOR_ATTR);
      return FALSE;
    }
    const RECTL& r = *prcl;
    if (IsEmpty(r)) return TRUE;
    LONG mix = BorderMix(flCmd);
    // The interior, cut into r; the four bands around it are the border, each pel once.
    LONG iy0 = LONG(std::clamp<int64_t>(int64_t(r.yBottom) + cy, r.yBottom, r.yTop));
    // The lower bound iy0 stops the bands from overlapping when the border is thicker than half
    // the height: for 0 to 10 with cy 6, iy0 is 6 and iy1 is raised from 4 to 6, leaving no
    // interior. The 64-bit sums keep a huge cy from overflowing.
    LONG iy1 = LONG(std::clamp<int64_t>(int64_t(r.yTop) - cy, iy0, r.yTop));
    LONG ix0 = LONG(std::clamp<int64_t>(int64_t(r.xLeft) + cx, r.xLeft, r.xRight));
    LONG ix1 = LONG(std::clamp<int64_t>(int64_t(r.xRight) - cx, ix0, r.xRight));
    PelAccess pels(ps);
    // The bottom and top bands own the corners. An overlap would apply an XOR or invert mix twice
    // and cancel it.
    const RECTL border[] = {{r.xLeft, r.yBottom, r.xRight, iy0},
                            {r.xLeft, iy1, r.xRight, r.yTop},
                            {r.xLeft, iy0, ix0, iy1},
                            {ix1, iy0, r.xRight, iy1}};
    for (const RECTL& band : border) pels.MixRect(band, uint32_t(*fore), mix);
    if (flCmd & DB_INTERIOR) pels.MixRect(RECTL{ix0, iy0, ix1, iy1}, uint32_t(*back), mix);
    return TRUE;
  });
}
