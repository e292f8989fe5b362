// Presentation spaces, device contexts and bitmaps of the drawing layer: the records
// behind HPS, HDC and HBITMAP and the helpers every drawing call shares.
#pragma once
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "handles.h"
#include "rects.h"
#include "os2/pmgpi.h"

namespace os2gpi {

// Products of coordinates far apart need more than 64 bits.
__extension__ typedef __int128 Int128;

// A font chosen by "size.face" or FATTRS: the face name as asked, the host family it
// maps to and the em height in pels.
struct FontChoice {
  std::string face = "System Proportional";
  std::string family = "DejaVu Sans";
  double em = 13.0;
  LONG decipoints = 100;
  bool bold = false;
  bool italic = false;
  bool underscore = false;
  bool strikeout = false;
};

// A rectangle from 64-bit edges, cut to the range of LONG.
RECTL RectFrom(int64_t left, int64_t bottom, int64_t right, int64_t top);

// One bit per pel over a rectangle of PS coordinates (left, bottom, width, height).
struct Mask {
  LONG x0 = 0, y0 = 0, cx = 0, cy = 0;
  std::vector<uint8_t> bits;
  Mask() = default;
  Mask(LONG left, LONG bottom, LONG width, LONG height);
  bool At(LONG x, LONG y) const;
  void Set(LONG x, LONG y);
  RECTL Bounds() const { return RECTL{x0, y0, x0 + cx, y0 + cy}; }
  // The bits of row y from x on (inside the mask).
  const uint8_t* Bits(LONG x, LONG y) const {
    return bits.data() + size_t(y - y0) * size_t(cx) + size_t(x - x0);
  }
};

// The clipping of a PS: the intersection rectangle (exclusive edges), excluded
// rectangles, and a clip path's pels.
struct Clip {
  std::optional<RECTL> rect;
  std::vector<RECTL> excluded;
  std::shared_ptr<const Mask> path;
  bool Visible(LONG x, LONG y) const;
  // The box around every visible pel; nullopt when nothing limits it.
  std::optional<RECTL> Bounds() const;
  // True when every pel inside Bounds() is visible.
  bool Rectangular() const { return !path && excluded.empty(); }
};

// The figures of an area or path: each a list of vertices; closed when filled.
struct Figures {
  std::vector<std::vector<POINTL>> figures;
  std::vector<bool> closed;
  void Move(const POINTL& p);
  // Continues the open figure, or starts one at from.
  void LineTo(const POINTL& from, const POINTL& to);
  void Close();
  bool empty() const { return figures.empty(); }
};

enum class ColorMode { Index, Rgb };

// The attributes GpiSavePS keeps and GpiRestorePS brings back.
struct Attributes {
  LONG color = CLR_DEFAULT;
  LONG backColor = CLR_DEFAULT;
  LONG mix = FM_OVERPAINT;
  LONG backMix = BM_LEAVEALONE;
  LONG lineType = LINETYPE_SOLID;
  FIXED lineWidth = LINEWIDTH_NORMAL;
  LONG pattern = PATSYM_SOLID;
  ARCPARAMS arc{1, 1, 0, 0};
  POINTL pos{0, 0};
  ColorMode colorMode = ColorMode::Index;
  std::vector<LONG> colorTable;  // RGB of each index (index mode)
  bool tableChanged = false;     // entries of the default table were replaced
  LONG charSet = LCID_DEFAULT;
  FontChoice font;
  Clip clip;
};

enum class PSKind { Window, Screen, Memory };

struct PresentationSpace {
  std::mutex mutex;
  PSKind kind = PSKind::Memory;
  HPS hps = NULLHANDLE;
  HWND hwnd = NULLHANDLE;
  HDC hdc = NULLHANDLE;
  HBITMAP bitmap = NULLHANDLE;     // selected into a memory PS
  std::shared_ptr<Canvas> canvas;  // the drawing target (the bitmap's pels for memory PSs)
  std::optional<RECTL> baseClip;   // a window PS's update area; never removed
  LONG defaultFore = 0x000000;
  LONG defaultBack = 0xFFFFFF;
  FontChoice defaultFont;
  Attributes attrs;
  std::vector<Attributes> saved;
  std::vector<std::pair<LONG, FontChoice>> logFonts;
  // Figures collected by GpiBeginArea/GpiBeginPath; the ended path waits for its use.
  std::optional<Figures> area;
  ULONG areaOptions = 0;
  std::optional<Figures> pathOpen;
  std::optional<Figures> path;
  LONG lineStep = 0;  // position in the line type's pattern along a figure
};

struct Bitmap {
  LONG cx = 0;
  LONG cy = 0;
  USHORT bitCount = 24;
  USHORT planes = 1;
  std::vector<LONG> palette;  // RGB of each index of a 1, 4 or 8-bit bitmap
  std::shared_ptr<Canvas> pels;
  HPS selectedIn = NULLHANDLE;  // guarded by BitmapSelectionMutex()
};

struct DeviceContext {
  LONG type = OD_MEMORY;
  HPS ps = NULLHANDLE;  // the associated PS
};

HandleTable<PresentationSpace>& PSTable();
HandleTable<Bitmap>& BitmapTable();
HandleTable<DeviceContext>& DCTable();
std::mutex& BitmapSelectionMutex();

// Runs fn(ps) with the PS locked; without the PS sets PMERR_INVALID_HPS and answers fail.
template <typename R, typename F>
R WithPS(HPS hps, R fail, F fn);

void Fail(ULONG code);
// A new PS record with the defaults (memory, screen or window); not yet in the table.
std::shared_ptr<PresentationSpace> NewPS(PSKind kind);

// Colours (color.cpp): the RGB a colour value stands for in the PS, or nullopt when the
// value is not valid there. back: CLR_DEFAULT means the default background.
std::optional<LONG> ResolveColor(const PresentationSpace& ps, LONG clr, bool back);
std::vector<LONG> DefaultColorTable();
LONG ForeRGB(const PresentationSpace& ps);
LONG BackRGB(const PresentationSpace& ps);

// Mixes: the result of mixing source colour src into destination dst.
uint32_t MixPel(LONG mix, uint32_t src, uint32_t dst);
// The colour of a premultiplied pel as 0x00RRGGBB (black where transparent).
uint32_t Unpremultiply(uint32_t argb);
// A premultiplied pel with a colour composed over it at coverage alpha (0..255).
uint32_t BlendOver(uint32_t dst, uint32_t rgb, uint32_t alpha);
// The 8x8 pattern's bit at a pel.
bool PatternBit(LONG pattern, LONG x, LONG y);
// The line type's on/off state at step n along a figure.
bool LineTypeOn(LONG lineType, LONG step);
// Every line type's pattern repeats after this many steps (the periods' common multiple).
constexpr LONG kLineTypeCycle = 6552;

// Pel access to a canvas, its lock held for the object's life.
class PelAccess {
 public:
  explicit PelAccess(const std::shared_ptr<Canvas>& canvas, const Clip* clip = nullptr);
  explicit PelAccess(const PresentationSpace& ps);
  ~PelAccess();
  PelAccess(const PelAccess&) = delete;
  PelAccess& operator=(const PelAccess&) = delete;

