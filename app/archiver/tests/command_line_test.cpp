// Names as arguments of the real UnZip and Zip, run through RunProg, so the layer's
// argument splitting and drive-form translation stand between the text and the archiver.
#include "archiver/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/startup.h"
#include "archiver/run_prog.h"
#include "os2/host.h"
#include "testsupport/running_readers.h"
#include "testsupport/temp_home.h"
#include "testsupport/zip_members.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const GuiString& value) { return value.isNothing() ? "<Nothing>" : value.text(); }

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.emplace("command-line-test");
    root_ = home_->path();
    for (const char* dir : {"work", "arch", "src"}) fs::create_directories(root_ + "/" + dir);
    ASSERT_TRUE(home_->Enter());
    WorkDirectory = "C:\\work";
    ErrorFile = "C:\\work\\~error.tmp";
    OutputFile = "C:\\work\\~output.tmp";
    CrLf = "\r\n";
    InstanceNumber = 3;
    ASSERT_TRUE(readers_.Start());
  }
  void TearDown() override {
    readers_.Stop();
    home_.reset();
  }

  void Put(const std::string& rel, const std::string& text) const { home_->Put(rel, text); }
  std::string Get(const std::string& rel) const { return home_->Get(rel); }
  // An archive of every file under src/, made by the real zip (host names as they stand).
  void ZipSource(const std::string& archive) const {
    const std::string command =
        "cd '" + root_ + "/src' && zip -qr '" + root_ + "/arch/" + archive + "' -- .";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // The output of one run of a host program through RunProg.
  std::string Run(const char* program, const GuiString& parameters, LONG* result = nullptr) {
    const LONG rc = RunProg(program, parameters, "", "C:\\work\\out.txt", ErrorFile);
    if (result) *result = rc;
    return Get("work/out.txt");
  }
  std::string Names(const GuiString& archiveArgument) {
    return Run("Z:\\usr\\bin\\unzip", GuiString("-Z1 ") + archiveArgument);
  }

  std::optional<testsupport::TempHome> home_;
  std::string root_;
  RunningReaders readers_;
};

// Member names that UnZip or Zip would read as a pattern, an option or a drive path, each
// beside names its unescaped form would also match.
const char* const kAwkwardMembers[] = {
    "[ab]", "a", "b", "*", "?", "x]y", "-d", "-", "p\\q", "e\\", "C:\\x", "C:/x", "a b", "\xC3\xBC.txt",
};

TEST_F(CommandLineTest, AMemberNameMatchesOnlyItselfInUnZipAndZip) {
  for (const char* name : kAwkwardMembers) Put(std::string("src/") + name, name);
  ZipSource("m.zip");
  const GuiString archive = CommandLineArgument("C:\\arch\\m.zip", ArgumentUse::Archive);
  const std::string everything = Names(archive);
  const auto all = std::count(everything.begin(), everything.end(), '\n');
  for (const char* name : kAwkwardMembers) {
    const GuiString member = CommandLineArgument(name, ArgumentUse::Member);
    ASSERT_FALSE(member.isNothing()) << name;
    EXPECT_EQ(Run("Z:\\usr\\bin\\unzip", GuiString("-Z1 ") + archive + " " + member),
              std::string(name) + "\n")
        << Text(member);

    fs::copy_file(root_ + "/arch/m.zip", root_ + "/arch/d.zip", fs::copy_options::overwrite_existing);
    LONG rc = -1;
    Run("Z:\\usr\\bin\\zip", GuiString("-d ") +
                                 CommandLineArgument("C:\\arch\\d.zip", ArgumentUse::ZipArchive) +
                                 " " + member,
        &rc);
    EXPECT_EQ(rc, 0) << Text(member);
    const std::string left = Names(CommandLineArgument("C:\\arch\\d.zip", ArgumentUse::Archive));
    EXPECT_EQ(left.find(std::string("\n") + name + "\n"), std::string::npos) << name << "\n" << left;
    EXPECT_EQ(std::count(left.begin(), left.end(), '\n'), all - 1) << Text(member) << "\n" << left;
  }
}

