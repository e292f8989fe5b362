// Strokes and fills with the PS's attributes, and the collecting of figures into areas
// and paths.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "ps.h"

namespace os2gpi {

// A figure that has just its starting point is moved instead of kept, so several moves in a row
// leave one figure. figures and closed grow together: closed[i] belongs to figures[i].
void Figures::Move(const POINTL& p) {
  if (!figures.empty() && figures.back().size() == 1 && !closed.back()) {
    figures.back()[0] = p;
    return;
  }
  figures.push_back({p});
  closed.push_back(false);
}

// from is used when no figure is open, that is at the very start or after Close; otherwise the
// line goes on from the last point.
void Figures::LineTo(const POINTL& from, const POINTL& to) {
  if (figures.empty() || closed.back()) Move(from);
  figures.back().push_back(to);
}

// Sets the flag without adding a point; whoever strokes or fills the figure supplies the closing
// segment.
void Figures::Close() {
  if (!closed.empty()) closed.back() = true;
}

bool Collecting(const PresentationSpace& ps) { return ps.pathOpen || ps.area; }

// An open path takes the figures before an open area does. The pointer leads into ps and must not
// outlive that path or area.
Figures* CollectingFigures(PresentationSpace& ps) {
  if (ps.pathOpen) return &*ps.pathOpen;
  if (ps.area) return &*ps.area;
  return nullptr;
}

namespace {

// Draws the segments of a figure, each joint once, with the PS's line type.
class Stroker {
 public:
  explicit Stroker(PresentationSpace& ps)
      : ps_(ps), pels_(ps), fore_(uint32_t(ForeRGB(ps))), back_(uint32_t(BackRGB(ps))) {}

  // Draws a to b and moves ps_.lineStep on, so that the line type runs through the joints of a
  // figure without starting again.
  void Segment(POINTL a, POINTL b, bool skipFirst, bool skipLast = false) {
    const Attributes& at = ps_.attrs;
    if ((a.x == b.x || a.y == b.y) && SolidOverpaint()) return Straight(a, b, skipFirst, skipLast);
    // lineStep is the step of the next new pel. A skipped first pel was counted by the segment
    // before, so the base goes back by one.
    int64_t base = ps_.lineStep - (skipFirst ? 1 : 0);
    int64_t count = ForEachLinePel(a, b, pels_.Limits(), skipFirst, [&](LONG x, LONG y, int64_t i) {
      if (at.lineType == LINETYPE_INVISIBLE) return;
      // The last pel is left undrawn but still counts as a step.
      if (skipLast && x == b.x && y == b.y) return;
      if (LineTypeOn(at.lineType, LONG((base + i) % kLineTypeCycle)))
        pels_.Mix(x, y, fore_, at.mix);
      else if (at.backMix != BM_LEAVEALONE)
        pels_.Mix(x, y, back_, at.backMix);
    });
    // The step stays above 0 along a figure and within one cycle of the patterns.
    int64_t step = ps_.lineStep + count;
    // A whole number of cycles becomes kLineTypeCycle, not 0: with 0, the base of a following
    // segment would be -1 and the remainder negative.
    ps_.lineStep = LONG(step > kLineTypeCycle ? (step - 1) % kLineTypeCycle + 1 : step);
  }

 private:
  // Here each pel simply takes the foreground colour, so neither the pattern nor the background
  // matters.
  bool SolidOverpaint() const {
    const Attributes& at = ps_.attrs;
    return (at.lineType == LINETYPE_DEFAULT || at.lineType == LINETYPE_SOLID) &&
           (at.mix == FM_OVERPAINT || at.mix == FM_DEFAULT);
  }
  // A solid horizontal or vertical line is one rectangle of pels, filled row by row.
  void Straight(POINTL a, POINTL b, bool skipFirst, bool skipLast) {
    // n counts steps, so the line has n + 1 pels. From x = 10 to x = 6, n is 4; with the first pel
    // skipped, p is 9 and q is 6, and the rectangle runs from 6 up to, but not including, 10.
    const int64_t n = std::max(std::abs(int64_t(b.x) - a.x), std::abs(int64_t(b.y) - a.y));
    const int64_t first = skipFirst ? 1 : 0, last = skipLast ? n - 1 : n;
    // Fails for a single point whose pel is skipped: first is 1 and last is 0.
    if (first <= last) {
      const bool vertical = a.x == b.x;
      const int64_t from = vertical ? a.y : a.x;
      const int64_t step = (vertical ? b.y - a.y : b.x - a.x) < 0 ? -1 : 1;
      const int64_t p = from + step * first, q = from + step * last;
      const int64_t low = std::clamp<int64_t>(std::min(p, q), INT32_MIN, INT32_MAX - 1);
      const int64_t high = std::clamp<int64_t>(std::max(p, q) + 1, INT32_MIN, INT32_MAX);
      const RECTL r = vertical ? RECTL{a.x, LONG(low), LONG(int64_t(a.x) + 1), LONG(high)}
                               : RECTL{LONG(low), a.y, LONG(high), LONG(int64_t(a.y) + 1)};
      pels_.FillRect(r, fore_);
    }
    // The step advances as in the pel-by-pel case, again counting a last pel that was left out.
    const int64_t count = skipFirst ? n : n + 1;
    const int64_t steps = ps_.lineStep + count;
    ps_.lineStep = LONG(steps > kLineTypeCycle ? (steps - 1) % kLineTypeCycle + 1 : steps);
  }

