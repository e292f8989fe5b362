// The status bar: its place at the bottom of the parent, the layout of its fields and its
// painting.
#include "gui/status_bar.h"

#include <algorithm>

#include "gui/events.h"
#include "gui/paint_helpers.h"

namespace {

constexpr LONG kGap = 3;         // pixels around and between the fields
constexpr LONG kBarExtra = 10;   // the bar is this much higher than the text line
constexpr LONG kFieldExtra = 3;  // and each field this much

// The zero start matters: a window that does not answer the message counts as having no border,
// which FieldWindow takes as "not framed".
POINTL BorderSize(HWND window) noexcept {
  POINTL border{0, 0};
  WinSendMsg(window, WM_QUERYBORDERSIZE, MPFROMP(&border), MPVOID);
  return border;
}

LONG LineHeight(HWND window) noexcept {
  HPS hps = WinGetPS(window);
  // A height of 0 means "unknown". GuiStatusBarLayout takes the largest height of all fields, so
  // one failed query does not disturb the others.
  if (!hps) return 0;
  FONTMETRICS metrics{};
  LONG height = GpiQueryFontMetrics(hps, sizeof metrics, &metrics)
                    ? metrics.lMaxBaselineExt + metrics.lExternalLeading
                    : 0;
  WinReleasePS(hps);
  return height;
}

// The field window of a child: the child itself, or, for a framed child (both border
// sizes non-zero), the topmost child of its client.
HWND FieldWindow(HWND child, const POINTL& border) noexcept {
  if (border.x == 0 || border.y == 0) return child;
  HWND client = WinWindowFromID(child, FID_CLIENT);
  // Null when the frame has no client or the client is empty. The layout then skips the child in
  // both passes, so it takes no room.
  return client ? WinQueryWindow(client, QW_TOP) : NULLHANDLE;
}

bool IsFixed(HWND field) noexcept {
  return (WinQueryWindowULong(field, QWL_STYLE) & GUISBS_FIXEDWIDTH) != 0;
}

LONG CurrentWidth(HWND window) noexcept {
  SWP swp{};
  WinQueryWindowPos(window, &swp);
  return swp.cx;
}

// Walks the bar's children in layout order.
template <typename Visit>
void ForEachChild(HWND bar, Visit visit) {
  // The next sibling is asked for after the visit, so visit must neither destroy the child nor
  // change its place in the z-order.
  const bool bottomUp = (WinQueryWindowULong(bar, QWL_STYLE) & GUISBS_BOTTOMUP) != 0;
  for (HWND child = WinQueryWindow(bar, bottomUp ? QW_BOTTOM : QW_TOP); child;
       child = WinQueryWindow(child, bottomUp ? QW_PREV : QW_NEXT))
    visit(child);
}

void PaintBar(HWND bar) noexcept {
  RECTL update{};
  HPS hps = WinBeginPaint(bar, NULLHANDLE, &update);
  if (!hps) return;
  LONG saved = GpiSavePS(hps);
  // Switches the space to RGB colors, so the values given to GpiSetColor and WinFillRect are not
  // read as color indexes. The saved state is put back before WinEndPaint.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL rect{};
  WinQueryWindowRect(bar, &rect);
  GpiSetColor(hps, GuiPresColor(bar, PP_BORDERCOLOR, PP_BORDERCOLORINDEX, SYSCLR_WINDOWFRAME));
  // Draws the top pixel row; yTop lies just outside the rectangle. In a bar 20 high the line is at
  // y 19, and the lowered yTop then keeps the fill off it.
  GuiDrawLine(hps, rect.xLeft, rect.yTop - 1, rect.xRight - 1, rect.yTop - 1);
  rect.yTop -= 1;
  WinFillRect(hps, &rect,
              GuiPresColor(bar, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE));
  const ULONG style = WinQueryWindowULong(bar, QWL_STYLE);
  if (!(style & GUISBS_NOFRAME)) GuiDrawFrame3D(hps, rect, !(style & GUISBS_RAISED));
  GpiRestorePS(hps, saved);
  WinEndPaint(hps);
}

void MoveToParentBottom(HWND bar) noexcept {
  HWND parent = WinQueryWindow(bar, QW_PARENT);
  RECTL rect{};
  WinQueryWindowRect(parent, &rect);
  POINTL border = BorderSize(parent);
  // The height of 1 is only a placeholder. Without SWP_NOADJUST the call sends WM_ADJUSTWINDOWPOS
  // to the bar, where GuiStatusBarLayout puts in the real height and places the fields.
  WinSetWindowPos(bar, NULLHANDLE, border.x, border.y, rect.xRight - rect.xLeft - 2 * border.x, 1,
                  SWP_MOVE | SWP_SIZE);
}

void RelayoutAfterPresParam(HWND bar) noexcept {
  SWP pos{};
  WinQueryWindowPos(bar, &pos);
  SWP computed = pos;
  // A new font can change the height, so the layout runs on a copy for comparison; it also moves
  // the fields at once.
  GuiStatusBarLayout(bar, computed);
  if (computed.cx != pos.cx || computed.cy != pos.cy) {
    // The zeros for x and y do not move the bar to the corner: the WM_ADJUSTWINDOWPOS case fills
    // in the computed place.
    WinSetWindowPos(bar, NULLHANDLE, 0, 0, computed.cx, computed.cy, SWP_SIZE);
  } else {
    // With the size unchanged no resize would repaint the bar, yet a color may have changed.
    WinInvalidateRect(bar, nullptr, TRUE);
    WinUpdateWindow(bar);
  }
}

}  // namespace

