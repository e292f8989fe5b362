// SettingsFrame: the notebook with its six pages, the working copy of the settings, and
// the commit when the window closes.
#include <iterator>

#include "dialogs/settings_window_ids.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/settings.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/versions.h"
#include "gui/frame.h"
#include "gui/notebook.h"
#include "gui/profile.h"
#include "page_controls.h"
#include "pages.h"
#include "qlnls_texts.h"
#include "settings/settings_window.h"

// The copy the pages edit. Create fills it from CommittedSettings when the window opens, the
// pages' handlers change it, and Destroy has CommitWorkingSettings carry the differences back. The
// window has no way out that skips the commit: a page's Undo restores only its own controls and
// options.
ProgramSettings WorkingSettings;
// The work location is kept outside ProgramSettings, so it needs a working copy of its own with
// the same life.
GuiString WorkingWorkLocation;

namespace {

constexpr USHORT kTabWidth = 100, kTabHeight = 30, kPageButtonWidth = 20, kPageButtonHeight = 15;

// One row holds what it takes to load a page and insert it. The frame is a pointer because
// GuiDefineFrame and GuiLoadWindow fill in the global record that the page's own code uses.
struct Page {
  GuiWindowRef* frame;
  LONG templateId;
  PFNWP procedure;
  USHORT tab;  // BKA_MAJOR or BKA_MINOR
  LONG tabText;
  LONG statusText;
};
// The order is that of the notebook, as each page is inserted after the one before. A BKA_MINOR
// page belongs to the last BKA_MAJOR page above it, so UnZip, Zip and CkOut stand under Gen.
const Page Pages[] = {
    {&SetNBGen, DLG_SETNB_GEN, SetNBGenDlgProc, BKA_MAJOR, TXT_GEN_TAB, TXT_GEN_STATUS},
    {&SetNBUnZip, DLG_SETNB_UNZIP, SetNBUnZipDlgProc, BKA_MINOR, TXT_UNZ_TAB, TXT_UNZ_STATUS},
    {&SetNBZip, DLG_SETNB_ZIP, SetNBZipDlgProc, BKA_MINOR, TXT_ZIP_TAB, TXT_ZIP_STATUS},
    {&SetNBCkOut, DLG_SETNB_CKOUT, SetNBCkOutDlgProc, BKA_MINOR, TXT_CKO_TAB, TXT_CKO_STATUS},
    {&SetNBPaths, DLG_SETNB_PATHS, SetNBPathsDlgProc, BKA_MAJOR, TXT_PATHS_TAB, TXT_PATHS_STATUS},
    {&SetNBPgms, DLG_SETNB_PGMS, SetNBPgmsDlgProc, BKA_MAJOR, TXT_PGMS_TAB, TXT_PGMS_STATUS},
};

// Whether the last commit could not reach the settings file; told once the window is gone.
bool CommitFailed = false;

GuiString Trimmed(const GuiString& text) {
  return text.isNothing() ? GuiString("") : GuiTrim(text);
}
// Nothing and an empty string count as equal, so a setting that was never given is not written
// just because a page handed back an empty text. Blanks do count: "a" and "a " differ.
bool Same(const GuiString& a, const GuiString& b) {
  return (a.isNothing() ? GuiString("") : a) == (b.isNothing() ? GuiString("") : b);
}

GuiWindowRef Notebook() {
  GuiWindowRef book;
  GuiControlFromId(SettingsFrame, book, IDC_SETTINGS_NOTEBOOK, "Notebook");
  return book;
}

void Create() {
  EnterTracedProcedure("SettingsFrame.Create");
  SetFrameTitle(SettingsFrame, WLS(TXT_SETTINGS_TITLE));
  ActiveFrame = SettingsFrame;
  // Both copies are taken before the pages are loaded. A handler that runs while a page fills its
  // controls, as the Zip page's CompressionChange may, then writes into the fresh copy and is not
  // overwritten.
  WorkingSettings = CommittedSettings;
  WorkingWorkLocation = WorkLocation;
  const GuiWindowRef book = Notebook();
  GuiNotebookSetMajorTabSize(book, kTabWidth, kTabHeight);
  GuiNotebookSetMinorTabSize(book, kTabWidth, kTabHeight);
  GuiNotebookSetPageButtonSize(book, kPageButtonWidth, kPageButtonHeight);
  for (const Page& page : Pages) {
    GuiDefineFrame(*page.frame, page.templateId, "Dialog", page.procedure, 0);
    GuiLoadWindow(*page.frame, GuiNoWindow());
  }
  ULONG previous = 0;
  for (const Page& page : Pages) {
    // A page that could not be loaded is left out, and the others still appear.
    if (page.frame->window == 0) continue;
    const ULONG id = GuiNotebookInsertPage(book, previous, *page.frame,
                                           page.tab | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON,
                                           previous == 0 ? BKA_FIRST : BKA_NEXT);
    // After a failed insertion the previous id stays as it was, so the next page follows the last
    // one that went in. While none has gone in it is 0, and BKA_FIRST is used again.
    if (id == 0) continue;
    previous = id;
    GuiNotebookSetTabText(book, id, WLS(page.tabText));
    GuiNotebookSetStatusText(book, id, WLS(page.statusText));
  }
  CenterFrame(SettingsFrame);
}

void PageSelected(GuiEvent& event) {
  GuiActivate(Notebook());
  const auto* notice = static_cast<const PAGESELECTNOTIFY*>(PVOIDFROMMP(event.second));
  // Without a notice there is no page id to ask about, and without the programs page there is
  // nothing to refresh.
  if (notice == nullptr || SetNBPgms.window == 0) return;
  // The programs page refreshes its status line whenever it comes on top.
  const LONG window = LONGFROMMR(WinSendMsg(Notebook().window, BKM_QUERYPAGEWINDOWHWND,
                                            MPFROMLONG(notice->ulPageIdNew), MPVOID));
  // The notice carries a page id, not a window, so the notebook is asked for the window of the new
  // page and that is compared.
  if (HWND(window) == SetNBPgms.window) SetNBPgmsActivate();
}

// The close: the focus leaves the page first, so that an entry that takes its value when
// it loses the focus hands it over before the commit.
LONG CloseQuery() {
  // WinSetFocus sends its focus messages before it returns, so the entry's value is in
  // WorkingSettings by the time Destroy commits.
  WinSetFocus(HWND_DESKTOP, SettingsFrame.window);
  return 1;
}

void Destroy() {
  EnterTracedProcedure("SettingsFrame.Destroy");
  // The commit comes before the pages are destroyed. Its result is only noted here;
  // MainFrameSettingsButtonClick reads it after the modal call returns.
  CommitFailed = !CommitWorkingSettings();
  ActiveFrame = GuiNoWindow();
  // The pages die with the notebook; their records are emptied here, with their runtime data.
  for (const Page& page : Pages)
    if (page.frame->window != 0) GuiDestroyWindow(*page.frame);
}

GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(SettingsFrame, "SettingsFrame");
    e.control(IDC_SETTINGS_NOTEBOOK, "Notebook")
        .notification(IDC_SETTINGS_NOTEBOOK, BKN_PAGESELECTED, "PageSelected")
        .notification(IDC_SETTINGS_NOTEBOOK, BKN_HELP, "Help");
    e.on("SettingsFrame.Create", Run<Create>);
    e.on("SettingsFrame.Notebook.PageSelected", [](GuiEvent& event) {
      PageSelected(event);
      return 0;
    });
    e.on("SettingsFrame.Notebook.Help", [](GuiEvent&) { return 0; });
    // Unlike the handlers wrapped in Run, this one passes on the result of CloseQuery.
    e.on("SettingsFrame.Close", [](GuiEvent&) { return CloseQuery(); });
    e.on("SettingsFrame.Destroy", Run<Destroy>);
    return e;
  }();
  return events;
}

