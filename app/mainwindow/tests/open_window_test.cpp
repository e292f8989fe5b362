// Opening an archive from the main window on the headless screen, with the real UnZip:
// the open threads fill the main list and its totals, the open dialog chooses, and every
// failure shows its box (a missing program or archive) or UnZip's own error text. The
// boxes and the dialog are answered from a second thread as a person would.
#include "mainwindow/main_open.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/host_run.h"
#include "testsupport/runtime_fixture.h"
#include "dialogs/main_window_ids.h"
#include "app/error_report.h"
#include "app/window_placement.h"
#include "archiver/listing.h"
#include "archiver/open_archive.h"
#include "archiver/pipe_readers.h"
#include "archiver/run_prog.h"
#include "archiver/versions.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "mainwindow/main_menu.h"
#include "qlnls_texts.h"

namespace {

namespace fs = std::filesystem;
using coretest::Answer;
using coretest::SeenBox;

// Runs the open code's own threads against a loaded main window and checks what the window shows
// afterwards. Open starts the setup thread and Fetch only the fetch thread; both hand over to
// AnswerWhileOpenRuns, which dispatches messages on the test's thread while a second thread
// presses the buttons. The thread ends arrive in TestMainFrameProc, which sets setupEnded and
// fetchEnded, and OpenEnded combines these with the fetch handle to stop the run. Flags, handles
// and settings are globals, so a run has to reset them before its thread starts.
std::string TextOf(const GuiString& value) { return value.isNothing() ? "" : value.text(); }

// The ends of the two open threads, as the main window's thread-end dispatch sees them.
std::atomic<bool> setupEnded = false, fetchEnded = false;

// Takes the place of the program's own main window procedure. The event table is static, built at
// the first message that reaches it and then shared by the windows of later tests.
MRESULT TestMainFrameProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  if (message == WM_MAINSHOWREADING) {
    MainShowReading();
    return MRFROMLONG(1);
  }
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(MainFrame, "MainFrame");
    e.on("MainFrame.ThreadEnded", [](GuiEvent& event) {
      if (GuiThreadHandleEqual(event.thread, ThdMainOpenHandle)) {
        // Runs before the flag is set, so the fetch counts as ended only after its follow-up has
        // returned, including the wait for boxes it may show.
        MainOpenThdEnded();
        fetchEnded = true;
      } else if (GuiThreadHandleEqual(event.thread, ThdMainOpenSetupHandle)) {
        setupEnded = true;
      }
      return 0L;
    });
    return e;
  }();
  return events.dispatch(window, message, first, second);
}

using testsupport::RunHost;

// Answers the windows the open shows, one answer per window in order, from a second
// thread, while this thread (which owns the main window) keeps answering its messages
// until the open has ended. Windows beyond the answers are recorded and closed with their
// first button, so a fault never hangs the test.
std::vector<SeenBox> AnswerWhileOpenRuns(const std::function<void()>& start,
                                         const std::function<bool()>& ended,
                                         const std::vector<Answer>& answers) {
  using namespace std::chrono_literals;
  // Written only by the person thread and read only after the join, so it needs no lock. The two
  // atomics carry the signals between the threads in the meantime.
  std::vector<SeenBox> seen;
  std::atomic<bool> stop = false, personDone = false;
  const auto answer = [&](HWND frame, ULONG id, const char* button) {
    // Described before the button is pressed, because the press may destroy the window and its
    // texts with it.
    seen.push_back(coretest::Describe(frame, id));
    coretest::PressButton(frame, button);
    // Waits up to 3000 * 5 ms = 15 s for the window to go. Without it the next search for the same
    // id, such as box 8 answered twice in a row, could find the window that is just closing.
    for (int i = 0; i < 3000 && WinIsWindow(0, frame); ++i) std::this_thread::sleep_for(5ms);
  };
  std::thread person([&] {
    for (const Answer& a : answers) {
      const HWND frame = Os2TestWait(a.windowId, 0, "WC_FRAME", nullptr, 20000);
      // An expected window that never comes ends the answering early; seen is then shorter than
      // answers, which a caller's size check reports.
      if (frame == NULLHANDLE) break;
      Os2TestIdle(20000);
      // Runs on the person thread while the window is still open. Locals that an inspector fills
      // may be read by the test once the run has returned.
      if (a.inspect) a.inspect(frame);
      answer(frame, a.windowId, a.button);
    }
    // A further window with one of the answered ids is closed here as well and makes seen longer
    // than answers, so a repeated box shows up in the size check.
    while (!stop) {
      for (const Answer& a : answers)
        if (HWND frame = Os2TestFind(a.windowId, 0, "WC_FRAME", nullptr))
          answer(frame, a.windowId, nullptr);
      std::this_thread::sleep_for(10ms);
    }
    personDone = true;
  });
  start();
  const HAB hab = GuiGetApp().anchorBlock;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Waits for the person thread and not for ended(): a window that is still open needs this
  // thread's messages to close. If the open ends while an answer still waits for its window, the
  // loop goes on until that wait times out.
  while (!personDone) {
    // Past the deadline the person thread is told to stop just as after a normal end; the check of
    // ended() after the join tells the two apart.
    if (ended() || std::chrono::steady_clock::now() > deadline) stop = true;
    QMSG message{};
    while (WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &message);
    std::this_thread::sleep_for(2ms);
  }
  person.join();
  EXPECT_TRUE(ended()) << "the open did not end";
  return seen;
}

