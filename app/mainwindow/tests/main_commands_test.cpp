// The main window's file and selection commands over the real main window template on the
// headless screen: Save As copying an archive made by the real Zip and opening the copy,
// New with its name dialog, the deletion of the archive file, All and None, and the switch
// between extended and multiple selection. The file dialogs and boxes are answered from a
// second thread as a person would.
#include "mainwindow/main_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "examine/checkout.h"
#include "testsupport/runtime_fixture.h"
#include "testsupport/running_readers.h"
#include "testsupport/temp_home.h"
#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/language_library.h"
#include "app/window_placement.h"
#include "archiver/open_archive.h"
#include "archiver/run_prog.h"
#include "archiver/sort_listing.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/thread.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_menu.h"
#include "qlnls_texts.h"

namespace {

namespace fs = std::filesystem;
using coretest::Answer;
using coretest::Answered;
using coretest::SeenBox;

// Window ids that tell a run's answers which kind of box each one is for. The same ids appear in
// SeenBox::windowId.
constexpr ULONG InformationBox = 5, QuestionBox = 6;
// One list makes the archive's content, the zip command line and the names looked for in the
// listing. The names go into the command unquoted, so a new one must hold no spaces or shell
// characters. Two lie in subdirectories, so stored paths are covered too.
constexpr const char* Members[] = {"readme.txt", "docs/guide.txt", "src/main.c"};

// Optional, so that the directory is made when the suite is set up and given up when it is torn
// down, not at program start and exit.
std::optional<testsupport::TempHome> home;
fs::path root;
RunningReaders readers;

// The event object is built at the first message and then serves every later one, so it keeps its
// state between calls.
MRESULT TestMainFrameProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  static GuiFrameEvents events(MainFrame, "MainFrame");
  return events.dispatch(window, message, first, second);
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

HWND MainItem(ULONG id) { return WinWindowFromID(MainFrame.window, id); }

std::string Text(HWND window) { return coretest::WindowText(window); }

GuiWindowRef& MainList() {
  static GuiWindowRef list;
  return GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
}

std::vector<LONG> Selection() {
  std::vector<LONG> selected;
  for (LONG i = GuiListNextSelected(MainList(), LIT_FIRST); i >= 0;
       i = GuiListNextSelected(MainList(), i))
    selected.push_back(i);
  return selected;
}

// The file dialog answered with a typed name (nullptr: Cancel); the name it proposed is
// kept in *proposed when asked for.
Answer FileDialog(const char* typed, std::string* proposed = nullptr) {
  // The proposed name must be read before the typed one replaces it, and both only after the wait
  // has let the dialog settle. The lambda keeps the bare pointers, so the string behind proposed
  // must live until the run is over.
  return {DID_FILE_DIALOG, typed ? "OK" : "Cancel", [typed, proposed](HWND frame) {
            Os2TestIdle(20000);
            const HWND field = WinWindowFromID(frame, DID_FILENAME_ED);
            if (proposed) *proposed = Text(field);
            if (typed) WinSetWindowText(field, typed);
          }};
}

// Runs the call on the GUI thread while a second thread answers the file dialogs and boxes
// it shows, in order; the boxes are recorded, the file dialogs not.
Answered RunAnswering(const std::function<void()>& call, const std::vector<Answer>& answers) {
  // The qualified name reaches the shared helper; this wrapper has the same name and parameters.
  Answered result = coretest::RunAnswering(call, answers);
  // With the file dialogs taken out, indexes into boxes count message boxes and windows only. Five
  // answers of which two are for file dialogs leave boxes[0] to boxes[2].
  std::erase_if(result.boxes,
                [](const coretest::SeenBox& box) { return box.windowId == DID_FILE_DIALOG; });
  return result;
}

std::string Caption(LONG number) { return WLS(number).text(); }

// One main window serves the whole suite, so whatever a test does to it or to the global settings
// lasts. SetUp therefore puts the archive names, program paths, flags and list lines back before
// each test; a new test that changes another global must restore it or add it there.
class MainCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home.emplace("quillarn-commands");
    root = home->path();
    ::setenv("PM_SCREEN", "headless", 1);
    ::setenv("COMSPEC", QUILLARN_BIN_DIR "/cmd.exe", 1);
    // Has to follow the setenv calls and precede the start of the runtime, so that the headless
    // screen and the command processor are the ones in effect.
    Os2ReloadEnvironment();
    AssignProgramDefaults();
    coretest::StartHeadlessRuntime();
    // Set before the language library is loaded, because the library is looked for beside the
    // program. The trailing backslash belongs to the value.
    ProgramDirectory = (coretest::LanguageLibraryDirectory() + "\\").c_str();
    ASSERT_TRUE(LoadLanguageLibrary());
    ASSERT_TRUE(readers.Start());  // SelectionChanged among the objects

