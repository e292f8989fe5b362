// Text: strings drawn on their baseline with the PS's font, colours and mixes, and
// their boxes.
#include <cstring>

#include "ps.h"

namespace os2gpi {

void MixBand(PelAccess& pels, const RECTL& r, uint32_t rgb, LONG mix, bool halftone) {
  if (!halftone) return pels.MixRect(r, rgb, mix);
  pels.ForEachVisible(r, [&](LONG x, LONG y) {
    if (((x + y) & 1) == 0) pels.MixVisible(x, y, rgb, mix);
  });
}

namespace {

// Draws a band of rows [y0, y1) over [x0, x1) in a colour with a mix.
void Band(PelAccess& pels, int64_t x0, int64_t x1, int64_t y0, int64_t y1, uint32_t rgb, LONG mix,
          bool halftone) {
  MixBand(pels, RectFrom(x0, y0, x1, y1), rgb, mix, halftone);
}

// Draws the glyphs of a run into a coverage mask over the box (PS coordinates, the
// baseline at the lower edge of row y) and mixes the colour into the pels it covers. The
// mask is the alpha of a 32-bit image: Cairo composes glyphs onto those on a fast path,
// with the same coverage as onto an 8-bit mask.
void Glyphs(PelAccess& pels, const RECTL& box, LONG x, LONG y, const FontChoice& font,
            const std::string& bytes, uint32_t rgb, LONG mix, bool halftone) {
  LONG cx = box.xRight - box.xLeft, cy = box.yTop - box.yBottom;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_t* cr = cairo_create(s);
    cairo_set_scaled_font(cr, ScaledFont(font));
    cairo_move_to(cr, double(x) - box.xLeft, double(box.yTop) - y);
    std::string utf8 = ToUtf8(bytes);
    cairo_show_text(cr, utf8.c_str());
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    bool direct = pels.RectangularClip() && !halftone;
    // Overpaint, the usual mix, puts the colour itself: a row's pels are written in place.
    const bool overpaint = mix == FM_OVERPAINT || mix == FM_DEFAULT;
    const uint32_t opaque = 0xFF000000u | (rgb & 0xFFFFFFu);
    for (LONG r = 0; r < cy; ++r) {
      const uint32_t* cover = reinterpret_cast<const uint32_t*>(data + size_t(r) * size_t(stride));
      LONG py = box.yTop - 1 - r;
      if (direct && overpaint) {
        uint32_t* row = pels.Pels(box.xLeft, py);
        for (LONG c = 0; c < cx; ++c)
          if ((cover[c] >> 24) >= 128) row[c] = opaque;
        continue;
      }
      for (LONG c = 0; c < cx; ++c) {
        if ((cover[c] >> 24) < 128) continue;
        LONG px = box.xLeft + c;
        if (direct)
          pels.MixVisible(px, py, rgb, mix);
        else if (!halftone || ((px + py) & 1) == 0)
          pels.Mix(px, py, rgb, mix);
      }
    }
  }
  cairo_surface_destroy(s);
}

}  // namespace

LONG DrawString(PresentationSpace& ps, LONG x, LONG y, const std::string& bytes, uint32_t rgb,
                LONG mix, bool halftone, std::optional<LONG> knownAdvance) {
  const FontChoice& font = ps.attrs.font;
  Metrics m = FontMetricsOf(font);
  LONG advance = knownAdvance ? *knownAdvance : TextAdvance(font, bytes);
  PelAccess pels(ps);
  if (!pels.ok() || bytes.empty()) return advance;
  int64_t left = x, right = int64_t(x) + advance;
  if (ps.attrs.backMix != BM_LEAVEALONE)
    Band(pels, left, right, int64_t(y) - m.descender, int64_t(y) + m.ascender,
         uint32_t(BackRGB(ps)), ps.attrs.backMix, false);
  // The glyphs go into a mask as wide as the text (with room for overhangs), cut to the
  // pels that can be drawn.
  RECTL box = Intersect(RectFrom(left - m.emHeight, int64_t(y) - m.descender - 1,
                                 right + m.emHeight, int64_t(y) + m.ascender + 2),
                        pels.Limits());
  if (!IsEmpty(box)) Glyphs(pels, box, x, y, font, bytes, rgb, mix, halftone);
  if (font.underscore) {
    int64_t uy = int64_t(y) - m.underscorePosition;
    Band(pels, left, right, uy - m.underscoreSize + 1, uy + 1, rgb, mix, halftone);
  }
  if (font.strikeout) {
    int64_t sy = int64_t(y) + m.xHeight / 2;
    Band(pels, left, right, sy, sy + m.underscoreSize, rgb, mix, halftone);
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
      DrawString(ps, pptlPoint->x, pptlPoint->y, text, uint32_t(ForeRGB(ps)), ps.attrs.mix, false,
                 advance);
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
