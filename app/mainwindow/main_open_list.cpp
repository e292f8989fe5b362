// The end of an open on the GUI thread: the listing becomes the lines of the main list,
// with the totals and the archive's size and date above it.
#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/listing.h"
#include "archiver/open_archive.h"
#include "examine/checkout.h"
#include "extract/unzip_window.h"
#include "gui/dir.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/list.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/main_menu.h"
#include "mainwindow/main_open.h"
#include "mainwindow/main_thread_end.h"
#include "qlnls_texts.h"

namespace {

void SetStatic(LONG id, const GuiString& text) {
  GuiWindowRef control;
  GuiSetPropertyText(GuiControlFromId(MainFrame, control, id, "Static Text"), GUIPROP_TEXT, text);
}

// Fills the list with the lines in one message, which hands the lines' texts over to it
// (the lines are Nothing after); window updates are held meanwhile, the emptying included,
// so the list is drawn once.
void FillMainList(const GuiWindowRef& list, MainListing& listing) {
  MainListRememberSizes(listing.lines, listing.sizes);
  GuiSetProperty(list, GUIPROP_UPDATE, 0);
  GuiListClear(list);
  GuiListTakeMany(list, LIT_END, listing.lines);
  GuiSetProperty(list, GUIPROP_UPDATE, 1);
}

void ReportListIncomplete(LONG itemCount) {
  GuiSetHelpLibrary(nullptr, 0);
  GuiString caption = WLS(TXT_OPEN_LIST_INCOMPLETE_TITLE);
  GuiMsgBox(MainFrame, GuiMsgBoxStyle(5, MB_OK | MB_INFORMATION | MB_MOVEABLE), caption,
            GuiStr(itemCount) + CrLf + WLS(TXT_OPEN_LIST_INCOMPLETE) + CrLf +
                WLS(TXT_OPEN_LIST_MAY_BE_CUT));
}

// What the settings ask for after an open, the first that applies: the test (whose end
// goes on to the scan when that is asked for too), the extraction for the scan, or the
// UnZip window.
void StartOpenFollowUp() {
  if (!OpenFollowUpPending) return;
  if (CommittedSettings.OptAutoTest)
    MainTest();
  else if (CommittedSettings.OptAutoScan)
    StartOpenScanExtraction();
  else if (UnZipMode)
    MainUnZip();
}

void DeleteTempFiles() {
  for (; TempFileCount > 0; --TempFileCount) DeleteTempFile(TempFiles[TempFileCount]);
}

}  // namespace

void MainOpenThdEnded() {
  EnterTracedProcedure("MainOpenThdEnded");
  // A listing that is not the archive's whole list is not shown; the totals say why.
  const bool trusted = GuiLen(ListingDoubt) == 0;
  const bool read = trusted && BuiltListingRead;
  MainListing listing;
  if (read) listing = std::move(BuiltListing);
  BuiltListing = MainListing{};
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  FillMainList(list, listing);  // empty when nothing was read: never the placeholder
  if (read) {
    OpenFollowUpPending = 1;
    const LONG itemCount = GuiGetPropertyLong(list, GUIPROP_LISTCOUNT);
    if (itemCount != listing.count()) ReportListIncomplete(itemCount);
  }
  DeleteTempFiles();
  SetStatic(IDC_MAIN_TOTALS, trusted ? ListingTotalsText(listing) : GuiString(ListingDoubt));
  if (!trusted) {
    MainSetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, ListingDoubt);
    MainStatusBarField1Save();
  }
  SetStatic(IDC_MAIN_ARCHIVE_INFO, ArchiveSummaryText(CurrentArchive, listing));
  SetMainButtons();
  if (IsMenuItemChecked(MainPopupMenu, MenuAutoComments)) MainViewComments();
  SetFrameTitle(MainFrame, CurrentArchive);
  if (read) StartOpenFollowUp();
  ChangeDirectory(StartDirectory);
}
