// The pipe readers: their recognition of the archivers' questions and messages, the
// threads over real pipes, the real UnZip answered through its terminal, and the stop of a
// child.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "app/startup.h"
#include "archiver/pipe_readers.h"
#include "archiver/run_prog.h"
#include "os2/host.h"
#include "qlnls_texts.h"
#include "testsupport/zip_check_byte.h"
#include "testsupport/running_readers.h"
#include "testsupport/temp_home.h"
#include "testsupport/wait.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A string that is Nothing gets a text of its own, so an expectation of "" fails when the value
// was never set to an empty string.
std::string TextOf(const GuiString& value) {
  return value.isNothing() ? "<Nothing>" : value.text();
}

// What the prompts saw when they were asked, and the passwords to give.
struct Asked {
  std::string kind, fileName, passwordBefore, question, disk;
  LONG textId = 0;  // the password window's request
};
// Guards the three recorder variables below, since the prompts can run on a reader's thread while
// the test's thread looks at them. It is not recursive: code run from inside a recorder must not
// call AskedSoFar or ResetPromptState.
std::mutex askedLock;
std::vector<Asked> asked;
std::deque<std::string> passwords;  // answered in turn; "" (Cancel) when none is left
void (*duringPassword)() = nullptr;

// Notes the state as the prompt finds it before giving the answer, so a test can tell whether the
// recogniser had emptied Password and which request the window would show. The answer goes back
// through the global Password.
void RecordPassword() {
  std::lock_guard lock(askedLock);
  asked.push_back(
      {"password", TextOf(PasswordFileName), TextOf(Password), "", "", PasswordPromptTextId()});
  // Runs while the question is still open, with askedLock held and before Password is set.
  if (duringPassword != nullptr) duringPassword();
  std::string answer;
  if (!passwords.empty()) {
    answer = passwords.front();
    // The last entry stays and is given again: {"wrong"} answers every question with "wrong",
    // while {"wrong", "right"} gives "wrong" once and "right" from then on.
    if (passwords.size() > 1) passwords.pop_front();
  }
  Password = answer.c_str();
}
void RecordOverwrite() {
  std::lock_guard lock(askedLock);
  asked.push_back({"overwrite", "", "", TextOf(OverwriteQuestion), ""});
  AnswerOverwrite(OverwriteAnswer::Yes);
}
void RecordDisk() {
  std::lock_guard lock(askedLock);
  asked.push_back({"disk", "", "", "", TextOf(InsertDiskText)});
  AnswerDisk(true);
}

// Hands out a copy taken under the lock, so the caller can go through it while a reader adds more.
std::vector<Asked> AskedSoFar() {
  std::lock_guard lock(askedLock);
  return asked;
}

// Whether the text-fed tests' child waits for its answer; the tests with a real child ask
// the layer instead.
bool childWaits = true;

// Puts back the global strings and the recorder's own state, because both outlive a single test.
// childWaits is not touched here; SetUp sets it.
void ResetPromptState() {
  for (GuiString* text : {&Password, &PasswordFileName, &EncryptedSkippedFiles, &BadPasswordFiles,
                          &LastEncryptedSkippedFile, &LastBadPasswordFile, &PendingDiskText,
                          &InsertDiskText, &OverwriteQuestion, &ChildSessionTitle})
    *text = "";
  std::lock_guard lock(askedLock);
  asked.clear();
  passwords.clear();
  duringPassword = nullptr;
}

// Calls the recognisers directly on the test's own thread, with no pipe or child. The recorders
// stand in for the windows, and childWaits for the question whether the child is waiting.
class RecognitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPromptState();
    PromptAnswerer answerer;
    answerer.AskPassword = RecordPassword;
    answerer.AskOverwrite = RecordOverwrite;
    answerer.AskDisk = RecordDisk;
    answerer.ChildWaits = [] { return childWaits; };
    childWaits = true;
    SetPromptAnswerer(answerer);
  }
  // Puts the default answers back, so no recorder stays installed for whatever runs next.
  void TearDown() override { SetPromptAnswerer(PromptAnswerer{}); }

  // Feeds the pieces one after the other and answers the text left.
  static std::string FeedError(std::initializer_list<std::string> pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
      // The recogniser removes what it has dealt with and leaves the rest, so each piece is joined
      // to the remainder of the earlier ones. That is how a message cut in two is still found.
      text += piece;
      RecogniseErrorText(text);
    }
    return text;
  }
};