  PresentationSpace& ps_;
  PelAccess pels_;
  uint32_t fore_, back_;
};

bool Same(const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// continuing says that the first point was drawn by an earlier stroke: its pel is left out and the
// line type goes on from ps.lineStep.
void StrokeFigure(PresentationSpace& ps, const std::vector<POINTL>& pts, bool closed,
                  bool continuing) {
  if (pts.empty()) return;
  Stroker s(ps);
  if (pts.size() == 1) return s.Segment(pts[0], pts[0], continuing);
  bool first = true;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    // Repeated points add no pel. The first segment is drawn even when its ends are equal, so a
    // figure of identical points still shows one pel.
    if (!first && Same(pts[i], pts[i + 1])) continue;
    // Later segments leave out their starting pel, because a joint mixed twice would come out
    // wrong with a mix such as exclusive or.
    s.Segment(pts[i], pts[i + 1], !first || continuing);
    first = false;
  }
  if (closed && !Same(pts.back(), pts.front())) {
    // The closing segment leaves out both ends: they are drawn already.
    s.Segment(pts.back(), pts.front(), true, true);
  }
}

void FillMask(PresentationSpace& ps, const Mask& mask) {
  const Attributes& at = ps.attrs;
  uint32_t fore = uint32_t(ForeRGB(ps)), back = uint32_t(BackRGB(ps));
  PelAccess pels(ps);
  RECTL b = Intersect(mask.Bounds(), pels.Limits());
  // The rows below test nothing but the mask, so this way needs a clip that the limits describe
  // completely.
  if (at.pattern == PATSYM_SOLID && at.mix == FM_OVERPAINT && pels.RectangularClip()) {
    // Every pel of the mask takes the colour: rows are written without mixing.
    uint32_t argb = 0xFF000000u | fore;
    for (LONG y = b.yBottom; y < b.yTop; ++y) {
      const uint8_t* bits = mask.Bits(b.xLeft, y);
      uint32_t* row = pels.Pels(b.xLeft, y);
      for (LONG i = 0, n = b.xRight - b.xLeft; i < n; ++i)
        if (bits[i]) row[i] = argb;
    }
    return;
  }
  pels.ForEachVisible(b, [&](LONG x, LONG y) {
    if (!mask.At(x, y)) return;
    // The pattern is taken at the pel's own coordinates, not from the mask's corner, so
    // neighbouring fills line up. Pels where the pattern is off get the background mix.
    if (PatternBit(at.pattern, x, y))
      pels.MixVisible(x, y, fore, at.mix);
    else if (at.backMix != BM_LEAVEALONE)
      pels.MixVisible(x, y, back, at.backMix);
  });
}

// Makes the mask in two steps: Cairo fills the inside, then, with boundary, the lines are set pel
// by pel with the walk that Stroker uses, so fill and outline cover the same edge pels.
Mask FiguresMask(const Figures& figs, bool winding, bool boundary, const RECTL& limit) {
  LONG x0 = std::numeric_limits<LONG>::max(), y0 = std::numeric_limits<LONG>::max(),
       x1 = std::numeric_limits<LONG>::min(), y1 = std::numeric_limits<LONG>::min();
  for (const auto& f : figs.figures)
    for (const POINTL& p : f) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  // Only the pels in limit can ever be drawn: the mask covers no others.
  x0 = std::max(x0, limit.xLeft);
  y0 = std::max(y0, limit.yBottom);
  x1 = std::min(x1, limit.xRight - 1);
  y1 = std::min(y1, limit.yTop - 1);
  // Without any points x0 is still the largest LONG and x1 the smallest, which ends here as well.
  if (x0 > x1 || y0 > y1 || IsEmpty(limit)) return Mask();
  LONG cx = x1 - x0 + 1, cy = y1 - y0 + 1;
  Mask mask(x0, y0, cx, cy);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, cx, cy);
  // If Cairo cannot make the surface, the inside stays empty and the boundary is still set.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // A pel's centre in Cairo's top-down space of the mask.
    auto map = [&](const POINTL& p) {
      // With x0 = 10 and y1 = 20, the point (10, 20) becomes (0.5, 0.5), the centre of the top
      // left pel.
      return std::pair<double, double>(double(p.x) - x0 + 0.5, double(y1) - p.y + 0.5);
    };
    for (const auto& f : figs.figures) {
      // Fewer than three points enclose nothing; the boundary step below deals with them.
      if (f.size() < 3) continue;
      auto [fx, fy] = map(f[0]);
      cairo_move_to(cr, fx, fy);
      for (size_t i = 1; i < f.size(); ++i) {
        auto [x, y] = map(f[i]);
        cairo_line_to(cr, x, y);
      }
      cairo_close_path(cr);
    }
    // The figures are filled as one path, so the fill rule works across them: under even-odd, a
    // figure inside another cuts a hole.
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Cairo may pad its rows, so the stride and not cx leads from one row to the next.
    int stride = cairo_image_surface_get_stride(s);
    for (LONG r = 0; r < cy; ++r)
      for (LONG c = 0; c < cx; ++c)
        if (data[size_t(r) * size_t(stride) + size_t(c)] >= 128) mask.Set(x0 + c, y1 - r);
  }
  cairo_surface_destroy(s);
  if (boundary) {
    auto set = [&](LONG x, LONG y, int64_t) { mask.Set(x, y); };
    RECTL box = mask.Bounds();
    for (const auto& f : figs.figures) {
      // Figures are treated as closed here whatever their closed flag says, as in the filling
      // above.
      for (size_t i = 0; i + 1 < f.size(); ++i) ForEachLinePel(f[i], f[i + 1], box, false, set);
      if (f.size() == 1) ForEachLinePel(f[0], f[0], box, false, set);
      if (f.size() > 2) ForEachLinePel(f.back(), f.front(), box, false, set);
    }
  }
  return mask;
}

