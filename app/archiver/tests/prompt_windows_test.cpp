// The prompt windows on the headless screen, opened by the pipe readers as the real
// children ask: the real UnZip's password question answered in PassWordFrame, and a
// child asking PKZIP's overwrite and disk questions on its terminal answered in
// YesNoAllCancelFrame and InsertFrame. A second thread acts as the person.
#include "testsupport/runtime_fixture.h"
#include "archiver/prompt_windows.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/zip_check_byte.h"
#include "dialogs/insert_disk_window_ids.h"
#include "dialogs/overwrite_window_ids.h"
#include "dialogs/password_window_ids.h"
#include "app/globals.h"
#include "app/language_library.h"
#include "app/startup.h"
#include "app/window_placement.h"
#include "archiver/pipe_readers.h"
#include "archiver/run_prog.h"
#include "gui/app.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "testsupport/temp_home.h"
#include "qlnls_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A GuiString that is Nothing reads as "", so an expectation of "" accepts both an unset and an
// empty value.
std::string TextOf(const GuiString& value) { return value.isNothing() ? "" : value.text(); }

// The buffer starts zeroed, so a window without text, or a missing control, gives "". A text
// longer than 1023 characters would be cut.
std::string WindowText(HWND window) {
  char text[1024] = {};
  WinQueryWindowText(window, sizeof text, text);
  return text;
}

// What a person saw in one prompt window before answering it.
struct Seen {
  std::string title;
  std::string first;   // the member name, the question or the disk text
  std::string second;  // the request or the hint ("" for the overwrite window)
  std::vector<std::string> buttons;
};

// The ids Answer needs to recognise a window and read its controls. A secondId of 0 means there is
// no second text. The order of buttonIds is the order of the labels in Seen.buttons.
struct WindowKind {
  ULONG templateId;
  ULONG firstId, secondId;
  std::vector<ULONG> buttonIds;
};
const WindowKind kPassword{
    DLG_PASSWORD, IDC_PASSWORD_MEMBER, IDC_PASSWORD_PROMPT, {IDC_PASSWORD_OK, IDC_PASSWORD_CANCEL}};
// The order of the buttons matters here: EachOverwriteButtonSendsItsAnswer clicks them in this
// order and expects Y, N, A and ESC in the answers.
const WindowKind kOverwrite{
    DLG_YESNOALLCANCEL,
    IDC_OVERWRITE_QUESTION,
    0,
    {IDC_OVERWRITE_YES, IDC_OVERWRITE_NO, IDC_OVERWRITE_ALL, IDC_OVERWRITE_CANCEL}};
const WindowKind kInsert{
    DLG_INSERT, IDC_INSERT_DISK, IDC_INSERT_HINT, {IDC_INSERT_OK, IDC_INSERT_CANCEL}};

// Waits for the window, notes what it shows and acts on it; false when none came.
bool Answer(const WindowKind& kind, std::vector<Seen>& seen,
            const std::function<void(HWND frame)>& act, std::chrono::milliseconds limit = 20s) {
  const HWND frame = Os2TestWait(kind.templateId, 0, "WC_FRAME", nullptr, ULONG(limit.count()));
  if (frame == NULLHANDLE) return false;
  Os2TestIdle(20000);
  // The texts are copied before act runs, because act normally closes the window and its controls
  // go with it.
  Seen s{WindowText(frame),
         WindowText(WinWindowFromID(frame, kind.firstId)),
         kind.secondId ? WindowText(WinWindowFromID(frame, kind.secondId)) : "",
         {}};
  for (ULONG id : kind.buttonIds) s.buttons.push_back(WindowText(WinWindowFromID(frame, id)));
  seen.push_back(s);
  act(frame);
  // Waits up to 10 seconds (2000 times 5 ms) for the frame to go. Otherwise the next Answer could
  // find this same window again and count it as a second prompt.
  for (int i = 0; i < 2000 && WinIsWindow(0, frame); ++i) std::this_thread::sleep_for(5ms);
  return true;
}

// The button is looked up when the action runs, since the frame's handle is not known until the
// window has come. The id is captured by value, so the returned function can outlive this call.
std::function<void(HWND)> Click(ULONG id) {
  return [id](HWND frame) { Os2TestClick(WinWindowFromID(frame, id)); };
}