    const fs::path content = root / "content";
    std::string names;
    for (const char* member : Members) {
      // An ofstream makes no directories, so docs and src must exist first. The stream is a
      // temporary that closes at the end of its statement, which puts the text on disk before zip
      // reads it.
      fs::create_directories((content / member).parent_path());
      std::ofstream(content / member) << "text of " << member << "\n";
      names += std::string(" ") + member;
    }
    fs::create_directories(root / "packs");
    // Running zip inside the content directory stores relative names such as docs/guide.txt, which
    // the listing is later searched for. A failed cd also gives a nonzero result and stops the
    // suite here.
    ASSERT_EQ(std::system(("cd '" + content.string() + "' && zip -q -X '" +
                           (root / "packs" / "sample.zip").string() + "'" + names)
                              .c_str()),
              0);

    GuiDefineFrame(MainFrame, DLG_MAIN, "Dialog", TestMainFrameProc, 0);
    ASSERT_EQ(GuiLoadWindow(MainFrame, GuiDesktop()), 1);
    WinShowWindow(MainFrame.window, TRUE);
    CreateMainWindowMenu();
  }
  static void TearDownTestSuite() {
    // Taken down in the reverse of the order in which the set-up made them: window, readers, home.
    GuiDestroyWindow(MainFrame);
    readers.Stop();
    home.reset();
  }

  void SetUp() override {
    fs::create_directories(root / "work");
    // Removing a file that does not exist is no error for fs::remove, so the first test passes
    // through here as well.
    for (const char* leftover : {"copy.zip", "copy", "new.zip", "fresh"})
      fs::remove(root / "packs" / leftover);
    fs::create_directories(root / "packs");
    // keep.zip is the copy that tests may delete or be asked to replace, while sample.zip stays as
    // the source for the next one. Without overwrite_existing the copy would throw whenever
    // keep.zip is still there.
    fs::copy_file(root / "packs" / "sample.zip", root / "packs" / "keep.zip",
                  fs::copy_options::overwrite_existing);
    // Drive C: is the temporary home, so this name is root/packs/sample.zip on the host. Drive Z:
    // in the program paths below is the host's own root.
    CurrentArchive = "C:\\packs\\sample.zip";
    CurrentZipDirectory = "C:\\packs";
    ArchiveToOpen = "";
    ErrorFile = "C:\\work\\error.tmp";
    ListingFile = "C:\\work\\listing.tmp";
    CommentsFile = "C:\\work\\comments.tmp";
    WorkDirectory = "C:\\work";
    CommittedSettings.UnZipProgram = "Z:\\usr\\bin\\unzip";
    CommittedSettings.ZipProgram = "Z:\\usr\\bin\\zip";
    ReZipActive = 0;
    SavedLinesValid = 1;
    FillList(3);
  }

  // The totals text is the same for every line count, even 0. It only has to be non-empty, so that
  // a command which clears the window can be seen to have done so.
  static void FillList(int lines) {
    GuiListClear(MainList());
    for (int i = 0; i < lines; ++i)
      GuiListInsert(MainList(), LIT_END,
                    ("      100  01-02-2024 10:00   line" + std::to_string(i)).c_str());
    WinSetWindowText(MainItem(IDC_MAIN_TOTALS), "(300 bytes in 3 files/dirs)");
  }

  static LONG ListCount() { return GuiGetPropertyLong(MainList(), GUIPROP_LISTCOUNT); }
  // Keeps a string that is Nothing apart from an empty one: New without an archive leaves Nothing,
  // a deleted archive leaves "".
  static std::string Current() {
    return CurrentArchive.isNothing() ? "<Nothing>" : CurrentArchive.text();
  }

 public:
  // Lets the worker threads the commands started end, answering the GUI thread's messages.
  static void WaitForThreads(std::initializer_list<GuiThreadHandle*> handles) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    QMSG message{};
    for (;;) {
      bool alive = false;
      // A handle without a record counts as ended, so threads that never started do not hold up
      // the wait. The handles are read again in each round, which also catches a thread started by
      // another one meanwhile.
      for (GuiThreadHandle* handle : handles)
        alive |= handle->record() != nullptr && GuiThreadAlive(handle->record());
      // Past the 30 seconds the wait just ends without a failure of its own; the checks that
      // follow must show what did not happen.
      if (!alive || std::chrono::steady_clock::now() > deadline) break;
      // A worker that sends a message to a window of this thread stands still until it is
      // answered, so sleeping without this loop could leave both waiting for each other.
      while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, 0, 0, PM_REMOVE))
        WinDispatchMsg(GuiGetApp().anchorBlock, &message);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

