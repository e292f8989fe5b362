// The trace log: the file beside the settings file, created anew, entries of exactly two
// lines in their fixed form, nothing at all without the switch, whole entries from many
// threads, entries after the lock has gone, and the runtime's diagnostics in the log.
#include "app/trace_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/procedure.h"
#include "gui/date_format.h"
#include "gui/date_value.h"
#include "gui/diagnostics.h"
#include "gui/runtime_error.h"
#include "os2.h"
#include "os2/crt.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"

namespace {

// The stamp line of an entry after its "--", as GuiCTime writes it.
const std::string kStamp = R"([A-Z][a-z]{2} [A-Z][a-z]{2} \d{2} \d{2}:\d{2}:\d{2} \d{4})";

// Returns the lines without their line ends. A missing file gives an empty vector, just as an
// empty file does. A last line that lacks its "\n" gets a marker, so "kept" without one reads as
// "kept<no line end>" and fails a comparison with "kept".
std::vector<std::string> ReadLines(const char* name) {
  std::vector<std::string> lines;
  FILE* file = crt::fopen(name, "r");
  if (!file) return lines;
  std::string line;
  // The character stays an int until after the test, so that a 0xFF byte is not taken for EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += char(c);
    }
  }
  if (!line.empty()) lines.push_back(line + "<no line end>");
  std::fclose(file);
  return lines;
}

void WriteFile(const char* name, const char* text) {
  FILE* file = crt::fopen(name, "w");
  ASSERT_NE(file, nullptr);
  std::fputs(text, file);
  std::fclose(file);
}

// Mode 0 asks only whether the name exists, not whether it can be read or written.
bool Exists(const char* name) { return crt::access(name, 0) == 0; }

// Each test gets its own directory as drive T: and a lock of its own.
class TraceLog : public testing::Test {
 protected:
  // The temporary home comes first because it provides drive T:. The mutex starts unowned (FALSE),
  // so the first thread to write can take it.
  void SetUp() override {
    home_.emplace("tracelog", "T:=@");
    AssignProgramDefaults();
    ASSERT_EQ(DosCreateMutexSem(nullptr, &LogLock, DC_SEM_SHARED, FALSE), NO_ERROR);
  }
  // The result of the close goes unchecked because one test has already closed the lock itself.
  // The switch is turned off before the directory goes, so nothing logs into a removed home.
  void TearDown() override {
    DosCloseMutexSem(LogLock);
    LogEnabled = 0;
    home_.reset();
  }

  static constexpr const char* kLog = "T:\\debug.log";
  std::optional<testsupport::TempHome> home_;
};

// The file from an earlier run must vanish, which shows that LogOpen starts the log anew. Its
// opening entry takes two lines and each of the three writes two more, hence eight. A header reads
// procedure, "/", routine, "--" and stamp, while the opening entry has the stamp alone.
TEST_F(TraceLog, FirstEntryThenTwoLineEntriesInTheirFixedForm) {
  WriteFile(kLog, "a log of an earlier run\n");
  LogEnabled = 1;
  CurrentRoutine = "something";
  LogOpen(kLog);
  // LogOpen clears the routine name, so the next header has nothing between "/" and "--".
  EXPECT_STREQ(CurrentRoutine.value().text(), "");
  EXPECT_STREQ(LogFilePath.text(), kLog);

  CurrentProcedure = "MainInit2";
  LogWrite("()");
  CurrentRoutine = "szPrfQueryProfileString";
  LogCall(GuiString("UnZIP"), "Default Output Path");
  CurrentProcedure = GuiNothing();  // an absent name counts as ""
  CurrentRoutine = "";
  LogWrite(GuiNothing());

  std::vector<std::string> lines = ReadLines(kLog);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(kStamp))) << lines[0];
  EXPECT_EQ(lines[1], ": Log Begins . . . Version 2.5.0");
  EXPECT_TRUE(std::regex_match(lines[2], std::regex("MainInit2/--" + kStamp))) << lines[2];
  EXPECT_EQ(lines[3], ": ()");
  EXPECT_TRUE(
      std::regex_match(lines[4], std::regex("MainInit2/szPrfQueryProfileString--" + kStamp)))
      << lines[4];
  EXPECT_EQ(lines[5], ": (UnZIP,Default Output Path)");
  EXPECT_TRUE(std::regex_match(lines[6], std::regex("/--" + kStamp))) << lines[6];
  EXPECT_EQ(lines[7], ": ");
}

