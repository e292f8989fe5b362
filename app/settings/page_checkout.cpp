// SetNBCkOut, the CheckOut page: the steps that CheckOut runs by itself, and the test
// result above which a test is reported.
#include <string>

#include "dialogs/settings_window_ids.h"
#include "app/procedure.h"
#include "page_controls.h"
#include "pages.h"
#include "settings/settings_window.h"
#include "qlnls_texts.h"

namespace {

using namespace settings_page;
using S = ProgramSettings;

// Keeps six step boxes and three radio buttons in step with WorkingSettings. Create fills the
// controls from CommittedSettings, a click on a box or radio button changes the working copy
// alone, and Default and Undo set controls and working copy together. Messages enter through
// SetNBCkOutDlgProc and reach the handlers under the event names that Events registers.
constexpr USHORT kHelpPanel = 5027;

constexpr Caption kCaptions[] = {
    {IDC_SETNB_GROUP, "Group Box", TXT_CKO_GROUP},  {IDC_CKO_TEST, "Checkbox", TXT_CKO_TEST},
    {IDC_CKO_EXTRACT, "Checkbox", TXT_CKO_EXTRACT}, {IDC_CKO_SCAN, "Checkbox", TXT_CKO_SCAN},
    {IDC_CKO_REZIP, "Checkbox", TXT_CKO_REZIP},     {IDC_CKO_DELETE, "Checkbox", TXT_CKO_DELETE},
    {IDC_CKO_EXIT, "Checkbox", TXT_CKO_EXIT},       {IDC_CKO_ERRORS, "Group Box", TXT_CKO_ERRORS},
    {IDC_SETNB_UNDO, "Push Button", TXT_UNDO},      {IDC_SETNB_DEFAULT, "Push Button", TXT_DEFAULT},
    {IDC_SETNB_HELP, "Push Button", TXT_HELP},
};

struct Step {
  OptionBox box;
  bool factory;
};
// Each row feeds Create, Default, Undo and the click registration alike. The last value is the
// state Default gives: test, extract and delete on, the other three off.
constexpr Step kSteps[] = {
    {{IDC_CKO_TEST, &S::OptCkOutTest, "TestCheck"}, true},
    {{IDC_CKO_EXTRACT, &S::OptCkOutExtract, "ExtractCheck"}, true},
    {{IDC_CKO_SCAN, &S::OptCkOutScan, "ScanCheck"}, false},
    {{IDC_CKO_REZIP, &S::OptCkOutReZip, "ReZipCheck"}, false},
    {{IDC_CKO_DELETE, &S::OptCkOutDelete, "DeleteCheck"}, true},
    {{IDC_CKO_EXIT, &S::OptCkOutExit, "ExitCheck"}, false},
};
// The index is the threshold itself, so the order must stay 0, 1, 2: threshold 2 checks
// IDC_SETNB_RB2.
constexpr LONG kRadios[] = {IDC_SETNB_RB0, IDC_SETNB_RB1, IDC_SETNB_RB2};

const GuiWindowRef& Page() { return SetNBCkOut; }

// The threshold's radio button; a value outside 0 to 2 shows 1 and becomes 1.
SHORT ShowThreshold(SHORT value) {
  if (value < 0 || value > 2) value = 1;
  for (SHORT i = 0; i < 3; ++i) Check(Page(), kRadios[i], i == value);
  return value;
}

void Create() {
  EnterTracedProcedure("SetNBCkOut.Create");
  SetCaptions(Page(), kCaptions);
  for (const Step& step : kSteps) ShowOption(Page(), step.box, CommittedSettings);
  // A stored value out of range is corrected in both copies, so the correction alone makes no
  // difference between them when the window closes: a stored 7 shows 1 and leaves 1 in both.
  const SHORT threshold = ShowThreshold(CommittedSettings.MinimumOkTestError);
  CommittedSettings.MinimumOkTestError = WorkingSettings.MinimumOkTestError = threshold;
}

void DefaultClick() {
  EnterProcedure("SetNBCkOut.DefaultButton.Click");
  for (const Step& step : kSteps) SetOption(Page(), step.box, step.factory);
  WorkingSettings.MinimumOkTestError = ShowThreshold(1);
}

void UndoClick() {
  EnterProcedure("SetNBCkOut.UndoButton.Click");
  // Reads the committed words and writes the working ones, so clicks made since the last commit
  // are dropped.
  for (const Step& step : kSteps)
    SetOption(Page(), step.box, IsOn(CommittedSettings, step.box.option));
  WorkingSettings.MinimumOkTestError = ShowThreshold(CommittedSettings.MinimumOkTestError);
}

void HelpClick() {
  EnterProcedure("SetNBCkOut.HelpButton.Click");
  ShowHelp(kHelpPanel);
}

// The threshold is a template argument because Run is given functions without parameters; only 0,
// 1 and 2 are instantiated, so no range check is needed here.
template <SHORT Value>
void RadioClick() {
  EnterProcedure(("SetNBCkOut.RB" + std::to_string(Value) + ".Click").c_str());
  WorkingSettings.MinimumOkTestError = Value;
}

GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(SetNBCkOut, "SetNBCkOut");
    for (const Step& step : kSteps) {
      // The handler outlives this loop, so it captures its own copies of the box and the name.
      const OptionBox box = step.box;
      e.control(USHORT(box.id), box.name);
      const std::string name = std::string("SetNBCkOut.") + box.name + ".Click";
      e.on(name, [box, name](GuiEvent&) {
        EnterProcedure(name.c_str());
        TakeOption(Page(), box);
        return 0;
      });
    }
    e.control(IDC_SETNB_RB0, "RB0")
        .control(IDC_SETNB_RB1, "RB1")
        .control(IDC_SETNB_RB2, "RB2")
        .control(IDC_SETNB_UNDO, "UndoButton")
        .control(IDC_SETNB_DEFAULT, "DefaultButton")
        .control(IDC_SETNB_HELP, "HelpButton");
    e.on("SetNBCkOut.Create", Run<Create>);
    e.on("SetNBCkOut.RB0.Click", Run<RadioClick<0>>);
    e.on("SetNBCkOut.RB1.Click", Run<RadioClick<1>>);
    e.on("SetNBCkOut.RB2.Click", Run<RadioClick<2>>);
    e.on("SetNBCkOut.UndoButton.Click", Run<UndoClick>);
    e.on("SetNBCkOut.DefaultButton.Click", Run<DefaultClick>);
    e.on("SetNBCkOut.HelpButton.Click", Run<HelpClick>);
    return e;
  }();
  return events;
}

}  // namespace

MRESULT SetNBCkOutDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Dispatch(Events(), true, window, message, first, second);
}
