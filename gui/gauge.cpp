// The gauge's window procedure: state, properties, and the composition of a level from
// the two prepared faces.
#include <algorithm>
#include <cstdio>
#include <new>
#include <cstring>

#include "gui/events.h"
#include "gui/gauge_faces.h"
#include "gui/paint_helpers.h"
#include "gui/window_ref.h"

namespace {

// Runs a bar, dial or thermometer gauge, with its state in one heap block that hangs on the window
// from WM_CREATE to WM_DESTROY. GuiGaugePrepare keeps an empty and a full face ready; painting
// lays the share of the full face that matches the level over the empty one on an off-screen
// canvas and copies the result to the window. Creation, resizing, presentation changes and new
// mark spacings prepare the faces again, while a new level reuses them and is drawn at once.
GuiGaugeState* StateOf(HWND hwnd) noexcept {
  return static_cast<GuiGaugeState*>(WinQueryWindowPtr(hwnd, GUI_GAUGE_STATE_OFFSET));
}

// The last byte is forced to NUL, so an affix holds at most three characters and the source need
// not be terminated: "abcd" becomes "abc".
void CopyAffix(CHAR (&target)[4], const CHAR (&source)[4]) noexcept {
  std::memcpy(target, source, 4);
  target[3] = '\0';
}

HBITMAP LoadPicture(HWND hwnd, USHORT id) noexcept {
  if (id == 0) return 0;
  HPS hps = WinGetPS(hwnd);
  if (!hps) return 0;
  HBITMAP bitmap = GpiLoadBitmap(hps, 0, id, 0, 0);
  WinReleasePS(hps);
  // HBM_ERROR is turned into 0, so the rest of the code has one value for no picture.
  return bitmap == HBM_ERROR ? 0 : bitmap;
}

// The handle is zeroed after the delete, so a repeated call does nothing.
void DeleteBitmap(HBITMAP& bitmap) noexcept {
  if (bitmap) GpiDeleteBitmap(bitmap);
  bitmap = 0;
}

void DrawLabel(const GuiGaugeState& s, HPS hps) noexcept {
  char text[32];
  // A level in SHORT range takes at most six characters; with two affixes of three and the NUL
  // that makes 13 bytes.
  std::snprintf(text, sizeof text, "%s%d%s", s.prefix, s.level, s.suffix);
  RECTL box = s.windowRect;
  // DT_QUERYEXTENT draws nothing and only shrinks box to the size of the text.
  WinDrawText(hps, -1, text, &box, 0, 0, DT_QUERYEXTENT);
  const LONG width = box.xRight - box.xLeft, height = box.yTop - box.yBottom;
  // The label is centred but kept from sinking below the window: centre 5 with height 16 would
  // start at -3 and starts at 0 instead.
  RECTL rect{s.centre.x - width / 2, std::max<LONG>(0, s.centre.y - height / 2), 0, 0};
  rect.xRight = rect.xLeft + width;
  rect.yTop = rect.yBottom + height;
  ULONG flags = DT_CENTER | DT_VCENTER | DT_TEXTATTRS;
  if (!WinIsWindowEnabled(s.window)) flags |= DT_HALFTONE;
  GpiSetBackMix(hps, BM_LEAVEALONE);
  if ((s.style & GUIGS_KINDMASK) == GUIGS_DIAL) {
    GpiSetMix(hps, FM_OVERPAINT);
    GpiSetColor(hps, s.foreground);
  } else {
    // Inverting keeps the text readable over the filled and the empty part alike.
    GpiSetMix(hps, FM_XOR);
    // This is white in the RGB colour table, so XOR flips every colour bit: 0x000080 turns into
    // 0xFFFF7F.
    GpiSetColor(hps, 0xFFFFFF);
  }
  WinDrawText(hps, -1, text, &rect, 0, 0, flags);
  GpiSetMix(hps, FM_OVERPAINT);
}

// The level composed onto the canvas from the two faces.
void ComposeLevel(const GuiGaugeState& s, HPS hps) noexcept {
  const POINTL origin{0, 0};
  WinDrawBitmap(hps, s.emptyFace, nullptr, &origin, 0, 0, DBM_IMAGEATTRS);
  const float f = GuiGaugeFraction(s, s.level);
  const bool filled = s.level > s.minimum;
  GpiSetColor(hps, s.foreground);
  switch (s.style & GUIGS_KINDMASK) {
    case GUIGS_BAR: {
      // A copy of the inner area is cut back to the level, upwards for a vertical bar and to the
      // right otherwise.
      RECTL r = s.inner;
      const bool vertical = (s.style & GUIGS_VERTICAL) != 0;
      if (vertical)
        r.yTop = GuiGaugeScale(r.yTop - r.yBottom, f) + r.yBottom;
      else
        r.xRight = GuiGaugeScale(r.xRight - r.xLeft, f) + r.xLeft;
      if (filled) {
        const POINTL at{r.xLeft, r.yBottom};
        // The source corner is also the target corner, because the full face lines up with the
        // canvas point for point.
        WinDrawBitmap(hps, s.fullFace, &r, &at, 0, 0, DBM_IMAGEATTRS);
      }
      GpiSetColor(hps, s.foreground);
      // The level line is drawn even at the minimum, where nothing is filled.
      if (vertical)
        GuiDrawLine(hps, r.xLeft, r.yTop, r.xRight - 1, r.yTop);
      else
        GuiDrawLine(hps, r.xRight, r.yBottom, r.xRight, r.yTop - 1);
      break;
    }
    case GUIGS_DIAL: {
      // The dial spans half a circle, and the cast drops the fraction: 0.5 gives 90 degrees, 0.33
      // gives 59.4 and so 59.
      const LONG a = static_cast<LONG>(180.0f * f);
      if (filled) {
        GuiGaugeClipRing(hps, s.centre, 0, a, s.outerRadius, s.innerRadius);
        const POINTL at{s.inner.xLeft, s.inner.yBottom};
        WinDrawBitmap(hps, s.fullFace, &s.inner, &at, 0, 0, DBM_IMAGEATTRS);
        // The clip has to go before the next call, or the marker at the level would be cut by the
        // filled sector.
        GuiGaugeResetClip(hps);
      }
      GuiGaugeFillRing(s, hps, a, 0, s.outerRadius, s.innerRadius, s.foreground, 0);
      break;
    }
    case GUIGS_THERMOMETER: {
      RECTL r = s.scale;
      // Here the level runs along s.scale, not the inner area, so only that column is overlaid.
      r.yTop = GuiGaugeScale(r.yTop - r.yBottom, f) + r.yBottom;
      if (filled) {
        const POINTL at{r.xLeft, r.yBottom};
        WinDrawBitmap(hps, s.fullFace, &r, &at, 0, 0, DBM_IMAGEATTRS);
      }
      GpiSetColor(hps, s.foreground);
      GuiDrawLine(hps, r.xLeft, r.yTop, r.xRight - 1, r.yTop);
      break;
    }
    default:
      // An unknown kind leaves before the label as well.
      return;
  }
  if (s.style & GUIGS_LABEL) DrawLabel(s, hps);
}

void PaintInto(const GuiGaugeState& s, HPS target) noexcept {
  // Without a kind or with either face missing nothing is drawn, and the window keeps what it
  // shows.
  if ((s.style & GUIGS_KINDMASK) == GUIGS_NONE || !s.emptyFace || !s.fullFace) return;
  GuiGaugeCanvas canvas(s.window);
  if (!canvas.ok()) return;
  ComposeLevel(s, canvas.hps());
  const POINTL origin{0, 0};
  // The bitmap taken from the canvas belongs to this function, which must delete it after the
  // copy.
  HBITMAP picture = canvas.keep();
  WinDrawBitmap(target, picture, nullptr, &origin, 0, 0, DBM_IMAGEATTRS);
  GpiDeleteBitmap(picture);
}

void ShowLevel(GuiGaugeState& s, SHORT value) noexcept {
  // The level is stored before anything can fail, so without a presentation space the next
  // WM_PAINT still shows it.
  s.level = value;
  HPS hps = WinGetPS(s.window);
  if (!hps) return;
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  PaintInto(s, hps);
  WinReleasePS(hps);
}

void Paint(HWND hwnd, const GuiGaugeState& s) noexcept {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return;
  const LONG saved = GpiSavePS(hps);
  // Colours are passed as RGB values, so the space is switched to them; the save and restore
  // around it undo the switch.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  PaintInto(s, hps);
  GpiRestorePS(hps, saved);
  WinEndPaint(hps);
}

MRESULT Create(HWND hwnd, MPARAM mp1, MPARAM mp2) noexcept {
  auto* s = new (std::nothrow) GuiGaugeState{};
  // A nonzero answer to WM_CREATE stops the creation of the window.
  if (!s) return MRFROMLONG(1);
  WinSetWindowPtr(hwnd, GUI_GAUGE_STATE_OFFSET, s);
  s->window = hwnd;
  const auto* create = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  const auto* data = create ? static_cast<const GuiGaugeCtlData*>(create->pCtlData) : nullptr;
  // The size check keeps a shorter block from being read past its end. Without usable data the
  // state keeps its initial values.
  if (data && data->cb >= sizeof(GuiGaugeCtlData)) {
    s->minimum = data->minimum;
    s->maximum = data->maximum;
    s->limit = data->limit;
    s->major = data->major;
    s->minor = data->minor;
    s->fillPictureId = data->fillPictureId;
    s->emptyPictureId = data->emptyPictureId;
    s->level = s->minimum;
    CopyAffix(s->prefix, data->prefix);
    CopyAffix(s->suffix, data->suffix);
    s->fillPicture = LoadPicture(hwnd, s->fillPictureId);
    s->emptyPicture = LoadPicture(hwnd, s->emptyPictureId);
  }
  GuiGaugePrepare(*s);
  return GuiControlProc(WinDefWindowProc, hwnd, WM_CREATE, mp1, mp2);
}

void Destroy(HWND hwnd) noexcept {
  GuiGaugeState* s = StateOf(hwnd);
  if (!s) return;
  DeleteBitmap(s->fillPicture);
  DeleteBitmap(s->emptyPicture);
  DeleteBitmap(s->fullFace);
  DeleteBitmap(s->emptyFace);
  delete s;
  // With the slot cleared, StateOf gives null for any later message, and the procedure checks for
  // that.
  WinSetWindowPtr(hwnd, GUI_GAUGE_STATE_OFFSET, nullptr);
}

// The range test leans on the numbering of the constants: one added between minimum and level
// would be accepted here, though GetProperty would answer 0 for it.
bool IsGaugeProperty(USHORT property) noexcept {
  return (property >= GUIPROP_GAUGEMINIMUM && property <= GUIPROP_GAUGELEVEL) ||
         property == GUIPROP_GAUGEMAJOR || property == GUIPROP_GAUGEMINOR;
}

MRESULT GetProperty(const GuiGaugeState& s, USHORT property) noexcept {
  SHORT value = 0;
  switch (property) {
    case GUIPROP_GAUGEMINIMUM:
      value = s.minimum;
      break;
    case GUIPROP_GAUGEMAXIMUM:
      value = s.maximum;
      break;
    case GUIPROP_GAUGELIMIT:
      value = s.limit;
      break;
    case GUIPROP_GAUGELEVEL:
      value = s.level;
      break;
    case GUIPROP_GAUGEMAJOR:
      value = s.major;
      break;
    case GUIPROP_GAUGEMINOR:
      value = s.minor;
      break;
  }
  return MRFROMSHORT(value);
}

void SetProperty(GuiGaugeState& s, USHORT property, SHORT value) noexcept {
  const HWND hwnd = s.window;
  switch (property) {
    case GUIPROP_GAUGEMINIMUM:
      s.minimum = value;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return;
    case GUIPROP_GAUGEMAXIMUM:
      s.maximum = value;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return;
    case GUIPROP_GAUGELIMIT:
      // With a range of 0 to 100, 120 is stored as 100 and -5 as 0.
      s.limit = value < s.minimum ? s.minimum : value > s.maximum ? s.maximum : value;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return;
    case GUIPROP_GAUGELEVEL:
      ShowLevel(s, value < s.minimum ? s.minimum : value > s.maximum ? s.maximum : value);
      return;
    case GUIPROP_GAUGEMAJOR:
      // The span is computed as LONG because it can exceed a SHORT: 32767 less -32768 is 65535.
      // The minimum with value brings it back into range.
      s.major = std::min<LONG>(value, LONG(s.maximum) - s.minimum);
      // The minor spacing may not exceed the major one: lowering major from 10 to 5 takes a minor
      // of 8 down to 5.
      if (s.minor > s.major) s.minor = s.major;
      break;
    case GUIPROP_GAUGEMINOR:
      s.minor = std::min(value, s.major);
      break;
  }
  // Only the two spacings get this far; the other properties have returned above.
  GuiGaugePrepare(s);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

void Describe(HWND hwnd, GuiWindowRef* ref) noexcept {
  if (!ref) return;
  std::snprintf(ref->kind, sizeof ref->kind, "%s", "Gauge");
  ref->id = WinQueryWindowUShort(hwnd, QWS_ID);
  ref->window = hwnd;
  ref->client = hwnd;
  ref->parent = WinQueryWindow(hwnd, QW_PARENT);
  ref->procedure = GuiGaugeProc;
}

}  // namespace

MRESULT GuiGaugeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Handled before the state is looked up, since Create is what allocates it.
  if (msg == WM_CREATE) return Create(hwnd, mp1, mp2);
  GuiGaugeState* s = StateOf(hwnd);
  switch (msg) {
    case WM_DESTROY:
      Destroy(hwnd);
      // The message still goes on to GuiControlProc, but s points to freed memory from here on and
      // must not be used.
      break;
    case WM_PAINT:
      if (!s) break;
      Paint(hwnd, *s);
      return nullptr;
    case WM_PRESPARAMCHANGED:
      if (!s) break;
      GuiGaugePrepare(*s);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return nullptr;
    case WM_WINDOWPOSCHANGED:
      if (s) GuiGaugePrepare(*s);
      return nullptr;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_GUIDATAINDEX:
      return MRFROMLONG(MAKELONG(GUI_GAUGE_DATA_OFFSET, 1));
    case WM_GUIGETWINDOW:
      Describe(hwnd, static_cast<GuiWindowRef*>(PVOIDFROMMP(mp2)));
      return nullptr;
    case WM_GUIGETPROPERTY:
      if (s && IsGaugeProperty(SHORT2FROMMP(mp1))) return GetProperty(*s, SHORT2FROMMP(mp1));
      break;
    case WM_GUISETPROPERTY:
      if (s && IsGaugeProperty(SHORT2FROMMP(mp1))) {
        // SHORT1FROMMP yields an unsigned word, and the cast restores negative values: 0xFFFB
        // becomes -5.
        SetProperty(*s, SHORT2FROMMP(mp1), static_cast<SHORT>(SHORT1FROMMP(mp2)));
        return nullptr;
      }
      break;
    case WM_GUIGAUGEBITMAPS:
      if (!s) break;
      // The gauge owns its pictures: the old pair is deleted here, and the new pair is deleted by
      // the next such message or by Destroy, so the sender must not delete it.
      DeleteBitmap(s->fillPicture);
      DeleteBitmap(s->emptyPicture);
      s->fillPicture = static_cast<HBITMAP>(LONGFROMMP(mp1));
      s->emptyPicture = static_cast<HBITMAP>(LONGFROMMP(mp2));
      return nullptr;
  }
  return GuiControlProc(WinDefWindowProc, hwnd, msg, mp1, mp2);
}
