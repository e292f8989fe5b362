// The command processor run as a child: COPY, redirection, programs, START and DETACH,
// and names that hold shell characters.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "testsupport/temp_drives.h"
#include "run_program.h"

namespace {

// The name of the program that process pid runs; empty once it has ended (a zombie too).
std::string RunningProgram(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t open = text.find('('), close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 2 >= text.size() ||
      text[close + 2] == 'Z')
    return "";
  return text.substr(open + 1, close - open - 1);
}

class CmdTest : public ::testing::Test {
 protected:
  std::string Home(const std::string& rel = "") const { return drives_.Home(rel); }
  void Put(const std::string& rel, const std::string& text) const {
    TempDrives::Put(Home(rel), text);
  }
  std::string Get(const std::string& rel) const { return TempDrives::Get(Home(rel)); }
  bool Exists(const std::string& rel) const { return TempDrives::Exists(Home(rel)); }
  int Cmd(const std::string& line) const { return RunCmd(line, Home()); }

  TempDrives drives_;
};

TEST_F(CmdTest, CopyForms) {
  struct Case {
    const char* line;
    const char* target;
    const char* expected;
  };
  const Case cases[] = {
      {"COPY \"C:\\a.txt\" \"C:\\new.txt\" 1>nul 2>\"C:\\err.txt\"", "new.txt", "AAA"},
      {"COPY/B \"stub\" + \"arc\" \"prog.exe\" 1>nul 2>\"err.txt\"", "prog.exe", "STUB\x1a\nARC"},
      {"copy \"a.txt\" \"old.txt\"", "old.txt", "AAA"},  // replaces
      {"copy \"user.log\" + \"scan.log\" \"user.log\"", "user.log",
       "U\nS\n"},  // append onto the first
      {"copy a.txt+b.txt joined.txt", "joined.txt", "AAABBB"},
      {"copy \"a.txt\" \"dir\"", "dir/a.txt", "AAA"},
      {"copy \"src\\*.txt\" \"dir\\\"", "dir/one.txt", "1"},
      {"copy \"src\\*.txt\" \"both.txt\"", "both.txt", "12"},  // several matches join into a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove_all(Home());
    std::filesystem::create_directories(Home("dir"));
    std::filesystem::create_directories(Home("src"));
    Put("a.txt", "AAA");
    Put("b.txt", "BBB");
    Put("old.txt", "old contents, longer");
    Put("stub", "STUB\x1a\n");
    Put("arc", "ARC");
    Put("user.log", "U\n");
    Put("scan.log", "S\n");
    Put("src/one.txt", "1");
    Put("src/two.txt", "2");
    EXPECT_EQ(Cmd(c.line), 0);
    EXPECT_EQ(Get(c.target), c.expected);
    if (Exists("err.txt")) {
      EXPECT_EQ(Get("err.txt"), "");
    }
    EXPECT_EQ(Get("src/two.txt"), "2");
  }
}

TEST_F(CmdTest, CopyFailuresKeepTheTarget) {
  Put("a.txt", "AAA");
  Put("t.txt", "keep");
  Put("ro.txt", "read only");
  chmod(Home("ro.txt").c_str(), 0444);
  for (const char* line :
       {"copy \"missing.txt\" \"t.txt\" 2>err.txt", "copy a.txt+missing.txt t.txt 2>err.txt",
        "copy a.txt ro.txt 2>err.txt", "copy t.txt t.txt 2>err.txt", "copy 2>err.txt",
        "copy a.txt t.txt extra.txt 2>err.txt"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Cmd(line), 1);
    EXPECT_NE(Get("err.txt"), "");
    EXPECT_EQ(Get("t.txt"), "keep");
    EXPECT_EQ(Get("ro.txt"), "read only");
  }
  EXPECT_FALSE(Exists("missing.txt"));
  for (const auto& e : std::filesystem::directory_iterator(Home()))
    EXPECT_EQ(e.path().filename().string().rfind("~cpy", 0), std::string::npos) << e.path();
}

