// The handle tables, memory device contexts and presentation spaces: creation,
// association, erasing, saving and restoring the attributes, and the PSs of windows.
#include "ps.h"

#include "system.h"

namespace os2gpi {

// Owns the process-wide tables that turn handles into records, and runs the life of a presentation
// space from creation to removal. A creating call builds the record with NewPS, adds it to the
// table and then writes the handle into it under the PS's mutex; later calls mostly reach it
// through WithPS, which holds that mutex. A memory PS and its device context name each other by
// handle, so associating, closing and destroying must keep both sides in step.
HandleTable<PresentationSpace>& PSTable() {
  static HandleTable<PresentationSpace> table(0x20000001);
  return table;
}

HandleTable<Bitmap>& BitmapTable() {
  static HandleTable<Bitmap> table(0x22000001);
  return table;
}

HandleTable<DeviceContext>& DCTable() {
  static HandleTable<DeviceContext> table(0x21000001);
  return table;
}

// One mutex covers selectedIn of all bitmaps, because selection ties a bitmap to a PS and the PS's
// own mutex cannot keep out other PSs. ReleaseBitmapLocked takes it while the PS is already
// locked.
std::mutex& BitmapSelectionMutex() {
  static std::mutex mutex;
  return mutex;
}

void Fail(ULONG code) { SetLastError(code); }

std::shared_ptr<PresentationSpace> NewPS(PSKind kind) {
  auto ps = std::make_shared<PresentationSpace>();
  ps->kind = kind;
  ps->attrs.colorTable = DefaultColorTable();
  // If the size and face cannot be parsed, the defaults of FontChoice stand in, so a new PS has a
  // font either way.
  ps->defaultFont = ParseSizeFace("10.System Proportional").value_or(FontChoice{});
  ps->attrs.font = ps->defaultFont;
  return ps;
}

namespace {

HPS AddWindowPS(std::shared_ptr<PresentationSpace> ps) {
  HPS hps = PSTable().Add(ps);
  // The handle is known only after Add, when another thread can already find the record, so hps is
  // written under the lock.
  std::lock_guard guard(ps->mutex);
  ps->hps = hps;
  return hps;
}

// Deselects a memory PS's bitmap (with the PS locked).
void ReleaseBitmapLocked(PresentationSpace& ps) {
  if (!ps.bitmap) return;
  // The bitmap may have left the table already; the PS's own side is still cleared below.
  if (auto bm = BitmapTable().Find(ps.bitmap)) {
    std::lock_guard guard(BitmapSelectionMutex());
    // Cleared only while it names this PS, so a selection made by another PS stays.
    if (bm->selectedIn == ps.hps) bm->selectedIn = NULLHANDLE;
  }
  ps.bitmap = NULLHANDLE;
  // A memory PS draws on the bitmap's pels, so the canvas goes with the bitmap; this drops only
  // the PS's own reference.
  ps.canvas.reset();
}

void DetachDC(HDC hdc, HPS hps) {
  // Does nothing when the device context is gone or already belongs to another PS.
  if (auto dc = DCTable().Find(hdc); dc && dc->ps == hps) dc->ps = NULLHANDLE;
}

}  // namespace

HPS CreateWindowPS(std::shared_ptr<Canvas> canvas, HWND hwnd, const RECTL* clip,
                   const std::string& font, LONG rgbFore, LONG rgbBack) {
  auto ps = NewPS(PSKind::Window);
  ps->hwnd = hwnd;
  ps->canvas = std::move(canvas);
  if (clip) {
    // The update area is stored twice: baseClip stays as the fixed limit, while attrs.clip is part
    // of what GpiSavePS and GpiRestorePS exchange.
    ps->baseClip = *clip;
    ps->attrs.clip.rect = *clip;
  }
  if (auto choice = ParseSizeFace(font)) ps->defaultFont = *choice;
  ps->attrs.font = ps->defaultFont;
  // Keeps the low 24 bits, so -1 becomes 0xFFFFFF.
  ps->defaultFore = rgbFore & 0xFFFFFF;
  ps->defaultBack = rgbBack & 0xFFFFFF;
  return AddWindowPS(std::move(ps));
}

HPS CreateScreenPS(std::shared_ptr<Canvas> overlay) {
  auto ps = NewPS(PSKind::Screen);
  ps->canvas = std::move(overlay);
  return AddWindowPS(std::move(ps));
}

bool DestroyWindowPS(HPS hps) {
  auto ps =
      PSTable().RemoveIf(hps, [](const PresentationSpace& p) { return p.kind != PSKind::Memory; });
  if (!ps) Fail(PMERR_INVALID_HPS);
  return ps != nullptr;
}

HWND WindowOfPS(HPS hps) {
  auto ps = PSTable().Find(hps);
  // Sets no error code. A PS without a window gives NULLHANDLE too, so the answer alone does not
  // tell the two cases apart.
  if (!ps) return NULLHANDLE;
  std::lock_guard guard(ps->mutex);
  return ps->hwnd;
}

}  // namespace os2gpi

