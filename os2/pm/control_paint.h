// Drawing helpers shared by the button and static classes.
#pragma once
#include "kernel.h"

namespace os2pm {

// The window's colour as RGB: its presentation parameter (own or inherited, an RGB value
// or an index), else the system colour given.
LONG ControlColor(HWND hwnd, ULONG ppColor, ULONG ppIndex, LONG sysColor);
LONG SysColor(LONG sysColor);

// WinBeginPaint ... WinEndPaint with the PS switched to RGB colours.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HPS hps() const { return hps_; }
  // The whole window, in window coordinates.
  const RECTL& bounds() const { return bounds_; }

 private:
  HPS hps_;
  RECTL bounds_{0, 0, 0, 0};
};

// Rectangles are RECTL values: right and top edges exclusive.
void FillRect(HPS hps, const RECTL& r, LONG rgb);
// A one-pel frame along the inside of r.
void FrameRect(HPS hps, const RECTL& r, LONG rgb);
// A raised or sunken one-pel frame: topLeft along the top and left, bottomRight along the
// bottom and right.
void Frame3D(HPS hps, const RECTL& r, LONG topLeft, LONG bottomRight);
// A dotted frame (the focus emphasis).
void DottedFrame(HPS hps, const RECTL& r, LONG rgb);
RECTL Inset(const RECTL& r, LONG dx, LONG dy);

}  // namespace os2pm

namespace os2pm {

// Arrow buttons of the spin button, slider and notebook (control_arrows.cpp): a raised
// (or, pressed, sunken) grey button with a solid triangle pointing its way.
enum class ArrowDirection { Up, Down, Left, Right };
void ArrowButton(HPS hps, const RECTL& r, ArrowDirection direction, bool pressed, bool enabled);
// The triangle alone, centred in r, in the colour given.
void ArrowMark(HPS hps, const RECTL& r, ArrowDirection direction, LONG rgb);

}  // namespace os2pm

namespace os2pm {

// Pictures of buttons and statics (control_pictures.cpp): the resource number of a "#id"
// text (0 when the text is no such number), and a bitmap's size in pels.
ULONG PictureResourceId(const char* text);
SIZEL PictureBitmapSize(HBITMAP hbm);

}  // namespace os2pm
