// The selection commands of the main list: all, none, and the switch between extended and
// multiple selection; and the list's id.
#include "app/globals.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "archiver/run_prog.h"
#include "dialogs/main_window_ids.h"
#include "gui/std_controls.h"
#include "gui/thread.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "main_commands_shared.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/main_menu.h"

using namespace main_commands;

namespace {

constexpr LONG kExtendedListStyleMask = 0x40;

// Keeps the selection counter from counting while many lines change: the counter is
// suspended and the list's selection events ignored; at the end one post of
// SelectionChanged makes it count once.
class SelectionBatch {
 public:
  SelectionBatch() : counterRunning_(CounterRunning()) {
    ULONG posts = 0;
    if (SelectionChanged != 0) DosResetEventSem(SelectionChanged, &posts);
    if (counterRunning_) GuiThreadSuspend(ThdMainSelectCountHandle);
    SelectCountRestart = 1;
    SelectEventsEnabled = 0;
  }
  ~SelectionBatch() {
    if (SelectionChanged != 0) DosPostEventSem(SelectionChanged);
    if (counterRunning_) GuiThreadResume(ThdMainSelectCountHandle);
    SelectEventsEnabled = 1;
  }
  SelectionBatch(const SelectionBatch&) = delete;
  SelectionBatch& operator=(const SelectionBatch&) = delete;

 private:
  static bool CounterRunning() {
    const GuiThread* counter = ThdMainSelectCountHandle.record();
    return counter != nullptr && GuiThreadAlive(counter);
  }
  bool counterRunning_;
};

}  // namespace

SHORT ListZipMID() {
  TracedRoutine routine("ListZipMID");
  LogCall();
  return GuiGetProperty(MainList(), GUIPROP_ID);
}

void MainSelectAll() {
  EnterTracedProcedure("MainSelectAll");
  const MainControl list = MainList();
  SelectionBatch batch;
  const LONG count = GuiGetPropertyLong(list, GUIPROP_LISTCOUNT);
  if (count > 0) GuiListSelectRange(list, 0, count - 1);
}

void MainSelectNone() {
  EnterTracedProcedure("MainSelectNone");
  const MainControl list = MainList();
  SelectionBatch batch;
  GuiListSelect(list, LIT_NONE, 0);
}

void MainExtendedSelection() {
  EnterTracedProcedure("MainExtendedSelection");
  const bool extended = IsMenuItemChecked(MainPopupMenu, MenuExtendedSelection) == 0;
  CommittedSettings.OptExtendedListStyle = extended ? kExtendedListStyleMask : 0;
  CheckMenuItem(MainPopupMenu, MenuExtendedSelection, extended ? 1 : 0);
  GuiSetProperty(MainControl(IDC_MAIN_EXTENDED_SELECTION, "Checkbox"), GUIPROP_CHECKSTATE,
                 extended ? 1 : 0);
  SetLBStyle(MainFrame, IDC_MAIN_LIST, extended ? "Extended" : "Multiple");
}
