// Areas, paths and clipping: figures collected between begin and end, then filled,
// stroked or made the clip path; clip rectangles.
#include "ps.h"

using namespace os2gpi;

namespace {

// Takes the ended path (lPath must be 1); fails when there is none.
std::optional<Figures> TakePath(PresentationSpace& ps, LONG lPath) {
  // Only GpiEndPath fills ps.path, so a path that is still open is refused here just like one that
  // was never begun.
  if (lPath != 1 || !ps.path) {
    Fail(PMERR_PATH_UNKNOWN);
    return std::nullopt;
  }
  // Moving out of an optional leaves it engaged, so the reset below is what makes the path usable
  // once: a second fill, stroke or clip call on it fails with PMERR_PATH_UNKNOWN.
  std::optional<Figures> figs = std::move(ps.path);
  ps.path.reset();
  return figs;
}

// Each figure is stroked with lineStep back at 0, so the line type starts afresh and does not run
// on from the figure before. The last reset does the same for whatever line is drawn next.
void StrokeAll(PresentationSpace& ps, const Figures& figs, bool closeAll) {
  for (size_t i = 0; i < figs.figures.size(); ++i) {
    ps.lineStep = 0;
    // figs.closed runs parallel to figs.figures, and closeAll overrides it for callers that want
    // every figure joined up.
    StrokeFigure(ps, figs.figures[i], closeAll || figs.closed[i]);
  }
  ps.lineStep = 0;
}

// Judges the clip by its parts alone, without looking at the canvas or into the mask. An empty
// rectangle wins over everything else: xLeft 10 with xRight 10 gives RGN_NULL even if a path is
// set. With no rectangle, path or exclusion the answer is RGN_RECT.
LONG ClipComplexity(const Clip& clip) {
  if (clip.rect && (clip.rect->xLeft >= clip.rect->xRight || clip.rect->yBottom >= clip.rect->yTop))
    return RGN_NULL;
  return clip.path || !clip.excluded.empty() ? RGN_COMPLEX : RGN_RECT;
}

}  // namespace

BOOL GpiBeginArea(HPS hps, ULONG flOptions) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (Collecting(ps)) {
      Fail(ps.area ? PMERR_INV_IN_AREA : PMERR_INV_IN_PATH);
      return FALSE;
    }
    ps.area.emplace();
    // The first figure starts at the current position, so lines drawn without a GpiMove after the
    // begin call still have a starting point.
    ps.area->Move(ps.attrs.pos);
    // The options are kept because filling and stroking happen only in GpiEndArea.
    ps.areaOptions = flOptions;
    return TRUE;
  });
}

LONG GpiEndArea(HPS hps) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    if (!ps.area) {
      Fail(PMERR_INVALID_PARAMETER);
      return GPI_ERROR;
    }
    // The figures are taken out and the area ended before anything is drawn, so the PS is no
    // longer collecting into it while the fill and boundary are made.
    Figures figs = std::move(*ps.area);
    ps.area.reset();
    // The third argument includes the boundary pels; an area includes them whatever its options,
    // while GpiFillPath leaves the choice to FPATH_INCL.
    FillMask(ps, FiguresMask(figs, ps.areaOptions & BA_WINDING, true, DrawLimits(ps)));
    // The boundary comes after the fill so that the line lies on top of it.
    if (ps.areaOptions & BA_BOUNDARY) StrokeAll(ps, figs, true);
    return GPI_OK;
  });
}

BOOL GpiBeginPath(HPS hps, LONG lPath) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (lPath != 1 || Collecting(ps)) {
      Fail(lPath != 1 ? PMERR_INVALID_PARAMETER : PMERR_INV_IN_PATH);
      return FALSE;
    }
    // Beginning a path discards an ended one that was not used yet; a PS holds one ended path at a
    // time.
    ps.path.reset();
    ps.pathOpen.emplace();
    ps.pathOpen->Move(ps.attrs.pos);
    return TRUE;
  });
}

BOOL GpiEndPath(HPS hps) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (!ps.pathOpen) {
      Fail(PMERR_PATH_UNKNOWN);
      return FALSE;
    }
    // The ended path now waits in ps.path for TakePath. The reset of pathOpen ends the collecting,
    // which the move alone would not do.
    ps.path = std::move(ps.pathOpen);
    ps.pathOpen.reset();
    return TRUE;
  });
}

