// Text: strings drawn on their baseline with the PS's font, colours and mixes, and
// their boxes.
#include <cstring>

#include "ps.h"

namespace os2gpi {

namespace {

// Draws a band of rows [y0, y1) over [x0, x1) in a colour with a mix.
void Band(PelAccess& pels, LONG x0, LONG x1, LONG y0, LONG y1, uint32_t rgb, LONG mix,
          bool halftone) {
  for (LONG y = std::max<LONG>(y0, 0); y < std::min(y1, pels.height()); ++y)
    for (LONG x = std::max<LONG>(x0, 0); x < std::min(x1, pels.width()); ++x)
      if (!halftone || ((x + y) & 1) == 0) pels.Mix(x, y, rgb, mix);
}

}  // namespace

LONG DrawString(PresentationSpace& ps, LONG x, LONG y, const std::string& bytes, uint32_t rgb,
                LONG mix, bool halftone) {
  const FontChoice& font = ps.attrs.font;
  Metrics m = FontMetricsOf(font);
  LONG advance = TextAdvance(font, bytes);
  PelAccess pels(ps);
  if (!pels.ok() || bytes.empty()) return advance;
  if (ps.attrs.backMix != BM_LEAVEALONE)
    Band(pels, x, x + advance, y - m.descender, y + m.ascender, uint32_t(BackRGB(ps)),
         ps.attrs.backMix, false);
  // The glyphs are drawn into a mask as wide as the text (with room for overhangs) and
  // cut to the canvas.
  LONG left = std::max<LONG>(x - m.emHeight, 0);
  LONG right = std::min<LONG>(x + advance + m.emHeight, pels.width());
  LONG bottom = y - m.descender - 1, top = y + m.ascender + 1;
  LONG cx = right - left, cy = top - bottom + 1;
  if (cx > 0 && cy > 0) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, cx, cy);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
      cairo_t* cr = cairo_create(s);
      cairo_set_scaled_font(cr, ScaledFont(font));
      // The baseline is the lower edge of pel row y.
      cairo_move_to(cr, double(x - left), double(top - y + 1));
      std::string utf8 = ToUtf8(bytes);
      cairo_show_text(cr, utf8.c_str());
      cairo_destroy(cr);
      cairo_surface_flush(s);
      const unsigned char* data = cairo_image_surface_get_data(s);
      int stride = cairo_image_surface_get_stride(s);
      for (LONG r = 0; r < cy; ++r)
        for (LONG c = 0; c < cx; ++c) {
          if (data[size_t(r) * size_t(stride) + size_t(c)] < 128) continue;
          LONG px = left + c, py = top - r;
          if (!halftone || ((px + py) & 1) == 0) pels.Mix(px, py, rgb, mix);
        }
    }
    cairo_surface_destroy(s);
  }
  if (font.underscore) {
    LONG uy = y - m.underscorePosition;
    Band(pels, x, x + advance, uy - m.underscoreSize + 1, uy + 1, rgb, mix, halftone);
  }
  if (font.strikeout) {
    LONG sy = y + m.xHeight / 2;
    Band(pels, x, x + advance, sy, sy + m.underscoreSize, rgb, mix, halftone);
  }
  return advance;
}

}  // namespace os2gpi

using namespace os2gpi;

LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, const CHAR* pchString) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    if (!pptlPoint || lCount < 0 || (lCount > 0 && !pchString)) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ERROR;
    }
    std::string text(pchString ? pchString : "", size_t(lCount));
    LONG advance = TextAdvance(ps.attrs.font, text);
    if (!Collecting(ps))
      DrawString(ps, pptlPoint->x, pptlPoint->y, text, uint32_t(ForeRGB(ps)), ps.attrs.mix, false);
    ps.attrs.pos = POINTL{pptlPoint->x + advance, pptlPoint->y};
    ps.lineStep = 0;
    return GPI_OK;
  });
}

LONG GpiCharString(HPS hps, LONG lCount, const CHAR* pchString) {
  POINTL pos;
  if (!GpiQueryCurrentPosition(hps, &pos)) return GPI_ERROR;
  return GpiCharStringAt(hps, &pos, lCount, pchString);
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, const CHAR* pchString, LONG lCount2,
                     PPOINTL aptlPoints) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (lCount1 < 0 || (lCount1 > 0 && !pchString) || lCount2 < 0 || lCount2 > TXTBOX_COUNT ||
        (lCount2 > 0 && !aptlPoints)) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    Metrics m = FontMetricsOf(ps.attrs.font);
    LONG w = TextAdvance(ps.attrs.font, std::string(pchString ? pchString : "", size_t(lCount1)));
    const POINTL box[TXTBOX_COUNT] = {
        {0, m.ascender}, {0, -m.descender}, {w, m.ascender}, {w, -m.descender}, {w, 0}};
    for (LONG i = 0; i < lCount2; ++i) aptlPoints[i] = box[i];
    return TRUE;
  });
}
