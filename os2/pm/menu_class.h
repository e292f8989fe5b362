// What the files of the menu class (WC_MENU) share: finding items by id, the items'
// geometry, painting, and menu mode (the open menus, the selection, the mouse and keys
// while a menu is in use).
#pragma once
#include <vector>

#include "menu_items.h"
#include "os2/pmmenu.h"

namespace os2pm::menu {

// Sent (or put in place of a key by the frame) to a menu: starts menu mode on it with the
// item of id mp1 chosen from the keyboard: its submenu opens, or its command is given.
constexpr ULONG kOpenItemMessage = 0x0FFF0010;

// The menu window holding an item, and the item's index there.
struct ItemRef {
  HWND menu = NULLHANDLE;
  int index = -1;
};

// With K().mutex held: the item with this id in the menu, or with deep in its submenus
// too (depth-first, at most kMaxMenuDepth levels). False when there is none.
bool FindItemLocked(HWND menu, USHORT id, bool deep, ItemRef& out);
// With K().mutex held: the item a reference names, or nullptr when it is gone.
MenuItemData* ItemLocked(const ItemRef& ref);

// A copy of the menu's items (none for a window that is not a menu).
std::vector<MenuItemData> ItemsOf(HWND menu);
bool IsActionBar(HWND menu);
// An item the selection can rest on: no separator and no static text.
bool IsSelectable(const MenuItemData& item);
// The mnemonic of an item's text ("~F" gives 'f'), 0 for none.
char MnemonicOf(const std::string& text);
// The first item whose mnemonic is ch (any case), -1 for none.
int ItemWithMnemonic(const std::vector<MenuItemData>& items, char ch);

// The items' rectangles in the menu's coordinates and the size the menu wants. An action
// bar lays its items out in one row across its present width (an action bar of pictures
// only, as the frame's controls are, shares its width among them); other menus stack
// their items in columns (MIS_BREAK starts a new one).
struct Geometry {
  SIZEL size{0, 0};
  std::vector<RECTL> items;
};
Geometry Measure(HWND menu);
// The index of the item under the point (menu coordinates), -1 for none.
int ItemAt(const Geometry& g, POINTL pt);

void Paint(HWND menu);

// The MM_ messages about items (menu_item_messages.cpp); false for any other message.
bool ItemMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result);
// A window of the menu class.
bool IsMenuWindow(HWND hwnd);

// The private record of each menu window: the selected item.
struct MenuState {
  int selected = -1;
};
std::shared_ptr<MenuState> StateOf(HWND menu);

// Menu mode (menu_mode.cpp), on the thread that owns the menus.
bool InMenuMode();
// The mouse and key messages a menu gets; true when menu mode used them.
bool MouseMessage(HWND menu, ULONG msg, MPARAM mp1);
bool KeyMessage(HWND menu, MPARAM mp1, MPARAM mp2);
// Starts menu mode on the menu: WM_INITMENU to its owner first. A pop-up is shown by the
// caller after this; buttons are the PU_MOUSEBUTTONn flags that choose.
void BeginMenuMode(HWND root, bool popup, ULONG buttons, bool pressed);
// Ends menu mode: every open menu closes (WM_MENUEND), capture and keys go back.
void EndMenuMode();
// MM_STARTMENUMODE and kOpenItemMessage.
void StartFromKeyboard(HWND menu, bool showSubmenu);
void OpenItemFromKeyboard(HWND menu, USHORT id);
// Selects the item (index -1: none) in an open menu, telling the owner (WM_MENUSELECT).
void SelectItem(HWND menu, int index);
// The menu is going: menu mode ends when it was one of the open menus.
void MenuDestroyed(HWND menu);

// Places the menu (its size from Measure) as a window of the desktop above every other:
// at (x, y) in desktop coordinates (its lower left corner), kept on the desktop.
void ShowAsPopup(HWND menu, LONG x, LONG y, bool constrain);
void HideMenu(HWND menu);

}  // namespace os2pm::menu
