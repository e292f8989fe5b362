// The items of a menu window, as WinLoadMenu and WinCreateMenu read them from a menu
// template (MT, resources.h). The record hangs on the menu's Window (Window::menu) and is
// what the menu class works on: the items' texts, ids, styles and attributes, and for a
// submenu item the submenu's own menu window.
#pragma once
#include <string>
#include <vector>

#include "kernel.h"

namespace os2pm {

struct MenuItemData {
  USHORT style = 0;      // MIS_ flags
  USHORT attribute = 0;  // MIA_ flags
  USHORT id = 0;         // MID_NONE for separators
  std::string text;
  HWND submenu = NULLHANDLE;  // MIS_SUBMENU: a WC_MENU window owned by this menu
  ULONG hItem = 0;            // MIS_BITMAP: the bitmap drawn for the item
};

struct MenuData {
  USHORT codepage = 0;
  std::vector<MenuItemData> items;
  USHORT defaultItem = USHORT(MIT_NONE);  // MM_SETDEFAULTITEMID
};

// A menu template as read, before any window exists.
struct MenuTemplateItem {
  USHORT style = 0;
  USHORT attribute = 0;
  USHORT id = 0;
  std::string text;
  std::vector<MenuTemplateItem> submenu;
};
struct MenuTemplate {
  USHORT codepage = 0;
  std::vector<MenuTemplateItem> items;
};

// Reads a template of cb bytes: every level's length must lie inside its parent and be
// used exactly by its items, every text must end inside it, and submenus nest at most
// kMaxMenuDepth deep. False (out unchanged) for anything else.
constexpr int kMaxMenuDepth = 16;
bool ParseMenuTemplate(const BYTE* data, size_t cb, MenuTemplate& out);

// With K().mutex held: the items of a menu window, nullptr for other windows.
MenuData* MenuDataLocked(HWND hwnd);

}  // namespace os2pm
