// MainFrame.Create: the program's start-up, run once when the main window is loaded and
// before it is first shown.
#include "mainwindow/main_create.h"

#include "dialogs/main_window_ids.h"
#include "app/error_report.h"
#include "app/globals.h"
#include "app/language_library.h"
#include "app/procedure.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/prompt_windows.h"
#include "archiver/pipe_readers.h"
#include "archiver/run_prog.h"
#include "archiver/versions.h"
#include "gui/app.h"
#include "gui/file.h"
#include "gui/frame.h"
#include "gui/profile.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "main_commands_shared.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_drag.h"
#include "mainwindow/main_events.h"
#include "mainwindow/main_menu.h"
#include "mainwindow/main_open.h"
#include "os2.h"
#include "qlnls_texts.h"

SHORT HiddenLayoutPositionLoaded = 0;
SHORT SavePositionOnExit = 0;

namespace {

constexpr ULONG kUnZipWindowTemplate = 3032;
constexpr LONG kActivityColour = 0xFF0000;
constexpr char kListFont[] = "8.System Monospaced";

// The language text of each control's caption.
constexpr Caption kCaptions[] = {
    {IDC_MAIN_HELP, "Push Button", TXT_HELP},
    {IDC_MAIN_LIST_TITLE, "Static Text", TXT_MAIN_LIST_TITLE},
    {IDC_MAIN_COLUMN_HEADING, "Static Text", TXT_MAIN_COLUMN_HEADING},
    {IDC_MAIN_ALL, "Push Button", TXT_MAIN_ALL},
    {IDC_MAIN_NONE, "Push Button", TXT_MAIN_NONE},
    {IDC_MAIN_SETTINGS, "Push Button", TXT_MAIN_SETTINGS},
    {IDC_MAIN_ARCHIVE_GROUP, "Group Box", TXT_MAIN_ARCHIVE_GROUP},
    {IDC_MAIN_NEW, "Push Button", TXT_MAIN_NEW},
    {IDC_MAIN_ADD, "Push Button", TXT_MAIN_ADD},
    {IDC_MAIN_DELETE, "Push Button", TXT_MAIN_DELETE},
    {IDC_MAIN_SAVEAS, "Push Button", TXT_MAIN_SAVEAS},
    {IDC_MAIN_SEARCH, "Push Button", TXT_MAIN_SEARCH},
    {IDC_MAIN_UNZIP, "Push Button", TXT_MAIN_UNZIP},
    {IDC_MAIN_VIEW, "Push Button", TXT_MAIN_VIEW},
    {IDC_MAIN_PRINT, "Push Button", TXT_MAIN_PRINT},
    {IDC_MAIN_COMMENTS, "Push Button", TXT_MAIN_COMMENTS},
    {IDC_MAIN_OPEN, "Push Button", TXT_MAIN_OPEN},
    {IDC_MAIN_PRODINFO, "Push Button", TXT_MAIN_PRODINFO},
    {IDC_MAIN_EXIT, "Push Button", TXT_MAIN_EXIT},
    {IDC_MAIN_LUMORA, "Checkbox", TXT_MAIN_LUMORA},
    {IDC_MAIN_AUTOCOMMENTS, "Checkbox", TXT_MAIN_AUTOCOMMENTS},
    {IDC_MAIN_EXTENDED_SELECTION, "Checkbox", TXT_MAIN_EXTENDED_SELECTION},
    {IDC_MAIN_SAVE_SETTINGS, "Checkbox", TXT_SAVE_SETTINGS},
    {IDC_MAIN_CHECKOUT, "Push Button", TXT_MAIN_CHECKOUT},
};

ULONG ExtendedListStyleMask() {
  for (const OptionInfo& option : OptionTable)
    if (option.value == &ProgramSettings::OptExtendedListStyle) return option.mask;
  return 0;
}

// UnZip mode ends in the extraction window, so it runs only where the program has that
// window; without it "/UNZIP" opens the archive in the visible window.
bool ExtractionWindowPresent() {
  ULONG size = 0;
  return DosQueryResourceSize(0, RT_DIALOG, kUnZipWindowTemplate, &size) == NO_ERROR;
}

void HideMainWindow() {
  GuiSetProperty(MainFrame, GUIPROP_WIDTH, 0);
  GuiSetProperty(MainFrame, GUIPROP_HEIGHT, 0);
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 0);
}