class OpenWindowTest : public coretest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    LoadBuiltLanguageLibrary();
    fs::create_directories(Host("work"));
    fs::create_directories(Host("arch"));
    WorkDirectory = "C:\\work";
    ErrorFile = "C:\\work\\~error.tmp";
    OutputFile = "C:\\work\\~output.tmp";
    ListingFile = "C:\\work\\~queue.tmp";
    CommentsFile = "C:\\work\\~comment.tmp";
    StartDirectory = "C:\\";
    CurrentZipDirectory = "C:\\arch";
    // TearDown leaves this at 1, so it has to be back at 0 before the reader threads start.
    PipeThreadsStop = 0;
    // Comes before the readers start, as they work on these objects. If it fails, readers_ stays
    // empty and TearDown has no thread to wait for.
    ASSERT_EQ(CreateRunProgObjects(), NO_ERROR);
    readers_ = {GuiThreadStart(ThdConnectPipeError, 0, GuiEmptyWindow),
                GuiThreadStart(ThdConnectPipeOutput, 0, GuiEmptyWindow)};
    GetUnZipVerDate();
    GuiDefineFrame(MainFrame, DLG_MAIN, "Dialog", TestMainFrameProc, 0);
    ASSERT_EQ(GuiLoadWindow(MainFrame, GuiDesktop()), 1);
    WinShowWindow(MainFrame.window, TRUE);
    CreateMainWindowMenu();
  }

  void TearDown() override {
    GuiDestroyWindow(MainFrame);
    // Set before the objects close, so a reader that wakes during the closing already finds the
    // request to stop.
    PipeThreadsStop = 1;
    CloseRunProgObjects();
    // Gives each reader up to 1000 * 5 ms = 5 s to end, so that it does not run on into the base
    // class's clean-up. A handle without a record is passed over.
    for (const GuiThreadHandle& reader : readers_)
      for (int i = 0; i < 1000 && reader.record() && GuiThreadAlive(reader.record()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    readers_.clear();
    RuntimeTest::TearDown();
  }

  // The real Zip makes C:\arch\<name> of the members under content/ (directories too).
  void MakeArchive(const std::string& name,
                   const std::vector<std::pair<std::string, size_t>>& members) {
    const fs::path content = Host("content");
    // Clears the members of an earlier call, which "zip -r ." would otherwise pack again.
    fs::remove_all(content);
    for (const auto& [member, size] : members) {
      // A member ending in "/" is a directory: the parent path of content/docs/ is content/docs,
      // so this call creates it and the next line writes no file. For alpha.txt the parent is
      // content itself.
      fs::create_directories((content / member).parent_path());
      if (member.back() != '/') std::ofstream(content / member) << std::string(size, 'x');
    }
    // Runs inside content with ".", so the stored names are relative to it. A failed ASSERT leaves
    // only this helper, not the calling test.
    ASSERT_EQ(RunHost({"zip", "-q", "-r", "-X", Host("arch/" + name), "."}, content), 0);
  }

  // Runs an open as the program starts it, answering what it shows; the archive's name
  // comes from ArchiveToOpen or the open dialog.
  static std::vector<SeenBox> Open(const std::vector<Answer>& answers) {
    setupEnded = false;
    fetchEnded = false;
    // Emptied so that a handle still without a record after the setup's end means that no fetch
    // was started; OpenEnded and several tests rely on this.
    ThdMainOpenHandle = GuiNoThread();
    return AnswerWhileOpenRuns(
        [] {
          // The handle is assigned before the message loop begins, so the thread's end, dispatched
          // only there, finds a handle to compare with.
          ThdMainOpenSetupHandle = GuiThreadStart(ThdMainOpenSetup, ThreadStackSize, MainFrame);
        },
        OpenEnded, answers);
  }

  // Starts only the fetch of CurrentArchive, as the open does once the name was checked.
  static std::vector<SeenBox> Fetch(const std::vector<Answer>& answers) {
    // No setup thread runs here, so its end is taken as given; otherwise OpenEnded would never be
    // true. The fetch thread is created before ended() is first asked, so the empty handle does
    // not pass for a finished run.
    setupEnded = true;
    fetchEnded = false;
    CommentsNeeded = ListingNeeded = EACommentsNeeded = 1;
    // Failures are reported as the open's start sets it up.
    OpenErrorReporter = [](LONG result) { ErrorMessage(MainFrame, result); };
    ThdMainOpenHandle = GuiNoThread();
    return AnswerWhileOpenRuns(
        [] { GuiThreadCreate(ThdMainOpenHandle, ThdMainOpen, ThreadStackSize, MainFrame.client); },
        OpenEnded, answers);
  }

  static bool OpenEnded() {
    // The setup's end alone is enough when it started no fetch, as after Cancel or a missing
    // archive; otherwise the fetch's end has to be handled too.
    return setupEnded && (ThdMainOpenHandle.record() == nullptr || fetchEnded);
  }

  static std::vector<std::string> ListLines() {
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
    std::vector<std::string> lines;
    for (LONG i = 0, n = GuiGetPropertyLong(list, GUIPROP_LISTCOUNT); i < n; ++i)
      lines.push_back(TextOf(GuiListItemText(list, i)));
    return lines;
  }

  static std::string MainText(ULONG id) {
    return coretest::WindowText(WinWindowFromID(MainFrame.window, id));
  }

  // Puts known lines into the list, so a test can tell a list left alone from one that was cleared
  // or filled anew.
  static void FillList(const std::vector<const char*>& lines) {
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
    GuiListClear(list);
    for (const char* line : lines) GuiListInsert(list, LIT_END, line);
  }

  std::vector<GuiThreadHandle> readers_;
};

TEST_F(OpenWindowTest, AnArchiveOpensIntoTheListWithItsTotals) {
  MakeArchive("sample.zip", {{"alpha.txt", 1000}, {"docs/", 0}, {"docs/beta [1] -x.txt", 2500}});
  ArchiveToOpen = "C:\\arch\\sample";  // no "." and missing: ".zip" is added
  EXPECT_TRUE(Open({}).empty());
  EXPECT_EQ(TextOf(CurrentArchive), "C:\\arch\\sample.zip");
  EXPECT_EQ(TextOf(ArchiveToOpen), "");

  std::vector<std::string> names;
  for (const std::string& line : ListLines()) {
    // Guards the substr below, which throws when the column lies beyond the end of the line.
    ASSERT_GT(line.size(), size_t(kMainListNameColumn)) << line;
    names.push_back(line.substr(kMainListNameColumn));
  }
  // Sorted because the order of the lines is not what this test checks.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"alpha.txt", "docs/", "docs/beta [1] -x.txt"}));
  // 1000 + 0 + 2500 = 3500 bytes; the directory docs/ counts as one of the three entries.
  EXPECT_EQ(MainText(IDC_MAIN_TOTALS), "(3500 bytes in 3 files/dirs)");
  const std::string size = std::to_string(fs::file_size(Host("arch/sample.zip")));
  // rfind with position 0 tests for a prefix, so what follows the size is left open.
  EXPECT_EQ(MainText(IDC_MAIN_ARCHIVE_INFO).rfind("(" + size + " bytes, ", 0), 0u)
      << MainText(IDC_MAIN_ARCHIVE_INFO);
  EXPECT_EQ(coretest::WindowText(MainFrame.window),
            TextOf(ProductTitle) + " - C:\\arch\\sample.zip");
  EXPECT_EQ(OpenFollowUpPending, 1);
}

TEST_F(OpenWindowTest, AnEmptyArchiveLeavesTheListAndTotalsEmpty) {
  // The real Zip makes an empty archive only by deleting its last member.
  MakeArchive("empty.zip", {{"only.txt", 5}});
  ASSERT_EQ(RunHost({"zip", "-q", "-d", Host("arch/empty.zip"), "only.txt"}, Host("arch")), 0);
  FillList({"left from before"});
  ArchiveToOpen = "C:\\arch\\empty.zip";
  // An archive without members is no failure: no box is expected, yet the old line has to go.
  EXPECT_TRUE(Open({}).empty());
  EXPECT_TRUE(ListLines().empty());
  EXPECT_EQ(MainText(IDC_MAIN_TOTALS), "");
  EXPECT_EQ(MainText(IDC_MAIN_ARCHIVE_INFO), "");
  EXPECT_EQ(OpenFollowUpPending, 1) << "the listing file existed";
}

TEST_F(OpenWindowTest, TheOpenDialogChoosesTheArchiveAndCancelOpensNothing) {
  MakeArchive("picked.zip", {{"one.txt", 10}});
  FillList({"kept"});
  std::string initialName;
  std::vector<std::string> filesShown;
  const auto dialogShows = [&](HWND dialog) {
    char text[CCHMAXPATH] = {};
    WinQueryDlgItemText(dialog, DID_FILENAME_ED, sizeof text, text);
    initialName = text;
    for (const Os2WindowInfo& w : Os2TestWindows())
      if (w.hwnd == WinWindowFromID(dialog, DID_FILES_LB)) filesShown = w.items;
  };
  const std::vector<SeenBox> cancelled = Open({{DID_FILE_DIALOG, "Cancel", dialogShows}});
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(cancelled[0].caption, TextOf(WLS(TXT_OPEN_DIALOG_TITLE)));
  EXPECT_EQ(initialName, "*.zip");
  EXPECT_EQ(filesShown, (std::vector<std::string>{"picked.zip"})) << "it starts in C:\\arch";
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(ThdMainOpenHandle.record(), nullptr) << "nothing was fetched";

  // With this extension the dialog's pattern hides picked.zip, but a full name typed into the
  // field is still accepted.
  DefaultExtension = "arc";
  const std::vector<SeenBox> chosen = Open({{DID_FILE_DIALOG, "OK", [&](HWND dialog) {
                                               dialogShows(dialog);
                                               const HWND field =
                                                   WinWindowFromID(dialog, DID_FILENAME_ED);
                                               WinSetWindowText(field, "C:\\arch\\picked.zip");
                                             }}});
  EXPECT_EQ(initialName, "*.arc");
  // The cancelled dialog left "picked.zip" in this variable, so an empty list shows that it was
  // read again.
  EXPECT_TRUE(filesShown.empty());
  EXPECT_EQ(TextOf(CurrentArchive), "C:\\arch\\picked.zip");
  ASSERT_EQ(ListLines().size(), 1u);
  EXPECT_EQ(ListLines()[0].substr(kMainListNameColumn), "one.txt");
  EXPECT_EQ(TextOf(DefaultExtension), "zip") << "the next dialog offers the chosen extension";
}

TEST_F(OpenWindowTest, ADriveThatIsNotReadyIsAskedForUntilCancelThenTheDefaultServes) {
  MakeArchive("picked.zip", {{"one.txt", 10}});
  // Maps D: to a directory this test never creates, which makes the drive not ready.
  testsupport::SetHome(root_, "D:=" + Host("unplugged"));
  CurrentZipDirectory = "D:\\archives";
  CommittedSettings.DefaultZipLocation = "C:\\arch";
  std::vector<std::string> filesShown;
  const std::vector<SeenBox> shown =
      Open({{8, "Retry"}, {8, "Cancel"}, {DID_FILE_DIALOG, "Cancel", [&](HWND dialog) {
                                            for (const Os2WindowInfo& w : Os2TestWindows())
                                              if (w.hwnd == WinWindowFromID(dialog, DID_FILES_LB))
                                                filesShown = w.items;
                                          }}});
  ASSERT_EQ(shown.size(), 3u);
  const SeenBox notReady{8, TextOf(WLS(TXT_OPEN_NOT_READY_TITLE)), "",
                         TextOf(WLS(TXT_OPEN_DRIVE)) + "D:" + TextOf(WLS(TXT_OPEN_NOT_READY))};
  // Compares caption and text only; the button part of notReady is not looked at.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(shown[i].caption, notReady.caption);
    EXPECT_EQ(shown[i].text, notReady.text);
  }
  EXPECT_EQ(TextOf(CurrentZipDirectory), "C:\\arch");
  EXPECT_EQ(filesShown, (std::vector<std::string>{"picked.zip"}));
}

