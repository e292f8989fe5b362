// SetNBPgms, the programs page: the Zip, UnZip, self-extractor stub, view and scan
// programs, each checked as it is typed and when it is left, with the result in the
// page's status line; and the two windows for the view program's and the scanner's
// parameters.
#include "dialogs/settings_window_ids.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/flavour.h"
#include "gui/frame.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "page_controls.h"
#include "pages.h"
#include "qlnls_texts.h"
#include "settings/settings_window.h"

namespace {

using namespace settings_page;

constexpr USHORT kHelpPanel = 5029, kScanHelpPanel = 5031;
// The red is used both for the status text and as the background of a marked button; kDefaultColor
// takes such a mark off again.
constexpr LONG kRed = 0xFF0000, kDefaultColor = -1;

constexpr Caption kCaptions[] = {
    {IDC_SETNB_GROUP, "Group Box", TXT_PGMS_GROUP},
    {IDC_PGMS_ZIP_LABEL, "Static Text", TXT_PGMS_ZIP_LABEL},
    {IDC_PGMS_UNZIP_LABEL, "Static Text", TXT_PGMS_UNZIP_LABEL},
    {IDC_PGMS_SFX_LABEL, "Static Text", TXT_PGMS_SFX_LABEL},
    {IDC_PGMS_VIEW_LABEL, "Static Text", TXT_PGMS_VIEW_LABEL},
    {IDC_PGMS_CUSTOM, "Push Button", TXT_PGMS_CUSTOM},
    {IDC_PGMS_SCAN_LABEL, "Static Text", TXT_PGMS_SCAN_LABEL},
    {IDC_PGMS_CUSTOMSCAN, "Push Button", TXT_PGMS_CUSTOMSCAN},
    {IDC_SETNB_UNDO, "Push Button", TXT_UNDO},
    {IDC_SETNB_DEFAULT, "Push Button", TXT_DEFAULT},
    {IDC_SETNB_HELP, "Push Button", TXT_HELP},
};

const GuiWindowRef& Page() { return SetNBPgms; }

// A text that is Nothing becomes an empty string, so callers can measure and compare the result
// without testing for that case first.
GuiString Trimmed(const GuiString& text) { return text.isNothing() ? GuiString("") : GuiTrim(text); }
GuiString Entry(LONG id) { return Trimmed(Text(Page(), id)); }

GuiString StatusText() { return Text(Page(), IDC_PGMS_STATUS); }
void SetStatus(const GuiString& text) {
  // Nothing is written when the line is blank and is to stay blank, which is the usual case while
  // a valid name is being typed. A status of spaces only counts as blank.
  if (GuiLen(text) == 0 && GuiLen(Trimmed(StatusText())) == 0) return;
  SetText(Page(), IDC_PGMS_STATUS, text);
}

GuiWindowRef Button(LONG id) {
  GuiWindowRef button;
  GuiControlFromId(Page(), button, id, "Push Button");
  return button;
}
void MarkRed(LONG id) { GuiSetColor(Button(id), PP_BACKGROUNDCOLOR, kRed); }

// The file name without directory and extension, upper-cased.
GuiString BareName(const GuiString& text) {
  // Both loops search from the end. "C:\Tools\pkzip.exe" is cut after the backslash at index 8 to
  // "pkzip.exe", then before the dot at index 5 to "pkzip", and returned as "PKZIP". The directory
  // has to go first: otherwise the dot in "C:\v1.2\zip" would be taken for the start of an
  // extension and leave "C:\v1".
  GuiString name = Trimmed(text);
  for (LONG i = GuiLen(name) - 1; i >= 0; --i) {
    const char c = name.text()[i];
    if (c == '\\' || c == '/' || c == ':') {
      name = GuiMid(name, i + 1, GuiLen(name));
      break;
    }
  }
  for (LONG i = GuiLen(name) - 1; i >= 0; --i)
    if (name.text()[i] == '.') {
      name = GuiLeft(name, i);
      break;
    }
  return GuiUCase(name);
}

bool Found(const GuiString& text) {
  // A name passes if it is a file as given or if the search finds it, for which SearchPath returns
  // 0. This lets a bare name such as "Zip.exe" pass without a directory. The scan entry does not
  // use this rule; it asks FileDoesExist alone.
  const GuiString name = Trimmed(text);
  return FileDoesExist(name) != 0 || SearchPath(name) == 0;
}

// The found rule: the entry's not-found text, or an empty status line.
void CheckFound(const GuiString& text, LONG missing) { SetStatus(Found(text) ? "" : WLS(missing)); }

// The PKWARE rule for the Zip and UnZip entries; true when it reported.
bool CheckPkware(const GuiString& text, bool unzip) {
  // Only the bare name counts, so "C:\PKZIP\zip.exe" is accepted, while "pkzip25.exe" is reported
  // because the text may stand anywhere in the name. "PKUNZIP" does not contain "PKZIP", so the
  // UnZip entry needs the second test; it reports both programs.
  const GuiString name = BareName(text);
  const bool pkware = GuiInStr(name, "PKZIP", 0) >= 0 || (unzip && GuiInStr(name, "PKUNZIP", 0) >= 0);
  if (pkware) SetStatus(WLS(TXT_PGMS_PKWARE_PROGRAM));
  return pkware;
}

// CheckFound runs only if the PKWARE rule reported nothing. It would otherwise blank the line for
// a program that exists and wipe out the message just written. Nothing is stored here, so Arrange
// and the change event can use the check freely.
void ZipCheck() {
  if (!CheckPkware(Entry(IDC_PGMS_ZIP), false))
    CheckFound(Entry(IDC_PGMS_ZIP), TXT_PGMS_ZIP_MISSING);
}
// The check informs but does not block: the entry is stored even when the program was reported as
// missing or unsuitable.
void ZipLeave() {
  ZipCheck();
  WorkingSettings.ZipProgram = Entry(IDC_PGMS_ZIP);
}
void UnZipCheck() {
  if (!CheckPkware(Entry(IDC_PGMS_UNZIP), true))
    CheckFound(Entry(IDC_PGMS_UNZIP), TXT_PGMS_UNZIP_MISSING);
}
void UnZipLeave() {
  UnZipCheck();
  WorkingSettings.UnZipProgram = Entry(IDC_PGMS_UNZIP);
}
// The stub has no PKWARE rule; being found is enough.
void SfxCheck() { CheckFound(Entry(IDC_PGMS_SFX), TXT_PGMS_SFX_MISSING); }
void SfxLeave() {
  SfxCheck();
  WorkingSettings.UnZipSfxProgram = Entry(IDC_PGMS_SFX);
}

// A red Custom button: the program changed while start parameters for the old one are set.
void ViewMark(bool ignoreCase) {
  // The kept name is the one stored when the entry was last left, not the last keystroke, so
  // typing is compared with the program the parameters belong to. Parameters of spaces only count
  // as none, which covers the " " that DefaultClick sets.
  GuiString typed = Entry(IDC_PGMS_VIEW), kept = Trimmed(WorkingSettings.ViewProgram);
  if (ignoreCase) {
    typed = GuiUCase(typed);
    kept = GuiUCase(kept);
  }
  if (typed != kept && GuiLen(Trimmed(WorkingSettings.ViewProgramParams)) > 0) MarkRed(IDC_PGMS_CUSTOM);
}
void ViewChange() {
  ViewMark(true);
  GuiString program = Entry(IDC_PGMS_VIEW);
  // Anything from the first slash on is taken as switches and left out of the search. For "E.exe
  // /r" the slash is at index 6, and the trimmed left part "E.exe" is what gets looked up.
  const LONG slash = GuiInStr(program, "/", 0);
  if (slash >= 0) program = GuiTrim(GuiLeft(program, slash));
  CheckFound(program, TXT_PGMS_VIEW_MISSING);
}
void ViewLeave() {
  // The mark must be decided before the assignment below, which makes entry and setting equal.
  // Case counts here, so "e.exe" typed over "E.exe" is a change on leaving though it was none
  // while typing.
  ViewMark(false);
  CheckFound(Entry(IDC_PGMS_VIEW), TXT_PGMS_VIEW_MISSING);
  WorkingSettings.ViewProgram = Entry(IDC_PGMS_VIEW);
}

void ScanMark() {
  // The rule of ViewMark for the scanner, ignoring case each time. It too compares with the stored
  // program, so it has to run before ScanLeave stores the new one.
  if (GuiUCase(Entry(IDC_PGMS_SCAN)) != GuiUCase(Trimmed(WorkingSettings.ScanProgram)) &&
      GuiLen(Trimmed(WorkingSettings.ScanProgramParams)) > 0)
    MarkRed(IDC_PGMS_CUSTOMSCAN);
}

// The scanner kind the name shows: its status text, "" for none.
GuiString ScannerStatus(const GuiString& upper, bool recognisedOnly) {
  // The caller passes the name in upper case, as the texts searched for are in upper case. The
  // tests look at the whole entry, directory included. The specific names come before the broad
  // "IBMAV" test, which would also match "IBMAVSP.EXE".
  if (GuiInStr(upper, "OS2SCAN.EXE", 0) >= 0) return WLS(TXT_PGMS_FIRST_SCANNER);
  if (GuiInStr(upper, "IBMAVSP.EXE", 0) >= 0) return WLS(TXT_PGMS_SECOND_SCANNER) + " version 2.x";
  if (GuiInStr(upper, "IBMAVSP2.EXE", 0) >= 0)
    return WLS(TXT_PGMS_SECOND_SCANNER) + " version 3.x+";
  // This host's scanner, known as the scan knows it: its defaults and its report's tests.
  if (ScannerKindOf(upper) == ScannerKind::ClamAV) return WLS(TXT_PGMS_CLAMAV_SCANNER);
  // With recognisedOnly set, an unusable scanner yields "" like an unknown one. ScanGetFocus then
  // goes on to ScanChange, which reports it and sounds the alarm.
  if (!recognisedOnly && GuiInStr(upper, "IBMAV", 0) >= 0 && GuiInStr(upper, ".EXE", 0) >= 0)
    return WLS(TXT_PGMS_UNUSABLE_SCANNER);
  return "";
}

bool StatusEmpty() { return GuiLen(Trimmed(StatusText())) == 0; }

void ScanChange() {
  ScanMark();
  const GuiString name = Entry(IDC_PGMS_SCAN);
  // The file must exist under the name as typed; there is no search along a path as for the other
  // programs.
  if (FileDoesExist(name) == 0) {
    SetStatus(WLS(TXT_SCAN_MISSING));
  } else {
    const GuiString kind = ScannerStatus(GuiUCase(name), false);
    SetStatus(kind);
    if (kind == WLS(TXT_PGMS_UNUSABLE_SCANNER)) WinAlarm(HWND_DESKTOP, WA_NOTE);
  }
  // The decision is taken from the text now on the page, whichever branch wrote it. The second
  // scanner is matched by its beginning, at position 0, because " version 2.x" or " version 3.x+"
  // follows it; the other two must match in full.
  const GuiString status = StatusText();
  const bool recognised = status == WLS(TXT_PGMS_FIRST_SCANNER) ||
                          GuiInStr(status, WLS(TXT_PGMS_SECOND_SCANNER), 0) == 0 ||
                          status == WLS(TXT_PGMS_CLAMAV_SCANNER);
  // Parameters can be edited for an existing file that is either unknown, which leaves the line
  // empty, or a recognised scanner. A missing file, an unusable scanner or an empty entry disables
  // the button.
  Enable(Page(), IDC_PGMS_CUSTOMSCAN, (StatusEmpty() || recognised) && GuiLen(name) > 0);
}
void ScanGetFocus() {
  const GuiString name = Entry(IDC_PGMS_SCAN);
  // A recognised name shows its kind straight away, without a look at whether the file exists. Any
  // other name gets the full check of ScanChange, and an empty entry leaves the status line as it
  // was.
  const GuiString kind = ScannerStatus(GuiUCase(name), true);
  if (GuiLen(kind) > 0)
    SetStatus(kind);
  else if (GuiLen(name) > 0)
    ScanChange();
}
void ScanLeave() {
  ScanMark();
  const GuiString name = Entry(IDC_PGMS_SCAN);
  // On leaving, the scanner's kind disappears from the line and only the missing-file text can
  // remain. The line must be set before the button is, since StatusEmpty reads it back from the
  // page.
  SetStatus(FileDoesExist(name) == 0 ? WLS(TXT_SCAN_MISSING) : GuiString(""));
  Enable(Page(), IDC_PGMS_CUSTOMSCAN, StatusEmpty() && GuiLen(name) > 0);
  WorkingSettings.ScanProgram = name;
}

// The status line from the scan entry, else from the Zip entry, as their focus events give it.
void Arrange() {
  // This runs on creation and on each activation, so whatever ScanChange does, the alarm included,
  // can happen without any typing.
  if (GuiLen(Entry(IDC_PGMS_SCAN)) > 0) {
    ScanGetFocus();
    ScanChange();
    // A status left by the scanner is followed by ScanLeave, which removes a kind text and stores
    // the entry, and then by ZipCheck, whose result replaces what is left on the line. With a
    // recognised scanner and a valid Zip program the line therefore ends up empty.
    if (!StatusEmpty()) {
      ScanLeave();
      ZipCheck();
    }
  } else {
    ZipCheck();
  }
}

// Fills the entries only. The parameters and the report file have no field on this page, so
// callers that change them write the settings directly.
void Fill(const ProgramSettings& from) {
  SetText(Page(), IDC_PGMS_UNZIP, from.UnZipProgram);
  SetText(Page(), IDC_PGMS_SFX, from.UnZipSfxProgram);
  SetText(Page(), IDC_PGMS_ZIP, from.ZipProgram);
  SetText(Page(), IDC_PGMS_VIEW, from.ViewProgram);
  SetText(Page(), IDC_PGMS_SCAN, from.ScanProgram);
}

void Create() {
  EnterTracedProcedure("SetNBPgms.Create");
  SetCaptions(Page(), kCaptions);
  constexpr LONG kEntries[] = {IDC_PGMS_ZIP, IDC_PGMS_UNZIP, IDC_PGMS_SFX, IDC_PGMS_VIEW,
                               IDC_PGMS_SCAN};
  TakeFullPaths(Page(), kEntries);
  Fill(WorkingSettings);
  // The color is set once here; each status text written later appears in red, including the plain
  // names of recognised scanners.
  GuiWindowRef status;
  GuiControlFromId(Page(), status, IDC_PGMS_STATUS, "Static Text");
  GuiSetColor(status, PP_FOREGROUNDCOLOR, kRed);
  // Comes last because it reads the entries just filled and writes to the status line.
  Arrange();
}

void DefaultClick() {
  EnterProcedure("SetNBPgms.DefaultButton.Click");
  // The settings are assigned before the entries are filled, so a change handler that runs during
  // Fill finds the same program in both places and marks no button.
  ProgramSettings& w = WorkingSettings;
  w.ZipProgram = "Zip.exe";
  w.UnZipProgram = "UnZip.exe";
  w.UnZipSfxProgram = "UnZipSFX.exe";
  w.ViewProgram = "E.exe";
  w.ScanProgram = "";
  w.ViewProgramParams = " ";
  w.ScanProgramParams = "";
  w.ScanProgramReportFile = "";
  Fill(w);
}

void UndoClick() {
  EnterProcedure("SetNBPgms.UndoButton.Click");
  const ProgramSettings& c = CommittedSettings;
  SetText(Page(), IDC_PGMS_ZIP, c.ZipProgram);
  SetText(Page(), IDC_PGMS_UNZIP, c.UnZipProgram);
  SetText(Page(), IDC_PGMS_SFX, c.UnZipSfxProgram);
  SetText(Page(), IDC_PGMS_VIEW, c.ViewProgram);
  SetText(Page(), IDC_PGMS_SCAN, c.ScanProgram);
  ProgramSettings& w = WorkingSettings;
  w.ZipProgram = c.ZipProgram;
  w.UnZipProgram = c.UnZipProgram;
  w.UnZipSfxProgram = c.UnZipSfxProgram;
  w.ViewProgram = c.ViewProgram;
  w.ScanProgram = c.ScanProgram;
  // These three values show up only in the two parameter windows, which read the working copy when
  // they are created. Restoring them here is enough; no control of this page needs an update.
  w.ViewProgramParams = c.ViewProgramParams;
  w.ScanProgramParams = c.ScanProgramParams;
  w.ScanProgramReportFile = c.ScanProgramReportFile;
}

void CustomClick() {
  EnterProcedure("SetNBPgms.CustomButton.Click");
  // Binds the window's template and procedure to CustomFrame, which must be done before it is
  // shown. The parameters come back through WorkingSettings and not through the result of the
  // modal call.
  GuiDefineFrame(CustomFrame, DLG_CUSTOM, "Dialog", CustomFrameDlgProc, 0);
  GuiShowModal(CustomFrame, SettingsFrame);
}

void CustomScanClick() {
  EnterProcedure("SetNBPgms.CustomScanButton.Click");
  GuiDefineFrame(CustomScanFrame, DLG_CUSTOMSCAN, "Dialog", CustomScanFrameDlgProc, 0);
  GuiShowModal(CustomScanFrame, SettingsFrame);
  // Reached once the modal window is closed, by OK or by Cancel alike. Either way the user has
  // seen the parameters, and the red mark of ScanMark goes.
  GuiSetColor(Button(IDC_PGMS_CUSTOMSCAN), PP_BACKGROUNDCOLOR, kDefaultColor);
}

void HelpClick() {
  EnterProcedure("SetNBPgms.HelpButton.Click");
  ShowHelp(kHelpPanel);
}

GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(SetNBPgms, "SetNBPgms");
    const struct {
      LONG id;
      const char* name;
    } entries[] = {{IDC_PGMS_ZIP, "ZipEntry"},   {IDC_PGMS_UNZIP, "UnZipEntry"},
                   {IDC_PGMS_SFX, "UnZipSFXEntry"}, {IDC_PGMS_VIEW, "ViewEntry"},
                   {IDC_PGMS_SCAN, "ScanEntry"}};
    // Each program entry reports both changes and the loss of focus, under the event names used
    // below. Only the scan entry also reports gaining the focus, which is added after the loop.
    for (const auto& entry : entries)
      e.control(USHORT(entry.id), entry.name)
          .notification(USHORT(entry.id), EN_CHANGE, "Change")
          .notification(USHORT(entry.id), EN_KILLFOCUS, "LoseFocus");
    e.notification(IDC_PGMS_SCAN, EN_SETFOCUS, "GetFocus")
        .control(IDC_PGMS_CUSTOM, "CustomButton")
        .control(IDC_PGMS_CUSTOMSCAN, "CustomScanButton")
        .control(IDC_SETNB_UNDO, "UndoButton")
        .control(IDC_SETNB_DEFAULT, "DefaultButton")
        .control(IDC_SETNB_HELP, "HelpButton");
    e.on("SetNBPgms.Create", Run<Create>);
    e.on("SetNBPgms.Activate", Run<Arrange>);
    e.on("SetNBPgms.ZipEntry.Change", Run<ZipCheck>);
    e.on("SetNBPgms.ZipEntry.LoseFocus", Run<ZipLeave>);
    e.on("SetNBPgms.UnZipEntry.Change", Run<UnZipCheck>);
    e.on("SetNBPgms.UnZipEntry.LoseFocus", Run<UnZipLeave>);
    e.on("SetNBPgms.UnZipSFXEntry.Change", Run<SfxCheck>);
    e.on("SetNBPgms.UnZipSFXEntry.LoseFocus", Run<SfxLeave>);
    e.on("SetNBPgms.ViewEntry.Change", Run<ViewChange>);
    e.on("SetNBPgms.ViewEntry.LoseFocus", Run<ViewLeave>);
    e.on("SetNBPgms.ScanEntry.Change", Run<ScanChange>);
    e.on("SetNBPgms.ScanEntry.GetFocus", Run<ScanGetFocus>);
    e.on("SetNBPgms.ScanEntry.LoseFocus", Run<ScanLeave>);
    e.on("SetNBPgms.UndoButton.Click", Run<UndoClick>);
    e.on("SetNBPgms.DefaultButton.Click", Run<DefaultClick>);
    e.on("SetNBPgms.CustomButton.Click", Run<CustomClick>);
    e.on("SetNBPgms.CustomScanButton.Click", Run<CustomScanClick>);
    e.on("SetNBPgms.HelpButton.Click", Run<HelpClick>);
    return e;
  }();
  return events;
}

