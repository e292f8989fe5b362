// The status field: one line of text in a 3-D frame, kept in a text record of its own.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gui/events.h"
#include "gui/paint_helpers.h"
#include "gui/status_bar.h"

namespace {

// Runs the status field's window procedure: GuiStatusFieldProc at the end hands each message to a
// helper above it. The text lives in a heap record whose pointer sits in the window words, so the
// helpers share it only through TextOf. WM_CREATE allocates the record, WM_SETWINDOWPARAMS swaps
// its text and WM_DESTROY frees it. Painting gets the text by querying the window, which leads
// back to QueryParams.
constexpr LONG kMaxPaintText = 1023;
constexpr LONG kTextMargin = 2;

// The field's text, always present (possibly "").
struct FieldText {
  char* text = nullptr;
};

// Gives null once Destroy has cleared the slot, so callers test the result before using it.
FieldText* TextOf(HWND field) noexcept {
  return static_cast<FieldText*>(WinQueryWindowPtr(field, GUI_STATUS_TEXT_OFFSET));
}

// Copies exactly length bytes and adds the terminator itself, so the source may be cut short in
// mid-string. The caller owns the result and releases it with free.
char* CopyText(const char* text, size_t length) noexcept {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

MRESULT PassOn(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) noexcept {
  return GuiControlProc(WinDefWindowProc, hwnd, msg, mp1, mp2);
}

MRESULT Create(HWND hwnd, MPARAM mp1, MPARAM mp2) noexcept {
  const auto* create = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  const char* initial = create && create->pszText ? create->pszText : "";
  auto* record = static_cast<FieldText*>(std::calloc(1, sizeof(FieldText)));
  // A failed record also leaves text null, so the single test below covers both allocations.
  char* text = record ? CopyText(initial, std::strlen(initial)) : nullptr;
  if (!text) {
    std::free(record);
    // A nonzero answer to WM_CREATE makes the window creation fail.
    return MRFROMLONG(1);
  }
  record->text = text;
  WinSetWindowPtr(hwnd, GUI_STATUS_TEXT_OFFSET, record);
  WinSetOwner(hwnd, WinQueryWindow(hwnd, QW_PARENT));
  return PassOn(hwnd, WM_CREATE, mp1, mp2);
}

MRESULT Destroy(HWND hwnd, MPARAM mp1, MPARAM mp2) noexcept {
  WinPostMsg(WinQueryWindow(hwnd, QW_PARENT), WM_GUIPARENTRESIZED, MPVOID, MPVOID);
  if (FieldText* record = TextOf(hwnd)) {
    std::free(record->text);
    std::free(record);
    // With the slot cleared, a message arriving during the default handling finds no record
    // instead of freed memory.
    WinSetWindowPtr(hwnd, GUI_STATUS_TEXT_OFFSET, nullptr);
  }
  return PassOn(hwnd, WM_DESTROY, mp1, mp2);
}

MRESULT SetParams(HWND hwnd, MPARAM mp1, MPARAM mp2) noexcept {
  const auto* params = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
  if (!params || !(params->fsStatus & WPM_TEXT)) return PassOn(hwnd, WM_SETWINDOWPARAMS, mp1, mp2);
  FieldText* record = TextOf(hwnd);
  const char* text = params->pszText ? params->pszText : "";
  // Takes at most cchText characters and stops earlier at a terminator: "Ready now" with cchText 5
  // is stored as "Ready". A null text stores the empty string.
  const size_t length = params->pszText ? strnlen(text, params->cchText) : 0;
  if (record) {
    // The copy is made before the old text is freed, so a failed allocation keeps the old text and
    // the source may even lie inside it.
    if (char* copy = CopyText(text, length)) {
      std::free(record->text);
      record->text = copy;
    }
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  MRESULT answer = PassOn(hwnd, WM_SETWINDOWPARAMS, mp1, mp2);
  // Paints at once instead of waiting for the queue; the record already holds the new text by now.
  WinUpdateWindow(hwnd);
  return answer;
}

MRESULT QueryParams(HWND hwnd, MPARAM mp1, MPARAM mp2) noexcept {
  auto* params = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
  FieldText* record = TextOf(hwnd);
  if (!params || !record || !(params->fsStatus & (WPM_CCHTEXT | WPM_TEXT)))
    return PassOn(hwnd, WM_QUERYWINDOWPARAMS, mp1, mp2);
  const size_t length = std::strlen(record->text);
  if (params->fsStatus & WPM_TEXT) {
    size_t n = 0;
    // Zero is excluded before the subtraction below, because an unsigned 0 - 1 would wrap to a
    // huge length.
    if (params->pszText && params->cchText > 0) {
      // One place is kept for the terminator: "Ready" into a buffer of 4 copies "Rea" and reports
      // 3, while a length-only query reports 5.
      n = std::min<size_t>(length, params->cchText - 1);
      std::memcpy(params->pszText, record->text, n);
      params->pszText[n] = '\0';
    }
    params->cchText = static_cast<ULONG>(n);
  } else {
    params->cchText = static_cast<ULONG>(length);
  }
  return MRFROMLONG(TRUE);
}

void Paint(HWND hwnd) noexcept {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return;
  LONG saved = GpiSavePS(hps);
  // Switches the space to RGB mode, so the colours passed to the drawing calls count as RGB
  // values, not table indexes. GpiRestorePS undoes this at the end.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const LONG foreground =
      GuiPresColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_OUTPUTTEXT);
  const LONG background =
      GuiPresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE);
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (!(style & GUISBS_NOFRAME)) {
    GuiDrawFrame3D(hps, rect, !(style & GUISBS_RAISED));
    WinInflateRect(0, &rect, -1, -1);
  }
  GpiSetColor(hps, background);
  // DT_ERASERECT fills only the rectangle given to WinDrawText, so the margin left of it is
  // painted here. In a framed field 100 wide, columns 1 and 2 are drawn and the text starts at 3.
  for (LONG column = 0; column < kTextMargin; ++column)
    GuiDrawLine(hps, rect.xLeft + column, rect.yBottom, rect.xLeft + column, rect.yTop - 1);
  rect.xLeft += kTextMargin;
  char text[kMaxPaintText + 1] = "";
  // A text beyond 1023 characters is cut for display only; the record keeps it whole.
  WinQueryWindowText(hwnd, sizeof text, text);
  ULONG flags = DT_LEFT | DT_VCENTER | DT_ERASERECT;
  if (!WinIsWindowEnabled(hwnd)) flags |= DT_HALFTONE;
  WinDrawText(hps, -1, text, &rect, foreground, background, flags);
  GpiRestorePS(hps, saved);
  WinEndPaint(hps);
}

}  // namespace

MRESULT GuiStatusFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, mp1, mp2);
    case WM_DESTROY:
      return Destroy(hwnd, mp1, mp2);
    case WM_ENABLE:
      // Paint draws a disabled field's text in halftone, so a change of state needs a repaint.
      WinInvalidateRect(hwnd, nullptr, FALSE);
      WinUpdateWindow(hwnd);
      return nullptr;
    case WM_SETWINDOWPARAMS:
      return SetParams(hwnd, mp1, mp2);
    case WM_QUERYWINDOWPARAMS:
      return QueryParams(hwnd, mp1, mp2);
    case WM_PAINT:
      Paint(hwnd);
      return nullptr;
    case WM_PRESPARAMCHANGED:
      WinPostMsg(WinQueryWindow(hwnd, QW_PARENT), WM_PRESPARAMCHANGED, mp1, mp2);
      return nullptr;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_GUIDATAINDEX:
      return MRFROMLONG(MAKELONG(GUI_STATUS_DATA_OFFSET, 1));
    default:
      return PassOn(hwnd, msg, mp1, mp2);
  }
}
