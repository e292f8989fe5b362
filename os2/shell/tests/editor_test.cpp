// The kinds of program files, the sessions START gives them, and E.exe, the system editor,
// which opens files in the desktop's text editor and never runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/temp_drives.h"
#include "os2.h"
#include "os2/host.h"
#include "run_program.h"
#include "text_editor.h"

namespace {

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PATH", (Home("path") + ":" + getenv("PATH")).c_str(), 1);
    std::filesystem::create_directories(Home("path"));
    // The desktop's file-type choices live in the test's own folders only.
    setenv("XDG_CONFIG_HOME", Home("config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", Home("none").c_str(), 1);
    setenv("XDG_DATA_HOME", Home("data").c_str(), 1);
    setenv("XDG_DATA_DIRS", Home("none").c_str(), 1);
    std::filesystem::create_directories(Home("config"));
    std::filesystem::create_directories(Home("data/applications"));
    unsetenv("OS2_TERMINAL_COMMAND");
  }
  void TearDown() override {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME",
                             "XDG_DATA_DIRS", "OS2_TERMINAL_COMMAND"})
      unsetenv(name);
    if (!display_.empty()) setenv("DISPLAY", display_.c_str(), 1);
    if (!wayland_.empty()) setenv("WAYLAND_DISPLAY", wayland_.c_str(), 1);
  }
  // No display: without OS2_TERMINAL_COMMAND the host then has no terminal.
  void WithoutDisplay() {
    for (auto [name, kept] : {std::pair{"DISPLAY", &display_}, {"WAYLAND_DISPLAY", &wayland_}}) {
      if (const char* value = getenv(name)) *kept = value;
      unsetenv(name);
    }
  }
  std::string display_, wayland_;
  std::string Home(const std::string& rel = "") const { return drives_.Home(rel); }
  static std::string Os2Name(const std::string& host) {
    std::string name;
    EXPECT_TRUE(Os2PathFromHost(host, name)) << host;
    return name;
  }
  // A script that appends its arguments, one a line, and "--" to the log.
  void Recorder(const std::string& rel, const std::string& log) const {
    TempDrives::Put(Home(rel), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                   Home(log) + "'; done\necho -- >> '" + Home(log) + "'\n");
    chmod(Home(rel).c_str(), 0755);
  }
  std::string Log(const std::string& rel) const { return TempDrives::Get(Home(rel)); }
  // A terminal that records its arguments, then runs the program after its "-e".
  void Terminal(const std::string& rel, const std::string& log) const {
    TempDrives::Put(Home(rel), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                   Home(log) + "'; done\necho -- >> '" + Home(log) +
                                   "'\nshift\nexec \"$@\"\n");
    chmod(Home(rel).c_str(), 0755);
  }
  void Launcher(const std::string& id, const std::string& exec, bool terminal) const {
    TempDrives::Put(Home("data/applications/" + id),
                    "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec +
                        (terminal ? "\nTerminal=true\n" : "\n"));
  }

  TempDrives drives_;
};

