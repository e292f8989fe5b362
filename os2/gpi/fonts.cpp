// Fonts: "size.face" names and FATTRS mapped to the DejaVu families through Cairo's font
// API at 96 dots per inch, logical fonts of a PS, metrics and text widths.
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "ps.h"
#include "os2/host.h"

namespace os2gpi {

namespace {

constexpr double kDotsPerInch = 96.0;
// 200 points. The limit also ends the search for a size in FontFromAttrs.
constexpr LONG kMaxDecipoints = 2000;

std::string Lower(std::string s) {
  // The cast is needed because tolower is undefined for negative values, which bytes above 0x7F
  // can be as plain char.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The host family of a face name: the system's faces map to DejaVu Sans, Sans Mono and
// Serif; a DejaVu name is taken as it is.
std::string FamilyOf(const std::string& face) {
  // Names are compared in lower case, and rfind with position 0 tests for a prefix, so "Courier
  // New" counts as Courier. A face that matches nothing gets DejaVu Sans.
  std::string f = Lower(face);
  if (f.rfind("dejavu", 0) == 0) {
    if (f.find("mono") != std::string::npos) return "DejaVu Sans Mono";
    if (f.find("serif") != std::string::npos) return "DejaVu Serif";
    return "DejaVu Sans";
  }
  for (const char* mono : {"courier", "system monospaced", "system vio"})
    if (f.rfind(mono, 0) == 0) return "DejaVu Sans Mono";
  for (const char* serif : {"tms rmn", "times"})
    if (f.rfind(serif, 0) == 0) return "DejaVu Serif";
  return "DejaVu Sans";
}

// Builds a choice from a face and a size in tenths of a point. face keeps the name asked for,
// while family is the one really drawn.
FontChoice MakeChoice(const std::string& face, LONG decipoints) {
  FontChoice choice;
  choice.face = face;
  choice.family = FamilyOf(face);
  choice.decipoints = std::clamp<LONG>(decipoints, 10, kMaxDecipoints);
  // The em is rounded to whole pels: 80 decipoints are 8 * 96 / 72 = 10.67, so 11 pels.
  choice.em = std::max(1.0, std::round(choice.decipoints / 10.0 * kDotsPerInch / 72.0));
  choice.bold = EndsWith(Lower(face), " bold");
  choice.italic = EndsWith(Lower(face), " italic");
  return choice;
}

// What tells fonts apart in the caches: the family, the size and the weight and slant.
// The caches are looked up with the choice itself, so a string is drawn without making
// a key.
struct FontKey {
  // The face name is left out, so two faces mapped to the same family share an entry. Underscore
  // and strikeout are left out too, as they do not change the scaled font.
  std::string family;
  double em;
  bool bold, italic;
  explicit FontKey(const FontChoice& f)
      : family(f.family), em(f.em), bold(f.bold), italic(f.italic) {}
};
struct FontKeyOrder {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    // Works for FontKey and FontChoice alike because both have these members. MakeChoice rounds em
    // to a whole number, so comparing the doubles is exact.
    return std::tie(a.family, a.em, a.bold, a.italic) < std::tie(b.family, b.em, b.bold, b.italic);
  }
};
template <typename T>
using FontMap = std::map<FontKey, T, FontKeyOrder>;

// One mutex serves both the scaled fonts and the metrics. It is not recursive: code that holds it
// must not call ScaledFont, TextAdvance or FontMetricsOf.
std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

// Reads names such as "10.Helv.Bold": 10 points, face "Helv", bold. The result is nullopt if the
// size or the face is missing.
std::optional<FontChoice> ParseSizeFace(const std::string& sizeFace) {
  size_t dot = sizeFace.find('.');
  // The size has one to four digits, so points cannot overflow; MakeChoice cuts large sizes down.
  if (dot == 0 || dot == std::string::npos || dot > 4) return std::nullopt;
  LONG points = 0;
  for (size_t i = 0; i < dot; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(sizeFace[i]))) return std::nullopt;
    points = points * 10 + (sizeFace[i] - '0');
  }
  std::string rest = sizeFace.substr(dot + 1);
  if (points == 0 || rest.empty()) return std::nullopt;
  // Trailing ".Bold", ".Italic", ".Underscore" and ".Strikeout" are attributes.
  bool bold = false, italic = false, under = false, strike = false;
  // Attributes are taken off the end in any order until a part is not one of them, so other dots
  // stay in the face name.
  for (;;) {
    size_t d = rest.rfind('.');
    if (d == std::string::npos) break;
    std::string attr = Lower(rest.substr(d + 1));
    if (attr == "bold")
      bold = true;
    else if (attr == "italic")
      italic = true;
    else if (attr == "underscore")
      under = true;
    else if (attr == "strikeout")
      strike = true;
    else
      break;
    rest.resize(d);
  }
  // The face can be used up by the loop, as in "10..Bold".
  if (rest.empty()) return std::nullopt;
  FontChoice choice = MakeChoice(rest, points * 10);
  // MakeChoice may have found the weight or slant in the face name already, so the suffixes add to
  // it and never clear it.
  choice.bold |= bold;
  choice.italic |= italic;
  choice.underscore = under;
  choice.strikeout = strike;
  return choice;
}

