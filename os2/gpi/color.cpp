// Colours: the default index table, logical colour tables, RGB mode, system colours.
#include <limits>

#include "ps.h"
#include "system.h"

namespace os2gpi {

namespace {

// Logical colour tables hold at most this many indexes.
constexpr LONG kMaxTableSize = 4096;

// Holds for 0 to 0xFFFFFF, so negative values and values with bits above the 24 colour bits are
// refused.
bool IsRgbValue(LONG v) { return v >= 0 && v <= 0xFFFFFF; }

// The squared distance between two colours in red, green and blue. It is at most 3 * 255 * 255 =
// 195075, which fits a LONG, and comparing distances needs no root.
LONG Distance(LONG a, LONG b) {
  LONG dr = ((a >> 16) & 0xFF) - ((b >> 16) & 0xFF);
  LONG dg = ((a >> 8) & 0xFF) - ((b >> 8) & 0xFF);
  LONG db = (a & 0xFF) - (b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

// The position in the list is the colour index: index 1 gives 0x0000FF, blue.
std::vector<LONG> DefaultColorTable() {
  return {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
          0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC};
}

// Turns a colour value into RGB: system colours first, then the CLR_ constants, then an RGB value
// or a table index depending on the PS's mode. The result is nullopt when the value has no meaning
// in that mode. back matters for CLR_DEFAULT alone.
std::optional<LONG> ResolveColor(const PresentationSpace& ps, LONG clr, bool back) {
  const Attributes& a = ps.attrs;
  if (IsSystemColor(clr)) return SystemColor(clr) & 0xFFFFFF;
  switch (clr) {
    case CLR_DEFAULT:
      return back ? ps.defaultBack : ps.defaultFore;
    case CLR_WHITE:
    case CLR_TRUE:
      return 0xFFFFFF;
    case CLR_BLACK:
    case CLR_FALSE:
      return 0x000000;
    default:
      break;
  }
  // What is still negative here names no colour. The test has to come before the table is read,
  // since the index is converted to size_t there.
  if (clr < 0) return std::nullopt;
  if (a.colorMode == ColorMode::Rgb) {
    if (!IsRgbValue(clr)) return std::nullopt;
    return clr;
  }
  // The default table of 16 entries takes the indexes 0 to 15.
  if (clr >= LONG(a.colorTable.size())) return std::nullopt;
  // Unless the table was redefined, the background and neutral indexes stand for the
  // PS's own default colours (a window's PS takes them from the window).
  if (!a.tableChanged && clr == CLR_BACKGROUND) return ps.defaultBack;
  if (!a.tableChanged && clr == CLR_NEUTRAL) return ps.defaultFore;
  return a.colorTable[size_t(clr)];
}

// The stored colour may no longer resolve: index 20, set under a larger table, has no entry after
// a reset to 16. The PS's default is used then, so drawing always has a colour.
LONG ForeRGB(const PresentationSpace& ps) {
  return ResolveColor(ps, ps.attrs.color, false).value_or(ps.defaultFore);
}

LONG BackRGB(const PresentationSpace& ps) {
  return ResolveColor(ps, ps.attrs.backColor, true).value_or(ps.defaultBack);
}

}  // namespace os2gpi

using namespace os2gpi;

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            const LONG* alTable) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    Attributes& a = ps.attrs;
    if (lCount < 0 || (lCount > 0 && !alTable) || lStart < 0) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    // The reset comes before the format is looked at, so new entries given in the same call are
    // laid over the default table.
    if (flOptions & LCOL_RESET) {
      a.colorMode = ColorMode::Index;
      a.colorTable = DefaultColorTable();
      a.tableChanged = false;
    }
    switch (lFormat) {
      // This format brings no entries, so it has a meaning only together with a reset.
      case LCOLF_DEFAULT:
        if (!(flOptions & LCOL_RESET)) {
          Fail(PMERR_INVALID_PARAMETER);
          return FALSE;
        }
        return TRUE;
      case LCOLF_RGB:
        a.colorMode = ColorMode::Rgb;
        return TRUE;
      case LCOLF_CONSECRGB:
      case LCOLF_INDRGB: {
        bool ind = lFormat == LCOLF_INDRGB;
        if (ind && lCount % 2 != 0) {
          Fail(PMERR_INVALID_PARAMETER);
          return FALSE;
        }
        // The entries go into a copy, so a bad one halfway leaves the PS's table as it was. Coming
        // from RGB mode, the copy starts from the default table.
        std::vector<LONG> table =
            a.colorMode == ColorMode::Index ? a.colorTable : DefaultColorTable();
        // lCount counts LONGs, not entries: with LCOLF_INDRGB the array {5, 0xFF0000} is one entry
        // for index 5. With LCOLF_CONSECRGB, lStart 16 and three values set the indexes 16 to 18.
        for (LONG i = 0; i < lCount; i += ind ? 2 : 1) {
          LONG index = ind ? alTable[i] : lStart + i;
          LONG rgb = ind ? alTable[i + 1] : alTable[i];
          if (index < 0 || index >= kMaxTableSize || !IsRgbValue(rgb)) {
            Fail(PMERR_INVALID_PARAMETER);
            return FALSE;
          }
          // Indexes skipped over become black: setting index 20 in a table of 16 makes it 21 long,
          // with 0 in 16 to 19.
          if (index >= LONG(table.size())) table.resize(size_t(index) + 1, 0);
          table[size_t(index)] = rgb;
        }
        a.colorMode = ColorMode::Index;
        a.colorTable = std::move(table);
        a.tableChanged = true;
        return TRUE;
      }
      default:
        Fail(PMERR_INVALID_PARAMETER);
        return FALSE;
    }
  });
}

