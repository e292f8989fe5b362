// The gauge's off-screen canvas, its preparation of the faces, and the drawing helpers
// that the faces of every kind share.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/diagnostics.h"
#include "gui/gauge_faces.h"
#include "gui/paint_helpers.h"

namespace {

// Builds the pair of bitmaps that a gauge shows and supplies the drawing tools for them.
// GuiGaugePrepare reads the window's style and colours into the state, then lets the drawer of the
// gauge's kind paint the empty face on one canvas and the full face on a second one that starts as
// a copy of the first. The state carries the geometry from the first drawer to the second, so
// their order is fixed. The ring helpers work by clipping: they set a path, fill a whole rectangle
// through it and reset the clip.
constexpr LONG kCanvasFont = 1;
constexpr USHORT kFattrsLength = 56;

}  // namespace

GuiGaugeCanvas::GuiGaugeCanvas(HWND window) noexcept {
  RECTL rect{};
  WinQueryWindowRect(window, &rect);
  const LONG cx = rect.xRight - rect.xLeft, cy = rect.yTop - rect.yBottom;
  // Each early return leaves the later members unset, and the destructor tests each one before it
  // undoes it.
  if (cx <= 0 || cy <= 0) return;
  hdc_ = DevOpenDC(WinQueryAnchorBlock(window), OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  if (!hdc_) return;
  SIZEL size{cx, cy};
  hps_ = GpiCreatePS(WinQueryAnchorBlock(window), hdc_, &size, PU_PELS | GPIA_ASSOC);
  if (!hps_) return;
  // Switches the presentation space to RGB values, which is what WinQuerySysColor returns for the
  // light and dark colours.
  GpiCreateLogColorTable(hps_, 0, LCOLF_RGB, 0, 0, nullptr);

  // The memory space does not take over the window's font, so its metrics are read here and turned
  // into a logical font for the canvas.
  FONTMETRICS metrics{};
  if (HPS windowPs = WinGetPS(window)) {
    GpiQueryFontMetrics(windowPs, sizeof metrics, &metrics);
    WinReleasePS(windowPs);
  }
  FATTRS attrs{};
  attrs.usRecordLength = kFattrsLength;
  attrs.fsSelection = metrics.fsSelection;
  attrs.lMatch = metrics.lMatch;
  std::memcpy(attrs.szFacename, metrics.szFacename, FACESIZE);
  attrs.szFacename[FACESIZE - 1] = '\0';
  attrs.usCodePage = metrics.usCodePage;
  attrs.lMaxBaselineExt = metrics.lMaxBaselineExt;
  GuiTraceFormat("Creating log font %s", attrs.szFacename);
  if (GpiCreateLogFont(hps_, nullptr, kCanvasFont, &attrs) != GPI_ERROR) {
    font_ = true;
    GpiSetCharSet(hps_, kCanvasFont);
  }

  // The first pair the device reports is the planes and bit count of its preferred format; 1 and
  // 24 are preset in case the query writes nothing.
  LONG formats[2] = {1, 24};
  GpiQueryDeviceBitmapFormats(hps_, 2, formats);
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  header.cx = ULONG(cx);
  header.cy = ULONG(cy);
  header.cPlanes = USHORT(formats[0]);
  header.cBitCount = USHORT(formats[1]);
  HBITMAP bitmap = GpiCreateBitmap(hps_, &header, 0, nullptr, nullptr);
  if (bitmap && bitmap != HBM_ERROR) {
    // A new memory device context has no usable drawing surface until a bitmap is selected into
    // it.
    GpiSetBitmap(hps_, bitmap);
    bitmap_ = bitmap;
  }
}

GuiGaugeCanvas::~GuiGaugeCanvas() {
  if (hps_) {
    if (font_) {
      // A character set cannot be deleted while it is the current one, so the default is selected
      // first.
      GpiSetCharSet(hps_, LCID_DEFAULT);
      GpiDeleteSetId(hps_, kCanvasFont);
    }
    // The bitmap has to leave the presentation space before it can be deleted, and the space has
    // to let go of the device context before that is closed.
    GpiSetBitmap(hps_, NULLHANDLE);
    GpiAssociate(hps_, NULLHANDLE);
    GpiDestroyPS(hps_);
  }
  if (bitmap_) GpiDeleteBitmap(bitmap_);
  if (hdc_) DevCloseDC(hdc_);
}

// Hands the bitmap to the caller, who must delete it; clearing bitmap_ keeps the destructor off
// it. It is also deselected, since a bitmap still selected in one space cannot be drawn into
// another.
HBITMAP GuiGaugeCanvas::keep() noexcept {
  HBITMAP bitmap = bitmap_;
  if (hps_) GpiSetBitmap(hps_, NULLHANDLE);
  bitmap_ = 0;
  return bitmap;
}

// The result is not clamped: values outside the range give less than 0 or more than 1. For 20 to
// 120, the value 70 gives 50 / 100 = 0.5. Equal ends give 0 instead of a division by zero.
float GuiGaugeFraction(const GuiGaugeState& s, LONG value) noexcept {
  if (s.maximum == s.minimum) return 0.0f;
  return float(value - s.minimum) / float(LONG(s.maximum) - s.minimum);
}

LONG GuiGaugeScale(LONG length, float fraction) noexcept {
  // The cast drops the fraction, so half of 99 is 49.
  return static_cast<LONG>(float(length) * fraction);
}

void GuiGaugePrepare(GuiGaugeState& s) noexcept {
  const HWND w = s.window;
  WinQueryWindowRect(w, &s.windowRect);
  s.style = WinQueryWindowULong(w, QWL_STYLE);
  s.foreground = GuiPresColor(w, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_OUTPUTTEXT);
  s.background =
      GuiPresColor(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
  s.fill =
      GuiPresColor(w, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT);
  s.empty = GuiPresColor(w, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX,
                         SYSCLR_DIALOGBACKGROUND);
  s.light = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONLIGHT, 0);
  s.dark = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0);
  // The depth has to be known before a drawer runs, because scales and borders reserve their room
  // by it.
  switch (s.style & GUIGS_BORDERMASK) {
    case GUIGS_FLATBORDER:
      s.depth = 1;
      break;
    case GUIGS_RECESSED:
    case GUIGS_RAISED:
      s.depth = 3;
      break;
    default:
      s.depth = 0;
  }
  // Both old faces go before anything can fail, so after an early return a face is either new or
  // 0, never stale.
  for (HBITMAP* face : {&s.fullFace, &s.emptyFace}) {
    if (*face) GpiDeleteBitmap(*face);
    *face = 0;
  }
  using Drawer = void (*)(GuiGaugeState&, HPS);
  Drawer emptyFace = nullptr, fullFace = nullptr;
  switch (s.style & GUIGS_KINDMASK) {
    case GUIGS_BAR:
      emptyFace = GuiGaugeBarEmpty, fullFace = GuiGaugeBarFull;
      break;
    case GUIGS_DIAL:
      emptyFace = GuiGaugeDialEmpty, fullFace = GuiGaugeDialFull;
      break;
    case GUIGS_THERMOMETER:
      emptyFace = GuiGaugeThermometerEmpty, fullFace = GuiGaugeThermometerFull;
      break;
    default:
      return;
  }
  {
    // The block ends this canvas, with its device context and font, before the second one is made.
    GuiGaugeCanvas canvas(w);
    if (!canvas.ok()) return;
    emptyFace(s, canvas.hps());
    s.emptyFace = canvas.keep();
  }
  GuiGaugeCanvas canvas(w);
  if (!canvas.ok()) return;
  const POINTL origin{0, 0};
  // The full face starts from the finished empty one, so its drawer need not repeat the scale and
  // border.
  WinDrawBitmap(canvas.hps(), s.emptyFace, nullptr, &origin, 0, 0, DBM_IMAGEATTRS);
  fullFace(s, canvas.hps());
  s.fullFace = canvas.keep();
}

