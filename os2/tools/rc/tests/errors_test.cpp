// The os2rc program on bad scripts: an error naming file and line on standard error,
// exit code 1, and no output file (an older one is removed). Each case runs the real
// program in a temporary directory of its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

// Runs the built compiler as a child process and judges it from outside, by its exit code, its
// standard error and the files it leaves. Each test writes scripts into a temporary directory and
// hands their host paths to RunCompiler, which waits for the child and collects the result. The
// codes expected are 0 for success even with warnings, 1 for a script that is wrong or unreadable,
// and 2 for a bad command line.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
  // Stays -1 if the program could not be started, and is -1 too if a signal ended it, so neither
  // can pass for an expected code.
  int exitCode = -1;
  std::string errors;  // standard error
};

RunResult RunCompiler(const testsupport::TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), OS2RC_PATH);
  // These pointers lead into the strings of args, so they are taken only after the insertion
  // above, which moves the strings. args must then stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string errPath = dir.Host("stderr.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 2 of the child goes to the file. O_TRUNC matters because one test runs the program
  // several times in the same directory.
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  RunResult run;
  if (posix_spawn(&pid, OS2RC_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read only after waitpid, when the child has written everything.
  std::ifstream in(errPath);
  run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

const char kHeader[] = "#include \"os2/pmstyles.h\"\n";

TEST(Os2rc, BadScriptsFailWithFileAndLineAndWriteNothing) {
  const struct {
    const char* what;
    std::string script;
    std::string where;  // "bad.rc:line: error: "
    std::string message;
  } cases[] = {
      {"unknown keyword", std::string(kHeader) + "\nFROBNICATE 1\n", "bad.rc:3",
       "unknown keyword 'FROBNICATE'"},
      {"unterminated string", "STRINGTABLE\nBEGIN\n  1 \"no end\nEND\n", "bad.rc:3",
       "unterminated string"},
      {"missing END", std::string(kHeader) + "MENU 1\nBEGIN\n  MENUITEM \"a\", 2\n", "bad.rc:3",
       "missing END for this BEGIN"},
      {"undefined symbol", "STRINGTABLE\nBEGIN\n  IDS_MISSING, \"x\"\nEND\n", "bad.rc:3",
       "undefined symbol 'IDS_MISSING'"},
      {"bad number", "RCDATA 1\nBEGIN\n  12x4\nEND\n", "bad.rc:3", "bad number '12x4'"},
      {"missing file", "\nBITMAP 5 \"absent.png\"\n", "bad.rc:2", "cannot open 'absent.png'"},
      {"not a PNG", "ICON 5 notpng.png\n", "bad.rc:1", "'notpng.png' is not a PNG file"},
      {"duplicate id", "STRINGTABLE\nBEGIN\n  1, \"a\"\n  2, \"b\"\n  1, \"c\"\nEND\n", "bad.rc:5",
       "duplicate RT_STRING id 1 (first at "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const testsupport::TempDir dir("os2rc-test");
    dir.Put("bad.rc", c.script);
    dir.Put("notpng.png", "GIF89a: certainly not a PNG, long enough to pass a size check");
    // With an old output in place, the last check shows that a failed run removes it, not just
    // that it writes none.
    dir.Put("out.cpp", "// left from an earlier build\n");
    RunResult run =
        RunCompiler(dir, {dir.Host("bad.rc"), "-o", dir.Host("out.cpp"), "-I", OS2_INCLUDE_DIR});
    EXPECT_EQ(run.exitCode, 1);
    // The directory before bad.rc changes from run to run, so the search starts at the file name.
    // For the same reason the duplicate id message stops at "first at ".
    EXPECT_NE(run.errors.find(c.where + ": error: " + c.message), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(dir.Host("out.cpp")));
  }
}

TEST(Os2rc, GoodScriptWritesSourceDependenciesAndWarnings) {
  const testsupport::TempDir dir("os2rc-test");
  dir.Put("good.rc", std::string(kHeader) + "ACCELTABLE 1\nBEGIN\n  \"a\", 5\n  \"a\", 6\nEND\n");
  RunResult run = RunCompiler(dir, {dir.Host("good.rc"), "-o", dir.Host("out.cpp"), "--library",
                                    "-I", OS2_INCLUDE_DIR, "--depfile", dir.Host("out.d")});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.errors.find("good.rc:5: warning: "), std::string::npos) << run.errors;
  std::ifstream source(dir.Host("out.cpp"));
  std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("os2_resource_table()"), std::string::npos);
  std::ifstream deps(dir.Host("out.d"));
  std::string depText((std::istreambuf_iterator<char>(deps)), std::istreambuf_iterator<char>());
  // The dependency list must name included headers too.
  EXPECT_NE(depText.find("os2/pmstyles.h"), std::string::npos) << depText;
}

TEST(Os2rc, BadCommandLinesExitWithTwo) {
  const testsupport::TempDir dir("os2rc-test");
  dir.Put("good.rc", "STRINGTABLE BEGIN 1 \"x\" END\n");
  // No arguments, no output, -o without its value, and an unknown option. The script itself is
  // valid, so only the command line can be at fault.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {dir.Host("good.rc")},
      {dir.Host("good.rc"), "-o"},
      {dir.Host("good.rc"), "-o", dir.Host("out.cpp"), "--frobnicate"},
  };
  for (const auto& args : lines) {
    RunResult run = RunCompiler(dir, args);
    EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(args);
    EXPECT_NE(run.errors.find("usage: os2rc"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(dir.Host("out.cpp")));
  // This command line is well formed, so an unreadable script gives 1 and not 2.
  RunResult unreadable = RunCompiler(dir, {dir.Host("absent.rc"), "-o", dir.Host("out.cpp")});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_NE(unreadable.errors.find("absent.rc: error: cannot read"), std::string::npos)
      << unreadable.errors;
}

}  // namespace
