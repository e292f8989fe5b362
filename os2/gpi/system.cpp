// The state the drawing layer keeps for the whole system: the threads' last errors and
// the system colours.
#include "system.h"

#include <array>
#include <atomic>
#include <mutex>

namespace os2gpi {

namespace {

constexpr LONG kFirstSysColor = SYSCLR_SHADOWHILITEBGND;
constexpr LONG kLastSysColor = SYSCLR_HELPHILITE;
static_assert(kLastSysColor - kFirstSysColor + 1 == SYSCLR_CSYSCOLORS);

using SysColors = std::array<LONG, SYSCLR_CSYSCOLORS>;

thread_local ERRORID tLastError = 0;

// Greys for faces and borders, white for fields and text on dark, black for text, dark
// blue for what is active or selected.
SysColors DefaultSysColors() {
  SysColors c{};
  auto set = [&c](LONG clr, LONG rgb) { c[clr - kFirstSysColor] = rgb; };
  set(SYSCLR_SHADOWHILITEBGND, 0x808080);
  set(SYSCLR_SHADOWHILITEFGND, 0xFFFFFF);
  set(SYSCLR_SHADOWTEXT, 0x808080);
  set(SYSCLR_ENTRYFIELD, 0xFFFFFF);
  set(SYSCLR_MENUDISABLEDTEXT, 0x808080);
  set(SYSCLR_MENUHILITE, 0xFFFFFF);
  set(SYSCLR_MENUHILITEBGND, 0x000080);
  set(SYSCLR_PAGEBACKGROUND, 0xFFFFFF);
  set(SYSCLR_FIELDBACKGROUND, 0xCCCCCC);
  set(SYSCLR_BUTTONLIGHT, 0xFFFFFF);
  set(SYSCLR_BUTTONMIDDLE, 0xCCCCCC);
  set(SYSCLR_BUTTONDARK, 0x808080);
  set(SYSCLR_BUTTONDEFAULT, 0x000000);
  set(SYSCLR_TITLEBOTTOM, 0x808080);
  set(SYSCLR_SHADOW, 0x808080);
  set(SYSCLR_ICONTEXT, 0x000000);
  set(SYSCLR_DIALOGBACKGROUND, 0xCCCCCC);
  set(SYSCLR_HILITEFOREGROUND, 0xFFFFFF);
  set(SYSCLR_HILITEBACKGROUND, 0x000080);
  set(SYSCLR_INACTIVETITLETEXTBGND, 0xCCCCCC);
  set(SYSCLR_ACTIVETITLETEXTBGND, 0x000080);
  set(SYSCLR_INACTIVETITLETEXT, 0x404040);
  set(SYSCLR_ACTIVETITLETEXT, 0xFFFFFF);
  set(SYSCLR_OUTPUTTEXT, 0x000000);
  set(SYSCLR_WINDOWSTATICTEXT, 0x000000);
  set(SYSCLR_SCROLLBAR, 0xE0E0E0);
  set(SYSCLR_BACKGROUND, 0x808080);
  set(SYSCLR_ACTIVETITLE, 0x000080);
  set(SYSCLR_INACTIVETITLE, 0xCCCCCC);
  set(SYSCLR_MENU, 0xCCCCCC);
  set(SYSCLR_WINDOW, 0xFFFFFF);
  set(SYSCLR_WINDOWFRAME, 0x404040);
  set(SYSCLR_MENUTEXT, 0x000000);
  set(SYSCLR_WINDOWTEXT, 0x000000);
  set(SYSCLR_TITLETEXT, 0xFFFFFF);
  set(SYSCLR_ACTIVEBORDER, 0xCCCCCC);
  set(SYSCLR_INACTIVEBORDER, 0xCCCCCC);
  set(SYSCLR_APPWORKSPACE, 0xFFFFFF);
  set(SYSCLR_HELPBACKGROUND, 0xFFFFFF);
  set(SYSCLR_HELPTEXT, 0x000000);
  set(SYSCLR_HELPHILITE, 0x000080);
  return c;
}

// Guarded by a lock of their own so that they can be read from anywhere, whatever lock
// the caller holds.
struct SystemColors {
  std::mutex mutex;
  SysColors colors = DefaultSysColors();

  static SystemColors& Instance() {
    static SystemColors colors;
    return colors;
  }
};

}  // namespace

void SetLastError(ULONG code, ULONG severity) { tLastError = MAKEERRORID(severity, code); }

ERRORID TakeLastError() {
  const ERRORID error = tLastError;
  tLastError = 0;
  return error;
}

bool IsSystemColor(LONG clr) { return clr >= kFirstSysColor && clr <= kLastSysColor; }

LONG SystemColor(LONG clr) {
  if (!IsSystemColor(clr)) return RGB_ERROR;
  SystemColors& s = SystemColors::Instance();
  std::lock_guard lock(s.mutex);
  return s.colors[clr - kFirstSysColor];
}

void SetSystemColors(bool reset, const std::vector<std::pair<LONG, LONG>>& changes) {
  SystemColors& s = SystemColors::Instance();
  std::lock_guard lock(s.mutex);
  if (reset) s.colors = DefaultSysColors();
  for (const auto& [clr, rgb] : changes) s.colors[clr - kFirstSysColor] = rgb;
}

}  // namespace os2gpi