// Each case starts with Password at "before" and "typed" waiting to be given, so the final value
// tells what happened: "typed" means the prompt was shown, "before" that nothing matched, and "N"
// or "" that the recogniser set the answer without asking.
TEST_F(RecognitionTest, ErrorQuestionsAreAnsweredAndConsumed) {
  const std::string blankLine = "\r" + std::string(57, ' ') + "\r";
  // Without a "] " before it the name starts at the second character, hence "o brackets". With
  // one, it runs up to the last "password: ", so "[a.zip] x password: y password: " names "x
  // password: y".
  const struct {
    std::string text;
    bool asks;             // the password prompt is shown
    std::string fileName;  // PasswordFileName while it is shown
    std::string left;      // the captured text afterwards
    std::string password;  // Password afterwards
  } cases[] = {
      {"[C:\\w\\enc.zip] b.txt password: ", true, "b.txt", "", "typed"},
      {"\n[/tmp/x/a.zip] dir/long name.txt password: ", true, "dir/long name.txt", "", "typed"},
      {"no brackets password: ", true, "o brackets", "", "typed"},
      {"short password: ", false, "", "short password: ", "before"},  // 16 characters
      {"Enter password: ", true, "", "", "typed"},
      {"\npassword incorrect--reenter: ", true, "", "", "typed"},
      {"disk write error", false, "", "", "N"},
      {"Press Ctrl-C to quit, or any other key to continue ---", false, "", "", ""},
      {blankLine, false, "", "", ""},
      {"Errors were found in .ZIP file, attempt to fix (<Y>es/<N>o)? ", false, "", "", ""},
      {"inflating: a.txt", false, "", "inflating: a.txt", "before"},
      // A name holding the words of a prompt is no prompt: the prompt ends the text.
      {"  inflating: x password: y\n", false, "", "  inflating: x password: y\n", "before"},
      {"[a.zip] x password: y password: ", true, "x password: y", "", "typed"},
  };
  for (const auto& c : cases) {
    ResetPromptState();
    passwords = {"typed"};
    Password = "before";
    std::string text = c.text;
    RecogniseErrorText(text);
    auto seen = AskedSoFar();
    // Has to be fatal, because seen[0] is read next and does not exist when the prompt was not
    // shown.
    ASSERT_EQ(seen.size(), c.asks ? 1u : 0u) << c.text;
    if (c.asks) {
      EXPECT_EQ(seen[0].fileName, c.fileName) << c.text;
    }
    EXPECT_EQ(text, c.left) << c.text;
    EXPECT_EQ(TextOf(Password), c.password) << c.text;
  }
}

// The same words may be plain output. While the child is not waiting they must neither open a
// window nor be taken out of the text.
TEST_F(RecognitionTest, APromptCountsOnlyWhileTheChildWaitsForItsAnswer) {
  childWaits = false;
  for (const char* prompt : {"[a.zip] x.txt password: ", "password incorrect--reenter: ",
                             "Enter password: "}) {
    std::string text = prompt;
    RecogniseErrorText(text);
    EXPECT_TRUE(AskedSoFar().empty()) << prompt;
    EXPECT_EQ(text, prompt);
  }
}

TEST_F(RecognitionTest, TheRetryPromptKeepsThePasswordTheFirstEmptiesIt) {
  Password = "old";
  FeedError({"password incorrect--reenter: "});
  // No passwords are queued, so the recorder has just answered "" and overwritten Password. It
  // needs its old value again for the second question to show that the recogniser empties it.
  Password = "old";
  FeedError({"[a.zip] b.txt password: "});
  auto seen = AskedSoFar();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].passwordBefore, "old");
  EXPECT_EQ(seen[1].passwordBefore, "");
}