// A procedure's name heads the entries from its start on; only a traced one writes an entry
// of its own, and none while the log is off.
TEST_F(TraceLog, AnEnteredProcedureNamesTheEntriesAndATracedOneWritesItsCall) {
  // EnterProcedure only sets the name, which shows up in the header of "x". The two traced calls
  // add their own entries, giving 2 + 3 * 2 = 8 lines. The last call still sets the name with the
  // log off, but the count stays at eight.
  LogEnabled = 1;
  LogOpen(kLog);
  EnterProcedure("ErrorDialog.OKButton.Click");
  LogWrite("x");
  EnterTracedProcedure("DoMenuCommand", "3001");
  EnterTracedProcedure("MainOpen");
  LogEnabled = 0;
  EnterTracedProcedure("ExitCleanup");
  EXPECT_STREQ(CurrentProcedure.value().text(), "ExitCleanup");

  std::vector<std::string> lines = ReadLines(kLog);
  ASSERT_EQ(lines.size(), 8u);
  const char* const expected[][2] = {
      {"ErrorDialog.OKButton.Click", ": x"}, {"DoMenuCommand", ": (3001)"}, {"MainOpen", ": ()"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::regex_match(lines[2 + 2 * i], std::regex(expected[i][0] + ("/--" + kStamp))))
        << lines[2 + 2 * i];
    EXPECT_EQ(lines[3 + 2 * i], expected[i][1]);
  }
}

TEST_F(TraceLog, TheStampIsTheRuntimesCTime) {
  LogEnabled = 1;
  LogOpen(kLog);
  GuiString before = GuiCTime(GuiNow());
  CurrentProcedure = "P";
  LogWrite("x");
  LogWriteWithoutHeap("y");
  GuiString after = GuiCTime(GuiNow());
  std::vector<std::string> lines = ReadLines(kLog);
  ASSERT_EQ(lines.size(), 6u);
  // Within one second the stamp is one of the two that GuiCTime gave around the writes.
  auto stampOf = [](const std::string& line) { return line.substr(line.find("--") + 2) + "\n"; };
  for (int i : {2, 4}) {
    std::string stamp = stampOf(lines[i]);
    EXPECT_TRUE(stamp == before.text() || stamp == after.text()) << stamp;
  }
  EXPECT_EQ(lines[3], ": x");
  EXPECT_EQ(lines[5], ": y");
}

TEST_F(TraceLog, WithoutTheSwitchNoFileIsCreatedOrTouched) {
  LogEnabled = 0;
  CurrentRoutine = "something";
  LogOpen(kLog);
  EXPECT_STREQ(CurrentRoutine.value().text(), "") << "emptied also when the log is off";
  LogWrite("()");
  LogCall();
  LogWriteWithoutHeap("()");
  EXPECT_FALSE(Exists(kLog));

  // A file that is already there must survive too: LogOpen may replace it only when the switch is
  // on.
  WriteFile(kLog, "kept\n");
  LogOpen(kLog);
  LogWrite("()");
  EXPECT_EQ(ReadLines(kLog), std::vector<std::string>{"kept"});
}

// The directory does not exist, so the log cannot be opened. The writes must simply return, and
// none of them may create the directory.
TEST_F(TraceLog, AnUnwritableLogLosesEntriesSilently) {
  LogEnabled = 1;
  LogOpen("T:\\missing\\debug.log");
  LogWrite("()");
  LogWriteWithoutHeap("()");
  EXPECT_FALSE(Exists("T:\\missing"));
}

// Odd entries go through LogWrite and even ones through LogWriteWithoutHeap, so both ways of
// writing compete for the same file. The count must be 2 + 2 * 6 * 40 = 482 lines.
TEST_F(TraceLog, EntriesOfManyThreadsStayWhole) {
  LogEnabled = 1;
  LogOpen(kLog);
  constexpr int kThreads = 6, kEntries = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEntries; ++i) {
        std::string text = "T" + std::to_string(t) + "-" + std::to_string(i);
        if (i % 2)
          LogWrite(text.c_str());
        else
          LogWriteWithoutHeap(text.c_str());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::vector<std::string> lines = ReadLines(kLog);
  ASSERT_EQ(lines.size(), size_t(2 + 2 * kThreads * kEntries));
  std::regex stampLine("/--" + kStamp), textLine(R"(: T\d-\d+)");
  // Walks the header and text pairs after the opening entry. regex_match must cover a whole line,
  // so two entries mixed within one line fail, as does a header parted from its text.
  for (size_t i = 2; i < lines.size(); i += 2) {
    EXPECT_TRUE(std::regex_match(lines[i], stampLine)) << i << ": " << lines[i];
    EXPECT_TRUE(std::regex_match(lines[i + 1], textLine)) << i + 1 << ": " << lines[i + 1];
  }
}

