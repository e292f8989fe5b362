// WinCreateStdWindow and WinCalcFrameRect, and the frame's layout messages: its border
// size, the rectangles of its controls and client (WM_FORMATFRAME, WM_CALCFRAMERECT) and
// the new layout after a change (WM_UPDATEFRAME).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame.h"

namespace os2pm::frame {

namespace {

// A class given as a WC_ value (0xFFFF00nn) rather than as a name.
bool IsClassNumber(PCSZ cls) {
  const auto value = reinterpret_cast<std::uintptr_t>(cls);
  return value <= 0xFFFFFFFFu && (value & 0xFFFF0000u) == 0xFFFF0000u;
}

bool NamesClass(PCSZ cls) { return cls && (IsClassNumber(cls) || cls[0] != '\0'); }

// Where the shell puts a new frame that asks for FCF_SHELLPOSITION.
void ShellPosition(HWND frame) {
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  WinSetWindowPos(frame, NULLHANDLE, cx / 8, cy / 8, cx * 3 / 4, cy * 3 / 4, SWP_MOVE | SWP_SIZE);
}

}  // namespace

MRESULT QueryBorderSize(HWND hwnd, PPOINTL pptl) {
  if (!pptl) return MRFROMLONG(FALSE);
  if (WinQueryWindowUShort(hwnd, kQwsState) & kBorderSet) {
    pptl->x = static_cast<SHORT>(WinQueryWindowUShort(hwnd, kQwsBorderCx));
    pptl->y = static_cast<SHORT>(WinQueryWindowUShort(hwnd, kQwsBorderCy));
  } else {
    *pptl = StyleBorderSize(WinQueryWindowULong(hwnd, QWL_STYLE));
  }
  return MRFROMLONG(TRUE);
}

MRESULT SetBorderSize(HWND hwnd, LONG cx, LONG cy) {
  if (cx < 0 || cy < 0) return MRFROMLONG(FALSE);
  WinSetWindowUShort(hwnd, kQwsBorderCx, static_cast<USHORT>(cx));
  WinSetWindowUShort(hwnd, kQwsBorderCy, static_cast<USHORT>(cy));
  WinSetWindowUShort(hwnd, kQwsState, WinQueryWindowUShort(hwnd, kQwsState) | kBorderSet);
  Reformat(hwnd);
  WinInvalidateRect(hwnd, nullptr, TRUE);
  return MRFROMLONG(TRUE);
}

// fClient TRUE: frame rectangle in, client rectangle out (FALSE when that is empty);
// FALSE: the client rectangle in, the frame rectangle around it out.
MRESULT CalcFrameRect(HWND hwnd, PRECTL prcl, BOOL fClient) {
  if (!prcl) return MRFROMLONG(FALSE);
  const Insets in = ClientInsets(QueryParts(hwnd), QueryMetrics(hwnd));
  if (!fClient) {
    *prcl = RECTL{prcl->xLeft - in.left, prcl->yBottom - in.bottom, prcl->xRight + in.right,
                  prcl->yTop + in.top};
    return MRFROMLONG(TRUE);
  }
  RECTL client{prcl->xLeft + in.left, prcl->yBottom + in.bottom, prcl->xRight - in.right,
               prcl->yTop - in.top};
  client.xRight = std::max(client.xRight, client.xLeft);
  client.yTop = std::max(client.yTop, client.yBottom);
  *prcl = client;
  return MRFROMLONG(client.xRight > client.xLeft && client.yTop > client.yBottom);
}

MRESULT FormatFrame(HWND hwnd, PSWP pswp, PRECTL prclClient) {
  SWP self{};
  WinQueryWindowPos(hwnd, &self);
  const Layout l = ComputeLayout(self.cx, self.cy, QueryParts(hwnd), QueryMetrics(hwnd));
  if (prclClient) *prclClient = l.client;
  const struct {
    ULONG id;
    const RECTL& rcl;
  } places[] = {{FID_SYSMENU, l.sysMenu},       {FID_TITLEBAR, l.titleBar},
                {FID_MINMAX, l.minMax},         {FID_MENU, l.menu},
                {FID_VERTSCROLL, l.vertScroll}, {FID_HORZSCROLL, l.horzScroll},
                {FID_CLIENT, l.client}};
  ULONG count = 0;
  for (const auto& place : places) {
    const HWND control = WinWindowFromID(hwnd, place.id);
    if (!control) continue;
    if (pswp) {
      SWP& swp = pswp[count];
      swp = SWP{};
      swp.fl = SWP_MOVE | SWP_SIZE;
      swp.x = place.rcl.xLeft;
      swp.y = place.rcl.yBottom;
      swp.cx = place.rcl.xRight - place.rcl.xLeft;
      swp.cy = place.rcl.yTop - place.rcl.yBottom;
      swp.hwndInsertBehind = HWND_TOP;
      swp.hwnd = control;
    }
    ++count;
  }
  return MRFROMLONG(count);
}

MRESULT QueryFrameCtlCount(HWND hwnd) {
  ULONG count = 0;
  for (ULONG id : {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU, FID_VERTSCROLL, FID_HORZSCROLL,
                   FID_CLIENT})
    if (WinWindowFromID(hwnd, id)) ++count;
  return MRFROMLONG(count);
}

MRESULT UpdateFrame(HWND hwnd, ULONG fcf) {
  // A new border style replaces a size set by WM_SETBORDERSIZE.
  if (fcf & (FCF_SIZEBORDER | FCF_DLGBORDER | FCF_BORDER))
    WinSetWindowUShort(hwnd, kQwsState, WinQueryWindowUShort(hwnd, kQwsState) & ~kBorderSet);
  Reformat(hwnd);
  WinInvalidateRect(hwnd, nullptr, TRUE);
  return MRFROMLONG(TRUE);
}

// Asks the frame (through its procedure, so a subclass may add controls of its own) how
// many controls it places and where, then moves them all.
void Reformat(HWND hwnd) {
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED) return;
  const ULONG capacity = LONGFROMMR(WinSendMsg(hwnd, WM_QUERYFRAMECTLCOUNT, MPVOID, MPVOID));
  std::vector<SWP> swps(capacity + 1);
  RECTL client{};
  const ULONG count =
      LONGFROMMR(WinSendMsg(hwnd, WM_FORMATFRAME, MPFROMP(swps.data()), MPFROMP(&client)));
  WinSetMultWindowPos(AnchorOf(hwnd), swps.data(), std::min<ULONG>(count, capacity + 1));
}

}  // namespace os2pm::frame

