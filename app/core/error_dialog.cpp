// ErrorDialog: the window that tells the user the settings file can be neither opened nor
// created, just before the program ends.
#include "dialogs/error_dialog_ids.h"
#include "app/error_report.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/window_placement.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "qlnls_texts.h"

namespace {

// The exit code of a start-up that found no settings file.
constexpr SHORT kSettingsFileExitCode = 2;

// The control is looked up in ErrorDialog again on each call, and the local reference serves only
// that lookup, so no reference outlives the call.
void SetControlText(LONG id, const char* kind, const GuiString& text) {
  GuiWindowRef control;
  GuiSetPropertyText(GuiControlFromId(ErrorDialog, control, id, kind), GUIPROP_TEXT, text);
}

// Runs when the frame is created and reads ErrorDialogLines, so those lines must be complete
// before ShowSettingsFileError shows the dialog.
LONG ErrorDialogCreate(GuiEvent&) {
  EnterTracedProcedure("ErrorDialog.Create");
  SetFrameTitle(ErrorDialog, "");
  SetControlText(IDC_ERROR_OK, "Push Button", WLS(TXT_OK));
  SetControlText(IDC_ERROR_HEADING, "Static Text", ErrorDialogLines[0]);
  // The array order is heading, explanation, path. The path at index 2 is therefore set before the
  // message at index 1.
  SetControlText(IDC_ERROR_PATH, "Static Text", ErrorDialogLines[2]);
  SetControlText(IDC_ERROR_MESSAGE, "Static Text", ErrorDialogLines[1]);
  CenterFrame(ErrorDialog);
  return 0;
}

LONG ErrorDialogOKButtonClick(GuiEvent&) {
  EnterProcedure("ErrorDialog.OKButton.Click");
  GuiDismissDialog(ErrorDialog, 0);
  return 0;
}

// The table is built on the first call and reused for each later message. The name given to the
// control, OKButton, is also the middle part of the click event's name, so the two must change
// together.
GuiFrameEvents& ErrorDialogEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(ErrorDialog, "ErrorDialog");
    e.control(IDC_ERROR_OK, "OKButton");
    e.on("ErrorDialog.Create", ErrorDialogCreate);
    e.on("ErrorDialog.OKButton.Click", ErrorDialogOKButtonClick);
    return e;
  }();
  return events;
}

}  // namespace

MRESULT ErrorDialogDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return ErrorDialogEvents().dispatch(window, message, first, second);
}

void ShowSettingsFileError(SettingsFileFault fault) {
  struct Texts {
    LONG heading, explanation;
  };
  // A fault that is neither Unreadable nor Link gets the general pair of texts.
  const Texts texts = fault == SettingsFileFault::Unreadable
                          ? Texts{TXT_SETTINGS_ERROR_UNREADABLE_HEADING,
                                  TXT_SETTINGS_ERROR_UNREADABLE_EXPLANATION}
                      : fault == SettingsFileFault::Link
                          ? Texts{TXT_SETTINGS_ERROR_LINK_HEADING, TXT_SETTINGS_ERROR_LINK_EXPLANATION}
                          : Texts{TXT_SETTINGS_ERROR_HEADING, TXT_SETTINGS_ERROR_EXPLANATION};
  ErrorDialogLines[0] = WLS(texts.heading);
  ErrorDialogLines[1] = WLS(texts.explanation);
  // The hint is added only when an ini file option was given: an unset value and an empty text,
  // its default, both leave the explanation as it is.
  if (!IniFileOption.isNothing() && IniFileOption != GuiString(""))
    ErrorDialogLines[1] += GuiString(" ") + WLS(TXT_SETTINGS_ERROR_INI_FILE_HINT);
  ErrorDialogLines[2] = IniFilePath;
  GuiDefineFrame(ErrorDialog, DLG_ERROR, "Dialog", ErrorDialogDlgProc, 0);
  GuiShowModal(ErrorDialog, GuiDesktop());
  // Reached once the modal dialog is dismissed; the program ends here with exit code 2.
  GuiEnd(kSettingsFileExitCode);
}