// Lines of a list file that Zip reads with "-@": each deletes exactly its own member, and
// the blanks around a name stay part of it.
TEST_F(CommandLineTest, AListFileLineMatchesOnlyItsOwnMember) {
  std::vector<std::string> members(std::begin(kAwkwardMembers), std::end(kAwkwardMembers));
  members.insert(members.end(), {" a", "a "});
  for (const std::string& name : members) Put("src/" + name, name);
  ZipSource("l.zip");
  std::string lines;
  for (const std::string& name : members) {
    if (name == "a" || name == "b" || name == "a ") continue;
    const GuiString entry = ListFileEntry(name.c_str(), ArgumentUse::Member);
    ASSERT_FALSE(entry.isNothing()) << name;
    lines += std::string(entry.text()) + "\n";
  }
  Put("work/list.txt", lines);
  const LONG rc = RunProg("Z:\\usr\\bin\\zip",
                          GuiString("-d ") +
                              CommandLineArgument("C:\\arch\\l.zip", ArgumentUse::ZipArchive) +
                              " -@",
                          "C:\\work\\list.txt", "nul", ErrorFile);
  EXPECT_EQ(rc, 0);
  std::istringstream left(Names(CommandLineArgument("C:\\arch\\l.zip", ArgumentUse::Archive)));
  std::vector<std::string> kept;
  for (std::string line; std::getline(left, line);) kept.push_back(line);
  std::sort(kept.begin(), kept.end());
  // "C:/" is the folder entry of "C:/x".
  EXPECT_EQ(kept, (std::vector<std::string>{"C:/", "a", "a ", "b"}));
  // A line end cannot stand on a line, in the text or in the host's bytes it stands for;
  // a double quote and a tab can.
  EXPECT_TRUE(ListFileEntry("x\ny", ArgumentUse::Member).isNothing());
  EXPECT_TRUE(ListFileEntry("x\ry", ArgumentUse::Member).isNothing());
  EXPECT_TRUE(ListFileEntry("x\xEF\x80\x8Ay", ArgumentUse::File).isNothing());
  EXPECT_EQ(Text(ListFileEntry("a\"b\tc", ArgumentUse::Member)), "a\"b\tc");
}

// Host file names that OS/2 names cannot hold, given to Zip in their drive form as the
// file list shows them: on list lines and on the command line (where the names with a
// line end must go), Zip stores each one's own bytes, as an independent reader sees them.
TEST_F(CommandLineTest, ZipIsGivenTheHostsOwnBytesOfEveryName) {
  const std::vector<std::string> onLines = {"q\"uote",  "back\\slash", "C:\\drive\\name", "tab\there",
                                            "-lead",     "*?|<>",       " both ",           "bad\xFF"};
  const std::vector<std::string> onTheCommandLine = {"new\nline", "cr\rname", "-T x\"y\\"};
  std::map<std::string, std::string> expected;
  std::string lines;
  GuiString arguments;
  for (const auto* names : {&onLines, &onTheCommandLine}) {
    for (const std::string& host : *names) {
      Put("arch/" + host, "data of " + host);
      expected[host] = "data of " + host;
      std::string os2;
      ASSERT_TRUE(Os2PathFromHost(root_ + "/arch/" + host, os2)) << host;
      const GuiString relative = GuiString(os2.substr(std::string("C:\\arch\\").size()));
      if (names == &onTheCommandLine) {
        arguments += " " + ProgramArgument(relative, ArgumentUse::File);
        continue;
      }
      const GuiString line = ListFileEntry(relative, ArgumentUse::File);
      ASSERT_FALSE(line.isNothing()) << host;
      lines += std::string(line.text()) + "\n";
    }
  }
  Put("work/list.txt", lines);
  RunProgStart start;
  start.directory = "C:\\arch";
  const GuiString head =
      GuiString("-q ") + ProgramArgument("C:\\out.zip", ArgumentUse::ZipArchive) + " -@";
  start.literalFrom = GuiLen(head);
  EXPECT_EQ(RunProg("Z:\\usr\\bin\\zip", head + arguments, "C:\\work\\list.txt", "nul", ErrorFile,
                    start),
            0)
      << Get("work/~error.tmp");
  EXPECT_EQ(testsupport::ZipMembers(root_ + "/out.zip"), expected);
}

// A program's own C runtime is the only reader of RunProg's parameters: every character
// but NUL reaches it inside one argument.
TEST_F(CommandLineTest, AProgramArgumentCarriesEveryCharacter) {
  std::string echo = std::string("Z:") + FAKE_ARCHIVER;
  std::replace(echo.begin(), echo.end(), '/', '\\');
  for (const char* text : {"a\"b", "\"", "x\\\"y\\", "line\nend\r", "\ttab ", " both "}) {
    const GuiString argument = ProgramArgument(text, ArgumentUse::Text);
    EXPECT_EQ(Run(echo.c_str(), GuiString("first ") + argument + " last"),
              std::string("arg[first]\narg[") + text + "]\narg[last]\n")
        << Text(argument);
  }
  EXPECT_TRUE(ProgramArgument("", ArgumentUse::Member).isNothing());
}

