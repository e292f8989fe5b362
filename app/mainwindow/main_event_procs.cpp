// The main window's button, check-box and list events, and its close: most name themselves
// and run a main-window command.
#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "examine/checkout.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/thread.h"
#include "mainwindow/archive_identity.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/main_create.h"
#include "mainwindow/main_events.h"
#include "mainwindow/main_menu.h"
#include "mainwindow/main_open.h"

namespace {

// Whether the main window's check box is checked.
bool BoxChecked(LONG id) {
  GuiWindowRef box;
  // GuiControlFromId fills the local reference and returns it, so the property is read straight
  // from its result. Any nonzero check state counts as checked.
  return GuiGetProperty(GuiControlFromId(MainFrame, box, id, "Checkbox"), GUIPROP_CHECKSTATE) != 0;
}

}  // namespace

void MainFrameOpenButtonClick() {
  EnterTracedProcedure("MainFrame.OpenButton.Click");
  // The open setup runs on its own thread with MainFrame as its window, so the click returns while
  // the setup is still working.
  ThdMainOpenSetupHandle = GuiThreadStart(ThdMainOpenSetup, ThreadStackSize, MainFrame);
}

void MainFrameViewFileButtonClick() {
  EnterTracedProcedure("MainFrame.ViewFileButton.Click");
  MainViewSelected();
}

void MainFramePrintButtonClick() {
  EnterTracedProcedure("MainFrame.PrintButton.Click");
  MainPrintSelected();
}

void MainFrameCommentsButtonClick() {
  EnterTracedProcedure("MainFrame.CommentsButton.Click");
  MainViewComments();
}

void MainFrameExitButtonClick() {
  EnterTracedProcedure("MainFrame.ExitButton.Click");
  // Goes through MainFrameClose rather than calling ExitCleanup directly, which keeps the
  // ExitCleanupDone test in force for this button too.
  MainFrameClose();
}

void MainFrameSearchButtonClick() {
  TracedRoutine routine("MainFrame.SearchButton.Click");
  LogCall();
  MainSearch();
}

void MainFrameSaveAsButtonClick() {
  EnterTracedProcedure("MainFrame.SaveAsButton.Click");
  MainSaveTo();
}

void MainFrameDeleteFileButtonClick() {
  EnterTracedProcedure("MainFrame.DeleteFileButton.Click");
  MainDeleteSelected();
}

void MainFrameAddButtonClick() {
  EnterTracedProcedure("MainFrame.AddButton.Click");
  MainAdd();
}

void MainFrameNewButtonClick() {
  EnterTracedProcedure("MainFrame.NewButton.Click");
  MainNew();
}

void MainFrameAllButtonClick() {
  EnterTracedProcedure("MainFrame.AllButton.Click");
  MainSelectAll();
}

void MainFrameNoneButtonClick() {
  EnterTracedProcedure("MainFrame.NoneButton.Click");
  MainSelectNone();
}

void MainFrameHelpButtonClick() {
  EnterTracedProcedure("MainFrame.HelpButton.Click");
  // The library has to be chosen first, because GuiHelpContents takes no argument that names one.
  GuiSetHelpLibrary(nullptr, 0);
  GuiHelpContents();
}

void MainFrameCheckOutButton() {
  EnterTracedProcedure("MainFrame.CheckOutButton");
  MainTessaly();
}

void MainFrameLumoraCheckClick() {
  EnterTracedProcedure("MainFrame.LumoraCheck.Click");
  // The box is the source and the pop-up menu item follows it: a checked box passes 1, a cleared
  // one 0.
  CheckMenuItem(MainPopupMenu, MenuLumora, BoxChecked(IDC_MAIN_LUMORA) ? 1 : 0);
}

void MainFrameAutoCommentsCheckClick() {
  EnterTracedProcedure("MainFrame.AutoCommentsCheck.Click");
  CheckMenuItem(MainPopupMenu, MenuAutoComments, BoxChecked(IDC_MAIN_AUTOCOMMENTS) ? 1 : 0);
}

void MainFrameMult_ExtCheckClick() {
  EnterTracedProcedure("MainFrame.Mult_ExtCheck.Click");
  MainExtendedSelection();
}

void MainFrameSaveSettingsCheckClick() {
  EnterTracedProcedure("MainFrame.SaveSettingsCheck.Click");
  // Only the flag changes here; nothing is saved at the moment of the click.
  SavePositionOnExit = BoxChecked(IDC_MAIN_SAVE_SETTINGS) ? 1 : 0;
}

void MainFrameListZipMSelect() {
  // The count is requested only while SelectEventsEnabled is exactly 1. Selection changes made
  // under any other value leave the count alone, and this handler writes no trace entry.
  if (SelectEventsEnabled == 1) MainRequestSelectCount();
}

void MainFrameListZipMEnter() {
  EnterTracedProcedure("MainFrame.ListZipM.Enter");
  SetMainButtons();
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, ListZipMID(), "Listbox");
  // The order of the tests matters. A selection of -1 means no line, and then the archive is not
  // checked at all. With a line selected, a true result from MainReopenIfArchiveChanged also stops
  // the view, so a member is not viewed from a listing that no longer matches its archive.
  if (GuiGetPropertyLong(list, GUIPROP_LISTSELECTION) != -1 && !MainReopenIfArchiveChanged())
    MainFrameViewFileButtonClick();
}

LONG MainFrameClose() {
  EnterTracedProcedure("MainFrame.Close");
  // The Exit button, WM_CLOSE and the quit query all arrive here, and cleanup is skipped once
  // ExitCleanupDone is nonzero.
  if (ExitCleanupDone == 0) ExitCleanup();
  // The nonzero result lets the WM_CLOSE branch of MainFrameDlgProc go on to dismiss the dialog.
  return 1;
}

LONG MainFrameShutdownQuery() {
  // Answers WM_GUIQUERYQUIT. The result is 1 whether or not cleanup was still due, so the message
  // continues to the default procedure.
  if (ExitCleanupDone == 0) MainFrameClose();
  return 1;
}

void MainFrameMouseMove() {
  MainStatusBarField1Restore();
  // Must be cleared together with the text. If the id of, say, the Add button stayed here,
  // MainFrameHelpLine would take a return to that button as already shown and leave its help line
  // out.
  LastHelpControl = 0;
}
