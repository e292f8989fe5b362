// Menus from templates: WinLoadMenu (an RT_MENU resource) and WinCreateMenu (a template
// in memory, or none for an empty menu). The template is read whole first; only a sound
// one becomes windows: a WC_MENU window with id FID_MENU (a frame's action bar when its
// parent is a frame) and one WC_MENU window for each submenu, owned by its menu.
#include <cstring>
#include <memory>

#include "menu_items.h"
#include "os2.h"

namespace os2pm {
namespace {

constexpr size_t kLevelHeader = 10;  // MT: len, codepage, reserved, cMti
constexpr size_t kItemHeader = 6;    // MTI: afStyle, afAttribute, idItem

USHORT U16(const BYTE* p) { return USHORT(p[0] | p[1] << 8); }
ULONG U32(const BYTE* p) {
  return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24;
}

// One level at p with at most avail bytes; its length in *used.
bool ParseLevel(const BYTE* p, size_t avail, int depth, USHORT& codepage,
                std::vector<MenuTemplateItem>& items, size_t& used) {
  if (avail < kLevelHeader || depth > kMaxMenuDepth) return false;
  const size_t len = U32(p);
  if (len < kLevelHeader || len > avail) return false;
  codepage = U16(p + 4);
  const USHORT count = U16(p + 8);
  size_t off = kLevelHeader;
  for (USHORT i = 0; i < count; ++i) {
    if (len - off < kItemHeader) return false;
    MenuTemplateItem item;
    item.style = U16(p + off);
    item.attribute = U16(p + off + 2);
    item.id = U16(p + off + 4);
    off += kItemHeader;
    const void* nul = std::memchr(p + off, 0, len - off);
    if (!nul) return false;
    const size_t textLen = static_cast<const BYTE*>(nul) - (p + off);
    item.text.assign(reinterpret_cast<const char*>(p + off), textLen);
    off += textLen + 1;
    if (item.style & MIS_SUBMENU) {
      USHORT subCodepage = 0;
      size_t subLen = 0;
      if (!ParseLevel(p + off, len - off, depth + 1, subCodepage, item.submenu, subLen))
        return false;
      off += subLen;
    }
    items.push_back(std::move(item));
  }
  if (off != len) return false;
  used = len;
  return true;
}

bool IsFrameLocked(HWND hwnd) {
  const Window* w = FindWindow(hwnd);
  return w && w->cls && (w->cls->style & CS_FRAME);
}

HWND CreateMenuWindow(HWND parent, HWND owner, ULONG id, ULONG style) {
  return WinCreateWindow(parent, WC_MENU, "", style, 0, 0, 0, 0, owner, HWND_TOP, id, nullptr,
                         nullptr);
}

// The windows of one level: the menu, then its submenus (owned by it, so that they go
// with it). NULLHANDLE, with nothing left behind, when a window cannot be made.
HWND BuildMenu(HWND parent, HWND owner, ULONG id, ULONG style, USHORT codepage,
               const std::vector<MenuTemplateItem>& items) {
  const HWND hwnd = CreateMenuWindow(parent, owner, id, style);
  if (!hwnd) return NULLHANDLE;
  auto data = std::make_shared<MenuData>();
  data->codepage = codepage;
  for (const MenuTemplateItem& t : items) {
    MenuItemData item{t.style, t.attribute, t.id, t.text, NULLHANDLE};
    if (t.style & MIS_SUBMENU) {
      item.submenu = BuildMenu(HWND_OBJECT, hwnd, t.id, 0, codepage, t.submenu);
      if (!item.submenu) {
        WinDestroyWindow(hwnd);
        return NULLHANDLE;
      }
    }
    data->items.push_back(std::move(item));
  }
  std::lock_guard lock(K().mutex);
  Window* w = FindWindow(hwnd);
  if (!w) return NULLHANDLE;
  w->menu = std::move(data);
  return hwnd;
}

// A frame's menu is its visible action bar; any other menu is a hidden pop-up. The
// parent owns the menu unless it is the desktop or the object window.
HWND BuildTopMenu(HWND hwndParent, const MenuTemplate& t) {
  bool frame = false;
  HWND owner = NULLHANDLE;
  {
    std::lock_guard lock(K().mutex);
    const Window* parent = FindWindowOrErrorLocked(hwndParent);
    if (parent == nullptr) return NULLHANDLE;
    frame = IsFrameLocked(parent->hwnd);
    if (parent->hwnd != K().desktop && parent->hwnd != K().object) owner = parent->hwnd;
  }
  const ULONG style = frame ? (MS_ACTIONBAR | WS_VISIBLE) : 0;
  return BuildMenu(hwndParent, owner, FID_MENU, style, t.codepage, t.items);
}

}  // namespace

bool ParseMenuTemplate(const BYTE* data, size_t cb, MenuTemplate& out) {
  if (!data) return false;
  MenuTemplate t;
  size_t used = 0;
  if (!ParseLevel(data, cb, 0, t.codepage, t.items, used)) return false;
  out = std::move(t);
  return true;
}

MenuData* MenuDataLocked(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return w ? w->menu.get() : nullptr;
}

}  // namespace os2pm

using namespace os2pm;

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  ULONG cb = 0;
  PVOID data = nullptr;
  if (DosQueryResourceSize(hmod, RT_MENU, idMenu, &cb) != NO_ERROR ||
      DosGetResource(hmod, RT_MENU, idMenu, &data) != NO_ERROR) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  MenuTemplate t;
  const bool sound = ParseMenuTemplate(static_cast<const BYTE*>(data), cb, t);
  DosFreeResource(data);
  if (!sound) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  return BuildTopMenu(hwndFrame, t);
}

HWND WinCreateMenu(HWND hwndParent, PVOID lpmt) {
  MenuTemplate t;
  if (lpmt) {
    // The template's own first field gives its size.
    const auto* bytes = static_cast<const BYTE*>(lpmt);
    if (!ParseMenuTemplate(bytes, U32(bytes), t)) {
      SetLastError(PMERR_INVALID_PARAMETER);
      return NULLHANDLE;
    }
  }
  return BuildTopMenu(hwndParent, t);
}
