// The pop-up menu of the main window: its items in insertion order, built once with
// texts from the language library, and the four statements on its items.
#include "mainwindow/main_menu.h"

#include <algorithm>
#include <span>

#include "app/globals.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/window_placement.h"
#include "gui/window_ref.h"
#include "qlnls_texts.h"

namespace {

// One item: its id, its language text and its initial attributes; a separator has the
// id MID_NONE, a submenu its items.
struct MenuItemEntry {
  USHORT id;
  LONG text;
  USHORT attribute;
  // Empty means a plain item or separator. A span only refers to its table, so the submenu tables
  // are defined before kPopupItems and live as long as the program.
  std::span<const MenuItemEntry> submenu = {};
};

constexpr USHORT kSeparatorId = USHORT(MID_NONE);
// Shorthand for the attribute column below; the bits combine with |, and 0 means enabled,
// unchecked and not highlighted.
constexpr USHORT D = MIA_DISABLED, C = MIA_CHECKED, H = MIA_HILITED;
constexpr MenuItemEntry kSeparator{kSeparatorId, 0, 0};

constexpr MenuItemEntry kFileItems[] = {
    {MenuOpen, TXT_MENU_OPEN, D | C | H},
    {MenuNew, TXT_MENU_NEW, 0},
    {MenuSaveTo, TXT_MENU_SAVE_TO, D},
    {MenuZip2Exe, TXT_MENU_ZIP2EXE, D},
    {MenuTest, TXT_MENU_TEST, D},
    {MenuExtract, TXT_MENU_EXTRACT, D},
    {MenuRepository, TXT_MENU_REPOSITORY, 0},
    kSeparator,
    {MenuFileDelete, TXT_MENU_FILE_DELETE, 0},
};
constexpr MenuItemEntry kViewItems[] = {
    {MenuViewSelected, TXT_MENU_VIEW_SELECTED, D | C},
    {MenuViewComments, TXT_MENU_VIEW_COMMENTS, D},
};
// MainSort reads its order from these check marks, so the initial marks amount to a sort by path,
// name and date, ascending.
constexpr MenuItemEntry kSortItems[] = {
    {MenuSortPathNameDate, TXT_MENU_SORT_PATH_NAME_DATE, C | H},
    {MenuSortNameDatePath, TXT_MENU_SORT_NAME_DATE_PATH, 0},
    {MenuSortDateNamePath, TXT_MENU_SORT_DATE_NAME_PATH, 0},
    {MenuSortExtNameDatePath, TXT_MENU_SORT_EXT_NAME_DATE_PATH, 0},
    {MenuSortNone, TXT_MENU_SORT_NONE, 0},
    {MenuSortAscending, TXT_MENU_SORT_ASCENDING, C | H},
};
constexpr MenuItemEntry kOptionsItems[] = {
    {MenuLumora, TXT_MENU_LUMORA, 0},
    {MenuAutoComments, TXT_MENU_AUTOCOMMENTS, 0},
    {MenuExtendedSelection, TXT_MENU_EXTENDED_SELECTION, 0},
    {MenuHideButtons, TXT_MENU_HIDE_BUTTONS, 0},
    kSeparator,
    {MenuSavePosition, TXT_MENU_SAVE_POSITION, 0},
};
constexpr MenuItemEntry kSelectItems[] = {
    {MenuSelectAll, TXT_MENU_SELECT_ALL, D | C},
    {MenuSelectNone, TXT_MENU_SELECT_NONE, D},
};
constexpr MenuItemEntry kHelpItems[] = {
    {MenuHelpIndex, TXT_MENU_HELP_INDEX, 0},
    {MenuHelpContents, TXT_MENU_HELP_CONTENTS, 0},
    {MenuGeneralHelp, TXT_MENU_GENERAL_HELP, 0},
    {MenuHelpForHelp, TXT_MENU_HELP_FOR_HELP, 0},
    {MenuKeysHelp, TXT_MENU_KEYS_HELP, 0},
    kSeparator,
    {MenuProductInformation, TXT_MENU_PRODUCT_INFORMATION, D},
};
// Entries marked D stay greyed until EnableMenuItem clears the bit; MainSort, for one, returns at
// once while MenuSort is disabled.
constexpr MenuItemEntry kPopupItems[] = {
    {MenuSettings, TXT_MENU_SETTINGS, D},
    kSeparator,
    {MenuFile, TXT_MENU_FILE, 0, kFileItems},
    {MenuTessaly, TXT_MENU_CHECKOUT, D},
    {MenuSearch, TXT_MENU_SEARCH, 0},
    {MenuFind, TXT_MENU_FIND, D},
    kSeparator,
    {MenuUnZip, TXT_MENU_UNZIP, D},
    {MenuView, TXT_MENU_VIEW, D, kViewItems},
    kSeparator,
    {MenuSort, TXT_MENU_SORT, D, kSortItems},
    {MenuPrint, TXT_MENU_PRINT, D},
    {MenuDelete, TXT_MENU_DELETE, D},
    kSeparator,
    {MenuAdd, TXT_MENU_ADD, D},
    kSeparator,
    {MenuOptions, TXT_MENU_OPTIONS, 0, kOptionsItems},
    {MenuSelect, TXT_MENU_SELECT, D, kSelectItems},
    kSeparator,
    {MenuHelp, TXT_MENU_HELP, 0, kHelpItems},
    kSeparator,
    {MenuExit, TXT_MENU_EXIT, 0},
};

// The menu starts empty, and since WinCreateMenu takes no id, the id is set afterwards. Returns
// NULLHANDLE when creation fails, which both callers check.
HWND NewMenu(USHORT windowId) {
  const HWND menu = WinCreateMenu(GuiObjectWindow.window, nullptr);
  if (menu != NULLHANDLE) WinSetWindowUShort(menu, QWS_ID, windowId);
  return menu;
}

// Works depth first: a submenu is created and filled by recursion before the item that opens it is
// inserted into its parent.
void InsertItems(HWND menu, std::span<const MenuItemEntry> items) {
  for (const MenuItemEntry& entry : items) {
    MENUITEM item{};
    // Appending each item keeps the menu in table order.
    item.iPosition = MIT_END;
    item.id = entry.id;
    item.afAttribute = entry.attribute;
    // Declared outside the branches because the message below passes a pointer into it, which must
    // stay valid until WinSendMsg returns.
    GuiString text;
    if (entry.id == kSeparatorId) {
      item.afStyle = MIS_SEPARATOR;
    } else {
      item.afStyle = MIS_TEXT;
      text = WLS(entry.text);
    }
    if (!entry.submenu.empty()) {
      item.afStyle |= MIS_SUBMENU;
      // The submenu window gets the same id as the item that opens it.
      item.hwndSubMenu = NewMenu(entry.id);
      // Without its submenu window the entry is left out entirely, and the remaining items are
      // still inserted.
      if (item.hwndSubMenu == NULLHANDLE) continue;
      InsertItems(item.hwndSubMenu, entry.submenu);
    }
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item),
               MPFROMP(entry.id == kSeparatorId ? nullptr : text.text()));
  }
}