// UnZip's retry names no member: the window names the one its first prompt named. Zip's
// question is for the password of what it adds, and names none.
TEST_F(RecognitionTest, TheRetryNamesItsMemberAndZipsQuestionAsksForWhatItAdds) {
  passwords = {"wrong", "right"};
  FeedError({"[a.zip] dir/b.txt password: "});
  FeedError({"password incorrect--reenter: "});
  FeedError({"Enter password: "});
  const auto seen = AskedSoFar();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].fileName, "dir/b.txt");
  EXPECT_EQ(seen[0].textId, TXT_PASSWORD_FIRST_REQUEST);
  EXPECT_EQ(seen[1].fileName, "dir/b.txt");
  EXPECT_EQ(seen[1].textId, TXT_PASSWORD_RETRY);
  EXPECT_EQ(seen[2].fileName, "");
  EXPECT_EQ(seen[2].textId, TXT_PASSWORD_ENCRYPT_REQUEST);
  EXPECT_EQ(PasswordPromptTextId(), TXT_PASSWORD_RETRY);  // the purpose ends with the window
}

TEST_F(RecognitionTest, SkippedMemberNamesAreCollectedWhenTheirLineEnds) {
  // The name stands alone in the last-name string until its CR arrives.
  std::string text = FeedError({"PKUNZIP: Skipping encrypted file: a.txt"});
  EXPECT_EQ(text, "PKUNZIP: Skipping encrypted file: a.txt");
  EXPECT_EQ(TextOf(LastEncryptedSkippedFile), "\"a.txt\"");
  EXPECT_EQ(TextOf(EncryptedSkippedFiles), "");
  // The line end is added to the text that was left, which still holds the first message. a.txt
  // therefore moves to the list exactly once, although it was already seen in the call before.
  text += "\r\nPKUNZIP: Skipping encrypted file: b c.txt\r\n";
  RecogniseErrorText(text);
  // Names are quoted because they can hold blanks; without the quotes "b c.txt" would read as two
  // entries.
  EXPECT_EQ(TextOf(EncryptedSkippedFiles), "\"a.txt\" \"b c.txt\"");
  EXPECT_EQ(TextOf(LastEncryptedSkippedFile), "");
  EXPECT_EQ(text, "");

  // A "PKZIP:" ends the line too and starts the next message.
  text = "Incorrect password for file: d.txt PKZIP: Incorrect password e.txt\r";
  RecogniseErrorText(text);
  EXPECT_EQ(TextOf(BadPasswordFiles), "\"d.txt\" \"e.txt\"");
  EXPECT_EQ(TextOf(LastBadPasswordFile), "");

  // Info-ZIP's lines: only the password reasons count.
  ResetPromptState();
  // The reason for d.txt is split as "incor" and "rect password", so it can only be recognised in
  // the joined text. z.bin was skipped for another reason and must appear in neither list.
  text = FeedError({"   skipping: b.txt                   incorrect password\n",
                    "   skipping: z.bin   unsupported compression method 99\n",
                    "   skipping: c.txt   unable to get password\n   skipping: d.txt  incor",
                    "rect password"});
  EXPECT_EQ(TextOf(BadPasswordFiles), "\"b.txt\"");
  EXPECT_EQ(TextOf(EncryptedSkippedFiles), "\"c.txt\"");
  EXPECT_EQ(TextOf(LastBadPasswordFile), "\"d.txt\"") << "its line has not ended yet";
  text += "\n";
  RecogniseErrorText(text);
  EXPECT_EQ(TextOf(BadPasswordFiles), "\"b.txt\" \"d.txt\"");
}

