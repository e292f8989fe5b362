// Items of menu windows found by id, through submenus too, and what the menu class's
// files ask of an item: whether it can be selected and its mnemonic.
#include <cctype>

#include "menu_class.h"

namespace os2pm::menu {

namespace {

// Looks through the menu's own items before going down into submenus, so an id held both by the
// second item here and inside the first item's submenu is found here. Of equal ids in one menu the
// first wins.
bool FindLocked(HWND menu, USHORT id, bool deep, int depth, ItemRef& out) {
  const MenuData* data = MenuDataLocked(menu);
  // The depth limit also ends a ring of submenus that lead back to each other; the test further
  // down catches just a menu that names itself.
  if (data == nullptr || depth > kMaxMenuDepth) return false;
  for (size_t i = 0; i < data->items.size(); ++i) {
    if (data->items[i].id == id) {
      out = ItemRef{menu, static_cast<int>(i)};
      return true;
    }
  }
  if (!deep) return false;
  for (const MenuItemData& item : data->items) {
    if (item.submenu != NULLHANDLE && item.submenu != menu &&
        FindLocked(item.submenu, id, true, depth + 1, out))
      return true;
  }
  return false;
}

}  // namespace

bool FindItemLocked(HWND menu, USHORT id, bool deep, ItemRef& out) {
  return FindLocked(menu, id, deep, 0, out);
}

// The pointer leads into the items vector: use it under the same lock and before an insert or
// erase there.
MenuItemData* ItemLocked(const ItemRef& ref) {
  MenuData* data = MenuDataLocked(ref.menu);
  if (data == nullptr || ref.index < 0 || static_cast<size_t>(ref.index) >= data->items.size())
    return nullptr;
  return &data->items[static_cast<size_t>(ref.index)];
}

std::vector<MenuItemData> ItemsOf(HWND menu) {
  std::lock_guard lock(K().mutex);
  const MenuData* data = MenuDataLocked(menu);
  return data != nullptr ? data->items : std::vector<MenuItemData>{};
}

bool IsActionBar(HWND menu) { return (WinQueryWindowULong(menu, QWL_STYLE) & MS_ACTIONBAR) != 0; }

bool IsSelectable(const MenuItemData& item) { return !(item.style & (MIS_SEPARATOR | MIS_STATIC)); }

char MnemonicOf(const std::string& text) {
  // A tilde at the very end marks nothing, and an empty text gives 0. "A~~B~C" steps over the pair
  // and gives 'c'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '~') continue;
    if (text[i + 1] == '~') {
      ++i;  // "~~" is a tilde of its own
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

int ItemWithMnemonic(const std::vector<MenuItemData>& items, char ch) {
  const char want = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // MnemonicOf gives 0 for a text without a mark, so a 0 let through would match the first such
  // item.
  if (want == 0) return -1;
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItemData& item = items[i];
    if ((item.style & MIS_BITMAP) || !IsSelectable(item)) continue;
    if (MnemonicOf(item.text) == want) return static_cast<int>(i);
  }
  return -1;
}

bool IsMenuWindow(HWND hwnd) {
  static const std::string kMenuClass = ClassKey(WC_MENU);
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindow(hwnd);
  return w != nullptr && w->cls != nullptr && w->cls->name == kMenuClass;
}

std::shared_ptr<MenuState> StateOf(HWND menu) { return ClassState<MenuState>(menu); }

}  // namespace os2pm::menu
