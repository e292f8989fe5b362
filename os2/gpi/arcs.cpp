// Arcs: the unit circle through the arc parameters (x = P cos t + R sin t,
// y = S cos t + Q sin t), scaled by the multiplier around a centre.
#include <cmath>

#include "ps.h"

using namespace os2gpi;

namespace {

// Caps the number of steps, so a list holds at most 20001 points; beyond that the chords grow
// longer than a pel.
constexpr int kMaxArcPoints = 20000;

// The low 16 bits are the fraction: 0x00018000 gives 1.5.
double FixedValue(FIXED f) { return double(f) / 65536.0; }

POINTL ArcPoint(const ARCPARAMS& a, POINTL c, double mult, double deg) {
  double t = deg * M_PI / 180.0;
  double x = mult * (a.lP * std::cos(t) + a.lR * std::sin(t));
  double y = mult * (a.lS * std::cos(t) + a.lQ * std::sin(t));
  return POINTL{LONG(std::lround(c.x + x)), LONG(std::lround(c.y + y))};
}

// The points of an arc from start sweeping sweep degrees, one about every pel.
std::vector<POINTL> ArcPoints(const ARCPARAMS& a, POINTL c, double mult, double start,
                              double sweep) {
  // An upper bound on how far x or y moves per radian. With P = Q = 100, R = S = 0, a multiplier
  // of 1 and a sweep of 90 degrees it is 100, and n becomes ceil(157.08) = 158.
  double radius = std::abs(mult) * std::max(std::abs(double(a.lP)) + std::abs(double(a.lR)),
                                            std::abs(double(a.lS)) + std::abs(double(a.lQ)));
  int n = int(std::ceil(std::abs(sweep) * M_PI / 180.0 * radius));
  // At least one step, since the loop divides by n, which would be 0 for a zero sweep or radius.
  n = std::clamp(n, 1, kMaxArcPoints);
  std::vector<POINTL> pts;
  for (int i = 0; i <= n; ++i) {
    // The sign of sweep survives here, so a negative sweep runs the other way.
    POINTL p = ArcPoint(a, c, mult, start + sweep * i / n);
    // Neighbours that round to the same point are kept once; the first is always kept, so the
    // result is never empty.
    if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y) pts.push_back(p);
  }
  return pts;
}

}  // namespace

LONG GpiPartialArc(HPS hps, const POINTL* pptlCenter, FIXED fxMultiplier, FIXED fxStartAngle,
                   FIXED fxSweepAngle) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    if (!pptlCenter || fxMultiplier < 0) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ERROR;
    }
    std::vector<POINTL> arc = ArcPoints(ps.attrs.arc, *pptlCenter, FixedValue(fxMultiplier),
                                        FixedValue(fxStartAngle), FixedValue(fxSweepAngle));
    // Both branches begin with a line from the current position to the arc's first point.
    if (Figures* figs = CollectingFigures(ps)) {
      POINTL from = ps.attrs.pos;
      for (const POINTL& p : arc) {
        figs->LineTo(from, p);
        from = p;
      }
    } else {
      std::vector<POINTL> pts{ps.attrs.pos};
      pts.insert(pts.end(), arc.begin(), arc.end());
      StrokeFigure(ps, pts, false, ps.lineStep > 0);
    }
    // The current position moves to the arc's end, where a following partial arc's joining line
    // starts.
    ps.attrs.pos = arc.back();
    return GPI_OK;
  });
}

LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    if (fxMultiplier < 0 ||
        (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL)) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ERROR;
    }
    std::vector<POINTL> pts =
        ArcPoints(ps.attrs.arc, ps.attrs.pos, FixedValue(fxMultiplier), 0, 360);
    // 0 and 360 degrees normally round to the same point, so the repeat is dropped; a zero radius
    // still leaves its single point.
    if (pts.size() > 1 && pts.back().x == pts.front().x && pts.back().y == pts.front().y)
      pts.pop_back();
    DrawFigure(ps, pts, true, lControl);
    return GPI_OK;
  });
}