using namespace os2pm;

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources,
                        HWND* phwndClient) {
  if (phwndClient) *phwndClient = NULLHANDLE;
  const ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
  // The resources are loaded below with the whole module handle, which the control data's
  // 16-bit field cannot carry.
  constexpr ULONG kResourceFlags = FCF_MENU | FCF_ICON | FCF_ACCELTABLE;
  frame::FrameData data;
  data.flCreateFlags = fcf & ~kResourceFlags;
  data.idResources = idResources & 0xFFFF;
  BYTE ctlData[frame::kFrameDataSize];
  frame::WriteFrameData(data, ctlData);
  const HWND frame =
      WinCreateWindow(hwndParent, WC_FRAME, pszTitle ? pszTitle : "", flStyle & ~WS_VISIBLE, 0, 0,
                      0, 0, NULLHANDLE, HWND_TOP, idResources, ctlData, nullptr);
  if (!frame) return NULLHANDLE;
  frame::LoadResources(frame, fcf & kResourceFlags, hmod, idResources);
  HWND client = NULLHANDLE;
  if (frame::NamesClass(pszClientClass)) {
    client = WinCreateWindow(frame, pszClientClass, nullptr, styleClient | WS_VISIBLE, 0, 0, 0, 0,
                             frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
    if (!client) {
      const ERRORID error = WinGetLastError(NULLHANDLE);
      WinDestroyWindow(frame);
      SetLastError(ERRORIDERROR(error), ERRORIDSEV(error));
      return NULLHANDLE;
    }
  }
  if (fcf & FCF_SHELLPOSITION) frame::ShellPosition(frame);
  frame::Reformat(frame);
  if (flStyle & WS_VISIBLE) WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
  if (phwndClient) *phwndClient = client;
  return frame;
}

BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
  if (!prcl) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!WinIsWindow(NULLHANDLE, hwndFrame)) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  return LONGFROMMR(WinSendMsg(hwndFrame, WM_CALCFRAMERECT, MPFROMP(prcl), MPFROMSHORT(fClient)))
             ? TRUE
             : FALSE;
}