TEST_F(RecognitionTest, TextAfterASkippedLineIsStillMatched) {
  // The last wrong answer for b.txt and the question for c.txt arrive in one piece: both
  // the name and the question are taken.
  passwords = {"typed"};
  std::string text = FeedError(
      {"\n   skipping: b.txt                   incorrect password\n[a.zip] c.txt password: "});
  EXPECT_EQ(TextOf(BadPasswordFiles), "\"b.txt\"");
  auto seen = AskedSoFar();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].fileName, "c.txt");
  EXPECT_EQ(text, "");
}

TEST_F(RecognitionTest, OutputQuestions) {
  // A disk request is shown only once "to abort" has arrived.
  std::string text = "PKZIP: Insert Disk #3 - press a key";
  RecogniseOutputText(text);
  EXPECT_TRUE(AskedSoFar().empty());
  // The number is kept as pending as soon as it is readable, while the text stays whole so that
  // the rest of the message can complete it.
  EXPECT_EQ(TextOf(PendingDiskText), "3");
  EXPECT_EQ(text, "PKZIP: Insert Disk #3 - press a key");
  text += " or ESC to abort";
  RecogniseOutputText(text);
  text = "Insert the LAST disk, then any key or ESC to abort";
  RecogniseOutputText(text);
  text = "Insert Disk #    - ESC to abort";
  RecogniseOutputText(text);
  text = "\r\n\r\n  a.txt exists. Overwrite? (<Y>es/<N>o/<A>ll/<ESC>)? ";
  RecogniseOutputText(text);
  auto seen = AskedSoFar();
  // Three disk requests and one overwrite question. The first half of the disk message added none.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].disk, "3");
  EXPECT_EQ(seen[1].disk, "LAST");
  EXPECT_EQ(seen[2].disk, "");
  // The line breaks and blanks around the question are stripped before it is shown.
  EXPECT_EQ(seen[3].question, "a.txt exists. Overwrite? (<Y>es/<N>o/<A>ll/<ESC>)?");
  EXPECT_EQ(text, "");
  // Emptied once answered, so that a later request cannot show the disk or question of an earlier
  // one.
  for (GuiString* cleared : {&PendingDiskText, &InsertDiskText, &OverwriteQuestion})
    EXPECT_EQ(TextOf(*cleared), "");

  text = "Errors were found in .ZIP file, attempt to fix (<Y>es/<N>o)? ";
  RecogniseOutputText(text);
  EXPECT_EQ(text, "");
}

TEST_F(RecognitionTest, TheDefaultAnswersAreThoseOfCancel) {
  // Only ChildWaits is set, because without a waiting child the password prompt would not count;
  // the three windows keep their default answers.
  PromptAnswerer waiting;
  waiting.ChildWaits = [] { return true; };
  SetPromptAnswerer(waiting);
  // An old password must not survive a cancelled question, or it could be sent as the answer.
  Password = "stale";
  std::string text = "[a.zip] b.txt password: ";
  RecogniseErrorText(text);
  EXPECT_EQ(TextOf(Password), "");
  text = "Insert Disk #2 - ESC to abort";
  RecogniseOutputText(text);
  text = "Overwrite? (<Y>es/<N>o/<A>ll/<ESC>)? ";
  RecogniseOutputText(text);
  EXPECT_EQ(text, "");
}

