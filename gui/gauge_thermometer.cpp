// The faces of a thermometer gauge: a column standing on a round bulb, with its scale
// beside the column.
#include <algorithm>

#include "gui/gauge_faces.h"
#include "gui/paint_helpers.h"

namespace {

// Paints a thermometer from the bulb upwards. The empty face sizes the bulb, derives the column
// from two points on its rim, draws walls and cap if there is a border, fills the bulb, and then
// lays the empty column, the red zone and the scale over it. The bulb gets the fill colour even
// there, since only the column shows a value. The column's interior is kept in s.scale, and the
// full face fills just that, so it must run after the empty one.
void FillBox(HPS hps, POINTL from, POINTL to, LONG color) noexcept {
  GpiSetColor(hps, color);
  GpiMove(hps, &from);
  GpiBox(hps, DRO_OUTLINEFILL, &to, 0, 0);
}

// Clips to a closed path built by the figure and fills the inner rectangle.
template <typename Figure>
void FillInside(const GuiGaugeState& s, HPS hps, Figure figure, LONG color, HBITMAP picture) {
  GpiBeginPath(hps, 1);
  figure();
  GpiCloseFigure(hps);
  GpiEndPath(hps);
  GpiSetClipPath(hps, 1, SCP_AND | SCP_INCL);
  // The fill spans s.inner whatever the figure is, so pictures filled through different figures
  // line up with each other.
  GuiGaugeFillArea(s, hps, s.inner, color, picture);
  GuiGaugeResetClip(hps);
}

// Angles run clockwise from the left, as in GuiGaugePointAt. GPI joins the current position to the
// arc's start with a straight line, so the move made before the call decides the shape.
void Arc(HPS hps, POINTL centre, LONG radius, LONG start, LONG sweep) noexcept {
  const ARCPARAMS params{-radius, radius, 0, 0};
  GpiSetArcParams(hps, &params);
  GpiPartialArc(hps, &centre, MAKEFIXED(1, 0), GuiFixedAngle(start), GuiFixedAngle(sweep));
}

void Scale(const GuiGaugeState& s, HPS hps, const RECTL& column) noexcept {
  if ((s.major <= 0 && s.minor <= 0) || s.maximum < s.minimum) return;
  const GuiGaugeFont font = GuiGaugeQueryFont(hps);
  const LONG L = font.line, K = font.capital;
  const bool left = (s.style & GUIGS_SCALEOTHERSIDE) != 0;
  const LONG x1 = left ? column.xLeft : column.xRight;
  const LONG away = left ? -1 : 1;
  GpiSetColor(hps, s.foreground);
  GpiSetLineType(hps, LINETYPE_SOLID);
  auto y = [&](LONG value) {
    // Uses the column's full height, as the limit does in both faces. In a column from 10 to 210,
    // the middle of the range falls on 110.
    return column.yBottom + GuiGaugeScale(column.yTop - column.yBottom, GuiGaugeFraction(s, value));
  };
  const LONG range = LONG(s.maximum) - s.minimum;
  if (s.minor > 0)
    for (LONG v = s.minimum; v - s.minimum <= range; v += s.minor)
      GuiDrawLine(hps, x1, y(v), x1 + away * (L / 4), y(v));
  if (s.major > 0)
    for (LONG v = s.minimum; v - s.minimum <= range; v += s.major) {
      GuiDrawLine(hps, x1, y(v), x1 + away * (L / 2), y(v));
      const LONG w = GuiGaugeLabelWidth(hps, v);
      GuiGaugeDrawLabel(hps, v, left ? column.xLeft - L / 2 - 2 - w : column.xRight + L / 2 + 2,
                        y(v) - K / 2);
    }
}

}  // namespace