// Writes the changed keys through the handle the open gave, and only through it.
class SettingsWriter {
 public:
  // The handle is also put in IniHandle for as long as the writer lives. The destructor closes the
  // file and clears IniHandle on whichever way the commit is left.
  SettingsWriter() : handle_(GuiProfileOpen(IniFilePath)) { IniHandle = handle_; }
  ~SettingsWriter() {
    if (handle_ != NULLHANDLE) GuiProfileClose(handle_);
    IniHandle = NULLHANDLE;
  }
  // A copy would close the same handle a second time.
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  void Write(const SettingKey& key, const GuiString& value) {
    // When the file could not be opened, each changed key ends here. The settings in memory are
    // still updated by the caller; only ok() tells of the failure.
    if (handle_ == NULLHANDLE) {
      ok_ = false;
      return;
    }
    // The profile call reports an error through its returned text. A failed key does not stop the
    // ones after it, and ok_ stays false once it has been cleared.
    if (szPrfWriteProfileString(handle_, key.application, key.key, value) ==
        GuiString(kProfileErrorText))
      ok_ = false;
  }
  // False once a key could not be written (an unchanged setting needs no file).
  bool ok() const { return ok_; }

 private:
  HINI handle_;
  bool ok_ = true;
};

// An option: the working word replaces the committed one when they differ; answers whether
// it changed.
bool CommitOption(ULONG ProgramSettings::*option) {
  // The whole words are compared, so a 1 and a 2 differ although both mean on. Only memory is
  // changed here; callers use the answer to update whatever else depends on the option.
  if (WorkingSettings.*option == CommittedSettings.*option) return false;
  CommittedSettings.*option = WorkingSettings.*option;
  return true;
}