// At exit the lock may be gone before the last entries are written, so a failed wait on it must
// not suppress them. Both ways of writing are tried.
TEST_F(TraceLog, EntriesAfterTheLockIsClosedAreStillWritten) {
  LogEnabled = 1;
  LogOpen(kLog);
  ASSERT_EQ(DosCloseMutexSem(LogLock), NO_ERROR);
  CurrentProcedure = "ExitCleanup";
  LogWrite("after");
  LogWriteWithoutHeap("after too");
  std::vector<std::string> lines = ReadLines(kLog);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], ": after");
  EXPECT_EQ(lines[5], ": after too");
}

TEST_F(TraceLog, AnOverlongTextWithoutHeapIsCutButKeepsItsLineEnd) {
  LogEnabled = 1;
  LogOpen(kLog);
  std::string text(10000, 'x');
  LogWriteWithoutHeap(text.c_str());
  LogWrite("next");
  std::vector<std::string> lines = ReadLines(kLog);
  ASSERT_EQ(lines.size(), 6u);
  // The lower bound leaves the exact cut open. The search starts at 2 to skip the ": " in front,
  // and "next" on its own line shows that the line end survived the cut.
  EXPECT_GT(lines[3].size(), 3000u);
  EXPECT_EQ(lines[3].find_first_not_of('x', 2), std::string::npos);
  EXPECT_EQ(lines[5], ": next");
}

TEST_F(TraceLog, RuntimeDiagnosticsAndErrorReportsGoToTheLog) {
  LogEnabled = 1;
  LogOpen(kLog);
  CurrentProcedure = "MainOpen";
  // Both streams are captured to show that, while the log is on, the messages go there instead and
  // not to both places.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  GuiDiagnostic("TMFMT:OutOfMemory:CopyString");
  GuiRuntimeError(GUIERR_DIVIDE_BY_ZERO, 7, nullptr);
  GuiTrace("Creating log font Helv");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::vector<std::string> lines = ReadLines(kLog);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], ": TMFMT:OutOfMemory:CopyString");
  // The error report spans several lines, so fixed line numbers no longer help and the joined text
  // is searched instead.
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  EXPECT_NE(all.find(": Runtime Error\n"), std::string::npos) << all;
  EXPECT_NE(all.find(": Cause: Divide by zero.\n"), std::string::npos) << all;
  EXPECT_NE(all.find(": Creating log font Helv\n"), std::string::npos) << all;

  // With the log off again they go where they went before, and trace lines nowhere.
  LogEnabled = 0;
  testing::internal::CaptureStderr();
  GuiDiagnostic("after the log");
  GuiTrace("Creating log font Helv");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "after the log\n");
  // An unchanged line count shows that neither message reached the file after the switch went off.
  EXPECT_EQ(ReadLines(kLog).size(), lines.size());
}

// A null argument counts as an empty one but keeps its comma, so "", null and "x" give "(,,x)". No
// arguments at all still give the brackets.
TEST(TraceCallText, ArgumentsJoinedByCommas) {
  struct Case {
    std::vector<const char*> arguments;
    const char* text;
  } cases[] = {
      {{}, "()"},
      {{"C:\\zip"}, "(C:\\zip)"},
      {{"UnZIP", "Key", "Value"}, "(UnZIP,Key,Value)"},
      {{"", nullptr, "x"}, "(,,x)"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(LogCallText(c.arguments.data(), c.arguments.size()).text(), c.text);
}

// The name is cleared when the TracedRoutine goes out of scope, whichever return is taken.
// Starting from "before" shows that it is emptied and not restored to its earlier value.
TEST(TracedRoutine, EmptiesTheRoutineNameOnEveryWayOut) {
  auto routine = [](bool early) {
    TracedRoutine traced("QueryExists");
    EXPECT_STREQ(CurrentRoutine.value().text(), "QueryExists");
    if (early) return -2;
    return 0;
  };
  for (bool early : {true, false}) {
    CurrentRoutine = "before";
    routine(early);
    EXPECT_STREQ(CurrentRoutine.value().text(), "");
  }
}

}  // namespace
