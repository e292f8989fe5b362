// Loading the language library, the first step of the main window's start-up.
#include "app/language_library.h"

#include "app/globals.h"
#include "app/utilities.h"
#include "gui/app.h"
#include "gui/help.h"
#include "gui/message_box.h"

namespace {

// The box that ends a start-up without the library. Its texts cannot come from the
// library, so they are the program's own.
constexpr ULONG kLoadErrorBoxId = 5;
constexpr ULONG kLoadErrorBoxStyle = MB_OK | MB_INFORMATION | MB_MOVEABLE;
constexpr SHORT kLoadErrorExitCode = 1;

void ReportLoadFailure() {
  GuiString caption = "DLL Loading Error";
  const GuiString text = GuiString("Unable to load \"") + kLanguageLibraryName +
                         ".dll\".  This file should be placed in the LibPath.";
  GuiSetHelpLibrary(nullptr, 0);
  GuiMsgBox(MainFrame, GuiMsgBoxStyle(kLoadErrorBoxId, kLoadErrorBoxStyle), caption, text);
  GuiEnd(kLoadErrorExitCode);
}

}  // namespace

bool LoadLanguageLibrary() {
  // The copy beside the program wins; without one, the bare name lets the system search.
  const GuiString besideProgram = ProgramDirectory + kLanguageLibraryName + ".dll";
  const GuiString name = FileDoesExist(besideProgram) ? besideProgram : kLanguageLibraryName;
  LanguageModule = WinLoadLibrary(WinQueryAnchorBlock(MainFrame.window), name.text());
  if (LanguageModule != 0) return true;
  ReportLoadFailure();
  return false;
}