// Save As from the main window, and the open of the copy that follows it.
void SaveToAndOpen() {
  SaveTo();
  // The wait is part of the answered call, so boxes shown by the opening threads still find the
  // second thread ready. This free function is also why WaitForThreads is public.
  MainCommands::WaitForThreads({&ThdMainOpenSetupHandle, &ThdMainOpenHandle});
}

// Needs no window, hence no fixture. A string never assigned and an empty one both count as no
// name; C:\a.zip gives 0.
TEST(NullFileName, AnswersOneForNothingAndEmpty) {
  const struct {
    GuiString name;
    SHORT expected;
  } cases[] = {{GuiString(), 1}, {"", 1}, {"C:\\a.zip", 0}};
  for (const auto& c : cases) {
    CurrentArchive = c.name;
    EXPECT_EQ(NullFileName(), c.expected);
  }
}

TEST_F(MainCommands, SaveAsCopiesTheArchiveAndTheCopyOpens) {
  std::string proposed;
  // The answer for an information box is there for a box that should not come: it is closed and
  // recorded, and the loop below reports it, instead of the run hanging on it.
  const Answered run = RunAnswering(
      SaveToAndOpen, {FileDialog("C:\\packs\\copy.zip", &proposed), {InformationBox, "OK"}});
  for (const SeenBox& box : run.boxes) ADD_FAILURE() << box;
  EXPECT_EQ(proposed, "sample.zip");  // in the archive's directory
  EXPECT_EQ(Slurp(root / "packs" / "copy.zip"), Slurp(root / "packs" / "sample.zip"));
  EXPECT_EQ(Current(), "C:\\packs\\copy.zip");

  // The copy opens: by the open button's own threads when they ran, else as they would.
  if (ArchiveToOpen == "C:\\packs\\copy.zip") {
    // ArchiveToOpen still naming the copy means that no open has consumed it yet, so the two steps
    // are called here by hand, the start before the build.
    ASSERT_EQ(MainOpen(), MainOpenResult::Started);
    ASSERT_EQ(MainOpenBuild(), 0);
  }
  EXPECT_EQ(Current(), "C:\\packs\\copy.zip");
  const std::string listing = Slurp(root / "work" / "listing.tmp");
  for (const char* member : Members) EXPECT_NE(listing.find(member), std::string::npos) << member;
}