void ApplyHideButtons() {
  const bool hide = CommittedSettings.OptHideButtons != 0;
  // MainButtonsShown is tested so that SwitchHiddenButtons runs only when the window and the
  // option disagree. With hiding on and the buttons shown (1), the flag goes to 0 and the switch
  // is made; a second call would do nothing.
  if (hide && MainButtonsShown == 1) {
    MainButtonsShown = 0;
    MainWindow().MarkOption(MainOption::HideButtons, false);
    MainWindow().SwitchHiddenButtons();
  } else if (!hide && MainButtonsShown == 0) {
    MainButtonsShown = 1;
    MainWindow().MarkOption(MainOption::HideButtons, true);
    MainWindow().SwitchHiddenButtons();
  }
}

}  // namespace

// Trims a path and takes the backslash off a bare root: "C:\" becomes "C:" and "\" becomes an
// empty string. Other paths keep their backslashes, so "C:\A\" comes back unchanged.
GuiString NormalizeSettingsPath(const GuiString& path) {
  const GuiString text = Trimmed(path);
  const LONG length = GuiLen(text);
  if (length == 0) return text;
  const LONG first = GuiInStr(text, "\\", 0);
  // Goes on only when the single backslash is also the last character. "C:\A" has its backslash at
  // 2 but ends at 3, and "C:\A\" has a second one, so both are returned here.
  if (first < 0 || GuiInStr(text, "\\", first + 1) >= 0 || first != length - 1) return text;
  const LONG colon = GuiInStr(text, ":", 0);
  // The root is the place right after the colon, or 0 without a drive. For "C:\" the colon is at 1
  // and the root at 2, where the backslash stands. For "A\" the root is 0 but the backslash is at
  // 1, so the text is kept.
  const LONG root = colon >= 0 ? colon + 1 : 0;
  return first == root ? GuiLeft(text, length - 1) : text;
}