LONG GpiQueryColorIndex(HPS hps, ULONG, LONG lRgbColor) {
  return WithPS(hps, LONG(GPI_ALTERROR), [&](PresentationSpace& ps) -> LONG {
    if (!IsRgbValue(lRgbColor)) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ALTERROR;
    }
    // In RGB mode a colour is its own index.
    if (ps.attrs.colorMode == ColorMode::Rgb) return lRgbColor;
    LONG best = 0, bestDistance = std::numeric_limits<LONG>::max();
    for (LONG i = 0; i < LONG(ps.attrs.colorTable.size()); ++i) {
      // Going through ResolveColor lets CLR_BACKGROUND and CLR_NEUTRAL be compared by the PS's own
      // default colours while the table is unchanged.
      LONG d = Distance(ResolveColor(ps, i, false).value_or(0), lRgbColor);
      // The strict comparison gives the lowest index when several are equally near.
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    return best;
  });
}

LONG GpiQueryRGBColor(HPS hps, ULONG, LONG lColorIndex) {
  return WithPS(hps, LONG(GPI_ALTERROR), [&](PresentationSpace& ps) -> LONG {
    // System colours and CLR_ constants are accepted too; CLR_DEFAULT gives the default
    // foreground.
    std::optional<LONG> rgb = ResolveColor(ps, lColorIndex, false);
    if (!rgb) {
      Fail(PMERR_INV_COLOR_ATTR);
      return GPI_ALTERROR;
    }
    return *rgb;
  });
}

LONG GpiQueryNearestColor(HPS hps, ULONG, LONG lRgbIn) {
  // The display shows every 24-bit colour.
  return WithPS(hps, LONG(GPI_ALTERROR), [&](PresentationSpace&) -> LONG {
    if (!IsRgbValue(lRgbIn)) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ALTERROR;
    }
    return lRgbIn;
  });
}

LONG GpiQueryColorData(HPS hps, LONG lCount, PLONG alArray) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    if (lCount < 0 || (lCount > 0 && !alArray)) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ERROR;
    }
    bool rgb = ps.attrs.colorMode == ColorMode::Rgb;
    // Format, lowest index and highest index: an unchanged table reports LCOLF_DEFAULT, 0 and 15.
    const LONG data[3] = {
        LONG(rgb ? LCOLF_RGB : (ps.attrs.tableChanged ? LCOLF_INDRGB : LCOLF_DEFAULT)), 0,
        rgb ? 0xFFFFFF : LONG(ps.attrs.colorTable.size()) - 1};
    // A shorter array gets the first values; elements after the third are left untouched.
    for (LONG i = 0; i < lCount && i < 3; ++i) alArray[i] = data[i];
    return GPI_OK;
  });
}