// The archive of the last case does not exist either, yet only the program's box comes: the
// program is checked first. The second case shows that the added ".zip" appears in the message.
TEST_F(OpenWindowTest, AMissingProgramOrArchiveShowsItsBoxAndOpensNothing) {
  const struct {
    const char* program;
    const char* archive;
    SeenBox box;
  } cases[] = {
      {"UnZip.exe",
       "C:\\arch\\none.arc",
       {5, TextOf(WLS(TXT_OPEN_ARCHIVE_MISSING_TITLE)), "#11", ""}},
      {"UnZip.exe", "C:\\arch\\none", {5, TextOf(WLS(TXT_OPEN_ARCHIVE_MISSING_TITLE)), "#11", ""}},
      {"C:\\nowhere\\unzip",
       "C:\\arch\\none.zip",
       {5,
        TextOf(ProductTitle) + " " + TextOf(WLS(TXT_OPEN_VERSION_WORD)) + " " +
            TextOf(ProgramVersion),
        "#11", ""}},
  };
  const std::string expectedTexts[] = {
      "C:\\arch\\none.arc\r\n" +
          TextOf(WLS(TXT_OPEN_ARCHIVE_MISSING)),  // a name with a "." is not extended
      "C:\\arch\\none.zip\r\n" + TextOf(WLS(TXT_OPEN_ARCHIVE_MISSING)),
      "C:\\nowhere\\unzip\r\n" + TextOf(WLS(TXT_UNZIP_NOT_FOUND)),
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    CommittedSettings.UnZipProgram = cases[i].program;
    ArchiveToOpen = cases[i].archive;
    FillList({"kept"});
    const std::vector<SeenBox> shown = Open({{5, "OK"}});
    SeenBox expected = cases[i].box;
    // The two arrays run in parallel: expectedTexts[i] fills the text left empty in cases[i].box.
    expected.text = expectedTexts[i];
    ASSERT_EQ(shown.size(), 1u) << cases[i].archive;
    EXPECT_EQ(shown[0], expected);
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(ThdMainOpenHandle.record(), nullptr);
  }
}

