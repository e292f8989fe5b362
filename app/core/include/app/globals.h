// The program globals: one process-wide set of texts, flags, counters, handles and
// string arrays that every window and worker thread reads and writes. There are no
// accessors; writers are kept apart by the order of events.
#pragma once
#include <vector>
#include "app/shared_text.h"
#include "gui/string.h"
#include "gui/thread.h"
#include "gui/window_ref.h"
#include "os2.h"

// Settings kept in the product settings file, by their keys, and the thirty on/off
// options. Each option word holds 0 (off) or its own mask (on), never 1.
struct ProgramSettings {
  // "UnZIP"
  GuiString ZipFileRepository;    // "Zip File Repository After Unzipping"
  GuiString DefaultReplaceFiles;  // "Default Replace Files"
  GuiString UnZipProgram;         // "UnZIP Program Location"
  GuiString UnZipSfxProgram;      // "UnZipSFX Program Location"
  GuiString DefaultZipLocation;   // "Default .ZIP File Location"
  GuiString DefaultOutputPath;    // "Default Output Path"
  GuiString DefaultZipSort;       // "Default Zip Sort"
  GuiString PrinterPort;          // "Printer Port"
  GuiString ViewProgram;          // "UnZIP View Program"
  GuiString ViewProgramParams;    // "UnZIP View Program Start Params"
  SHORT MinimumOkUnZipError = 0;  // "Minimum OK UnZip Error"
  SHORT MinimumOkTestError = 0;   // "Minimum OK Test Error"
  // "ZIP"
  GuiString ZipProgram;   // "ZIP Program Location"
  GuiString ZipReplace;   // "Replace"
  GuiString Compression;  // "Compression"
  // "Scan"
  GuiString ScanProgram;            // "Scan Program"
  GuiString ScanProgramParams;      // "Scan Program Params"
  GuiString ScanProgramReportFile;  // "Scan Program Report File"
  // "Internet"
  GuiString WebBrowser;  // "Web Browser"

  ULONG OptRespectPath = 0, OptOverwrite = 0, OptUpperCase = 0, OptExtendedSelection = 0,
        OptUseZipLocation = 0, OptAutoOpen = 0, OptExtendedListStyle = 0,
        OptMinimizeWhileProcessing = 0, OptLumora = 0, OptLaserJet2Up = 0, OptSaveColorsFonts = 0,
        OptAutoComments = 0, OptStorePathOfSelectedDir = 0, OptStorePaths = 0, OptZipSubdirs = 0,
        OptSystemHidden = 0, OptGrow = 0, OptZipDateLatest = 0, OptCkOutExtract = 0,
        OptCkOutScan = 0, OptCkOutReZip = 0, OptCkOutExit = 0, OptHideButtons = 0,
        OptZipLocSubdir = 0, OptCkOutTest = 0, OptCkOutDelete = 0, OptAutoTest = 0, OptAutoScan = 0,
        OptDisplayProgress = 0, OptMoveZipFile = 0;
};

// One option: its word in the settings, its mask and its default.
struct OptionInfo {
  ULONG ProgramSettings::*value;
  ULONG mask;
  bool defaultOn;
};
inline constexpr int kOptionCount = 30;
extern const OptionInfo OptionTable[kOptionCount];
// The option word that the defaults make (0x260869EF).
ULONG DefaultSettingsBits();

extern ProgramSettings CommittedSettings;

// Frame records, one per window, given their template when their window opens; and the
// frame of the operation in progress.
extern GuiWindowRef MainFrame, UnZipFrame, ProdInfoFrame, ProgressFrame, PrintFrame, CommentsFrame,
    AddFrame, DeleteFrame, AddCmntsFrame, SearchFrame, SettingsFrame, SetNBUnZip, SetNBPaths,
    SetNBPgms, CheckOutFrame, ReportFrame, SetNBGen, SetNBZip, ErrorDialog, CustomFrame,
    PassWordFrame, SetNBCkOut, FindFrame, CustomScanFrame, WebBrowserFrame, Zip2ExeFrame,
    YesNoAllCancelFrame, InsertFrame;
extern GuiWindowRef ActiveFrame;

// One handle for each kind of worker thread.
extern GuiThreadHandle SpareThreadHandle, ThdOpenWebPageHandle, ThdScanStallCheckHandle,
    ThdSaveToHandle, ThdViewHandle, ThdMainOpenHandle, ThdAddOKHandle, ThdMainOpenSetupHandle,
    ThdUnZipHandle, ThdZip2ExeHandle, ThdMainSortHandle, ThdCkOutTestHandle,
    ThdConnectPipeErrorHandle, ThdConnectPipeOutputHandle, ThdMainSelectCountHandle, ThdScanHandle,
    ThdCkOutExtractHandle, ThdDragListAddHandle, GetZipVerDateHandle, ThdDeleteHandle,
    ThdPrintHandle, ThdZipListHandle, ThdReZipHandle, ThdReZip2Handle, ThdDragUnZipHandle;