// CustomFrame: the view program's start parameters, taken as typed.
void CustomCreate() {
  EnterProcedure("CustomFrame.Create");
  SetFrameTitle(CustomFrame, WLS(TXT_CUSTOM_TITLE));
  GuiWindowRef text;
  GuiControlFromId(CustomFrame, text, IDC_CUSTOM_TEXT, "Static Text");
  // Two message texts are joined in this one control, which is why it is set by hand and is
  // missing from the caption table.
  GuiSetPropertyText(text, GUIPROP_TEXT, WLS(TXT_CUSTOM_TEXT) + WLS(TXT_CUSTOM_EMPTY_HINT));
  constexpr Caption captions[] = {{IDC_CUSTOM_OK, "Push Button", TXT_OK}};
  SetCaptions(CustomFrame, captions);
  constexpr LONG entry[] = {IDC_CUSTOM_PARAMS};
  TakeFullPaths(CustomFrame, entry);
  SetText(CustomFrame, IDC_CUSTOM_PARAMS, WorkingSettings.ViewProgramParams);
  CenterFrame(CustomFrame);
  GuiWindowRef field;
  GuiControlFromId(CustomFrame, field, IDC_CUSTOM_PARAMS, "Entry Field");
  // The frame keeps in QWL_HWNDFOCUSSAVE the child that receives the focus when the frame is
  // activated. Storing the field there lets the user type at once.
  WinSetWindowULong(CustomFrame.window, QWL_HWNDFOCUSSAVE, field.window);
}
void CustomOK() {
  EnterProcedure("CustomFrame.OKButton.Click");
  // Kept without trimming, so leading and trailing spaces survive. Closing the window in some
  // other way leaves the old parameters in place, as nothing is stored before this point.
  WorkingSettings.ViewProgramParams = Text(CustomFrame, IDC_CUSTOM_PARAMS);
  GuiDismissDialog(CustomFrame, 1);
}