void StartThread(GuiThreadHandle& handle, void (*procedure)()) {
  handle = GuiThreadStart(procedure, ThreadStackSize, MainFrame);
}

void SubclassMainList() {
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  const HWND window = WinWindowFromID(MainFrame.window, GuiGetProperty(list, GUIPROP_ID));
  ListZipMPreviousProc = WinSubclassWindow(window, ListZipMDragProc);
}

// The settings file is created empty only when it does not exist yet: a file that is
// there but cannot be read is never truncated. True when the file is there afterwards.
bool EnsureSettingsFile(const GuiString& path) {
  GuiFile* file = nullptr;
  GuiFileErrorCode code = GuiFileOpen(path, GuiFileModeRead, &file);
  if (code == GuiFileNotFound) code = GuiFileOpen(path, GuiFileModeWrite, &file);
  if (code == GuiFileOk) GuiFileClose(file);
  return code == GuiFileOk;
}

// A folder the environment names (in drive form), "" when it names none.
GuiString EnvironmentFolder(const char* name) {
  PCSZ value = nullptr;
  if (DosScanEnv(name, &value) != NO_ERROR || value == nullptr) return "";
  return GuiTrim(GuiString(value));
}

// On a host with several users the program folder may be closed to the user: the settings
// file is the program folder's when it is there or can be made there, else the user's own
// in the user's settings folder.
GuiString ChooseSettingsFile(const GuiString& besideProgram) {
  // A link in the program folder's place stands there too: it is refused, not passed over.
  if (QueryPathExists(besideProgram) == 0 || SettingsFileLinkRefused(besideProgram) ||
      EnsureSettingsFile(besideProgram))
    return besideProgram;
  const GuiString config = EnvironmentFolder("XDG_CONFIG_HOME");
  if (config == GuiString("")) return besideProgram;
  const GuiString folder = CreatePath(config + "\\Quillarn");
  if (folder == GuiString("")) return besideProgram;
  SplitPath(besideProgram);
  return folder + "\\" + SplitName + "." + SplitExtension;
}

}  // namespace

GuiString DefaultWorkLocation() {
  const GuiString temporary = EnvironmentFolder("TMP");
  return temporary != GuiString("") ? temporary : EnvironmentFolder("TEMP");
}