BOOL GpiCloseFigure(HPS hps) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    Figures* figs = CollectingFigures(ps);
    if (!figs) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    figs->Close();
    return TRUE;
  });
}

LONG GpiFillPath(HPS hps, LONG lPath, LONG lOptions) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    std::optional<Figures> figs = TakePath(ps, lPath);
    if (!figs) return GPI_ERROR;
    FillMask(ps,
             FiguresMask(*figs, lOptions & FPATH_WINDING, lOptions & FPATH_INCL, DrawLimits(ps)));
    return GPI_OK;
  });
}

LONG GpiStrokePath(HPS hps, LONG lPath, ULONG) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    std::optional<Figures> figs = TakePath(ps, lPath);
    if (!figs) return GPI_ERROR;
    // Passing false respects the closed flag of each figure, so open figures stay open, unlike in
    // GpiOutlinePath.
    StrokeAll(ps, *figs, false);
    return GPI_OK;
  });
}

LONG GpiOutlinePath(HPS hps, LONG lPath, LONG) {
  return WithPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
    std::optional<Figures> figs = TakePath(ps, lPath);
    if (!figs) return GPI_ERROR;
    StrokeAll(ps, *figs, true);
    return GPI_OK;
  });
}

BOOL GpiSetClipPath(HPS hps, LONG lPath, LONG lOptions) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    // Path 0 removes the clip path only; the clip rectangle and the excluded rectangles stay in
    // force.
    if (lPath == 0) {
      ps.attrs.clip.path.reset();
      return TRUE;
    }
    std::optional<Figures> figs = TakePath(ps, lPath);
    if (!figs) return FALSE;
    // The clip path outlives canvas resizes: it covers the largest canvas (within the
    // clip rectangle, which only narrows until a GpiRestorePS brings back an older path).
    RECTL limit{0, 0, kMaxCanvasSide, kMaxCanvasSide};
    if (ps.attrs.clip.rect) limit = Intersect(limit, *ps.attrs.clip.rect);
    Mask mask = FiguresMask(*figs, lOptions & SCP_WINDING, !(lOptions & SCP_EXCL), limit);
    // Without SCP_AND the new mask replaces the old clip path instead of narrowing it.
    if ((lOptions & SCP_AND) && ps.attrs.clip.path)
      mask = IntersectMasks(*ps.attrs.clip.path, mask);
    // A new const mask is installed and the old one is left unchanged, so another holder of the
    // old pointer keeps its own clip.
    ps.attrs.clip.path = std::make_shared<const Mask>(std::move(mask));
    return TRUE;
  });
}

LONG GpiIntersectClipRectangle(HPS hps, const RECTL* prcl) {
  return WithPS(hps, LONG(RGN_ERROR), [&](PresentationSpace& ps) -> LONG {
    if (!prcl) {
      Fail(PMERR_INVALID_PARAMETER);
      return RGN_ERROR;
    }
    RECTL r = *prcl;
    if (ps.attrs.clip.rect) {
      const RECTL& c = *ps.attrs.clip.rect;
      // Clipping 0,0,100,100 with 50,50,200,80 gives 50,50,100,80. Rectangles that do not meet
      // give left above right or bottom above top, which is stored as it is and reported as
      // RGN_NULL.
      r = RECTL{std::max(r.xLeft, c.xLeft), std::max(r.yBottom, c.yBottom),
                std::min(r.xRight, c.xRight), std::min(r.yTop, c.yTop)};
    }
    ps.attrs.clip.rect = r;
    return ClipComplexity(ps.attrs.clip);
  });
}

LONG GpiExcludeClipRectangle(HPS hps, const RECTL* prcl) {
  return WithPS(hps, LONG(RGN_ERROR), [&](PresentationSpace& ps) -> LONG {
    if (!prcl) {
      Fail(PMERR_INVALID_PARAMETER);
      return RGN_ERROR;
    }
    // Exclusions pile up as a list and are not cut out of the rectangle, so even one that misses
    // the clip turns the answer into RGN_COMPLEX.
    ps.attrs.clip.excluded.push_back(*prcl);
    return ClipComplexity(ps.attrs.clip);
  });
}