// Sets the attribute bits under the mask of the item, found in any submenu.
void SetItemAttribute(HWND menu, USHORT id, USHORT mask, bool set) {
  // TRUE extends the search to submenus, so callers can pass the top menu. Only bits under the
  // mask change: the second short is the mask itself to set them, 0 to clear them.
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(mask, set ? mask : 0));
}

// Returns the item's bits under the mask, 0 when none is set; submenus are searched here too.
LONG ItemAttribute(HWND menu, USHORT id, USHORT mask) {
  return LONG(
      SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(mask))));
}

}  // namespace

void CreateMainWindowMenu() {
  EnterProcedure("CreateMainWindowMenu");
  // A repeated call keeps the existing menu, along with the check marks and enabled states set
  // since.
  if (MainPopupMenu != NULLHANDLE) return;
  const HWND menu = NewMenu(kMainPopupMenuWindowId);
  if (menu == NULLHANDLE) return;
  InsertItems(menu, kPopupItems);
  // Published only after filling, so a non-null MainPopupMenu has already been through
  // InsertItems; after a failed creation it stays NULLHANDLE and a later call tries again.
  MainPopupMenu = menu;
}

void EnableMenuItem(HWND menu, USHORT id, LONG enable) {
  TracedRoutine routine("EnableMenuItem");
  // The sense is inverted because the attribute means disabled: enable 0 sets MIA_DISABLED, any
  // other value clears it.
  SetItemAttribute(menu, id, MIA_DISABLED, enable == 0);
}

void CheckMenuItem(HWND menu, USHORT id, LONG check) {
  TracedRoutine routine("CheckMenuItem");
  SetItemAttribute(menu, id, MIA_CHECKED, check != 0);
}

LONG IsMenuItemEnabled(HWND menu, USHORT id) {
  TracedRoutine routine("IsMenuItemEnabled");
  // A clear MIA_DISABLED bit gives 1, a set one 0.
  return ItemAttribute(menu, id, MIA_DISABLED) == 0 ? 1 : 0;
}

LONG IsMenuItemChecked(HWND menu, USHORT id) {
  TracedRoutine routine("IsMenuItemChecked");
  // Reduces the raw attribute bit to 1 or 0, so callers need not know its value.
  return ItemAttribute(menu, id, MIA_CHECKED) != 0 ? 1 : 0;
}