  bool ok() const { return data_ != nullptr; }
  LONG width() const { return cx_; }
  LONG height() const { return cy_; }
  bool InBounds(LONG x, LONG y) const { return x >= 0 && y >= 0 && x < cx_ && y < cy_; }
  bool Visible(LONG x, LONG y) const;
  uint32_t Get(LONG x, LONG y) const;  // 0x00RRGGBB (black where transparent)
  uint8_t Alpha(LONG x, LONG y) const;
  void Put(LONG x, LONG y, uint32_t rgb);            // opaque; no clip test
  void PutArgb(LONG x, LONG y, uint32_t argb);       // premultiplied; no clip test
  void Mix(LONG x, LONG y, uint32_t rgb, LONG mix);  // clip tested
  // Composes a colour with coverage alpha (0..255) over the pel; clip tested.
  void Blend(LONG x, LONG y, uint32_t rgb, uint8_t alpha);

  // The pels drawing can reach: the canvas cut to the clip's bounding box. Every loop
  // over a figure runs over its intersection with this, never over invisible pels.
  const RECTL& Limits() const { return limits_; }
  // True when every pel inside Limits() is visible, so rows may be written whole.
  bool RectangularClip() const { return !clipped_ || clip_.Rectangular(); }
  // Calls fn(x, y) for each visible pel of r, row by row from the bottom.
  template <typename F>
  void ForEachVisible(const RECTL& r, F fn) const;
  // Mixes a colour into a pel that is known to be visible.
  void MixVisible(LONG x, LONG y, uint32_t rgb, LONG mix) {
    if (mix != FM_LEAVEALONE) Row(y)[x] = 0xFF000000u | MixPel(mix, rgb, Unpremultiply(Row(y)[x]));
  }
  // Paints the visible pels of r opaque in a colour, whole rows at a time when it can.
  void FillRect(const RECTL& r, uint32_t rgb);
  // Mixes a colour into the visible pels of r (FillRect for FM_OVERPAINT).
  void MixRect(const RECTL& r, uint32_t rgb, LONG mix);
  // The premultiplied pels of row y from x on; (x, y) must lie inside Limits().
  uint32_t* Pels(LONG x, LONG y) const { return Row(y) + x; }

