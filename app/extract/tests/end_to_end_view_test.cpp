// Viewing as a user meets it: the built program, driven through pmctl on the memory screen,
// takes the selected members out of an archive with the real UnZip into its work directory
// and hands each copy to a view program of the test's own (or to the desktop's opener),
// which records what it was given.
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "extract_session.h"
#include "zip_writer.h"

using namespace quillarn_test;

namespace {

constexpr int kPassword = 3223, kView = 3002, kAll = 3022, kNone = 3023, kLumora = 3012;
constexpr int kQuestionBox = 6, kNo = 7;

class ViewEndToEnd : public ExtractSession {
 protected:
  // A script that writes its arguments, one a line, and "--" to the log; with run it then
  // runs them (a terminal runs the program after its "-e").
  fs::path Recorder(const std::string& name, const fs::path& log, bool run = false) {
    const fs::path script = dir_ / name;
    // One write a run, so that runs side by side never mix their lines.
    std::ofstream(script) << "#!/bin/sh\nr=''\nfor a in \"$@\"; do r=\"$r$a\n\"; done\n"
                          << "printf '%s--\\n' \"$r\" >> '" << log.string() << "'\n"
                          << (run ? "shift\nexec \"$@\"\n" : "");
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    return script;
  }
  // The view program set to the recorder with a switch, a text-mode program that starts
  // in the terminal, which is a recorder too; the Lumora box is then cleared.
  void UseViewProgram() {
    const fs::path viewer = Recorder("viewer", viewLog());
    environment_["OS2_TERMINAL_COMMAND"] = Recorder("terminal", dir_ / "terminal.log", true);
    SettingsFile ini(DrivePath(settingsFile()));
    ini.Text("UnZIP", "UnZIP View Program", DrivePath(viewer) + " /r");
  }
  void ClearLumora() {
    Do({"click", std::to_string(kLumora), "--frame", std::to_string(kMain)});
    ASSERT_EQ(Field(kMain, kLumora, "checked"), "0");
  }
  fs::path viewLog() const { return dir_ / "view.log"; }
  // The runs of a recorder's log, each its arguments.
  static std::vector<std::vector<std::string>> Runs(const fs::path& log) {
    std::vector<std::vector<std::string>> runs(1);
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      if (line == "--")
        runs.emplace_back();
      else
        runs.back().push_back(line);
    }
    runs.pop_back();
    return runs;
  }
  bool RunsReach(const fs::path& log, size_t count, int seconds = 30) {
    return WaitUntil([&] { return Runs(log).size() >= count; }, seconds);
  }

  // Selects the lines of these member names alone and presses View.
  void View(const std::vector<std::string>& names) {
    Do({"click", std::to_string(kNone), "--frame", std::to_string(kMain)});
    // Read once it holds the names: a listing done again empties the list first.
    std::vector<std::string> listed;
    WaitUntil([&] {
      listed = ListedNames();
      return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
        return std::find(listed.begin(), listed.end(), name) != listed.end();
      });
    });
    std::vector<std::string> args = {"select", std::to_string(kList)};
    for (const std::string& name : names) {
      const auto it = std::find(listed.begin(), listed.end(), name);
      ASSERT_NE(it, listed.end()) << name;
      args.push_back(std::to_string(it - listed.begin()));
    }
    args.insert(args.end(), {"--frame", std::to_string(kMain)});
    Do(args);
    ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kView, "enabled") == "true"; }, 10));
    Do({"click", std::to_string(kView), "--frame", std::to_string(kMain)});
  }
  // Waits for a box that shows the text and answers it with its default button.
  void Answer(const std::string& text, int seconds = 30) {
    ASSERT_TRUE(WaitUntil([&] { return Shows(text); }, seconds)) << "no box: " << text << Output();
    Do({"key", "Enter"});
    ASSERT_TRUE(WaitUntil([&] { return !Shows(text); }, 10));
  }
  fs::path WorkFolder() const {
    for (const auto& entry : fs::directory_iterator(temporary_))
      if (entry.path().filename().string().rfind("~ZipWork.", 0) == 0) return entry.path();
    return {};
  }
  // The copy a run handed over (its last argument): in a folder of its own inside the work
  // folder, with the member's bytes and no execute bit.
  void ExpectCopy(const std::vector<std::string>& run, const std::string& name,
                  const std::string& data) {
    ASSERT_FALSE(run.empty());
    const fs::path copy = run.back();
    EXPECT_EQ(copy.parent_path().parent_path(), WorkFolder()) << copy;
    EXPECT_EQ(copy.parent_path().filename().string().rfind("~QV", 0), 0u) << copy;
    EXPECT_EQ(copy.filename().string(), name);
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), data) << copy;
    struct stat st {};
    ASSERT_EQ(lstat(copy.c_str(), &st), 0) << copy;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << copy;
    EXPECT_EQ(st.st_mode & 0111, 0u) << copy;
  }
};

