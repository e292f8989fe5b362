// SetNBGen, the general page: the program-wide options, four of which the main window
// shows at once, and the reset of every saved window position.
#include <iterator>

#include "../resources/dialogs/settings_window_ids.h"
#include "app/trace_log.h"
#include "gui/frame.h"
#include "gui/profile.h"
#include "gui/properties.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/main_create.h"
#include "mainwindow/main_menu.h"
#include "page_controls.h"
#include "pages.h"
#include "settings/settings_window.h"

namespace {

using namespace settings_page;
using S = ProgramSettings;

constexpr USHORT HelpPanel = 5017;
constexpr LONG MainSaveSettingsBox = 3025;

constexpr Caption Captions[] = {
    {IDC_SETNB_GROUP, "Group Box", 2306},     {IDC_GEN_MINIMIZE, "Checkbox", 2307},
    {IDC_GEN_EXTENDED, "Checkbox", 2308},     {IDC_GEN_LUMORA, "Checkbox", 2309},
    {IDC_GEN_LASERJET, "Checkbox", 2310},     {IDC_GEN_AUTOOPEN, "Checkbox", 2311},
    {IDC_GEN_AUTOCOMMENTS, "Checkbox", 2312}, {IDC_GEN_COLORSFONTS, "Checkbox", 2313},
    {IDC_GEN_RESET, "Push Button", 2314},     {IDC_GEN_HIDEBUTTONS, "Checkbox", 2315},
    {IDC_GEN_PROGRESS, "Checkbox", 2316},     {IDC_GEN_AUTOTEST, "Checkbox", 2318},
    {IDC_GEN_AUTOSCAN, "Checkbox", 2319},     {IDC_SETNB_UNDO, "Push Button", 23},
    {IDC_SETNB_DEFAULT, "Push Button", 24},   {IDC_SETNB_HELP, "Push Button", 19},
};

constexpr OptionBox Minimize{IDC_GEN_MINIMIZE, &S::OptMinimizeWhileProcessing, "MinimizeCheck"};
constexpr OptionBox Extended{IDC_GEN_EXTENDED, &S::OptExtendedSelection, "ExtendedCheck"};
constexpr OptionBox Lumora{IDC_GEN_LUMORA, &S::OptLumora, "LumoraCheck"};
constexpr OptionBox LaserJet{IDC_GEN_LASERJET, &S::OptLaserJet2Up, "LaserJetCheck"};
constexpr OptionBox AutoOpen{IDC_GEN_AUTOOPEN, &S::OptAutoOpen, "AutoOpenCheck"};
constexpr OptionBox AutoComments{IDC_GEN_AUTOCOMMENTS, &S::OptAutoComments, "AutoCmntsChk"};
constexpr OptionBox ColorsFonts{IDC_GEN_COLORSFONTS, &S::OptSaveColorsFonts, "ColorsFontsChk"};
constexpr OptionBox HideButtons{IDC_GEN_HIDEBUTTONS, &S::OptHideButtons, "HideButtonsCheck"};
constexpr OptionBox Progress{IDC_GEN_PROGRESS, &S::OptDisplayProgress, "DisplayProgressChk"};
constexpr OptionBox AutoTest{IDC_GEN_AUTOTEST, &S::OptAutoTest, "AutoTestCheck"};
constexpr OptionBox AutoScan{IDC_GEN_AUTOSCAN, &S::OptAutoScan, "AutoScanCheck"};

constexpr OptionBox AllBoxes[] = {Minimize, Extended, Lumora,     LaserJet, AutoOpen, AutoComments,
                                  ColorsFonts, HideButtons, Progress, AutoTest, AutoScan};
// The boxes whose click only sets their working option.
constexpr OptionBox PlainBoxes[] = {Minimize, LaserJet, AutoOpen, HideButtons,
                                    Progress, AutoTest, AutoScan};

const GuiWindowRef& Page() { return SetNBGen; }

void SetMainBox(LONG id, bool on) {
  GuiWindowRef box;
  GuiControlFromId(MainFrame, box, id, "Checkbox");
  GuiSetProperty(box, 15, on ? 1 : 0);
}

// The mirrors of the four boxes the main window shows.
void MirrorExtended(bool on) {
  CheckMenuItem(MainPopupMenu, MenuExtendedSelection, on ? 0 : 1);
  MainExtendedSelection();
}
void MirrorLumora(bool on) {
  CheckMenuItem(MainPopupMenu, MenuLumora, on ? 1 : 0);
  SetMainBox(MainLumoraBoxId, on);
}
void MirrorAutoComments(bool on) {
  CheckMenuItem(MainPopupMenu, MenuAutoComments, on ? 1 : 0);
  SetMainBox(MainAutoCommentsBoxId, on);
}
void MirrorColorsFonts(bool on) {
  SetMainBox(MainSaveSettingsBox, on);
  SavePositionOnExit = on ? 1 : 0;
}

void Create() {
  CurrentProcedure = "SetNBCreate";
  LogCall();
  SetCaptions(Page(), Captions);
  for (const OptionBox& box : AllBoxes) ShowOption(Page(), box, CommittedSettings);
}

template <const OptionBox& Box, void (*Mirror)(bool)>
void MirroredClick() {
  CurrentProcedure = (std::string("SetNBGen.") + Box.name + ".Click").c_str();
  const bool on = Checked(Page(), Box.id);
  WorkingSettings.*Box.option = on ? MaskOf(Box.option) : 0;
  Mirror(on);
}

// Default and Undo: the ten boxes in one order with the main window's mirrors; the
// progress box keeps its state.
void SetTen(const ProgramSettings* from) {
  const auto value = [from](const OptionBox& box, bool factory) {
    return from != nullptr ? IsOn(*from, box.option) : factory;
  };
  SetOption(Page(), HideButtons, value(HideButtons, false));
  SetOption(Page(), Minimize, value(Minimize, true));
  const bool extended = value(Extended, true);
  SetOption(Page(), Extended, extended);
  MirrorExtended(extended);
  const bool lumora = value(Lumora, true);
  SetOption(Page(), Lumora, lumora);
  MirrorLumora(lumora);
  SetOption(Page(), LaserJet, value(LaserJet, false));
  SetOption(Page(), AutoOpen, value(AutoOpen, true));
  SetOption(Page(), AutoTest, value(AutoTest, false));
  SetOption(Page(), AutoScan, value(AutoScan, false));
  const bool comments = value(AutoComments, true);
  SetOption(Page(), AutoComments, comments);
  MirrorAutoComments(comments);
  const bool colors = value(ColorsFonts, false);
  SetOption(Page(), ColorsFonts, colors);
  MirrorColorsFonts(colors);
}

void DefaultClick() {
  CurrentProcedure = "SetNBGen.DefaultButton.Click";
  SetTen(nullptr);
}
void UndoClick() {
  CurrentProcedure = "SetNBGen.UndoButton.Click";
  SetTen(&CommittedSettings);
}
void HelpClick() {
  CurrentProcedure = "SetNBGen.HelpButton.Click";
  ShowHelp(HelpPanel);
}

// Forgets every saved window place; the main window stays where it is and repaints.
void ResetClick() {
  CurrentProcedure = "SetNBGen.ResetClrsFnts.Click";
  LogCall();
  static const char* const Keys[] = {
      "Add Comments Window Settings", "Add Window Settings",      "CheckOut Window Settings",
      "Comments Window Settings",     "Delete Window Settings",   "Main Window Settings",
      "Print Window Settings",        "Product Info Window Settings",
      "Progress Window Settings",     "Report Window Settings",   "Search Window Settings",
      "UnZip Window Settings",        "Main Hide Buttons Settings"};
  for (const char* key : Keys) GuiProfileDeleteKey(HINI_USERPROFILE, "Quillarn", key);
  WinRestoreWindowPos("Quillarn", "Main Window Settings", MainFrame.window);
  WinInvalidateRect(MainFrame.window, nullptr, TRUE);
}

GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(SetNBGen, "SetNBGen");
    for (const OptionBox& box : AllBoxes) e.control(USHORT(box.id), box.name);
    e.control(IDC_GEN_RESET, "ResetClrsFnts")
        .control(IDC_SETNB_UNDO, "UndoButton")
        .control(IDC_SETNB_DEFAULT, "DefaultButton")
        .control(IDC_SETNB_HELP, "HelpButton");
    e.on("SetNBGen.Create", Run<Create>);
    for (const OptionBox& box : PlainBoxes) {
      const std::string name = std::string("SetNBGen.") + box.name + ".Click";
      e.on(name, [box, name](GuiEvent&) {
        CurrentProcedure = name.c_str();
        TakeOption(Page(), box);
        return 0;
      });
    }
    e.on("SetNBGen.ExtendedCheck.Click", Run<MirroredClick<Extended, MirrorExtended>>);
    e.on("SetNBGen.LumoraCheck.Click", Run<MirroredClick<Lumora, MirrorLumora>>);
    e.on("SetNBGen.AutoCmntsChk.Click", Run<MirroredClick<AutoComments, MirrorAutoComments>>);
    e.on("SetNBGen.ColorsFontsChk.Click", Run<MirroredClick<ColorsFonts, MirrorColorsFonts>>);
    e.on("SetNBGen.ResetClrsFnts.Click", Run<ResetClick>);
    e.on("SetNBGen.UndoButton.Click", Run<UndoClick>);
    e.on("SetNBGen.DefaultButton.Click", Run<DefaultClick>);
    e.on("SetNBGen.HelpButton.Click", Run<HelpClick>);
    return e;
  }();
  return events;
}

}  // namespace

MRESULT SetNBGenDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Dispatch(Events(), true, window, message, first, second);
}