TEST_F(RecognitionTest, PasswordWindowTexts) {
  PasswordFileName = "b.txt";
  EXPECT_EQ(TextOf(PasswordPromptMemberName()), "[b.txt]");
  EXPECT_EQ(PasswordPromptTextId(), TXT_PASSWORD_FIRST_REQUEST);
  const std::string sixty(60, 'n');
  // The name is 60 characters long: 22 times "n" and then 38 others. The window keeps those last
  // 38 after "...", so the end of a long path stays readable.
  PasswordFileName = (sixty.substr(0, 22) + "abcdefghijklmnopqrstuvwxyz0123456789AB").c_str();
  EXPECT_EQ(TextOf(PasswordPromptMemberName()), "[...abcdefghijklmnopqrstuvwxyz0123456789AB]");
  PasswordFileName = "";
  EXPECT_EQ(TextOf(PasswordPromptMemberName()), "");

  // After a wrong password the name comes from the first quoted entry of the lists.
  BadPasswordFiles = "\"c d.txt\" \"e.txt\"";
  EXPECT_EQ(TextOf(PasswordPromptMemberName()), "[c d.txt]");
  // Asking for the window's name also stores it in PasswordFileName. The request below must still
  // be the retry, even though a member is named by then.
  EXPECT_EQ(TextOf(PasswordFileName), "c d.txt");
  EXPECT_EQ(PasswordPromptTextId(), TXT_PASSWORD_RETRY);

  // Blanks around the password are dropped and those inside it kept. With false as the second
  // argument the typed text is discarded.
  PasswordAnswered("  secret word  ", true);
  EXPECT_EQ(TextOf(Password), "secret word");
  PasswordAnswered("secret", false);
  EXPECT_EQ(TextOf(Password), "");
}

// InsertDiskText is used first, then PendingDiskText, and "<next>" when both are empty. Both are
// set afresh where a case depends on them, so no case relies on what the call before left behind.
TEST_F(RecognitionTest, DiskWindowText) {
  const GuiString last = "LAST", lastText = "Insert the last disk.", prefix = "Insert disk ";
  InsertDiskText = "";
  PendingDiskText = "";
  EXPECT_EQ(TextOf(InsertDiskMessage(last, lastText, prefix)), "Insert disk <next>.");
  InsertDiskText = "";
  PendingDiskText = "4";
  EXPECT_EQ(TextOf(InsertDiskMessage(last, lastText, prefix)), "Insert disk 4.");
  InsertDiskText = "LAST";
  EXPECT_EQ(TextOf(InsertDiskMessage(last, lastText, prefix)), "Insert the last disk.");
  // The word for the last disk is the caller's. Compared with "FINAL", "LAST" is just another disk
  // label and follows the prefix.
  InsertDiskText = "LAST";
  EXPECT_EQ(TextOf(InsertDiskMessage("FINAL", lastText, prefix)), "Insert disk LAST.");
}

// The readers over the real pipes, with a drive of the test's own.
class ReadersTest : public RecognitionTest {
 protected:
  void SetUp() override {
    RecognitionTest::SetUp();
    homeDir_.emplace("readers-test");
    home_ = homeDir_->path();
    fs::create_directories(home_ + "/work");
    ASSERT_TRUE(homeDir_->Enter());
    // C:\work and home_/work are the same directory: the code under test uses the first form, Put
    // and Get the second. These globals are set before the readers start, so the threads find them
    // ready.
    WorkDirectory = "C:\\work";
    ErrorFile = "C:\\work\\~error.tmp";
    OutputFile = "C:\\work\\~output.tmp";
    InstanceNumber = 5;
    ASSERT_TRUE(readers_.Start());
  }
  void TearDown() override {
    // The threads must be gone first, as they use both the answerer and the files that the next
    // lines take away.
    StopReaders();
    RecognitionTest::TearDown();
    homeDir_.reset();
  }
  // Can run twice in one test, once from the test's body and again from TearDown, so Stop has to
  // accept a second call.
  void StopReaders() { readers_.Stop(); }

  void Put(const std::string& rel, const std::string& text) const { homeDir_->Put(rel, text); }
  std::string Get(const std::string& rel) const { return homeDir_->Get(rel); }

