// Pel access with PM's coordinates, clipping, mixes, area patterns and line types.
#include <algorithm>
#include <cstring>
#include <limits>

#include "ps.h"

namespace os2gpi {

// Rectangles are half open: the left and bottom edges belong to them, the right and top edges do
// not. Equal or crossed edges therefore hold no pels.
bool IsEmpty(const RECTL& r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }

RECTL Intersect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  // Rectangles that do not meet would give crossed edges, such as left 20 and right 10 for 0..10
  // and 20..30; they become the zero rectangle instead.
  return IsEmpty(r) ? RECTL{0, 0, 0, 0} : r;
}

RECTL Union(const RECTL& a, const RECTL& b) {
  // An empty rectangle must not count by its position: joining the zero rectangle to one at 50..60
  // would otherwise stretch the result down to 0.
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
          std::max(a.yTop, b.yTop)};
}

RECTL Offset(const RECTL& r, LONG dx, LONG dy) {
  return {r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

// Lets callers add coordinates in 64 bits; an edge beyond the range of LONG stops at its limit
// instead of wrapping round.
RECTL RectFrom(int64_t left, int64_t bottom, int64_t right, int64_t top) {
  auto cut = [](int64_t v) {
    return LONG(
        std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
  };
  return RECTL{cut(left), cut(bottom), cut(right), cut(top)};
}

// One byte per pel, all clear at first. The bits are sized from cx and cy, so the class must
// declare those two before bits; a negative size counts as 0.
Mask::Mask(LONG left, LONG bottom, LONG width, LONG height)
    : x0(left),
      y0(bottom),
      cx(std::max<LONG>(width, 0)),
      cy(std::max<LONG>(height, 0)),
      bits(size_t(cx) * size_t(cy), 0) {}

bool Mask::At(LONG x, LONG y) const {
  x -= x0;
  y -= y0;
  // Outside its box the mask reads as clear, so a clip path hides whatever lies beyond the box.
  if (x < 0 || y < 0 || x >= cx || y >= cy) return false;
  return bits[size_t(y) * size_t(cx) + size_t(x)] != 0;
}

void Mask::Set(LONG x, LONG y) {
  x -= x0;
  y -= y0;
  // Pels outside the box are dropped, so a caller may run over the edge.
  if (x < 0 || y < 0 || x >= cx || y >= cy) return;
  bits[size_t(y) * size_t(cx) + size_t(x)] = 1;
}

// A pel shows when it is inside the rectangle, in none of the excluded rectangles and set in the
// path mask; a missing rectangle or path sets no limit.
bool Clip::Visible(LONG x, LONG y) const {
  if (rect && (x < rect->xLeft || x >= rect->xRight || y < rect->yBottom || y >= rect->yTop))
    return false;
  for (const RECTL& r : excluded)
    if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return false;
  return !path || path->At(x, y);
}

// The box is only an outer limit: excluded rectangles and holes in the path are not taken off, so
// pels inside it still need Visible. No value means no limit.
std::optional<RECTL> Clip::Bounds() const {
  std::optional<RECTL> box = rect;
  if (path) box = box ? Intersect(*box, path->Bounds()) : path->Bounds();
  return box;
}

uint32_t Unpremultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a == 0) return 0;
  if (a == 255) return argb & 0xFFFFFF;
  // Rounded division, capped because a channel larger than its alpha would pass 255. A channel of
  // 64 at alpha 128 gives (16320 + 64) / 128 = 128.
  auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return un((argb >> 16) & 0xFF) << 16 | un((argb >> 8) & 0xFF) << 8 | un(argb & 0xFF);
}

// The destination d is premultiplied, rgb is not, and the result is premultiplied again. White at
// alpha 128 over opaque black gives channels of 128 and an alpha of 128 + 127 = 255, so an opaque
// pel stays opaque.
uint32_t BlendOver(uint32_t d, uint32_t rgb, uint32_t alpha) {
  if (alpha == 0) return d;
  if (alpha >= 255) return 0xFF000000u | (rgb & 0xFFFFFF);
  uint32_t inv = 255 - alpha;
  auto ch = [&](int shift) {
    return ((((rgb >> shift) & 0xFF) * alpha + ((d >> shift) & 0xFF) * inv + 127) / 255) << shift;
  };
  uint32_t outA = alpha + (((d >> 24) * inv + 127) / 255);
  return outA << 24 | ch(16) | ch(8) | ch(0);
}

// Without a canvas the limits are empty.
RECTL DrawLimits(const PresentationSpace& ps) {
  RECTL r{0, 0, 0, 0};
  if (ps.canvas) r = RECTL{0, 0, ps.canvas->width(), ps.canvas->height()};
  if (std::optional<RECTL> box = ps.attrs.clip.Bounds()) r = Intersect(r, *box);
  return r;
}

PelAccess::PelAccess(const std::shared_ptr<Canvas>& canvas, const Clip* clip) : canvas_(canvas) {
  if (clip) {
    // The clip is copied, so later changes to the caller's clip do not reach this object.
    clip_ = *clip;
    clipped_ = true;
  }
  // Without a canvas data_ stays null, and then reads give 0 and writes do nothing.
  if (!canvas_) return;
  // Taken before the surface is fetched and kept as a member, so the canvas stays locked for as
  // long as this object lives. Keep that life short.
  lock_ = std::unique_lock(canvas_->lock());
  surface_ = canvas_->AcquireSurface();
  // Cairo must finish its pending drawing before the pels are touched directly.
  cairo_surface_flush(surface_);
  data_ = cairo_image_surface_get_data(surface_);
  stride_ = cairo_image_surface_get_stride(surface_);
  cx_ = cairo_image_surface_get_width(surface_);
  cy_ = cairo_image_surface_get_height(surface_);
  if (cx_ == 0 || cy_ == 0) data_ = nullptr;
  if (!data_) return;
  limits_ = RECTL{0, 0, cx_, cy_};
  if (clipped_)
    if (std::optional<RECTL> box = clip_.Bounds()) limits_ = Intersect(limits_, *box);
}

PelAccess::PelAccess(const PresentationSpace& ps) : PelAccess(ps.canvas, &ps.attrs.clip) {}

PelAccess::~PelAccess() {
  if (!surface_) return;
  // Tells cairo that the pels changed without its knowledge. Members are destroyed after this
  // body, so the lock still holds during both calls.
  cairo_surface_mark_dirty(surface_);
  cairo_surface_destroy(surface_);
}

bool PelAccess::Visible(LONG x, LONG y) const {
  return data_ && InBounds(x, y) && (!clipped_ || clip_.Visible(x, y));
}

// Checks only the bounds, not the clip. The colour comes back without alpha, so a transparent pel,
// a black one and one outside all read as 0.
uint32_t PelAccess::Get(LONG x, LONG y) const {
  if (!data_ || !InBounds(x, y)) return 0;
  return Unpremultiply(Row(y)[x]);
}

uint8_t PelAccess::Alpha(LONG x, LONG y) const {
  if (!data_ || !InBounds(x, y)) return 0;
  return uint8_t(Row(y)[x] >> 24);
}

// Ignores the clip, so callers that must respect it ask Visible first. The pel becomes opaque.
void PelAccess::Put(LONG x, LONG y, uint32_t rgb) {
  if (!data_ || !InBounds(x, y)) return;
  Row(y)[x] = 0xFF000000u | (rgb & 0xFFFFFF);
}

// Stores the value as it is; it must be premultiplied already, as Get divides by the alpha when
// reading.
void PelAccess::PutArgb(LONG x, LONG y, uint32_t argb) {
  if (!data_ || !InBounds(x, y)) return;
  Row(y)[x] = argb;
}

void PelAccess::Mix(LONG x, LONG y, uint32_t rgb, LONG mix) {
  // Leaving alone must return early: going through Get and Put would turn a transparent pel into
  // opaque black.
  if (mix == FM_LEAVEALONE || !Visible(x, y)) return;
  Put(x, y, MixPel(mix, rgb, Get(x, y)));
}

void PelAccess::Blend(LONG x, LONG y, uint32_t rgb, uint8_t alpha) {
  if (alpha == 0 || !Visible(x, y)) return;
  Row(y)[x] = BlendOver(Row(y)[x], rgb, alpha);
}

void PelAccess::FillRect(const RECTL& r, uint32_t rgb) {
  uint32_t argb = 0xFF000000u | (rgb & 0xFFFFFF);
  // The fast way below knows only limits_, which describes a rectangular clip completely; other
  // clips are tested pel by pel.
  if (!RectangularClip()) return ForEachVisible(r, [&](LONG x, LONG y) { Row(y)[x] = argb; });
  RECTL b = Intersect(r, limits_);
  if (IsEmpty(b)) return;
  // One row is filled; the others are copies of it.
  size_t n = size_t(b.xRight - b.xLeft);
  const uint32_t* first = Row(b.yBottom) + b.xLeft;
  std::fill_n(Row(b.yBottom) + b.xLeft, n, argb);
  for (LONG y = b.yBottom + 1; y < b.yTop; ++y)
    std::memcpy(Row(y) + b.xLeft, first, n * sizeof(uint32_t));
}

void PelAccess::MixRect(const RECTL& r, uint32_t rgb, LONG mix) {
  // Overpainting does not depend on the old pels, so it can take the row copies of FillRect.
  if (mix == FM_OVERPAINT) return FillRect(r, rgb);
  if (mix == FM_LEAVEALONE) return;
  ForEachVisible(r, [&](LONG x, LONG y) { MixVisible(x, y, rgb, mix); });
}

uint32_t MixPel(LONG mix, uint32_t s, uint32_t d) {
  uint32_t r;
  switch (mix) {
    case FM_OR:
      r = s | d;
      break;
    case FM_XOR:
      r = s ^ d;
      break;
    case FM_LEAVEALONE:
      r = d;
      break;
    case FM_AND:
      r = s & d;
      break;
    case FM_SUBTRACT:
      r = ~s & d;
      break;
    case FM_MASKSRCNOT:
      r = s & ~d;
      break;
    case FM_ZERO:
      r = 0;
      break;
    case FM_NOTMERGESRC:
      r = ~(s | d);
      break;
    case FM_NOTXORSRC:
      r = ~(s ^ d);
      break;
    case FM_INVERT:
      r = ~d;
      break;
    case FM_MERGESRCNOT:
      r = s | ~d;
      break;
    case FM_NOTCOPYSRC:
      r = ~s;
      break;
    case FM_MERGENOTSRC:
      r = ~s | d;
      break;
    case FM_NOTMASKSRC:
      r = ~(s & d);
      break;
    case FM_ONE:
      r = 0xFFFFFF;
      break;
    default:
      r = s;
      break;  // FM_OVERPAINT, FM_DEFAULT
  }
  // The complements also set the top byte, which is cut off here: FM_NOTCOPYSRC of 0x0000FF is
  // 0xFFFFFF00 and becomes 0xFFFF00.
  return r & 0xFFFFFF;
}

namespace {

// The 8x8 patterns, one byte per row from the bottom row up, bit 7 the leftmost pel.
struct PatternRows {
  uint8_t rows[8];
};

// Dense patterns come from an ordered-dither matrix: DENSE1 is nearly solid, DENSE8
// nearly empty.
constexpr uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

bool DenseBit(int level, LONG x, LONG y) {
  // level 1..8; DENSE1 covers 8/9 of the pels, DENSE8 1/9.
  int threshold = (9 - level) * 64 / 9;
  // The matrix holds 0 to 63 once each, so the threshold is the number of pels set per tile: 8 *
  // 64 / 9 = 56 for level 1, 7 for level 8.
  return kBayer[y & 7][x & 7] < threshold;
}

}  // namespace

bool PatternBit(LONG pattern, LONG x, LONG y) {
  // The tile hangs on the coordinates passed in, so neighbouring areas join without a seam. The &
  // 7 keeps negative coordinates within 0..7 too: -1 becomes 7.
  LONG px = x & 7, py = y & 7;
  switch (pattern) {
    case PATSYM_DEFAULT:
    case PATSYM_SOLID:
      return true;
    case PATSYM_NOSHADE:
    case PATSYM_BLANK:
      return false;
    case PATSYM_HALFTONE:
      return ((x + y) & 1) == 0;
    case PATSYM_VERT:
      return px == 0;
    case PATSYM_HORIZ:
      return py == 0;
    case PATSYM_DIAG1:
      return ((px - py) & 7) == 0;
    case PATSYM_DIAG2:
      // Two neighbouring remainders make the line two pels wide; DIAG1 takes only one.
      return ((px - py) & 7) < 2;
    case PATSYM_DIAG3:
      return ((px + py) & 7) == 0;
    case PATSYM_DIAG4:
      return ((px + py) & 7) < 2;
    case PATSYM_HATCH:
      return px == 0 || py == 0;
    case PATSYM_DIAGHATCH:
      return ((px - py) & 7) == 0 || ((px + py) & 7) == 0;
    default:
      // The pattern number itself serves as the level, which needs PATSYM_DENSE1 to PATSYM_DENSE8
      // to be 1 to 8. Unknown patterns count as solid.
      if (pattern >= PATSYM_DENSE1 && pattern <= PATSYM_DENSE8) return DenseBit(pattern, x, y);
      return true;
  }
}

bool LineTypeOn(LONG lineType, LONG step) {
  // On and off runs of each line type, in pels.
  static const std::vector<int> kRuns[] = {
      {},                  // default: solid
      {1, 2},              // dot
      {4, 4},              // short dash
      {6, 3, 1, 3},        // dash dot
      {1, 2, 1, 5},        // double dot
      {10, 4},             // long dash
      {6, 2, 1, 2, 1, 2},  // dash double dot
      {},                  // solid
      {},                  // invisible (handled below)
      {1, 1},              // alternate
  };
  // Must come before the table, where the empty runs of this type would read as solid.
  if (lineType == LINETYPE_INVISIBLE) return false;
  if (lineType < 0 || lineType > LINETYPE_ALTERNATE) return true;
  const std::vector<int>& runs = kRuns[lineType];
  if (runs.empty()) return true;
  int period = 0;
  for (int r : runs) period += r;
  // The second modulo brings negative steps into the period: for dash dot, with period 13, step -1
  // becomes 12, which falls in the last off run.
  int pos = int(((step % period) + period) % period);
  for (size_t i = 0; i < runs.size(); ++i) {
    // Runs alternate from on, so even indexes are drawn and odd ones are gaps.
    if (pos < runs[i]) return i % 2 == 0;
    pos -= runs[i];
  }
  return true;
}

}  // namespace os2gpi
