// Thread ends reaching the main window: real worker threads owned by MainFrame end, their
// WM_GUITHREADENDED is dispatched, and the branch of the ended thread's handle alone runs;
// and the scanner report's copy command.
#include <condition_variable>
#include <fstream>
#include <sstream>

#include "app/utilities.h"
#include "app/window_placement.h"
#include "gui/dir.h"
#include "events_fixture.h"
#include "gui/thread.h"
#include "examine/checkout.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_create.h"
#include "mainwindow/main_thread_end.h"
#include "testsupport/wait.h"
#include "qlnls_texts.h"

namespace {

using eventstest::MainWindowTest;
using eventstest::WindowText;

// A worker that waits until the test lets it end, then ends with the result given.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  GuiThreadHandle* handle = nullptr;
  LONG result = 0;
};
Gate gate;

void GatedWorker() {
  std::unique_lock lock(gate.mutex);
  gate.changed.wait(lock, [] { return gate.open; });
  GuiThreadHandle* handle = gate.handle;
  const LONG result = gate.result;
  lock.unlock();
  if (result != 0) GuiExitThread(*handle, result);
}

class ThreadEndTest : public MainWindowTest {
 protected:
  // The command processor the scan report's copy runs in, named before the layer starts.
  static void SetUpTestSuite() {
    ::setenv("COMSPEC", QUILLARN_BIN_DIR "/cmd.exe", 1);
    Os2ReloadEnvironment();
    MainWindowTest::SetUpTestSuite();
  }

  void SetUp() override {
    MainWindowTest::SetUp();
    CurrentArchive = Os2Name("sample.zip").c_str();
    MainSetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, "before");
  }

  // Starts a worker into the handle global, lets it end with the result and handles the
  // end; false when the handle was not emptied within the seconds.
  bool EndThread(GuiThreadHandle& global, LONG result, int seconds = 30) {
    StartGated(global);
    OpenGate(global, result);
    return WaitEmpty(global, seconds);
  }
  // Starts a worker into the handle global that waits for the gate.
  static void StartGated(GuiThreadHandle& global) {
    {
      std::lock_guard lock(gate.mutex);
      gate.open = false;
    }
    global = GuiThreadStart(GatedWorker, ThreadStackSize, MainFrame);
  }
  // Lets the worker of the handle global end with the result.
  static void OpenGate(GuiThreadHandle& global, LONG result) {
    {
      std::lock_guard lock(gate.mutex);
      gate.open = true;
      gate.handle = &global;
      gate.result = result;
    }
    gate.changed.notify_all();
  }
  bool WaitEmpty(const GuiThreadHandle& global, int seconds) {
    return testsupport::WaitUntil(
        [&] {
          Pump();
          return global.record() == nullptr;
        },
        std::chrono::seconds(seconds), std::chrono::milliseconds(10));
  }
  static std::string Activity(LONG text, LONG done) {
    return std::string(WLS(text).text()) + " " + WLS(done).text();
  }
};

TEST_F(ThreadEndTest, EachEndRunsTheBranchOfItsHandle) {
  struct Row {
    const char* name;
    GuiThreadHandle* global;
    LONG result;
    std::string activity;  // status field 1 afterwards
  };
  const Row rows[] = {
      {"scan", &ThdScanHandle, 0, Activity(TXT_SCANNING, TXT_DONE)},
      {"drag extraction", &ThdUnZipHandle, 0,
       std::string(WLS(TXT_EXTRACTED_FROM).text()) + " sample.zip " + WLS(TXT_DONE).text()},
      {"self-extractor failed", &ThdZip2ExeHandle, -2, WLS(TXT_ZIP2EXE_ARCHIVE_NOT_FOUND).text()},
      {"self-extractor, other result", &ThdZip2ExeHandle, 7, "before"},
      {"sort", &ThdMainSortHandle, 0, "before"},
      {"web page", &ThdOpenWebPageHandle, 0, "before"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MainSetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, "before");
    StopRequested = 1;
    DragListMode = 1;
    ASSERT_TRUE(EndThread(*row.global, row.result));
    EXPECT_EQ(WindowText(StatusField1()), row.activity);
    if (row.activity != "before") {
      EXPECT_EQ(StatusField1Text, GuiString(row.activity.c_str()));
    }
  }
  EXPECT_EQ(CurrentArchive, GuiString(Os2Name("sample.zip").c_str()));
}

