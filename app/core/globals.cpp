// Definitions of the program globals and their defaults.
#include "app/globals.h"

// The options in the order of their masks; bit 0x8000 belongs to none.
const OptionInfo OptionTable[kOptionCount] = {
    {&ProgramSettings::OptRespectPath, 0x1, true},
    {&ProgramSettings::OptOverwrite, 0x2, true},
    {&ProgramSettings::OptUpperCase, 0x4, true},
    {&ProgramSettings::OptExtendedSelection, 0x8, true},
    {&ProgramSettings::OptUseZipLocation, 0x10, false},
    {&ProgramSettings::OptAutoOpen, 0x20, true},
    {&ProgramSettings::OptExtendedListStyle, 0x40, true},
    {&ProgramSettings::OptMinimizeWhileProcessing, 0x80, true},
    {&ProgramSettings::OptLumora, 0x100, true},
    {&ProgramSettings::OptLaserJet2Up, 0x200, false},
    {&ProgramSettings::OptSaveColorsFonts, 0x400, false},
    {&ProgramSettings::OptAutoComments, 0x800, true},
    {&ProgramSettings::OptStorePathOfSelectedDir, 0x1000, false},
    {&ProgramSettings::OptStorePaths, 0x2000, true},
    {&ProgramSettings::OptZipSubdirs, 0x4000, true},
    {&ProgramSettings::OptSystemHidden, 0x10000, false},
    {&ProgramSettings::OptGrow, 0x20000, false},
    {&ProgramSettings::OptZipDateLatest, 0x40000, false},
    {&ProgramSettings::OptCkOutExtract, 0x80000, true},
    {&ProgramSettings::OptCkOutScan, 0x100000, false},
    {&ProgramSettings::OptCkOutReZip, 0x200000, false},
    {&ProgramSettings::OptCkOutExit, 0x400000, false},
    {&ProgramSettings::OptHideButtons, 0x800000, false},
    {&ProgramSettings::OptZipLocSubdir, 0x1000000, false},
    {&ProgramSettings::OptCkOutTest, 0x2000000, true},
    {&ProgramSettings::OptCkOutDelete, 0x4000000, true},
    {&ProgramSettings::OptAutoTest, 0x8000000, false},
    {&ProgramSettings::OptAutoScan, 0x10000000, false},
    {&ProgramSettings::OptDisplayProgress, 0x20000000, true},
    {&ProgramSettings::OptMoveZipFile, 0x40000000, false},
};

// Joins the masks of the options that are on by default. The lowest byte comes to 0xEF, because
// only OptUseZipLocation (0x10) is off there, and the whole word to 0x260869EF.
ULONG DefaultSettingsBits() {
  ULONG bits = 0;
  for (const OptionInfo& option : OptionTable)
    if (option.defaultOn) bits |= option.mask;
  return bits;
}

// An option in here holds its own mask when on and 0 when off, as AssignOptions and
// ConvertIniValues store it. Test it against zero, not against 1.
ProgramSettings CommittedSettings;

GuiWindowRef MainFrame, UnZipFrame, ProdInfoFrame, ProgressFrame, PrintFrame, CommentsFrame,
    AddFrame, DeleteFrame, AddCmntsFrame, SearchFrame, SettingsFrame, SetNBUnZip, SetNBPaths,
    SetNBPgms, CheckOutFrame, ReportFrame, SetNBGen, SetNBZip, ErrorDialog, CustomFrame,
    PassWordFrame, SetNBCkOut, FindFrame, CustomScanFrame, WebBrowserFrame, Zip2ExeFrame,
    YesNoAllCancelFrame, InsertFrame;
GuiWindowRef ActiveFrame;