TEST_F(CommandLineTest, AnArchiveNameListsOnlyItsOwnArchive) {
  Put("src/inner.txt", "1");
  fs::create_directories(root_ + "/arch/[d]");
  for (const char* name : {"a.zip", "b.zip", "[ab].zip", "-v.zip", "[d]/[ab].zip"}) ZipSource(name);
  Put("src/own.txt", "2");
  ZipSource("[ab].zip");
  ZipSource("[d]/[ab].zip");
  ZipSource("-v.zip");
  ASSERT_TRUE(home_->Enter("arch"));
  const char* const names[] = {
      "C:\\arch\\[ab].zip",
      "C:\\ARCH\\[AB].ZIP",  // cased otherwise: found as the layer finds every name
      "C:\\arch\\[d]\\[ab].zip",
      "-v.zip",  // relative, like an option: its full name
  };
  for (const char* name : names) {
    const GuiString argument = CommandLineArgument(name, ArgumentUse::Archive);
    EXPECT_EQ(Names(argument), "inner.txt\nown.txt\n") << Text(argument);
  }
  // Zip takes the archive's name as it stands.
  LONG rc = -1;
  Run("Z:\\usr\\bin\\zip",
      GuiString("-d ") + CommandLineArgument("C:\\arch\\[ab].zip", ArgumentUse::ZipArchive) +
          " " + CommandLineArgument("own.txt", ArgumentUse::Member),
      &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Names(CommandLineArgument("C:\\arch\\[ab].zip", ArgumentUse::Archive)), "inner.txt\n");
  EXPECT_EQ(Names(CommandLineArgument("C:\\arch\\a.zip", ArgumentUse::Archive)), "inner.txt\n");
  EXPECT_EQ(Text(CommandLineArgument("-v.zip", ArgumentUse::ZipArchive)), "\"C:\\arch\\-v.zip\"");
}

TEST_F(CommandLineTest, AFileNameIsReadFromDiskAsItStands) {
  Put("arch/-q", "dash");
  Put("arch/[f].txt", "class");
  Put("arch/f.txt", "plain");
  ASSERT_TRUE(home_->Enter("arch"));
  LONG rc = -1;
  Run("Z:\\usr\\bin\\zip",
      GuiString("-q ") + CommandLineArgument("C:\\arch\\new.zip", ArgumentUse::ZipArchive) + " " +
          CommandLineArgument("-q", ArgumentUse::File) + " " +
          CommandLineArgument("[f].txt", ArgumentUse::File),
      &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Names(CommandLineArgument("C:\\arch\\new.zip", ArgumentUse::Archive)), "-q\n[f].txt\n");
}

TEST_F(CommandLineTest, TextsReachTheProgramExactly) {
  std::string echo = std::string("Z:") + FAKE_ARCHIVER;
  std::replace(echo.begin(), echo.end(), '/', '\\');
  const struct {
    const char* text;
    std::string seen;
  } texts[] = {
      {"C:\\report dir\\", root_ + "/report dir/"},  // a path on a drive: the host's
      {"a b", "a b"}, {"-T", "-T"}, {"x\\\\", "x\\\\"}, {"", ""}, {"50%", "50%"},
  };
  for (const auto& t : texts) {
    const GuiString argument = CommandLineArgument(t.text, ArgumentUse::Text);
    EXPECT_EQ(Run(echo.c_str(), GuiString("first ") + argument + " last"),
              "arg[first]\narg[" + t.seen + "]\narg[last]\n")
        << Text(argument);
  }
}

TEST_F(CommandLineTest, TextsACommandLineCannotCarryAreRefused) {
  const struct {
    const char* text;
    ArgumentUse use;
  } refused[] = {
      {"a\"b", ArgumentUse::Member}, {"a\"b", ArgumentUse::Text}, {"x\ny", ArgumentUse::File},
      {"x\r", ArgumentUse::Archive}, {"\ttab", ArgumentUse::Member}, {"", ArgumentUse::Member},
      {"", ArgumentUse::File},       {"", ArgumentUse::Archive},
  };
  for (const auto& r : refused)
    EXPECT_TRUE(CommandLineArgument(r.text, r.use).isNothing()) << r.text;
  // The message names the text, its line end shown as "?", on a line of its own.
  EXPECT_EQ(Text(GuiLeft(CommandLineRefusal("x\ny"), 5)), "x?y\r\n");
}

}  // namespace