TEST_F(MainCommands, SaveAsRunsOnItsThreadAndGivesTheButtonsBack) {
  // The copy's name without a "." gets ".zip"; a "." in a directory counts as one.
  fs::create_directories(root / "packs" / "v1.0");
  const struct {
    const char* typed;
    const char* made;
  } cases[] = {{"C:\\packs\\copy", "packs/copy.zip"},
               {"C:\\packs\\v1.0\\fresh", "packs/v1.0/fresh"}};
  for (const auto& c : cases) {
    // A successful Save As makes the copy the current archive, so the second round has to name the
    // source again.
    CurrentArchive = "C:\\packs\\sample.zip";
    const Answered run = RunAnswering(
        [] {
          MainSaveTo();
          WaitForThreads({&ThdSaveToHandle, &ThdMainOpenSetupHandle, &ThdMainOpenHandle});
        },
        {FileDialog(c.typed), {InformationBox, "OK"}});
    EXPECT_TRUE(run.boxes.empty()) << c.typed;
    EXPECT_TRUE(fs::exists(root / c.made)) << c.typed;
  }
}

TEST_F(MainCommands, SaveAsOntoAnExistingFileAsksAndKeepsEverythingOnAFailedCopy) {
  // No asks again; Yes onto the archive itself fails the copy: the error report, and the
  // archive, its name and the window stay as they were.
  const std::string before = Slurp(root / "packs" / "sample.zip");
  // The No to keep.zip brings the file dialog back, where the archive's own name is typed. The
  // last No answers the error report that follows the failed copy.
  const Answered run = RunAnswering(SaveToAndOpen, {FileDialog("C:\\packs\\keep.zip"),
                                                    {QuestionBox, "No"},
                                                    FileDialog("C:\\packs\\sample.zip"),
                                                    {QuestionBox, "Yes"},
                                                    {QuestionBox, "No"}});
  // An assertion, since the lines below index three boxes; further boxes are allowed.
  ASSERT_GE(run.boxes.size(), 3u);
  EXPECT_EQ(run.boxes[0].caption, Caption(TXT_FILE_EXISTS_CAPTION));
  EXPECT_NE(run.boxes[0].text.find("C:\\packs\\keep.zip"), std::string::npos);
  EXPECT_EQ(run.boxes[1].caption, Caption(TXT_FILE_EXISTS_CAPTION));
  EXPECT_EQ(run.boxes[2].caption, Caption(TXT_ERROR_REPORT_CAPTION));  // ErrorMessage
  EXPECT_EQ(Slurp(root / "packs" / "sample.zip"), before);
  EXPECT_EQ(Current(), "C:\\packs\\sample.zip");
  // Still empty, so no open was asked for after the failed copy.
  EXPECT_STREQ(ArchiveToOpen.text(), "");
  EXPECT_EQ(ListCount(), 3);
}

TEST_F(MainCommands, SaveAsWithNothingToCopyOrCancelledChangesNothing) {
  // An archive without extension is proposed with a lone ".".
  std::string proposed;
  CurrentArchive = "C:\\packs\\plain";
  Answered run = RunAnswering(SaveToAndOpen, {FileDialog(nullptr, &proposed)});
  EXPECT_EQ(proposed, "plain.");  // in the archive's directory
  EXPECT_EQ(Current(), "C:\\packs\\plain");

  // An empty list is what leaves nothing to copy. The answers are offered all the same, so the
  // checks show that neither a box nor a file came of them.
  FillList(0);
  run = RunAnswering(SaveToAndOpen, {FileDialog("C:\\packs\\copy.zip"), {InformationBox, "OK"}});
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_FALSE(fs::exists(root / "packs" / "copy.zip"));
}