  // A client end of a pipe, as a child's handle would be; each write is taken by the
  // reader of the server end before the next, as a child's pause between its lines lets it.
  struct Client {
    HFILE handle = 0;
    HPIPE server = 0;
    Client(const GuiString& name, HEV connected, HPIPE serverEnd) : server(serverEnd) {
      ULONG posts = 0, action = 0;
      // Reset before the open, or a post left from an earlier client would end the wait below too
      // soon.
      DosResetEventSem(connected, &posts);
      EXPECT_EQ(DosOpen(name.text(), &handle, &action, 0, FILE_NORMAL,
                        OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                        OPEN_SHARE_DENYNONE | OPEN_ACCESS_READWRITE, nullptr),
                NO_ERROR);
      EXPECT_EQ(DosWaitEventSem(connected, 5000), NO_ERROR) << "the reader took the client";
    }
    void Write(const std::string& bytes) const {
      ULONG written = 0;
      EXPECT_EQ(DosWrite(handle, bytes.data(), ULONG(bytes.size()), &written), NO_ERROR);
      // Waits until the server end holds no more bytes. Two writes read as one could hide a
      // prompt, which counts only at the end of the text. An empty pipe means taken, not yet
      // processed, so tests wait for the done event before checking results.
      EXPECT_TRUE(testsupport::WaitUntil([&] {
        ULONG copied = 0, state = 0;
        AVAILDATA avail{};
        return DosPeekNPipe(server, nullptr, 0, &copied, &avail, &state) == NO_ERROR &&
               avail.cbpipe == 0;
      })) << "the reader never took " << bytes;
    }
    // Closing the handle is what ends the stream for the reader, so a test must let the client go
    // out of scope before it waits for the done event.
    ~Client() { DosClose(handle); }
  };

  std::optional<testsupport::TempHome> homeDir_;
  std::string home_;
  RunningReaders readers_;
};

TEST_F(ReadersTest, EverythingTheChildWroteReachesTheFiles) {
  passwords = {"typed"};
  // The reader has to append: the text already in the file must come before the child's.
  Put("work/~error.tmp", "before\n");
  {
    Client client(ErrorPipeName, ErrorPipeConnected, ErrorPipe);
    client.Write("Archive:  a.zip\n");
    client.Write("[a.zip] b.txt password: ");
    client.Write("\n   skipping: c.txt   incorrect password\n");
  }
  ASSERT_EQ(DosWaitEventSem(ErrorPipeDone, 5000), NO_ERROR);
  // The file holds all that was written, including the prompt that matching removed from the text
  // being searched.
  EXPECT_EQ(Get("work/~error.tmp"),
            "before\nArchive:  a.zip\n[a.zip] b.txt password: \n   skipping: c.txt   incorrect "
            "password\n");
  EXPECT_EQ(AskedSoFar().size(), 1u);
  EXPECT_EQ(TextOf(BadPasswordFiles), "\"c.txt\"");

  {
    Client client(OutputPipeName, OutputPipeConnected, OutputPipe);
    // The length is given because the text holds NULs, at which a plain C string would end. Of the
    // 16 bytes 3 are NULs, and the 13 others reach the file as "PKZIP output" and its line end.
    client.Write(std::string("PK\0ZIP\0 out\0put\n", 16));
    client.Write("Insert Disk #2 - ESC to abort");
  }
  ASSERT_EQ(DosWaitEventSem(OutputPipeDone, 5000), NO_ERROR);
  EXPECT_EQ(Get("work/~output.tmp"), "PKZIP output\nInsert Disk #2 - ESC to abort");
  auto seen = AskedSoFar();
  // The password question from the first half still counts, so the disk request is the second
  // entry.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].disk, "2");
}

