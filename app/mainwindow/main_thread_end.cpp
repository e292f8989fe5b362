// MainFrame.ThreadEnded: the ended worker found among the thread handles by its record,
// its handle emptied so it can start again, and its follow-up done on the GUI thread.
#include "mainwindow/main_thread_end.h"

#include "dialogs/main_window_ids.h"
#include "app/error_report.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "archiver/progress_window.h"
#include "archiver/versions.h"
#include "gui/dir.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "extract/unzip_window.h"
#include "extract/zip2exe.h"
#include "examine/checkout.h"
#include "main_commands_shared.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/main_drag.h"
#include "mainwindow/main_events.h"
#include "mainwindow/main_open.h"
#include "qlnls_texts.h"

namespace {

// Language texts of the activity shown after a thread.
constexpr LONG kZip2ExeFailureTexts[] = {  // results -1, -2, -3
    TXT_ZIP2EXE_NO_ARCHIVE_NAME, TXT_ZIP2EXE_ARCHIVE_NOT_FOUND, TXT_ZIP2EXE_CONVERSION_FAILED};

// Shows the activity text in status field 1 and keeps it there.
void ShowActivity(const GuiString& text) {
  MainSetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, text);
  MainStatusBarField1Save();
}
// Text T, the archive's file name and the closing word, blank-separated.
void ShowArchiveActivityEnd(LONG text) {
  ShowActivity(WLS(text) + " " + GuiPathFileName(CurrentArchive) + " " + RunEndWord());
}
void ShowActivityEnd(LONG text) { ShowActivity(WLS(text) + " " + RunEndWord()); }

// Opens ArchiveToOpen on a new ThdMainOpenSetup.
void StartOpenSetup() {
  ThdMainOpenSetupHandle = GuiThreadStart(ThdMainOpenSetup, ThreadStackSize, MainFrame);
}

void Nothing(LONG) {}
void ButtonsAgain(LONG) { SetMainButtons(); }

void ViewEnded(LONG) {
  ChangeDirectory(StartDirectory);
  SetMainButtons();
}

void OpenEnded(LONG result) {
  if (UnZipMode == 1 && result == -1) {
    MainFrameClose();
  } else {
    MainOpenThdEnded();
    StartHeldGetZipVerDate();  // the start-up's first listing is through
  }
  ChangeDirectory(StartDirectory);
}

// The add of files dropped onto the list: the archive is listed again.
void AddEnded(LONG) {
  StopRequested = 1;
  ChangeDirectory(StartDirectory);
  ShowArchiveActivityEnd(TXT_ADDED_TO);
  // A minimize while processing hid the main window with the progress window.
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  GuiRestore(MainFrame);
  ArchiveToOpen = CurrentArchive;
  StartOpenSetup();
  DragListMode = 0;
}

void OpenSetupEnded(LONG) {
  // An open that started no listing leaves nothing for the Zip version to wait for.
  if (ThdMainOpenHandle.record() == nullptr) StartHeldGetZipVerDate();
  ChangeDirectory(StartDirectory);
}

// The extraction of members dragged out of the list: the drag's rendering is completed,
// with the extraction's result, so a failed one reaches the drop target as failed.
void UnZipEnded(LONG result) {
  ChangeDirectory(StartDirectory);
  StopRequested = 1;
  ProgressFrameCheckEnd();
  ShowArchiveActivityEnd(TXT_EXTRACTED_FROM);
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, ListZipMID(), "Listbox");
  WinPostMsg(list.window, WM_RENDERDONE, MPFROMLONG(result), MPVOID);
  DragListMode = 0;
  SetMainButtons();
  if (UnZipMode != 1) {
    // A minimize while processing hid the main window with the progress window.
    GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
    GuiRestore(MainFrame);
  }
}

void ZipVersionEnded(LONG) { Zip2ExeZipVersionKnown(); }

void Zip2ExeEnded(LONG result) {
  if (result == 0) {
    ShowActivityEnd(TXT_MAKING_SELF_EXTRACTOR);
    ArchiveToOpen = Zip2ExeName;
    StartOpenSetup();
    return;
  }
  if (result >= -3 && result <= -1) ShowActivity(WLS(kZip2ExeFailureTexts[-result - 1]));
  SetMainButtons();
}