// The scaled fonts made so far, kept for the life of the process.
struct ScaledFontCache {
  // The map owns one reference to each font, given back by the destructor at the end of the
  // process.
  FontMap<cairo_scaled_font_t*> fonts;
  ~ScaledFontCache() {
    for (auto& [key, font] : fonts) cairo_scaled_font_destroy(font);
  }
};

// Returns the cache's own font: the caller must not destroy it. The lock is held while a font is
// made, so two threads cannot both make the same one.
cairo_scaled_font_t* ScaledFont(const FontChoice& font) {
  static ScaledFontCache cacheHolder;
  auto& cache = cacheHolder.fonts;
  std::lock_guard guard(CacheMutex());
  if (auto it = cache.find(font); it != cache.end()) return it->second;
  cairo_font_face_t* face = cairo_toy_font_face_create(
      font.family.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
      font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_matrix_t size, ctm;
  // The em is already in pels, so the font matrix does the scaling and the transformation stays
  // the identity.
  cairo_matrix_init_scale(&size, font.em, font.em);
  cairo_matrix_init_identity(&ctm);
  // Pels stay exact: no grey-scale antialiasing, whole-pel advances.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &ctm, options);
  // The scaled font keeps what it needs of the options and the face, so both can be released here.
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  cache.emplace(FontKey(font), scaled);
  return scaled;
}

namespace {

// The private-use characters U+F001 to U+F07F stand, in the control program's drive form
// of host file names, for the host characters that OS/2 names cannot hold: they are shown
// as those characters, a control character as "^" and the character 64 places on ("^J" for a
// line feed), as UnZip lists it.
std::string ShownHostCharacters(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // U+F001 to U+F07F are three bytes in UTF-8: 0xEF, then 0x80 or 0x81, then a continuation
    // byte.
    if (at(i) == 0xEF && i + 2 < bytes.size() && (at(i + 1) == 0x80 || at(i + 1) == 0x81) &&
        (at(i + 2) & 0xC0) == 0x80) {
      // The low bit of the second byte is bit 6 of the character, the third byte holds the rest:
      // EF 80 8A gives 0x0A, and EF 81 BC gives 0x7C, "|".
      const unsigned char c = static_cast<unsigned char>(((at(i + 1) & 1) << 6) | (at(i + 2) & 0x3F));
      if (c > 0 && c < 0x20) {
        out += '^';
        out += static_cast<char>(c + 64);
        // With the loop's own step this passes all three bytes.
        i += 2;
        continue;
      }
      // The test for 0x20 also keeps 0 out, which strchr would find as the end of the list.
      // Characters not in the list keep their three bytes.
      if (c >= 0x20 && std::strchr("\"*:<>?\\|", c) != nullptr) {
        out += static_cast<char>(c);
        i += 2;
        continue;
      }
    }
    out += bytes[i];
  }
  return out;
}

}  // namespace

