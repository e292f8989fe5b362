// Arrow buttons shared by the spin button, the slider and the notebook.
#include <algorithm>

#include "control_paint.h"

namespace os2pm {

namespace {

// Builds arrows from one-pel lines, as a bare triangle or on a button. ArrowButton lays down the
// face and frame first, then passes ArrowMark a rectangle inset to miss the frame. Colours are RGB
// values, so the PS must already be in RGB mode, as PaintScope leaves it.
void Span(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2) {
  const POINTL from{x1, y1};
  const POINTL to{x2, y2};
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

}  // namespace

void ArrowMark(HPS hps, const RECTL& r, ArrowDirection direction, LONG rgb) {
  const LONG w = r.xRight - r.xLeft;
  const LONG h = r.yTop - r.yBottom;
  const bool vertical = direction == ArrowDirection::Up || direction == ArrowDirection::Down;
  // Half the base: the triangle is as deep as half its base is wide.
  const LONG half = std::max<LONG>(1, std::min(vertical ? w / 3 : h / 3, vertical ? h / 2 : w / 2));
  const LONG cx = r.xLeft + w / 2;
  const LONG cy = r.yBottom + h / 2;
  GpiSetColor(hps, rgb);
  // Lines run from base to tip. Pointing up in a rectangle 30 wide and 20 high, half is min(10,
  // 10) = 10, so reach falls from 9 to 0 as y climbs: the base is 19 pels wide and the tip one.
  for (LONG i = 0; i < half; ++i) {
    const LONG reach = half - 1 - i;  // half the row's width
    switch (direction) {
      case ArrowDirection::Up: {
        const LONG y = cy - half / 2 + i;
        Span(hps, cx - reach, y, cx + reach, y);
        break;
      }
      case ArrowDirection::Down: {
        const LONG y = cy + half / 2 - i;
        Span(hps, cx - reach, y, cx + reach, y);
        break;
      }
      case ArrowDirection::Right: {
        const LONG x = cx - half / 2 + i;
        Span(hps, x, cy - reach, x, cy + reach);
        break;
      }
      case ArrowDirection::Left: {
        const LONG x = cx + half / 2 - i;
        Span(hps, x, cy - reach, x, cy + reach);
        break;
      }
    }
  }
}

void ArrowButton(HPS hps, const RECTL& r, ArrowDirection direction, bool pressed, bool enabled) {
  const LONG light = SysColor(SYSCLR_BUTTONLIGHT);
  const LONG dark = SysColor(SYSCLR_BUTTONDARK);
  FillRect(hps, r, SysColor(SYSCLR_BUTTONMIDDLE));
  Frame3D(hps, r, pressed ? dark : light, pressed ? light : dark);
  RECTL mark = Inset(r, 1, 1);
  // A pressed button's mark moves one pel right and down; y grows upwards, so down means
  // subtracting.
  if (pressed) mark = RECTL{mark.xLeft + 1, mark.yBottom - 1, mark.xRight + 1, mark.yTop - 1};
  ArrowMark(hps, mark, direction, enabled ? SysColor(SYSCLR_WINDOWTEXT) : dark);
}

}  // namespace os2pm