TEST_F(CmdTest, RedirectionToFilesAndNul) {
  EXPECT_EQ(Cmd("echo one> out.txt & echo two>>out.txt"), 0);
  EXPECT_EQ(Get("out.txt"), "one\ntwo\n");
  EXPECT_EQ(Cmd("copy missing.txt x.txt 1>nul 2>err.txt"), 1);
  EXPECT_NE(Get("err.txt").find("SYS0002"), std::string::npos);
  EXPECT_EQ(Cmd("copy missing.txt x.txt >both.txt 2>&1"), 1);
  EXPECT_NE(Get("both.txt").find("SYS0002"), std::string::npos);
  EXPECT_NE(Get("both.txt").find("file(s) copied"), std::string::npos);
  EXPECT_EQ(Cmd("Dir *. > nul 2>nul"), 1);  // no name without an extension yet
  Put("noext", "");
  EXPECT_EQ(Cmd("Dir *. > nul"), 0);
  EXPECT_EQ(Cmd("echo x 2>NUL: 1>NUL"), 0);
  EXPECT_FALSE(Exists("nul"));
  EXPECT_FALSE(Exists("NUL"));
  // A redirection that cannot be opened runs nothing; a pipe is refused.
  EXPECT_EQ(Cmd("copy a b > \"C:\\no\\such\\dir\\f\""), 1);
  EXPECT_EQ(Cmd("echo a | touch \"C:\\piped\""), 1);
  EXPECT_FALSE(Exists("piped"));
}

TEST_F(CmdTest, ProgramsRunByArgumentVector) {
  // touch is found along PATH; the drive path becomes the host path.
  EXPECT_EQ(Cmd("touch \"C:\\made by touch\""), 0);
  EXPECT_TRUE(Exists("made by touch"));
  EXPECT_EQ(Cmd("false"), 1);
  EXPECT_EQ(Cmd("false || touch second"), 0);
  EXPECT_TRUE(Exists("second"));
  EXPECT_EQ(Cmd("false && touch third"), 1);
  EXPECT_FALSE(Exists("third"));
  EXPECT_EQ(Cmd("no-such-program-here 2>err.txt"), 1);
  EXPECT_NE(Get("err.txt").find("SYS1041"), std::string::npos);
  // A command file runs line by line with its arguments; a bare name is looked for
  // along PATH only, never in the current directory.
  Put("job.cmd", "@echo off\r\necho %0>>%2.log\r\ncopy %1 %2 >nul\r\n");
  EXPECT_EQ(Cmd("job a.cmdin b.out 2>nul"), 1);
  EXPECT_EQ(Cmd(".\\job a.cmdin b.out 2>nul"), 1);  // the copy fails: its source is missing
  Put("a.cmdin", "data");
  EXPECT_EQ(Cmd("C:\\job.cmd a.cmdin b.out"), 0);
  EXPECT_EQ(Get("b.out"), "data");
}

TEST_F(CmdTest, StartAndDetachLeaveTheProgramRunning) {
  EXPECT_EQ(Cmd("Start /F /N touch \"C:\\started file\""), 0);
  EXPECT_TRUE(Eventually([&] { return Exists("started file"); }));
  EXPECT_EQ(Cmd("start \"A title\" /WIN /C touch titled"), 0);
  EXPECT_TRUE(Eventually([&] { return Exists("titled"); }));
  EXPECT_EQ(Cmd("detach touch detached > pid.txt"), 0);
  EXPECT_TRUE(Eventually([&] { return Exists("detached"); }));
  EXPECT_EQ(Get("pid.txt").rfind("The Process Identification Number is ", 0), 0u);
  // Detached from the caller: the command has ended while the long program still runs.
  EXPECT_EQ(Cmd("detach sleep 60 > long.txt"), 0);
  const std::string said = Get("long.txt");
  const int pid = std::atoi(said.substr(said.rfind(' ') + 1).c_str());
  ASSERT_GT(pid, 0) << said;
  EXPECT_EQ(RunningProgram(pid), "sleep") << said;
  if (RunningProgram(pid) == "sleep") ::kill(pid, SIGKILL);
  EXPECT_EQ(Cmd("Start /F /N no-such-viewer x 2>nul"), 1);
  EXPECT_EQ(Cmd("start /F 2>nul"), 1);
}

TEST_F(CmdTest, ShellCharactersInNamesAreNames) {
  const char* names[] = {"x;touch pwned", "$(touch pwned)", "`touch pwned`", "a&b&touch pwned",
                         "q'x' pwned"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Put(name, "N");
    const std::string quoted = std::string("\"") + name + "\"";
    EXPECT_EQ(Cmd("copy " + quoted + " " + quoted + ".copy 1>nul 2>nul"), 0);
    EXPECT_EQ(Get(std::string(name) + ".copy"), "N");
    EXPECT_EQ(Cmd("dir " + quoted + " >nul"), 0);
    EXPECT_EQ(Cmd("Start /F /N ls " + quoted), 0);
    EXPECT_EQ(RunProgram("Attrib.exe", {"+r", name}, Home()), 0);
    EXPECT_EQ(RunProgram("cmd.exe", {"/c", "detach", "ls", name}, Home()), 0);
  }
  // A quote in a file name's place ends the name; what follows is the next word.
  EXPECT_EQ(Cmd("copy \"a.txt\"\" ; touch pwned\" 1>nul 2>nul"), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(Exists("pwned"));
}

}  // namespace
