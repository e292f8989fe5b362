// The commands that open the windows of the other operations: add, delete, print, view
// and search (CheckOut's MainTessaly stands with its window). The add and delete windows
// and the view stand; the others do nothing beyond their trace (their buttons and menu
// items stay disabled).
#include "app/globals.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "main_commands_shared.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "update/add_window.h"
#include "update/delete_window.h"
#include "extract/view.h"
#include "gui/dir.h"
#include "gui/thread.h"
#include "inspect/print_window.h"
#include "inspect/search_window.h"
#include "mainwindow/main_menu.h"
#include "archiver/sort_listing.h"
#include "app/window_placement.h"
#include "gui/list.h"
#include "gui/properties.h"

using namespace main_commands;

namespace {

constexpr LONG ZipMissingText = 5098, ZipMissingCaption = 5099;
constexpr LONG DeleteArchiveMissingText = 5015, DeleteArchiveMissingCaption = 5016;
constexpr LONG NothingSelectedText = 5063, NothingSelectedCaption = 5064;
constexpr LONG ViewArchiveMissingText = 5014, ViewArchiveMissingCaption = 5015;
constexpr LONG WorkDirectoryText = 5022, WorkDirectoryCaption = 5023;
constexpr LONG ProgramMemberText = 5126, ProgramMemberCaption = 5127;

// A program that is neither an existing file nor found along PATH.
bool ProgramMissing(const GuiString& program) {
  return QueryExists(program) != 0 && SearchPath(program) != 0;
}

}  // namespace

void MainAdd() {
  CurrentProcedure = "MainAdd";
  LogCall();
  const GuiString zipProgram = CommittedSettings.ZipProgram;
  if (ProgramMissing(zipProgram)) {
    InformationBox(MainFrame, ZipMissingCaption, NamedText(zipProgram, ZipMissingText));
    return;
  }
  MainDisableZipChangeButtons();
  ApplySavedLinesRule();
  if (NullFileName() == 1) CeateZip();
  if (NullFileName() == 0) RunAddFrame();
  SetMainButtons();
}

void MainSearch() {
  CurrentProcedure = "MainSearch";
  LogCall();
  EnableMainButton(SearchButtonId, false);
  EnableMenuItem(MainPopupMenu, MenuSearch, 0);
  EnableMenuItem(MainPopupMenu, MenuSort, 0);
  RunSearchFrame();
  EnableMainButton(SearchButtonId, true);
  SetMainButtons();
  EnableMenuItem(MainPopupMenu, MenuSearch, 1);
  SavedLinesValid = 0;
}

void MainViewSelected() {
  CurrentProcedure = "MainViewSelected";
  LogCall();
  if (IsMenuItemChecked(MainPopupMenu, MenuLumora)) {
    const MainControl list = MainList();
    for (LONG i = GuiListNextSelected(list, LIT_FIRST); i >= 0; i = GuiListNextSelected(list, i)) {
      if (!NamesProgramFile(GuiListItemText(list, i))) continue;
      if (!QuestionBox(MainFrame, ProgramMemberCaption, WLS(ProgramMemberText))) return;
      break;
    }
  }
  MainDisableZipChangeButtons();
  GuiKill(ErrorFile);
  if (QueryExists(CurrentArchive) != 0) {
    InformationBox(MainFrame, ViewArchiveMissingCaption,
                   NamedText(CurrentArchive, ViewArchiveMissingText));
    SetMainButtons();
    return;
  }
  if (ChangeDirectory(WorkDirectory) != 0) {
    InformationBox(MainFrame, WorkDirectoryCaption, NamedText(WorkDirectory, WorkDirectoryText));
    SetMainButtons();
    return;
  }
  ThdViewHandle = GuiThreadStart(ThdView, ThreadStackSize, MainFrame);
}

void MainPrintSelected() {
  CurrentProcedure = "MainPrintSelected";
  LogCall();
  constexpr LONG PrintCaption = 608, ArchiveMissingText = 5015;
  constexpr LONG UnZipMissingText = 5030, UnZipMissingCaption = 5031;
  if (QueryExists(CurrentArchive) != 0) {
    InformationBox(MainFrame, PrintCaption, NamedText(CurrentArchive, ArchiveMissingText));
  } else if (ProgramMissing(CommittedSettings.UnZipProgram)) {
    InformationBox(MainFrame, UnZipMissingCaption,
                   NamedText(CommittedSettings.UnZipProgram, UnZipMissingText));
  } else if (GuiGetPropertyLong(MainList(), GUIPROP_LISTSELECTION) == -1) {
    InformationBox(MainFrame, NothingSelectedCaption, WLS(NothingSelectedText));
  } else {
    RunPrintFrame();
  }
  SetMainButtons();
}

void MainDeleteSelected() {
  CurrentProcedure = "MainDeleteSelected";
  LogCall();
  MainDisableZipChangeButtons();
  if (QueryExists(CurrentArchive) != 0) {
    InformationBox(MainFrame, DeleteArchiveMissingCaption,
                   NamedText(CurrentArchive, DeleteArchiveMissingText));
    SetMainButtons();
    return;
  }
  if (GuiGetPropertyLong(MainList(), GUIPROP_LISTSELECTION) == -1) {
    InformationBox(MainFrame, NothingSelectedCaption, WLS(NothingSelectedText));
    SetMainButtons();
    return;
  }
  EnableMainButton(DeleteButtonId, false);
  RunDeleteFrame();
}
