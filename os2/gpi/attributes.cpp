// The drawing attributes of a PS: colours, mixes, line type and width, pattern, arc
// parameters and the current position.
#include "ps.h"

using namespace os2gpi;

namespace {

// Sets one attribute after checking the value; fails with the error given.
template <typename Valid, typename Set>
BOOL SetAttribute(HPS hps, ULONG error, Valid valid, Set set) {
  // The check and the change run within one WithPS call, and set is reached only when valid
  // agrees, so a refused value leaves the old attribute in place. The check gets the whole PS
  // because colours cannot be judged without it.
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (!valid(ps)) {
      Fail(error);
      return FALSE;
    }
    set(ps.attrs);
    return TRUE;
  });
}

// The value 3 lies inside the range but is refused.
bool ValidMix(LONG mix) { return mix >= FM_DEFAULT && mix <= FM_ONE && mix != 3; }

}  // namespace

// The colour is resolved only to see whether it is valid. The caller's own value is stored, so
// GpiQueryColor gives back what was set, and drawing has to resolve it again.
BOOL GpiSetColor(HPS hps, LONG lColor) {
  return SetAttribute(
      hps, PMERR_INV_COLOR_ATTR,
      [&](PresentationSpace& ps) { return ResolveColor(ps, lColor, false).has_value(); },
      [&](Attributes& a) { a.color = lColor; });
}

// CLR_ERROR is what WithPS returns when it cannot run the query on the PS.
LONG GpiQueryColor(HPS hps) {
  return WithPS(hps, LONG(CLR_ERROR), [](PresentationSpace& ps) { return ps.attrs.color; });
}

// Works like GpiSetColor, but resolves with the background flag, so special colour values are
// judged as background ones.
BOOL GpiSetBackColor(HPS hps, LONG lColor) {
  return SetAttribute(
      hps, PMERR_INV_COLOR_ATTR,
      [&](PresentationSpace& ps) { return ResolveColor(ps, lColor, true).has_value(); },
      [&](Attributes& a) { a.backColor = lColor; });
}

LONG GpiQueryBackColor(HPS hps) {
  return WithPS(hps, LONG(CLR_ERROR), [](PresentationSpace& ps) { return ps.attrs.backColor; });
}

// FM_DEFAULT is turned into FM_OVERPAINT before it is stored, so drawing code and GpiQueryMix need
// not deal with a default set here.
BOOL GpiSetMix(HPS hps, LONG lMixMode) {
  return SetAttribute(
      hps, PMERR_INV_MIX_ATTR, [&](PresentationSpace&) { return ValidMix(lMixMode); },
      [&](Attributes& a) { a.mix = lMixMode == FM_DEFAULT ? FM_OVERPAINT : lMixMode; });
}

LONG GpiQueryMix(HPS hps) {
  return WithPS(hps, LONG(FM_ERROR), [](PresentationSpace& ps) { return ps.attrs.mix; });
}

// Background mixes are a short list, not a range, so ValidMix does not serve here. BM_DEFAULT is
// stored as BM_LEAVEALONE, not as overpaint like the foreground default.
BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
  return SetAttribute(
      hps, PMERR_INV_MIX_ATTR,
      [&](PresentationSpace&) {
        return lMixMode == BM_DEFAULT || lMixMode == BM_OR || lMixMode == BM_OVERPAINT ||
               lMixMode == BM_XOR || lMixMode == BM_LEAVEALONE;
      },
      [&](Attributes& a) { a.backMix = lMixMode == BM_DEFAULT ? BM_LEAVEALONE : lMixMode; });
}

LONG GpiQueryBackMix(HPS hps) {
  return WithPS(hps, LONG(BM_ERROR), [](PresentationSpace& ps) { return ps.attrs.backMix; });
}

BOOL GpiSetLineType(HPS hps, LONG lLineType) {
  return SetAttribute(
      hps, PMERR_INV_LINE_TYPE_ATTR,
      [&](PresentationSpace&) {
        // The test relies on the line type constants being consecutive from LINETYPE_DEFAULT to
        // LINETYPE_ALTERNATE.
        return lLineType >= LINETYPE_DEFAULT && lLineType <= LINETYPE_ALTERNATE;
      },
      [&](Attributes& a) {
        // The default is stored as the type it stands for, so a query after setting
        // LINETYPE_DEFAULT returns LINETYPE_SOLID.
        a.lineType = lLineType == LINETYPE_DEFAULT ? LINETYPE_SOLID : lLineType;
      });
}

LONG GpiQueryLineType(HPS hps) {
  return WithPS(hps, LONG(LINETYPE_ERROR), [](PresentationSpace& ps) { return ps.attrs.lineType; });
}

// A negative width is refused and leaves the old one; zero is accepted.
BOOL GpiSetLineWidth(HPS hps, FIXED fxLineWidth) {
  // Cosmetic lines are one pel wide; the width is kept for GpiSavePS.
  return SetAttribute(
      hps, PMERR_INVALID_PARAMETER, [&](PresentationSpace&) { return fxLineWidth >= 0; },
      [&](Attributes& a) { a.lineWidth = fxLineWidth; });
}

BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol) {
  return SetAttribute(
      hps, PMERR_INV_PATTERN_ATTR,
      [&](PresentationSpace&) {
        // PATSYM_BLANK is tested by itself because it lies outside the run of consecutive pattern
        // symbols.
        return (lPatternSymbol >= PATSYM_DEFAULT && lPatternSymbol <= PATSYM_DIAGHATCH) ||
               lPatternSymbol == PATSYM_BLANK;
      },
      [&](Attributes& a) {
        // As with line types, the default is replaced before storing, so GpiQueryPattern reports
        // PATSYM_SOLID for it.
        a.pattern = lPatternSymbol == PATSYM_DEFAULT ? PATSYM_SOLID : lPatternSymbol;
      });
}

LONG GpiQueryPattern(HPS hps) {
  return WithPS(hps, LONG(PATSYM_ERROR), [](PresentationSpace& ps) { return ps.attrs.pattern; });
}

// The pointer is followed only in the setter, which runs after the null check has passed. The
// structure is copied, so the caller may reuse it afterwards.
BOOL GpiSetArcParams(HPS hps, const ARCPARAMS* parcpArcParams) {
  return SetAttribute(
      hps, PMERR_INVALID_PARAMETER, [&](PresentationSpace&) { return parcpArcParams != nullptr; },
      [&](Attributes& a) { a.arc = *parcpArcParams; });
}

BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    // Nothing is written unless the PS is found and the pointer is not null.
    if (!parcpArcParams) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    *parcpArcParams = ps.attrs.arc;
    return TRUE;
  });
}

BOOL GpiMove(HPS hps, const POINTL* pptl) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (!pptl) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    // Nothing is drawn, but three things must change together: the position, the line type's
    // phase, which restarts at 0, and the figures of an open area or path. Without the last, the
    // collected outline would go on from the old point.
    ps.attrs.pos = *pptl;
    ps.lineStep = 0;
    if (Figures* figs = CollectingFigures(ps)) figs->Move(*pptl);
    return TRUE;
  });
}

// The same operation as GpiMove, so it also moves the figures being collected and restarts the
// line type.
BOOL GpiSetCurrentPosition(HPS hps, const POINTL* pptl) { return GpiMove(hps, pptl); }

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (!pptl) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    *pptl = ps.attrs.pos;
    return TRUE;
  });
}
