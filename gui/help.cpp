// The help statements.
#include "gui/help.h"

#include <cstring>

#include "gui/app.h"

namespace {

// Copies a library name into one of GuiApp's fixed fields, cut to fit.
void CopyName(char (&target)[GuiApp::TextLength], const char* name) {
  const size_t length = strnlen(name, sizeof target - 1);
  std::memmove(target, name, length);
  target[length] = '\0';
}

// Runs the setup and sends one request; nothing without a help instance.
void Request(ULONG message, MPARAM mp1, MPARAM mp2) {
  const HWND instance = GuiGetApp().helpInstance;
  if (instance == 0) return;
  GuiHelpSetup();
  WinSendMsg(instance, message, mp1, mp2);
}

}  // namespace

void GuiSetHelpLibrary(const char* name, HMODULE module) noexcept {
  GuiApp& app = GuiGetApp();
  if (name != nullptr) {
    CopyName(app.currentHelpLibrary, name);
    app.helpTableModule = module;
  } else {
    CopyName(app.currentHelpLibrary, app.helpFileName);
    app.helpTableModule = 0;
  }
}

void GuiHelpSetup() noexcept {
  GuiApp& app = GuiGetApp();
  if (app.helpInstance == 0) return;  // nothing is loaded, so nothing counts as loaded
  if (std::strcmp(app.currentHelpLibrary, app.lastHelpLibrary) != 0) {
    WinSendMsg(app.helpInstance, HM_SET_HELP_LIBRARY_NAME, MPFROMP(app.currentHelpLibrary), MPVOID);
    WinSendMsg(app.helpInstance, HM_LOAD_HELP_TABLE, MPFROMLONG(MAKELONG(GUI_HELP_TABLE, 0xFFFF)),
               MPFROMLONG(app.helpTableModule));
    CopyName(app.lastHelpLibrary, app.currentHelpLibrary);
  }
  WinAssociateHelpInstance(app.helpInstance, app.mainFrame);
}

void GuiHelpGeneral() noexcept { Request(HM_DISPLAY_HELP, MPVOID, MPVOID); }

void GuiHelpIndex() noexcept { Request(HM_HELP_INDEX, MPVOID, MPVOID); }

void GuiHelpContents() noexcept { Request(HM_HELP_CONTENTS, MPVOID, MPVOID); }

void GuiHelpPanel(USHORT panelId) noexcept {
  Request(HM_DISPLAY_HELP, MPFROMSHORT(panelId), MPFROMSHORT(HM_RESOURCEID));
}
