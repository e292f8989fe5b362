// SetNBZip, the Zip page: the options and the compression level the Add window opens
// with.
#include "dialogs/settings_window_ids.h"
#include "app/procedure.h"
#include "gui/decimal.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "page_controls.h"
#include "pages.h"
#include "settings/settings_window.h"
#include "qlnls_texts.h"

namespace {

using namespace settings_page;
using S = ProgramSettings;

// Handed to ShowHelp by HelpClick and used nowhere else on this page.
constexpr USHORT kHelpPanel = 5019;

// Create hands this table to SetCaptions, which takes the window class along with each control id.
// The compression spin button has no row because it shows a number, not a text of the language
// library.
constexpr Caption kCaptions[] = {
    {IDC_SETNB_GROUP, "Group Box", TXT_ZIP_GROUP},
    {IDC_ZIP_STOREPATH, "Checkbox", TXT_ADD_STORE_PATHS},
    {IDC_ZIP_PATHSELDIR, "Checkbox", TXT_ADD_STORE_SELECTED_DIR},
    {IDC_ZIP_SUBDIRS, "Checkbox", TXT_ADD_SUBDIRS},
    {IDC_SETNB_UPDATE, "Checkbox", TXT_ADD_UPDATE},
    {IDC_SETNB_FRESHEN, "Checkbox", TXT_ADD_FRESHEN},
    {IDC_ZIP_SYSTEM, "Checkbox", TXT_ADD_SYSTEM_HIDDEN},
    {IDC_ZIP_GROW, "Checkbox", TXT_ADD_GROW},
    {IDC_ZIP_ZIPDATE, "Checkbox", TXT_ADD_ZIP_DATE_LATEST},
    {IDC_SETNB_UNDO, "Push Button", TXT_UNDO},
    {IDC_SETNB_DEFAULT, "Push Button", TXT_DEFAULT},
    {IDC_SETNB_HELP, "Push Button", TXT_HELP},
};

// An OptionBox ties together a control id, the ProgramSettings member behind it and the name its
// events carry. The member pointer lets the same helpers read the committed copy or change the
// working one.
constexpr OptionBox kStorePath{IDC_ZIP_STOREPATH, &S::OptStorePaths, "StorePathCheck"};
constexpr OptionBox kPathSelDir{IDC_ZIP_PATHSELDIR, &S::OptStorePathOfSelectedDir, "PathSelDirChk"};
constexpr OptionBox kSubdirs{IDC_ZIP_SUBDIRS, &S::OptZipSubdirs, "ZipSubdirCheck"};
constexpr OptionBox kSystemFiles{IDC_ZIP_SYSTEM, &S::OptSystemHidden, "SystemCheck"};
constexpr OptionBox kGrow{IDC_ZIP_GROW, &S::OptGrow, "GrowCheck"};
constexpr OptionBox ZipDate{IDC_ZIP_ZIPDATE, &S::OptZipDateLatest, "ZipDateCheck"};
// The boxes whose click does no more than take over their own state. Events registers them and
// their handlers in one loop, so a new box of this kind needs a row here and its own place in
// Create, DefaultClick and UndoClick. kStorePath stays out because its click also switches the
// selected-dir box.
constexpr OptionBox kPlainBoxes[] = {kPathSelDir, kSubdirs, kSystemFiles, kGrow, ZipDate};

const GuiWindowRef& Page() { return SetNBZip; }

// Looks the control up at each call instead of keeping it, so that no handle from an earlier
// opening of the Settings window is used again. The page window must exist by then.
GuiWindowRef Spin() {
  GuiWindowRef spin;
  GuiControlFromId(Page(), spin, IDC_ZIP_COMPRESSION, "Spin Button");
  return spin;
}

// The level is kept as text in the settings but the spin button works with a number. A setting
// that is Nothing is parsed as an empty string.
LONG CompressionNumber(const GuiString& text) {
  return GuiDecimalToInt(GuiDecimalParse((text.isNothing() ? GuiString("") : text).text()));
}

// Three modes share two boxes: "Replace" clears both, "Update" checks the first, and any other
// text checks Freshen. An empty setting therefore shows as Freshen, and UndoClick follows the same
// rule. Only the boxes change here; the caller looks after WorkingSettings.
void ShowAddMode(const GuiString& mode) {
  const bool replace = mode == GuiString("Replace"), update = mode == GuiString("Update");
  Check(Page(), IDC_SETNB_UPDATE, !replace && update);
  Check(Page(), IDC_SETNB_FRESHEN, !replace && !update);
}

void Create() {
  EnterTracedProcedure("SetNBZip.Create");
  SetCaptions(Page(), kCaptions);
  const ProgramSettings& c = CommittedSettings;
  // Without stored paths the selected-dir box is disabled and its committed value is not shown,
  // though the setting itself keeps that value.
  const bool storePaths = IsOn(c, kStorePath.option);
  Check(Page(), kStorePath.id, storePaths);
  Enable(Page(), kPathSelDir.id, storePaths);
  if (storePaths) ShowOption(Page(), kPathSelDir, c);
  for (const OptionBox& box : {kSubdirs, kSystemFiles, kGrow, ZipDate}) ShowOption(Page(), box, c);
  ShowAddMode(c.ZipReplace);
  // The limits come before the value, so that the committed level is placed within 1 to 9.
  GuiSetPropertyLong(Spin(), GUIPROP_SPINLOWER, 1);
  GuiSetPropertyLong(Spin(), GUIPROP_SPINUPPER, 9);
  GuiSetPropertyLong(Spin(), GUIPROP_SPINVALUE, CompressionNumber(c.Compression));
}

void StorePathClick() {
  EnterProcedure("SetNBZip.StorePathCheck.Click");
  TakeOption(Page(), kStorePath);
  // Only the enabled state of the selected-dir box follows; its check mark and working option are
  // left as they are.
  Enable(Page(), kPathSelDir.id, Checked(Page(), kStorePath.id));
}

// Keeps the two boxes exclusive. Checking Update stores "Update" and clears Freshen; unchecking it
// again leaves both clear and stores "Replace", the mode that has no box of its own.
void ModeClick(LONG clicked, const char* mode, LONG other) {
  WorkingSettings.ZipReplace = Checked(Page(), clicked) ? mode : "Replace";
  Check(Page(), other, false);
}
void UpdateClick() {
  EnterProcedure("SetNBZip.UpdateCheck.Click");
  ModeClick(IDC_SETNB_UPDATE, "Update", IDC_SETNB_FRESHEN);
}
void FreshenClick() {
  EnterProcedure("SetNBZip.FreshenCheck.Click");
  ModeClick(IDC_SETNB_FRESHEN, "Freshen", IDC_SETNB_UPDATE);
}

void CompressionChange() {
  // A value of 0 lies below the lower limit and is raised to 1 first. The level is then read from
  // the control again, so the working text matches what is shown.
  if (GuiGetPropertyLong(Spin(), GUIPROP_SPINVALUE) == 0)
    GuiSetPropertyLong(Spin(), GUIPROP_SPINVALUE, 1);
  WorkingSettings.Compression = GuiStr(GuiGetPropertyLong(Spin(), GUIPROP_SPINVALUE));
}

// Default and Undo keep the selected-dir box enabled exactly while Store path is checked,
// as Create and its click do.
void DefaultClick() {
  EnterProcedure("SetNBZip.DefaultButton.Click");
  SetOption(Page(), kPathSelDir, false);
  SetOption(Page(), kStorePath, true);
  Enable(Page(), kPathSelDir.id, true);
  SetOption(Page(), kSubdirs, true);
  // The add mode and the level have no OptionBox, so the control and the working setting are each
  // set by hand. Leaving one out would let the page show something other than what is committed.
  ShowAddMode("Replace");
  WorkingSettings.ZipReplace = "Replace";
  SetOption(Page(), kSystemFiles, false);
  SetOption(Page(), kGrow, false);
  SetOption(Page(), ZipDate, false);
  GuiSetPropertyLong(Spin(), GUIPROP_SPINVALUE, 9);
  WorkingSettings.Compression = "9";
}

void UndoClick() {
  EnterProcedure("SetNBZip.UndoButton.Click");
  const ProgramSettings& c = CommittedSettings;
  SetOption(Page(), kPathSelDir, IsOn(c, kPathSelDir.option));
  SetOption(Page(), kStorePath, IsOn(c, kStorePath.option));
  Enable(Page(), kPathSelDir.id, IsOn(c, kStorePath.option));
  SetOption(Page(), kSubdirs, IsOn(c, kSubdirs.option));
  ShowAddMode(c.ZipReplace);
  const GuiString& mode = c.ZipReplace;
  // Turns an unknown mode into "Freshen", the box that ShowAddMode has just checked for it. With
  // an empty committed mode the working one becomes "Freshen", and the commit then sees a change.
  WorkingSettings.ZipReplace = mode == GuiString("Replace") || mode == GuiString("Update")
                                   ? mode
                                   : GuiString("Freshen");
  SetOption(Page(), kSystemFiles, IsOn(c, kSystemFiles.option));
  SetOption(Page(), kGrow, IsOn(c, kGrow.option));
  SetOption(Page(), ZipDate, IsOn(c, ZipDate.option));
  GuiSetPropertyLong(Spin(), GUIPROP_SPINVALUE, CompressionNumber(c.Compression));
  // Takes the committed text itself, not the number made from it, so that the commit finds no
  // difference after an Undo. It follows the spin value because CompressionChange writes its own
  // text whenever it runs.
  WorkingSettings.Compression = c.Compression;
}

void HelpClick() {
  EnterProcedure("SetNBZip.HelpButton.Click");
  ShowHelp(kHelpPanel);
}

GuiFrameEvents& Events() {
  // Built once, at the first message, and kept for the whole run, so the table also serves later
  // openings of the window.
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(SetNBZip, "SetNBZip");
    for (const OptionBox& box : kPlainBoxes) e.control(USHORT(box.id), box.name);
    e.control(IDC_ZIP_STOREPATH, "StorePathCheck")
        .control(IDC_SETNB_UPDATE, "UpdateCheck")
        .control(IDC_SETNB_FRESHEN, "FreshenCheck")
        .control(IDC_ZIP_COMPRESSION, "CompressionSpin")
        .notification(IDC_ZIP_COMPRESSION, SPBN_CHANGE, "Change")
        .control(IDC_SETNB_UNDO, "UndoButton")
        .control(IDC_SETNB_DEFAULT, "DefaultButton")
        .control(IDC_SETNB_HELP, "HelpButton");
    e.on("SetNBZip.Create", Run<Create>);
    for (const OptionBox& box : kPlainBoxes) {
      // The box's name joins the control registration to its handler: "GrowCheck" gives
      // "SetNBZip.GrowCheck.Click". If the two spellings differed, the click would find no
      // handler.
      const std::string name = std::string("SetNBZip.") + box.name + ".Click";
      // The box and the name are captured by copy because both loop variables are gone when a
      // click arrives. The text passed to EnterProcedure thus lives as long as the handler.
      e.on(name, [box, name](GuiEvent&) {
        EnterProcedure(name.c_str());
        TakeOption(Page(), box);
        return 0;
      });
    }
    e.on("SetNBZip.StorePathCheck.Click", Run<StorePathClick>);
    e.on("SetNBZip.UpdateCheck.Click", Run<UpdateClick>);
    e.on("SetNBZip.FreshenCheck.Click", Run<FreshenClick>);
    e.on("SetNBZip.CompressionSpin.Change", Run<CompressionChange>);
    e.on("SetNBZip.UndoButton.Click", Run<UndoClick>);
    e.on("SetNBZip.DefaultButton.Click", Run<DefaultClick>);
    e.on("SetNBZip.HelpButton.Click", Run<HelpClick>);
    return e;
  }();
  return events;
}

}  // namespace

MRESULT SetNBZipDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Dispatch(Events(), true, window, message, first, second);
}