TEST_F(MainCommands, NewKeepsOrClearsTheWindowAsTheNamesSay) {
  // The add is seen by its box for a missing Zip program.
  CommittedSettings.ZipProgram = "C:\\nowhere\\zip.exe";
  // Cancel over an archive on disk leaves all as it was. Cancel over gone.zip, which is not on
  // disk, clears the window and goes on to add under that name. Cancel with no archive clears but
  // adds nothing. The typed name "new" clears, adds and gets ".zip".
  const struct {
    const char* current;  // nullptr: no archive
    const char* typed;    // nullptr: Cancel
    bool cleared;
    bool added;
    const char* after;
  } cases[] = {
      {"C:\\packs\\sample.zip", nullptr, false, false, "C:\\packs\\sample.zip"},
      {"C:\\packs\\gone.zip", nullptr, true, true, "C:\\packs\\gone.zip"},
      {nullptr, nullptr, true, false, "<Nothing>"},
      {"C:\\packs\\sample.zip", "C:\\packs\\new", true, true, "C:\\packs\\new.zip"},
  };
  for (const auto& c : cases) {
    FillList(3);
    CurrentArchive = c.current;
    const Answered run = RunAnswering(MainNew, {FileDialog(c.typed), {InformationBox, "OK"}});
    EXPECT_EQ(ListCount() == 0, c.cleared) << c.current << " " << c.typed;
    EXPECT_EQ(Text(MainItem(IDC_MAIN_TOTALS)).empty(), c.cleared);
    EXPECT_EQ(run.boxes.size() == 1 && run.boxes[0].caption == Caption(TXT_ZIP_MISSING_CAPTION),
              c.added);
    EXPECT_EQ(Current(), c.after);
  }
  // These checks look at what the last row left behind, so a new row belongs before it.
  EXPECT_EQ(Text(MainFrame.window), "Vel Quillarn(TM) - C:\\packs\\new.zip");
  EXPECT_EQ(CommentsNeeded, 1);
  EXPECT_STREQ(CurrentZipDirectory.text(), "C:\\packs");
}

TEST_F(MainCommands, NewOntoAnExistingFileAsksAndYesDeletesIt) {
  // The new archive's road goes on into the add window, left with Cancel.
  const Answered run = RunAnswering(MainNew, {FileDialog("C:\\packs\\keep.zip"),
                                              {QuestionBox, "No"},
                                              FileDialog("C:\\packs\\keep.zip"),
                                              {QuestionBox, "Yes"},
                                              {3094, "Cancel"}});
  ASSERT_EQ(run.boxes.size(), 3u);
  EXPECT_EQ(run.boxes[2].windowId, 3094u);
  EXPECT_EQ(run.boxes[0].caption, Caption(TXT_REPLACE_NEW_CAPTION));
  EXPECT_NE(run.boxes[1].text.find("C:\\packs\\keep.zip"), std::string::npos);
  // Yes has deleted the old file, and the add window left with Cancel puts nothing in its place,
  // though the name stays current.
  EXPECT_FALSE(fs::exists(root / "packs" / "keep.zip"));
  EXPECT_EQ(Current(), "C:\\packs\\keep.zip");
  EXPECT_EQ(ListCount(), 0);
}

TEST_F(MainCommands, AddWithoutZipProgramTouchesNothing) {
  CommittedSettings.ZipProgram = "C:\\nowhere\\zip.exe";
  CurrentArchive = "";
  const Answered run = RunAnswering(MainAdd, {{InformationBox, "OK"}});
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, Caption(TXT_ZIP_MISSING_CAPTION));
  EXPECT_NE(run.boxes[0].text.find("C:\\nowhere\\zip.exe"), std::string::npos);
  // SetUp made this 1, so the value shows that the command stopped at the program check before
  // giving up the saved lines.
  EXPECT_EQ(SavedLinesValid, 1);
  EXPECT_FALSE(MainOperationHoldsButtons());
}

