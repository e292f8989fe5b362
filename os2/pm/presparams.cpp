// Presentation parameters: a window's own values, else the first found along its owner
// chain and then its parent chain up to the desktop. A change is announced with
// WM_PRESPARAMCHANGED to the window and to every window that inherits the value from it,
// and each of them is repainted.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel.h"
#include "os2/pmgpi.h"

namespace os2pm {
namespace {

const PresParam* OwnParam(const Window& w, ULONG id) {
  if (id == 0) return nullptr;
  for (const PresParam& p : w.presParams) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

struct Found {
  const Window* window = nullptr;
  const PresParam* param = nullptr;
};

// Depth first: the window, then what its owner finds, then what its parent finds. Each
// window is looked at once, so a loop of owners cannot recurse for ever.
Found ResolveLocked(const Window& w, ULONG id1, ULONG id2, bool inherit,
                    std::vector<HWND>& visited) {
  if (std::find(visited.begin(), visited.end(), w.hwnd) != visited.end()) return {};
  visited.push_back(w.hwnd);
  if (const PresParam* p = OwnParam(w, id1)) return {&w, p};
  if (const PresParam* p = OwnParam(w, id2)) return {&w, p};
  if (!inherit) return {};
  for (HWND next : {w.owner, w.parent}) {
    if (const Window* n = next ? FindWindow(next) : nullptr) {
      Found f = ResolveLocked(*n, id1, id2, true, visited);
      if (f.param) return f;
    }
  }
  return {};
}

Found ResolveLocked(const Window& w, ULONG id, bool inherit) {
  std::vector<HWND> visited;
  return ResolveLocked(w, id, 0, inherit, visited);
}

void PreOrderLocked(HWND hwnd, std::vector<HWND>& out) {
  const Window* w = FindWindow(hwnd);
  if (!w) return;
  out.push_back(hwnd);
  for (HWND child : w->children) PreOrderLocked(child, out);
}

// The window `source` and then, in tree order, the windows whose value of id comes from
// it.
std::vector<HWND> InheritorsLocked(HWND source, ULONG id) {
  std::vector<HWND> all;
  PreOrderLocked(K().desktop, all);
  PreOrderLocked(K().object, all);
  std::vector<HWND> out{source};
  for (HWND hwnd : all) {
    if (hwnd == source) continue;
    const Window* w = FindWindow(hwnd);
    Found f = ResolveLocked(*w, id, true);
    if (f.window && f.window->hwnd == source) out.push_back(hwnd);
  }
  return out;
}

// Tells each window of the list, the changed one first, and repaints it.
void Announce(const std::vector<HWND>& windows, ULONG id) {
  for (HWND hwnd : windows) {
    WinSendMsg(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
}

// Colour ids whose value is an RGB value (a 3-byte value from a template reads as 4).
bool IsRgbColorId(ULONG id) {
  switch (id) {
    case PP_FOREGROUNDCOLOR:
    case PP_BACKGROUNDCOLOR:
    case PP_HILITEFOREGROUNDCOLOR:
    case PP_HILITEBACKGROUNDCOLOR:
    case PP_DISABLEDFOREGROUNDCOLOR:
    case PP_DISABLEDBACKGROUNDCOLOR:
    case PP_BORDERCOLOR:
    case PP_ACTIVECOLOR:
    case PP_INACTIVECOLOR:
    case PP_ACTIVETEXTFGNDCOLOR:
    case PP_ACTIVETEXTBGNDCOLOR:
    case PP_INACTIVETEXTFGNDCOLOR:
    case PP_INACTIVETEXTBGNDCOLOR:
    case PP_SHADOW:
    case PP_MENUFOREGROUNDCOLOR:
    case PP_MENUBACKGROUNDCOLOR:
    case PP_MENUHILITEFGNDCOLOR:
    case PP_MENUHILITEBGNDCOLOR:
    case PP_MENUDISABLEDFGNDCOLOR:
    case PP_MENUDISABLEDBGNDCOLOR:
      return true;
    default:
      return false;
  }
}

// The RGB value of a colour index: system colours and the default colour table.
bool IndexToRgb(LONG index, LONG& rgb) {
  static constexpr LONG kDefaultTable[16] = {RGB_WHITE,  RGB_BLUE,   RGB_RED,    RGB_PINK,
                                             RGB_GREEN,  RGB_CYAN,   RGB_YELLOW, RGB_BLACK,
                                             0x00808080, 0x00000080, 0x00800000, 0x00800080,
                                             0x00008000, 0x00008080, 0x00808000, 0x00CCCCCC};
  if (index >= SYSCLR_SHADOWHILITEBGND && index <= SYSCLR_HELPHILITE) {
    rgb = WinQuerySysColor(HWND_DESKTOP, index, 0);
    return rgb >= 0;
  }
  if (index == CLR_WHITE) return rgb = RGB_WHITE, true;
  if (index == CLR_BLACK) return rgb = RGB_BLACK, true;
  if (index >= 0 && index < 16) return rgb = kDefaultTable[index], true;
  return false;
}

}  // namespace
}  // namespace os2pm

using namespace os2pm;

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  if (id == 0 || cbParam == 0 || !pbParam) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<HWND> notify;
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return FALSE;
    const auto* bytes = static_cast<const BYTE*>(pbParam);
    std::vector<BYTE> value(bytes, bytes + cbParam);
    auto it = std::find_if(w->presParams.begin(), w->presParams.end(),
                           [id](const PresParam& p) { return p.id == id; });
    if (it != w->presParams.end()) {
      it->value = std::move(value);
    } else {
      w->presParams.push_back(PresParam{id, std::move(value)});
    }
    notify = InheritorsLocked(w->hwnd, id);
  }
  Announce(notify, id);
  return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs) {
  if (pulId) *pulId = 0;
  if (fs & ~QPF_VALIDFLAGS) {
    SetLastError(PMERR_INVALID_FLAG);
    return 0;
  }
  if ((id1 == 0 && id2 == 0) || cbBuf == 0 || !pbBuf) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<BYTE> value;
  ULONG idFound = 0;
  {
    std::lock_guard lock(K().mutex);
    const Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return 0;
    std::vector<HWND> visited;
    Found f = ResolveLocked(*w, id1, id2, !(fs & QPF_NOINHERIT), visited);
    if (!f.param) return 0;
    idFound = f.param->id;
    value = f.param->value;
  }
  const bool isIndex =
      (idFound == id1 && (fs & QPF_ID1COLORINDEX)) || (idFound == id2 && (fs & QPF_ID2COLORINDEX));
  if (isIndex) {
    LONG index = 0;
    LONG rgb = 0;
    if (value.size() != sizeof index) return 0;
    std::memcpy(&index, value.data(), sizeof index);
    if (!IndexToRgb(index, rgb)) return 0;
    value.assign(sizeof rgb, 0);
    std::memcpy(value.data(), &rgb, sizeof rgb);
  } else if (value.size() == 3 && IsRgbColorId(idFound)) {
    value.push_back(0);
  }
  // Every colour of a true-colour screen is pure, so QPF_PURERGBCOLOR refuses nothing.
  // A parameter without bytes (a window's creation block may hold one) copies nothing.
  const ULONG cb = pbBuf != nullptr ? std::min<ULONG>(cbBuf, ULONG(value.size())) : 0;
  if (cb != 0) std::memcpy(pbBuf, value.data(), cb);
  if (pulId) *pulId = idFound;
  return cb;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
  std::vector<HWND> notify;
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return FALSE;
    auto it = std::find_if(w->presParams.begin(), w->presParams.end(),
                           [id](const PresParam& p) { return p.id == id; });
    if (it == w->presParams.end()) {
      SetLastError(PMERR_PARAMETER_OUT_OF_RANGE, SEVERITY_WARNING);
      return FALSE;
    }
    notify = InheritorsLocked(w->hwnd, id);
    w->presParams.erase(it);
  }
  Announce(notify, id);
  return TRUE;
}
