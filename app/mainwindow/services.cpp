// The main window's services for the operations: each one the main window's own statement.
#include "mainwindow/services.h"

#include "app/globals.h"
#include "app/main_window_services.h"
#include "gui/thread.h"
#include "mainwindow/archive_identity.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/main_create.h"
#include "mainwindow/main_drag.h"
#include "mainwindow/main_events.h"
#include "mainwindow/main_menu.h"
#include "mainwindow/main_open.h"
#include "mainwindow/main_thread_end.h"

namespace {

// Gives the menu item whose check mark holds the option's state; OptionMarked and MarkOption both
// go through it, so they read and write the same mark.
USHORT MenuItemOf(MainOption option) {
  switch (option) {
    case MainOption::Lumora:
      return MenuLumora;
    case MainOption::AutoComments:
      return MenuAutoComments;
    case MainOption::ExtendedSelection:
      return MenuExtendedSelection;
    case MainOption::HideButtons:
      return MenuHideButtons;
  }
  // Reached only by a value outside the four options. With no default in the switch, a compiler
  // can warn when a new MainOption has no case.
  return 0;
}

// Keeps no state of its own: each method passes on to the main window's functions, menu marks or
// globals, so callers need to know only the MainWindowServices interface.
class MainWindowOfProgram final : public MainWindowServices {
 public:
  void SetButtons() override { SetMainButtons(); }
  void DisableZipChangeButtons() override { MainDisableZipChangeButtons(); }

  GuiString StatusFieldText(LONG fieldId) override { return MainStatusFieldText(fieldId); }
  void SetStatusFieldText(LONG fieldId, const GuiString& text) override {
    MainSetStatusFieldText(fieldId, text);
  }
  void SaveStatusField1() override { MainStatusBarField1Save(); }

  void OpenArchive() override { MainFrameOpenButtonClick(); }
  void StartOpenThread() override {
    // Returns once the thread is started, without waiting for the open to finish; the handle stays
    // in ThdMainOpenSetupHandle.
    ThdMainOpenSetupHandle = GuiThreadStart(ThdMainOpenSetup, ThreadStackSize, MainFrame);
  }
  bool OpenEnabled() override { return IsMenuItemEnabled(MainPopupMenu, MenuOpen) != 0; }
  void ArchiveGone() override { MainArchiveGone(); }
  GuiString NewArchiveName(bool keepReplaced) override { return CeateZip(keepReplaced); }
  void Close() override { MainFrameClose(); }

  bool OptionMarked(MainOption option) override {
    return IsMenuItemChecked(MainPopupMenu, MenuItemOf(option)) != 0;
  }
  void MarkOption(MainOption option, bool marked) override {
    // Sets the mark and nothing else, unlike ToggleOption in menu_command.cpp, which also updates
    // the box that mirrors the item.
    CheckMenuItem(MainPopupMenu, MenuItemOf(option), marked ? 1 : 0);
  }
  void SwitchExtendedSelection() override { MainExtendedSelection(); }
  void SwitchHiddenButtons() override { MainHideButtons(); }
  void SetSavePositionOnExit(bool save) override { SavePositionOnExit = save ? 1 : 0; }

  std::uint64_t ListLineSize(const GuiString& line) override { return MainListLineSize(line); }
  void WriteSelectedMembers() override { BuildUnZipDragList(); }
  // The method hides the global of the same name, so the "::" is needed to reach the variable.
  GuiString DragTargetDirectory() override { return ::DragTargetDirectory; }

  GuiString UnusableArchiveName(const GuiString& name) override {
    // Without the "::" the call would find this method again and recurse without end; the same
    // holds for the other methods below that share their name with a global function.
    return ::UnusableArchiveName(name);
  }
  bool NamesReachOneFile(const GuiString& a, const GuiString& b) override {
    return ::NamesReachOneFile(a, b);
  }
  GuiString DefaultWorkLocation() override { return ::DefaultWorkLocation(); }

  void AppendScanReport(const GuiWindowRef& owner) override { ::AppendScanReport(owner); }
};

}  // namespace

void RegisterMainWindowServices() {
  // Static, so the registered pointer stays valid after this function returns; a repeated call
  // registers the same object again.
  static MainWindowOfProgram services;
  SetMainWindowServices(&services);
}