TEST_F(ReadersTest, TheReadersEndWhenToldEvenWithAClientConnected) {
  Client client(ErrorPipeName, ErrorPipeConnected, ErrorPipe);
  client.Write("partial text");
  // Run on another thread so that the wait can be limited to five seconds while the client's
  // handle is still open.
  auto stopped = std::async(std::launch::async, [&] { StopReaders(); });
  ASSERT_EQ(stopped.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(Get("work/~error.tmp"), "partial text") << "the text so far is kept";
}

TEST_F(ReadersTest, StopSessionDeletesTheLeftoverTemporaryFiles) {
  fs::create_directories(home_ + "/work/_ZDIR");
  for (const char* name : {"_ZAB12", "_Z1.TMP", "zi12ab34", "zip.txt", "zi123", "~error.tmp"})
    Put(std::string("work/") + name, "x");
  // With no child to end, StopSession is left with the clean-up alone.
  ChildSession = 0;
  StopSession();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(home_ + "/work"))
    left.push_back(entry.path().filename().string());
  // The directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  // Only _ZAB12 and zi12ab34 are gone. A similar start is not enough: _Z1.TMP has an extension,
  // zi123 is shorter, and _ZDIR is a directory.
  EXPECT_EQ(left, (std::vector<std::string>{"_Z1.TMP", "_ZDIR", "zi123", "zip.txt", "~error.tmp"}));

  // Without a work directory nothing is deleted anywhere.
  WorkDirectory = "";
  Put("_ZROOT", "x");
  StopSession();
  EXPECT_TRUE(fs::exists(home_ + "/_ZROOT"));
}

// The real Zip makes an encrypted archive, its password typed through the terminal by
// SendPW; the real UnZip's questions then reach the error reader and are answered.
class RealUnZipTest : public ReadersTest {
 protected:
  void SetUp() override {
    ReadersTest::SetUp();
    PromptAnswerer answerer;
    answerer.AskPassword = RecordPassword;
    answerer.AskOverwrite = RecordOverwrite;
    answerer.AskDisk = RecordDisk;
    SetPromptAnswerer(answerer);  // the layer tells whether UnZip waits
  }
  // Starts Zip in a session of its own, answers its two prompts as they appear and waits for its
  // end on the termination queue. It returns void because the ASSERT macros leave the function
  // with a plain return.
  void MakeEncryptedArchiveOnce() {
    Put("work/b.txt", "member b\n");
    Put("work/c.txt", "member c\n");
    // These are variables rather than literals because the start data takes writable pointers.
    // They must live until DosStartSession has been called.
    std::string title = "zip.exe(5)", program = "zip.exe",
                inputs = "-e -q -j C:\\work\\enc.zip C:\\work\\b.txt C:\\work\\c.txt",
                queue = TermQueueName.text();
    char objects[100] = {};
    STARTDATA start{};
    start.Length = sizeof start;
    start.Related = SSF_RELATED_CHILD;
    start.FgBg = SSF_FGBG_BACK;
    start.PgmTitle = title.data();
    start.PgmName = program.data();
    start.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
    start.TermQ = reinterpret_cast<PBYTE>(queue.data());
    start.InheritOpt = SSF_INHERTOPT_SHELL;  // Zip asks only on its terminal
    start.SessionType = SSF_TYPE_WINDOWABLEVIO;
    start.PgmControl = SSF_CONTROL_INVISIBLE | SSF_CONTROL_SETPOS;
    start.ObjectBuffer = objects;
    start.ObjectBuffLen = sizeof objects;
    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(&start, &session, &pid), NO_ERROR);
    // SendPW is not told the session, so the title is set to the one Zip was started with before
    // the first answer is sent.
    ChildSessionTitle = title.c_str();
    size_t from = 0;
    for (const std::string prompt : {"Enter password: ", "Verify password: "}) {
      size_t at = std::string::npos;
      // Up to 500 looks 20 ms apart, about ten seconds for each prompt. An answer is sent only
      // after its prompt is on the screen.
      for (int tries = 0; tries < 500 && at == std::string::npos; ++tries) {
        std::string out;
        Os2SessionOutput(session, out);
        at = out.find(prompt, from);
        if (at == std::string::npos) std::this_thread::sleep_for(20ms);
      }
      ASSERT_NE(at, std::string::npos) << prompt;
      // The output is searched from its start each time, so the next search begins behind the
      // prompt already answered.
      from = at + prompt.size();
      SendPW("secret", AnswerKind::Secret);
    }
    REQUESTDATA request{};
    ULONG size = 0;
    PVOID element = nullptr;
    BYTE priority = 0;
    ASSERT_EQ(DosReadQueue(TermQueue, &request, &size, &element, 0, DCWW_WAIT, &priority, 0),
              NO_ERROR);
    EXPECT_EQ(static_cast<SESSIONEND*>(element)->resultCode, 0);
    // The queue element belongs to whoever reads it and has to be freed here, after its result
    // code was used.
    DosFreeMem(element);
    fs::remove(home_ + "/work/b.txt");
    fs::remove(home_ + "/work/c.txt");
  }

  // The tests' wrong answers ("wrong" and the empty one of Cancel) must fail the
  // password check of both members.
  void MakeEncryptedArchive() {
    const std::string archive = home_ + "/work/enc.zip";
    // Traditional Zip encryption checks a password against a single byte per member, so a wrong
    // one passes about once in 256 times. With two members and two wrong answers that is roughly 4
    // in 256 archives; a new archive gets new random header bytes, so another try helps.
    for (int tries = 0; tries < 20; ++tries) {
      // Zip would update an archive that is already there instead of making a new one.
      fs::remove(archive);
      MakeEncryptedArchiveOnce();
      // A fatal failure in the called function ends only that function, so it has to be passed on
      // here.
      if (HasFatalFailure()) return;
      if (!zipcheck::AnyMemberTakes(archive, "wrong") && !zipcheck::AnyMemberTakes(archive, ""))
        return;
    }
    FAIL() << "every archive took a wrong password";
  }

  LONG Extract(const char* into) {
    // The lists grow with each message, so they are emptied for every run to name only the members
    // of this one.
    BadPasswordFiles = "";
    EncryptedSkippedFiles = "";
    return RunProg("UnZip.exe", (std::string("-o C:\\work\\enc.zip -d C:\\work\\") + into).c_str(),
                   "", "nul", ErrorFile);
  }
};

