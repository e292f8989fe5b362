// The buttons and menu items of the main window in step with the current archive, the
// list and its selection, and the hold an operation puts on them while it runs.
#include <atomic>

#include "dialogs/main_window_ids.h"
#include "app/error_report.h"
#include "app/globals.h"
#include "app/trace_log.h"
#include "command_table.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_menu.h"

namespace {

// Set by MainDisableZipChangeButtons, cleared by SetMainButtons: an operation runs.
std::atomic<bool> ButtonsHeld = false;

void EnableButton(LONG id, bool enable) {
  GuiWindowRef button;
  GuiControlFromId(MainFrame, button, id, "Push Button");
  GuiSetProperty(button, GUIPROP_ENABLED, enable ? 1 : 0);
}

// Enables or disables the command's item and button together.
void Enable(const MainCommand& command, bool enable) {
  if (command.item != 0) EnableMenuItem(MainPopupMenu, command.item, enable ? 1 : 0);
  if (command.button != 0) EnableButton(command.button, enable);
}

// What SetMainButtons reads of the archive, the list and its selection.
struct ListState {
  bool archive;
  LONG count;     // lines
  bool selected;  // a selected line
  LONG selectedCount;
  bool comment;
};

bool Fits(CommandNeed need, const ListState& s) {
  switch (need) {
    case CommandNeed::Unchanged:
    case CommandNeed::Always:
      return true;
    case CommandNeed::Archive:
      return s.archive;
    case CommandNeed::Lines:
      return s.count > 0;
    case CommandNeed::Selection:
      return s.count > 0 && s.selected;
    case CommandNeed::NotAllSelected:
      return s.count > 0 && s.selectedCount != s.count;
    case CommandNeed::SomeSelected:
      return s.selectedCount > 0;
    case CommandNeed::Comment:
      return s.comment;
    case CommandNeed::SelectionOrComment:
      return s.selected || s.comment;
  }
  return true;
}

void DisableHeldCommands() {
  for (const MainCommand& command : MainCommands())
    if (command.held) Enable(command, false);
}

void ApplyMainButtons() {
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  const ListState state{!CurrentArchive.isNothing() && CurrentArchive.text()[0] != '\0',
                        GuiGetPropertyLong(list, GUIPROP_LISTCOUNT),
                        GuiGetPropertyLong(list, GUIPROP_LISTSELECTION) != -1,
                        GuiListSelectedCount(list), HasComment == 1};
  for (const MainCommand& command : MainCommands())
    if (command.need != CommandNeed::Unchanged) Enable(command, Fits(command.need, state));
}

}  // namespace

bool MainOperationHoldsButtons() { return ButtonsHeld.load(); }

void SetMainButtons() {
  TracedRoutine routine("SetMainButtons");
  ButtonsHeld = false;
  ApplyMainButtons();
}

// Runs on the main window's thread, so it never takes back the states that an operation's
// end set there before it. The hold is only read: it belongs to the operations.
void SetMainButtonsUnlessHeld() {
  if (ButtonsHeld) return;
  {
    TracedRoutine routine("SetMainButtons");
    ApplyMainButtons();
  }
  // An operation that started on its own thread meanwhile keeps its commands disabled.
  if (ButtonsHeld) DisableHeldCommands();
}

void MainPostButtonStates() {
  if (MainFrame.window != 0) WinPostMsg(MainFrame.window, WM_MAINSETBUTTONS, MPVOID, MPVOID);
}

void MainDisableZipChangeButtons() {
  TracedRoutine routine("MainDisableZipChangeButtons");
  ForgetRunFailure();
  ButtonsHeld = true;
  DisableHeldCommands();
}

void EnableArchiveFreeCommands() {
  for (const MainCommand& command : MainCommands())
    if (command.archiveFree) Enable(command, true);
}