 private:
  std::shared_ptr<Canvas> canvas_;
  std::unique_lock<std::mutex> lock_;
  cairo_surface_t* surface_ = nullptr;
  unsigned char* data_ = nullptr;
  int stride_ = 0;
  LONG cx_ = 0, cy_ = 0;
  Clip clip_;
  bool clipped_ = false;
  RECTL limits_{0, 0, 0, 0};
  // Cairo's first row is the top one.
  uint32_t* Row(LONG y) const {
    return reinterpret_cast<uint32_t*>(data_ + size_t(cy_ - 1 - y) * size_t(stride_));
  }
};

template <typename F>
void PelAccess::ForEachVisible(const RECTL& r, F fn) const {
  RECTL b = Intersect(r, limits_);
  bool all = RectangularClip();
  for (LONG y = b.yBottom; y < b.yTop; ++y)
    for (LONG x = b.xLeft; x < b.xRight; ++x)
      if (all || clip_.Visible(x, y)) fn(x, y);
}

// The part of a PS's canvas that drawing can reach now (its size cut to the clip's box).
RECTL DrawLimits(const PresentationSpace& ps);

// Drawing with the PS's attributes (draw.cpp).
// Calls fn(x, y, step) for the pels of the line from a to b (both included; the first left
// out with skipFirst) that lie in limit; answers the number of pels of the whole line, so
// line types continue along a figure.
template <typename F>
int64_t ForEachLinePel(POINTL a, POINTL b, const RECTL& limit, bool skipFirst, F fn);
// Draws a polyline (or a closed figure) without drawing shared vertices twice;
// continuing leaves out the first pel (the end of the line drawn before).
void StrokeFigure(PresentationSpace& ps, const std::vector<POINTL>& pts, bool closed,
                  bool continuing = false);
// Fills the mask with the PS's pattern, colours and mixes.
void FillMask(PresentationSpace& ps, const Mask& mask);
// The pels inside the figures that lie in limit; with boundary, their outline pels too.
Mask FiguresMask(const Figures& figs, bool winding, bool boundary, const RECTL& limit);
// Adds a figure's vertices to the open area or path, or draws it; closed figures are
// filled and outlined per lControl (DRO_) when drawn.
void DrawFigure(PresentationSpace& ps, const std::vector<POINTL>& pts, bool closed, LONG lControl);
// Intersection of two masks.
Mask IntersectMasks(const Mask& a, const Mask& b);
// True while an area or path collects figures instead of drawing.
bool Collecting(const PresentationSpace& ps);
Figures* CollectingFigures(PresentationSpace& ps);

// Bitmaps (bitmaps.cpp): a new bitmap record of the size and format, its pels filled
// with black.
std::shared_ptr<Bitmap> NewBitmap(LONG cx, LONG cy, USHORT bitCount);
// A canvas's pels copied into a new opaque 24-bit bitmap (nullptr when empty).
HBITMAP BitmapFromSurface(cairo_surface_t* argb, bool keepAlpha = false);
// A PNG file's bytes decoded (nullptr when not a sound PNG).
cairo_surface_t* DecodePng(const void* data, ULONG cb);

// Fonts (fonts.cpp).
std::optional<FontChoice> ParseSizeFace(const std::string& sizeFace);
FontChoice FontFromAttrs(const FATTRS& fat, const FontChoice& current);
cairo_scaled_font_t* ScaledFont(const FontChoice& font);  // cached; do not destroy
struct Metrics {
  LONG ascender, descender, emHeight, aveCharWidth, maxCharInc, xHeight;
  LONG underscoreSize, underscorePosition;
};
Metrics FontMetricsOf(const FontChoice& font);
LONG TextAdvance(const FontChoice& font, const std::string& bytes);
// Bytes of the program's text as UTF-8 (UTF-8 kept, other bytes read as Latin-1), the
// private-use characters of host file names shown as the host characters they stand for.
std::string ToUtf8(const std::string& bytes);
// Mixes a colour into the visible pels of r; halftone leaves out every other pel.
void MixBand(PelAccess& pels, const RECTL& r, uint32_t rgb, LONG mix, bool halftone);
// Draws text with its baseline starting at (x, y); answers the advance in pels (measured
// unless the caller knows it).
LONG DrawString(PresentationSpace& ps, LONG x, LONG y, const std::string& bytes, uint32_t rgb,
                LONG mix, bool halftone, std::optional<LONG> knownAdvance = std::nullopt);

// Pointers (pointers.cpp): the pointer's picture; nullptr for an unknown handle.
struct PointerShape;
std::shared_ptr<PointerShape> FindPointer(HPOINTER hptr);
HPOINTER SystemPointer(LONG iptr);
cairo_surface_t* DrawSystemPointer(LONG iptr, LONG* xHot, LONG* yHot);

template <typename F>
int64_t ForEachLinePel(POINTL a, POINTL b, const RECTL& limit, bool skipFirst, F fn) {
  int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int64_t n = adx > ady ? adx : ady;
  bool xMajor = adx >= ady;
  int64_t major0 = xMajor ? a.x : a.y;
  int64_t low = xMajor ? limit.xLeft : limit.yBottom, high = xMajor ? limit.xRight : limit.yTop;
  int64_t smaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
  // Only the steps whose major coordinate lies in [low, high) are visited.
  int64_t lo = 0, hi = n;
  if (smaj > 0) {
    lo = std::max<int64_t>(lo, low - major0);
    hi = std::min<int64_t>(hi, high - 1 - major0);
  } else {
    lo = std::max<int64_t>(lo, major0 - high + 1);
    hi = std::min<int64_t>(hi, major0 - low);
  }
  if (skipFirst && lo < 1) lo = 1;
  for (int64_t i = lo; i <= hi; ++i) {
    // 128 bits: a line between far points overflows 64 in the product.
    int64_t minorStep = n == 0 ? 0 : int64_t((2 * Int128(i) * (xMajor ? ady : adx) + n) / (2 * n));
    int64_t x = xMajor ? a.x + smaj * i : a.x + (dx < 0 ? -minorStep : minorStep);
    int64_t y = xMajor ? a.y + (dy < 0 ? -minorStep : minorStep) : a.y + smaj * i;
    if (x >= limit.xLeft && y >= limit.yBottom && x < limit.xRight && y < limit.yTop)
      fn(LONG(x), LONG(y), i);
  }
  return skipFirst ? n : n + 1;
}

template <typename R, typename F>
R WithPS(HPS hps, R fail, F fn) {
  std::shared_ptr<PresentationSpace> ps = PSTable().Find(hps);
  if (!ps) {
    Fail(PMERR_INVALID_HPS);
    return fail;
  }
  std::lock_guard guard(ps->mutex);
  return fn(*ps);
}

}  // namespace os2gpi