namespace {

// Without a work directory no archiver runs: the user is told why, once, at start-up.
void ReportMissingWorkDirectory() {
  main_commands::InformationBox(MainFrame, TXT_NO_WORK_DIRECTORY_CAPTION,
                                WLS(TXT_NO_WORK_DIRECTORY) + CrLf + WorkLocation);
}

USHORT QuerySystemLimit(ULONG index) {
  ULONG value = 0;
  DosQuerySysInfo(index, index, &value, sizeof value);
  return USHORT(value & 0xFFFF);
}

// False when the file cannot be opened as a settings file: nothing is read then, not
// even defaults through another profile.
bool ReadSettingsFile() {
  IniHandle = GuiProfileOpen(IniFilePath);
  MaxPathLength = QuerySystemLimit(QSV_MAX_PATH_LENGTH);
  MaxComponentLength = QuerySystemLimit(QSV_MAX_COMP_LENGTH);
  if (IniHandle == NULLHANDLE) return false;
  MainInit1();
  GetUnZipVerDate();  // the last step of the first part: the UnZip program is known now
  MainInit2();
  // Likewise once the Zip program is known; after the first listing when the command line
  // names an archive, so that the open does not wait behind the idle-priority run.
  if (IsBlank(ArchiveToOpen))
    StartGetZipVerDate();
  else
    HoldGetZipVerDate();
  GuiProfileClose(IniHandle);
  IniHandle = 0;
  return true;
}

// Whether changes can be written to the settings file: it is not read-only and this user
// may open it for writing.
bool SettingsFileWritable() {
  FILESTATUS3 status{};
  if (DosQueryPathInfo(IniFilePath.text(), FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
      (status.attrFile & FILE_READONLY) != 0)
    return false;
  HFILE file = 0;
  ULONG action = 0;
  if (DosOpen(IniFilePath.text(), &file, &action, 0, FILE_NORMAL,
              OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
              OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT,
              nullptr) != NO_ERROR)
    return false;
  DosClose(file);
  return true;
}

// Set once the start-up has read the settings file; the loss of changes is told once.
bool SettingsReadAtStart = false;
bool SettingsLossTold = false;

void SetBox(LONG id, bool checked) {
  GuiWindowRef box;
  GuiControlFromId(MainFrame, box, id, "Checkbox");
  GuiSetProperty(box, GUIPROP_CHECKSTATE, checked ? 1 : 0);
}

void SetOptionControls() {
  ProgramSettings& s = CommittedSettings;
  if (s.OptAutoComments != 0) {
    CheckMenuItem(MainPopupMenu, MenuAutoComments, 1);
    SetBox(IDC_MAIN_AUTOCOMMENTS, true);
  }
  s.OptExtendedListStyle = s.OptExtendedSelection != 0 ? ExtendedListStyleMask() : 0;
  const bool extended = s.OptExtendedListStyle != 0;
  SetLBStyle(MainFrame, IDC_MAIN_LIST, GuiString(extended ? "Extended" : "Multiple"));
  CheckMenuItem(MainPopupMenu, MenuExtendedSelection, extended);
  SetBox(IDC_MAIN_EXTENDED_SELECTION, extended);
  CheckMenuItem(MainPopupMenu, MenuLumora, s.OptLumora != 0);
  SetBox(IDC_MAIN_LUMORA, s.OptLumora != 0);
  SetBox(IDC_MAIN_SAVE_SETTINGS, s.OptSaveColorsFonts != 0);
  if (s.OptSaveColorsFonts != 0) MainFrameSaveSettingsCheckClick();
}

void StyleActivityField() {
  GuiWindowRef bar, field;
  GuiControlFromId(MainFrame, bar, IDC_MAIN_STATUS_BAR, "Status Bar");
  GuiControlFromId(bar, field, IDC_MAIN_STATUS_ACTIVITY, "Status Field");
  GuiSetColor(field, PP_FOREGROUNDCOLOR, kActivityColour);
  SetControlFont(field, GuiString("8.Helv"));
}

void ReadGeometry(const GuiWindowRef& window, LONG* into) {
  into[0] = GuiGetProperty(window, GUIPROP_X);
  into[1] = GuiGetProperty(window, GUIPROP_Y);
  into[2] = GuiGetProperty(window, GUIPROP_WIDTH);
  into[3] = GuiGetProperty(window, GUIPROP_HEIGHT);
}

void TakeNormalLayoutGeometry() {
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  ReadGeometry(list, NormalLayoutGeometry);
  ReadGeometry(MainFrame, NormalLayoutGeometry + 4);
}

void PlaceMainWindow() {
  if (CommittedSettings.OptHideButtons != 0 && UnZipMode == 0) {
    MainButtonsShown = 0;
    HiddenLayoutPositionLoaded = 1;
    RestoreWindowSettings(MainFrame, MainFrame.window, GuiString("Main Hide Buttons Settings"));
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
    HiddenLayoutGeometry[0] = GuiGetProperty(MainFrame, GUIPROP_X);
    HiddenLayoutGeometry[1] = GuiGetProperty(MainFrame, GUIPROP_Y);
    HiddenLayoutGeometry[2] = GuiGetProperty(list, GUIPROP_WIDTH);
    HiddenLayoutGeometry[3] = GuiGetProperty(list, GUIPROP_HEIGHT);
    MainHideButtons();
    return;
  }
  MainButtonsShown = 1;
  HiddenLayoutPositionLoaded = 0;
  if (UnZipMode != 1)
    RestoreWindowSettings(MainFrame, MainFrame.window, GuiString("Main Window Settings"));
  TakeNormalLayoutGeometry();
}

// The list's columns line up only in a fixed-pitch font: the list gets one unless the
// window brought back a font of the user's own, saved with its place.
void GiveListFixedPitchFont() {
  char saved[FACESIZE + 8] = {};
  if (WinQueryPresParam(MainFrame.window, PP_FONTNAMESIZE, 0, nullptr, sizeof saved, saved,
                        QPF_NOINHERIT) != 0)
    return;
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  if (WinQueryPresParam(list.window, PP_FONTNAMESIZE, 0, nullptr, sizeof saved, saved,
                        QPF_NOINHERIT) == 0)
    SetControlFont(list, GuiString(kListFont));
}

void StartFirstOpen() {
  if (UnZipMode != 1) {
    GuiWindowRef open;
    GuiControlFromId(MainFrame, open, IDC_MAIN_OPEN, "Push Button");
    GuiSetFocus(open);
  }
  StartThread(ThdMainOpenSetupHandle, ThdMainOpenSetup);
}

}  // namespace

void MainFrameCreate() {
  EnterProcedure("MainFrame.Create");
  ChangeDirectory(StartDirectory);
  IniFilePath = ProgramDirectory + IniFilePath;
  WorkLocation = DefaultWorkLocation();

  if (!LoadLanguageLibrary()) return;
  InstallPromptWindows();  // the archivers' questions are asked in the prompt windows

  CreateRunProgQueueAndPipes();
  BumpAtomCount();
  CreateRunProgSemaphores();
  StartThread(ThdMainSelectCountHandle, ThdMainSelectCount);
  SubclassMainList();
  CreateMainWindowMenu();
  CreateMainAccelTable();
  StartThread(ThdConnectPipeErrorHandle, ThdConnectPipeError);
  StartThread(ThdConnectPipeOutputHandle, ThdConnectPipeOutput);

  ReadCommandLine();
  if (UnZipMode == 1 && (IsBlank(ArchiveToOpen) || !ExtractionWindowPresent())) UnZipMode = 0;
  if (UnZipMode == 1) HideMainWindow();

  if (!IniFileOption.isNothing() && IniFileOption != GuiString(""))
    IniFilePath = IniFileOption;
  else
    IniFilePath = ChooseSettingsFile(IniFilePath);
  if (ExceptionReportEnabled == 1) {
    LogEnabled = 1;
    SplitPath(IniFilePath);
    LogOpen(SplitDrive + SplitDirectory + "debug.log");
    ExceptionReportEnabled = 0;
  }

  // No settings file is made through a link, nor read or written through one it refuses.
  const bool settingsLink = SettingsFileLinkRefused(IniFilePath);
  if (!settingsLink) EnsureSettingsFile(IniFilePath);
  AddZipExtension();
  // The settings file is missing: the quit is posted now and ends the run once Create has
  // returned; the start-up goes on so the shut-down finds everything it closes.
  const bool settingsMissing = settingsLink || IsBlank(IniFilePath) || !FileDoesExist(IniFilePath);
  if (settingsMissing)
    ShowSettingsFileError(settingsLink ? SettingsFileFault::Link : SettingsFileFault::Missing);

  const bool settingsUnreadable = !ReadSettingsFile() && !settingsMissing;
  if (settingsUnreadable) ShowSettingsFileError(SettingsFileFault::Unreadable);
  SettingsReadAtStart = !settingsMissing && !settingsUnreadable;
  if (UnZipMode == 1) {
    ProgramSettings& s = CommittedSettings;
    s.OptSaveColorsFonts = s.OptMinimizeWhileProcessing = s.OptDisplayProgress = 0;
    s.OptHideButtons = s.OptAutoComments = 0;
  }
  SetFrameTitle(MainFrame, GuiString(""));
  SetCaptions(MainFrame, kCaptions);
  SetOptionControls();
  EnableArchiveFreeCommands();
  StyleActivityField();
  TakeNormalLayoutGeometry();
  PlaceMainWindow();
  GiveListFixedPitchFont();
  if (UnZipMode == 1) HideMainWindow();

  // After the settings-file failure the program is ending: no archive is opened.
  if (settingsMissing || settingsUnreadable) return;
  if (WorkDirectory == GuiString("")) ReportMissingWorkDirectory();
  if (UnZipMode == 0 && !SettingsFileWritable()) TellSettingsNotSaved();
  if (CommittedSettings.OptAutoOpen != 0 || !IsBlank(ArchiveToOpen)) StartFirstOpen();
}

void TellSettingsNotSaved() {
  if (!SettingsReadAtStart || SettingsLossTold) return;
  SettingsLossTold = true;
  main_commands::InformationBox(MainFrame, TXT_SETTINGS_NOT_WRITABLE_CAPTION,
                                WLS(TXT_SETTINGS_NOT_WRITABLE) + CrLf + IniFilePath);
}