// Gives Cairo text it can read: bytes that form UTF-8 stay as they are; otherwise each byte from
// 0x80 up is taken as the character of that number.
std::string ToUtf8(const std::string& text) {
  // Without a byte 0xEF there is nothing to replace, and the empty result makes the next line use
  // text itself.
  const std::string shown =
      text.find('\xEF') == std::string::npos ? std::string() : ShownHostCharacters(text);
  const std::string& bytes = shown.empty() ? text : shown;
  auto validUtf8 = [&]() {
    for (size_t i = 0; i < bytes.size();) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      // The leading bits give the length of the sequence: 110 two bytes, 1110 three, 11110 four. A
      // continuation byte in this place gives 0 and fails.
      size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
      if (n == 0 || i + n > bytes.size()) return false;
      for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 2) return false;
      i += n;
    }
    return true;
  };
  if (validUtf8()) return bytes;
  // One bad sequence makes the whole string be read byte by byte.
  std::string out;
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // 0xE9 becomes 0xC3 0xA9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The width is how far the pen moves, not the extent of the ink, so blanks at the end count.
LONG TextAdvance(const FontChoice& font, const std::string& bytes) {
  if (bytes.empty()) return 0;
  std::string utf8 = ToUtf8(bytes);
  cairo_text_extents_t ext;
  cairo_scaled_font_text_extents(ScaledFont(font), utf8.c_str(), &ext);
  return LONG(std::lround(ext.x_advance));
}

Metrics FontMetricsOf(const FontChoice& font) {
  static FontMap<Metrics> cache;
  {
    // The lock ends with this block because ScaledFont and TextAdvance take the same mutex. Two
    // threads may then work out the same metrics; emplace keeps the first, and the values are
    // equal.
    std::lock_guard guard(CacheMutex());
    if (auto it = cache.find(font); it != cache.end()) return it->second;
  }
  cairo_scaled_font_t* sf = ScaledFont(font);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(sf, &fe);
  cairo_text_extents_t x;
  cairo_scaled_font_text_extents(sf, "x", &x);
  Metrics m;
  // The 0.01 keeps a tiny excess from costing a whole pel: an ascent of 11.005 gives 11, not 12.
  m.ascender = LONG(std::ceil(fe.ascent - 0.01));
  m.descender = LONG(std::ceil(fe.descent - 0.01));
  m.emHeight = LONG(font.em);
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Adding half of 52 rounds to the nearest: an advance of 340 gives 366 / 52 = 7.
  m.aveCharWidth = (TextAdvance(font, kAlphabet) + 26) / 52;
  m.maxCharInc = LONG(std::ceil(fe.max_x_advance));
  // Cairo's y bearing is negative above the baseline.
  m.xHeight = LONG(std::lround(-x.y_bearing));
  // An em of 11 gives 1 pel, an em of 28 gives 2.
  m.underscoreSize = std::max<LONG>(1, LONG(std::lround(font.em / 14.0)));
  // Counted downwards from the baseline, and at least 1 so that the line does not touch it.
  m.underscorePosition = std::max<LONG>(1, m.descender / 2);
  std::lock_guard guard(CacheMutex());
  cache.emplace(FontKey(font), m);
  return m;
}

