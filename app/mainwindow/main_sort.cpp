// ThdMainSort and MainSort: the main list sorted by the menu's check marks, its lines taken
// out of the list and handed back in the new order, the archiver's order recorded beside.
#include "mainwindow/main_sort.h"

#include <utility>
#include <vector>

#include "app/exception_report.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "dialogs/main_window_ids.h"
#include "archiver/sort_listing.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_menu.h"
#include "qlnls_texts.h"

namespace {

GuiString ArchiveFileName() {
  SplitPath(CurrentArchive);
  if (SplitExtension.isNothing() || SplitExtension == GuiString("")) return SplitName;
  return SplitName + "." + SplitExtension;
}

void ShowActivity(const GuiString& text) {
  MainSetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, text);
  MainStatusBarField1Save();
}

void ShowSorted() {
  ShowActivity(WLS(TXT_SORTING) + " " + ArchiveFileName() + " " + WLS(TXT_DONE));
}

// The list emptied and refilled in two messages, painted once when both are done. The
// lines' texts are handed to the list without a copy (they are Nothing after).
void Fill(const GuiWindowRef& list, std::vector<GuiString> lines) {
  WinEnableWindowUpdate(list.window, FALSE);
  GuiListClear(list);
  GuiListTakeMany(list, LIT_END, lines);
  WinEnableWindowUpdate(list.window, TRUE);
}

}  // namespace

void ThdMainSort() {
  EnterTracedProcedure("ThdMainSort");
  ExceptionReportRegistration report;
  MainSort();
}

void MainSort() {
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  const LONG count = GuiGetPropertyLong(list, GUIPROP_LISTCOUNT);
  const bool searchActive = ActiveFrame != GuiNoWindow() && ActiveFrame == SearchFrame;
  if (count < 2 || !IsMenuItemEnabled(MainPopupMenu, MenuSort) || searchActive) return;
  TracedRoutine routine("MainSort");
  MainDisableZipChangeButtons();
  ShowActivity(WLS(TXT_SORTING) + " " + ArchiveFileName() + " . . .");

  const auto checked = [](USHORT id) { return IsMenuItemChecked(MainPopupMenu, id) != 0; };
  const ListingSortOrder order =
      SortOrderFromChecks(checked(MenuSortNameDatePath), checked(MenuSortPathNameDate),
                          checked(MenuSortDateNamePath), checked(MenuSortExtNameDatePath));
  const bool ascending = checked(MenuSortAscending);

  // The lines are taken out of the list (in one message, without a copy), which shows the
  // placeholder meanwhile; an order recorded for an earlier list goes first.
  ForgetSavedLines();
  std::vector<GuiString> shown = GuiListTakeTexts(list);
  Fill(list, {WLS(TXT_SORTING_PROGRESS)});
  MainRequestSelectCount();  // the emptied list has no selection left

  // A sort refused on the way gives the lines back as they were.
  std::vector<GuiString> sorted;
  SortMainListLines(std::move(shown), order, ascending, sorted);
  Fill(list, std::move(sorted));
  ShowSorted();
}