GuiFrameEvents& CustomEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(CustomFrame, "CustomFrame");
    e.control(IDC_CUSTOM_OK, "OKButton");
    e.on("CustomFrame.Create", Run<CustomCreate>);
    e.on("CustomFrame.OKButton.Click", Run<CustomOK>);
    return e;
  }();
  return events;
}

// CustomScanFrame: the scanner's parameters and report file.
void CustomScanCreate() {
  EnterProcedure("CustomScanFrame");
  SetFrameTitle(CustomScanFrame, WLS(TXT_CUSTOMSCAN_TITLE));
  // The ids of the text and the OK button are shared with CustomFrame, so a control is identified
  // only by its id together with its frame.
  constexpr Caption captions[] = {
      {IDC_CUSTOM_TEXT, "Static Text", TXT_CUSTOMSCAN_TEXT},
      {IDC_CUSTOMSCAN_REPORT_LABEL, "Static Text", TXT_CUSTOMSCAN_REPORT_LABEL},
      {IDC_CUSTOMSCAN_PARAMS_LABEL, "Static Text", TXT_CUSTOMSCAN_PARAMS_LABEL},
      {IDC_CUSTOM_OK, "Push Button", TXT_OK},
      {IDC_CUSTOMSCAN_CANCEL, "Push Button", TXT_CANCEL},
      {IDC_SETNB_HELP, "Push Button", TXT_HELP}};
  SetCaptions(CustomScanFrame, captions);
  constexpr LONG entries[] = {IDC_CUSTOMSCAN_PARAMS, IDC_CUSTOMSCAN_REPORT};
  TakeFullPaths(CustomScanFrame, entries);
  SetText(CustomScanFrame, IDC_CUSTOMSCAN_REPORT, WorkingSettings.ScanProgramReportFile);
  SetText(CustomScanFrame, IDC_CUSTOMSCAN_PARAMS, WorkingSettings.ScanProgramParams);
  CenterFrame(CustomScanFrame);
  GuiWindowRef field;
  GuiControlFromId(CustomScanFrame, field, IDC_CUSTOMSCAN_PARAMS, "Entry Field");
  WinSetWindowULong(CustomScanFrame.window, QWL_HWNDFOCUSSAVE, field.window);
}
void CustomScanOK() {
  EnterProcedure("CustomScanFrame.OKButton.Click");
  // Trimmed, unlike the view program's parameters: input of spaces only is stored as an empty
  // string. Both fields must be read before the window is dismissed.
  WorkingSettings.ScanProgramParams = Trimmed(Text(CustomScanFrame, IDC_CUSTOMSCAN_PARAMS));
  WorkingSettings.ScanProgramReportFile = Trimmed(Text(CustomScanFrame, IDC_CUSTOMSCAN_REPORT));
  GuiDismissDialog(CustomScanFrame, 1);
}
void CustomScanCancel() {
  EnterProcedure("CustomScanFrame.CancelBtn.Click");
  // The result is 0 where OK gives 1. The working settings were not touched, so there is nothing
  // to put back.
  GuiDismissDialog(CustomScanFrame, 0);
}
void CustomScanHelp() {
  EnterProcedure("CustomScanFrame.HelpButton.Click");
  ShowHelp(kScanHelpPanel);
}