// A handle added here also needs a place in ResetThreadHandles, or it does not start out as "no
// thread".
GuiThreadHandle SpareThreadHandle, ThdOpenWebPageHandle, ThdScanStallCheckHandle, ThdSaveToHandle,
    ThdViewHandle, ThdMainOpenHandle, ThdAddOKHandle, ThdMainOpenSetupHandle, ThdUnZipHandle,
    ThdZip2ExeHandle, ThdMainSortHandle, ThdCkOutTestHandle, ThdConnectPipeErrorHandle,
    ThdConnectPipeOutputHandle, ThdMainSelectCountHandle, ThdScanHandle, ThdCkOutExtractHandle,
    ThdDragListAddHandle, GetZipVerDateHandle, ThdDeleteHandle, ThdPrintHandle, ThdZipListHandle,
    ThdReZipHandle, ThdReZip2Handle, ThdDragUnZipHandle;

GuiString ProductTitle, ProgramVersion, ProgramPath, IniFilePath, CrLf, DefaultExtension;

SHORT LogEnabled, ExceptionReportEnabled;
GuiString LogFilePath;
SharedText CurrentProcedure, CurrentRoutine;
// ErrorMessage shows these in its details line in the order program, result, activity, action,
// origin, so they must be set before it is called.
SharedText ErrorActivity, ErrorAction, ErrorOrigin, ErrorProgram;
// Index 0 is the heading, 1 the explanation and 2 the path of the settings file.
GuiString ErrorDialogLines[3];

ULONG ThreadStackSize;
USHORT MaxPathLength, MaxComponentLength;
// There is one element more than kOutputPathHistoryMax, so the valid indexes run from 0 up to and
// including that maximum.
GuiString OutputPathHistory[kOutputPathHistoryMax + 1];
SHORT OutputPathHistoryCount;
GuiString TempFiles[kTempFileSlots];
SHORT TempFileCount;
// The vector is created with all its elements, not just reserved space, so its size() says nothing
// about use; the count beside it is kept separately. SavedLines and AddDirParts are made the same
// way.
std::vector<GuiString> SortList(kSortListCapacity);
LONG SortListCount;
std::vector<GuiString> SavedLines(kSavedLinesCapacity);
LONG SavedLineCount;
std::vector<GuiString> AddDirParts(kAddDirPartsCapacity);
SHORT AddDirDepth;

// Each text in this group is set to "" by AssignPathsAndFlags; one added here belongs in that list
// too.
GuiString ArchiveToOpen, CurrentArchive, StartDirectory, WorkLocation, WorkDirectory,
    ProgramDirectory, CurrentZipDirectory, ErrorFile, OutputFile, ListingFile, DragListFile,
    CommentsFile, ScanReportFile, EvalDirectory, SplitDrive, SplitDirectory, SplitName,
    SplitExtension, IniFileOption, TermQueueName, ErrorPipeName, OutputPipeName, ChildSessionTitle,
    Password, PasswordFileName, OverwriteQuestion, EncryptedSkippedFiles, BadPasswordFiles,
    LastEncryptedSkippedFile, LastBadPasswordFile, InsertDiskText, PendingDiskText, ArchiveComment,
    ArchiveEAText, UnZipVersion, UnZipDate;
SharedText ZipVersion, ZipDate;

LONG CommentsNeeded, ListingNeeded, EACommentsNeeded, PKZIPFullEdition;
SHORT OpenFollowUpPending, UnZipMode, HasComment;
HMODULE LanguageModule;
SHORT ZipVersionOption, SelectCountRestart, SelectCountStop, PipeThreadsStop, ExitCleanupDone,
    MainButtonsShown, SearchFrameClosed, DragListMode, SelectEventsEnabled;
HWND MainPopupMenu;
LONG NormalLayoutGeometry[8], HiddenLayoutGeometry[4];

GuiString McAfeeScanParams, IBMAVScanParams, ClamScanParams, ClamdScanParams;

USHORT MainPopupMenuId;
USHORT MainMenuItemIds[kMainMenuItemCount];

SHORT Zip2ExeForOS2, Zip2ExeKeepZip;

