// The commands that open the windows of the other operations: add, delete, print, view
// and search (CheckOut's MainTessaly stands with its window). Each checks what it needs
// first and says in a message box what is missing.
#include "app/globals.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "main_commands_shared.h"
#include "dialogs/main_window_ids.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "qlnls_texts.h"
#include "update/add_window.h"
#include "update/delete_window.h"
#include "extract/view.h"
#include "gui/dir.h"
#include "gui/thread.h"
#include "examine/print_window.h"
#include "examine/search_window.h"
#include "mainwindow/main_menu.h"
#include "archiver/sort_listing.h"
#include "app/window_placement.h"
#include "gui/list.h"
#include "gui/properties.h"

using namespace main_commands;

namespace {

// A program that is neither an existing file nor found along PATH.
bool ProgramMissing(const GuiString& program) {
  // Both calls answer 0 for found; PATH is searched only when the name as given does not exist.
  return QueryExists(program) != 0 && SearchPath(program) != 0;
}

}  // namespace

void MainAdd() {
  EnterTracedProcedure("MainAdd");
  const GuiString zipProgram = CommittedSettings.ZipProgram;
  // Checked before any button is disabled, so this early return has nothing to restore.
  if (ProgramMissing(zipProgram)) {
    InformationBox(MainFrame, TXT_ZIP_MISSING_CAPTION, NamedText(zipProgram, TXT_ZIP_MISSING));
    return;
  }
  MainDisableZipChangeButtons();
  ApplySavedLinesRule();
  // NullFileName is asked again after CeateZip: when no archive was named there, the add window is
  // not opened, but the buttons are still set below.
  if (NullFileName() == 1) CeateZip();
  if (NullFileName() == 0) RunAddFrame();
  SetMainButtonsUnlessOpening();
}

void MainSearch() {
  EnterTracedProcedure("MainSearch");
  // The button and the menu item both start a search, so both are shut before RunSearchFrame and
  // opened again after it.
  EnableMainButton(IDC_MAIN_SEARCH, false);
  EnableMenuItem(MainPopupMenu, MenuSearch, 0);
  EnableMenuItem(MainPopupMenu, MenuSort, 0);
  RunSearchFrame();
  EnableMainButton(IDC_MAIN_SEARCH, true);
  SetMainButtonsUnlessOpening();
  EnableMenuItem(MainPopupMenu, MenuSearch, 1);
  // The search results held in SavedLines end with the window, whatever ApplySavedLinesRule would
  // decide while it is active.
  SavedLinesValid = 0;
}

void MainViewSelected() {
  EnterTracedProcedure("MainViewSelected");
  if (IsMenuItemChecked(MainPopupMenu, MenuLumora)) {
    const MainControl list = MainList();
    // The walk goes from one selected line to the next and ends at a negative index. The first
    // program file found brings the only question: Yes covers the whole selection, No leaves
    // before anything has been disabled.
    for (LONG i = GuiListNextSelected(list, LIT_FIRST); i >= 0; i = GuiListNextSelected(list, i)) {
      if (!NamesProgramFile(GuiListItemText(list, i))) continue;
      if (!QuestionBox(MainFrame, TXT_PROGRAM_MEMBER_CAPTION, WLS(TXT_PROGRAM_MEMBER))) return;
      break;
    }
  }
  // From here on each failing exit has to call SetMainButtons itself. The path that starts the
  // view thread returns with the buttons still disabled.
  MainDisableZipChangeButtons();
  // Removed before the view thread starts, so that an error file from an earlier run cannot be
  // taken for this one's.
  GuiKill(ErrorFile);
  if (QueryExists(CurrentArchive) != 0) {
    InformationBox(MainFrame, TXT_FILE_NOT_FOUND_CAPTION,
                   NamedText(CurrentArchive, TXT_ARCHIVE_MISSING));
    SetMainButtons();
    return;
  }
  // The current directory belongs to the whole process, so the thread started below works in
  // WorkDirectory too.
  if (ChangeDirectory(WorkDirectory) != 0) {
    InformationBox(MainFrame, TXT_WORK_DIRECTORY_CAPTION,
                   NamedText(WorkDirectory, TXT_WORK_DIRECTORY));
    SetMainButtons();
    return;
  }
  ThdViewHandle = GuiThreadStart(ThdView, ThreadStackSize, MainFrame);
}

void MainPrintSelected() {
  EnterTracedProcedure("MainPrintSelected");
  // The conditions are tested in turn and only the first that fails is reported; the print window
  // opens when the archive and the UnZip program are found and a line is selected. Each branch
  // ends at the one SetMainButtons below.
  if (QueryExists(CurrentArchive) != 0) {
    InformationBox(MainFrame, TXT_PRINT_TITLE,
                   NamedText(CurrentArchive, TXT_FILE_NOT_FOUND_CAPTION));
  } else if (ProgramMissing(CommittedSettings.UnZipProgram)) {
    InformationBox(MainFrame, TXT_UNZIP_MISSING_CAPTION,
                   NamedText(CommittedSettings.UnZipProgram, TXT_UNZIP_MISSING));
  } else if (GuiGetPropertyLong(MainList(), GUIPROP_LISTSELECTION) == -1) {
    InformationBox(MainFrame, TXT_NOTHING_SELECTED_CAPTION, WLS(TXT_NOTHING_SELECTED));
  } else {
    RunPrintFrame();
  }
  SetMainButtons();
}

void MainDeleteSelected() {
  EnterTracedProcedure("MainDeleteSelected");
  MainDisableZipChangeButtons();
  if (QueryExists(CurrentArchive) != 0) {
    InformationBox(MainFrame, TXT_DELETE_ARCHIVE_MISSING_CAPTION,
                   NamedText(CurrentArchive, TXT_FILE_NOT_FOUND_CAPTION));
  } else if (GuiGetPropertyLong(MainList(), GUIPROP_LISTSELECTION) == -1) {
    InformationBox(MainFrame, TXT_NOTHING_SELECTED_CAPTION, WLS(TXT_NOTHING_SELECTED));
  } else {
    EnableMainButton(IDC_MAIN_DELETE, false);
    EnableMenuItem(MainPopupMenu, MenuDelete, 0);
    RunDeleteFrame();
  }
  // Reached from the failing branches as well, so SavedLinesValid may be cleared even when nothing
  // was deleted.
  ApplySavedLinesRule();
  SetMainButtonsUnlessOpening();
}
