// The main window's command table and DoMenuCommand, the one way from a menu item id (menu
// or accelerator) to its command. A disabled item only sounds the note alarm; an id that
// is no item does nothing.
#include "command_table.h"

#include <algorithm>
#include <string>

#include "dialogs/find_window_ids.h"
#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "examine/checkout.h"
#include "gui/app.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/thread.h"
#include "extract/extraction.h"
#include "extract/unzip_window.h"
#include "extract/zip2exe.h"
#include "mainwindow/archive_identity.h"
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

constexpr USHORT kKeysHelpPanel = 5030;
constexpr USHORT kGeneralHelpPanel = 5000;

// The five sort orders, of which exactly one is checked.
constexpr USHORT kSortOrderItems[] = {MenuSortPathNameDate, MenuSortNameDatePath,
                                      MenuSortDateNamePath, MenuSortExtNameDatePath, MenuSortNone};

// One sort at a time: a sort that runs disables MenuSort only once its thread has begun.
void StartSortWhenEnabled() {
  if (!GuiThreadRuns(ThdMainSortHandle) && IsMenuItemEnabled(MainPopupMenu, MenuSort))
    ThdMainSortHandle = GuiThreadStart(ThdMainSort, ThreadStackSize, MainFrame);
}

void ChooseSortOrder(USHORT chosen) {
  for (USHORT item : kSortOrderItems) CheckMenuItem(MainPopupMenu, item, item == chosen ? 1 : 0);
  StartSortWhenEnabled();
}

void ToggleSortDirection() {
  CheckMenuItem(MainPopupMenu, MenuSortAscending,
                IsMenuItemChecked(MainPopupMenu, MenuSortAscending) ? 0 : 1);
  StartSortWhenEnabled();
}

// Toggles an option's check mark and the main window's box that mirrors it.
void ToggleOption(USHORT item, LONG boxId) {
  const SHORT check = IsMenuItemChecked(MainPopupMenu, item) ? 0 : 1;
  CheckMenuItem(MainPopupMenu, item, check);
  GuiWindowRef box;
  GuiControlFromId(MainFrame, box, boxId, "Checkbox");
  GuiSetProperty(box, GUIPROP_CHECKSTATE, check);
}

void SaveMainWindowPosition() {
  WinStoreWindowPos("Quillarn",
                    MainButtonsShown == 1 ? "Main Window Settings" : "Main Hide Buttons Settings",
                    MainFrame.window);
}

// The help requests all start from the application's own help library.
template <typename Request>
void Help(Request request) {
  GuiSetHelpLibrary(nullptr, NULLHANDLE);
  request();
}

void RunFindWindow() {
  MainDisableZipChangeButtons();
  GuiDefineFrame(FindFrame, DLG_FIND, "Dialog", FindFrameDlgProc, 0);
  GuiShowModal(FindFrame, GuiDesktop());
  SetMainButtons();
}

void StartOpen() {
  ThdMainOpenSetupHandle = GuiThreadStart(ThdMainOpenSetup, ThreadStackSize, MainFrame);
}

// A command that reads or changes the listed archive for the user: it runs only on the
// file that was listed; another file in its place is listed again instead.
template <void (*Command)()>
void OnListedArchive() {
  if (!MainReopenIfArchiveChanged()) Command();
}

using enum CommandNeed;