// Sets up the real pipe reader threads and prompt windows around a temporary home. RunProg then
// runs on one thread, the readers on two more, and the test's own thread plays the person through
// Answer.
class PromptWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { coretest::StartHeadlessRuntime(); }

  void SetUp() override {
    homeDir_.emplace("prompt-windows");
    home_ = homeDir_->path();
    fs::create_directories(home_ + "/work");
    fs::create_directories(home_ + "/bin");
    ASSERT_TRUE(homeDir_->Enter());
    AssignProgramDefaults();
    std::string library;
    // The language library lies at a host path, so it is turned into an OS/2 path first.
    // ProgramDirectory carries its closing backslash.
    ASSERT_TRUE(Os2PathFromHost(LANGUAGE_LIBRARY_DIR, library));
    ProgramDirectory = (library + "\\").c_str();
    ASSERT_TRUE(LoadLanguageLibrary());
    WorkDirectory = "C:\\work";
    ErrorFile = "C:\\work\\~error.tmp";
    OutputFile = "C:\\work\\~output.tmp";
    InstanceNumber = 7;
    // TearDown leaves this flag at 1, so it has to be cleared before new readers start.
    PipeThreadsStop = 0;
    // The pipes must exist before the reader threads below start to serve them.
    ASSERT_EQ(CreateRunProgObjects(), NO_ERROR);
    readers_ = {GuiThreadStart(ThdConnectPipeError, 0, GuiEmptyWindow),
                GuiThreadStart(ThdConnectPipeOutput, 0, GuiEmptyWindow)};
    InstallPromptWindows();
  }

  // The stop flag is set before the pipes are closed, so a reader whose pipe call ends because of
  // the closing already finds it. The home goes last, since the readers' files lie in it.
  void TearDown() override {
    PipeThreadsStop = 1;
    CloseRunProgObjects();
    // Each reader gets up to 5 seconds (1000 times 5 ms) to end. One that is still alive after
    // that does not fail the test.
    for (const GuiThreadHandle& reader : readers_)
      for (int i = 0; i < 1000 && reader.record() && GuiThreadAlive(reader.record()); ++i)
        std::this_thread::sleep_for(5ms);
    readers_.clear();
    SetPromptAnswerer(PromptAnswerer{});
    homeDir_.reset();
  }

  std::string Get(const std::string& relative) const { return homeDir_->Get(relative); }

  // Runs the program while this thread answers its windows as a person would.
  static LONG RunAnswering(const char* program, const std::string& parameters,
                           const std::function<void()>& person, const char* output = "nul") {
    // RunProg returns when the child has ended, and the child waits for its answers, so the run
    // needs a thread of its own. The captures by reference hold because get() below waits for that
    // thread before this function returns.
    auto run = std::async(std::launch::async, [&] {
      return RunProg(program, parameters.c_str(), "", output, ErrorFile);
    });
    person();
    // A run still going after 30 seconds is reported here, but get() then goes on waiting for it.
    EXPECT_EQ(run.wait_for(30s), std::future_status::ready);
    return run.get();
  }

  // Optional, so that the home is made in SetUp and removed at a chosen point of TearDown, not
  // with the fixture object.
  std::optional<testsupport::TempHome> homeDir_;
  std::string home_;
  std::vector<GuiThreadHandle> readers_;
};

// The real Zip makes the archive with two encrypted members. The fixture gives Zip its
// password directly; the tests' wrong answers must fail the password check of both.
class RealUnZipPasswordTest : public PromptWindowsTest {
 protected:
  void SetUp() override {
    PromptWindowsTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so it has to be asked for here
    // before going on.
    if (HasFatalFailure()) return;
    homeDir_->Put("b.txt", "member b\n");
    homeDir_->Put("c.txt", "member c\n");
    const std::string archive = home_ + "/work/enc.zip";
    // The classic zip encryption checks a password against a single byte, so a wrong one passes
    // for about one member in 256. Two wrong passwords on two members spoil roughly one archive in
    // 64. Zip encrypts with a new random header each time, so another try can succeed.
    for (int tries = 0; tries < 20; ++tries) {
      // Zip would update an archive that is already there, so the rejected one is removed first.
      fs::remove(archive);
      ASSERT_EQ(
          RunZip({"zip", "-q", "-j", "-P", "secret", archive, home_ + "/b.txt", home_ + "/c.txt"}),
          0);
      // The empty password is what Cancel leads to, and "wrong" is what the retry tests type.
      if (!zipcheck::AnyMemberTakes(archive, "") && !zipcheck::AnyMemberTakes(archive, "wrong"))
        return;
    }
    FAIL() << "every archive took a wrong password";
  }