void DrawFigure(PresentationSpace& ps, const std::vector<POINTL>& pts, bool closed, LONG lControl) {
  if (pts.empty()) return;
  // While a path or area is open the points are just stored, and lControl has no effect.
  if (Figures* figs = CollectingFigures(ps)) {
    figs->Move(pts[0]);
    // Move has just opened a figure, so LineTo does not use the starting point passed to it.
    for (size_t i = 1; i < pts.size(); ++i) figs->LineTo(pts[0], pts[i]);
    if (closed) figs->Close();
    return;
  }
  if (closed && (lControl & DRO_FILL)) {
    Figures f;
    f.figures.push_back(pts);
    f.closed.push_back(true);
    // The fill comes before the outline, so the outline lies on top.
    FillMask(ps, FiguresMask(f, false, true, DrawLimits(ps)));
  }
  // An open figure is stroked whatever lControl says.
  if (!closed || (lControl & DRO_OUTLINE)) {
    // The line type starts afresh for each figure drawn this way, and the reset at the end does
    // the same for whatever is stroked next.
    ps.lineStep = 0;
    StrokeFigure(ps, pts, closed);
  }
  ps.lineStep = 0;
}

Mask IntersectMasks(const Mask& a, const Mask& b) {
  // The upper edges are exclusive: columns 0 to 9 and 5 to 14 give x0 = 5, x1 = 10 and a width of
  // 5.
  LONG x0 = std::max(a.x0, b.x0), y0 = std::max(a.y0, b.y0);
  LONG x1 = std::min(a.x0 + a.cx, b.x0 + b.cx), y1 = std::min(a.y0 + a.cy, b.y0 + b.cy);
  Mask m(x0, y0, x1 - x0, y1 - y0);
  for (LONG y = y0; y < y1; ++y)
    for (LONG x = x0; x < x1; ++x)
      if (a.At(x, y) && b.At(x, y)) m.Set(x, y);
  return m;
}

}  // namespace os2gpi
