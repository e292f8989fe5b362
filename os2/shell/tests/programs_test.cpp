// The system programs run as children: Attrib.exe, xcopy.exe, ping.exe and Print.com.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/temp_drives.h"
#include "run_program.h"
#include "spooler.h"

namespace {

class ProgramsTest : public ::testing::Test {
 protected:
  std::string Home(const std::string& rel = "") const { return drives_.Home(rel); }
  void Put(const std::string& rel, const std::string& text) const {
    TempDrives::Put(Home(rel), text);
  }
  std::string Get(const std::string& rel) const { return TempDrives::Get(Home(rel)); }
  int Run(const std::string& program, const std::vector<std::string>& args) const {
    return RunProgram(program, args, Home());
  }
  // Looks at a link itself, not its target, and at the owner's mode bit, which unlike access()
  // gives the same answer for root. A missing file counts as not writable.
  static bool Writable(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
  }

  TempDrives drives_{"D:=@/outside"};
};

TEST_F(ProgramsTest, AttribClearsAndSetsReadOnlyBelowTheDirectoryOnly) {
  std::filesystem::create_directories(Home("eval/sub"));
  std::filesystem::create_directories(drives_.root() + "/outside/dir");
  TempDrives::Put(drives_.root() + "/outside/file", "x");
  TempDrives::Put(drives_.root() + "/outside/dir/inner", "x");
  Put("eval/top.txt", "t");
  Put("eval/.hidden", "h");
  Put("eval/sub/deep.txt", "d");
  // One link leads to a file and one to a directory, so both changing a link's target and
  // descending through a link would show up outside.
  symlink((drives_.root() + "/outside/file").c_str(), Home("eval/link").c_str());
  symlink((drives_.root() + "/outside/dir").c_str(), Home("eval/sub/dirlink").c_str());
  const std::vector<std::string> inside = {"eval/top.txt", "eval/.hidden", "eval/sub/deep.txt"};

  EXPECT_EQ(Run("Attrib.exe", {"+r", "C:\\eval\\*.*", "/s"}), 0);
  for (const std::string& rel : inside) EXPECT_FALSE(Writable(Home(rel))) << rel;
  // Links are neither changed nor followed.
  EXPECT_TRUE(Writable(drives_.root() + "/outside/file"));
  EXPECT_TRUE(Writable(drives_.root() + "/outside/dir/inner"));

  // As the evaluation clean-up passes it through the command processor (the quoted
  // directory, then \*.* /s), and with a host path, the form a session's argument takes.
  setenv("PATH", (std::string(OS2_BIN_DIR) + ":" + getenv("PATH")).c_str(), 1);
  // The command is a single argument, so cmd.exe itself must join the quoted directory with \*.*
  // and take 2>err.txt as a redirection.
  EXPECT_EQ(Run("cmd.exe", {"/c", "Attrib.exe -s -h -r \"C:\\eval\"\\*.* /s 2>err.txt"}), 0);
  EXPECT_EQ(Get("err.txt"), "");
  for (const std::string& rel : inside) EXPECT_TRUE(Writable(Home(rel))) << rel;
  // Setting the files read-only again first makes the clearing that follows prove a change.
  EXPECT_EQ(Run("Attrib.exe", {"+r", Home("eval") + "/*.*", "/s"}), 0);
  for (const std::string& rel : inside) EXPECT_FALSE(Writable(Home(rel))) << rel;
  EXPECT_EQ(Run("Attrib.exe", {"-r", Home("eval") + "/*.*", "/s"}), 0);
  for (const std::string& rel : inside) EXPECT_TRUE(Writable(Home(rel))) << rel;
  Put("eval/plain", "p");
  EXPECT_EQ(Run("Attrib.exe", {"+h", "+s", "-a", "C:\\eval\\plain"}),
            0);  // changes nothing on disk
  EXPECT_TRUE(TempDrives::Exists(Home("eval/plain")));
  EXPECT_TRUE(Writable(Home("eval/plain")));

  // Folders cleared with /D may be listed, changed and entered by their owner again, those
  // below a folder that was closed included.
  std::filesystem::create_directories(Home("eval/closed/inner"));
  // The inner folder is closed first, since chmod could no longer reach it through a closed parent
  // unless run as root. Attrib.exe faces the reverse: it has to open the parent before it can go
  // down.
  chmod(Home("eval/closed/inner").c_str(), 0);
  chmod(Home("eval/closed").c_str(), 0);
  EXPECT_EQ(Run("Attrib.exe", {"-r", "C:\\eval\\*.*", "/s", "/d"}), 0);
  for (const char* rel : {"eval/closed", "eval/closed/inner", "eval/sub"}) {
    struct stat st;
    ASSERT_EQ(stat(Home(rel).c_str(), &st), 0) << rel;
    EXPECT_EQ(st.st_mode & S_IRWXU, mode_t(S_IRWXU)) << rel;
  }

  EXPECT_EQ(Run("Attrib.exe", {"-r", "C:\\eval\\none*.x"}), 1);
  EXPECT_EQ(Run("Attrib.exe", {"-r", "C:\\no\\such\\*.*"}), 1);
  EXPECT_EQ(Run("Attrib.exe", {"/q", "C:\\eval\\*.*"}), 1);
}

TEST_F(ProgramsTest, XcopyReplacesTheTarget) {
  // The new text is shorter than the old one, 13 against 21 characters, so a target that was not
  // truncated would keep a visible tail.
  Put("work.~xx", "two-up output");
  Put("readme.txt", "original text, longer");
  EXPECT_EQ(Run("xcopy.exe", {"C:\\work.~xx", "C:\\readme.txt"}), 0);
  EXPECT_EQ(Get("readme.txt"), "two-up output");
  std::filesystem::create_directories(Home("into"));
  EXPECT_EQ(Run("xcopy.exe", {"C:\\*.txt", "C:\\into"}), 0);
  EXPECT_EQ(Get("into/readme.txt"), "two-up output");
  // The exit codes tell the failures apart: 1 for a missing source, 5 for a file copied onto
  // itself, 4 for absent arguments.
  EXPECT_EQ(Run("xcopy.exe", {"C:\\missing", "C:\\x"}), 1);
  EXPECT_EQ(Run("xcopy.exe", {"C:\\readme.txt", "C:\\readme.txt"}), 5);
  EXPECT_EQ(Run("xcopy.exe", {}), 4);
}

TEST_F(ProgramsTest, PingRunsTheHostPingOrSaysItIsMissing) {
  const bool hostPing = access("/usr/bin/ping", X_OK) == 0 || access("/bin/ping", X_OK) == 0;
  const int code = Run("ping.exe", {"127.0.0.1", "56", "1"});
  // 127 is the shell convention for a command not found; any other code passes, so the test does
  // not depend on whether the address answers.
  if (hostPing)
    EXPECT_NE(code, 127);
  else
    EXPECT_EQ(code, 127);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {}, {"-c"}, {"host", "big"}, {"host", "56", "1", "extra"}})
    EXPECT_EQ(Run("ping.exe", bad), 2);
}

TEST_F(ProgramsTest, PrintSendsTheFileBytesToThePort) {
  // Must come before the port is written: the test and Print.com, a separate process, share the
  // entry only through this profile.
  setenv("SYSTEM_INI", Home("OS2SYS.INI").c_str(), 1);
  ASSERT_TRUE(os2::shell::WritePortDestination("LPT2", "file:C:\\lpt2.prn"));
  // The explicit length of 11 keeps the NUL byte in the string, and the literal is split because
  // \x1bE would be read as one longer hex escape.
  const std::string bytes(
      "\x1b"
      "E\r\nline\x0c\x00\xff",
      11);
  Put("job.pcl", bytes);
  EXPECT_EQ(Run("Print.com", {"/D:LPT2", "C:\\job.pcl"}), 0);
  // A file port appends, so equality also shows that the bytes were sent just once.
  EXPECT_EQ(Get("lpt2.prn"), bytes);
  EXPECT_EQ(Run("Print.com", {"/D:LPT2", "C:\\missing.pcl"}), 1);
  EXPECT_EQ(Run("Print.com", {"/D:LPT2"}), 2);
}

}  // namespace
