// SetNBZip, the Zip page: the options and the compression level the Add window opens
// with.
#include "../resources/dialogs/settings_window_ids.h"
#include "app/trace_log.h"
#include "gui/decimal.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "page_controls.h"
#include "pages.h"
#include "settings/settings_window.h"

namespace {

using namespace settings_page;
using S = ProgramSettings;

constexpr USHORT HelpPanel = 5019;
constexpr USHORT SpinLower = 16, SpinUpper = 17, SpinValue = 19;

constexpr Caption Captions[] = {
    {IDC_SETNB_GROUP, "Group Box", 2506},    {IDC_ZIP_STOREPATH, "Checkbox", 2008},
    {IDC_ZIP_PATHSELDIR, "Checkbox", 2024},  {IDC_ZIP_SUBDIRS, "Checkbox", 2009},
    {IDC_SETNB_UPDATE, "Checkbox", 2011},    {IDC_SETNB_FRESHEN, "Checkbox", 2010},
    {IDC_ZIP_SYSTEM, "Checkbox", 2012},      {IDC_ZIP_GROW, "Checkbox", 2013},
    {IDC_ZIP_ZIPDATE, "Checkbox", 2014},     {IDC_SETNB_UNDO, "Push Button", 23},
    {IDC_SETNB_DEFAULT, "Push Button", 24},  {IDC_SETNB_HELP, "Push Button", 19},
};

constexpr OptionBox StorePath{IDC_ZIP_STOREPATH, &S::OptStorePaths, "StorePathCheck"};
constexpr OptionBox PathSelDir{IDC_ZIP_PATHSELDIR, &S::OptStorePathOfSelectedDir, "PathSelDirChk"};
constexpr OptionBox Subdirs{IDC_ZIP_SUBDIRS, &S::OptZipSubdirs, "ZipSubdirCheck"};
constexpr OptionBox SystemFiles{IDC_ZIP_SYSTEM, &S::OptSystemHidden, "SystemCheck"};
constexpr OptionBox Grow{IDC_ZIP_GROW, &S::OptGrow, "GrowCheck"};
constexpr OptionBox ZipDate{IDC_ZIP_ZIPDATE, &S::OptZipDateLatest, "ZipDateCheck"};
constexpr OptionBox PlainBoxes[] = {PathSelDir, Subdirs, SystemFiles, Grow, ZipDate};

const GuiWindowRef& Page() { return SetNBZip; }

GuiWindowRef Spin() {
  GuiWindowRef spin;
  GuiControlFromId(Page(), spin, IDC_ZIP_COMPRESSION, "Spin Button");
  return spin;
}

LONG CompressionNumber(const GuiString& text) {
  return GuiDecimalToInt(GuiDecimalParse((text.isNothing() ? GuiString("") : text).text()));
}

void ShowAddMode(const GuiString& mode) {
  const bool replace = mode == GuiString("Replace"), update = mode == GuiString("Update");
  Check(Page(), IDC_SETNB_UPDATE, !replace && update);
  Check(Page(), IDC_SETNB_FRESHEN, !replace && !update);
}

void Create() {
  CurrentProcedure = "SetNBZip.Create";
  LogCall();
  SetCaptions(Page(), Captions);
  const ProgramSettings& c = CommittedSettings;
  const bool storePaths = IsOn(c, StorePath.option);
  Check(Page(), StorePath.id, storePaths);
  Enable(Page(), PathSelDir.id, storePaths);
  if (storePaths) ShowOption(Page(), PathSelDir, c);
  for (const OptionBox& box : {Subdirs, SystemFiles, Grow, ZipDate}) ShowOption(Page(), box, c);
  ShowAddMode(c.ZipReplace);
  GuiSetPropertyLong(Spin(), SpinLower, 1);
  GuiSetPropertyLong(Spin(), SpinUpper, 9);
  GuiSetPropertyLong(Spin(), SpinValue, CompressionNumber(c.Compression));
}

void StorePathClick() {
  CurrentProcedure = "SetNBZip.StorePathCheck.Click";
  TakeOption(Page(), StorePath);
  Enable(Page(), PathSelDir.id, Checked(Page(), StorePath.id));
}

void ModeClick(LONG clicked, const char* mode, LONG other) {
  WorkingSettings.ZipReplace = Checked(Page(), clicked) ? mode : "Replace";
  Check(Page(), other, false);
}
void UpdateClick() {
  CurrentProcedure = "SetNBZip.UpdateCheck.Click";
  ModeClick(IDC_SETNB_UPDATE, "Update", IDC_SETNB_FRESHEN);
}
void FreshenClick() {
  CurrentProcedure = "SetNBZip.FreshenCheck.Click";
  ModeClick(IDC_SETNB_FRESHEN, "Freshen", IDC_SETNB_UPDATE);
}

void CompressionChange() {
  if (GuiGetPropertyLong(Spin(), SpinValue) == 0) GuiSetPropertyLong(Spin(), SpinValue, 1);
  WorkingSettings.Compression = GuiStr(GuiGetPropertyLong(Spin(), SpinValue));
}

// Default and Undo keep the selected-dir box enabled exactly while Store path is checked,
// as Create and its click do.
void DefaultClick() {
  CurrentProcedure = "SetNBZip.DefaultButton.Click";
  SetOption(Page(), PathSelDir, false);
  SetOption(Page(), StorePath, true);
  Enable(Page(), PathSelDir.id, true);
  SetOption(Page(), Subdirs, true);
  ShowAddMode("Replace");
  WorkingSettings.ZipReplace = "Replace";
  SetOption(Page(), SystemFiles, false);
  SetOption(Page(), Grow, false);
  SetOption(Page(), ZipDate, false);
  GuiSetPropertyLong(Spin(), SpinValue, 9);
  WorkingSettings.Compression = "9";
}

void UndoClick() {
  CurrentProcedure = "SetNBZip.UndoButton.Click";
  const ProgramSettings& c = CommittedSettings;
  SetOption(Page(), PathSelDir, IsOn(c, PathSelDir.option));
  SetOption(Page(), StorePath, IsOn(c, StorePath.option));
  Enable(Page(), PathSelDir.id, IsOn(c, StorePath.option));
  SetOption(Page(), Subdirs, IsOn(c, Subdirs.option));
  ShowAddMode(c.ZipReplace);
  const GuiString& mode = c.ZipReplace;
  WorkingSettings.ZipReplace = mode == GuiString("Replace") || mode == GuiString("Update")
                                   ? mode
                                   : GuiString("Freshen");
  SetOption(Page(), SystemFiles, IsOn(c, SystemFiles.option));
  SetOption(Page(), Grow, IsOn(c, Grow.option));
  SetOption(Page(), ZipDate, IsOn(c, ZipDate.option));
  GuiSetPropertyLong(Spin(), SpinValue, CompressionNumber(c.Compression));
  WorkingSettings.Compression = c.Compression;
}

void HelpClick() {
  CurrentProcedure = "SetNBZip.HelpButton.Click";
  ShowHelp(HelpPanel);
}

GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(SetNBZip, "SetNBZip");
    for (const OptionBox& box : PlainBoxes) e.control(USHORT(box.id), box.name);
    e.control(IDC_ZIP_STOREPATH, "StorePathCheck")
        .control(IDC_SETNB_UPDATE, "UpdateCheck")
        .control(IDC_SETNB_FRESHEN, "FreshenCheck")
        .control(IDC_ZIP_COMPRESSION, "CompressionSpin")
        .notification(IDC_ZIP_COMPRESSION, SPBN_CHANGE, "Change")
        .control(IDC_SETNB_UNDO, "UndoButton")
        .control(IDC_SETNB_DEFAULT, "DefaultButton")
        .control(IDC_SETNB_HELP, "HelpButton");
    e.on("SetNBZip.Create", Run<Create>);
    for (const OptionBox& box : PlainBoxes) {
      const std::string name = std::string("SetNBZip.") + box.name + ".Click";
      e.on(name, [box, name](GuiEvent&) {
        CurrentProcedure = name.c_str();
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
