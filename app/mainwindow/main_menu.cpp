// The pop-up menu of the main window: its items in insertion order, built once with
// texts from the language library, and the four statements on its items.
#include "mainwindow/main_menu.h"

#include <algorithm>
#include <span>

#include "app/globals.h"
#include "app/trace_log.h"
#include "app/window_placement.h"
#include "gui/window_ref.h"

namespace {

// One item: its id, its language text and its initial attributes; a separator has the
// id MID_NONE, a submenu its items.
struct MenuItemEntry {
  USHORT id;
  LONG text;
  USHORT attribute;
  std::span<const MenuItemEntry> submenu = {};
};

constexpr USHORT kSeparatorId = USHORT(MID_NONE);
constexpr USHORT D = MIA_DISABLED, C = MIA_CHECKED, H = MIA_HILITED;
constexpr MenuItemEntry kSeparator{kSeparatorId, 0, 0};

constexpr MenuItemEntry kFileItems[] = {
    {MenuOpen, 4001, D | C | H}, {MenuNew, 4002, 0},  {MenuSaveTo, 4003, D},
    {MenuZip2Exe, 4039, D},      {MenuTest, 4040, D}, {MenuExtract, 4041, D},
    {MenuRepository, 4042, 0},   kSeparator,          {MenuFileDelete, 4004, 0},
};
constexpr MenuItemEntry kViewItems[] = {
    {MenuViewSelected, 4009, D | C},
    {MenuViewComments, 4010, D},
};
constexpr MenuItemEntry kSortItems[] = {
    {MenuSortPathNameDate, 4033, C | H},
    {MenuSortNameDatePath, 4034, 0},
    {MenuSortDateNamePath, 4035, 0},
    {MenuSortExtNameDatePath, 4043, 0},
    {MenuSortNone, 4036, 0},
    {MenuSortAscending, 4037, C | H},
};
constexpr MenuItemEntry kOptionsItems[] = {
    {MenuLumora, 4015, 0},
    {MenuAutoComments, 4016, 0},
    {MenuExtendedSelection, 4017, 0},
    {MenuHideButtons, 4031, 0},
    kSeparator,
    {MenuSavePosition, 4018, 0},
};
constexpr MenuItemEntry kSelectItems[] = {
    {MenuSelectAll, 4020, D | C},
    {MenuSelectNone, 4021, D},
};
constexpr MenuItemEntry kHelpItems[] = {
    {MenuHelpIndex, 4023, 0},          {MenuHelpContents, 4024, 0}, {MenuGeneralHelp, 4025, 0},
    {MenuHelpForHelp, 4030, 0},        {MenuKeysHelp, 4026, 0},     kSeparator,
    {MenuProductInformation, 4027, D},
};
constexpr MenuItemEntry kPopupItems[] = {
    {MenuSettings, 4000, D},
    kSeparator,
    {MenuFile, 4005, 0, kFileItems},
    {MenuTessaly, 4006, D},
    {MenuSearch, 4007, 0},
    {MenuFind, 4032, D},
    kSeparator,
    {MenuUnZip, 4008, D},
    {MenuView, 4011, D, kViewItems},
    kSeparator,
    {MenuSort, 4038, D, kSortItems},
    {MenuPrint, 4012, D},
    {MenuDelete, 4013, D},
    kSeparator,
    {MenuAdd, 4014, D},
    kSeparator,
    {MenuOptions, 4019, 0, kOptionsItems},
    {MenuSelect, 4022, D, kSelectItems},
    kSeparator,
    {MenuHelp, 4028, 0, kHelpItems},
    kSeparator,
    {MenuExit, 4029, 0},
};

HWND NewMenu(USHORT windowId) {
  const HWND menu = WinCreateMenu(GuiObjectWindow.window, nullptr);
  if (menu != NULLHANDLE) WinSetWindowUShort(menu, QWS_ID, windowId);
  return menu;
}

void InsertItems(HWND menu, std::span<const MenuItemEntry> items) {
  for (const MenuItemEntry& entry : items) {
    MENUITEM item{};
    item.iPosition = MIT_END;
    item.id = entry.id;
    item.afAttribute = entry.attribute;
    GuiString text;
    if (entry.id == kSeparatorId) {
      item.afStyle = MIS_SEPARATOR;
    } else {
      item.afStyle = MIS_TEXT;
      text = WLS(entry.text);
    }
    if (!entry.submenu.empty()) {
      item.afStyle |= MIS_SUBMENU;
      item.hwndSubMenu = NewMenu(entry.id);
      if (item.hwndSubMenu == NULLHANDLE) continue;
      InsertItems(item.hwndSubMenu, entry.submenu);
    }
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item),
               MPFROMP(entry.id == kSeparatorId ? nullptr : text.text()));
  }
}

// Sets the attribute bits under the mask of the item, found in any submenu.
void SetItemAttribute(HWND menu, USHORT id, USHORT mask, bool set) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(mask, set ? mask : 0));
}

LONG ItemAttribute(HWND menu, USHORT id, USHORT mask) {
  return LONG(
      SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(mask))));
}

}  // namespace

void CreateMainWindowMenu() {
  CurrentProcedure = "CreateMainWindowMenu";
  if (MainPopupMenu != NULLHANDLE) return;
  const HWND menu = NewMenu(kMainPopupMenuWindowId);
  if (menu == NULLHANDLE) return;
  InsertItems(menu, kPopupItems);
  MainPopupMenu = menu;
}

void EnableMenuItem(HWND menu, USHORT id, LONG enable) {
  TracedRoutine routine("EnableMenuItem");
  SetItemAttribute(menu, id, MIA_DISABLED, enable == 0);
}

void CheckMenuItem(HWND menu, USHORT id, LONG check) {
  TracedRoutine routine("CheckMenuItem");
  SetItemAttribute(menu, id, MIA_CHECKED, check != 0);
}

LONG IsMenuItemEnabled(HWND menu, USHORT id) {
  TracedRoutine routine("IsMenuItemEnabled");
  return ItemAttribute(menu, id, MIA_DISABLED) == 0 ? 1 : 0;
}

LONG IsMenuItemChecked(HWND menu, USHORT id) {
  TracedRoutine routine("IsMenuItemChecked");
  return ItemAttribute(menu, id, MIA_CHECKED) != 0 ? 1 : 0;
}