void GuiGaugeThermometerEmpty(GuiGaugeState& s, HPS hps) noexcept {
  WinFillRect(hps, &s.windowRect, s.background);
  s.inner = s.windowRect;
  if (s.major > 0 || s.minor > 0) {
    const LONG L = GuiGaugeQueryFont(hps).line;
    s.inner.xLeft += L / 2;
    s.inner.xRight -= L / 2;
    s.inner.yTop -= L / 2;
  }
  if (s.major > 0) {
    const LONG m = std::max(GuiGaugeLabelWidth(hps, s.minimum), GuiGaugeLabelWidth(hps, s.maximum));
    if (s.style & GUIGS_SCALEOTHERSIDE)
      s.inner.xLeft += m + 2;
    else
      s.inner.xRight -= m + 2;
  }
  const LONG W = s.inner.xRight - s.inner.xLeft - 1, H = s.inner.yTop - s.inner.yBottom - 1;
  const LONG cx = s.inner.xLeft + W / 2;
  // The bulb is a quarter of the height across unless the width is smaller, and at least one pixel
  // more than the border. W = 60 and H = 200 give D = 50 and R = 25.
  const LONG D = std::max(std::min(H / 4, W), s.depth + 1);
  const LONG R = D / 2;
  // From here on s.inner is only as wide as the bulb, which also centres the pictures on it.
  // Adding D and not 2 * R keeps the odd pixel of an odd diameter.
  s.inner.xLeft = cx - R;
  s.inner.xRight = cx - R + D;
  const LONG cy = s.inner.yBottom + R;
  s.centre = {cx, cy};
  s.outerRadius = R;

  const ULONG border = s.style & GUIGS_BORDERMASK;
  const bool framed = border != 0;
  // The colour a goes to the lower right parts and b to the upper left ones.
  const LONG a = border == GUIGS_FLATBORDER ? s.foreground
                 : border == GUIGS_RECESSED ? s.light
                                            : s.dark;
  const LONG b = border == GUIGS_FLATBORDER ? s.foreground
                 : border == GUIGS_RECESSED ? s.dark
                                            : s.light;
  GpiSetMix(hps, FM_OVERPAINT);
  const LONG d = s.depth;
  // This half runs from the upper right through the bottom to the lower left. The next ring covers
  // the left side up to 45 degrees, and the rim stays open between 45 and 135, where the column
  // enters.
  if (framed) GuiGaugeFillRing(s, hps, 135, 180, R, R - d, a, 0);
  GuiGaugeClipRing(hps, s.centre, 315, 90, R, R - d);
  if (framed) GuiGaugeFillArea(s, hps, s.inner, b, 0);
  GuiGaugeResetClip(hps);
  // The end of the sector at 45 degrees (upper left) is where the column starts.
  const POINTL p = GuiGaugePointAt(hps, s.centre, R, 45);
  RECTL column{p.x, p.y - 1, 0, 0};
  // Half the column's width is the horizontal distance to the 45 degree point, about 0.7 of the
  // radius: 14 for a radius of 20.
  const LONG w = cx - column.xLeft;
  s.innerRadius = w;
  column.xRight = cx + w;
  // Leaves room above the column for a round cap of radius w.
  column.yTop = s.inner.yTop - w - 1;
  if (framed) {
    FillBox(hps, p, {column.xLeft + d, column.yTop}, b);
    FillBox(hps, {column.xRight, column.yBottom}, {column.xRight - d, column.yTop}, a);
    const POINTL cap{cx, column.yTop};
    GuiGaugeClipRing(hps, cap, 0, 135, w, w - d);
    GuiGaugeFillArea(s, hps, s.inner, b, 0);
    GuiGaugeResetClip(hps);
    GuiGaugeClipRing(hps, cap, 135, 45, w, w - d);
    GuiGaugeFillArea(s, hps, s.inner, a, 0);
    GuiGaugeResetClip(hps);
    FillInside(
        s, hps,
        [&] {
          // Starting at the right end makes the join to the arc's left start the flat base of the
          // cap's half disc.
          const POINTL start{cx + w - d, column.yTop};
          GpiMove(hps, &start);
          Arc(hps, cap, w - d, 0, 180);
        },
        s.background, 0);
  }
  FillInside(
      s, hps,
      [&] {
        const POINTL bottom{cx, cy - (R - d)};
        GpiMove(hps, &bottom);
        // One arc climbs the left side from the bottom (270) to 45 degrees, the other runs down
        // the right side from 135 to the bottom.
        Arc(hps, s.centre, R - d, 270, 135);
        const POINTL at135 = GuiGaugePointAt(hps, s.centre, R - d, 135);
        GpiMove(hps, &at135);
        Arc(hps, s.centre, R - d, 135, 135);
      },
      s.fill, s.fillPicture);
  RECTL inside{column.xLeft + d, column.yBottom, column.xRight - d, column.yTop};
  // Painted after the bulb, because the column's lower end overlaps it.
  GuiGaugeFillArea(s, hps, inside, s.empty, s.emptyPicture);
  if (s.minimum < s.limit) {
    RECTL zone = inside;
    // With a column 200 high, a range of 0 to 100 and a limit of 75, the zone starts 150 pixels
    // above the column's bottom.
    zone.yBottom += GuiGaugeScale(column.yTop - column.yBottom, GuiGaugeFraction(s, s.limit));
    WinFillRect(hps, &zone, GUI_GAUGE_RED);
  }
  Scale(s, hps, column);
  s.scale = inside;
}

void GuiGaugeThermometerFull(GuiGaugeState& s, HPS hps) noexcept {
  const RECTL& r = s.scale;
  // Filling through a clip, not directly into r, keeps a fill picture aligned with the part of it
  // already shown in the bulb.
  FillInside(
      s, hps,
      [&] {
        const POINTL corners[] = {
            {r.xLeft, r.yBottom}, {r.xRight, r.yBottom}, {r.xRight, r.yTop}, {r.xLeft, r.yTop}};
        GpiMove(hps, &corners[0]);
        // Three lines are enough; FillInside closes the fourth side.
        GpiPolyLine(hps, 3, corners + 1);
      },
      s.fill, s.fillPicture);
  if (s.minimum < s.limit) {
    const LONG y = r.yBottom + GuiGaugeScale(r.yTop - r.yBottom, GuiGaugeFraction(s, s.limit));
    GpiSetColor(hps, s.foreground);
    GuiDrawLine(hps, r.xLeft, y, r.xRight - 1, y);
  }
}
