// The main window's status bar (activity text and help line in field 1, selection count in
// field 2) and the two control statements of the start-up: list selection style and font.
#include <cstring>

#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/trace_log.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "mainwindow/main_buttons.h"

GuiString StatusField1Text;
char HelpLineText[kHelpLineSize] = "";
LONG LastHelpControl = 0;

namespace {

// The field of the main window's status bar, bound for one use.
void BindStatusField(LONG fieldId, GuiWindowRef& bar, GuiWindowRef& field) {
  GuiControlFromId(MainFrame, bar, IDC_MAIN_STATUS_BAR, "Status Bar");
  GuiControlFromId(bar, field, fieldId, "Status Field");
}

bool Holds(const GuiString& text, const char* word) {
  return !text.isNothing() && std::strstr(text.text(), word) != nullptr;
}

}  // namespace

GuiString MainStatusFieldText(LONG fieldId) {
  GuiWindowRef bar, field;
  BindStatusField(fieldId, bar, field);
  return GuiGetPropertyText(field, GUIPROP_TEXT);
}

void MainSetStatusFieldText(LONG fieldId, const GuiString& text) {
  GuiWindowRef bar, field;
  BindStatusField(fieldId, bar, field);
  GuiSetPropertyText(field, GUIPROP_TEXT, text);
}

void MainStatusBarField1Save() {
  TracedRoutine routine("MainStatusBarField1Save");
  StatusField1Text = MainStatusFieldText(IDC_MAIN_STATUS_ACTIVITY);
}

void MainStatusBarField1Restore() {
  TracedRoutine routine("MainStatusBarField1Restore");
  MainSetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, StatusField1Text);
}

void MainStatusBarFieldSet() {
  TracedRoutine routine("MainStatusBarFieldSet");
  // The help line is copied into a working text one character longer than its buffer, so
  // the field shows at most 299 characters even when the buffer lost its terminator.
  char working[kHelpLineSize + 1] = {};
  std::memcpy(working, HelpLineText, kHelpLineSize - 1);
  MainSetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, GuiString(working));
}

void SetLBStyle(const GuiWindowRef& parent, LONG id, const GuiString& style) {
  TracedRoutine routine("SetLBStyle");
  GuiWindowRef list;
  GuiControlFromId(parent, list, id, "Listbox");
  ULONG bits = 0;
  if (Holds(style, "Extended")) bits |= LS_EXTENDEDSEL;
  if (Holds(style, "Multiple")) bits |= LS_MULTIPLESEL;
  constexpr ULONG mask = LS_EXTENDEDSEL | LS_MULTIPLESEL;
  WinSetWindowBits(list.window, QWL_STYLE, 0, mask);
  WinSetWindowBits(list.window, QWL_STYLE, bits, mask);
}

void SetControlFont(const GuiWindowRef& control, const GuiString& font) {
  if (font.isNothing() || font.text()[0] == '\0') {
    WinRemovePresParam(control.window, PP_FONTNAMESIZE);
    return;
  }
  const ULONG size = static_cast<ULONG>(std::strlen(font.text())) + 1;
  WinSetPresParam(control.window, PP_FONTNAMESIZE, size, const_cast<char*>(font.text()));
}
