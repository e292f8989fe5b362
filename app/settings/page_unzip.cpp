// SetNBUnZip, the UnZip page: the options the extraction window opens with, its replace
// mode and the result code above which an UnZip run is reported.
#include <string>

#include "dialogs/settings_window_ids.h"
#include "app/procedure.h"
#include "app/window_placement.h"
#include "archiver/versions.h"
#include "page_controls.h"
#include "pages.h"
#include "qlnls_texts.h"
#include "settings/settings_window.h"

namespace {

using namespace settings_page;
using S = ProgramSettings;

constexpr USHORT kHelpPanel = 5018;

constexpr Caption kCaptions[] = {
    {IDC_SETNB_GROUP, "Group Box", TXT_UNZ_GROUP},
    {IDC_UNZ_RESPECT, "Checkbox", TXT_UNZ_RESPECT},
    {IDC_SETNB_UPDATE, "Checkbox", TXT_UNZIP_UPDATE},
    {IDC_SETNB_FRESHEN, "Checkbox", TXT_UNZIP_FRESHEN},
    {IDC_UNZ_NEVER, "Checkbox", TXT_UNZ_NEVER},
    {IDC_UNZ_UPPER, "Checkbox", TXT_UNZ_UPPER},
    {IDC_UNZ_SUBDIR, "Checkbox", TXT_UNZIP_SUBDIR},
    {IDC_UNZ_MOVE, "Checkbox", TXT_UNZIP_MOVE},
    {IDC_UNZ_ERRORS, "Group Box", TXT_UNZ_ERRORS},
    {IDC_SETNB_UNDO, "Push Button", TXT_UNDO},
    {IDC_SETNB_DEFAULT, "Push Button", TXT_DEFAULT},
    {IDC_SETNB_HELP, "Push Button", TXT_HELP},
};

constexpr OptionBox kRespect{IDC_UNZ_RESPECT, &S::OptRespectPath, "RespectCheck"};
constexpr OptionBox kUpper{IDC_UNZ_UPPER, &S::OptUpperCase, "UpperCheck"};
constexpr OptionBox kMove{IDC_UNZ_MOVE, &S::OptMoveZipFile, "MoveZipFileChk"};
// Kept out of kPlainBoxes because its click must also switch off the archive location option; the
// boxes in that list only store their own state.
constexpr OptionBox kSubdir{IDC_UNZ_SUBDIR, &S::OptZipLocSubdir, "ZipLocFNSubCB"};
constexpr OptionBox kPlainBoxes[] = {kRespect, kUpper, kMove};
// The position in this array is the threshold the button stands for, so the order must stay 0, 1,
// 2.
constexpr LONG kRadios[] = {IDC_SETNB_RB0, IDC_SETNB_RB1, IDC_SETNB_RB2};

const GuiWindowRef& Page() { return SetNBUnZip; }

// The value OptOverwrite holds when it is on. The page shows this option inverted: a checked Never
// box means 0, a cleared one means this mask.
ULONG OverwriteMask() { return MaskOf(&S::OptOverwrite); }

// The replace mode's boxes: "Replace" clears both, "Update" checks Update, any other text
// checks Freshen.
void ShowReplaceMode(const GuiString& mode) {
  // At most one of the two boxes ends up checked. "Update" gives Update alone, while "Freshen",
  // and also an empty or unknown text, gives Freshen alone.
  const bool replace = mode == GuiString("Replace"), update = mode == GuiString("Update");
  Check(Page(), IDC_SETNB_UPDATE, !replace && update);
  Check(Page(), IDC_SETNB_FRESHEN, !replace && !update);
}

// The threshold's radio button; a value outside 0 to 2 shows 2 and becomes 2.
SHORT ShowThreshold(SHORT value) {
  if (value < 0 || value > 2) value = 2;
  // Sets all three buttons explicitly, so the one that was on before is cleared in the same pass.
  for (SHORT i = 0; i < 3; ++i) Check(Page(), kRadios[i], i == value);
  return value;
}

void Create() {
  EnterTracedProcedure("SetNBUnZip.Create");
  SetCaptions(Page(), kCaptions);
  const ProgramSettings& c = CommittedSettings;
  for (const OptionBox& box : {kMove, kSubdir, kRespect, kUpper}) ShowOption(Page(), box, c);
  Check(Page(), IDC_UNZ_NEVER, !IsOn(c, &S::OptOverwrite));
  ShowReplaceMode(c.DefaultReplaceFiles);
  // The box is hidden if the UnZip version does not pass the test, but its state was set above all
  // the same and the stored option is kept.
  Show(Page(), IDC_UNZ_UPPER, UnZipVersionFrom512(UnZipVersion));
  const SHORT threshold = ShowThreshold(c.MinimumOkUnZipError);
  // A stored 5, for instance, is shown as 2 and written to both copies as 2, so the correction
  // does not make them differ.
  CommittedSettings.MinimumOkUnZipError = WorkingSettings.MinimumOkUnZipError = threshold;
}

void ReplaceClick(LONG clicked, const char* mode, LONG other) {
  // The box already has its new state when the click arrives. Clearing it therefore falls back to
  // "Replace". If Freshen was on and Update is clicked, the mode becomes "Update", and the lines
  // below clear Never and Freshen.
  WorkingSettings.DefaultReplaceFiles = Checked(Page(), clicked) ? mode : "Replace";
  // A box the click clears takes its value along, so the page always shows what it keeps.
  Check(Page(), IDC_UNZ_NEVER, false);
  WorkingSettings.OptOverwrite = OverwriteMask();
  Check(Page(), other, false);
}
void UpdateClick() {
  EnterProcedure("SetNBUnZip.UpdateCheck.Click");
  ReplaceClick(IDC_SETNB_UPDATE, "Update", IDC_SETNB_FRESHEN);
}
void FreshenClick() {
  EnterProcedure("SetNBUnZip.FreshenCheck.Click");
  ReplaceClick(IDC_SETNB_FRESHEN, "Freshen", IDC_SETNB_UPDATE);
}

// Never overwrite cannot go with Freshen, which only replaces files that exist.
void NeverClick() {
  EnterProcedure("SetNBUnZip.NeverCheck.Click");
  if (!Checked(Page(), IDC_UNZ_NEVER)) {
    WorkingSettings.OptOverwrite = OverwriteMask();
    return;
  }
  // Stored provisionally: the Freshen case below takes it back after telling the user, so that
  // Freshen stays and Never is cleared again.
  WorkingSettings.OptOverwrite = 0;
  if (Checked(Page(), IDC_SETNB_FRESHEN)) {
    InformBox(Page(), TXT_FRESHEN_NEVER_CAPTION, WLS(TXT_FRESHEN_NEVER));
    Check(Page(), IDC_UNZ_NEVER, false);
    WorkingSettings.OptOverwrite = OverwriteMask();
  }
  // Update gives way without a message. Never stays checked, and the mode goes back to "Replace"
  // so that it agrees with the two cleared boxes.
  if (Checked(Page(), IDC_SETNB_UPDATE)) {
    Check(Page(), IDC_SETNB_UPDATE, false);
    WorkingSettings.DefaultReplaceFiles = "Replace";
  }
}

void SubdirClick() {
  EnterProcedure("SetNBUnZip.ZipLocFNSubCB.Click");
  TakeOption(Page(), kSubdir);
  if (Checked(Page(), kSubdir.id)) {
    // Counterpart of ZipLocClick on the paths page. The option is cleared here and the box by the
    // call, because that page may have no window yet.
    WorkingSettings.OptUseZipLocation = 0;
    SetNBPathsUncheckZipLocation();
  }
}

// One handler per radio button, with the threshold fixed at compile time. Value also forms the
// traced name, so 1 gives "SetNBUnZip.RB1.Click".
template <SHORT Value>
void RadioClick() {
  EnterProcedure(("SetNBUnZip.RB" + std::to_string(Value) + ".Click").c_str());
  WorkingSettings.MinimumOkUnZipError = Value;
}

void DefaultClick() {
  EnterProcedure("SetNBUnZip.DefaultButton.Click");
  SetOption(Page(), kMove, false);
  SetOption(Page(), kSubdir, false);
  SetOption(Page(), kRespect, true);
  Check(Page(), IDC_SETNB_UPDATE, false);
  Check(Page(), IDC_SETNB_FRESHEN, false);
  WorkingSettings.DefaultReplaceFiles = "Replace";
  Check(Page(), IDC_UNZ_NEVER, false);
  // SetOption would store the box's state directly, but this option is the inverse of its box, so
  // the two are set separately.
  WorkingSettings.OptOverwrite = OverwriteMask();
  SetOption(Page(), kUpper, true);
  WorkingSettings.MinimumOkUnZipError = ShowThreshold(2);
}

void UndoClick() {
  EnterProcedure("SetNBUnZip.UndoButton.Click");
  const ProgramSettings& c = CommittedSettings;
  SetOption(Page(), kMove, IsOn(c, kMove.option));
  SetOption(Page(), kSubdir, IsOn(c, kSubdir.option));
  // The archive location may have been switched on since the last commit, so restoring a
  // subdirectory option that is on must switch it off again, as SubdirClick does.
  if (IsOn(c, kSubdir.option)) {
    WorkingSettings.OptUseZipLocation = 0;
    SetNBPathsUncheckZipLocation();
  }
  SetOption(Page(), kRespect, IsOn(c, kRespect.option));
  ShowReplaceMode(c.DefaultReplaceFiles);
  const GuiString& mode = c.DefaultReplaceFiles;
  // A committed text other than "Replace" or "Update" is stored as "Freshen", the box that
  // ShowReplaceMode has just checked for it, so page and setting agree.
  WorkingSettings.DefaultReplaceFiles = mode == GuiString("Replace") || mode == GuiString("Update")
                                            ? mode
                                            : GuiString("Freshen");
  Check(Page(), IDC_UNZ_NEVER, !IsOn(c, &S::OptOverwrite));
  WorkingSettings.OptOverwrite = c.OptOverwrite;
  SetOption(Page(), kUpper, IsOn(c, kUpper.option));
  WorkingSettings.MinimumOkUnZipError = ShowThreshold(c.MinimumOkUnZipError);
}

void HelpClick() {
  EnterProcedure("SetNBUnZip.HelpButton.Click");
  ShowHelp(kHelpPanel);
}

GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(SetNBUnZip, "SetNBUnZip");
    for (const OptionBox& box : kPlainBoxes) e.control(USHORT(box.id), box.name);
    e.control(IDC_UNZ_SUBDIR, "ZipLocFNSubCB")
        .control(IDC_SETNB_UPDATE, "UpdateCheck")
        .control(IDC_SETNB_FRESHEN, "FreshenCheck")
        .control(IDC_UNZ_NEVER, "NeverCheck")
        .control(IDC_SETNB_RB0, "RB0")
        .control(IDC_SETNB_RB1, "RB1")
        .control(IDC_SETNB_RB2, "RB2")
        .control(IDC_SETNB_UNDO, "UndoButton")
        .control(IDC_SETNB_DEFAULT, "DefaultButton")
        .control(IDC_SETNB_HELP, "HelpButton");
    e.on("SetNBUnZip.Create", Run<Create>);
    for (const OptionBox& box : kPlainBoxes) {
      const std::string name = std::string("SetNBUnZip.") + box.name + ".Click";
      // Box and name are captured by value because the handler is called long after this loop has
      // ended; a reference to the local name would dangle by then.
      e.on(name, [box, name](GuiEvent&) {
        EnterProcedure(name.c_str());
        TakeOption(Page(), box);
        return 0;
      });
    }
    e.on("SetNBUnZip.ZipLocFNSubCB.Click", Run<SubdirClick>);
    e.on("SetNBUnZip.UpdateCheck.Click", Run<UpdateClick>);
    e.on("SetNBUnZip.FreshenCheck.Click", Run<FreshenClick>);
    e.on("SetNBUnZip.NeverCheck.Click", Run<NeverClick>);
    e.on("SetNBUnZip.RB0.Click", Run<RadioClick<0>>);
    e.on("SetNBUnZip.RB1.Click", Run<RadioClick<1>>);
    e.on("SetNBUnZip.RB2.Click", Run<RadioClick<2>>);
    e.on("SetNBUnZip.UndoButton.Click", Run<UndoClick>);
    e.on("SetNBUnZip.DefaultButton.Click", Run<DefaultClick>);
    e.on("SetNBUnZip.HelpButton.Click", Run<HelpClick>);
    return e;
  }();
  return events;
}

}  // namespace

// Clears the box only; ZipLocClick and UndoClick on the paths page reset OptZipLocSubdir
// themselves. While this page has no window there is no box to clear.
void SetNBUnZipUncheckSubdir() {
  if (SetNBUnZip.window != 0) Check(SetNBUnZip, IDC_UNZ_SUBDIR, false);
}

MRESULT SetNBUnZipDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Dispatch(Events(), true, window, message, first, second);
}
