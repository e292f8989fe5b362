// SetNBPaths, the paths page: where archives usually are, the default output path, the
// work location and the repository, and the choice to extract next to the archive.
#include "dialogs/settings_window_ids.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "page_controls.h"
#include "pages.h"
#include "settings/settings_window.h"
#include "qlnls_texts.h"

namespace {

using namespace settings_page;
using S = ProgramSettings;

constexpr USHORT kHelpPanel = 5028;

// Entry fields have no row here, because their text comes from the settings in Create and not from
// the message texts.
constexpr Caption kCaptions[] = {
    {IDC_SETNB_GROUP, "Group Box", TXT_PATHS_GROUP},
    {IDC_PATHS_ZIPLOC_LABEL, "Static Text", TXT_PATHS_ZIPLOC_LABEL},
    {IDC_PATHS_OUTPUT_LABEL, "Static Text", TXT_PATHS_OUTPUT_LABEL},
    {IDC_PATHS_USEZIPLOC, "Checkbox", TXT_PATHS_USEZIPLOC},
    {IDC_PATHS_WORK_LABEL, "Static Text", TXT_PATHS_WORK_LABEL},
    {IDC_PATHS_REPOSITORY_LABEL, "Static Text", TXT_PATHS_REPOSITORY_LABEL},
    {IDC_SETNB_UNDO, "Push Button", TXT_UNDO},
    {IDC_SETNB_DEFAULT, "Push Button", TXT_DEFAULT},
    {IDC_SETNB_HELP, "Push Button", TXT_HELP},
};

// Ties the box to its settings member, so that Create, the click, Default and Undo all work on the
// same pair.
constexpr OptionBox kUseZipLocation{IDC_PATHS_USEZIPLOC, &S::OptUseZipLocation, "ZipLocCheck"};

const GuiWindowRef& Page() { return SetNBPaths; }

// Reads what the entry shows now. The normalized form goes to the caller only; the entry keeps the
// text as the user typed it.
GuiString Normalized(LONG id) { return NormalizeSettingsPath(Text(Page(), id)); }

// The drive of the program directory, such as "C:".
GuiString ProgramDrive() {
  // SplitPath hands back its parts through shared variables, so SplitDrive has to be read right
  // after the call, before another split replaces it.
  SplitPath(ProgramDirectory);
  return SplitDrive;
}

void Create() {
  EnterTracedProcedure("SetNBPaths.Create");
  SetCaptions(Page(), kCaptions);
  constexpr LONG kEntries[] = {IDC_PATHS_ZIPLOC, IDC_PATHS_OUTPUT, IDC_PATHS_WORK,
                               IDC_PATHS_REPOSITORY};
  TakeFullPaths(Page(), kEntries);
  const ProgramSettings& w = WorkingSettings;
  SetText(Page(), IDC_PATHS_ZIPLOC, w.DefaultZipLocation);
  SetText(Page(), IDC_PATHS_OUTPUT, w.DefaultOutputPath);
  // The work location is not a member of ProgramSettings. It has its own pair of variables,
  // WorkingWorkLocation for the edited value and WorkLocation for the committed one, so copying
  // the settings structure does not carry it along.
  SetText(Page(), IDC_PATHS_WORK, WorkingWorkLocation);
  SetText(Page(), IDC_PATHS_REPOSITORY, w.ZipFileRepository);
  ShowOption(Page(), kUseZipLocation, w);
}

// Stored only when the focus leaves the entry; until then the working copy still holds the
// previous path. The work location follows the same rule.
void ZipLocationLeave() { WorkingSettings.DefaultZipLocation = Normalized(IDC_PATHS_ZIPLOC); }
// Stored at each change, so half-typed paths pass through the working copy too and the last edit
// wins. The repository entry does the same.
void OutputPathChange() { WorkingSettings.DefaultOutputPath = Normalized(IDC_PATHS_OUTPUT); }
void WorkLocationLeave() { WorkingWorkLocation = Normalized(IDC_PATHS_WORK); }
void RepositoryChange() { WorkingSettings.ZipFileRepository = Normalized(IDC_PATHS_REPOSITORY); }

void ZipLocClick() {
  EnterProcedure("SetNBPaths.ZipLocCheck.Click");
  TakeOption(Page(), kUseZipLocation);
  if (Checked(Page(), kUseZipLocation.id)) {
    // Extracting to the usual archive location and extracting to a subdirectory exclude each
    // other. SetNBUnZipUncheckSubdir changes only the box on the other page, and only if that page
    // exists, so the option itself must be cleared here. SubdirClick on the UnZip page does the
    // reverse. Unchecking this box leaves the other option alone.
    WorkingSettings.OptZipLocSubdir = 0;
    SetNBUnZipUncheckSubdir();
  }
}

void DefaultClick() {
  EnterProcedure("SetNBPaths.DefaultButton.Click");
  const GuiString drive = ProgramDrive();
  SetText(Page(), IDC_PATHS_ZIPLOC, "");
  // Setting the text of an entry moves no focus, so the handlers for leaving it cannot be relied
  // on to store the value. Each path is therefore written twice, to the entry and to the working
  // copy.
  WorkingSettings.DefaultZipLocation = "";
  // With the program on drive "C:" this gives "C:\QLOutput".
  SetText(Page(), IDC_PATHS_OUTPUT, drive + "\\QLOutput");
  WorkingSettings.DefaultOutputPath = drive + "\\QLOutput";
  SetText(Page(), IDC_PATHS_WORK, MainWindow().DefaultWorkLocation());
  // The working copy gets the normalized form, just as WorkLocationLeave would store it, while the
  // entry shows the default as it is returned.
  WorkingWorkLocation = NormalizeSettingsPath(MainWindow().DefaultWorkLocation());
  SetText(Page(), IDC_PATHS_REPOSITORY, "");
  WorkingSettings.ZipFileRepository = "";
  // Switching the option off cannot clash with the subdirectory option, so that one is left as it
  // is.
  SetOption(Page(), kUseZipLocation, false);
}

void UndoClick() {
  EnterProcedure("SetNBPaths.UndoButton.Click");
  const ProgramSettings& c = CommittedSettings;
  SetText(Page(), IDC_PATHS_ZIPLOC, c.DefaultZipLocation);
  WorkingSettings.DefaultZipLocation = c.DefaultZipLocation;
  SetText(Page(), IDC_PATHS_OUTPUT, c.DefaultOutputPath);
  WorkingSettings.DefaultOutputPath = c.DefaultOutputPath;
  SetText(Page(), IDC_PATHS_WORK, WorkLocation);
  WorkingWorkLocation = WorkLocation;
  SetText(Page(), IDC_PATHS_REPOSITORY, c.ZipFileRepository);
  WorkingSettings.ZipFileRepository = c.ZipFileRepository;
  const bool use = IsOn(c, kUseZipLocation.option);
  Check(Page(), kUseZipLocation.id, use);
  // The user may have turned on the subdirectory option since the last commit. Restoring this
  // option alone would then leave both on, so the exclusion of ZipLocClick is applied here as
  // well.
  if (use) {
    WorkingSettings.OptZipLocSubdir = 0;
    SetNBUnZipUncheckSubdir();
  }
  WorkingSettings.OptUseZipLocation = c.OptUseZipLocation;
}

void HelpClick() {
  EnterProcedure("SetNBPaths.HelpButton.Click");
  ShowHelp(kHelpPanel);
}

// The table is built on the first call and then serves every later message. Event names are joined
// from the frame, control and notification names: "SetNBPaths", "ZipLocationEntry" and "LoseFocus"
// make "SetNBPaths.ZipLocationEntry.LoseFocus". A name changed in one place must be changed in the
// other, or the handler no longer matches its event.
GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(SetNBPaths, "SetNBPaths");
    e.control(IDC_PATHS_ZIPLOC, "ZipLocationEntry")
        .notification(IDC_PATHS_ZIPLOC, EN_KILLFOCUS, "LoseFocus")
        .control(IDC_PATHS_OUTPUT, "OutputPathEntry")
        .notification(IDC_PATHS_OUTPUT, EN_CHANGE, "Change")
        .control(IDC_PATHS_USEZIPLOC, "ZipLocCheck")
        .control(IDC_PATHS_WORK, "WorkLocationEntry")
        .notification(IDC_PATHS_WORK, EN_KILLFOCUS, "LoseFocus")
        .control(IDC_PATHS_REPOSITORY, "RepositoryEntry")
        .notification(IDC_PATHS_REPOSITORY, EN_CHANGE, "Change")
        .control(IDC_SETNB_UNDO, "UndoButton")
        .control(IDC_SETNB_DEFAULT, "DefaultButton")
        .control(IDC_SETNB_HELP, "HelpButton");
    e.on("SetNBPaths.Create", Run<Create>);
    e.on("SetNBPaths.ZipLocationEntry.LoseFocus", Run<ZipLocationLeave>);
    e.on("SetNBPaths.OutputPathEntry.Change", Run<OutputPathChange>);
    e.on("SetNBPaths.WorkLocationEntry.LoseFocus", Run<WorkLocationLeave>);
    e.on("SetNBPaths.RepositoryEntry.Change", Run<RepositoryChange>);
    e.on("SetNBPaths.ZipLocCheck.Click", Run<ZipLocClick>);
    e.on("SetNBPaths.UndoButton.Click", Run<UndoClick>);
    e.on("SetNBPaths.DefaultButton.Click", Run<DefaultClick>);
    e.on("SetNBPaths.HelpButton.Click", Run<HelpClick>);
    return e;
  }();
  return events;
}

}  // namespace

// Changes the box alone; the caller clears OptUseZipLocation in the working settings itself. A
// window handle of 0 means there is no page to update, and the call does nothing.
void SetNBPathsUncheckZipLocation() {
  if (SetNBPaths.window != 0) Check(SetNBPaths, IDC_PATHS_USEZIPLOC, false);
}

MRESULT SetNBPathsDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Dispatch(Events(), true, window, message, first, second);
}
