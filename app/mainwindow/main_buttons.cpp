// The buttons and menu items of the main window in step with the current archive, the
// list and its selection, and the hold an operation puts on them while it runs.
#include <atomic>
#include <initializer_list>

#include "../resources/dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/trace_log.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_menu.h"

namespace {

// Set by MainDisableZipChangeButtons, cleared by SetMainButtons: an operation runs.
std::atomic<bool> ButtonsHeld = false;

inline constexpr LONG kNoButton = 0;

// A command as the main window offers it: a menu item, a button, or both.
struct Command {
  USHORT item;
  LONG button;
};


void EnableButton(LONG id, bool enable) {
  GuiWindowRef button;
  GuiControlFromId(MainFrame, button, id, "Push Button");
  GuiSetProperty(button, GUIPROP_ENABLED, enable ? 1 : 0);
}

// Enables or disables the command's item and button together.
void Enable(Command command, bool enable) {
  if (command.item != 0)
    EnableMenuItem(MainPopupMenu, command.item, enable ? 1 : 0);
  if (command.button != kNoButton) EnableButton(command.button, enable);
}

void Enable(std::initializer_list<Command> commands, bool enable) {
  for (const Command& command : commands) Enable(command, enable);
}

// Everything that needs lines in the list.
constexpr Command kListCommands[] = {{MenuUnZip, IDC_MAIN_UNZIP},   {MenuZip2Exe, kNoButton},
                                    {MenuTest, kNoButton},          {MenuExtract, kNoButton},
                                    {MenuSaveTo, IDC_MAIN_SAVEAS}, {MenuSelect, kNoButton},
                                    {MenuTessaly, kNoButton},       {MenuFind, kNoButton},
                                    {MenuSort, kNoButton},          {0, IDC_MAIN_CHECKOUT}};

constexpr Command kSelectAll{MenuSelectAll, IDC_MAIN_ALL};
constexpr Command kSelectNone{MenuSelectNone, IDC_MAIN_NONE};
constexpr Command kDeleteSelected{MenuDelete, IDC_MAIN_DELETE};

void ApplyMainButtons() {
  const bool archive = !CurrentArchive.isNothing() && CurrentArchive.text()[0] != '\0';
  Enable({{MenuFileDelete, kNoButton}, {MenuRepository, kNoButton}}, archive);

  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  const LONG count = GuiGetPropertyLong(list, GUIPROP_LISTCOUNT);
  for (const Command& command : kListCommands) Enable(command, count > 0);
  if (count <= 0) Enable({kSelectAll, kSelectNone}, false);

  const bool selected = GuiGetPropertyLong(list, GUIPROP_LISTSELECTION) != -1;
  Enable({{MenuViewSelected, IDC_MAIN_VIEW}, {MenuPrint, IDC_MAIN_PRINT}, kDeleteSelected},
         selected);
  if (selected) Enable({MenuView, kNoButton}, true);

  const LONG n = GuiListSelectedCount(list);
  if (n > 0 && n == count) Enable(kSelectAll, false);
  Enable(kSelectNone, n > 0);
  if (count > 0 && n != count) Enable(kSelectAll, true);

  if (count <= 0) Enable(kDeleteSelected, false);
  Enable({{MenuAdd, IDC_MAIN_ADD}, {MenuOpen, IDC_MAIN_OPEN}, {MenuNew, IDC_MAIN_NEW}}, true);

  const bool comment = HasComment == 1;
  Enable({{MenuViewComments, IDC_MAIN_COMMENTS}}, comment);
  if (comment)
    Enable({MenuView, kNoButton}, true);
  else if (!IsMenuItemEnabled(MainPopupMenu, MenuViewSelected))
    Enable({MenuView, kNoButton}, false);
}

}  // namespace

bool MainOperationHoldsButtons() { return ButtonsHeld.load(); }

void SetMainButtons() {
  TracedRoutine routine("SetMainButtons");
  ButtonsHeld = false;
  ApplyMainButtons();
}

// Used by the selection counter: applies the states unless an operation holds them, and
// takes them back when an operation started while they were being applied.
void SetMainButtonsUnlessHeld() {
  if (ButtonsHeld) return;
  {
    TracedRoutine routine("SetMainButtons");
    ApplyMainButtons();
  }
  if (ButtonsHeld) MainDisableZipChangeButtons();
}

void MainDisableZipChangeButtons() {
  TracedRoutine routine("MainDisableZipChangeButtons");
  ButtonsHeld = true;
  Enable({{MenuFileDelete, kNoButton},
          {MenuUnZip, kNoButton},
          {MenuZip2Exe, kNoButton},
          {MenuTest, kNoButton},
          {MenuSaveTo, kNoButton},
          {MenuSelect, kNoButton},
          {MenuSelectAll, kNoButton},
          {MenuSelectNone, kNoButton},
          {MenuTessaly, kNoButton},
          {MenuFind, kNoButton},
          {MenuSort, kNoButton},
          {0, IDC_MAIN_UNZIP},
          {0, IDC_MAIN_SAVEAS},
          {0, IDC_MAIN_ALL},
          {0, IDC_MAIN_NONE},
          {0, IDC_MAIN_CHECKOUT},
          {MenuViewComments, IDC_MAIN_COMMENTS},
          {MenuViewSelected, kNoButton},
          {MenuView, kNoButton},
          {MenuPrint, kNoButton},
          {MenuDelete, kNoButton},
          {0, IDC_MAIN_VIEW},
          {0, IDC_MAIN_PRINT},
          {0, IDC_MAIN_DELETE},
          {MenuAdd, IDC_MAIN_ADD},
          {MenuOpen, IDC_MAIN_OPEN},
          {MenuNew, IDC_MAIN_NEW}},
         false);
}