TEST_F(ThreadEndTest, FollowUpsSetTheirState) {
  ASSERT_TRUE(EndThread(ThdScanHandle, 0));
  EXPECT_EQ(StopRequested, 0);

  DragListMode = 1;
  StopRequested = 0;
  ASSERT_TRUE(EndThread(ThdUnZipHandle, 0));
  EXPECT_EQ(DragListMode, 0);
  EXPECT_EQ(StopRequested, 1);

  // A view ends in the start directory, whatever the thread made current.
  std::filesystem::create_directories(Host("start"));
  std::filesystem::create_directories(Host("elsewhere"));
  StartDirectory = Os2Name("start").c_str();
  ChangeDirectory(Os2Name("elsewhere").c_str());
  ASSERT_TRUE(EndThread(ThdViewHandle, 0));
  EXPECT_EQ(GuiCurDir(StartDirectory), StartDirectory);
}

TEST_F(ThreadEndTest, OnlyTheEndedThreadsHandleIsEmptied) {
  // A second worker still runs under another handle while the first ends.
  {
    std::lock_guard lock(gate.mutex);
    gate.open = false;
  }
  ThdDragListAddHandle = GuiThreadStart(GatedWorker, ThreadStackSize, MainFrame);
  ThdSaveToHandle = GuiThreadStart(GatedWorker, ThreadStackSize, MainFrame);
  ASSERT_TRUE(ThdDragListAddHandle.record() && ThdSaveToHandle.record());
  const GuiThreadHandle running = ThdDragListAddHandle;
  const GuiThreadHandle ended = ThdSaveToHandle;
  MainFrameThreadEnded(ended, 0);  // as if it had ended
  EXPECT_EQ(ThdSaveToHandle.record(), nullptr);
  EXPECT_EQ(ThdDragListAddHandle.record(), running.record());
  {
    std::lock_guard lock(gate.mutex);
    gate.open = true;
    gate.result = 0;
  }
  gate.changed.notify_all();
  EXPECT_TRUE(WaitEmpty(ThdDragListAddHandle, 30));
  // The second worker's own end is handled too: the message it posts holds its record.
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    Pump();
    return GuiThreadLocked([&] { return ended.record()->referenceCount == 1; });
  }));
}

TEST_F(ThreadEndTest, AnUnknownThreadChangesNothing) {
  // The output-pipe reader has no branch: its handle and the window stay as they were.
  StartGated(ThdConnectPipeOutputHandle);
  const GuiThreadHandle held = ThdConnectPipeOutputHandle;
  OpenGate(ThdConnectPipeOutputHandle, 0);
  // The end has been handled once its message has let go of the record, which the handle
  // and the copy here still hold.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    Pump();
    return GuiThreadLocked(
        [&] { return held.record()->ended && held.record()->referenceCount <= 2; });
  }));
  EXPECT_EQ(ThdConnectPipeOutputHandle.record(), held.record());
  EXPECT_EQ(WindowText(StatusField1()), "before");
  ThdConnectPipeOutputHandle = GuiNoThread();
}

TEST_F(ThreadEndTest, AFailedOpenEndsTheUnZipModeRun) {
  LanguageModule = 0;  // the clean-up then touches no file of the program
  UnZipMode = 1;
  ASSERT_TRUE(EndThread(ThdMainOpenHandle, -1));
  EXPECT_EQ(ExitCleanupDone, 1);
  EXPECT_EQ(TakeQuits(), 1);
  UnZipMode = 0;
}