FontChoice FontFromAttrs(const FATTRS& fat, const FontChoice& current) {
  // The extra zero byte ends the name even when szFacename fills its whole field.
  char name[FACESIZE + 1] = {};
  std::memcpy(name, fat.szFacename, FACESIZE);
  // An empty name keeps the current face.
  std::string face = name[0] ? name : current.face;
  // lMatch is taken as a size in decipoints, the value GpiQueryFontMetrics reports there, so a
  // font can be asked for again by its metrics. Outside 1 to kMaxDecipoints the current size is
  // kept.
  FontChoice choice = MakeChoice(
      face, fat.lMatch > 0 && fat.lMatch <= kMaxDecipoints ? fat.lMatch : current.decipoints);
  if (fat.lMaxBaselineExt > 0) {
    Metrics m = FontMetricsOf(choice);
    // A size that already gives the requested height is kept; otherwise the height decides and the
    // size above is dropped.
    if (m.ascender + m.descender != fat.lMaxBaselineExt) {
      // The largest whole point size whose line fits the height asked for.
      FontChoice best = MakeChoice(face, 10);
      // Stops at the first size that is too tall, which relies on the height growing with the
      // size. If even 1 point is too tall, 1 point is the result.
      for (LONG dp = 10; dp <= kMaxDecipoints; dp += 10) {
        FontChoice s = MakeChoice(face, dp);
        Metrics sm = FontMetricsOf(s);
        if (sm.ascender + sm.descender > fat.lMaxBaselineExt) break;
        best = s;
      }
      choice = best;
    }
  }
  // Bold and italic add to what the face name says, while underscore and strikeout come from
  // fsSelection alone.
  choice.bold |= (fat.fsSelection & FATTR_SEL_BOLD) != 0;
  choice.italic |= (fat.fsSelection & FATTR_SEL_ITALIC) != 0;
  choice.underscore = (fat.fsSelection & FATTR_SEL_UNDERSCORE) != 0;
  choice.strikeout = (fat.fsSelection & FATTR_SEL_STRIKEOUT) != 0;
  return choice;
}

FontSize MeasureFont(const std::string& sizeFace) {
  // A name that cannot be read is measured as 10 point System Proportional. TextWidth does the
  // same, so the two agree.
  FontChoice choice = ParseSizeFace(sizeFace).value_or(MakeChoice("System Proportional", 100));
  Metrics m = FontMetricsOf(choice);
  return FontSize{m.aveCharWidth, m.ascender + m.descender, m.ascender, m.descender};
}

LONG TextWidth(const std::string& sizeFace, const std::string& text) {
  FontChoice choice = ParseSizeFace(sizeFace).value_or(MakeChoice("System Proportional", 100));
  return TextAdvance(choice, text);
}

}  // namespace os2gpi

using namespace os2gpi;

LONG GpiCreateLogFont(HPS hps, const CHAR*, LONG lLcid, const FATTRS* pfatAttrs) {
  return WithPS(hps, LONG(GPI_ERROR_FONT), [&](PresentationSpace& ps) -> LONG {
    if (!pfatAttrs || lLcid < 1 || lLcid > 254) {
      Fail(lLcid < 1 || lLcid > 254 ? PMERR_INV_SETID : PMERR_INVALID_PARAMETER);
      return GPI_ERROR_FONT;
    }
    // What the attributes leave open is filled from the font the PS uses now.
    FontChoice choice = FontFromAttrs(*pfatAttrs, ps.attrs.font);
    for (auto& [id, font] : ps.logFonts)
      if (id == lLcid) {
        // An id already in use is redefined in place, so logFonts holds an id at most once.
        font = choice;
        return FONT_MATCH;
      }
    ps.logFonts.emplace_back(lLcid, choice);
    return FONT_MATCH;
  });
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    auto it = std::find_if(ps.logFonts.begin(), ps.logFonts.end(),
                           [&](const auto& e) { return e.first == lLcid; });
    if (it == ps.logFonts.end()) {
      Fail(PMERR_INV_SETID);
      return FALSE;
    }
    ps.logFonts.erase(it);
    // When the deleted font is the selected one, the PS goes back to its default font, so charSet
    // does not name an id that is gone.
    if (ps.attrs.charSet == lLcid) {
      ps.attrs.charSet = LCID_DEFAULT;
      ps.attrs.font = ps.defaultFont;
    }
    return TRUE;
  });
}

BOOL GpiSetCharSet(HPS hps, LONG llcid) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (llcid == LCID_DEFAULT) {
      ps.attrs.charSet = LCID_DEFAULT;
      ps.attrs.font = ps.defaultFont;
      return TRUE;
    }
    for (const auto& [id, font] : ps.logFonts)
      if (id == llcid) {
        ps.attrs.charSet = llcid;
        // The font is copied: redefining the id later has no effect on drawing until the id is
        // selected again.
        ps.attrs.font = font;
        return TRUE;
      }
    Fail(PMERR_INV_SETID);
    return FALSE;
  });
}

