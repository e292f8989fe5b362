// The system bitmaps: small pictures of the frame controls, scroll bar arrows, check
// boxes, menus and trees, drawn by code. Each call gives a new bitmap for the caller to
// delete.
#include <cmath>

#include "ps.h"
#include "sketch.h"

namespace os2gpi {

namespace {

// Paints a requested system picture with cairo and turns it into a bitmap. WinGetSysBitmap has
// Draw paint at the top left of a scratch surface, cuts out the size Draw reports and passes the
// copy to BitmapFromSurface. The drawing helpers share one cairo context, and colour and line
// width stay set on it, so each shape sets what it needs before painting. Greys run from 0 for
// black to 1 for white.
void Grey(cairo_t* cr, double v) { cairo_set_source_rgb(cr, v, v, v); }

// A raised button face over the whole picture.
void Button(cairo_t* cr, int cx, int cy) {
  Grey(cr, 0.8);
  // Paints the whole scratch surface, not just cx by cy; the later cut removes the rest.
  cairo_paint(cr);
  cairo_set_line_width(cr, 1);
  Grey(cr, 1);
  // Half coordinates centre a line of width 1 on one row of pels; whole ones would smear it over
  // two.
  cairo_move_to(cr, 0.5, cy);
  cairo_line_to(cr, 0.5, 0.5);
  cairo_line_to(cr, cx, 0.5);
  cairo_stroke(cr);
  Grey(cr, 0.4);
  // Drawn after the light edges, so the dark colour wins in the top right and bottom left corners
  // where they meet.
  cairo_move_to(cr, cx - 0.5, 0);
  cairo_line_to(cr, cx - 0.5, cy - 0.5);
  cairo_line_to(cr, 0, cy - 0.5);
  cairo_stroke(cr);
}

// A solid triangle pointing up, rotated by quarter turns (0 up, 1 right, 2 down, 3 left).
void Arrow(cairo_t* cr, int size, int turns) {
  // Puts the origin at the picture's centre, so the turn leaves the triangle in the middle.
  cairo_translate(cr, size / 2.0, size / 2.0);
  cairo_rotate(cr, turns * M_PI / 2);
  // For size 16 the tip is at (0, -4) and the base runs from -4 to 4 at y = 2. One quarter turn
  // takes the tip to (4, 0), pointing right.
  sketch::Polygon(cr, {{0, -size / 4.0}, {size / 4.0, size / 8.0}, {-size / 4.0, size / 8.0}});
  Grey(cr, 0);
  cairo_fill(cr);
  // Drops the shift and turn, which would otherwise move whatever is drawn next.
  cairo_identity_matrix(cr);
}

// The points are fractions of a box of side s at (x, y). For s = 12 at the origin the stroke is 2
// wide and runs (2.4, 6.6), (5.04, 9.36), (9.84, 3).
void Check(cairo_t* cr, double x, double y, double s) {
  cairo_set_line_width(cr, s / 6);
  Grey(cr, 0);
  cairo_move_to(cr, x + s * 0.2, y + s * 0.55);
  cairo_line_to(cr, x + s * 0.42, y + s * 0.78);
  cairo_line_to(cr, x + s * 0.82, y + s * 0.25);
  cairo_stroke(cr);
}

// Check boxes: three columns (unchecked, checked, indeterminate) of 13-pel cells, the
// normal look above the pressed one.
void CheckBoxes(cairo_t* cr) {
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) {
      // Column 2 of row 1 starts at (26, 13); the full grid is 39 by 26, the size Draw answers.
      double x = col * 13, y = row * 13;
      cairo_rectangle(cr, x + 0.5, y + 0.5, 12, 12);
      Grey(cr, row ? 0.8 : 1);
      // Keeps the path, so the same rectangle can be outlined over its fill.
      cairo_fill_preserve(cr);
      Grey(cr, 0.3);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      if (col == 1) Check(cr, x, y, 13);
      if (col == 2) {
        // Leaves 3 pels on each side: 3 + 7 + 3 = 13.
        cairo_rectangle(cr, x + 3, y + 3, 7, 7);
        Grey(cr, 0.5);
        cairo_fill(cr);
      }
    }
}

void TreeBox(cairo_t* cr, bool plus) {
  cairo_rectangle(cr, 2.5, 2.5, 8, 8);
  Grey(cr, 1);
  cairo_fill_preserve(cr);
  Grey(cr, 0.3);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Grey(cr, 0);
  // The box's outline is centred on 6.5, and the bars run from 4 to 9 to share that centre.
  cairo_move_to(cr, 4, 6.5);
  cairo_line_to(cr, 9, 6.5);
  if (plus) {
    cairo_move_to(cr, 6.5, 4);
    cairo_line_to(cr, 6.5, 9);
  }
  cairo_stroke(cr);
}

struct Picture {
  int cx, cy;
};

// Draws the bitmap; answers its size, or 0 by 0 for an unknown one.
Picture Draw(cairo_t* cr, ULONG ibm) {
  // Each case must stay within the 40 by 40 scratch surface and return the size it really painted,
  // as the cut relies on it.
  switch (ibm) {
    case SBMP_SYSMENU:
    case SBMP_OLD_SYSMENU:
    case SBMP_CHILDSYSMENU:
      Button(cr, 20, 20);
      cairo_rectangle(cr, 5, 9, 10, 3);
      Grey(cr, 0);
      cairo_fill(cr);
      return {20, 20};
    case SBMP_SBUPARROW:
    case SBMP_OLD_SBUPARROW:
      Button(cr, 16, 16);
      Arrow(cr, 16, 0);
      return {16, 16};
    case SBMP_SBRGARROW:
    case SBMP_OLD_SBRGARROW:
      Button(cr, 16, 16);
      Arrow(cr, 16, 1);
      return {16, 16};
    case SBMP_SBDNARROW:
    case SBMP_OLD_SBDNARROW:
    case SBMP_COMBODOWN:
      Button(cr, 16, 16);
      Arrow(cr, 16, 2);
      return {16, 16};
    case SBMP_SBLFARROW:
    case SBMP_OLD_SBLFARROW:
      Button(cr, 16, 16);
      Arrow(cr, 16, 3);
      return {16, 16};
    case SBMP_MENUATTACHED:
      // No button face here, so the ground around the arrow stays transparent.
      Arrow(cr, 12, 1);
      return {12, 12};
    case SBMP_MENUCHECK:
    case SBMP_MENUCHECKMARK:
      Check(cr, 0, 0, 12);
      return {12, 12};
    case SBMP_CHECKBOXES:
    case SBMP_OLD_CHECKBOXES:
      CheckBoxes(cr);
      return {39, 26};
    case SBMP_BTSIZE:
      Grey(cr, 0.4);
      for (int i = 0; i < 3; ++i) {
        // Diagonals across the lower right corner: i = 1 runs from (11, 15) to (15, 11), i = 2
        // from (7, 15) to (15, 7).
        cairo_move_to(cr, 15 - 4 * i, 15);
        cairo_line_to(cr, 15, 15 - 4 * i);
      }
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      return {16, 16};
    case SBMP_MINBUTTON:
    case SBMP_OLD_REDUCE:
    case SBMP_HIDE:
      Button(cr, 20, 20);
      cairo_rectangle(cr, 8, 8, 4, 4);
      Grey(cr, 0);
      cairo_fill(cr);
      return {20, 20};
    case SBMP_MAXBUTTON:
    case SBMP_OLD_ZOOM:
      Button(cr, 20, 20);
      cairo_rectangle(cr, 4.5, 4.5, 11, 11);
      Grey(cr, 0);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      return {20, 20};
    case SBMP_RESTOREBUTTON:
    case SBMP_OLD_RESTORE:
      Button(cr, 20, 20);
      Grey(cr, 0);
      cairo_set_line_width(cr, 1);
      // Two outlines shifted by 3 pels go into one path; neither is filled, so both show where
      // they overlap.
      cairo_rectangle(cr, 7.5, 4.5, 8, 8);
      cairo_rectangle(cr, 4.5, 7.5, 8, 8);
      cairo_stroke(cr);
      return {20, 20};
    case SBMP_TREEPLUS:
      TreeBox(cr, true);
      return {13, 13};
    case SBMP_TREEMINUS:
      TreeBox(cr, false);
      return {13, 13};
    case SBMP_DRIVE:
      cairo_rectangle(cr, 1.5, 5.5, 13, 6);
      sketch::FillOutline(cr, 0.75, 0.75, 0.75);
      cairo_rectangle(cr, 11, 8, 2, 1);
      cairo_set_source_rgb(cr, 0, 0.7, 0);
      cairo_fill(cr);
      return {16, 16};
    case SBMP_FILE:
      sketch::Polygon(cr, {{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}});
      sketch::FillOutline(cr, 1, 1, 1);
      return {16, 16};
    case SBMP_FOLDER:
      sketch::Polygon(cr, {{1.5, 4.5}, {6.5, 4.5}, {8, 6}, {14.5, 6}, {14.5, 13.5}, {1.5, 13.5}});
      sketch::FillOutline(cr, 0.95, 0.8, 0.3);
      return {16, 16};
    case SBMP_PROGRAM:
      cairo_rectangle(cr, 1.5, 2.5, 13, 11);
      sketch::FillOutline(cr, 1, 1, 1);
      // Starts at (2, 3), just inside the one-pel outline, so the strip does not cover it.
      cairo_rectangle(cr, 2, 3, 12, 3);
      cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
      cairo_fill(cr);
      return {16, 16};
    default:
      return {0, 0};
  }
}

}  // namespace

}  // namespace os2gpi

using namespace os2gpi;

HBITMAP WinGetSysBitmap(HWND, ULONG ibm) {
  // Drawn on the largest picture's surface, then cut to the picture's size.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  cairo_t* cr = cairo_create(s);
  Picture pic = Draw(cr, ibm);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  HBITMAP hbm = NULLHANDLE;
  if (pic.cx > 0) {
    // A view onto the scratch surface, not a copy; the pels are copied by the paint below.
    cairo_surface_t* cut = cairo_surface_create_for_rectangle(s, 0, 0, pic.cx, pic.cy);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic.cx, pic.cy);
    cairo_t* c = cairo_create(copy);
    cairo_set_source_surface(c, cut, 0, 0);
    // SOURCE takes over the pels with their alpha instead of composing them.
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_flush(copy);
    // Asks for the alpha to be kept, since pictures such as the check mark have unpainted ground.
    hbm = BitmapFromSurface(copy, true);
    cairo_surface_destroy(copy);
    cairo_surface_destroy(cut);
  } else {
    Fail(PMERR_INVALID_PARAMETER);
  }
  cairo_surface_destroy(s);
  return hbm;
}