// Works in two passes: the first counts the fields and finds the tallest line, the second places
// them. Position and size in pos are replaced by values taken from the parent; the incoming width
// only decides whether to lay out at all.
void GuiStatusBarLayout(HWND bar, SWP& pos) noexcept {
  if (pos.cx <= 0) return;
  LONG fields = 0, fixed = 0, fixedSum = 0, lineHeight = 0;
  ForEachChild(bar, [&](HWND child) {
    const POINTL border = BorderSize(child);
    HWND field = FieldWindow(child, border);
    if (!field) return;
    ++fields;
    lineHeight = std::max(lineHeight, LineHeight(field));
    if (IsFixed(field)) {
      ++fixed;
      fixedSum += CurrentWidth(field) - 2 * border.x;
    }
  });
  // Without any measured field the bar's own font sets the height.
  if (lineHeight == 0) lineHeight = LineHeight(bar);

  HWND parent = WinQueryWindow(bar, QW_PARENT);
  RECTL parentRect{};
  WinQueryWindowRect(parent, &parentRect);
  const POINTL parentBorder = BorderSize(parent);
  pos.x = parentRect.xLeft + parentBorder.x;
  pos.y = parentRect.yBottom + parentBorder.y;
  pos.cx = parentRect.xRight - parentRect.xLeft - 2 * parentBorder.x;
  pos.cy = lineHeight + kBarExtra;
  if (fields == 0) return;

  fixedSum += kGap * fixed;
  // Each share includes one gap. In a bar 300 wide with an unframed fixed field of 60 and two
  // others, fixedSum is 63 and share (300 - 3 - 63) / 2 = 117, so both get 114 and the last one
  // ends at 297. The test avoids dividing by zero when all fields are fixed.
  const LONG share = fields > fixed ? (pos.cx - kGap - fixedSum) / (fields - fixed) : 0;
  LONG x = kGap;
  const LONG y = kGap;
  ForEachChild(bar, [&](HWND child) {
    const POINTL border = BorderSize(child);
    HWND field = FieldWindow(child, border);
    if (!field) return;
    const LONG width = IsFixed(field) ? CurrentWidth(field) : share - kGap;
    const LONG height = lineHeight + kFieldExtra;
    // A framed child is enlarged by its border on every side, so that its inside, not its frame,
    // starts at x and y.
    WinSetWindowPos(child, NULLHANDLE, x - border.x, y - border.y, width + 2 * border.x,
                    height + 2 * border.y, SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
    x += width + kGap;
  });
}

MRESULT GuiStatusBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      PaintBar(hwnd);
      return nullptr;
    case WM_ADJUSTWINDOWPOS: {
      auto* pos = static_cast<SWP*>(PVOIDFROMMP(mp1));
      // A change of z-order or visibility alone passes without a new layout.
      if (pos && (pos->fl & (SWP_MOVE | SWP_SIZE))) {
        GuiStatusBarLayout(hwnd, *pos);
        // The layout may have changed both place and size, and values without their flag would be
        // ignored.
        pos->fl |= SWP_MOVE | SWP_SIZE;
      }
      WinUpdateWindow(hwnd);
      return nullptr;
    }
    case WM_PRESPARAMCHANGED:
      RelayoutAfterPresParam(hwnd);
      return nullptr;
    case WM_GUIPARENTRESIZED:
      MoveToParentBottom(hwnd);
      return nullptr;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_GUIDATAINDEX:
      return MRFROMLONG(MAKELONG(GUI_STATUS_DATA_OFFSET, 1));
    default:
      return GuiControlProc(WinDefWindowProc, hwnd, msg, mp1, mp2);
  }
}
