// The frame's own picture: its border in the active or inactive colour, the background
// of a dialog (SYSCLR_DIALOGBACKGROUND or the frame's PP_BACKGROUNDCOLOR), and the
// client's area filled with SYSCLR_WINDOW when the client answers WM_ERASEBACKGROUND.
#include "frame.h"

namespace os2pm::frame {

// Paints a frame window in layers on one presentation space: PaintFrame floods the whole window
// rectangle with the background, lays the border bands and outline over it, then offers the
// client's area to the client. Colours travel as RGB values, so the colour table is switched to
// RGB before the first fill. Rectangles are window-relative, with y growing upwards, and Fill
// drops those that are empty or inverted.
void UseRgb(HPS hps) { GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr); }

LONG SysRgb(LONG sysclr) { return WinQuerySysColor(HWND_DESKTOP, sysclr, 0); }

void Fill(HPS hps, const RECTL& rcl, LONG rgb) {
  if (rcl.xRight > rcl.xLeft && rcl.yTop > rcl.yBottom) WinFillRect(hps, &rcl, rgb);
}

// The top and left strips go down first, so the bottom and right strips own the shared corners:
// the top-right and bottom-left pels end up in rgbBottomRight.
void Edges(HPS hps, const RECTL& r, LONG width, LONG rgbTopLeft, LONG rgbBottomRight) {
  if (width <= 0) return;
  Fill(hps, RECTL{r.xLeft, r.yTop - width, r.xRight, r.yTop}, rgbTopLeft);
  Fill(hps, RECTL{r.xLeft, r.yBottom, r.xLeft + width, r.yTop}, rgbTopLeft);
  Fill(hps, RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + width}, rgbBottomRight);
  Fill(hps, RECTL{r.xRight - width, r.yBottom, r.xRight, r.yTop}, rgbBottomRight);
}

namespace {

LONG BackgroundRgb(HWND hwnd) {
  LONG rgb = 0;
  ULONG found = 0;
  // The parameter counts only when a full LONG comes back; QPF_NOINHERIT keeps an owner's colour
  // out and QPF_ID2COLORINDEX turns an index into RGB.
  if (WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &found, sizeof rgb, &rgb,
                        QPF_NOINHERIT | QPF_ID2COLORINDEX) == sizeof rgb)
    return rgb;
  return SysRgb(SYSCLR_DIALOGBACKGROUND);
}

void PaintBorder(HPS hps, HWND hwnd, const RECTL& r, const POINTL& border) {
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (border.x <= 0 && border.y <= 0) return;
  const LONG outline = SysRgb(SYSCLR_WINDOWFRAME);
  if (style & FS_SIZEBORDER) {
    const LONG fill = SysRgb(IsActive(hwnd) ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER);
    Fill(hps, RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + border.y}, fill);
    Fill(hps, RECTL{r.xLeft, r.yTop - border.y, r.xRight, r.yTop}, fill);
    Fill(hps, RECTL{r.xLeft, r.yBottom, r.xLeft + border.x, r.yTop}, fill);
    Fill(hps, RECTL{r.xRight - border.x, r.yBottom, r.xRight, r.yTop}, fill);
  } else if (style & FS_DLGBORDER) {
    // The bevel sits one pel in, because the outline drawn last covers the outermost ring.
    Edges(hps, RECTL{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1}, 1,
          SysRgb(SYSCLR_BUTTONLIGHT), SysRgb(SYSCLR_BUTTONDARK));
  }
  Edges(hps, r, 1, outline, outline);
}

}  // namespace

void PaintFrame(HWND hwnd) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return;
  // A minimized frame shows as its icon, which the screen draws.
  if (!(WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED)) {
    UseRgb(hps);
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    Fill(hps, r, BackgroundRgb(hwnd));
    POINTL border{0, 0};
    QueryBorderSize(hwnd, &border);
    PaintBorder(hps, hwnd, r, border);
    if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) {
      // The window rectangle starts at 0,0, so its right and top are the width and height.
      RECTL area = ComputeLayout(r.xRight, r.yTop, QueryParts(hwnd), QueryMetrics(hwnd)).client;
      if (WinSendMsg(client, WM_ERASEBACKGROUND, MPFROMLONG(hps), MPFROMP(&area)))
        Fill(hps, area, SysRgb(SYSCLR_WINDOW));
    }
  }
  WinEndPaint(hps);
}

}  // namespace os2pm::frame