bool CommitWorkingSettings() {
  ProgramSettings& c = CommittedSettings;
  ProgramSettings& w = WorkingSettings;
  // Opened before any comparison and closed when the function returns, so all keys go through one
  // handle.
  SettingsWriter file;
  // 1: the repository, compared exactly and kept trimmed.
  if (!Same(w.ZipFileRepository, c.ZipFileRepository)) {
    c.ZipFileRepository = Trimmed(w.ZipFileRepository);
    // The blank is added only to the text in the file; the setting in memory stays trimmed. The
    // other locations are written in the same way.
    file.Write(setting_key::kZipFileRepository, c.ZipFileRepository + " ");
  }
  CommitOption(&ProgramSettings::OptMoveZipFile);
  // The main window's current choice is replaced only when the default changed. Otherwise a choice
  // made there for the moment outlives a visit to the Settings window. The replace mode and the
  // overwrite option below follow the same rule.
  if (CommitOption(&ProgramSettings::OptRespectPath)) UnZipRespectPath = c.OptRespectPath;
  if (!Same(w.DefaultReplaceFiles, c.DefaultReplaceFiles)) {
    c.DefaultReplaceFiles = w.DefaultReplaceFiles;
    UnZipReplaceMode = c.DefaultReplaceFiles;
    file.Write(setting_key::kDefaultReplaceFiles, c.DefaultReplaceFiles);
  }
  if (CommitOption(&ProgramSettings::OptOverwrite)) UnZipOverwrite = c.OptOverwrite;
  CommitOption(&ProgramSettings::OptUpperCase);
  if (!Same(w.UnZipProgram, c.UnZipProgram)) {
    c.UnZipProgram = w.UnZipProgram;
    // Called after the new program name is in place, so that the version is read from the new
    // program. The same order holds for StartGetZipVerDate below.
    GetUnZipVerDate();
    file.Write(setting_key::kUnZipProgram, c.UnZipProgram);
  }
  if (!Same(w.UnZipSfxProgram, c.UnZipSfxProgram)) {
    c.UnZipSfxProgram = w.UnZipSfxProgram;
    file.Write(setting_key::kUnZipSfxProgram, c.UnZipSfxProgram);
  }
  if (!Same(w.ZipProgram, c.ZipProgram)) {
    c.ZipProgram = w.ZipProgram;
    StartGetZipVerDate();
    file.Write(setting_key::kZipProgram, c.ZipProgram);
  }
  if (!Same(w.DefaultZipLocation, c.DefaultZipLocation)) {
    c.DefaultZipLocation = w.DefaultZipLocation;
    file.Write(setting_key::kDefaultZipLocation, c.DefaultZipLocation + " ");
    CurrentZipDirectory = c.DefaultZipLocation;
  }
  // Both sides are trimmed, so added or removed blanks at the ends are no change, and
  // LastOutputPath then keeps its value.
  if (Trimmed(w.DefaultOutputPath) != Trimmed(c.DefaultOutputPath)) {
    c.DefaultOutputPath = Trimmed(w.DefaultOutputPath);
    file.Write(setting_key::kDefaultOutputPath, c.DefaultOutputPath + " ");
    LastOutputPath = c.DefaultOutputPath;
  }
  // The running program keeps its work directory; the next start uses the new location.
  if (!Same(WorkingWorkLocation, WorkLocation)) {
    WorkLocation = WorkingWorkLocation;
    file.Write(setting_key::kWorkLocation, WorkLocation + " ");
  }
  CommitOption(&ProgramSettings::OptZipLocSubdir);
  if (CommitOption(&ProgramSettings::OptUseZipLocation)) UnZipUseZipLocation = c.OptUseZipLocation;
  if (!Same(w.ViewProgram, c.ViewProgram)) {
    c.ViewProgram = w.ViewProgram;
    file.Write(setting_key::kViewProgram, c.ViewProgram);
  }
  if (Trimmed(w.ViewProgramParams) != Trimmed(c.ViewProgramParams)) {
    c.ViewProgramParams = Trimmed(w.ViewProgramParams);
    file.Write(setting_key::kViewProgramParams, c.ViewProgramParams);
  }
  if (!Same(w.ScanProgram, c.ScanProgram)) {
    c.ScanProgram = w.ScanProgram;
    file.Write(setting_key::kScanProgram, c.ScanProgram);
  }
  // The parameters and the report file are committed only while a scan program is set. Without one
  // the stored values stay, and edits to them are lost when Create next refills the working copy.
  if (!IsBlank(w.ScanProgram)) {
    if (Trimmed(w.ScanProgramParams) != Trimmed(c.ScanProgramParams)) {
      c.ScanProgramParams = Trimmed(w.ScanProgramParams);
      file.Write(setting_key::kScanProgramParams, c.ScanProgramParams);
    }
    if (Trimmed(w.ScanProgramReportFile) != Trimmed(c.ScanProgramReportFile)) {
      c.ScanProgramReportFile = Trimmed(w.ScanProgramReportFile);
      file.Write(setting_key::kScanProgramReportFile, c.ScanProgramReportFile);
    }
  }
  // ApplyHideButtons reads the committed option, so it has to follow the commit of that option.
  if (CommitOption(&ProgramSettings::OptHideButtons)) ApplyHideButtons();
  for (ULONG ProgramSettings::*option :
       {&ProgramSettings::OptMinimizeWhileProcessing, &ProgramSettings::OptExtendedSelection,
        &ProgramSettings::OptLumora, &ProgramSettings::OptLaserJet2Up,
        &ProgramSettings::OptAutoOpen, &ProgramSettings::OptAutoTest, &ProgramSettings::OptAutoScan,
        &ProgramSettings::OptAutoComments, &ProgramSettings::OptSaveColorsFonts,
        &ProgramSettings::OptStorePathOfSelectedDir, &ProgramSettings::OptStorePaths,
        &ProgramSettings::OptZipSubdirs})
    CommitOption(option);
  // The Zip page hands over "Replace", "Update" or "Freshen" here, and its compression level
  // further down as text.
  if (!Same(w.ZipReplace, c.ZipReplace)) {
    c.ZipReplace = w.ZipReplace;
    file.Write(setting_key::kZipReplace, c.ZipReplace);
  }
  for (ULONG ProgramSettings::*option :
       {&ProgramSettings::OptSystemHidden, &ProgramSettings::OptGrow,
        &ProgramSettings::OptZipDateLatest})
    CommitOption(option);
  if (!Same(w.Compression, c.Compression)) {
    c.Compression = w.Compression;
    file.Write(setting_key::kCompression, c.Compression);
  }
  for (ULONG ProgramSettings::*option :
       {&ProgramSettings::OptCkOutTest, &ProgramSettings::OptCkOutExtract,
        &ProgramSettings::OptCkOutScan, &ProgramSettings::OptCkOutReZip,
        &ProgramSettings::OptCkOutDelete, &ProgramSettings::OptCkOutExit})
    CommitOption(option);
  // These limits are numbers in memory and become text only for the file.
  if (w.MinimumOkUnZipError != c.MinimumOkUnZipError) {
    c.MinimumOkUnZipError = w.MinimumOkUnZipError;
    file.Write(setting_key::kMinimumOkUnZipError, GuiStr(c.MinimumOkUnZipError));
  }
  if (w.MinimumOkTestError != c.MinimumOkTestError) {
    c.MinimumOkTestError = w.MinimumOkTestError;
    file.Write(setting_key::kMinimumOkTestError, GuiStr(c.MinimumOkTestError));
  }
  CommitOption(&ProgramSettings::OptDisplayProgress);
  // A false answer undoes nothing: the new settings hold for the rest of this run although they
  // were not all saved.
  return file.ok();
}