TEST_F(MainCommands, FileDeleteAsksThenDeletesAndClearsTheWindow) {
  const struct {
    const char* archive;
    const char* answer;
    bool removed;
  } cases[] = {
      {"C:\\packs\\keep.zip", "No", false},
      {"C:\\packs\\keep.zip", "Yes", true},
      {"C:\\packs\\gone.zip", "Yes", true},  // already gone: no error box
  };
  for (const auto& c : cases) {
    // Made anew in each round, because the Yes round deletes it.
    fs::copy_file(root / "packs" / "sample.zip", root / "packs" / "keep.zip",
                  fs::copy_options::overwrite_existing);
    FillList(3);
    SavedLinesValid = 1;
    CurrentArchive = c.archive;
    const Answered run =
        RunAnswering(MainFileDelete, {{QuestionBox, c.answer}, {InformationBox, "OK"}});
    ASSERT_EQ(run.boxes.size(), 1u) << c.archive << " " << c.answer;
    EXPECT_EQ(run.boxes[0].caption, Caption(TXT_DELETE_ARCHIVE_CAPTION));
    // Only the row that answers Yes for keep.zip itself expects it gone. Yes for gone.zip clears
    // the window but must leave keep.zip on disk.
    EXPECT_EQ(fs::exists(root / "packs" / "keep.zip"),
              !(c.removed && std::string(c.archive).ends_with("keep.zip")));
    EXPECT_EQ(ListCount() == 0, c.removed);
    EXPECT_EQ(SavedLinesValid == 0, c.removed);
    EXPECT_EQ(Current(), c.removed ? "" : c.archive);
  }
  EXPECT_EQ(Text(MainFrame.window), "Vel Quillarn(TM)");
}

TEST_F(MainCommands, AllAndNoneChangeEveryLineAndWakeTheCounterOnce) {
  // The empty list is included because the counter must be woken even when no line can change.
  for (int lines : {0, 5}) {
    FillList(lines);
    for (auto command : {MainSelectAll, MainSelectNone}) {
      ULONG earlier = 0;
      // Puts the post count back to zero, so that the count read after the command is the
      // command's own. The earlier count is required by the call but not used.
      DosResetEventSem(SelectionChanged, &earlier);
      SelectCountRestart = 0;
      command();
      ULONG posts = 0;
      DosQueryEventSem(SelectionChanged, &posts);
      // One post for five lines shows that the lines do not each wake the counter.
      EXPECT_EQ(posts, 1u);
      EXPECT_EQ(SelectCountRestart, 1);
      EXPECT_EQ(SelectEventsEnabled, 1);
      EXPECT_EQ(Selection().size(), command == MainSelectAll ? size_t(lines) : 0u);
    }
  }
}

TEST_F(MainCommands, ExtendedSelectionSwitchesBackAndForth) {
  // Two rounds cover both directions and leave the list in the mode it started with.
  for (int round = 0; round < 2; ++round) {
    // Read before the command runs: the expected mode is the opposite of what the menu shows now.
    const bool extended = IsMenuItemChecked(MainPopupMenu, MenuExtendedSelection) == 0;
    MainExtendedSelection();
    EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, MenuExtendedSelection) != 0, extended);
    EXPECT_EQ(CommittedSettings.OptExtendedListStyle, extended ? 0x40u : 0u);
    const ULONG style = WinQueryWindowULong(MainItem(IDC_MAIN_LIST), QWL_STYLE);
    // Both style bits are compared together, so the new one must be set and the other one cleared.
    EXPECT_EQ(style & (LS_EXTENDEDSEL | LS_MULTIPLESEL),
              extended ? LS_EXTENDEDSEL : LS_MULTIPLESEL);
    // The check box has to follow as well, so that menu, stored setting, list style and check box
    // all tell the same mode.
    const ULONG checked = SHORT1FROMMR(
        WinSendMsg(MainItem(IDC_MAIN_EXTENDED_SELECTION), BM_QUERYCHECK, MPVOID, MPVOID));
    EXPECT_EQ(checked, extended ? 1u : 0u);
  }
}

}  // namespace
