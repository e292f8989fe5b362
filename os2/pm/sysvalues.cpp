// System values (sizes, times and switches of the window system), the system colours
// (kept by the drawing layer, which resolves them in every PS) and the alarm. The sizes
// suit a desktop at 96 dots per inch; the screen's size is the desktop window's, which
// follows the screen. A change of colours is posted to every window as WM_SYSCOLORCHANGE
// and repaints the desktop.
#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "gpi/system.h"
#include "kernel.h"
#include "os2/pmgpi.h"
#include "screen/screen.h"

namespace os2pm {
namespace {

constexpr LONG kLastSysColor = SYSCLR_HELPHILITE;

using SysValues = std::array<LONG, SV_CSYSVALUES>;

SysValues DefaultSysValues() {
  SysValues v{};
  v[SV_DBLCLKTIME] = 500;
  v[SV_CXDBLCLK] = 4;
  v[SV_CYDBLCLK] = 4;
  v[SV_CXSIZEBORDER] = 4;
  v[SV_CYSIZEBORDER] = 4;
  v[SV_ALARM] = TRUE;
  v[SV_CURSORRATE] = 500;
  v[SV_FIRSTSCROLLRATE] = 200;
  v[SV_SCROLLRATE] = 50;
  v[SV_WARNINGFREQ] = 1000;
  v[SV_NOTEFREQ] = 2000;
  v[SV_ERRORFREQ] = 500;
  v[SV_WARNINGDURATION] = 100;
  v[SV_NOTEDURATION] = 100;
  v[SV_ERRORDURATION] = 150;
  v[SV_CXVSCROLL] = 16;
  v[SV_CYHSCROLL] = 16;
  v[SV_CYVSCROLLARROW] = 16;
  v[SV_CXHSCROLLARROW] = 16;
  v[SV_CXBORDER] = 1;
  v[SV_CYBORDER] = 1;
  v[SV_CXDLGFRAME] = 3;
  v[SV_CYDLGFRAME] = 3;
  v[SV_CYTITLEBAR] = 20;
  v[SV_CYVSLIDER] = 8;
  v[SV_CXHSLIDER] = 8;
  v[SV_CXMINMAXBUTTON] = 20;
  v[SV_CYMINMAXBUTTON] = 20;
  v[SV_CYMENU] = 20;
  v[SV_CXICON] = 32;
  v[SV_CYICON] = 32;
  v[SV_CXPOINTER] = 32;
  v[SV_CYPOINTER] = 32;
  v[SV_CMOUSEBUTTONS] = 3;
  v[SV_CTIMERS] = 64;
  v[SV_MOUSEPRESENT] = TRUE;
  v[SV_CXBYTEALIGN] = 1;
  v[SV_CYBYTEALIGN] = 1;
  v[SV_INSERTMODE] = TRUE;
  v[SV_MENUROLLDOWNDELAY] = 250;
  v[SV_MENUROLLUPDELAY] = 1000;
  v[SV_CXMOTIONSTART] = 4;
  v[SV_CYMOTIONSTART] = 4;
  return v;
}

// The system's settings for this process; guarded by a lock of their own so that they
// can be read from anywhere, K().mutex held or not.
struct SystemSettings {
  std::mutex mutex;
  SysValues values = DefaultSysValues();

  static SystemSettings& Instance() {
    static SystemSettings settings;
    return settings;
  }
};

// The desktop's handle is set once when the kernel starts, so it is read without the
// lock: these calls may come from code that holds K().mutex.
bool IsDesktop(HWND hwnd) { return hwnd == HWND_DESKTOP || (hwnd && hwnd == K().desktop); }

bool IsSysColor(LONG clr) { return os2gpi::IsSystemColor(clr); }
bool IsRgb(LONG rgb) { return rgb >= 0 && rgb <= 0xFFFFFF; }

}  // namespace
}  // namespace os2pm

using namespace os2pm;

LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue) {
  if (!IsDesktop(hwndDesktop)) {
    SetLastError(PMERR_INVALID_HWND);
    return 0;
  }
  switch (iSysValue) {
    case SV_CXSCREEN:
    case SV_CXFULLSCREEN:
      return K().desktopCx;
    case SV_CYSCREEN:
      return K().desktopCy;
    case SV_CYFULLSCREEN:
      return K().desktopCy - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    default:
      break;
  }
  if (iSysValue < 0 || iSysValue >= SV_CSYSVALUES) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return 0;
  }
  SystemSettings& s = SystemSettings::Instance();
  std::lock_guard lock(s.mutex);
  return s.values[iSysValue];
}

BOOL WinSetSysValue(HWND hwndDesktop, LONG iSysValue, LONG lValue) {
  if (!IsDesktop(hwndDesktop)) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // The screen's size belongs to the screen.
  const bool readOnly = iSysValue == SV_CXSCREEN || iSysValue == SV_CYSCREEN ||
                        iSysValue == SV_CXFULLSCREEN || iSysValue == SV_CYFULLSCREEN;
  if (iSysValue < 0 || iSysValue >= SV_CSYSVALUES || readOnly) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return FALSE;
  }
  {
    SystemSettings& s = SystemSettings::Instance();
    std::lock_guard lock(s.mutex);
    s.values[iSysValue] = lValue;
  }
  WinBroadcastMsg(HWND_DESKTOP, WM_SYSVALUECHANGED, MPFROMLONG(iSysValue), MPFROMLONG(iSysValue),
                  BMSG_POST | BMSG_FRAMEONLY);
  return TRUE;
}

LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG /*lReserved*/) {
  if (!IsDesktop(hwndDesktop)) {
    SetLastError(PMERR_INVALID_HWND);
    return RGB_ERROR;
  }
  if (!IsSysColor(clr)) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return RGB_ERROR;
  }
  return os2gpi::SystemColor(clr);
}

BOOL WinSetSysColors(HWND hwndDesktop, ULONG flOptions, ULONG flFormat, LONG clrFirst, ULONG cclr,
                     const LONG* pclr) {
  if (!IsDesktop(hwndDesktop)) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (flOptions & ~ULONG(LCOL_RESET)) {
    SetLastError(PMERR_INVALID_FLAG);
    return FALSE;
  }
  // Every pair is checked before anything changes.
  std::vector<std::pair<LONG, LONG>> changes;
  if (cclr > 0) {
    if (!pclr) {
      SetLastError(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    if (flFormat == LCOLF_INDRGB) {
      if (cclr % 2) {
        SetLastError(PMERR_INVALID_PARAMETER);
        return FALSE;
      }
      for (ULONG i = 0; i < cclr; i += 2) changes.emplace_back(pclr[i], pclr[i + 1]);
    } else if (flFormat == LCOLF_CONSECRGB) {
      if (!IsSysColor(clrFirst) || LONGLONG(clrFirst) + cclr - 1 > kLastSysColor) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
      }
      for (ULONG i = 0; i < cclr; ++i) changes.emplace_back(clrFirst + LONG(i), pclr[i]);
    } else {
      SetLastError(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  for (const auto& [clr, rgb] : changes) {
    if (!IsSysColor(clr) || !IsRgb(rgb)) {
      SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
      return FALSE;
    }
  }
  os2gpi::SetSystemColors(flOptions & LCOL_RESET, changes);
  WinBroadcastMsg(HWND_DESKTOP, WM_SYSCOLORCHANGE, MPFROMLONG(flOptions), MPVOID,
                  BMSG_POST | BMSG_DESCENDANTS);
  WinInvalidateRect(HWND_DESKTOP, nullptr, TRUE);
  return TRUE;
}

BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType) {
  if (!IsDesktop(hwndDesktop)) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (rgfType >= WA_CWINALARMS) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return FALSE;
  }
  if (WinQuerySysValue(HWND_DESKTOP, SV_ALARM)) os2screen::Bell(rgfType);
  return TRUE;
}