const std::vector<ziptest::Member> kMembers = {
    {"docs/", ""},
    {"docs/read me.txt", "read me\r\nwith CR LF\n"},
    {"it's.txt", "single quote"},
    {"a&b|c>d.txt", "shell characters"},
    {"back\\slash.txt", "backslash"},
    {"x/..", "dot dot"},
    {"../up.txt", "up"},
    {"say \"hi\".txt", "double quote"},
    {"tool.sh", "#!/bin/sh\ntouch /tmp/quillarn-view-was-run\n", 0100755},
    {"other/tool.sh", "second tool", 0100755},
};

// One member, then several: each goes to the view program as its own copy in the work
// directory under a name that stays inside it; the same file name from two folders makes
// two copies, each with its own member's bytes. A directory line gets its box, and the
// copies are deleted with their folders when the archive is listed again.
TEST_F(ViewEndToEnd, EachSelectedMemberReachesTheViewProgramAsACopyInTheWorkDirectory) {
  const fs::path archive = dir_ / "names.zip";
  ziptest::WriteStoredZip(archive.string(), kMembers);
  UseViewProgram();
  StartOn(archive);
  ClearLumora();

  View({"docs/read me.txt"});
  ASSERT_TRUE(RunsReach(viewLog(), 1)) << Output();
  auto runs = Runs(viewLog());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].size(), 2u);
  EXPECT_EQ(runs[0][0], "/r");
  ExpectCopy(runs[0], "read me.txt", "read me\r\nwith CR LF\n");
  // The view program, a text-mode program, was started in the terminal.
  const auto terminal = Runs(dir_ / "terminal.log");
  ASSERT_EQ(terminal.size(), 1u);
  EXPECT_EQ(terminal[0].front(), "-e");

  const std::vector<std::string> several = {"it's.txt",  "a&b|c>d.txt", "back\\slash.txt", "x/..",
                                            "../up.txt", "tool.sh",     "other/tool.sh"};
  View(several);
  ASSERT_TRUE(RunsReach(viewLog(), 8)) << Output();
  runs = Runs(viewLog());
  ASSERT_EQ(runs.size(), 8u);
  const std::multimap<std::string, std::string> expected = {
      {"it's.txt", "single quote"}, {"a&b_c_d.txt", "shell characters"},
      {"slash.txt", "backslash"},   {"__", "dot dot"},
      {"up.txt", "up"},             {"tool.sh", kMembers[8].data},
      {"tool.sh", "second tool"}};
  std::multimap<std::string, std::string> copies;
  std::set<fs::path> folders;
  for (size_t i = 1; i < runs.size(); ++i) {
    const fs::path copy = runs[i].back();
    copies.emplace(copy.filename().string(), Bytes(copy));
    folders.insert(copy.parent_path());
    const auto it = expected.find(copy.filename().string());
    ASSERT_NE(it, expected.end()) << copy;
    ExpectCopy(runs[i], it->first, Bytes(copy));
  }
  EXPECT_EQ(copies, expected);
  EXPECT_EQ(folders.size(), 7u);
  EXPECT_FALSE(fs::exists("/tmp/quillarn-view-was-run"));

  View({"docs/"});
  Answer("This member is a directory");
  // A double quote reaches UnZip in the member's name; the copy's name holds none.
  View({"say \"hi\".txt"});
  ASSERT_TRUE(RunsReach(viewLog(), 9)) << Output();
  ExpectCopy(Runs(viewLog())[8], "say _hi_.txt", "double quote");

  // The next listing, once the view has ended, deletes the copies and their folders.
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kView, "enabled") == "true"; }, 10));
  ReopenThroughTheDialog(archive);
  const auto copyFolders = [&] {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(WorkFolder()))
      n += entry.path().filename().string().rfind("~QV", 0) == 0;
    return n;
  };
  ASSERT_TRUE(WaitUntil([&] { return copyFolders() == 0; }, 30)) << Output();
  for (const auto& run : Runs(viewLog())) EXPECT_FALSE(fs::exists(run.back())) << run.back();
  EXPECT_TRUE(fs::exists(WorkFolder()));
}