using namespace os2gpi;

HDC DevOpenDC(HAB, LONG lType, PCSZ, LONG lCount, PDEVOPENDATA, HDC) {
  if ((lType != OD_MEMORY && lType != OD_INFO) || lCount < 0) {
    Fail(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  auto dc = std::make_shared<DeviceContext>();
  dc->type = lType;
  return DCTable().Add(std::move(dc));
}

HDC DevCloseDC(HDC hdc) {
  // Out of the table first, so GpiAssociate can no longer find the handle while the PS is being
  // detached. On failure the handle itself is returned, on success NULLHANDLE.
  auto dc = DCTable().Remove(hdc);
  if (!dc) {
    Fail(PMERR_INV_HDC);
    return hdc;
  }
  if (dc->ps) {
    WithPS(dc->ps, 0, [&](PresentationSpace& ps) {
      if (ps.hdc == hdc) {
        ReleaseBitmapLocked(ps);
        ps.hdc = NULLHANDLE;
      }
      return 0;
    });
  }
  return NULLHANDLE;
}

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
  auto dc = DCTable().Find(hdc);
  if (!dc) {
    Fail(PMERR_INV_HDC);
    return FALSE;
  }
  if (lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) {
    Fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  // Width and height stay 0 without an associated PS, or while that PS has no canvas because no
  // bitmap is selected.
  LONG cx = 0, cy = 0;
  if (dc->ps) {
    WithPS(dc->ps, 0, [&](PresentationSpace& ps) {
      if (ps.canvas) {
        cx = ps.canvas->width();
        cy = ps.canvas->height();
      }
      return 0;
    });
  }
  for (LONG i = 0; i < lCount; ++i) {
    switch (lStart + i) {
      case CAPS_WIDTH:
        alArray[i] = cx;
        break;
      case CAPS_HEIGHT:
        alArray[i] = cy;
        break;
      case CAPS_COLORS:
        alArray[i] = 1L << 24;
        break;
      case CAPS_COLOR_BITCOUNT:
        alArray[i] = 24;
        break;
      default:
        // An index not handled here answers 0 instead of failing the call.
        alArray[i] = 0;
        break;
    }
  }
  return TRUE;
}

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL psizlSize, ULONG flOptions) {
  // Only the unit bits are compared, so GPIA_ASSOC and other options do not make the call fail.
  ULONG units = flOptions & 0xFC;
  if ((units != PU_PELS && units != PU_ARBITRARY && units != 0) ||
      (psizlSize && (psizlSize->cx < 0 || psizlSize->cy < 0))) {
    Fail(PMERR_INVALID_PARAMETER);
    return HPS_ERROR;
  }
  std::shared_ptr<DeviceContext> dc;
  if (flOptions & GPIA_ASSOC) {
    dc = DCTable().Find(hdc);
    if (!dc) {
      Fail(PMERR_INV_HDC);
      return HPS_ERROR;
    }
    // A device context whose recorded PS has left the table counts as free.
    if (dc->ps && PSTable().Find(dc->ps)) {
      Fail(PMERR_INVALID_PARAMETER);
      return HPS_ERROR;
    }
  }
  auto ps = NewPS(PSKind::Memory);
  HPS hps = PSTable().Add(ps);
  std::lock_guard guard(ps->mutex);
  ps->hps = hps;
  if (dc) {
    ps->hdc = hdc;
    dc->ps = hps;
  }
  return hps;
}

BOOL GpiDestroyPS(HPS hps) {
  auto ps =
      PSTable().RemoveIf(hps, [](const PresentationSpace& p) { return p.kind == PSKind::Memory; });
  if (!ps) {
    Fail(PMERR_INVALID_HPS);
    return FALSE;
  }
  // Waits for a call still running inside WithPS, which keeps the record alive through its own
  // shared pointer.
  std::lock_guard guard(ps->mutex);
  ReleaseBitmapLocked(*ps);
  DetachDC(ps->hdc, hps);
  return TRUE;
}

BOOL GpiAssociate(HPS hps, HDC hdc) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    if (ps.kind != PSKind::Memory) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    if (hdc == NULLHANDLE) {
      ReleaseBitmapLocked(ps);
      // Must come before ps.hdc is cleared, since that field tells which device context to detach.
      DetachDC(ps.hdc, hps);
      ps.hdc = NULLHANDLE;
      return TRUE;
    }
    auto dc = DCTable().Find(hdc);
    // The PS must have no device context yet: even associating the same one again fails until
    // NULLHANDLE has detached it.
    if (!dc || ps.hdc != NULLHANDLE || (dc->ps && dc->ps != hps && PSTable().Find(dc->ps))) {
      Fail(dc ? PMERR_INVALID_PARAMETER : PMERR_INV_HDC);
      return FALSE;
    }
    dc->ps = hps;
    ps.hdc = hdc;
    return TRUE;
  });
}