  // Takes its arguments by value because argv needs writable strings that stay in place until the
  // spawn. Gives Zip's exit code, or -1 when Zip could not be started or did not exit normally.
  static int RunZip(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "zip", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The lists and the password are emptied first, so what a test reads afterwards comes from this
  // run. The -o switch keeps UnZip from asking about existing files, which leaves the password as
  // its one question.
  LONG Extract(const char* into, const std::function<void()>& person) {
    BadPasswordFiles = "";
    EncryptedSkippedFiles = "";
    Password = "";
    return RunAnswering("UnZip.exe", std::string("-o C:\\work\\enc.zip -d C:\\work\\") + into,
                        person);
  }
};

TEST_F(RealUnZipPasswordTest, TheTypedPasswordReachesUnZipWithoutItsBlanks) {
  std::vector<Seen> seen;
  const LONG result = Extract("right", [&] {
    EXPECT_TRUE(Answer(kPassword, seen, [](HWND frame) {
      Os2TestClick(WinWindowFromID(frame, IDC_PASSWORD_ENTRY));
      Os2TestType("  secret ");
      Os2TestClick(WinWindowFromID(frame, IDC_PASSWORD_OK));
    }));
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Get("work/right/b.txt"), "member b\n");
  EXPECT_EQ(Get("work/right/c.txt"), "member c\n");
  ASSERT_EQ(seen.size(), 1u) << "UnZip tries the password on the next member itself";
  EXPECT_EQ(seen[0].title, TextOf(ProductTitle));
  EXPECT_EQ(seen[0].first, "[b.txt]");
  EXPECT_EQ(seen[0].second, TextOf(WLS(TXT_PASSWORD_FIRST_REQUEST)));
  EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"~OK", "~Cancel"}));
  EXPECT_EQ(TextOf(Password), "secret");
}

TEST_F(RealUnZipPasswordTest, CancelSendsNoPassword) {
  std::vector<Seen> seen;
  const LONG result =
      Extract("cancel", [&] { EXPECT_TRUE(Answer(kPassword, seen, Click(IDC_PASSWORD_CANCEL))); });
  // UnZip ends with 82 when bad passwords kept it from extracting anything.
  EXPECT_EQ(result, 82);
  EXPECT_EQ(seen.size(), 1u) << "UnZip gives up on every member after an empty answer";
  // Both members are listed, though a window came for the first one alone.
  EXPECT_EQ(TextOf(BadPasswordFiles), "\"b.txt\" \"c.txt\"");
  EXPECT_FALSE(fs::exists(home_ + "/work/cancel/b.txt"));
  EXPECT_EQ(TextOf(Password), "");
}

TEST_F(RealUnZipPasswordTest, ARetryClosedWithoutAButtonActsAsCancel) {
  // The wrong password is still in Password while the retry is asked; a window closed from
  // its system menu must not send it again.
  std::vector<Seen> seen;
  const LONG result = Extract("closed", [&] {
    EXPECT_TRUE(Answer(kPassword, seen, [](HWND frame) {
      Os2TestClick(WinWindowFromID(frame, IDC_PASSWORD_ENTRY));
      Os2TestType("wrong");
      Os2TestClick(WinWindowFromID(frame, IDC_PASSWORD_OK));
    }));
    EXPECT_TRUE(Answer(kPassword, seen, [](HWND frame) { WinPostMsg(frame, WM_CLOSE, 0, 0); }));
    // No further window is expected, so this normally waits its 3 seconds once and ends. If
    // closing had sent the wrong password again, the extra prompts would be cancelled here so that
    // the run can end, and the count of seen windows would show them.
    while (Answer(kPassword, seen, Click(IDC_PASSWORD_CANCEL), 3s)) {
    }
  });
  EXPECT_EQ(result, 82);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(TextOf(Password), "");
  EXPECT_FALSE(fs::exists(home_ + "/work/closed/b.txt"));
}

TEST_F(RealUnZipPasswordTest, AWrongPasswordIsAskedAgainWithTheRetryText) {
  std::vector<Seen> seen;
  const LONG result = Extract("retry", [&] {
    // Keeps just the pointer to the password, which is enough for the string literals passed
    // below.
    const auto typeAndOk = [](const char* password) {
      return [password](HWND frame) {
        Os2TestClick(WinWindowFromID(frame, IDC_PASSWORD_ENTRY));
        Os2TestType(password);
        Os2TestClick(WinWindowFromID(frame, IDC_PASSWORD_OK));
      };
    };
    EXPECT_TRUE(Answer(kPassword, seen, typeAndOk("wrong")));
    EXPECT_TRUE(Answer(kPassword, seen, typeAndOk("secret")));
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Get("work/retry/c.txt"), "member c\n");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].second, TextOf(WLS(TXT_PASSWORD_RETRY))) << "the wrong password was kept";
  EXPECT_EQ(seen[1].first, "[b.txt]") << "the retry names the member it asks for again";
}