TEST_F(RealUnZipTest, PasswordQuestionsAreAnsweredAndWrongOnesNamed) {
  MakeEncryptedArchive();

  passwords = {"secret"};
  EXPECT_EQ(Extract("right"), 0);
  EXPECT_EQ(Get("work/right/b.txt"), "member b\n");
  EXPECT_EQ(Get("work/right/c.txt"), "member c\n");
  auto seen = AskedSoFar();
  ASSERT_EQ(seen.size(), 1u) << "UnZip tries the password on the next member itself";
  EXPECT_EQ(seen[0].fileName, "b.txt");
  EXPECT_NE(Get("work/~error.tmp").find("b.txt password: "), std::string::npos);

  // Without this the question from the first run would be counted among the six below.
  ResetPromptState();
  passwords = {"wrong"};
  // 82 is UnZip's exit code for members left out because of a bad password.
  EXPECT_EQ(Extract("wrong"), 82);
  EXPECT_EQ(AskedSoFar().size(), 6u) << "three tries for each member";
  EXPECT_EQ(TextOf(BadPasswordFiles), "\"b.txt\" \"c.txt\"");
  EXPECT_FALSE(fs::exists(home_ + "/work/wrong/b.txt"));

  // Cancel answers with a CR alone: both members are skipped and named.
  ResetPromptState();
  SetPromptAnswerer(PromptAnswerer{});
  EXPECT_EQ(Extract("cancel"), 82);
  EXPECT_EQ(TextOf(BadPasswordFiles), "\"b.txt\" \"c.txt\"");
}

TEST_F(RealUnZipTest, StopSessionEndsAChildThatWaitsForAnAnswer) {
  MakeEncryptedArchive();
  // Stops the child from within the open question, so StopSession runs while the reader is still
  // handling the prompt. The recorder then returns an empty answer for a child that was already
  // told to end, and RunProg must still come back.
  duringPassword = [] { StopSession(); };
  LONG result = Extract("stopped");
  EXPECT_NE(result, 0);
  EXPECT_FALSE(fs::exists(home_ + "/work/stopped/b.txt"));
}

}  // namespace
