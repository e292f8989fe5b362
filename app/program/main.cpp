// The entry of the program: starts the GUI runtime, gives the program globals their
// defaults, registers the main window's services for the operations, makes the program
// directory current, creates the help instance, then loads the main window, whose Create
// event does the program's own start-up, and runs it until the program ends.
#include <cstring>

#include "app/globals.h"
#include "app/procedure.h"
#include "app/startup.h"
#include "dialogs/main_window_ids.h"
#include "gui/app.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "mainwindow/main_events.h"
#include "mainwindow/services.h"
#include "os2.h"

namespace {

// Application.Init: the program directory becomes current.
void ApplicationInit() {
  EnterProcedure("Application.Init");
  ChangeToProdDir();
}

// The help instance over the program's help table and help file; 0 without help.
HWND CreateHelpInstance(GuiApp& app) {
  HELPINIT init{};
  init.cb = sizeof init;
  init.ulReturnCode = 0;
  init.pszTutorialName = nullptr;
  init.phtHelpTable = HELP_TABLE_RESOURCE(GUI_HELP_TABLE);
  init.pszHelpWindowTitle = app.title;
  init.fShowPanelId = CMIC_HIDE_PANEL_ID;
  init.pszHelpLibraryName = app.helpFileName;
  const HWND instance = WinCreateHelpInstance(app.anchorBlock, &init);
  return init.ulReturnCode != 0 ? NULLHANDLE : instance;
}

void AddSwitchEntry(const GuiApp& app, HWND frame) {
  SWCNTRL entry{};
  entry.hwnd = frame;
  entry.idProcess = app.processId;
  entry.uchVisibility = SWL_VISIBLE;
  entry.fbJump = SWL_JUMPABLE;
  const size_t length = strnlen(app.title, sizeof entry.szSwtitle - 1);  // cut to fit
  std::memcpy(entry.szSwtitle, app.title, length);
  WinAddSwitchEntry(&entry);
}

}  // namespace

int main(int argc, char** argv) {
  GuiAppInit("Quillarn", "Vel Quillarn(TM)");
  GuiSetArgs(argc, argv);
  GuiApp& app = GuiGetApp();
  GuiAppStart(app);
  AssignProgramDefaults();
  RegisterMainWindowServices();
  GuiRegisterClasses();
  ApplicationInit();
  app.helpInstance = CreateHelpInstance(app);

  GuiDefineFrame(MainFrame, DLG_MAIN, "Dialog", MainFrameDlgProc, 0);
  if (GuiLoadWindow(MainFrame, GuiDesktop())) {
    AddSwitchEntry(app, MainFrame.window);
    app.mainFrame = MainFrame.window;
    GuiProcessDialog(MainFrame);
    GuiDestroyWindow(MainFrame);
  }
  if (app.helpInstance != NULLHANDLE) WinDestroyHelpInstance(app.helpInstance);
  GuiAppEnd();
  // Worker threads may still run (an open that the end interrupted): the process ends
  // with all of them at once, never destroying the program's state under them.
  DosExit(EXIT_PROCESS, ULONG(app.exitCode));
}
