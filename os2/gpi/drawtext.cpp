// WinDrawText: one line of text placed in a rectangle, broken at words, with mnemonic
// underlines, greyed text and extents.
#include <cstring>
#include <limits>

#include "ps.h"

using namespace os2gpi;

namespace {

// The part of the text that one call draws: the bytes shown and the bytes consumed.
struct Line {
  std::string text;
  LONG consumed = 0;
};

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// Removes the "~" marks; *underline gets the byte range of the marked character.
std::string StripMnemonic(const std::string& s, size_t* at, size_t* len) {
  std::string out;
  *len = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '~') {
      out += s[i];
      continue;
    }
    if (*len == 0 && i + 1 < s.size()) {
      *at = out.size();
      size_t n = 1;
      while (i + 1 + n < s.size() && (static_cast<unsigned char>(s[i + 1 + n]) >> 6) == 2) ++n;
      *len = n;
    }
  }
  return out;
}

std::string Shown(const std::string& s, bool mnemonic) {
  size_t at = 0, len = 0;
  return mnemonic ? StripMnemonic(s, &at, &len) : s;
}

// The line up to the first line end; with word breaks only the whole words that fit
// in width (the blanks after the last word and a line end are consumed as well).
Line TakeLine(const std::string& s, const FontChoice& font, LONG width, bool wordBreak,
              bool mnemonic) {
  size_t end = 0;
  while (end < s.size() && !LineEnd(s[end])) ++end;
  auto skipEnd = [&](size_t i) {
    if (i < s.size() && s[i] == '\r') ++i;
    if (i < s.size() && s[i] == '\n') ++i;
    return i;
  };
  Line line;
  if (!wordBreak || TextAdvance(font, Shown(s.substr(0, end), mnemonic)) <= width) {
    line.text = s.substr(0, end);
    line.consumed = LONG(wordBreak ? skipEnd(end) : end);
    return line;
  }
  size_t fits = 0;
  for (size_t i = 0; i <= end; ++i) {
    if (i < end && s[i] != ' ') continue;
    if (i == 0 || s[i - 1] == ' ') continue;
    if (TextAdvance(font, Shown(s.substr(0, i), mnemonic)) > width) break;
    fits = i;
  }
  if (fits == 0) return line;
  line.text = s.substr(0, fits);
  size_t next = fits;
  while (next < end && s[next] == ' ') ++next;
  line.consumed = LONG(next == end ? skipEnd(end) : next);
  return line;
}

}  // namespace

LONG WinDrawText(HPS hps, LONG cchText, const CHAR* lpchText, PRECTL prcl, LONG clrFore,
                 LONG clrBack, ULONG flCmd) {
  return WithPS(hps, LONG(0), [&](PresentationSpace& ps) -> LONG {
    if (!prcl || cchText < -1 || (cchText != 0 && !lpchText)) {
      Fail(PMERR_INVALID_PARAMETER);
      return 0;
    }
    size_t n = cchText == -1 ? std::strlen(lpchText) : size_t(cchText);
    std::string all(lpchText ? lpchText : "", n);
    const FontChoice& font = ps.attrs.font;
    bool mnemonic = flCmd & DT_MNEMONIC;
    RECTL rc = *prcl;
    // Edges far apart are measured in 64 bits and the results cut back to LONG.
    auto cut = [](int64_t v) {
      return LONG(std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(),
                                      std::numeric_limits<LONG>::max()));
    };
    Line line =
        TakeLine(all, font, cut(int64_t(rc.xRight) - rc.xLeft), flCmd & DT_WORDBREAK, mnemonic);
    size_t ulAt = 0, ulLen = 0;
    std::string shown = mnemonic ? StripMnemonic(line.text, &ulAt, &ulLen) : line.text;
    Metrics m = FontMetricsOf(font);
    LONG width = TextAdvance(font, shown), height = m.ascender + m.descender;
    int64_t left = rc.xLeft, right = rc.xRight, bottom = rc.yBottom, top = rc.yTop;
    LONG x = rc.xLeft;
    if (flCmd & DT_CENTER)
      x = cut(left + (right - left - width) / 2);
    else if (flCmd & DT_RIGHT)
      x = cut(right - width);
    LONG baseline = cut(top - m.ascender);
    if (flCmd & DT_VCENTER)
      baseline = cut(bottom + (top - bottom - height) / 2 + m.descender);
    else if (flCmd & DT_BOTTOM)
      baseline = cut(bottom + m.descender);
    if (flCmd & DT_QUERYEXTENT) {
      *prcl = RectFrom(x, int64_t(baseline) - m.descender, int64_t(x) + width,
                       int64_t(baseline) + m.ascender);
      return line.consumed;
    }
    std::optional<LONG> fore =
        (flCmd & DT_TEXTATTRS) ? ForeRGB(ps) : ResolveColor(ps, clrFore, false);
    std::optional<LONG> back =
        (flCmd & DT_TEXTATTRS) ? BackRGB(ps) : ResolveColor(ps, clrBack, true);
    if (!fore || !back) {
      Fail(PMERR_INV_COLOR_ATTR);
      return 0;
    }
    // The text stays inside the rectangle.
    Attributes keep = ps.attrs;
    RECTL clip = rc;
    if (keep.clip.rect)
      clip = RECTL{
          std::max(rc.xLeft, keep.clip.rect->xLeft), std::max(rc.yBottom, keep.clip.rect->yBottom),
          std::min(rc.xRight, keep.clip.rect->xRight), std::min(rc.yTop, keep.clip.rect->yTop)};
    ps.attrs.clip.rect = clip;
    if (flCmd & DT_ERASERECT) PelAccess(ps).FillRect(rc, uint32_t(*back));
    ps.attrs.backColor = *back;
    ps.attrs.colorMode = ColorMode::Rgb;
    bool halftone = flCmd & DT_HALFTONE;
    ps.attrs.font.underscore |= (flCmd & DT_UNDERSCORE) != 0;
    ps.attrs.font.strikeout |= (flCmd & DT_STRIKEOUT) != 0;
    DrawString(ps, x, baseline, shown, uint32_t(*fore), ps.attrs.mix, halftone, width);
    if (ulLen > 0) {
      // The mnemonic's underline spans its character's advance below the baseline.
      int64_t ux = int64_t(x) + TextAdvance(font, shown.substr(0, ulAt));
      int64_t uw = TextAdvance(font, shown.substr(ulAt, ulLen));
      int64_t uy = int64_t(baseline) - m.underscorePosition;
      PelAccess pels(ps);
      MixBand(pels, RectFrom(ux, uy - m.underscoreSize + 1, ux + uw, uy + 1), uint32_t(*fore),
              ps.attrs.mix, halftone);
    }
    ps.attrs = std::move(keep);
    return line.consumed;
  });
}
