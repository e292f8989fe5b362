// The rules of an extraction that need no window: the option text of both vocabularies,
// the output path history, the batches of names, the password retry's command and the
// progress displays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "extract/extraction.h"
#include "archiver/member_names.h"
#include "archiver/password_retry.h"
#include "archiver/progress_window.h"
#include "extract/unzip_window.h"
#include "extract/view.h"

namespace {

UnZipChoices Choices(bool respect, const char* mode, bool overwrite, bool noLower) {
  UnZipChoices c;
  c.respectPaths = respect;
  c.replaceMode = mode;
  c.overwrite = overwrite;
  c.noLowerCase = noLower;
  return c;
}

TEST(UnZipOptions, BothVocabularies) {
  struct Case {
    UnZipChoices choices;
    bool pkunzip;
    const char* version;
    const char* text;
  };
  const Case cases[] = {
      {Choices(false, "Replace", false, false), false, "5.2", " -jnCL"},
      {Choices(true, "Update", true, true), false, "5.2", " -uoC"},
      {Choices(true, "Freshen", true, false), false, " 6.00 ", " -foCL"},
      {Choices(true, "Replace", true, false), false, "5.11", " -o"},
      {Choices(true, "Replace", true, false), false, "5.12", " -oCL"},
      {Choices(true, "Replace", true, false), false, "", " -o"},
      {Choices(true, "Replace", true, false), true, "5.2", "/nofix /ext=all /dir /over=all "},
      {Choices(false, "Update", false, false), true, "", "/nofix /ext=up /over=never "},
      {Choices(true, "Freshen", true, false), true, "", "/nofix /ext=fresh /dir /over=all "},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(UnZipOptionText(c.choices, c.pkunzip, c.version).text(), c.text) << c.text;
}

std::vector<std::string> History() {
  std::vector<std::string> out;
  for (SHORT i = 1; i <= OutputPathHistoryCount; ++i) out.push_back(OutputPathHistory[i].text());
  return out;
}
void SetHistory(const std::vector<std::string>& entries) {
  OutputPathHistoryCount = SHORT(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) OutputPathHistory[i + 1] = entries[i].c_str();
}

TEST(OutputPathHistory, MostRecentFirstAtMostTen) {
  struct Case {
    std::vector<std::string> before;
    const char* path;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{}, "C:\\A", {"C:\\A"}},
      {{"C:\\X", "C:\\Y", "C:\\OUT"}, "c:\\out", {"c:\\out", "C:\\X", "C:\\Y"}},
      {{"C:\\OUT", "C:\\X"}, "c:\\out", {"C:\\OUT", "C:\\X"}},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
       "new",
       {"new", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
       "10",
       {"10", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
  };
  for (const Case& c : cases) {
    SetHistory(c.before);
    AddToOutputPathHistory(c.path);
    EXPECT_EQ(History(), c.after) << c.path;
  }
}

// Runs the names in batches and records each batch.
struct Batches {
  std::vector<std::string> names;
  size_t next = 0;
  std::vector<std::string> runs, refused;
  std::vector<SHORT> percents;
  int failAt = -1;   // the run that answers false
  int stopAt = -1;   // the name whose stop question answers true

  LONG Run(const char* program = "UnZip.exe", const char* base = " -o -qq \"C:\\a.zip\"") {
    NameBatches b;
    b.program = program;
    b.base = base;
    b.total = LONG(names.size());
    b.next = [this] {
      return next < names.size() ? GuiString(names[next++].c_str()) : GuiString();
    };
    b.stop = [this] {
      percents.push_back(PercentDone);
      return int(next) == stopAt;
    };
    b.run = [this](const GuiString& batch, const GuiString&) {
      runs.push_back(batch.text());
      return int(runs.size()) != failAt;
    };
    b.refuse = [this](const GuiString& name) { refused.push_back(name.text()); };
    PercentDone = 0;
    return RunNameBatches(b);
  }
};

TEST(NameBatches, ThreeNamesRunOnceAndTheProgressFollows) {
  Batches b;
  b.names = {"a.txt", "[a].txt", "-dash.txt"};
  EXPECT_EQ(b.Run(), 3);
  ASSERT_EQ(b.runs.size(), 1u);
  EXPECT_EQ(b.runs[0], " -o -qq \"C:\\a.zip\" \"a.txt\" \"\\[a\\].txt\" \"\\-dash.txt\"");
  EXPECT_EQ(b.percents, (std::vector<SHORT>{0, 33, 66}));
  EXPECT_EQ(PercentDone, 100);
}

TEST(NameBatches, BatchesStayWithinTheLimitAndNeverRunWithoutNames) {
  Batches b;
  for (int i = 0; i < 40; ++i)
    b.names.push_back(std::string(60, char('a' + i % 26)) + std::to_string(i));
  b.names.push_back(std::string(1200, 'x'));  // longer than any batch
  b.names.push_back("last.txt");
  b.Run();
  const std::string base = " -o -qq \"C:\\a.zip\"";
  size_t named = 0;
  for (const std::string& run : b.runs) {
    EXPECT_GT(run.size(), base.size()) << "a batch without names";
    if (run.find(std::string(1200, 'x')) == std::string::npos) {
      EXPECT_LE(run.size() + std::string("UnZip.exe").size(), size_t(kUnZipCommandLimit));
    }
    for (size_t at = run.find(" \"", base.size()); at != std::string::npos;
         at = run.find(" \"", at + 1))
      ++named;
  }
  EXPECT_EQ(named, b.names.size());
  EXPECT_GE(b.runs.size(), 4u);
}

TEST(NameBatches, EndsAtAnEmptyLineAStopOrAFailure) {
  Batches empty;
  empty.names = {"a", "", "b"};
  empty.Run();
  EXPECT_EQ(empty.runs, (std::vector<std::string>{" -o -qq \"C:\\a.zip\" \"a\""}));

  // A stop seen at the third name: the two gathered still run, the rest never.
  Batches stopped;
  stopped.names = {"a", "b", "c", "d"};
  stopped.stopAt = 3;
  stopped.Run();
  EXPECT_EQ(stopped.runs, (std::vector<std::string>{" -o -qq \"C:\\a.zip\" \"a\" \"b\""}));

  // A failed batch: no further batch, not even the last one.
  Batches failed;
  for (int i = 0; i < 30; ++i) failed.names.push_back(std::string(100, 'n') + std::to_string(i));
  failed.failAt = 1;
  failed.Run();
  EXPECT_EQ(failed.runs.size(), 1u);
  EXPECT_LT(PercentDone, 100);

  // Each name as it stands: a double quote behind a backslash, blanks at its ends kept.
  Batches exact;
  exact.names = {"quo\"te.txt", " lead", "trail "};
  exact.Run();
  EXPECT_EQ(exact.runs,
            (std::vector<std::string>{" -o -qq \"C:\\a.zip\" \"quo\\\"te.txt\" \" lead\" \"trail \""}));
  EXPECT_TRUE(exact.refused.empty());
}

TEST(PasswordRetry, TheCommandNamesTheBadThenTheSkippedMembers) {
  const GuiString base = "/nofix /ext=all /dir /over=all \"C:\\a.zip\"";
  EXPECT_STREQ(PasswordRetryCommand("pw", base, "", "\"A.TXT\" \"B\\C.TXT\"").text(),
               "/pass=pw /nofix /ext=all /dir /over=all \"C:\\a.zip\" \"A.TXT\" \"B\\C.TXT\"");
  EXPECT_STREQ(PasswordRetryCommand("pw", base, " \"W.TXT\" ", "\"S.TXT\"").text(),
               "/pass=pw /nofix /ext=all /dir /over=all \"C:\\a.zip\" \"W.TXT\" \"S.TXT\"");
}

TEST(ProgressDisplays, ElapsedTimeAndFileCount) {
  struct Case {
    LONG seconds;
    const char* separator;
    const char* text;
  };
  const Case cases[] = {
      {0, ":", "0:00"},          {59, ":", "0:59"},        {60, ":", "1:00"},
      {3599, ":", "59:59"},      {3600, ":", "1:00:00"},   {86400, ":", "1 Days 0: 0:00"},
      {90061, ":", "1 Days 1: 1:01"}, {3600, ".", "1.00.00"}, {7, ":", "0:07"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(ElapsedTimeText(c.seconds, c.separator).text(), c.text) << c.seconds;
  EXPECT_STREQ(FileCountText(0, 0).text(), "File 0 of 0");
  EXPECT_STREQ(FileCountText(3, 12).text(), "File 3 of 12");
}

TEST(UnZipWindowRules, DirectoryPickerAndProgressThreshold) {
  EXPECT_STREQ(SelectDirStartPattern("C:\\OUT\\").text(), "C:\\OUT\\*");
  EXPECT_STREQ(SelectDirStartPattern(" C:\\OUT ").text(), "C:\\OUT\\*");
  EXPECT_STREQ(SelectDirStartPattern("").text(), "*");
  EXPECT_STREQ(SelectDirPicked("D:\\").text(), "D:\\");
  EXPECT_STREQ(SelectDirPicked("D:\\X\\").text(), "D:\\X");
  EXPECT_FALSE(ExtractionShowsProgress(true, 50, ""));
  EXPECT_TRUE(ExtractionShowsProgress(true, 51, ""));
  EXPECT_FALSE(ExtractionShowsProgress(false, 400, "50 selected, 9 bytes"));
  EXPECT_TRUE(ExtractionShowsProgress(false, 400, "51 selected, 9 bytes"));
}

TEST(ViewRules, ViewProgramSplitsAtTheFirstSwitchAfterABlank) {
  struct Case {
    const char* setting;
    const char* program;
    const char* arguments;
  };
  const Case cases[] = {
      {"E.exe", "E.exe", " "},
      {"E.exe /r", "E.exe", " /r "},
      {" E.exe  /r /x ", "E.exe", " /r /x  "},
      {"/usr/bin/gedit", "/usr/bin/gedit", " "},
      {"/usr/bin/gedit /new", "/usr/bin/gedit", " /new "},
      {"Z:\\usr\\bin\\gedit", "Z:\\usr\\bin\\gedit", " "},
      {"Z:/usr/bin/gedit --new -s", "Z:/usr/bin/gedit", " --new -s "},
      {"ed-it /x -y", "ed-it", " /x -y "},
      {"C:\\My Tools\\ed.exe /v", "\"C:\\My Tools\\ed.exe\"", " /v "},
      {"", "", " "},
  };
  for (const Case& c : cases) {
    const ViewCommand command = SplitViewProgram(c.setting);
    EXPECT_STREQ(command.program.text(), c.program) << c.setting;
    EXPECT_STREQ(command.arguments.text(), c.arguments) << c.setting;
  }
}

TEST(ViewRules, CopyNamesStayInsideTheWorkDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"docs/read me.txt", "read me.txt"}, {"plain.txt", "plain.txt"},
      {"a\\b.txt", "b.txt"},              {"C:x.txt", "x.txt"},
      {"x/..", "__"},                      {"..", "__"},
      {"a/.", "__"},                       {"../up.txt", "up.txt"},
      {"-dash", "-dash"},                  {"a&b|c>d<.txt", "a&b_c_d_.txt"},
      {"star*?.txt", "star__.txt"},        {"it's \"q\".txt", "it's _q_.txt"},
  };
  for (const auto& [member, name] : cases) EXPECT_STREQ(ViewFileName(member).text(), name) << member;
}

TEST(ViewRules, ProgramMembersAndContains) {
  const GuiString pad(std::string(28, ' ').c_str());
  const std::pair<const char*, bool> cases[] = {
      {"setup.exe", true},     {"SETUP.EXE.txt", true}, {"tool.Cmd", true},
      {"x.btm", true},         {"run.sh", true},        {"app.desktop", true},
      {"script.PY", true},     {"readme.txt", false},   {"a.shtml", false},
      {"sh/notes", false},
  };
  for (const auto& [name, program] : cases)
    EXPECT_EQ(NamesProgramFile(pad + name), program) << name;
  // The column before the name does not count.
  EXPECT_FALSE(NamesProgramFile(GuiString("  .EXE") + pad + "plain.txt"));
  EXPECT_EQ(Contains("Read Me - System Editor", "system editor"), 1);
  EXPECT_EQ(Contains("abc", "abcd"), 0);
  EXPECT_EQ(Contains("", "a"), 0);
  EXPECT_EQ(Contains("a", ""), 0);
  EXPECT_EQ(Contains(GuiString(), "a"), 0);
}

}  // namespace
