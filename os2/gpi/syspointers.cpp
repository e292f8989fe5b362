// The system pointers and icons, drawn by code at 32 by 32 pels.
#include <cmath>

#include "ps.h"
#include "sketch.h"

namespace os2gpi {

namespace {

using sketch::FillOutline;
using sketch::Polygon;

// The surface is this many pels on a side, but the drawing code below writes its coordinates and
// the centre, 16, as plain numbers, so changing this value alone would not scale the pictures.
constexpr int kSize = 32;

// A double-headed arrow from (x0, y0) to (x1, y1), white with a black outline.
void DoubleArrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
  // The two ends must differ, because len is a divisor. (ux, uy) is the unit step along the arrow
  // and (nx, ny) the same step turned a quarter, so one outline serves every direction.
  double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
  auto at = [&](double along, double side) {
    return std::pair<double, double>(x0 + ux * along + nx * side, y0 + uy * along + ny * side);
  };
  // The heads are 6 long and 10 wide, the shaft 4 wide. From (2, 16) to (30, 16) len is 28, so the
  // shaft runs from x 8 to 24 and from y 14 to 18. An arrow shorter than 12 would have its heads
  // overlap.
  auto p = {at(0, 0),   at(6, 5),        at(6, 2),        at(len - 6, 2), at(len - 6, 5),
            at(len, 0), at(len - 6, -5), at(len - 6, -2), at(6, -2),      at(6, -5)};
  Polygon(cr, p);
  FillOutline(cr, 1, 1, 1);
}

void Glyph(cairo_t* cr, const char* text, double size, double r, double g, double b) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  // Centres the inked box, not the advance width, on (16, 16). With a width of 8 and an x_bearing
  // of 2 the origin is 16 - 4 - 2 = 10, and the ink spans 12 to 20. y_bearing is negative for ink
  // above the baseline, so subtracting it moves the baseline down.
  cairo_move_to(cr, 16 - e.width / 2 - e.x_bearing, 16 - e.height / 2 - e.y_bearing);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_show_text(cr, text);
}

void Circle(cairo_t* cr, double r, double g, double b) {
  cairo_arc(cr, 16, 16, 13.5, 0, 2 * M_PI);
  FillOutline(cr, r, g, b);
}

void Page(cairo_t* cr, double x, double y) {
  Polygon(cr, {{x, y}, {x + 14, y}, {x + 20, y + 6}, {x + 20, y + 26}, {x, y + 26}});
  FillOutline(cr, 1, 1, 1);
  // The fold covers the triangle next to the cut corner and must come after the sheet.
  Polygon(cr, {{x + 14, y}, {x + 14, y + 6}, {x + 20, y + 6}});
  FillOutline(cr, 0.85, 0.85, 0.85);
}

