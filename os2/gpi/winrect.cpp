// Rectangles drawn by the window manager's helpers: fills, inversion and borders.
#include "ps.h"

using namespace os2gpi;

namespace {

// Applies fn(pels, x, y) to the visible pels of a rectangle (right and top exclusive).
template <typename F>
void ForRect(PresentationSpace& ps, const RECTL& r, F fn) {
  PelAccess pels(ps);
  for (LONG y = std::max<LONG>(r.yBottom, 0); y < std::min(r.yTop, pels.height()); ++y)
    for (LONG x = std::max<LONG>(r.xLeft, 0); x < std::min(r.xRight, pels.width()); ++x)
      if (pels.Visible(x, y)) fn(pels, x, y);
}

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
    if (!prcl || !rgb) {
      Fail(prcl ? PMERR_INV_COLOR_ATTR : PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    ForRect(ps, *prcl, [&](PelAccess& pels, LONG x, LONG y) { pels.Put(x, y, uint32_t(*rgb)); });
    return TRUE;
  });
}

BOOL WinInvertRect(HPS hps, const RECTL* prcl) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (!prcl) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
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
    std::optional<LONG> fore = areaAttrs ? ForeRGB(ps) : ResolveColor(ps, clrFore, false);
    std::optional<LONG> back = areaAttrs ? BackRGB(ps) : ResolveColor(ps, clrBack, true);
    if (!fore || !back) {
      Fail(PMERR_INV_COLOR_ATTR);
      return FALSE;
    }
    const RECTL& r = *prcl;
    LONG mix = BorderMix(flCmd);
    RECTL inner{r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy};
    ForRect(ps, r, [&](PelAccess& pels, LONG x, LONG y) {
      bool inside = x >= inner.xLeft && x < inner.xRight && y >= inner.yBottom && y < inner.yTop;
      if (!inside)
        pels.Mix(x, y, uint32_t(*fore), mix);
      else if (flCmd & DB_INTERIOR)
        pels.Mix(x, y, uint32_t(*back), mix);
    });
    return TRUE;
  });
}
