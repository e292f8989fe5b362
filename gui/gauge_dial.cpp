// The faces of a dial gauge: a half ring over a hub with its scale around the arc.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/gauge_faces.h"
#include "gui/paint_helpers.h"

namespace {

// Paints a dial as rings clipped out of rectangles, with values turned into angles from 0 at the
// left over the top to 180 at the right. The empty face first fixes centre and radii and draws the
// scale at the outer radius; the border then moves both radii inwards by its depth, and the
// filling and the red sector use what is left. The full face relies on those reduced radii in the
// state, so it has to follow the empty one.
LONG Angle(const GuiGaugeState& s, LONG value) noexcept {
  return static_cast<LONG>(180.0f * GuiGaugeFraction(s, value));
}

void Scale(GuiGaugeState& s, HPS hps) noexcept {
  s.inner = s.windowRect;
  const bool scale = s.major > 0 || s.minor > 0;
  const GuiGaugeFont font = GuiGaugeQueryFont(hps);
  const LONG L = font.line, K = font.capital;
  if (scale) {
    s.inner.xLeft += L / 2;
    s.inner.xRight -= L / 2;
    s.inner.yTop -= L / 2;
  }
  if (s.major > 0) {
    const LONG m = std::max(GuiGaugeLabelWidth(hps, s.minimum), GuiGaugeLabelWidth(hps, s.maximum));
    // Both sides give way equally, which keeps the dial in the middle of the window. The top needs
    // only the height of a label, and the bottom half of one, for the end labels centred on the
    // baseline.
    s.inner.xLeft += m + 2;
    s.inner.xRight -= m + 2;
    s.inner.yTop -= K + 2;
    s.inner.yBottom += K / 2;
  }
  const LONG b = s.inner.yTop - s.inner.yBottom - s.depth;
  const LONG a = (s.inner.xRight - s.inner.xLeft - 2 * s.depth) / 2;
  // With an inner area of 200 by 120 and a depth of 3, b is 117 and a is 97, so the outer radius
  // is 97 - 3 - 1 = 93 and the hub's is 23. A window too small for this gives 0.
  s.outerRadius = std::max<LONG>(0, std::min(a, b) - s.depth - 1);
  s.innerRadius = s.outerRadius / 4;
  s.centre = {s.windowRect.xLeft + (s.windowRect.xRight - s.windowRect.xLeft) / 2,
              s.inner.yBottom + s.depth};
  // The geometry above is needed even without a scale, so the return comes only here.
  if (!scale || s.maximum < s.minimum) return;
  GpiSetColor(hps, s.foreground);
  GpiSetLineType(hps, LINETYPE_SOLID);
  auto tick = [&](LONG value, LONG length) {
    const LONG theta = Angle(s, value);
    const POINTL from = GuiGaugePointAt(hps, s.centre, s.outerRadius, theta);
    const POINTL to = GuiGaugePointAt(hps, s.centre, s.outerRadius + length, theta);
    GpiSetLineType(hps, LINETYPE_SOLID);
    GuiDrawLine(hps, from.x, from.y, to.x, to.y);
    return theta;
  };
  const LONG range = LONG(s.maximum) - s.minimum;
  if (s.minor > 0)
    for (LONG v = 0; v <= range; v += s.minor) tick(s.minimum + v, L / 4);
  if (s.major > 0)
    for (LONG v = 0; v <= range; v += s.major) {
      const LONG theta = tick(s.minimum + v, L / 2);
      const LONG w = GuiGaugeLabelWidth(hps, s.minimum + v);
      const double phi = theta * 3.1415926 / 180;
      // Estimates how far the label's box reaches along the radius: its width at 0 degrees, about
      // the capital height at 90. Half of that is added to the distance, so the label clears its
      // tick at either extreme.
      const LONG d =
          std::max(std::labs(LONG(K * std::sin(phi))), std::labs(LONG(w * std::cos(phi))));
      const POINTL p = GuiGaugePointAt(hps, s.centre, s.outerRadius + L / 2 + d / 2, theta);
      GuiGaugeDrawLabel(hps, s.minimum + v, p.x - w / 2, p.y - K / 2);
    }
}

void Border(GuiGaugeState& s, HPS hps) noexcept {
  const ULONG border = s.style & GUIGS_BORDERMASK;
  if (border != GUIGS_FLATBORDER && border != GUIGS_RECESSED && border != GUIGS_RAISED) return;
  const LONG x = border == GUIGS_FLATBORDER ? s.foreground : s.dark;
  const LONG y = border == GUIGS_FLATBORDER ? s.foreground : s.light;
  const LONG outer = s.outerRadius, inner = s.innerRadius, d = s.depth;
  // The hub's edge takes the two colours the other way round from the outer edge, and both change
  // colour at 135 degrees, the upper right.
  GuiGaugeFillRing(s, hps, 0, 135, outer, outer - d, x, 0);
  GuiGaugeFillRing(s, hps, 135, 45, outer, outer - d, y, 0);
  GuiGaugeFillRing(s, hps, 0, 135, inner + d, inner, y, 0);
  GuiGaugeFillRing(s, hps, 135, 45, inner + d, inner, x, 0);
  GpiSetColor(hps, y);
  const LONG cx = s.centre.x, cy = s.centre.y;
  // Each pass draws an outline one pixel further in on both halves, closing the border under the
  // flat ends of the ring; Scale raised the centre by the depth to leave room for it.
  for (LONG i = 0; i < d; ++i) {
    for (LONG side : {-1L, 1L}) {
      GuiDrawLine(hps, cx + side * (outer - i), cy, cx + side * (outer - i), cy - d + i);
      GuiLineTo(hps, cx + side * (inner + i), cy - d + i);
      GuiLineTo(hps, cx + side * (inner + i), cy);
    }
  }
  s.outerRadius -= d;
  s.innerRadius += d;
}

}  // namespace

void GuiGaugeDialEmpty(GuiGaugeState& s, HPS hps) noexcept {
  WinFillRect(hps, &s.windowRect, s.background);
  Scale(s, hps);
  Border(s, hps);
  GuiGaugeFillRing(s, hps, 0, 180, s.outerRadius, s.innerRadius, s.empty, s.emptyPicture);
  if (s.minimum < s.limit) {
    // For 0 to 100 and a limit of 75 the angle is 135, so the red sector sweeps the remaining 45
    // degrees.
    const LONG a = Angle(s, s.limit);
    GuiGaugeFillRing(s, hps, a, 180 - a, s.outerRadius, s.innerRadius, GUI_GAUGE_RED, 0);
  }
}

void GuiGaugeDialFull(GuiGaugeState& s, HPS hps) noexcept {
  GuiGaugeFillRing(s, hps, 0, 180, s.outerRadius, s.innerRadius, s.fill, s.fillPicture);
  // A sweep of 0 folds the ring into a single radial line, which marks the limit.
  if (s.minimum < s.limit)
    GuiGaugeFillRing(s, hps, Angle(s, s.limit), 0, s.outerRadius, s.innerRadius, s.foreground, 0);
}
