// DoMenuCommand: the one way from a menu item id (menu, accelerator or button) to its
// command. A disabled item only sounds the note alarm; an id that is no item does nothing.
#include <string>

#include "../resources/dialogs/find_window_ids.h"
#include "app/globals.h"
#include "app/trace_log.h"
#include "gui/app.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/properties.h"
#include "gui/thread.h"
#include "extract/extraction.h"
#include "mainwindow/find_window.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/main_events.h"
#include "mainwindow/main_menu.h"
#include "mainwindow/main_open.h"
#include "mainwindow/main_sort.h"
#include "settings/product_info.h"
#include "settings/settings_window.h"

namespace {

// Property number through which ToggleOption sets the check state of a box.
constexpr USHORT kCheckStateProperty = 15;
constexpr USHORT kKeysHelpPanel = 5030;
constexpr USHORT kGeneralHelpPanel = 5000;

// The five sort orders, of which exactly one is checked.
constexpr USHORT kSortOrderItems[] = {MenuSortPathNameDate, MenuSortNameDatePath,
                                     MenuSortDateNamePath, MenuSortExtNameDatePath, MenuSortNone};

// Starts the sort on its own thread and keeps the handle in ThdMainSortHandle. While MenuSort is
// disabled no thread starts, but the marks the callers have just set stay as they are.
void StartSortWhenEnabled() {
  if (IsMenuItemEnabled(MainPopupMenu, MenuSort))
    ThdMainSortHandle = GuiThreadStart(ThdMainSort, ThreadStackSize, MainFrame);
}

// Rewrites all five marks, so whichever order was checked before is cleared without having to be
// known. The chosen id must be in kSortOrderItems, otherwise no order would be left checked.
// Choosing the order that is already checked keeps its mark and still starts a sort.
void ChooseSortOrder(USHORT chosen) {
  for (USHORT item : kSortOrderItems) CheckMenuItem(MainPopupMenu, item, item == chosen ? 1 : 0);
  // Comes after the marks, so a sort thread started here cannot run while the old order is still
  // checked.
  StartSortWhenEnabled();
}

// The menu's mark is itself the state: checked becomes 0, unchecked becomes 1, and the sort starts
// only after the change.
void ToggleSortDirection() {
  CheckMenuItem(MainPopupMenu, MenuSortAscending,
                IsMenuItemChecked(MainPopupMenu, MenuSortAscending) ? 0 : 1);
  StartSortWhenEnabled();
}

// Toggles an option's check mark and the main window's box that mirrors it.
void ToggleOption(USHORT item, LONG boxId) {
  // Read once from the menu and written to both places, so a box that was out of step with its
  // item agrees with it again afterwards.
  const SHORT check = IsMenuItemChecked(MainPopupMenu, item) ? 0 : 1;
  CheckMenuItem(MainPopupMenu, item, check);
  GuiWindowRef box;
  GuiControlFromId(MainFrame, box, boxId, "Checkbox");
  GuiSetProperty(box, kCheckStateProperty, check);
}

void SaveMainWindowPosition() {
  // The two keys keep separate positions for the window with its buttons and without them, so
  // saving one layout leaves the other's entry alone.
  WinStoreWindowPos("Quillarn",
                    MainButtonsShown == 1 ? "Main Window Settings" : "Main Hide Buttons Settings",
                    MainFrame.window);
}

// The help requests all start from the application's own help library.
template <typename Request>
void Help(Request request) {
  // Set anew for each request, so a library set earlier for another window does not carry over
  // into this one.
  GuiSetHelpLibrary(nullptr, NULLHANDLE);
  request();
}

void RunFindWindow() {
  // Disabled before the modal window appears and worked out again by SetMainButtons once it has
  // closed; an early return between the two would leave the buttons disabled.
  MainDisableZipChangeButtons();
  GuiDefineFrame(FindFrame, DLG_FIND, "Dialog", FindFrameDlgProc, 0);
  GuiShowModal(FindFrame, GuiDesktop());
  SetMainButtons();
}

}  // namespace

void DoMenuCommand(USHORT id) {
  CurrentProcedure = "DoMenuCommand";
  // Logged ahead of the enabled test, so refused ids are handed to the log too.
  LogCall(std::to_string(id).c_str());
  // The menu item's state decides for accelerators and buttons as well, so disabling the item is
  // enough to block its command on every route through here.
  if (!IsMenuItemEnabled(MainPopupMenu, id)) {
    WinAlarm(HWND_DESKTOP, WA_NOTE);
    return;
  }
  switch (id) {
    case MenuUnZip:
      MainUnZip();
      break;
    case MenuRepository:
      MoveZipFileToRepository();
      break;
    case MenuNew:
      MainNew();
      break;
    case MenuOpen:
      // StartOpenThread in services.cpp makes this same start with the same handle, so the two
      // have to change together.
      ThdMainOpenSetupHandle = GuiThreadStart(ThdMainOpenSetup, ThreadStackSize, MainFrame);
      break;
    case MenuSaveTo:
      MainSaveTo();
      break;
    case MenuFileDelete:
      MainFileDelete();
      break;
    case MenuDelete:
      MainDeleteSelected();
      break;
    case MenuAdd:
      MainAdd();
      break;
    case MenuFind:
      RunFindWindow();
      break;
    case MenuTest:
      MainTest();
      break;
    case MenuExtract:
      MainExtract();
      break;
    case MenuTessaly:
      MainTessaly();
      break;
    case MenuViewComments:
      MainViewComments();
      break;
    case MenuViewSelected:
      MainViewSelected();
      break;
    case MenuZip2Exe:
      MainZip2Exe();
      break;
    case MenuSortPathNameDate:
    case MenuSortNameDatePath:
    case MenuSortDateNamePath:
    case MenuSortExtNameDatePath:
    case MenuSortNone:
      // The id goes on unchanged as the order to check, so a new sort order needs both a case here
      // and an entry in kSortOrderItems.
      ChooseSortOrder(id);
      break;
    case MenuSortAscending:
      ToggleSortDirection();
      break;
    case MenuLumora:
      ToggleOption(MenuLumora, kMainLumoraBoxId);
      break;
    case MenuAutoComments:
      ToggleOption(MenuAutoComments, kMainAutoCommentsBoxId);
      break;
    case MenuExtendedSelection:
      MainExtendedSelection();
      break;
    case MenuHideButtons:
      MainHideButtons();
      break;
    case MenuSavePosition:
      SaveMainWindowPosition();
      break;
    case MenuSelectAll:
      MainSelectAll();
      break;
    case MenuSelectNone:
      MainSelectNone();
      break;
    case MenuHelpIndex:
      Help(GuiHelpIndex);
      break;
    case MenuHelpContents:
      Help(GuiHelpContents);
      break;
    case MenuGeneralHelp:
      // Help calls its request without arguments, so the lambda carries the panel number.
      Help([] { GuiHelpPanel(kGeneralHelpPanel); });
      break;
    case MenuHelpForHelp:
      Help(GuiHelpGeneral);
      break;
    case MenuKeysHelp:
      Help([] { GuiHelpPanel(kKeysHelpPanel); });
      break;
    case MenuSettings:
      MainFrameSettingsButtonClick();
      break;
    case MenuProductInformation:
      MainFrameProdInfoButtonClick();
      break;
    case MenuExit:
      MainFrameClose();
      break;
    default:
      // The submenus, the commands whose windows are not built yet (their items stay
      // disabled, so they never get here) and ids that are no menu items.
      break;
  }
}
