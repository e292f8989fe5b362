// SetNBGen, the general page: the program-wide options, four of which the main window
// shows at once, and the reset of every saved window position.
#include <iterator>

#include "dialogs/main_window_ids.h"
#include "dialogs/settings_window_ids.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "gui/frame.h"
#include "gui/profile.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "page_controls.h"
#include "pages.h"
#include "settings/settings_window.h"
#include "qlnls_texts.h"

namespace {

using namespace settings_page;
using S = ProgramSettings;

// Edits the program-wide options, and carries four of them over to the main window at the moment
// they change. Plain boxes write just their working option through TakeOption, while the mirrored
// ones go through MirroredClick, which also calls a Mirror function. Default and Undo share
// SetTen, which repeats the mirrors so that the main window follows them too. The reset button
// works apart from both copies of the settings and deletes keys in the user profile directly.
constexpr USHORT kHelpPanel = 5017;

constexpr Caption kCaptions[] = {
    {IDC_SETNB_GROUP, "Group Box", TXT_GEN_GROUP},
    {IDC_GEN_MINIMIZE, "Checkbox", TXT_GEN_MINIMIZE},
    {IDC_GEN_EXTENDED, "Checkbox", TXT_GEN_EXTENDED},
    {IDC_GEN_LUMORA, "Checkbox", TXT_GEN_LUMORA},
    {IDC_GEN_LASERJET, "Checkbox", TXT_GEN_LASERJET},
    {IDC_GEN_AUTOOPEN, "Checkbox", TXT_GEN_AUTOOPEN},
    {IDC_GEN_AUTOCOMMENTS, "Checkbox", TXT_GEN_AUTOCOMMENTS},
    {IDC_GEN_COLORSFONTS, "Checkbox", TXT_GEN_COLORSFONTS},
    {IDC_GEN_RESET, "Push Button", TXT_GEN_RESET},
    {IDC_GEN_HIDEBUTTONS, "Checkbox", TXT_GEN_HIDEBUTTONS},
    {IDC_GEN_PROGRESS, "Checkbox", TXT_GEN_PROGRESS},
    {IDC_GEN_AUTOTEST, "Checkbox", TXT_GEN_AUTOTEST},
    {IDC_GEN_AUTOSCAN, "Checkbox", TXT_GEN_AUTOSCAN},
    {IDC_SETNB_UNDO, "Push Button", TXT_UNDO},
    {IDC_SETNB_DEFAULT, "Push Button", TXT_DEFAULT},
    {IDC_SETNB_HELP, "Push Button", TXT_HELP},
};

// The boxes are named constants with static storage because MirroredClick takes its box as a
// reference template argument.
constexpr OptionBox kMinimize{IDC_GEN_MINIMIZE, &S::OptMinimizeWhileProcessing, "MinimizeCheck"};
constexpr OptionBox kExtended{IDC_GEN_EXTENDED, &S::OptExtendedSelection, "ExtendedCheck"};
constexpr OptionBox kLumora{IDC_GEN_LUMORA, &S::OptLumora, "LumoraCheck"};
constexpr OptionBox kLaserJet{IDC_GEN_LASERJET, &S::OptLaserJet2Up, "LaserJetCheck"};
constexpr OptionBox kAutoOpen{IDC_GEN_AUTOOPEN, &S::OptAutoOpen, "AutoOpenCheck"};
constexpr OptionBox kAutoComments{IDC_GEN_AUTOCOMMENTS, &S::OptAutoComments, "AutoCmntsChk"};
constexpr OptionBox kColorsFonts{IDC_GEN_COLORSFONTS, &S::OptSaveColorsFonts, "ColorsFontsChk"};
constexpr OptionBox kHideButtons{IDC_GEN_HIDEBUTTONS, &S::OptHideButtons, "HideButtonsCheck"};
constexpr OptionBox kProgress{IDC_GEN_PROGRESS, &S::OptDisplayProgress, "DisplayProgressChk"};
constexpr OptionBox kAutoTest{IDC_GEN_AUTOTEST, &S::OptAutoTest, "AutoTestCheck"};
constexpr OptionBox kAutoScan{IDC_GEN_AUTOSCAN, &S::OptAutoScan, "AutoScanCheck"};

// Used to show the boxes and to register their control names. A new box belongs here and also
// needs a click handler, either through kPlainBoxes or through a MirroredClick line in Events; the
// seven plain boxes and four mirrored ones make up these eleven.
constexpr OptionBox kAllBoxes[] = {kMinimize, kExtended,     kLumora,      kLaserJet,
                                   kAutoOpen, kAutoComments, kColorsFonts, kHideButtons,
                                   kProgress, kAutoTest,     kAutoScan};
// The boxes whose click only sets their working option.
constexpr OptionBox kPlainBoxes[] = {kMinimize, kLaserJet, kAutoOpen, kHideButtons,
                                     kProgress, kAutoTest, kAutoScan};

const GuiWindowRef& Page() { return SetNBGen; }

// Binds through MainFrame instead of Page(), so the change shows in the main window while the
// Settings window is still open.
void SetMainBox(LONG id, bool on) {
  GuiWindowRef box;
  GuiControlFromId(MainFrame, box, id, "Checkbox");
  GuiSetProperty(box, GUIPROP_CHECKSTATE, on ? 1 : 0);
}

// The mirrors of the four boxes the main window shows.
void MirrorExtended(bool on) {
  // The option is marked with the opposite of the wanted state before the switch runs, so the
  // negation and the order belong together: for on = true, the switch starts with the option
  // marked off.
  MainWindow().MarkOption(MainOption::ExtendedSelection, !on);
  MainWindow().SwitchExtendedSelection();
}
void MirrorLumora(bool on) {
  MainWindow().MarkOption(MainOption::Lumora, on);
  SetMainBox(IDC_MAIN_LUMORA, on);
}
void MirrorAutoComments(bool on) {
  MainWindow().MarkOption(MainOption::AutoComments, on);
  SetMainBox(IDC_MAIN_AUTOCOMMENTS, on);
}
// Unlike the other mirrors, this one marks no MainOption; besides the box it passes the state to
// SetSavePositionOnExit.
void MirrorColorsFonts(bool on) {
  SetMainBox(IDC_MAIN_SAVE_SETTINGS, on);
  MainWindow().SetSavePositionOnExit(on);
}

void Create() {
  EnterTracedProcedure("SetNBCreate");
  SetCaptions(Page(), kCaptions);
  // Only the page's boxes are set here. The mirrors are not called, so opening the page leaves the
  // main window as it is.
  for (const OptionBox& box : kAllBoxes) ShowOption(Page(), box, CommittedSettings);
}

// Does the work of TakeOption itself, because the state read from the box is also needed for the
// mirror. The working option is stored before Mirror runs.
template <const OptionBox& Box, void (*Mirror)(bool)>
void MirroredClick() {
  EnterProcedure((std::string("SetNBGen.") + Box.name + ".Click").c_str());
  const bool on = Checked(Page(), Box.id);
  WorkingSettings.*Box.option = on ? MaskOf(Box.option) : 0;
  Mirror(on);
}

// Default and Undo: the ten boxes in one order with the main window's mirrors; the
// progress box keeps its state.
void SetTen(const ProgramSettings* from) {
  // A null source selects the factory state, otherwise the source's own option decides. With null,
  // minimize, extended, Lumora, auto open and auto comments come on and the other five go off;
  // with a source, the factory argument is ignored.
  const auto value = [from](const OptionBox& box, bool factory) {
    return from != nullptr ? IsOn(*from, box.option) : factory;
  };
  SetOption(Page(), kHideButtons, value(kHideButtons, false));
  SetOption(Page(), kMinimize, value(kMinimize, true));
  // The value is worked out once and kept, so the box, the working option and the main window all
  // get the same state. The other mirrored boxes below follow the same pattern.
  const bool extended = value(kExtended, true);
  SetOption(Page(), kExtended, extended);
  MirrorExtended(extended);
  const bool lumora = value(kLumora, true);
  SetOption(Page(), kLumora, lumora);
  MirrorLumora(lumora);
  SetOption(Page(), kLaserJet, value(kLaserJet, false));
  SetOption(Page(), kAutoOpen, value(kAutoOpen, true));
  SetOption(Page(), kAutoTest, value(kAutoTest, false));
  SetOption(Page(), kAutoScan, value(kAutoScan, false));
  const bool comments = value(kAutoComments, true);
  SetOption(Page(), kAutoComments, comments);
  MirrorAutoComments(comments);
  const bool colors = value(kColorsFonts, false);
  SetOption(Page(), kColorsFonts, colors);
  MirrorColorsFonts(colors);
}

void DefaultClick() {
  EnterProcedure("SetNBGen.DefaultButton.Click");
  SetTen(nullptr);
}
void UndoClick() {
  EnterProcedure("SetNBGen.UndoButton.Click");
  // Passing the committed settings also sets the main window's mirrored boxes back, which earlier
  // clicks on this page had already changed.
  SetTen(&CommittedSettings);
}
void HelpClick() {
  EnterProcedure("SetNBGen.HelpButton.Click");
  ShowHelp(kHelpPanel);
}

// Forgets every saved window place; the main window stays where it is and repaints.
void ResetClick() {
  EnterTracedProcedure("SetNBGen.ResetClrsFnts.Click");
  // These are keys of the user profile, not members of ProgramSettings, so neither Undo nor the
  // commit brings them back. The list must hold each window's key exactly as it was saved, or that
  // window's place survives the reset.
  static const char* const Keys[] = {
      "Add Comments Window Settings", "Add Window Settings",      "CheckOut Window Settings",
      "Comments Window Settings",     "Delete Window Settings",   "Main Window Settings",
      "Print Window Settings",        "Product Info Window Settings",
      "Progress Window Settings",     "Report Window Settings",   "Search Window Settings",
      "UnZip Window Settings",        "Main Hide Buttons Settings"};
  for (const char* key : Keys) GuiProfileDeleteKey(HINI_USERPROFILE, "Quillarn", key);
  // Runs after the deletion, so there is no saved entry left under this key to move the window to.
  // Called before the loop, it would put the main window back at its saved place.
  WinRestoreWindowPos("Quillarn", "Main Window Settings", MainFrame.window);
  // A null rectangle means the whole window, and TRUE includes its child windows.
  WinInvalidateRect(MainFrame.window, nullptr, TRUE);
}

GuiFrameEvents& Events() {
  // Built once, on the first message that reaches the page, and reused for later ones.
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(SetNBGen, "SetNBGen");
    for (const OptionBox& box : kAllBoxes) e.control(USHORT(box.id), box.name);
    e.control(IDC_GEN_RESET, "ResetClrsFnts")
        .control(IDC_SETNB_UNDO, "UndoButton")
        .control(IDC_SETNB_DEFAULT, "DefaultButton")
        .control(IDC_SETNB_HELP, "HelpButton");
    e.on("SetNBGen.Create", Run<Create>);
    // Registers one handler per plain box under the name frame, control, "Click", for example
    // "SetNBGen.MinimizeCheck.Click". Box and name are captured by value because the handler lives
    // on after the loop.
    for (const OptionBox& box : kPlainBoxes) {
      const std::string name = std::string("SetNBGen.") + box.name + ".Click";
      e.on(name, [box, name](GuiEvent&) {
        EnterProcedure(name.c_str());
        TakeOption(Page(), box);
        return 0;
      });
    }
    // The middle part of each name must match the box's name in its OptionBox, such as
    // "AutoCmntsChk" for kAutoComments, since the controls were registered under those names
    // above.
    e.on("SetNBGen.ExtendedCheck.Click", Run<MirroredClick<kExtended, MirrorExtended>>);
    e.on("SetNBGen.LumoraCheck.Click", Run<MirroredClick<kLumora, MirrorLumora>>);
    e.on("SetNBGen.AutoCmntsChk.Click", Run<MirroredClick<kAutoComments, MirrorAutoComments>>);
    e.on("SetNBGen.ColorsFontsChk.Click", Run<MirroredClick<kColorsFonts, MirrorColorsFonts>>);
    e.on("SetNBGen.ResetClrsFnts.Click", Run<ResetClick>);
    e.on("SetNBGen.UndoButton.Click", Run<UndoClick>);
    e.on("SetNBGen.DefaultButton.Click", Run<DefaultClick>);
    e.on("SetNBGen.HelpButton.Click", Run<HelpClick>);
    return e;
  }();
  return events;
}

}  // namespace

// Passing true marks this as a notebook page, so Esc is posted to the Settings window and keys
// without a use here go on to the parent.
MRESULT SetNBGenDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Dispatch(Events(), true, window, message, first, second);
}
