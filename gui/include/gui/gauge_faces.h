// The gauge's state and the preparation of its faces, shared by the gauge's files.
#pragma once
#include "os2.h"

#include "gui/gauge.h"

struct GuiGaugeState {
  HWND window = 0;
  SHORT level = 0;
  SHORT minimum = 0;
  SHORT maximum = 0;
  SHORT limit = 0;
  SHORT major = 0;
  SHORT minor = 0;
  ULONG style = 0;
  RECTL windowRect{};
  RECTL inner{};
  RECTL scale{};
  USHORT fillPictureId = 0;
  USHORT emptyPictureId = 0;
  HBITMAP fillPicture = 0;
  HBITMAP emptyPicture = 0;
  HBITMAP fullFace = 0;
  HBITMAP emptyFace = 0;
  LONG foreground = 0;
  LONG background = 0;
  LONG fill = 0;
  LONG empty = 0;
  LONG light = 0;
  LONG dark = 0;
  LONG depth = 0;
  POINTL centre{};
  LONG outerRadius = 0;
  LONG innerRadius = 0;
  CHAR prefix[4] = "";
  CHAR suffix[4] = "";
};

inline constexpr LONG GUI_GAUGE_RED = 0xFF0000;

// An off-screen presentation space of the window's size with the window's font; its
// bitmap becomes a face when kept.
class GuiGaugeCanvas {
 public:
  explicit GuiGaugeCanvas(HWND window) noexcept;
  ~GuiGaugeCanvas();
  GuiGaugeCanvas(const GuiGaugeCanvas&) = delete;
  GuiGaugeCanvas& operator=(const GuiGaugeCanvas&) = delete;
  bool ok() const noexcept { return bitmap_ != 0; }
  HPS hps() const noexcept { return hps_; }
  // Hands the bitmap over; closing then leaves it alone.
  HBITMAP keep() noexcept;

 private:
  HDC hdc_ = 0;
  HPS hps_ = 0;
  HBITMAP bitmap_ = 0;
  bool font_ = false;
};

// The fraction of a value in the range (0 when maximum equals minimum), and a length
// scaled by it.
float GuiGaugeFraction(const GuiGaugeState& s, LONG value) noexcept;
LONG GuiGaugeScale(LONG length, float fraction) noexcept;

void GuiGaugePrepare(GuiGaugeState& s) noexcept;
void GuiGaugeFillArea(const GuiGaugeState& s, HPS hps, const RECTL& rect, LONG color,
                      HBITMAP picture) noexcept;
void GuiGaugeBarEmpty(GuiGaugeState& s, HPS hps) noexcept;
void GuiGaugeBarFull(GuiGaugeState& s, HPS hps) noexcept;
void GuiGaugeDialEmpty(GuiGaugeState& s, HPS hps) noexcept;
void GuiGaugeDialFull(GuiGaugeState& s, HPS hps) noexcept;
void GuiGaugeThermometerEmpty(GuiGaugeState& s, HPS hps) noexcept;
void GuiGaugeThermometerFull(GuiGaugeState& s, HPS hps) noexcept;

// Shared drawing of the faces.
struct GuiGaugeFont {
  LONG line = 0;     // L: lExternalLeading + lMaxBaselineExt
  LONG capital = 0;  // K: lMaxAscender - lInternalLeading
};
GuiGaugeFont GuiGaugeQueryFont(HPS hps) noexcept;
LONG GuiGaugeLabelWidth(HPS hps, LONG value) noexcept;
void GuiGaugeDrawLabel(HPS hps, LONG value, LONG x, LONG y) noexcept;
FIXED GuiFixedAngle(LONG degrees) noexcept;
// The point at the angle (degrees from the left, clockwise over the top) on the circle.
POINTL GuiGaugePointAt(HPS hps, POINTL centre, LONG radius, LONG degrees) noexcept;
void GuiGaugeClipRing(HPS hps, POINTL centre, LONG start, LONG sweep, LONG outer,
                      LONG inner) noexcept;
void GuiGaugeResetClip(HPS hps) noexcept;
// Fills the inner rectangle under a ring-sector clip.
void GuiGaugeFillRing(const GuiGaugeState& s, HPS hps, LONG start, LONG sweep, LONG outer,
                      LONG inner, LONG color, HBITMAP picture) noexcept;
