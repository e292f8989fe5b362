// The main window's commands as a pop-up menu and an accelerator table, the dispatch of
// their command ids, and the four statements on menu items. The items' enabled state and
// check marks are the program's record of which commands may run now and of the options
// Lumora, AutoComments, extended selection, hidden buttons and the sort order.
#pragma once
#include "os2.h"

// Window id of the pop-up menu (MainPopupMenuId).
inline constexpr USHORT kMainPopupMenuWindowId = 2025;

// The menu item ids. The submenus carry their own item id as window id.
inline constexpr USHORT MenuSettings = 2050;
inline constexpr USHORT MenuFile = 2051;
inline constexpr USHORT MenuNew = 2052;
inline constexpr USHORT MenuOpen = 2053;
inline constexpr USHORT MenuSaveTo = 2054;
inline constexpr USHORT MenuFileDelete = 2055;
inline constexpr USHORT MenuTessaly = 2056;
inline constexpr USHORT MenuSearch = 2057;
inline constexpr USHORT MenuUnZip = 2058;
inline constexpr USHORT MenuView = 2059;
inline constexpr USHORT MenuViewSelected = 2060;
inline constexpr USHORT MenuViewComments = 2061;
inline constexpr USHORT MenuPrint = 2062;
inline constexpr USHORT MenuDelete = 2063;
inline constexpr USHORT MenuAdd = 2064;
inline constexpr USHORT MenuOptions = 2065;
inline constexpr USHORT MenuLumora = 2066;
inline constexpr USHORT MenuAutoComments = 2067;
inline constexpr USHORT MenuExtendedSelection = 2068;
inline constexpr USHORT MenuSavePosition = 2069;
inline constexpr USHORT MenuSelect = 2070;
inline constexpr USHORT MenuSelectAll = 2071;
inline constexpr USHORT MenuSelectNone = 2072;
inline constexpr USHORT MenuHelp = 2073;
inline constexpr USHORT MenuHelpIndex = 2074;
inline constexpr USHORT MenuHelpContents = 2075;
inline constexpr USHORT MenuGeneralHelp = 2076;
inline constexpr USHORT MenuHelpForHelp = 2077;
inline constexpr USHORT MenuKeysHelp = 2078;
inline constexpr USHORT MenuProductInformation = 2079;
inline constexpr USHORT MenuExit = 2080;
inline constexpr USHORT MenuHideButtons = 2081;
inline constexpr USHORT MenuFind = 2082;
inline constexpr USHORT MenuSort = 2083;
inline constexpr USHORT MenuSortNameDatePath = 2084;
inline constexpr USHORT MenuSortPathNameDate = 2085;
inline constexpr USHORT MenuSortDateNamePath = 2086;
inline constexpr USHORT MenuSortAscending = 2087;
inline constexpr USHORT MenuSortNone = 2088;
inline constexpr USHORT MenuZip2Exe = 2089;
inline constexpr USHORT MenuTest = 2090;
inline constexpr USHORT MenuExtract = 2091;
inline constexpr USHORT MenuRepository = 2092;
inline constexpr USHORT MenuSortExtNameDatePath = 2093;

inline constexpr USHORT kMenuFirstItemId = MenuSettings;
inline constexpr USHORT kMenuLastItemId = MenuSortExtNameDatePath;

// Builds MainPopupMenu (window id 2025) with its items, texts from the language library,
// and their initial attributes. Does nothing while the menu exists.
void CreateMainWindowMenu();
// Builds the accelerator table (73 keys) and makes it MainFrame's table; a table the
// main window had before is removed and destroyed.
void CreateMainAccelTable();


// Runs the command of a menu item id. A disabled item gives the WA_NOTE alarm and
// nothing else; an id that is no menu item (a button's) does nothing.
void DoMenuCommand(USHORT id);

// The item statements: found in any submenu of the menu. Enable non-zero clears
// MIA_DISABLED, zero sets it; check non-zero sets MIA_CHECKED, zero clears it.
void EnableMenuItem(HWND menu, USHORT id, LONG enable);
void CheckMenuItem(HWND menu, USHORT id, LONG check);
// Non-zero when the item's MIA_DISABLED bit is clear (also for an id the menu lacks).
LONG IsMenuItemEnabled(HWND menu, USHORT id);
// Non-zero when the item's MIA_CHECKED bit is set.
LONG IsMenuItemChecked(HWND menu, USHORT id);
