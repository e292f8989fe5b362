// The faces of a bar gauge: its scale beside the bar, its border and its filling.
#include <algorithm>

#include "gui/gauge_faces.h"
#include "gui/paint_helpers.h"

namespace {

// Paints the two faces of a straight gauge, horizontal or vertical. The empty face runs first: a
// scale function cuts the bar's rectangle, s.inner, out of the window and draws ticks and labels
// beside it, the border then shrinks s.inner to the interior, and the filling and the red zone go
// into what remains. The full face draws no scale or border. It reuses the s.inner left in the
// state, so the empty face must have run on the same state before it.
bool HasScale(const GuiGaugeState& s) noexcept { return s.major > 0 || s.minor > 0; }

// Calls tick(value) for minimum + v, v = 0, step, 2 step ... up to the range.
template <typename Tick>
void ForEachTick(const GuiGaugeState& s, LONG step, Tick tick) {
  // Equal ends still give one tick, at the minimum. A step that does not divide the range leaves
  // the maximum without a tick: 0 to 100 by 30 ticks at 0, 30, 60 and 90.
  if (step <= 0 || s.maximum < s.minimum) return;
  for (LONG v = 0; v <= LONG(s.maximum) - s.minimum; v += step) tick(s.minimum + v);
}

void ScaleH(GuiGaugeState& s, HPS hps) noexcept {
  s.inner = s.windowRect;
  if (!HasScale(s)) return;
  const GuiGaugeFont font = GuiGaugeQueryFont(hps);
  const LONG L = font.line, K = font.capital;
  const bool above = (s.style & GUIGS_SCALEOTHERSIDE) != 0;
  if (s.major > 0) {
    (above ? s.inner.yTop : s.inner.yBottom) += above ? -L : L;
    // Labels are centred on their ticks, so half of the first and half of the last one reach past
    // the ends of the scale; the bar gives up that much on each side.
    s.inner.xLeft += GuiGaugeLabelWidth(hps, s.minimum) / 2;
    s.inner.xRight -= GuiGaugeLabelWidth(hps, s.maximum) / 2;
  }
  RECTL band{};
  if (above) {
    band.yTop = s.windowRect.yTop;
    s.inner.yTop -= L / 2;
    band.yBottom = s.inner.yTop;
  } else {
    band.yBottom = s.windowRect.yBottom;
    s.inner.yBottom += L / 2;
    band.yTop = s.inner.yBottom;
  }
  // The ticks must span the interior the bar will have once Border has taken s.depth pixels off
  // each side. The extra 1 is there because the right edge of a rectangle is exclusive.
  band.xLeft = s.inner.xLeft + s.depth;
  band.xRight = s.inner.xRight - s.depth - 1;
  const LONG y1 = above ? band.yBottom : band.yTop;
  const LONG away = above ? 1 : -1;
  GpiSetColor(hps, s.foreground);
  GpiSetLineType(hps, LINETYPE_SOLID);
  auto x = [&](LONG value) {
    return band.xLeft + GuiGaugeScale(band.xRight - band.xLeft, GuiGaugeFraction(s, value));
  };
  ForEachTick(s, s.minor, [&](LONG v) { GuiDrawLine(hps, x(v), y1, x(v), y1 + away * (L / 4)); });
  ForEachTick(s, s.major, [&](LONG v) {
    GuiDrawLine(hps, x(v), y1, x(v), y1 + away * (L / 2));
    const LONG w = GuiGaugeLabelWidth(hps, v);
    // Text is placed by its baseline, so below the bar the capital height K is subtracted too; the
    // tops of the digits then stay 2 pixels clear of the tick.
    const LONG baseline = above ? y1 + L / 2 + 2 : y1 - L / 2 - 2 - K;
    GuiGaugeDrawLabel(hps, v, x(v) - w / 2, baseline);
  });
}

void ScaleV(GuiGaugeState& s, HPS hps) noexcept {
  s.inner = s.windowRect;
  if (!HasScale(s)) return;
  const GuiGaugeFont font = GuiGaugeQueryFont(hps);
  const LONG L = font.line, K = font.capital;
  const bool left = (s.style & GUIGS_SCALEOTHERSIDE) != 0;
  if (s.major > 0) {
    s.inner.yTop -= L / 2;
    s.inner.yBottom += L / 2;
    // Only the two end labels are measured, and the wider one sets the margin on the scale's side.
    const LONG m = std::max(GuiGaugeLabelWidth(hps, s.minimum), GuiGaugeLabelWidth(hps, s.maximum));
    if (left)
      s.inner.xLeft += m + 2;
    else
      s.inner.xRight -= m + 2;
  }
  RECTL band{};
  if (left) {
    band.xLeft = s.windowRect.xLeft;
    s.inner.xLeft += L / 2;
    band.xRight = s.inner.xLeft;
  } else {
    s.inner.xRight -= L / 2;
    band.xLeft = s.inner.xRight;
    band.xRight = s.windowRect.xRight;
  }
  band.yTop = s.inner.yTop - s.depth - 1;
  band.yBottom = s.inner.yBottom + s.depth;
  const LONG x1 = left ? band.xRight : band.xLeft;
  const LONG away = left ? -1 : 1;
  GpiSetColor(hps, s.foreground);
  GpiSetLineType(hps, LINETYPE_SOLID);
  auto y = [&](LONG value) {
    return band.yBottom + GuiGaugeScale(band.yTop - band.yBottom, GuiGaugeFraction(s, value));
  };
  ForEachTick(s, s.minor, [&](LONG v) { GuiDrawLine(hps, x1, y(v), x1 + away * (L / 4), y(v)); });
  ForEachTick(s, s.major, [&](LONG v) {
    GuiDrawLine(hps, x1, y(v), x1 + away * (L / 2), y(v));
    const LONG w = GuiGaugeLabelWidth(hps, v);
    // On the left the label's own width is subtracted, which aligns the numbers at their right
    // ends, next to the ticks.
    const LONG at = left ? band.xRight - L / 2 - 2 - w : band.xLeft + L / 2 + 2;
    GuiGaugeDrawLabel(hps, v, at, y(v) - K / 2);
  });
}

// One frame in two colours just inside the rectangle, which then shrinks by one.
void FrameRect(HPS hps, RECTL& r, LONG first, LONG second) noexcept {
  // The first colour takes the left and top edges, the second the right and bottom ones. The
  // second stroke starts one pixel below the top and stops one short of the left edge, so both
  // shared corners keep the first colour.
  GpiSetColor(hps, first);
  GuiDrawLine(hps, r.xLeft, r.yBottom, r.xLeft, r.yTop - 1);
  GuiLineTo(hps, r.xRight - 1, r.yTop - 1);
  GpiSetColor(hps, second);
  GuiDrawLine(hps, r.xRight - 1, r.yTop - 2, r.xRight - 1, r.yBottom);
  GuiLineTo(hps, r.xLeft + 1, r.yBottom);
  WinInflateRect(0, &r, -1, -1);
}

void Border(GuiGaugeState& s, HPS hps) noexcept {
  switch (s.style & GUIGS_BORDERMASK) {
    case GUIGS_FLATBORDER:
      FrameRect(hps, s.inner, s.foreground, s.foreground);
      break;
    case GUIGS_RECESSED:
      // Three one-pixel frames add up to the depth of 3 that GuiGaugePrepare sets for this style
      // and that the scale has already allowed for.
      for (int i = 0; i < 3; ++i) FrameRect(hps, s.inner, s.dark, s.light);
      break;
    case GUIGS_RAISED:
      for (int i = 0; i < 3; ++i) FrameRect(hps, s.inner, s.light, s.dark);
      break;
  }
}

}  // namespace

