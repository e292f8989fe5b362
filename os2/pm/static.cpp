// The static class (WC_STATIC): texts with their DT_ alignment, group boxes, filled and
// framed rectangles, icons and bitmaps. An icon or bitmap static whose text is "#id"
// loads that resource from the module of the dialog being created; a system icon static
// shows the system pointer whose SPTR_ id its "#id" names. Statics never take the focus;
// the dialog manager passes a text's mnemonic on to the next tab stop.
#include "control_paint.h"
#include "dialog.h"
#include "os2/pmctls.h"

namespace os2pm {

namespace {

// The class's window words.
constexpr LONG kHandle = 0;            // ULONG: the icon (HPOINTER) or bitmap (HBITMAP)
constexpr LONG kFlags = 4;             // USHORT: the flags below
constexpr USHORT kOwnsImage = 0x0001;  // loaded by the static itself: freed with it

constexpr ULONG kPrimaryMask = 0x000F;
constexpr ULONG kTextFlags = DT_UNDERSCORE | DT_STRIKEOUT | DT_CENTER | DT_RIGHT | DT_VCENTER |
                             DT_BOTTOM | DT_HALFTONE | DT_MNEMONIC | DT_WORDBREAK;

ULONG Primary(ULONG style) { return style & kPrimaryMask; }

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

void FreeImage(HWND hwnd, ULONG style) {
  const ULONG handle = WinQueryWindowULong(hwnd, kHandle);
  if (handle == 0 || !(WinQueryWindowUShort(hwnd, kFlags) & kOwnsImage)) return;
  if (Primary(style) == SS_BITMAP) {
    GpiDeleteBitmap(handle);
  } else {
    WinDestroyPointer(handle);
  }
}

void SetImage(HWND hwnd, ULONG handle, bool owned) {
  FreeImage(hwnd, StyleOf(hwnd));
  WinSetWindowULong(hwnd, kHandle, handle);
  WinSetWindowUShort(hwnd, kFlags, owned ? kOwnsImage : 0);
  Redraw(hwnd);
}

// Icons and bitmaps named "#id" come from the dialog's module; an icon static made
// without a size (or with SS_AUTOSIZE) takes the image's size.
void Create(HWND hwnd, const CREATESTRUCT* cs) {
  if (cs == nullptr) return;
  const ULONG primary = Primary(cs->flStyle);
  if (primary != SS_ICON && primary != SS_BITMAP && primary != SS_SYSICON) return;
  const ULONG id = PictureResourceId(cs->pszText);
  if (id == 0) return;
  SIZEL size{0, 0};
  ULONG handle = 0;
  bool owned = true;
  if (primary == SS_SYSICON) {
    // The system's own icons (SPTR_ ids) are shared: never freed by the static.
    handle = WinQuerySysPointer(HWND_DESKTOP, LONG(id), FALSE);
    size = {WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON)};
    owned = false;
  } else if (primary == SS_ICON) {
    handle = WinLoadPointer(HWND_DESKTOP, CurrentDialogModule(), id);
    size = {WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON)};
  } else {
    HPS hps = WinGetPS(HWND_DESKTOP);
    handle = GpiLoadBitmap(hps, CurrentDialogModule(), id, 0, 0);
    WinReleasePS(hps);
    if (handle != 0) size = PictureBitmapSize(handle);
  }
  if (handle == 0) return;
  WinSetWindowULong(hwnd, kHandle, handle);
  WinSetWindowUShort(hwnd, kFlags, owned ? kOwnsImage : 0);
  if ((cs->flStyle & SS_AUTOSIZE) || (cs->cx == 0 && cs->cy == 0))
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, size.cx, size.cy, SWP_SIZE);
}

LONG Background(HWND hwnd) {
  return ControlColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
}

LONG Foreground(HWND hwnd, LONG sysColor) {
  return ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, sysColor);
}

LONG LineHeight(HPS hps) {
  FONTMETRICS fm{};
  return GpiQueryFontMetrics(hps, sizeof fm, &fm) && fm.lMaxBaselineExt > 0 ? fm.lMaxBaselineExt
                                                                            : 1;
}

// The text in the style's alignment; with DT_WORDBREAK line after line from the top.
void PaintText(HWND hwnd, HPS hps, const RECTL& bounds, ULONG style) {
  const LONG back = Background(hwnd);
  const LONG fore = Foreground(hwnd, SYSCLR_WINDOWSTATICTEXT);
  FillRect(hps, bounds, back);
  const std::string text = TextOf(hwnd);
  ULONG flags = (style & kTextFlags) | DT_MNEMONIC;
  if (!WinIsWindowEnabled(hwnd)) flags |= DT_HALFTONE;
  RECTL line = bounds;
  if (!(flags & DT_WORDBREAK)) {
    WinDrawText(hps, -1, text.c_str(), &line, fore, back, flags);
    return;
  }
  flags &= ~(DT_VCENTER | DT_BOTTOM);
  const LONG height = LineHeight(hps);
  const char* p = text.c_str();
  LONG left = LONG(text.size());
  while (left > 0 && line.yTop > line.yBottom) {
    const LONG drawn = WinDrawText(hps, left, p, &line, fore, back, flags);
    if (drawn <= 0) break;
    p += drawn;
    left -= drawn;
    while (left > 0 && (*p == ' ' || *p == '\n' || *p == '\r')) {
      ++p;
      --left;
    }
    line.yTop -= height;
  }
}