// The member viewed is the one picked, its name taken from the list exactly: a blank at
// either end is part of it, a control character (listed as "^J") is the stored one's, and
// two members of one file name viewed at once show each its own bytes. A name whose copy
// could not be written is told before anything runs.
TEST_F(ViewEndToEnd, TheMemberViewedIsTheOnePicked) {
  const std::string longName = std::string(240, 'l') + ".txt";
  const fs::path archive = dir_ / "alike.zip";
  ziptest::WriteStoredZip(archive.string(), {{" lead blank.txt", "with the blank"},
                                             {"lead blank.txt", "without"},
                                             {"trail blank.txt ", "trailing blank"},
                                             {"a/README.txt", "read me of a"},
                                             {"b/README.txt", "read me of b"},
                                             {"new\nline.txt", "line end"},
                                             {longName, "long"}});
  UseViewProgram();
  StartOn(archive);
  ClearLumora();
  const struct {
    std::vector<std::string> listed;
    std::vector<std::pair<std::string, std::string>> copies;  // name and bytes, in order
  } views[] = {
      {{" lead blank.txt"}, {{" lead blank.txt", "with the blank"}}},
      {{"trail blank.txt "}, {{"trail blank.txt ", "trailing blank"}}},
      {{"a/README.txt", "b/README.txt"},
       {{"README.txt", "read me of a"}, {"README.txt", "read me of b"}}},
      {{"new^Jline.txt"}, {{"new^Jline.txt", "line end"}}},
  };
  size_t runs = 0;
  for (const auto& v : views) {
    View(v.listed);
    runs += v.copies.size();
    ASSERT_TRUE(RunsReach(viewLog(), runs)) << v.listed[0] << Output();
    const auto all = Runs(viewLog());
    for (size_t i = 0; i < v.copies.size(); ++i)
      ExpectCopy(all[runs - v.copies.size() + i], v.copies[i].first, v.copies[i].second);
  }
  View({longName});
  Answer("longer name than a file may have");
  EXPECT_EQ(Runs(viewLog()).size(), runs);
}

// A copy that does not fit on the work folder's drive (a small file system of its own): the
// box says so and no view program runs; the next member is viewed, and the copies' folders
// go with the next listing.
TEST_F(ViewEndToEnd, ACopyThatDoesNotFitIsToldAndNothingOpens) {
  const fs::path archive =
      ZipOf("big", {{"big.bin", std::string(1 << 20, 'b')}, {"small.txt", "small"}});
  if (::mount("tmpfs", temporary_.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "no small file system can be mounted here (needs root)";
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{temporary_};
  UseViewProgram();
  StartOn(archive);
  ClearLumora();
  View({"big.bin"});
  Answer("not enough space", 60);
  EXPECT_FALSE(fs::exists(viewLog()));
  View({"small.txt"});
  ASSERT_TRUE(RunsReach(viewLog(), 1)) << Output();
  ASSERT_EQ(Runs(viewLog()).size(), 1u);
  ExpectCopy(Runs(viewLog())[0], "small.txt", "small");
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kView, "enabled") == "true"; }, 10));
  ReopenThroughTheDialog(archive);
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& entry : fs::directory_iterator(WorkFolder()))
      if (entry.path().filename().string().rfind("~QV", 0) == 0) return false;
    return true;
  }, 30)) << Output();
}

// An encrypted member asks for its password in the password window; the answer reaches
// UnZip and the copy holds the plain text.
TEST_F(ViewEndToEnd, AnEncryptedMemberAsksForItsPassword) {
  const fs::path archive = ZipOf("locked", {{"secret.txt", "the plain text"}}, {"-P", "pass word"});
  UseViewProgram();
  StartOn(archive);
  ClearLumora();
  View({"secret.txt"});
  ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kPassword), "--timeout", "20"}).code, 0)
      << Output();
  Do({"type", "pass word"});
  Do({"key", "Enter"});
  ASSERT_TRUE(RunsReach(viewLog(), 1)) << Output();
  ExpectCopy(Runs(viewLog())[0], "secret.txt", "the plain text");
}

// More views between two listings than the table of temporary files holds: the view stops
// with a message once it is full, everything viewed so far stays, and the next listing
// deletes it all.
TEST_F(ViewEndToEnd, TheHundredthViewBetweenTwoListingsStopsWithAMessage) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 100; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "m%03d.txt", i);
    files.emplace_back(name, "member " + std::to_string(i));
  }
  const fs::path archive = ZipOf("many", files);
  UseViewProgram();
  StartOn(archive);
  ClearLumora();
  Do({"click", std::to_string(kAll), "--frame", std::to_string(kMain)});
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kView, "enabled") == "true"; }, 10));
  Do({"click", std::to_string(kView), "--frame", std::to_string(kMain)});
  Answer("Too many members were viewed", 120);
  ASSERT_TRUE(RunsReach(viewLog(), 98, 60)) << Output();
  const auto runs = Runs(viewLog());
  ASSERT_EQ(runs.size(), 98u);
  // The view programs run side by side, so their runs are logged in any order.
  const std::map<std::string, std::string> members(files.begin(), files.end());
  std::set<std::string> viewed;
  for (const auto& run : runs) {
    const std::string name = fs::path(run.back()).filename().string();
    viewed.insert(name);
    ExpectCopy(run, name, members.count(name) ? members.at(name) : "<no member>");
  }
  EXPECT_EQ(viewed.size(), 98u);
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kView, "enabled") == "true"; }, 10));

  ReopenThroughTheDialog(archive);
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& run : runs)
      if (fs::exists(run.back())) return false;
    return true;
  }, 30)) << Output();
}