// Identity and fixed texts.
extern GuiString ProductTitle, ProgramVersion, ProgramPath, IniFilePath, CrLf, DefaultExtension;

// Trace log and error context.
extern SHORT LogEnabled, ExceptionReportEnabled;
extern GuiString LogFilePath;
// Written by whichever thread runs, so kept as shared texts.
extern SharedText CurrentProcedure, CurrentRoutine;
extern SharedText ErrorActivity, ErrorAction, ErrorOrigin, ErrorProgram;
extern GuiString ErrorDialogLines[3];

// Limits and sizes. The string arrays grow past their starting capacity when needed.
extern ULONG ThreadStackSize;
extern USHORT MaxPathLength, MaxComponentLength;
inline constexpr SHORT kOutputPathHistoryMax = 10;
extern GuiString OutputPathHistory[kOutputPathHistoryMax + 1];  // used from index 1
extern SHORT OutputPathHistoryCount;
inline constexpr int kTempFileSlots = 99;
extern GuiString TempFiles[kTempFileSlots];  // used from index 1
extern SHORT TempFileCount;
extern std::vector<GuiString> SortList;  // used from index 0
extern LONG SortListCount;
extern std::vector<GuiString> SavedLines;  // used from index 0
extern LONG SavedLineCount;
extern std::vector<GuiString> AddDirParts;
extern SHORT AddDirDepth;
inline constexpr LONG kSortListCapacity = 50000, kSavedLinesCapacity = 50000;
inline constexpr SHORT kAddDirPartsCapacity = 5000;

// Paths and names.
extern GuiString ArchiveToOpen, CurrentArchive, StartDirectory, WorkLocation, WorkDirectory,
    ProgramDirectory, CurrentZipDirectory, ErrorFile, OutputFile, ListingFile, DragListFile,
    CommentsFile, ScanReportFile, EvalDirectory, SplitDrive, SplitDirectory, SplitName,
    SplitExtension, IniFileOption, TermQueueName, ErrorPipeName, OutputPipeName, ChildSessionTitle,
    Password, PasswordFileName, OverwriteQuestion, EncryptedSkippedFiles, BadPasswordFiles,
    LastEncryptedSkippedFile, LastBadPasswordFile, InsertDiskText, PendingDiskText, ArchiveComment,
    ArchiveEAText, UnZipVersion, UnZipDate;
// Written by the Zip version thread while the windows may read them.
extern SharedText ZipVersion, ZipDate;

// State flags and handles.
extern LONG CommentsNeeded, ListingNeeded, EACommentsNeeded, PKZIPFullEdition;
extern SHORT OpenFollowUpPending, UnZipMode, HasComment;
extern HMODULE LanguageModule;
extern SHORT ZipVersionOption, SelectCountRestart, SelectCountStop, PipeThreadsStop,
    ExitCleanupDone, MainButtonsShown, SearchFrameClosed, DragListMode, SelectEventsEnabled;
extern HWND MainPopupMenu;
extern LONG NormalLayoutGeometry[8], HiddenLayoutGeometry[4];

// Default parameters of the known virus scanners: the two of OS/2 and this host's ClamAV,
// whose clamdscan hands the files over to the scanning daemon, which runs as another user.
extern GuiString McAfeeScanParams, IBMAVScanParams, ClamScanParams, ClamdScanParams;

// The main window's pop-up menu and its 44 items, ids 2050 to 2093.
inline constexpr int kMainMenuItemCount = 44;
extern USHORT MainPopupMenuId;
extern USHORT MainMenuItemIds[kMainMenuItemCount];

// Self-extractor window choices, which start at 1.
extern SHORT Zip2ExeForOS2, Zip2ExeKeepZip;

// Gives every global above its default, in the order in which the program relies on
// them (texts, flags, stack size, settings, limits, arrays, options, menu ids).
void AssignProgramDefaults();

// Set to 1 to ask the running operation to stop between members (the disk request's
// Cancel, the progress windows); each operation clears it when it starts.
extern SHORT StopRequested;
// What the progress window shows: PercentDone on a gauge when ProgressMode is "", the
// elapsed time when it is "Elapsed"; ProgressTitle as its title.
extern SHORT PercentDone;
extern GuiString ProgressMode, ProgressTitle;

// The full name of the self-extracting program the self-extractor window chose; valid
// when its thread ended with 0.
extern GuiString Zip2ExeName;