LONG GpiQueryCharSet(HPS hps) {
  return WithPS(hps, LONG(LCID_ERROR), [](PresentationSpace& ps) { return ps.attrs.charSet; });
}

BOOL Os2GpiSetFontByName(HPS hps, PCSZ pszSizeFace) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    std::optional<FontChoice> choice = pszSizeFace ? ParseSizeFace(pszSizeFace) : std::nullopt;
    if (!choice) {
      Fail(PMERR_INVALID_STRING_PARM);
      return FALSE;
    }
    // The font is set without a logical id. GpiQueryCharSet then reports LCID_DEFAULT although the
    // font need not be defaultFont; selecting LCID_DEFAULT brings defaultFont back.
    ps.attrs.font = *choice;
    ps.attrs.charSet = LCID_DEFAULT;
    return TRUE;
  });
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (!pfmMetrics || lMetricsLength <= 0) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    const FontChoice& f = ps.attrs.font;
    Metrics m = FontMetricsOf(f);
    bool mono = f.family == "DejaVu Sans Mono";
    // Starts zeroed, so the names stay terminated after strncpy copies at most FACESIZE - 1 bytes,
    // and fields not set below read as 0.
    FONTMETRICS fm{};
    std::strncpy(fm.szFamilyname, f.face.c_str(), FACESIZE - 1);
    std::strncpy(fm.szFacename, f.face.c_str(), FACESIZE - 1);
    fm.usCodePage = 850;
    fm.lEmHeight = m.emHeight;
    fm.lXHeight = m.xHeight;
    fm.lMaxAscender = m.ascender;
    fm.lMaxDescender = m.descender;
    fm.lLowerCaseAscent = m.ascender;
    fm.lLowerCaseDescent = m.descender;
    fm.lMaxBaselineExt = m.ascender + m.descender;
    // The part of the line height beyond the em: a height of 16 with an em of 13 gives 3.
    fm.lInternalLeading = std::max<LONG>(0, fm.lMaxBaselineExt - m.emHeight);
    fm.lExternalLeading = 0;
    fm.lAveCharWidth = m.aveCharWidth;
    fm.lMaxCharInc = m.maxCharInc;
    fm.lEmInc = m.emHeight;
    fm.usWeightClass = f.bold ? 7 : 5;
    fm.usWidthClass = 5;
    fm.sXDeviceRes = fm.sYDeviceRes = SHORT(kDotsPerInch);
    fm.sFirstChar = 32;
    fm.sLastChar = 255;
    fm.sDefaultChar = '?';
    fm.sBreakChar = ' ';
    // The font is reported at its one current size, so nominal, minimum and maximum are the same.
    fm.sNominalPointSize = fm.sMinimumPointSize = fm.sMaximumPointSize = SHORT(f.decipoints);
    fm.fsType = mono ? FM_TYPE_FIXED : 0;
    fm.fsSelection =
        USHORT((f.bold ? FATTR_SEL_BOLD : 0) | (f.italic ? FATTR_SEL_ITALIC : 0) |
               (f.underscore ? FATTR_SEL_UNDERSCORE : 0) | (f.strikeout ? FATTR_SEL_STRIKEOUT : 0));
    fm.lUnderscoreSize = m.underscoreSize;
    fm.lUnderscorePosition = m.underscorePosition;
    fm.lStrikeoutSize = m.underscoreSize;
    // Half the height of an "x", so the line runs through the middle of small letters.
    fm.lStrikeoutPosition = m.xHeight / 2;
    fm.lMatch = f.decipoints;
    // A caller with a shorter structure gets its first lMetricsLength bytes; a longer buffer is
    // not written past the structure.
    std::memcpy(pfmMetrics, &fm, std::min<size_t>(size_t(lMetricsLength), sizeof fm));
    return TRUE;
  });
}

// The leak checker of the test builds: the font library keeps the fonts it has matched
// for the life of the process, which is not a leak of the program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
