// Colour lookup and 3-D frames for the runtime's own controls.
#include "gui/paint_helpers.h"

namespace {

// Finds colours for windows and draws lines and 3-D frames. A colour comes from the window's
// presentation parameters if set, else from the default, which may be a system colour index.
constexpr LONG kFirstSysColor = -50;
constexpr LONG kLastSysColor = -10;

}  // namespace

LONG GuiPresColor(HWND window, ULONG colorAttr, ULONG indexAttr, LONG defaultColor) noexcept {
  ULONG found = 0;
  LONG value = 0;
  if (WinQueryPresParam(window, colorAttr, indexAttr, &found, sizeof value, &value,
                        QPF_ID2COLORINDEX) != 0)
    return value;
  if (defaultColor >= kFirstSysColor && defaultColor <= kLastSysColor)
    return WinQuerySysColor(HWND_DESKTOP, defaultColor, 0);
  // A default outside the system range is looked up in the window's presentation space; if that
  // fails, it is returned unchanged.
  HPS hps = WinGetPS(window);
  LONG rgb = hps ? GpiQueryRGBColor(hps, LCOLOPT_REALIZED, defaultColor) : -1;
  if (hps) WinReleasePS(hps);
  return rgb == -1 ? defaultColor : rgb;
}

void GuiLineTo(HPS hps, LONG x, LONG y) noexcept {
  POINTL to{x, y};
  GpiLine(hps, &to);
}

void GuiDrawLine(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2) noexcept {
  POINTL from{x1, y1};
  GpiMove(hps, &from);
  GuiLineTo(hps, x2, y2);
}

void GuiDrawFrame3D(HPS hps, const RECTL& rect, bool recessed) noexcept {
  LONG dark = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0);
  LONG light = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONLIGHT, 0);
  LONG saved = GpiQueryColor(hps);
  GpiSetColor(hps, recessed ? dark : light);
  // Right and top edges are exclusive. For a rectangle from 0,0 to 10,10 the first colour runs 0,0
  // to 0,9 to 9,9 and the second 9,8 to 9,0 to 1,0, so no corner is drawn twice.
  GuiDrawLine(hps, rect.xLeft, rect.yBottom, rect.xLeft, rect.yTop - 1);
  GuiLineTo(hps, rect.xRight - 1, rect.yTop - 1);
  GpiSetColor(hps, recessed ? light : dark);
  GuiDrawLine(hps, rect.xRight - 1, rect.yTop - 2, rect.xRight - 1, rect.yBottom);
  GuiLineTo(hps, rect.xLeft + 1, rect.yBottom);
  GpiSetColor(hps, saved);
}
