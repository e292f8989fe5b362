// Drawing helpers shared by the button and static classes.
#include "control_paint.h"

#include "os2/pmgpi.h"

namespace os2pm {

// Supplies controls with colours, a paint PS and simple shapes. A PaintScope comes first: it puts
// the PS in RGB mode, which the colours from ControlColor and SysColor need when passed to the
// shape functions. FrameRect and DottedFrame both end up in Frame3D, which sets the PS's colour
// and leaves it so.
LONG SysColor(LONG sysColor) { return WinQuerySysColor(HWND_DESKTOP, sysColor, 0); }

LONG ControlColor(HWND hwnd, ULONG ppColor, ULONG ppIndex, LONG sysColor) {
  LONG rgb = 0;
  ULONG found = 0;
  // Three bytes are enough for an RGB value; a fourth, if returned, is masked off.
  if (WinQueryPresParam(hwnd, ppColor, ppIndex, &found, sizeof rgb, &rgb, QPF_ID2COLORINDEX) >= 3)
    return rgb & 0x00FFFFFF;
  return SysColor(sysColor);
}

PaintScope::PaintScope(HWND hwnd) {
  RECTL update{0, 0, 0, 0};
  hps_ = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinQueryWindowRect(hwnd, &bounds_);
  if (hps_ != NULLHANDLE) GpiCreateLogColorTable(hps_, 0, LCOLF_RGB, 0, 0, nullptr);
}

PaintScope::~PaintScope() {
  if (hps_ != NULLHANDLE) WinEndPaint(hps_);
}

RECTL Inset(const RECTL& r, LONG dx, LONG dy) {
  return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight - dx, r.yTop - dy};
}

void FillRect(HPS hps, const RECTL& r, LONG rgb) {
  if (r.xRight > r.xLeft && r.yTop > r.yBottom) WinFillRect(hps, &r, rgb);
}

namespace {

void Line(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2) {
  const POINTL from{x1, y1};
  const POINTL to{x2, y2};
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

}  // namespace

void Frame3D(HPS hps, const RECTL& r, LONG topLeft, LONG bottomRight) {
  if (r.xRight - r.xLeft < 2 || r.yTop - r.yBottom < 2) return;
  const LONG right = r.xRight - 1;
  const LONG top = r.yTop - 1;
  GpiSetColor(hps, topLeft);
  Line(hps, r.xLeft, r.yBottom, r.xLeft, top);
  Line(hps, r.xLeft, top, right, top);
  GpiSetColor(hps, bottomRight);
  Line(hps, right, top, right, r.yBottom);
  // Stops one pel short so that the bottom left corner keeps the topLeft colour.
  Line(hps, right, r.yBottom, r.xLeft + 1, r.yBottom);
}

void FrameRect(HPS hps, const RECTL& r, LONG rgb) { Frame3D(hps, r, rgb, rgb); }

void DottedFrame(HPS hps, const RECTL& r, LONG rgb) {
  GpiSetLineType(hps, LINETYPE_DOT);
  FrameRect(hps, r, rgb);
  // Reset, or later lines on this PS would come out dotted.
  GpiSetLineType(hps, LINETYPE_DEFAULT);
}

}  // namespace os2pm