void GuiGaugeBarEmpty(GuiGaugeState& s, HPS hps) noexcept {
  WinFillRect(hps, &s.windowRect, s.background);
  const bool vertical = (s.style & GUIGS_VERTICAL) != 0;
  if (vertical)
    ScaleV(s, hps);
  else
    ScaleH(s, hps);
  s.centre = {s.inner.xLeft + (s.inner.xRight - s.inner.xLeft) / 2,
              s.inner.yBottom + (s.inner.yTop - s.inner.yBottom) / 2};
  // Must come after the scale, which sets s.inner, and before the filling, which would otherwise
  // cover the frame's place.
  Border(s, hps);
  GuiGaugeFillArea(s, hps, s.inner, s.empty, s.emptyPicture);
  if (s.minimum < s.limit && s.limit < s.maximum) {
    RECTL zone = s.inner;
    // With a range of 0 to 100, a limit of 75 and an interior 200 wide, the fraction is 0.75 and
    // the zone starts 150 pixels from the left.
    const float f = GuiGaugeFraction(s, s.limit);
    if (vertical)
      zone.yBottom += GuiGaugeScale(zone.yTop - zone.yBottom, f);
    else
      zone.xLeft += GuiGaugeScale(zone.xRight - zone.xLeft, f);
    WinFillRect(hps, &zone, GUI_GAUGE_RED);
  }
}

void GuiGaugeBarFull(GuiGaugeState& s, HPS hps) noexcept {
  const RECTL& r = s.inner;
  GuiGaugeFillArea(s, hps, r, s.fill, s.fillPicture);
  if (s.minimum >= s.limit) return;
  // The same fraction and rectangle as for the red zone of the empty face, so the line falls on
  // the zone's edge.
  const float f = GuiGaugeFraction(s, s.limit);
  GpiSetColor(hps, s.foreground);
  if (s.style & GUIGS_VERTICAL) {
    const LONG y = r.yBottom + GuiGaugeScale(r.yTop - r.yBottom, f);
    GuiDrawLine(hps, r.xLeft, y, r.xRight - 1, y);
  } else {
    const LONG x = r.xLeft + GuiGaugeScale(r.xRight - r.xLeft, f);
    GuiDrawLine(hps, x, r.yBottom, x, r.yTop - 1);
  }
}