MRESULT SettingsFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  // Esc (DID_CANCEL, from the notebook or one of its pages) does as the frame's close; no
  // other key or command closes the window.
  if (message == WM_COMMAND) {
    // Posted, not sent, so the page or notebook that passed the key on finishes its own message
    // before the window goes. WM_CLOSE then takes the usual way through CloseQuery, and the focus
    // change is not skipped.
    if (SHORT1FROMMP(first) == DID_CANCEL) WinPostMsg(window, WM_CLOSE, MPVOID, MPVOID);
    // Every command ends here because the default dialog procedure would dismiss the window on
    // WM_COMMAND, without CloseQuery having run.
    return nullptr;
  }
  return Events().dispatch(window, message, first, second);
}

void MainFrameSettingsButtonClick() {
  EnterTracedProcedure("MainFrame.SettingsButton.Click");
  // Cleared first, so that a failure from an earlier visit is not reported again when this window
  // cannot be shown.
  CommitFailed = false;
  GuiDefineFrame(SettingsFrame, DLG_SETTINGS, "Dialog", SettingsFrameDlgProc, 0);
  // Returns only after the window is closed, so CommitFailed below holds the result of this visit
  // and the message box has the main window as its owner.
  GuiShowModal(SettingsFrame, MainFrame);
  if (CommitFailed)
    InformBox(MainFrame, TXT_SETTINGS_NOT_SAVED_CAPTION,
              WLS(TXT_SETTINGS_NOT_SAVED) + CrLf + IniFilePath);
  GuiActivate(MainFrame);
}