void GuiGaugeFillArea(const GuiGaugeState& s, HPS hps, const RECTL& rect, LONG color,
                      HBITMAP picture) noexcept {
  // The colour goes down first and stays visible around a smaller picture, or alone when the
  // picture cannot be queried.
  WinFillRect(hps, &rect, color);
  if (!picture) return;
  BITMAPINFOHEADER2 info{};
  info.cbFix = sizeof info;
  if (!GpiQueryBitmapParameters(picture, &info)) return;
  const LONG cx = LONG(info.cx), cy = LONG(info.cy);
  const LONG width = rect.xRight - rect.xLeft, height = rect.yTop - rect.yBottom;
  // A picture of zero width or height would make the tile steps below 0, and those loops would not
  // end.
  if (cx <= 0 || cy <= 0 || width <= 0 || height <= 0) return;
  const LONG w = std::min(cx, width), h = std::min(cy, height);
  if (s.style & GUIGS_STRETCH) {
    // With DBM_STRETCH the call reads a whole target rectangle through its point parameter, hence
    // the cast.
    WinDrawBitmap(hps, picture, nullptr, reinterpret_cast<const POINTL*>(&rect), 0, 0,
                  DBM_STRETCH | DBM_IMAGEATTRS);
  } else if (s.style & GUIGS_TILE) {
    for (LONG y = rect.yBottom; y < rect.yTop; y += h)
      for (LONG x = rect.xLeft; x < rect.xRight; x += w) {
        // The last column and row are cut to fit: a picture 40 wide in a space of 100 is drawn at
        // 0, 40 and 80, the last time 20 wide.
        const RECTL source{0, 0, std::min(w, rect.xRight - x), std::min(h, rect.yTop - y)};
        const POINTL at{x, y};
        WinDrawBitmap(hps, picture, &source, &at, 0, 0, DBM_IMAGEATTRS);
      }
  } else {
    // Matches the middle of the picture to the middle of the rectangle. A picture 300 wide in a
    // space of 100 shows its columns 100 to 199.
    const LONG sx = cx / 2 - w / 2, sy = cy / 2 - h / 2;
    const RECTL source{sx, sy, sx + w, sy + h};
    const POINTL at{rect.xLeft + width / 2 - w / 2, rect.yBottom + height / 2 - h / 2};
    WinDrawBitmap(hps, picture, &source, &at, 0, 0, DBM_IMAGEATTRS);
  }
}

