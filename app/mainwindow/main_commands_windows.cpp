// The commands that open the windows of the other operations: add, delete, print, view,
// search and CheckOut. The add's checks and its new-archive step stand; the windows and
// threads of those operations do not exist yet, so a command stops where its window would
// open, and the others do nothing beyond their trace (their buttons and menu items stay
// disabled).
#include "app/globals.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "main_commands_shared.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"

using namespace main_commands;

namespace {

constexpr LONG ZipMissingText = 5098, ZipMissingCaption = 5099;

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
  SetMainButtons();
}

void MainTessaly() {
  CurrentProcedure = "MainTessaly";
  LogCall();
}

void MainSearch() {
  CurrentProcedure = "MainSearch";
  LogCall();
}

void MainViewSelected() {
  CurrentProcedure = "MainViewSelected";
  LogCall();
}

void MainPrintSelected() {
  CurrentProcedure = "MainPrintSelected";
  LogCall();
}

void MainDeleteSelected() {
  CurrentProcedure = "MainDeleteSelected";
  LogCall();
}