GuiFrameEvents& CustomScanEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(CustomScanFrame, "CustomScanFrame");
    e.control(IDC_CUSTOM_OK, "OKButton")
        .control(IDC_CUSTOMSCAN_CANCEL, "CancelBtn")
        .control(IDC_SETNB_HELP, "HelpButton");
    e.on("CustomScanFrame.Create", Run<CustomScanCreate>);
    e.on("CustomScanFrame.OKButton.Click", Run<CustomScanOK>);
    e.on("CustomScanFrame.CancelBtn.Click", Run<CustomScanCancel>);
    e.on("CustomScanFrame.HelpButton.Click", Run<CustomScanHelp>);
    return e;
  }();
  return events;
}

}  // namespace

// Lets other code refresh the status line as the page's own Activate event does. Without a window
// there are no entries to read, so the call does nothing.
void SetNBPgmsActivate() {
  if (SetNBPgms.window != 0) Arrange();
}

MRESULT SetNBPgmsDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Dispatch(Events(), true, window, message, first, second);
}

// The two parameter windows pass false to Dispatch, where the notebook pages pass true.
MRESULT CustomFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Dispatch(CustomEvents(), false, window, message, first, second);
}

MRESULT CustomScanFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Dispatch(CustomScanEvents(), false, window, message, first, second);
}