// CrLf gets its value here and not at its definition, so a message built before
// AssignProgramDefaults has run would be missing its line ends.
static void AssignTexts() {
  ProductTitle = "Vel Quillarn(TM)";
  ProgramVersion = "2.5.0";
  ProgramPath = "Quillarn.exe";
  IniFilePath = "Quillarn.ini";
  CrLf = "\r\n";
  DefaultExtension = "zip";

  // Both switches are cleared here, so they may be turned on only after the defaults are assigned.
  // A later call would also stop the logging that an exception report registration had started.
  LogEnabled = 0;
  ExceptionReportEnabled = 0;
  LogFilePath = "";
  // The list holds addresses because a list of the texts themselves would be copies, and the
  // globals would stay unchanged.
  for (SharedText* text : {&CurrentProcedure, &CurrentRoutine, &ErrorActivity, &ErrorAction,
                           &ErrorOrigin, &ErrorProgram})
    *text = "";
  for (GuiString& line : ErrorDialogLines) line = "";
}

// Sets the program names, parameters and other plain settings. The on/off options of the same
// structure are left to AssignOptions, which takes them from OptionTable.
static void AssignSettings() {
  ProgramSettings& s = CommittedSettings;
  s.UnZipProgram = "UnZip.exe";
  s.ZipProgram = "Zip.exe";
  s.UnZipSfxProgram = "UnZipSFX.exe";
  s.ViewProgram = "E.exe";
  s.ViewProgramParams = " ";
  s.DefaultReplaceFiles = "Replace";
  s.ZipReplace = "Replace";
  s.DefaultZipSort = "NameDatePath";
  s.PrinterPort = "LPT1";
  s.Compression = "9";
  s.MinimumOkUnZipError = 2;
  s.MinimumOkTestError = 1;
  // GuiString tells an unset value from an empty text, so these are made explicitly empty.
  for (GuiString* text :
       {&s.ZipFileRepository, &s.DefaultZipLocation, &s.DefaultOutputPath, &s.ScanProgram,
        &s.ScanProgramParams, &s.ScanProgramReportFile, &s.WebBrowser})
    *text = "";
}

// Only the counts go back to zero. The elements of the lists keep their contents, so anything at
// or beyond a count must be treated as left over.
static void AssignLimits() {
  MaxPathLength = 260;
  MaxComponentLength = 255;
  OutputPathHistoryCount = 0;
  SortListCount = 0;
  SavedLineCount = 0;
  AddDirDepth = 0;
  TempFileCount = 0;
}

// Starts the working texts empty and the flags at their first values. An empty IniFileOption, for
// example, keeps the ini file hint out of the settings file error.
static void AssignPathsAndFlags() {
  for (GuiString* text : {&ArchiveToOpen,
                          &CurrentArchive,
                          &StartDirectory,
                          &WorkLocation,
                          &WorkDirectory,
                          &ProgramDirectory,
                          &CurrentZipDirectory,
                          &ErrorFile,
                          &OutputFile,
                          &ListingFile,
                          &DragListFile,
                          &CommentsFile,
                          &ScanReportFile,
                          &EvalDirectory,
                          &SplitDrive,
                          &SplitDirectory,
                          &SplitName,
                          &SplitExtension,
                          &IniFileOption,
                          &TermQueueName,
                          &ErrorPipeName,
                          &OutputPipeName,
                          &ChildSessionTitle,
                          &Password,
                          &PasswordFileName,
                          &OverwriteQuestion,
                          &EncryptedSkippedFiles,
                          &BadPasswordFiles,
                          &LastEncryptedSkippedFile,
                          &LastBadPasswordFile,
                          &InsertDiskText,
                          &PendingDiskText,
                          &ArchiveComment,
                          &ArchiveEAText,
                          &UnZipVersion,
                          &UnZipDate})
    *text = "";
  // These two are SharedText and not GuiString, so they cannot join the list of pointers above.
  ZipVersion = "";
  ZipDate = "";

  CommentsNeeded = ListingNeeded = EACommentsNeeded = 1;  // the first open reads everything
  PKZIPFullEdition = 0;
  OpenFollowUpPending = UnZipMode = HasComment = 0;
  LanguageModule = 0;
  ZipVersionOption = 0;
  SelectCountRestart = SelectCountStop = PipeThreadsStop = ExitCleanupDone = 0;
  // Unlike most flags here, this one and SelectEventsEnabled start at 1: the buttons count as
  // shown and selection events as enabled.
  MainButtonsShown = 1;
  MainPopupMenu = 0;
  SearchFrameClosed = DragListMode = 0;
  SelectEventsEnabled = 1;
  // The loop variable must be a reference; a plain LONG would clear a copy and leave the array as
  // it was.
  for (LONG& n : NormalLayoutGeometry) n = 0;
  for (LONG& n : HiddenLayoutGeometry) n = 0;
  Zip2ExeForOS2 = Zip2ExeKeepZip = 1;
}

