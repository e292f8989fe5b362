// Helpers for the pictures the layer draws by code (system bitmaps and pointers).
#pragma once
#include <cairo.h>

#include <initializer_list>
#include <utility>

namespace os2gpi::sketch {

using Point = std::pair<double, double>;

// The closed figure through the points, as the current path.
template <class Points>
void Polygon(cairo_t* cr, const Points& points) {
  bool first = true;
  for (auto [x, y] : points) {
    if (first)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_close_path(cr);
}

inline void Polygon(cairo_t* cr, std::initializer_list<Point> points) {
  Polygon<std::initializer_list<Point>>(cr, points);
}

// Fills the current path in the colour and outlines it in black, one pel wide.
inline void FillOutline(cairo_t* cr, double r, double g, double b) {
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

}  // namespace os2gpi::sketch