// In the menu's order; the buttons without an item of their own stand with the item that
// runs the same command (Help with Help contents, CheckOut with MenuTessaly).
constexpr MainCommand kCommands[] = {
    {MenuSettings, IDC_MAIN_SETTINGS, MainFrameSettingsButtonClick, MainFrameSettingsButtonClick,
     Unchanged, false, true},
    {MenuNew, IDC_MAIN_NEW, MainNew, MainFrameNewButtonClick, Always, true, false},
    {MenuOpen, IDC_MAIN_OPEN, StartOpen, MainFrameOpenButtonClick, Always, true, true},
    {MenuSaveTo, IDC_MAIN_SAVEAS, MainSaveTo, MainFrameSaveAsButtonClick, Lines, true, false},
    {MenuZip2Exe, 0, MainZip2Exe, nullptr, Lines, true, false},
    {MenuTest, 0, MainTest, nullptr, Lines, true, false},
    {MenuExtract, 0, MainExtract, nullptr, Lines, false, false},
    {MenuRepository, 0, MoveZipFileToRepository, nullptr, Archive, false, false},
    {MenuFileDelete, 0, MainFileDelete, nullptr, Archive, true, false},
    {MenuTessaly, IDC_MAIN_CHECKOUT, OnListedArchive<MainTessaly>,
     OnListedArchive<MainFrameCheckOutButton>, Lines, true, false},
    {MenuSearch, IDC_MAIN_SEARCH, MainSearch, MainFrameSearchButtonClick, Unchanged, false, true},
    {MenuFind, 0, RunFindWindow, nullptr, Lines, true, false},
    {MenuUnZip, IDC_MAIN_UNZIP, OnListedArchive<MainUnZip>, OnListedArchive<MainFrameUnZipButtonClick>,
     Lines, true, false},
    {MenuView, 0, nullptr, nullptr, SelectionOrComment, true, false},
    {MenuViewSelected, IDC_MAIN_VIEW, OnListedArchive<MainViewSelected>,
     OnListedArchive<MainFrameViewFileButtonClick>, Selection, true, false},
    {MenuViewComments, IDC_MAIN_COMMENTS, OnListedArchive<MainViewComments>,
     OnListedArchive<MainFrameCommentsButtonClick>, Comment, true, false},
    {MenuSort, 0, nullptr, nullptr, Lines, true, false},
    {MenuSortPathNameDate, 0, [] { ChooseSortOrder(MenuSortPathNameDate); }, nullptr, Unchanged,
     false, false},
    {MenuSortNameDatePath, 0, [] { ChooseSortOrder(MenuSortNameDatePath); }, nullptr, Unchanged,
     false, false},
    {MenuSortDateNamePath, 0, [] { ChooseSortOrder(MenuSortDateNamePath); }, nullptr, Unchanged,
     false, false},
    {MenuSortExtNameDatePath, 0, [] { ChooseSortOrder(MenuSortExtNameDatePath); }, nullptr,
     Unchanged, false, false},
    {MenuSortNone, 0, [] { ChooseSortOrder(MenuSortNone); }, nullptr, Unchanged, false, false},
    {MenuSortAscending, 0, ToggleSortDirection, nullptr, Unchanged, false, false},
    {MenuPrint, IDC_MAIN_PRINT, OnListedArchive<MainPrintSelected>,
     OnListedArchive<MainFramePrintButtonClick>, Selection, true, false},
    {MenuDelete, IDC_MAIN_DELETE, OnListedArchive<MainDeleteSelected>,
     OnListedArchive<MainFrameDeleteFileButtonClick>, Selection, true, false},
    {MenuAdd, IDC_MAIN_ADD, OnListedArchive<MainAdd>, OnListedArchive<MainFrameAddButtonClick>,
     Always, true, false},
    {MenuLumora, 0, [] { ToggleOption(MenuLumora, IDC_MAIN_LUMORA); }, nullptr, Unchanged, false,
     false},
    {MenuAutoComments, 0, [] { ToggleOption(MenuAutoComments, IDC_MAIN_AUTOCOMMENTS); }, nullptr,
     Unchanged, false, false},
    {MenuExtendedSelection, 0, MainExtendedSelection, nullptr, Unchanged, false, false},
    {MenuHideButtons, 0, MainHideButtons, nullptr, Unchanged, false, false},
    {MenuSavePosition, 0, SaveMainWindowPosition, nullptr, Unchanged, false, false},
    {MenuSelect, 0, nullptr, nullptr, Lines, true, false},
    {MenuSelectAll, IDC_MAIN_ALL, MainSelectAll, MainFrameAllButtonClick, NotAllSelected, true,
     false},
    {MenuSelectNone, IDC_MAIN_NONE, MainSelectNone, MainFrameNoneButtonClick, SomeSelected, true,
     false},
    {MenuHelpIndex, 0, [] { Help(GuiHelpIndex); }, nullptr, Unchanged, false, false},
    {MenuHelpContents, IDC_MAIN_HELP, [] { Help(GuiHelpContents); }, MainFrameHelpButtonClick,
     Unchanged, false, false},
    {MenuGeneralHelp, 0, [] { Help([] { GuiHelpPanel(kGeneralHelpPanel); }); }, nullptr, Unchanged,
     false, false},
    {MenuHelpForHelp, 0, [] { Help(GuiHelpGeneral); }, nullptr, Unchanged, false, false},
    {MenuKeysHelp, 0, [] { Help([] { GuiHelpPanel(kKeysHelpPanel); }); }, nullptr, Unchanged, false,
     false},
    {MenuProductInformation, IDC_MAIN_PRODINFO, MainFrameProdInfoButtonClick,
     MainFrameProdInfoButtonClick, Unchanged, false, true},
    {MenuExit, IDC_MAIN_EXIT, [] { MainFrameClose(); }, MainFrameExitButtonClick, Unchanged, false,
     false},
};

}  // namespace

std::span<const MainCommand> MainCommands() { return kCommands; }

const MainCommand* MainCommandOfItem(USHORT item) {
  const auto* row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [item](const MainCommand& c) { return c.item == item; });
  return row == std::end(kCommands) ? nullptr : row;
}

const MainCommand* MainCommandOfButton(LONG button) {
  if (button == 0) return nullptr;
  const auto* row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [button](const MainCommand& c) { return c.button == button; });
  return row == std::end(kCommands) ? nullptr : row;
}

void DoMenuCommand(USHORT id) {
  EnterTracedProcedure("DoMenuCommand", std::to_string(id).c_str());
  if (!IsMenuItemEnabled(MainPopupMenu, id)) {
    WinAlarm(HWND_DESKTOP, WA_NOTE);
    return;
  }
  // The submenus have no command; an id that is no menu item has no row.
  if (const MainCommand* row = MainCommandOfItem(id); row != nullptr && row->command != nullptr)
    row->command();
}