// Gives each thread handle defined above the value of GuiNoThread(). It overwrites whatever was
// there, so it belongs before the first thread is started, or that thread's handle is lost.
static void ResetThreadHandles() {
  for (GuiThreadHandle* handle : {&SpareThreadHandle,
                                  &ThdOpenWebPageHandle,
                                  &ThdScanStallCheckHandle,
                                  &ThdSaveToHandle,
                                  &ThdViewHandle,
                                  &ThdMainOpenHandle,
                                  &ThdAddOKHandle,
                                  &ThdMainOpenSetupHandle,
                                  &ThdUnZipHandle,
                                  &ThdZip2ExeHandle,
                                  &ThdMainSortHandle,
                                  &ThdCkOutTestHandle,
                                  &ThdConnectPipeErrorHandle,
                                  &ThdConnectPipeOutputHandle,
                                  &ThdMainSelectCountHandle,
                                  &ThdScanHandle,
                                  &ThdCkOutExtractHandle,
                                  &ThdDragListAddHandle,
                                  &GetZipVerDateHandle,
                                  &ThdDeleteHandle,
                                  &ThdPrintHandle,
                                  &ThdZipListHandle,
                                  &ThdReZipHandle,
                                  &ThdReZip2Handle,
                                  &ThdDragUnZipHandle})
    *handle = GuiNoThread();
}

// Stores the mask itself and not 1: OptAutoOpen becomes 0x20 and OptUseZipLocation 0. This is the
// same form as masking the word from DefaultSettingsBits. SettingsBits is not touched here.
static void AssignOptions() {
  for (const OptionInfo& option : OptionTable)
    CommittedSettings.*option.value = option.defaultOn ? option.mask : 0;
}

// The item ids run on from 2050 in index order, so index 5 has id 2055. The menu's own id, 2025,
// lies below that range and cannot collide with an item.
static void AssignMenuIds() {
  MainPopupMenuId = 2025;
  for (int i = 0; i < kMainMenuItemCount; ++i) MainMenuItemIds[i] = USHORT(2050 + i);
}

// Must run before settings are read or converted, because it overwrites CommittedSettings and
// IniFilePath with the defaults. The steps write separate globals and do not read each other's
// results.
void AssignProgramDefaults() {
  AssignTexts();
  AssignPathsAndFlags();
  ThreadStackSize = 1000000;
  AssignSettings();
  AssignLimits();
  ResetThreadHandles();
  AssignOptions();
  // In each of the four texts $$$ stands right at the report or log option, after a blank, an
  // equals sign or, in the second, no separator at all. Code that looks for the marker cannot
  // expect it to be a word of its own.
  McAfeeScanParams = "/ALL /SUB /APPEND /RPTCOR /RPTERR /REPORT $$$";
  IBMAVScanParams = "-ALLFILES -LOG$$$ -COPENERR -CERR -NREP -NWIPE -NFSCAN";
  ClamScanParams = "-r --log=$$$";
  ClamdScanParams = "--fdpass --log=$$$";
  AssignMenuIds();
}

// These two get their start values here and not in AssignProgramDefaults, so calling that again
// leaves them as they are.
SHORT StopRequested = 0;
SHORT PercentDone = 0;
GuiString ProgressMode, ProgressTitle;

GuiString Zip2ExeName;