// A child that asks PKZIP's questions on its terminal.
class AskingChildTest : public PromptWindowsTest {
 protected:
  void SetUp() override {
    PromptWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    // The name counts: a program whose file title contains PKZIP has its output passed through the
    // output pipe, where the reader can find the questions.
    fs::copy_file(FAKE_PROMPTER, home_ + "/bin/PKZIP25");
    fs::permissions(home_ + "/bin/PKZIP25", fs::perms::owner_all);
    // The disk window's Cancel leaves this at 1, so it is cleared before each test.
    StopRequested = 0;
  }
};

TEST_F(AskingChildTest, EachOverwriteButtonSendsItsAnswer) {
  const std::string question = "a.txt exists.  Overwrite? (<Y>es/<N>o/<A>ll/<ESC>)? ";
  std::string parameters;
  // One quoted argument for each of the four buttons. The quotes keep a question with its blanks
  // together as one argument.
  for (int i = 0; i < 4; ++i) parameters += "\"-ask=" + question + "\" ";
  std::vector<Seen> seen;
  const LONG result = RunAnswering(
      "C:\\bin\\PKZIP25.exe", parameters,
      [&] {
        // Stops at the first window that does not come, instead of waiting 20 seconds for each of
        // the rest. The count of seen windows below then fails.
        for (ULONG button : kOverwrite.buttonIds)
          if (!Answer(kOverwrite, seen, Click(button))) break;
      },
      "C:\\work\\answers.txt");
  EXPECT_EQ(result, 4);
  const std::string answers = Get("work/answers.txt");
  size_t at = 0;
  for (const char* sent : {"answer[Y]", "answer[N]", "answer[A]", "answer[ESC]"}) {
    // Each search starts where the last answer was found, so the answers must also stand in the
    // order of the clicks.
    at = answers.find(sent, at);
    EXPECT_NE(at, std::string::npos) << sent << " in " << answers;
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].first, "a.txt exists.  Overwrite? (<Y>es/<N>o/<A>ll/<ESC>)?")
      << "shown without the line ends before it";
  EXPECT_EQ(seen[0].title, TextOf(ProductTitle));
  EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"~Yes", "~No", "~All", "~Cancel"}));
  EXPECT_EQ(TextOf(OverwriteQuestion), "");
}

TEST_F(AskingChildTest, TheDiskWindowNamesTheDiskAndItsCancelStopsTheOperation) {
  // Three forms of the request: a numbered disk, the last disk, and a number left blank. They
  // should show as "3.", the language's text for the last disk, and "<next>.".
  const std::string parameters =
      "\"-ask=Insert Disk #3 - of the set.  Press a key, or ESC to abort\" "
      "\"-ask=Insert the LAST disk.  Press a key, or ESC to abort\" "
      "\"-ask=Insert Disk #   - of the set.  Press a key, or ESC to abort\"";
  std::vector<Seen> seen;
  const LONG result = RunAnswering(
      "C:\\bin\\PKZIP25.exe", parameters,
      [&] {
        if (!Answer(kInsert, seen, Click(IDC_INSERT_OK))) return;
        // Read between two windows, this shows that OK alone does not stop the operation.
        EXPECT_EQ(StopRequested, 0);
        if (!Answer(kInsert, seen, Click(IDC_INSERT_OK))) return;
        Answer(kInsert, seen, Click(IDC_INSERT_CANCEL));
      },
      "C:\\work\\answers.txt");
  EXPECT_EQ(result, 3);
  const std::string answers = Get("work/answers.txt");
  // OK sends an empty answer, and the ESC of the Cancel must come after it.
  const size_t ok = answers.find("answer[]");
  EXPECT_NE(ok, std::string::npos) << answers;
  EXPECT_NE(answers.find("answer[ESC]", ok), std::string::npos) << answers;
  EXPECT_EQ(StopRequested, 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, TextOf(WLS(TXT_PROMPT_INSERT_DISK)) + "3.");
  EXPECT_EQ(seen[0].second, TextOf(WLS(TXT_PROMPT_INSERT_DISK_HINT)));
  EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"~OK", "~Cancel"}));
  EXPECT_EQ(seen[1].first, TextOf(WLS(TXT_PROMPT_LAST_DISK_REQUEST))) << "the language's word for the last disk";
  EXPECT_EQ(seen[2].first, TextOf(WLS(TXT_PROMPT_INSERT_DISK)) + "<next>.");
}

}  // namespace