void CheckOutTestEnded(LONG) {
  SetMainButtons();
  ShowActivityEnd(TXT_TESTING_ARCHIVE);
  ChangeDirectory(WorkDirectory);
  if (CommittedSettings.OptAutoScan != 0 && OpenFollowUpPending == 1) {
    StartOpenScanExtraction();
  } else if (UnZipMode == 1) {
    MainUnZip();
  }
}

void ScanEnded(LONG) {
  AppendScanReport(MainFrame);
  StopRequested = 0;
  ShowActivityEnd(TXT_SCANNING);
  SetMainButtons();
  if (UnZipMode == 1) MainUnZip();
}

void CheckOutExtractEnded(LONG) {
  ShowActivityEnd(TXT_EXTRACTING_TO_WORK);
  SetMainButtons();
  StopRequested = 0;
  ChangeDirectory(WorkDirectory);
  MainScan();
  ChangeDirectory(WorkDirectory);
}

struct ThreadEnd {
  GuiThreadHandle* handle;
  void (*followUp)(LONG result);
};

// The handles in the order they are compared; the output-pipe reader has none here, so
// its end changes nothing.
const ThreadEnd kThreadEnds[] = {
    {&SpareThreadHandle, Nothing},         {&ThdOpenWebPageHandle, Nothing},
    {&ThdScanStallCheckHandle, Nothing},   {&ThdSaveToHandle, ButtonsAgain},
    {&ThdViewHandle, ViewEnded},           {&ThdMainOpenHandle, OpenEnded},
    {&ThdAddOKHandle, AddEnded},           {&ThdMainOpenSetupHandle, OpenSetupEnded},
    {&ThdUnZipHandle, UnZipEnded},         {&ThdZip2ExeHandle, Zip2ExeEnded},
    {&ThdMainSortHandle, ButtonsAgain},    {&ThdCkOutTestHandle, CheckOutTestEnded},
    {&ThdConnectPipeErrorHandle, Nothing}, {&ThdMainSelectCountHandle, Nothing},
    {&ThdScanHandle, ScanEnded},           {&ThdCkOutExtractHandle, CheckOutExtractEnded},
    {&ThdDragListAddHandle, ButtonsAgain}, {&GetZipVerDateHandle, ZipVersionEnded},
};

bool Holds(const GuiString& text, const char* part) {
  return !text.isNothing() && GuiInStr(text, part, 0) >= 0;
}

}  // namespace

GuiString ScanReportCopyCommand() {
  const GuiString userReport = GuiTrim(CommittedSettings.ScanProgramReportFile);
  if (FileDoesExist(ScanReportFile) == 0 || QueryFileSize(ScanReportFile) <= 0 ||
      !Holds(ScanParametersInForce(), "$$$") || userReport.isNothing() || userReport == GuiString(""))
    return "";
  const GuiString user = CommandLineArgument(userReport, ArgumentUse::Text);
  const GuiString work = CommandLineArgument(ScanReportFile, ArgumentUse::Text);
  if (user.isNothing() || work.isNothing()) return GuiString();
  GuiString command = "copy";
  if (FileDoesExist(userReport) != 0) command = command + " " + user + "+";
  return command + " " + work + " " + user;
}

void AppendScanReport(const GuiWindowRef& owner) {
  const GuiString command = ScanReportCopyCommand();
  if (command.isNothing()) {
    const GuiString userReport = GuiTrim(CommittedSettings.ScanProgramReportFile);
    main_commands::InformationBox(
        owner, TXT_COMMAND_LINE_REFUSAL_CAPTION,
        CommandLineRefusal(CommandLineArgument(userReport, ArgumentUse::Text).isNothing()
                               ? userReport
                               : GuiString(ScanReportFile)));
  } else if (command != GuiString("")) {
    System(command);
  }
}

void StartOpenScanExtraction() {
  OpenFollowUpPending = 0;
  if (GuiThreadRuns(ThdCkOutExtractHandle)) return;
  ThdCkOutExtractHandle = GuiThreadStart(ThdCkOutExtract, ThreadStackSize, MainFrame);
}

void MainFrameThreadEnded(const GuiThreadHandle& handle, LONG result) {
  EnterTracedProcedure("MainFrame.ThreadEnded");
  if (handle.record() == nullptr) return;
  for (const ThreadEnd& end : kThreadEnds) {
    if (!GuiThreadHandleEqual(handle, *end.handle)) continue;
    *end.handle = GuiNoThread();
    end.followUp(result);
    return;
  }
}