TEST_F(OpenWindowTest, UnZipsFailureIsReportedWithItsOwnText) {
  std::ofstream(Host("arch/corrupt.zip")) << "this is no archive at all";
  MakeArchive("vanished.zip", {{"a.txt", 3}});
  const struct {
    const char* archive;
    bool removeBeforeFetch;  // the file goes away after the open checked it
    const char* unzipSays;
  } cases[] = {
      {"C:\\arch\\corrupt.zip", false, "End-of-central-directory signature not found"},
      {"C:\\arch\\vanished.zip", true, "cannot find or open"},
  };
  // Uses Fetch, because the setup would stop at a missing file with its own box, as the test above
  // shows, and UnZip would never run.
  for (const auto& c : cases) {
    CurrentArchive = c.archive;
    if (c.removeBeforeFetch) fs::remove(Host("arch/vanished.zip"));
    FillList({"placeholder"});
    std::string errorOutput;
    const std::vector<SeenBox> shown = Fetch({
        {6, "Yes"},
        {6, "Yes", [&](HWND box) { errorOutput = coretest::Describe(box, 6).text; }},
        {5, "OK"},
    });
    ASSERT_EQ(shown.size(), 3u) << c.archive;
    EXPECT_EQ(shown[1].caption, "Error Message");
    EXPECT_NE(errorOutput.find(c.unzipSays), std::string::npos) << errorOutput;
    const std::string details = shown[2].text;
    // Both failures are expected with the same 9, so only UnZip's own text tells them apart.
    EXPECT_EQ(details.rfind("UnZip.exe, 9, ", 0), 0u) << details;
    EXPECT_NE(details.find(", Open, Main, "), std::string::npos) << details;
    EXPECT_EQ(ListLines(), std::vector<std::string>{})
        << "without a listing the list is empty: no line of before stays";
    EXPECT_EQ(MainText(IDC_MAIN_TOTALS), "");
  }
}

}  // namespace