// E.exe, the default view program, opens the copy in the desktop's text editor, which a
// desktop entry and a default of the test's own name: an editor with Terminal=true in the
// desktop's terminal. An editor that ends at once, or one whose program is missing, gives
// the view's error box for the member.
TEST_F(ViewEndToEnd, TheSystemEditorRunsATerminalEditorInATerminalAndAFailedOneIsTold) {
  const fs::path archive = ZipOf("notes", {{"notes.txt", "the notes"}});
  const fs::path applications = home() / ".local" / "share" / "applications";
  fs::create_directories(applications);
  fs::create_directories(home() / ".config");
  std::ofstream(home() / ".config" / "mimeapps.list")
      << "[Default Applications]\ntext/plain=editor.desktop;\n";
  auto entry = [&](const fs::path& program) {
    std::ofstream(applications / "editor.desktop")
        << "[Desktop Entry]\nType=Application\nName=Editor\nTerminal=true\nExec="
        << program.string() << " %f\n";
  };
  const fs::path editorLog = dir_ / "editor.log", terminalLog = dir_ / "terminal.log";
  entry(Recorder("editor", editorLog));
  for (const char* list : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
    environment_[list] = (dir_ / "no-system-choices").string();
  environment_["OS2_TERMINAL_COMMAND"] = Recorder("terminal", terminalLog, true);
  StartOn(archive);
  ClearLumora();

  View({"notes.txt"});
  ASSERT_TRUE(RunsReach(editorLog, 1)) << Output();
  ExpectCopy(Runs(editorLog)[0], "notes.txt", "the notes");
  ASSERT_EQ(Runs(terminalLog).size(), 1u);
  EXPECT_EQ(Runs(terminalLog)[0], (std::vector<std::string>{"-e", (dir_ / "editor").string(),
                                                             Runs(editorLog)[0].back()}));
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kView, "enabled") == "true"; }, 10));

  const fs::path dying = dir_ / "dying";
  std::ofstream(dying) << "#!/bin/sh\nexit 3\n";
  fs::permissions(dying, fs::perms::owner_all);
  for (const fs::path& program : {dying, dir_ / "no-such-editor"}) {
    SCOPED_TRACE(program);
    entry(program);
    View({"notes.txt"});
    Answer("E.exe\r\nThe view program reported an error for member notes.txt.");
    ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kView, "enabled") == "true"; }, 10));
  }
  EXPECT_EQ(Runs(editorLog).size(), 1u);
}

// The desktop default: a program member is asked about first (No opens nothing), and the
// layer's opener gets a copy without an execute bit.
TEST_F(ViewEndToEnd, TheDesktopOpensACopyAndAProgramIsAskedAboutFirst) {
  const fs::path archive = dir_ / "tools.zip";
  ziptest::WriteStoredZip(archive.string(), kMembers);
  const fs::path openLog = dir_ / "open.log";
  environment_["OS2_OPEN_COMMAND"] = Recorder("opener", openLog);
  StartOn(archive);
  ASSERT_EQ(Field(kMain, kLumora, "checked"), "1");

  View({"tool.sh"});
  ASSERT_TRUE(WaitUntil([&] { return Shows("An executable member is selected"); }, 20));
  // The click is answered once the main window has handled it: No has ended the command.
  Do({"click", std::to_string(kNo), "--frame", std::to_string(kQuestionBox)});
  EXPECT_EQ(Field(kMain, kView, "enabled"), "true");
  EXPECT_FALSE(fs::exists(openLog));

  View({"tool.sh"});
  Answer("An executable member is selected");
  ASSERT_TRUE(RunsReach(openLog, 1)) << Output();
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kView, "enabled") == "true"; }, 10));
  const auto runs = Runs(openLog);
  ASSERT_EQ(runs.size(), 1u) << "the view that was answered No opened nothing";
  ASSERT_EQ(runs[0].size(), 1u);
  ExpectCopy(runs[0], "tool.sh", kMembers[8].data);
  EXPECT_FALSE(fs::exists("/tmp/quillarn-view-was-run"));
}

}  // namespace
