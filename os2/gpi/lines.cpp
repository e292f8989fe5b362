// Lines, pels and boxes.
#include <cmath>

#include "ps.h"

using namespace os2gpi;

namespace {

// GpiBox asks this before it draws, so any other control value ends in PMERR_INVALID_PARAMETER
// with nothing drawn.
bool ValidControl(LONG lControl) {
  return lControl == DRO_FILL || lControl == DRO_OUTLINE || lControl == DRO_OUTLINEFILL;
}

// The vertices of a box with both corners included; rounded corners follow quarter
// ellipses whose full width and height are hRound and vRound.
std::vector<POINTL> BoxPoints(POINTL a, POINTL b, LONG hRound, LONG vRound) {
  // The two points may be any pair of opposite corners; the arcs below count on x0 <= x1 and y0 <=
  // y1.
  LONG x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  LONG y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  // Halves the full width and caps it at half the box, so opposite arcs can meet but not cross:
  // hRound 20 on a box from x 0 to 10 gives min(10, 5) = 5.
  double rx = std::min<double>(std::abs(double(hRound)) / 2, (x1 - x0) / 2.0);
  double ry = std::min<double>(std::abs(double(vRound)) / 2, (y1 - y0) / 2.0);
  // A radius under one pel in either direction, as with a rounding of 0, gives the four plain
  // corners.
  if (rx < 1 || ry < 1) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  std::vector<POINTL> pts;
  // The number of steps grows with the larger radius: radius 10 gives 16 steps, so up to 17 points
  // per corner.
  int steps = std::clamp(int(std::max(rx, ry) * 1.6), 2, 2000);
  auto corner = [&](double cx, double cy, double fromDeg) {
    for (int i = 0; i <= steps; ++i) {
      double t = (fromDeg + 90.0 * i / steps) * M_PI / 180.0;
      POINTL p{LONG(std::lround(cx + rx * std::cos(t))), LONG(std::lround(cy + ry * std::sin(t)))};
      // Neighbouring steps may round to the same pel; dropping the repeat keeps zero-length edges
      // out of the figure.
      if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y) pts.push_back(p);
    }
  };
  // The corners run counterclockwise from the lower right, so the straight sides arise between the
  // end of one arc and the start of the next.
  corner(x1 - rx, y0 + ry, 270);
  corner(x1 - rx, y1 - ry, 0);
  corner(x0 + rx, y1 - ry, 90);
  corner(x0 + rx, y0 + ry, 180);
  return pts;
}

}  // namespace

LONG GpiLine(HPS hps, const POINTL* pptlEndPoint) { return GpiPolyLine(hps, 1, pptlEndPoint); }

LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL* aptlPoints) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    if (lCount < 0 || (lCount > 0 && !aptlPoints)) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ERROR;
    }
    // No points is a success that leaves the current position alone, and the array may then be
    // null.
    if (lCount == 0) return GPI_OK;
    // While figures are being collected, the segments are added to them instead of being stroked
    // here.
    if (Figures* figs = CollectingFigures(ps)) {
      POINTL from = ps.attrs.pos;
      for (LONG i = 0; i < lCount; ++i) {
        figs->LineTo(from, aptlPoints[i]);
        from = aptlPoints[i];
      }
    } else {
      std::vector<POINTL> pts{ps.attrs.pos};
      pts.insert(pts.end(), aptlPoints, aptlPoints + lCount);
      // A line that continues the figure does not draw its first pel a second time.
      StrokeFigure(ps, pts, false, ps.lineStep > 0);
    }
    // Moved only now, since both branches start from the old position; the next line goes on from
    // here.
    ps.attrs.pos = aptlPoints[lCount - 1];
    return GPI_OK;
  });
}

LONG GpiSetPel(HPS hps, const POINTL* pptl) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    if (!pptl) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ERROR;
    }
    // A pel that is clipped away stays as it was, and the call still answers GPI_OK.
    PelAccess pels(ps);
    pels.Mix(pptl->x, pptl->y, uint32_t(ForeRGB(ps)), ps.attrs.mix);
    return GPI_OK;
  });
}

LONG GpiQueryPel(HPS hps, const POINTL* pptl) {
  LONG rgb = GPI_ALTERROR;
  bool rgbMode = false;
  LONG answer = WithPS(hps, LONG(GPI_ALTERROR), [&](PresentationSpace& ps) -> LONG {
    if (!pptl) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ALTERROR;
    }
    PelAccess pels(ps);
    // Unlike setting, querying a pel that is clipped or off the canvas is an error.
    if (!pels.Visible(pptl->x, pptl->y)) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ALTERROR;
    }
    rgb = LONG(pels.Get(pptl->x, pptl->y));
    rgbMode = ps.attrs.colorMode == ColorMode::Rgb;
    return rgb;
  });
  // The index lookup waits until the callback has returned and its PelAccess has released the
  // canvas lock. Failures and RGB mode skip it.
  if (answer == GPI_ALTERROR || rgbMode) return answer;
  return GpiQueryColorIndex(hps, 0, rgb);
}

LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPt, LONG lHRound, LONG lVRound) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    if (!pptlPt || !ValidControl(lControl)) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ERROR;
    }
    DrawFigure(ps, BoxPoints(ps.attrs.pos, *pptlPt, lHRound, lVRound), true, lControl);
    return GPI_OK;
  });
}