TEST_F(ThreadEndTest, ScanReportIsCopiedOnlyWhenItIsDue) {
  const std::string work = Os2Name("scan.tmp");
  const std::string user = Os2Name("report.txt");
  const std::string copy = "copy \"" + work + "\" \"" + user + "\"";
  const std::string append = "copy \"" + user + "\"+ \"" + work + "\" \"" + user + "\"";
  struct Row {
    const char* name;
    const char* program;
    const char* params;
    const char* reportFile;  // the user's report file setting; "user" stands for its name
    const char* workReport;  // the scanner's report; null: none
    bool userFileExists;
    std::string command;
  };
  const Row rows[] = {
      {"params with $$$", "scan.exe", " /R=$$$ ", "user", "found", false, copy},
      {"user file exists", "scan.exe", "/R=$$$", "user", "found", true, append},
      {"no $$$", "scan.exe", "/ALL", "user", "found", false, ""},
      {"empty report", "scan.exe", "/R=$$$", "user", "", false, ""},
      {"no report", "scan.exe", "/R=$$$", "user", nullptr, false, ""},
      {"no user file set", "scan.exe", "/R=$$$", "  ", "found", false, ""},
      {"McAfee defaults", "c:\\av\\os2scan.exe", "", "user", "found", false, copy},
      {"McAfee, own params", "OS2SCAN.EXE", "/ALL", "user", "found", false, ""},
      {"IBM, own params", "IBMAVSP.EXE", "/ALL", "user", "found", false, ""},
      {"IBM defaults", "d:\\av\\ibmavsp2.exe", "", "user", "found", false, copy},
      {"other program, no params", "scan.exe", "", "user", "found", false, ""},
  };
  ScanReportFile = work.c_str();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(Host("scan.tmp"));
    std::filesystem::remove(Host("report.txt"));
    if (row.workReport != nullptr) std::ofstream(Host("scan.tmp")) << row.workReport;
    if (row.userFileExists) std::ofstream(Host("report.txt")) << "old\n";
    CommittedSettings.ScanProgram = row.program;
    CommittedSettings.ScanProgramParams = row.params;
    CommittedSettings.ScanProgramReportFile =
        std::string(row.reportFile) == "user" ? user.c_str() : row.reportFile;
    EXPECT_EQ(std::string(ScanReportCopyCommand().text()), row.command);
  }
  // A quote in the setting would end its quoting and add a redirection: no command at all.
  std::ofstream(Host("scan.tmp")) << "found";
  CommittedSettings.ScanProgram = "scan.exe";
  CommittedSettings.ScanProgramParams = "/R=$$$";
  CommittedSettings.ScanProgramReportFile = (user + "\" >" + Os2Name("evil.txt")).c_str();
  EXPECT_TRUE(ScanReportCopyCommand().isNothing());
}

TEST_F(ThreadEndTest, TheScanLineQuotesItsNamesAndRefusesAQuoteInTheReportFile) {
  EXPECT_STREQ(ScanCommandLine("C:\\eval", "-r --log=$$$ -i", "C:\\work\\scan.tmp").text(),
               "\"C:\\eval\" -r --log=\"C:\\work\\scan.tmp\" -i");
  // A quote would end the report file's quoting and give the rest to the command processor
  // (here a redirection that truncates a file): no line at all.
  EXPECT_TRUE(ScanCommandLine("C:\\eval", "--log=$$$", "C:\\r.txt\" >C:\\x.txt").isNothing());
  EXPECT_TRUE(ScanCommandLine("C:\\ev\"al", "-r", "C:\\r.txt").isNothing());
  // Parameters without "$$$" never name the report file.
  EXPECT_STREQ(ScanCommandLine("C:\\eval", "-r", "a\"b").text(), "\"C:\\eval\" -r");
}

TEST_F(ThreadEndTest, ScanEndAppendsTheReportToTheUsersFile) {
  ScanReportFile = Os2Name("scan.tmp").c_str();
  std::ofstream(Host("scan.tmp")) << "new findings\n";
  std::ofstream(Host("report.txt")) << "old findings\n";
  CommittedSettings.ScanProgram = "scan.exe";
  CommittedSettings.ScanProgramParams = "/R=$$$";
  CommittedSettings.ScanProgramReportFile = Os2Name("report.txt").c_str();
  ASSERT_TRUE(EndThread(ThdScanHandle, 0));
  std::ifstream in(Host("report.txt"));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "old findings\nnew findings\n");
}

}  // namespace