TEST_F(EditorTest, ProgramKindsComeFromTheFilesThemselves) {
  TempDrives::Put(Home("script.sh"), "#!/bin/sh\nexit 0\n");
  TempDrives::Put(Home("old.exe"), std::string("MZ\x90\0\3\0", 6));
  TempDrives::Put(Home("notes.txt"), "plain text");
  struct Case {
    std::string name;
    APIRET rc;
    ULONG type;
  };
  const std::string bin = Os2Name(OS2_BIN_DIR);
  const Case cases[] = {
      {bin + "\\E.exe", NO_ERROR, FAPPTYP_WINDOWAPI | FAPPTYP_32BIT},    // marked windowed
      {bin + "\\E", NO_ERROR, FAPPTYP_WINDOWAPI | FAPPTYP_32BIT},        // ".exe" tried
      {bin + "\\Quillarn", NO_ERROR, FAPPTYP_WINDOWAPI | FAPPTYP_32BIT}, // links the X library
      {bin + "\\cmd.exe", NO_ERROR, FAPPTYP_WINDOWCOMPAT | FAPPTYP_32BIT},
      {"C:\\script.sh", NO_ERROR, FAPPTYP_WINDOWCOMPAT | FAPPTYP_32BIT},
      {"script.sh", NO_ERROR, FAPPTYP_WINDOWCOMPAT | FAPPTYP_32BIT},  // the current directory
      {"C:\\old.exe", NO_ERROR, FAPPTYP_DOS},
      {"C:\\notes.txt", ERROR_BAD_EXE_FORMAT, 0},
      {"C:\\missing.exe", ERROR_FILE_NOT_FOUND, 0},
      {"no-such-program-anywhere", ERROR_FILE_NOT_FOUND, 0},
  };
  for (const Case& c : cases) {
    ULONG type = 0xFFFF;
    EXPECT_EQ(DosQueryAppType(c.name.c_str(), &type), c.rc) << c.name;
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(type, c.type) << c.name;
    }
  }
  ULONG type = 0;
  EXPECT_EQ(DosQueryAppType("", &type), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryAppType("C:\\script.sh", nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(EditorTest, ExecLinesTakeTheFilesForTheirFieldCodes) {
  using Runs = std::vector<std::vector<std::string>>;
  const std::vector<std::string> two = {"/a b.txt", "/c.txt"};
  struct Case {
    const char* exec;
    std::vector<std::string> files;
    Runs runs;
  };
  const Case cases[] = {
      {"ed %F", two, {{"ed", "/a b.txt", "/c.txt"}}},
      {"ed --new %U", two, {{"ed", "--new", "/a b.txt", "/c.txt"}}},
      {"ed %f", two, {{"ed", "/a b.txt"}, {"ed", "/c.txt"}}},
      {"ed --file=%u", {"/x"}, {{"ed", "--file=/x"}}},
      {"ed", two, {{"ed", "/a b.txt", "/c.txt"}}},
      {"ed %f", {}, {{"ed"}}},
      {"\"my ed\" --title=%c %i %k 100%% %F", {"/x"},
       {{"my ed", "--title=Editor", "/apps/ed.desktop", "100%", "/x"}}},
      {"sh -c \"echo \\\"\\$1\\\"\" %f", {"/x"}, {{"sh", "-c", "echo \"$1\"", "/x"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(os2::shell::ExecRuns(c.exec, c.files, "Editor", "/apps/ed.desktop"), c.runs)
        << c.exec;
}

// START gives a text-mode program a terminal window and lets a windowed one start by
// itself; E.exe, found beside the command processor, hands the files to the text editor
// that the file-type choices name (a missing choice skipped) and runs none of them.
TEST_F(EditorTest, StartAndTheSystemEditorOpenFilesWithoutRunningThem) {
  Recorder("path/terminal", "terminal.log");
  Recorder("path/texteditor", "editor.log");
  setenv("OS2_TERMINAL_COMMAND", "terminal", 1);
  TempDrives::Put(Home("config/mimeapps.list"),
                  "[Default Applications]\ntext/plain=gone.desktop;notepad.desktop;\n");
  TempDrives::Put(Home("data/applications/notepad.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Notepad\nExec=texteditor --new %F\n");
  // A file that would leave a mark if it were run.
  TempDrives::Put(Home("run me.sh"), "#!/bin/sh\ntouch '" + Home("was-run") + "'\n");
  chmod(Home("run me.sh").c_str(), 0755);
  Recorder("tool.sh", "tool.log");  // run by the terminal, which here only records

  EXPECT_EQ(RunCmd("start /F /N C:\\tool.sh one \"two words\"", Home()), 0);
  ASSERT_TRUE(Eventually([&] { return Log("terminal.log").find("--\n") != std::string::npos; }));
  EXPECT_EQ(Log("terminal.log"), "-e\n" + Home("tool.sh") + "\none\ntwo words\n--\n");

  EXPECT_EQ(RunCmd("start /F /N E.exe \"C:\\run me.sh\" C:\\plain.txt", Home()), 0);
  ASSERT_TRUE(Eventually([&] { return !Log("editor.log").empty(); }));
  EXPECT_EQ(Log("editor.log"), "--new\n" + Home("run me.sh") + "\n" + Home("plain.txt") + "\n--\n");
  EXPECT_EQ(Log("terminal.log"), "-e\n" + Home("tool.sh") + "\none\ntwo words\n--\n");
  EXPECT_FALSE(std::filesystem::exists(Home("was-run")));

  // Without a text editor among the choices E.exe says so.
  std::filesystem::remove(Home("data/applications/notepad.desktop"));
  EXPECT_EQ(RunProgram("E.exe", {Home("plain.txt")}, Home()), 1);
}

// A text editor that is a terminal program (Terminal=true) runs in the desktop's terminal;
// where there is none the next windowed choice takes the file, and with none E.exe says
// so. An editor that cannot start or ends at once with a failure fails E.exe, and START
// passes that on, so the program that asked for the editor learns of it.
TEST_F(EditorTest, TerminalEditorsGetATerminalAndAnEditorThatEndsAtOnceFailsTheStart) {
  Terminal("path/terminal", "terminal.log");
  Recorder("path/termedit", "termedit.log");
  Recorder("path/texteditor", "editor.log");
  TempDrives::Put(Home("path/dying"), "#!/bin/sh\nexit 3\n");
  chmod(Home("path/dying").c_str(), 0755);
  TempDrives::Put(Home("config/mimeapps.list"),
                  "[Default Applications]\ntext/plain=vim.desktop;notepad.desktop;\n");
  Launcher("vim.desktop", "termedit %f", true);
  Launcher("notepad.desktop", "texteditor %F", false);
  WithoutDisplay();

  setenv("OS2_TERMINAL_COMMAND", "terminal", 1);
  EXPECT_EQ(RunProgram("E.exe", {"C:\\a.txt"}, Home()), 0);
  EXPECT_EQ(Log("terminal.log"), "-e\n" + Home("path/termedit") + "\n" + Home("a.txt") + "\n--\n");
  EXPECT_EQ(Log("termedit.log"), Home("a.txt") + "\n--\n");

  unsetenv("OS2_TERMINAL_COMMAND");  // and no display: no terminal at all
  EXPECT_EQ(RunProgram("E.exe", {"C:\\b.txt"}, Home()), 0);
  EXPECT_EQ(Log("editor.log"), Home("b.txt") + "\n--\n");
  EXPECT_EQ(Log("termedit.log"), Home("a.txt") + "\n--\n");
  std::filesystem::remove(Home("data/applications/notepad.desktop"));
  EXPECT_EQ(RunProgram("E.exe", {"C:\\b.txt"}, Home()), 1);

  const struct {
    const char* exec;
    int code;
  } failing[] = {{"dying %f", 2}, {"no-such-editor %f", 1}};
  for (const auto& f : failing) {
    SCOPED_TRACE(f.exec);
    Launcher("notepad.desktop", f.exec, false);
    EXPECT_EQ(RunProgram("E.exe", {"C:\\c.txt"}, Home()), f.code);
    EXPECT_EQ(RunCmd("start /F /N E.exe C:\\c.txt", Home()), f.code);
  }
  EXPECT_EQ(RunCmd("start /F C:\\path\\dying", Home()), 3);
  // DETACH does not wait for what it starts.
  EXPECT_EQ(RunCmd("detach C:\\path\\dying", Home()), 0);
}

}  // namespace
