// Dialog units: a quarter of the dialog font's average character width across, an eighth
// of its line height up.
#include <cstring>
#include <string>

#include "../gpi/canvas.h"
#include "dialog.h"

namespace os2pm {

namespace {

// The window's own font (not inherited: the dialog font is the template's), else the
// default dialog font.
std::string DialogFontOf(HWND hwnd) {
  char font[FACESIZE + 16] = {};
  ULONG found = 0;
  const ULONG cb =
      WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof font - 1, font, QPF_NOINHERIT);
  if (cb == 0 || font[0] == '\0') return kDefaultDialogFont;
  return std::string(font, strnlen(font, cb));
}

// value x mul / div, the fraction dropped (64-bit inside, so no product overflows).
LONG Scale(LONG value, LONG mul, LONG div) {
  if (div <= 0) return 0;
  return static_cast<LONG>(static_cast<long long>(value) * mul / div);
}

}  // namespace

SIZEL DialogBaseUnitsOfFont(const std::string& sizeFace) {
  os2gpi::FontSize fs = os2gpi::MeasureFont(sizeFace);
  if (fs.aveCharWidth <= 0 || fs.maxBaselineExt <= 0) fs = os2gpi::MeasureFont(kDefaultDialogFont);
  return SIZEL{fs.aveCharWidth > 0 ? fs.aveCharWidth : 1,
               fs.maxBaselineExt > 0 ? fs.maxBaselineExt : 1};
}

POINTL DialogUnitsToPels(POINTL units, SIZEL base) {
  return POINTL{Scale(units.x, base.cx, 4), Scale(units.y, base.cy, 8)};
}

POINTL PelsToDialogUnits(POINTL pels, SIZEL base) {
  return POINTL{Scale(pels.x, 4, base.cx), Scale(pels.y, 8, base.cy)};
}

SIZEL DialogBaseUnits(HWND hwnd) { return DialogBaseUnitsOfFont(DialogFontOf(hwnd)); }

}  // namespace os2pm

BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
  if (!WinIsWindow(NULLHANDLE, hwndDlg)) {
    os2pm::SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (prgwptl == nullptr && cwpt != 0) {
    os2pm::SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  const SIZEL base = os2pm::DialogBaseUnits(hwndDlg);
  for (ULONG i = 0; i < cwpt; ++i) {
    prgwptl[i] = fCalcWindowCoords ? os2pm::DialogUnitsToPels(prgwptl[i], base)
                                   : os2pm::PelsToDialogUnits(prgwptl[i], base);
  }
  return TRUE;
}