HDC GpiQueryDevice(HPS hps) {
  return WithPS(hps, HDC(NULLHANDLE), [](PresentationSpace& ps) { return ps.hdc; });
}

BOOL GpiErase(HPS hps) {
  return WithPS(hps, BOOL(FALSE), [](PresentationSpace& ps) -> BOOL {
    // In RGB mode colour values are not table indexes, so the default background is taken
    // directly; it also serves when the index does not resolve.
    LONG rgb = ps.attrs.colorMode == ColorMode::Rgb
                   ? ps.defaultBack
                   : ResolveColor(ps, CLR_BACKGROUND, true).value_or(ps.defaultBack);
    PelAccess pels(ps);
    pels.FillRect(pels.Limits(), uint32_t(rgb));
    return TRUE;
  });
}

BOOL GpiSavePS(HPS hps) {
  return WithPS(hps, BOOL(FALSE), [](PresentationSpace& ps) -> BOOL {
    ps.saved.push_back(ps.attrs);
    // The new depth doubles as the id of the saved level: the first save answers 1.
    return BOOL(ps.saved.size());
  });
}

BOOL GpiRestorePS(HPS hps, LONG lPSid) {
  return WithPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
    LONG depth = LONG(ps.saved.size());
    // A positive id names a saved level; a negative one counts back from the latest.
    LONG target = lPSid > 0 ? lPSid : depth + lPSid + 1;
    // With three levels saved, -1 gives 3 + -1 + 1 = 3 and -3 gives 1, while 4 and -4 (target 0)
    // are refused.
    if (lPSid == 0 || target < 1 || target > depth) {
      Fail(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    // Moved out before the resize destroys it. Restoring level 2 of 3 takes saved[1] and leaves
    // one entry, so level 3 is dropped as well.
    ps.attrs = std::move(ps.saved[size_t(target - 1)]);
    ps.saved.resize(size_t(target - 1));
    return TRUE;
  });
}