GuiGaugeFont GuiGaugeQueryFont(HPS hps) noexcept {
  FONTMETRICS m{};
  GpiQueryFontMetrics(hps, sizeof m, &m);
  return {m.lExternalLeading + m.lMaxBaselineExt, m.lMaxAscender - m.lInternalLeading};
}

LONG GuiGaugeLabelWidth(HPS hps, LONG value) noexcept {
  char text[16];
  // The longest 32-bit value has 11 characters, so 16 are enough. GuiGaugeDrawLabel formats the
  // same way, which keeps measured and drawn widths equal.
  const int n = std::snprintf(text, sizeof text, "%d", int(value));
  POINTL box[TXTBOX_COUNT]{};
  GpiQueryTextBox(hps, n, text, TXTBOX_COUNT, box);
  return box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
}

void GuiGaugeDrawLabel(HPS hps, LONG value, LONG x, LONG y) noexcept {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", int(value));
  const POINTL at{x, y};
  GpiCharStringAt(hps, &at, n, text);
}

// A FIXED holds whole degrees in its upper 16 bits, so 45 becomes 45 * 65536 = 2949120. The sign
// is dropped and full turns vanish: 360 gives 0.
FIXED GuiFixedAngle(LONG degrees) noexcept {
  const LONG magnitude = degrees < 0 ? -degrees : degrees;
  return static_cast<FIXED>(static_cast<ULONG>(magnitude % 360) << 16);
}

namespace {

void MirroredArcParams(HPS hps, LONG radius) noexcept {
  // The negative first parameter mirrors x, so angles start at the left and run clockwise: 0 is
  // left, 90 top, 180 right and 270 bottom.
  const ARCPARAMS params{-radius, radius, 0, 0};
  GpiSetArcParams(hps, &params);
}

}  // namespace

// Lets GPI do the trigonometry: an invisible arc of zero sweep moves the current position to the
// wanted point, which is then read back. The line type is restored, but the arc parameters and the
// current position stay changed, so callers set their own afterwards.
POINTL GuiGaugePointAt(HPS hps, POINTL centre, LONG radius, LONG degrees) noexcept {
  MirroredArcParams(hps, radius);
  const LONG lineType = GpiQueryLineType(hps);
  GpiSetLineType(hps, LINETYPE_INVISIBLE);
  GpiPartialArc(hps, &centre, MAKEFIXED(1, 0), GuiFixedAngle(degrees), 0);
  GpiSetLineType(hps, lineType);
  POINTL point{};
  GpiQueryCurrentPosition(hps, &point);
  return point;
}

void GuiGaugeClipRing(HPS hps, POINTL centre, LONG start, LONG sweep, LONG outer,
                      LONG inner) noexcept {
  // This also leaves the current position at the start of the outer arc, so the path begins there
  // without a stray line.
  const POINTL s = GuiGaugePointAt(hps, centre, outer, start);
  GpiSetLineType(hps, LINETYPE_SOLID);
  GpiBeginPath(hps, 1);
  MirroredArcParams(hps, outer);
  GpiPartialArc(hps, &centre, MAKEFIXED(1, 0), GuiFixedAngle(start), GuiFixedAngle(sweep));
  POINTL e{};
  GpiQueryCurrentPosition(hps, &e);
  const ARCPARAMS innerParams{inner, inner, 0, 0};
  GpiSetArcParams(hps, &innerParams);
  // The inner arc returns in unmirrored angles, where the end of the outer arc lies at 180 minus
  // its mirrored angle. Start 0 and sweep 135 give 45. Start 315 and sweep 90 give -225, raised to
  // 135, because GuiFixedAngle would turn -225 into 225.
  LONG back = 180 - start - sweep;
  if (back < 0) back += 360;
  GpiPartialArc(hps, &centre, MAKEFIXED(1, 0), GuiFixedAngle(back), GuiFixedAngle(sweep));
  GpiLine(hps, &s);
  GpiEndPath(hps);
  // The path is combined with the clip already in force, so each ring needs GuiGaugeResetClip
  // before the next one is clipped.
  GpiSetClipPath(hps, 1, SCP_AND | SCP_INCL);
  GpiMove(hps, &e);
}

void GuiGaugeResetClip(HPS hps) noexcept { GpiSetClipPath(hps, 0, SCP_RESET); }

void GuiGaugeFillRing(const GuiGaugeState& s, HPS hps, LONG start, LONG sweep, LONG outer,
                      LONG inner, LONG color, HBITMAP picture) noexcept {
  GuiGaugeClipRing(hps, s.centre, start, sweep, outer, inner);
  // The fill covers all of s.inner and only the ring shows, so a picture is placed relative to
  // s.inner, which has to enclose the ring.
  GuiGaugeFillArea(s, hps, s.inner, color, picture);
  GuiGaugeResetClip(hps);
}