// Draws the picture in Cairo's top-down space; answers false for an unknown pointer.
bool Draw(cairo_t* cr, LONG iptr, double* hx, double* hy) {
  *hx = 16;
  *hy = 16;
  switch (iptr) {
    case SPTR_ARROW:
      // The tip at (1, 1) is also the hot spot; the other pointers keep the centre set above.
      Polygon(cr, {{1, 1}, {1, 23}, {6, 18}, {10, 27}, {13, 26}, {9, 17}, {16, 17}});
      FillOutline(cr, 1, 1, 1);
      *hx = 1;
      *hy = 1;
      return true;
    case SPTR_TEXT:
      cairo_set_line_width(cr, 3);
      cairo_set_source_rgb(cr, 1, 1, 1);
      for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, 16.5, 6);
        cairo_line_to(cr, 16.5, 27);
        cairo_move_to(cr, 12, 5.5);
        cairo_line_to(cr, 21, 5.5);
        cairo_move_to(cr, 12, 27.5);
        cairo_line_to(cr, 21, 27.5);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgb(cr, 0, 0, 0);
      }
      return true;
    case SPTR_WAIT:
      Polygon(cr, {{7, 3},
                   {25, 3},
                   {25, 6},
                   {18, 16},
                   {25, 26},
                   {25, 29},
                   {7, 29},
                   {7, 26},
                   {14, 16},
                   {7, 6}});
      FillOutline(cr, 1, 1, 1);
      Polygon(cr, {{11, 26}, {21, 26}, {16, 20}});
      FillOutline(cr, 0.8, 0.6, 0.1);
      return true;
    case SPTR_SIZE:
    case SPTR_MOVE:
      DoubleArrow(cr, 2, 16, 30, 16);
      DoubleArrow(cr, 16, 2, 16, 30);
      return true;
    case SPTR_SIZENWSE:
      DoubleArrow(cr, 5, 5, 27, 27);
      return true;
    case SPTR_SIZENESW:
      DoubleArrow(cr, 27, 5, 5, 27);
      return true;
    case SPTR_SIZEWE:
      DoubleArrow(cr, 2, 16, 30, 16);
      return true;
    case SPTR_SIZENS:
      DoubleArrow(cr, 16, 2, 16, 30);
      return true;
    case SPTR_APPICON:
    case SPTR_PROGRAM:
      cairo_rectangle(cr, 3.5, 5.5, 25, 21);
      FillOutline(cr, 1, 1, 1);
      cairo_rectangle(cr, 3.5, 5.5, 25, 5);
      FillOutline(cr, 0.1, 0.2, 0.6);
      return true;
    case SPTR_ICONINFORMATION:
      Circle(cr, 0.2, 0.4, 0.9);
      Glyph(cr, "i", 20, 1, 1, 1);
      return true;
    case SPTR_ICONQUESTION:
      Circle(cr, 0.1, 0.6, 0.2);
      Glyph(cr, "?", 20, 1, 1, 1);
      return true;
    case SPTR_ICONERROR:
      Circle(cr, 0.85, 0.1, 0.1);
      Glyph(cr, "\xC3\x97", 24, 1, 1, 1);  // the multiplication sign
      return true;
    case SPTR_ICONWARNING:
      Polygon(cr, {{16, 2}, {30, 29}, {2, 29}});
      FillOutline(cr, 1, 0.85, 0);
      Glyph(cr, "!", 18, 0, 0, 0);
      return true;
    case SPTR_ILLEGAL:
      cairo_set_line_width(cr, 4);
      cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
      cairo_arc(cr, 16, 16, 11, 0, 2 * M_PI);
      // Starts a new subpath; without it the arc's end would be joined to the bar. The bar's ends
      // lie about 11.3 from the centre, within the ring's stroke around radius 11.
      cairo_move_to(cr, 8, 8);
      cairo_line_to(cr, 24, 24);
      cairo_stroke(cr);
      return true;
    case SPTR_FILE:
      Page(cr, 6, 3);
      return true;
    case SPTR_MULTFILE:
      Page(cr, 9, 2);
      // The front page is painted second so that it covers part of the back one.
      Page(cr, 4, 5);
      return true;
    case SPTR_FOLDER:
      Polygon(cr, {{2, 8}, {12, 8}, {15, 11}, {30, 11}, {30, 27}, {2, 27}});
      FillOutline(cr, 0.95, 0.8, 0.3);
      return true;
    default:
      return false;
  }
}

}  // namespace

// The caller owns the surface answered and releases it with cairo_surface_destroy. For an unknown
// pointer the answer is null and xHot and yHot are left untouched. The arrow's hot spot (1, 1)
// from the top becomes (1, 30), the centre (16, 16) becomes (16, 15).
cairo_surface_t* DrawSystemPointer(LONG iptr, LONG* xHot, LONG* yHot) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(s);
  double hx = 0, hy = 0;
  bool known = Draw(cr, iptr, &hx, &hy);
  cairo_destroy(cr);
  if (!known) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  // Hot spots count from the lower left.
  *xHot = LONG(hx);
  *yHot = kSize - 1 - LONG(hy);
  return s;
}

}  // namespace os2gpi