// A frame whose top runs through the middle of the text at its upper left.
void PaintGroupBox(HWND hwnd, HPS hps, const RECTL& bounds) {
  const std::string text = TextOf(hwnd);
  const LONG height = LineHeight(hps);
  RECTL frame = bounds;
  frame.yTop -= height / 2;
  Frame3D(hps, frame, SysColor(SYSCLR_BUTTONDARK), SysColor(SYSCLR_BUTTONLIGHT));
  Frame3D(hps, Inset(frame, 1, 1), SysColor(SYSCLR_BUTTONLIGHT), SysColor(SYSCLR_BUTTONDARK));
  if (text.empty()) return;
  const LONG back = Background(hwnd);
  const LONG fore = Foreground(hwnd, SYSCLR_WINDOWSTATICTEXT);
  const ULONG flags = DT_LEFT | DT_TOP | DT_MNEMONIC | (WinIsWindowEnabled(hwnd) ? 0 : DT_HALFTONE);
  RECTL label{bounds.xLeft + 6, bounds.yTop - height, bounds.xRight - 6, bounds.yTop};
  RECTL extent = label;
  WinDrawText(hps, -1, text.c_str(), &extent, fore, back, flags | DT_QUERYEXTENT);
  FillRect(hps, Inset(extent, -2, 0), back);
  WinDrawText(hps, -1, text.c_str(), &label, fore, back, flags);
}

void PaintRect(HWND hwnd, HPS hps, const RECTL& bounds, ULONG primary) {
  LONG color = 0;
  switch (primary) {
    case SS_FGNDRECT:
    case SS_FGNDFRAME:
      color = Foreground(hwnd, SYSCLR_WINDOWFRAME);
      break;
    case SS_BKGNDRECT:
    case SS_BKGNDFRAME:
      color = ControlColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BACKGROUND);
      break;
    default:  // halftone
      color = Foreground(hwnd, SYSCLR_BUTTONDARK);
      break;
  }
  if (primary == SS_FGNDFRAME || primary == SS_BKGNDFRAME || primary == SS_HALFTONEFRAME) {
    if (primary == SS_HALFTONEFRAME) {
      DottedFrame(hps, bounds, color);
    } else {
      FrameRect(hps, bounds, color);
    }
    return;
  }
  if (primary == SS_HALFTONERECT) {
    // Every other pel, as a halftone pattern shows it.
    GpiSetColor(hps, color);
    for (LONG y = bounds.yBottom; y < bounds.yTop; ++y) {
      for (LONG x = bounds.xLeft + ((y - bounds.yBottom) & 1); x < bounds.xRight; x += 2) {
        const POINTL p{x, y};
        GpiSetPel(hps, &p);
      }
    }
    return;
  }
  FillRect(hps, bounds, color);
}

void PaintImage(HWND hwnd, HPS hps, const RECTL& bounds, ULONG primary) {
  const ULONG handle = WinQueryWindowULong(hwnd, kHandle);
  if (handle == 0) return;
  if (primary == SS_BITMAP) {
    const POINTL at{bounds.xLeft, bounds.yBottom};
    WinDrawBitmap(hps, handle, nullptr, &at, 0, 0, DBM_NORMAL);
  } else {
    WinDrawPointer(hps, bounds.xLeft, bounds.yBottom, handle, DP_NORMAL);
  }
}

void Paint(HWND hwnd) {
  PaintScope paint(hwnd);
  if (paint.hps() == NULLHANDLE) return;
  const ULONG style = StyleOf(hwnd);
  const ULONG primary = Primary(style);
  switch (primary) {
    case SS_TEXT:
      PaintText(hwnd, paint.hps(), paint.bounds(), style);
      break;
    case SS_GROUPBOX:
      PaintGroupBox(hwnd, paint.hps(), paint.bounds());
      break;
    case SS_ICON:
    case SS_BITMAP:
    case SS_SYSICON:
      PaintImage(hwnd, paint.hps(), paint.bounds(), primary);
      break;
    case SS_FGNDRECT:
    case SS_HALFTONERECT:
    case SS_BKGNDRECT:
    case SS_FGNDFRAME:
    case SS_HALFTONEFRAME:
    case SS_BKGNDFRAME:
      PaintRect(hwnd, paint.hps(), paint.bounds(), primary);
      break;
    default:
      break;
  }
}

}  // namespace

MRESULT StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      Create(hwnd, static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_DESTROY:
      FreeImage(hwnd, StyleOf(hwnd));
      WinSetWindowULong(hwnd, kHandle, 0);
      break;
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_HITTEST:
      // A static takes no input: the mouse goes to the window below, so the controls a
      // group box frames stay clickable.
      return MRFROMLONG(HT_TRANSPARENT);
    case WM_MATCHMNEMONIC: {
      const ULONG primary = Primary(StyleOf(hwnd));
      const bool hasText = primary == SS_TEXT || primary == SS_GROUPBOX;
      return MRFROMLONG(hasText && MatchesMnemonic(TextOf(hwnd), SHORT1FROMMP(mp1)));
    }
    case SM_SETHANDLE:
      SetImage(hwnd, LONGFROMMP(mp1), false);
      return MRFROMLONG(TRUE);
    case SM_QUERYHANDLE:
      return MRFROMLONG(WinQueryWindowULong(hwnd, kHandle));
    case WM_SETWINDOWPARAMS: {
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      Redraw(hwnd);
      return r;
    }
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      Redraw(hwnd);
      break;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
