// Extraction as a user meets it: the built program, driven through pmctl on the memory
// screen, takes members out of archives made by the real Zip into a folder, and the tree
// it makes is compared byte for byte with the one the bare unzip makes with the same
// choices.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <ctime>
#include <set>
#include <thread>

#include "testsupport/host_run.h"
#include "testsupport/temp_dir.h"
#include "os2.h"
#include "extract_session.h"
#include "zip_writer.h"
#include "testsupport/processes.h"

using namespace quillarn_test;
namespace fs = std::filesystem;

namespace {

constexpr int kUnZip = 3032, kPassword = 3223, kProgress = 3077;
constexpr const char* kUnZipProgram = "/usr/bin/unzip";

// A member name as the bare unzip matches it only to itself.
std::string Escaped(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '[' || c == ']' || c == '*' || c == '?' || c == '\\' || (i == 0 && c == '-'))
      out += '\\';
    out += c;
  }
  return out;
}

// The parent of a process, 0 when it is gone.
pid_t ParentOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("PPid:", 0) == 0) return pid_t(std::stol(line.substr(5)));
  return 0;
}

// The command lines of the host's unzip processes that descend from the program.
std::vector<std::string> UnZipCommandLines(pid_t program) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code error;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
    if (error || exe.filename() != "unzip") continue;
    pid_t pid = 0;
    try {
      pid = pid_t(std::stol(entry.path().filename().string()));
    } catch (...) {
      continue;
    }
    bool ours = false;
    for (pid_t p = ParentOf(pid); p > 1 && !ours; p = ParentOf(p)) ours = p == program;
    if (!ours) continue;
    std::string line = testsupport::CommandLineOf(entry.path().filename().string());
    std::replace(line.begin(), line.end(), '\0', ' ');
    out.push_back(line);
  }
  return out;
}

class ExtractEndToEnd : public ExtractSession {
 protected:
  // Opens the extraction window with the list lines selected (none: all members).
  void OpenUnZipWindow(const std::vector<int>& lines) {
    if (Field(kMain, kList, "selected") != "[]")
      Do({"click", "3023", "--frame", std::to_string(kMain)});
    ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kList, "selected") == "[]"; }, 10));
    if (!lines.empty()) {
      std::vector<std::string> args = {"select", std::to_string(kList)};
      std::string expected = "[";
      for (int line : lines) {
        args.push_back(std::to_string(line));
        expected += (expected.size() > 1 ? "," : "") + std::to_string(line);
      }
      args.insert(args.end(), {"--frame", std::to_string(kMain)});
      Do(args);
      ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kList, "selected") == expected + "]"; }, 10))
          << Field(kMain, kList, "selected");
    }
    // The open's end enables the UnZip button: a click before it would find it disabled.
    ASSERT_TRUE(WaitUntil([&] { return Field(kMain, 3001, "enabled") == "true"; }, 20));
    Do({"click", "3001", "--frame", std::to_string(kMain)});
    ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kUnZip), "--timeout", "20"}).code, 0)
        << Output();
  }
  void SetBox(int id, bool on) {
    if ((Field(kUnZip, id, "checked") == "1") != on)
      Do({"click", std::to_string(id), "--frame", std::to_string(kUnZip)});
    EXPECT_EQ(Field(kUnZip, id, "checked"), on ? "1" : "0") << id;
  }
  void TypeOutputPath(const fs::path& out) {
    Do({"click", "3052", "--frame", std::to_string(kUnZip)});
    Do({"key", "End"});
    Do({"key", "Shift+Home"});
    Do({"type", DrivePath(out)});
  }
  void PressOKAndWaitForTheEnd(int seconds = 60) {
    Do({"click", "1", "--frame", std::to_string(kUnZip)});
    const bool ended = WaitUntil([&] { return !FrameShows(kUnZip); }, seconds);
    if (!ended) {
      // The screen as the run failed to end, kept for a look.
      testsupport::TempDir shots("quillarn-unended");
      shots.Keep();
      Pmctl({"screenshot", shots.Host("screen.png")});
      FAIL() << "the UnZip window still shows; the screen: " << shots.Host("screen.png") << "\n"
             << Output();
    }
  }
};

// Names a user's archive may hold: blanks, brackets, wildcards, a leading "-", a quote,
// non-ASCII letters, dots, a backslash and a drive-like form, and folders; no more lines
// than the main list shows at once, so that each can be clicked.
const std::vector<std::pair<std::string, std::string>> kHostileFiles = {
    {"dir/sub/deep.txt", "deep"},
    {"blank ..name.txt", "blank"},
    {"[a].txt", "bracketed"},
    {"a.txt", "plain a"},
    {"star*.txt", "star"},
    {"q?.txt", "question"},
    {"-dash.txt", "dash"},
    {"quo\"te.txt", "quote"},
    {"\xC3\xBCnic\xC3\xB6" "de.txt", "utf-8"},
    {"C:\\w.txt", "drive-like"},
};

TEST_F(ExtractEndToEnd, EveryChoiceMakesTheTreeTheBareUnZipMakes) {
  const fs::path archive = ZipOf("hostile", kHostileFiles, {"-D"});
  StartOn(archive);
  const std::vector<std::string> names = ListedNames();
  // The selection: the names that need care on a command line.
  std::vector<int> selected;
  std::vector<std::string> selectedNames;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    if (n == "[a].txt" || n == "star*.txt" || n == "q?.txt" || n == "-dash.txt" ||
        n == "C:\\w.txt" || n == "dir/sub/deep.txt" || n == "blank ..name.txt" ||
        n == "quo\"te.txt") {
      selected.push_back(int(i));
      selectedNames.push_back(n);
    }
  }
  ASSERT_EQ(selected.size(), 8u) << testing::PrintToString(names);

  const fs::path before = dir_ / "before";
  const auto outsideBefore = Tree(dir_ / "hostile-src");
  int run = 0;
  for (bool listMode : {false, true})
    for (bool respect : {true, false})
      for (const char* mode : {"Replace", "Update", "Freshen"})
        for (bool overwrite : {true, false}) {
          if (std::string(mode) == "Freshen" && !overwrite) continue;  // refused together
          SCOPED_TRACE(std::string(listMode ? "selected" : "all") + (respect ? " paths" : " flat") +
                       " " + mode + (overwrite ? " overwrite" : " never"));
          const fs::path out = dir_ / ("out" + std::to_string(run));
          const fs::path ref = dir_ / ("ref" + std::to_string(run));
          ++run;
          for (const fs::path& seed : {out, ref}) {
            Put(seed / "a.txt", "older a", 2000);        // replaced by Update and Freshen
            Put(seed / "[a].txt", "newer bracket", 2030);  // kept by Update and Freshen
            Put(seed / "dir/sub/deep.txt", "older deep", 2000);
            Put(seed / "deep.txt", "older flat deep", 2000);
            Put(seed / "unrelated.txt", "stays", 2000);
          }
          OpenUnZipWindow(listMode ? selected : std::vector<int>{});
          EXPECT_EQ(Field(kUnZip, listMode ? 3036 : 3035, "checked"), "1");
          SetBox(3039, respect);
          SetBox(3040, std::string(mode) == "Update");
          SetBox(3041, std::string(mode) == "Freshen");
          SetBox(3042, !overwrite);
          const bool noLowerCase = Field(kUnZip, 3043, "checked") == "1";
          TypeOutputPath(out);
          PressOKAndWaitForTheEnd();

          std::string letters = respect ? "" : "j";
          if (std::string(mode) == "Update") letters += "u";
          if (std::string(mode) == "Freshen") letters += "f";
          letters += overwrite ? "o" : "n";
          letters += noLowerCase ? "C" : "CL";
          std::vector<std::string> argv = {kUnZipProgram, "-" + letters, "-qq", archive.string()};
          if (listMode)
            for (const std::string& n : selectedNames) argv.push_back(Escaped(n));
          testsupport::RunHost(argv, ref.string());
          EXPECT_EQ(Tree(out), Tree(ref));
        }
  // Nothing was written beside the output folders.
  EXPECT_EQ(Tree(dir_ / "hostile-src"), outsideBefore);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.starts_with("out") || name.starts_with("ref") || name == "hostile.zip" ||
                name == "hostile-src" || name == "home" || name == "bin" || name == "pm.sock" ||
                name == "program.out" || name == "tmp")
        << name;
  }
  // The history holds the paths used, most recent first, at most ten.
  Do({"click", "3001", "--frame", std::to_string(kMain)});
  ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kUnZip), "--timeout", "20"}).code, 0);
  const std::string items = Field(kUnZip, 3052, "items");
  const auto history = pmctl_test::JsonReader(items).Elements().value_or(std::vector<std::string>{});
  EXPECT_EQ(history.size(), 10u) << items;
  EXPECT_NE(items.find("out" + std::to_string(run - 1)), std::string::npos) << items;
  EXPECT_EQ(items.find("out0"), std::string::npos) << items;
  Do({"click", "2", "--frame", std::to_string(kUnZip)});
}

TEST_F(ExtractEndToEnd, MembersClaimingPathsOutsideStayInside) {
  const fs::path archive = dir_ / "escape.zip";
  ziptest::WriteStoredZip(archive.string(), {{"../evil.txt", "up"},
                                             {"/abs/root.txt", "absolute"},
                                             {"ok/../../up2.txt", "up again"},
                                             {"fine.txt", "fine"}});
  StartOn(archive, {"/DEBUG"});
  const fs::path out = dir_ / "deep" / "out", ref = dir_ / "deep" / "ref";
  fs::create_directories(ref);
  OpenUnZipWindow({});
  TypeOutputPath(out);
  PressOKAndWaitForTheEnd();
  testsupport::RunHost({kUnZipProgram, "-oCL", "-qq", archive.string()}, ref.string());
  const auto tree = Tree(out);
  EXPECT_EQ(tree, Tree(ref));
  EXPECT_EQ(tree.count("fine.txt"), 1u) << [&] {
    std::ifstream log(programDir() / "debug.log");
    return std::string(std::istreambuf_iterator<char>(log), {});
  }();
  EXPECT_FALSE(fs::exists(dir_ / "deep" / "evil.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "evil.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "deep" / "up2.txt"));
  EXPECT_FALSE(fs::exists("/abs/root.txt"));
}

TEST_F(ExtractEndToEnd, AMissingOutputPathIsMadeAndAnUnmakableOneRefused) {
  const fs::path archive = ZipOf("small", {{"one.txt", "1"}});
  StartOn(archive);
  // A file where a folder of the path would have to be.
  Put(dir_ / "blocker", "file");
  OpenUnZipWindow({});
  TypeOutputPath(dir_ / "blocker" / "sub");
  Do({"click", "1", "--frame", std::to_string(kUnZip)});
  ASSERT_TRUE(WaitUntil([&] { return Windows().size() > 0 && Control(kUnZip, 1) &&
                                     Field(kUnZip, 1, "enabled") == "true" &&
                                     [&] {
                                       for (const Fields& w : Windows())
                                         if (w.count("text") &&
                                             w.at("text").find("cannot be created") !=
                                                 std::string::npos)
                                           return true;
                                       return false;
                                     }(); }, 20))
      << "no refusal box";
  Do({"key", "Enter"});
  EXPECT_TRUE(FrameShows(kUnZip));  // the window stays, nothing started
  TypeOutputPath(dir_ / "new" / "levels");
  PressOKAndWaitForTheEnd();
  EXPECT_EQ(Tree(dir_ / "new" / "levels"), (std::map<std::string, std::string>{{"one.txt", "1"}}));
}

TEST_F(ExtractEndToEnd, APasswordTypedInThePasswordWindowReachesUnZipAndNoCommandLine) {
  const std::string secret = "s3cr3t-Pass";
  const fs::path archive =
      ZipOf("locked", {{"a.txt", "first secret"}, {"b/b.txt", "second"}}, {"-P", secret});
  StartOn(archive, {"/DEBUG"});
  const fs::path out = dir_ / "open";
  OpenUnZipWindow({});
  TypeOutputPath(out);
  Do({"click", "1", "--frame", std::to_string(kUnZip)});
  ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kPassword), "--timeout", "20"}).code, 0)
      << Output();
  // While UnZip waits for the answer, its command line holds no password.
  std::vector<std::string> lines = UnZipCommandLines(program_->pid());
  EXPECT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
  // The window names the member it asks for, and names it again when it asks anew.
  const std::string member = Field(kPassword, 3218, "text");
  EXPECT_TRUE(member == "[a.txt]" || member == "[b/b.txt]") << member;
  Do({"type", "wrong"});
  Do({"key", "Enter"});
  // A wrong password is asked again.
  ASSERT_TRUE(TextBecomes(kPassword, 3225, "The password was wrong. Enter the password again:", 20))
      << Output();
  EXPECT_EQ(Field(kPassword, 3218, "text"), member);
  Do({"type", secret});
  Do({"key", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kUnZip); }, 60)) << Output();
  for (const std::string& line : UnZipCommandLines(program_->pid()))
    EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
  EXPECT_EQ(Tree(out), (std::map<std::string, std::string>{
                           {"a.txt", "first secret"}, {"b", "<dir>"}, {"b/b.txt", "second"}}));
  std::ifstream log(programDir() / "debug.log");
  const std::string trace(std::istreambuf_iterator<char>(log), {});
  EXPECT_FALSE(trace.empty());
  EXPECT_EQ(trace.find("s3cr3t"), std::string::npos);
}

TEST_F(ExtractEndToEnd, UnZipModeOpensExtractsAndEndsWithoutAWindow) {
  const fs::path archive = ZipOf("mode", {{"x/y.txt", "why"}, {"z.txt", "zed"}});
  const fs::path out = dir_ / "mode-out";
  {
    SettingsFile ini(DrivePath(settingsFile()));
    ini.Text("UnZIP", "Default Output Path", DrivePath(out));
  }
  Spawn({"/UNZIP", DrivePath(archive)});
  bool windowShown = false;
  std::optional<int> code;
  for (int i = 0; i < 300 && !code; ++i) {
    for (const Fields& w : Windows())
      // The main window exists from its load on; once the archive is open, nothing shows
      // (a frame of no size shows nothing).
      if (w.at("class") == "WC_FRAME" && w.at("visible") == "true" && w.at("cx") != "0" &&
          w.at("cy") != "0" &&
          (w.at("id") != "3000" || w.at("text").find("mode.zip") != std::string::npos)) {
        windowShown = true;
        ADD_FAILURE() << w.at("id") << " " << w.at("cx") << "x" << w.at("cy");
      }
    code = Exit(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(code.has_value()) << Output();
  EXPECT_EQ(*code, 0) << Output();
  EXPECT_FALSE(windowShown);
  EXPECT_EQ(Tree(out), (std::map<std::string, std::string>{
                           {"x", "<dir>"}, {"x/y.txt", "why"}, {"z.txt", "zed"}}));
}

// The runs a fake program of the test recorded, one argument a line and "--" after each.
std::vector<std::vector<std::string>> RecordedRuns(const fs::path& log) {
  std::vector<std::vector<std::string>> runs(1);
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line == "--")
      runs.emplace_back();
    else
      runs.back().push_back(line);
  runs.pop_back();
  return runs;
}

// The PKUNZIP road against a fake named like PKZIP on the search path: it answers the
// version and view runs, records every run and extracts with the real UnZip; it skips
// "secret.txt" without the password "right" and reports that on its error output.
TEST_F(ExtractEndToEnd, ThePkunzipRoadSendsItsSwitchesAndRetriesWithThePassword) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"docs/guide.txt", "the guide"},
      {"name with blanks.txt", "blanks"},
      {"secret.txt", "hidden"}};
  const fs::path archive = ZipOf("pk", files, {"-D"});
  const fs::path bin = dir_ / "pk-bin", log = dir_ / "pkzip.log", view = dir_ / "pk.view";
  {
    std::ofstream out(view);
    out << "PKZIP(R)  FAST!  Extract Utility  Version 2.50\n"
        << "Viewing .ZIP: " << DrivePath(archive) << "\n"
        << " Length  Method   Size  Ratio   Date    Time    CRC-32  Attr  Name\n"
        << " ------  ------   ----- -----   ----    ----   -------- ----  ----\n";
    // A member line: the length in its first 9 characters, then from the offsets 31, 39
    // and 47 the date, the time and the name.
    for (const auto& [name, data] : files) {
      std::string line = "     10  Stored      10   0%";
      line.resize(31, ' ');
      out << line << "03-07-99  10:00 " << name << "\n";
    }
    out << " ------          ------ -----                                 ----\n"
        << "     30              30   0%                                      3\n";
  }
  fs::create_directories(bin);
  std::ofstream(bin / "pkzip")
      << "#!/bin/sh\n"
         "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --; } >> '"
      << log.string()
      << "'\n"
         "case \"$1\" in /version)\n"
         "  echo 'PKZIP(R)  Version 2.50  FAST!  Compression Utility for OS/2 02-18-1999'\n"
         "  exit 0;; esac\n"
         "if [ \"$2\" = /view=brief ]; then cat '"
      << view.string()
      << "'; exit 0; fi\n"
         "pass= junk=-j over=-n archive=\n"
         "for a in \"$@\"; do\n"
         "  if [ -n \"$archive\" ]; then break; fi\n"
         "  case \"$a\" in /pass=*) pass=${a#/pass=};; /dir) junk=;; /over=all) over=-o;;\n"
         "    *.zip) archive=$a;; esac\n"
         "  shift\n"
         "done\n"
         "if [ -n \"$pass\" ] && [ \"$pass\" != right ]; then\n"
         "  printf 'PKZIP: (W14) Incorrect password for file: secret.txt\\r\\n' >&2; exit 0; fi\n"
         "if [ -n \"$pass\" ]; then exec /usr/bin/unzip -qq $over $junk \"$archive\" \"$@\"; fi\n"
         "if [ $# -eq 0 ]; then\n"
         "  printf 'PKZIP: (W15) Skipping encrypted file secret.txt\\r\\n' >&2\n"
         "  exec /usr/bin/unzip -qq $over $junk \"$archive\" -x secret.txt; fi\n"
         "exec /usr/bin/unzip -qq $over $junk \"$archive\" \"$@\"\n";
  fs::permissions(bin / "pkzip", fs::perms::owner_all);
  {
    SettingsFile ini(DrivePath(settingsFile()));
    ini.Text("UnZIP", "UnZIP Program Location", "PKZIP.exe");
  }
  environment_["PATH"] = bin.string() + ":" + std::getenv("PATH");
  StartOn(archive);
  const std::vector<std::string> names = ListedNames();
  ASSERT_EQ(names,
            (std::vector<std::string>{"docs/guide.txt", "name with blanks.txt", "secret.txt"}));
  const std::string host = archive.string();

  // Two lines without their paths: one run with the switches, the archive and the names.
  fs::remove(log);
  OpenUnZipWindow({0, 1});
  SetBox(3039, false);
  TypeOutputPath(dir_ / "flat");
  PressOKAndWaitForTheEnd();
  std::vector<std::vector<std::string>> runs = RecordedRuns(log);
  std::erase_if(runs, [](const auto& run) { return run.empty() || run[0] == "/version"; });
  ASSERT_EQ(runs.size(), 1u) << testing::PrintToString(runs);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"/nofix", "/ext=all", "/over=all", host,
                                               "docs/guide.txt", "name with blanks.txt"}));
  EXPECT_EQ(Tree(dir_ / "flat"),
            (std::map<std::string, std::string>{{"guide.txt", "the guide"},
                                                {"name with blanks.txt", "blanks"}}));

  // All members with paths: the skipped member is asked for, a wrong password is asked
  // again, and the right one extracts it.
  fs::remove(log);
  OpenUnZipWindow({});
  SetBox(3039, true);
  TypeOutputPath(dir_ / "all");
  Do({"click", "1", "--frame", std::to_string(kUnZip)});
  ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kPassword), "--timeout", "20"}).code, 0)
      << Output();
  Do({"type", "wrong"});
  Do({"key", "Enter"});
  ASSERT_TRUE(TextBecomes(kPassword, 3225, "The password was wrong. Enter the password again:", 20))
      << Output();
  Do({"type", "right"});
  Do({"key", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kUnZip); }, 60)) << Output();
  runs = RecordedRuns(log);
  std::erase_if(runs, [](const auto& run) { return run.empty() || run[0] == "/version"; });
  const std::vector<std::string> base = {"/nofix", "/ext=all", "/dir", "/over=all", host};
  std::vector<std::string> wrong = {"/pass=wrong"}, right = {"/pass=right"};
  for (auto* retry : {&wrong, &right}) {
    retry->insert(retry->end(), base.begin(), base.end());
    retry->push_back("secret.txt");
  }
  EXPECT_EQ(runs, (std::vector<std::vector<std::string>>{base, wrong, right}));
  std::map<std::string, std::string> expected = {{"docs", "<dir>"}};
  for (const auto& [name, data] : files) expected[name] = data;
  EXPECT_EQ(Tree(dir_ / "all"), expected);
}

// The members picked are the members extracted, their names taken from the list exactly:
// a blank at either end is part of the name, and UnZip lists a line feed in a stored name
// as "^J", as it lists a name that holds "^J" itself, so the stored name behind the listed
// one is what UnZip is given. The tree is the one the bare unzip makes of the same members.
TEST_F(ExtractEndToEnd, ThePickedMembersAreExtractedByTheirStoredNames) {
  const fs::path archive = ZipOf("exact", {{"a\nb.txt", "line feed"},
                                           {"c^Jd.txt", "caret"},
                                           {" lead.txt", "leading blank"},
                                           {"lead.txt", "no blank"},
                                           {"trail.txt ", "trailing blank"},
                                           {"quo\"te.txt", "quote"}});
  StartOn(archive);
  const std::vector<std::string> names = ListedNames();
  ASSERT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"a^Jb.txt", "c^Jd.txt", " lead.txt", "lead.txt", "trail.txt ",
                                   "quo\"te.txt"}));
  std::vector<int> picked;
  std::vector<std::string> stored;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "lead.txt") continue;
    picked.push_back(int(i));
    stored.push_back(names[i] == "a^Jb.txt" ? "a\nb.txt" : names[i]);
  }
  fs::create_directories(dir_ / "exact-out");
  fs::create_directories(dir_ / "exact-ref");
  OpenUnZipWindow(picked);
  TypeOutputPath(dir_ / "exact-out");
  PressOKAndWaitForTheEnd();
  EXPECT_FALSE(Shows("reported an error")) << Output();
  std::vector<std::string> argv = {kUnZipProgram, "-qq", archive.string()};
  for (const std::string& n : stored) argv.push_back(Escaped(n));
  testsupport::RunHost(argv, (dir_ / "exact-ref").string());
  const auto extracted = Tree(dir_ / "exact-out");
  EXPECT_EQ(extracted.size(), 5u);
  EXPECT_EQ(extracted, Tree(dir_ / "exact-ref"));
}

// The activity text at the end of an extraction says whether it failed: after the error
// report of a member whose data is damaged (UnZip's code 2, reported above a threshold of
// 1) it says "failed", and the next extraction, which goes well, says "done" again.
TEST_F(ExtractEndToEnd, TheStatusFieldSaysAnExtractionThatReportedAnErrorFailed) {
  const std::string damaged(4000, 'd');
  const fs::path archive = ZipOf("damaged", {{"bad.txt", damaged}, {"good.txt", "good"}}, {"-0"});
  {
    // The stored data of bad.txt, one byte changed: UnZip finds its check sum wrong.
    std::string bytes = Bytes(archive);
    const size_t at = bytes.find(damaged);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 100] = 'e';
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
  }
  SettingsFile(DrivePath(settingsFile())).Text("UnZIP", "Minimum OK UnZip Error", "1");
  StartOn(archive);
  const std::vector<std::string> names = ListedNames();
  const int good = int(std::find(names.begin(), names.end(), "good.txt") - names.begin());
  ASSERT_LT(good, int(names.size()));
  const struct {
    const char* what;
    std::vector<int> lines;
    const char* status;
  } kRuns[] = {
      {"the good member", {good}, "Extracted from damaged.zip done"},
      {"every member", {}, "Extracted from damaged.zip failed"},
      {"the good member again", {good}, "Extracted from damaged.zip done"},
  };
  int round = 0;
  for (const auto& run : kRuns) {
    SCOPED_TRACE(run.what);
    OpenUnZipWindow(run.lines);
    TypeOutputPath(dir_ / ("damaged-out-" + std::to_string(round++)));
    Do({"click", "1", "--frame", std::to_string(kUnZip)});
    // Each box is read before Enter answers it, so that none goes unseen.
    bool errorReported = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
          bool box = false;
          for (const Fields& w : Windows()) {
            if (w.count("text") && w.at("text").find("reported an error") != std::string::npos)
              errorReported = true;
            // The message boxes (5) and the error boxes (6).
            box |= w.at("class") == "WC_FRAME" && (w.at("id") == "5" || w.at("id") == "6") &&
                   w.at("visible") == "true";
          }
          if (box) {
            Pmctl({"key", "Enter"});
            return false;
          }
          return !FrameShows(kUnZip);
        },
        60))
        << Output();
    EXPECT_EQ(errorReported, run.lines.empty());
    EXPECT_TRUE(WaitUntil([&] { return Field(kMain, 3030, "text") == run.status; }, 10))
        << Field(kMain, 3030, "text");
  }
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

TEST_F(ExtractEndToEnd, TheArchiveMovesToTheRepositoryOnlyOutOfItsOwnFolder) {
  const fs::path archive = ZipOf("moving", {{"m.txt", "move me"}});
  // The archive alone is read: its folder also holds the program's copy and work files.
  const std::string bytes = Bytes(archive);
  const fs::path repository = dir_ / "repo" / "levels";
  for (bool ownFolder : {true, false}) {
    SCOPED_TRACE(ownFolder ? "own folder" : "repository");
    {
      SettingsFile ini(DrivePath(settingsFile()));
      ini.Text("UnZIP", "Zip File Repository After Unzipping",
               DrivePath(ownFolder ? dir_ : repository) + "\\");
    }
    StartOn(archive);
    OpenUnZipWindow({});
    SetBox(3037, true);
    TypeOutputPath(dir_ / "moved-out");
    PressOKAndWaitForTheEnd();
    if (ownFolder) {
      EXPECT_EQ(Bytes(archive), bytes);
    } else {
      EXPECT_FALSE(fs::exists(archive));
      EXPECT_EQ(Tree(repository)["moving.zip"], bytes);
      ASSERT_TRUE(WaitUntil([&] {
        for (const Fields& w : Windows())
          if (w.at("class") == "WC_FRAME" && w.at("id") == "3000")
            return w.at("text") == "Vel Quillarn(TM) - " + DrivePath(repository / "moving.zip");
        return false;
      }));
    }
    EXPECT_EQ(Tree(dir_ / "moved-out")["m.txt"], "move me");
    ASSERT_EQ(Pmctl({"click", "3007", "--frame", "3000"}).code, 0);
    EXPECT_EQ(Exit(), 0);
  }
}

TEST_F(ExtractEndToEnd, CancelInTheProgressWindowStopsUnZipAndTheWindowsClose) {
  // More than 50 lines bring the progress window up; one large member keeps UnZip busy.
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 60; ++i) files.push_back({"f" + std::to_string(i) + ".txt", "small"});
  files.push_back({"zz-large.bin", std::string(400 << 20, '\0')});
  const fs::path archive = ZipOf("busy", files);
  fs::remove_all(dir_ / "busy-src");
  StartOn(archive);
  OpenUnZipWindow({});
  TypeOutputPath(dir_ / "busy-out");
  Do({"click", "1", "--frame", std::to_string(kUnZip)});
  ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kProgress), "--timeout", "20"}).code, 0)
      << Output();
  ASSERT_TRUE(WaitUntil([&] { return !UnZipCommandLines(program_->pid()).empty(); }, 20));
  Do({"click", "3054", "--frame", std::to_string(kProgress)});
  EXPECT_TRUE(WaitUntil([&] { return UnZipCommandLines(program_->pid()).empty(); }, 10)) << "UnZip still runs";
  EXPECT_TRUE(WaitUntil([&] { return !FrameShows(kProgress) && !FrameShows(kUnZip); }, 20));
  fs::remove_all(dir_ / "busy-out");
  // The program is usable after, its main window showing again: the window opens again.
  EXPECT_TRUE(WaitUntil([&] { return FrameShows(kMain); }, 10));
  Do({"click", "3001", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Pmctl({"wait", "--frame", std::to_string(kUnZip), "--timeout", "20"}).code, 0);
  Do({"click", "2", "--frame", std::to_string(kUnZip)});
}

// A full disk in the first of several batches: its box, and no further batch runs (the
// trace log shows every run's command); the program stays usable.
TEST_F(ExtractEndToEnd, AFullDiskIsReportedAndEndsTheBatches) {
  const fs::path small = dir_ / "small-disk";
  fs::create_directories(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "no small file system can be mounted here (needs root)";
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{small};
  // The large member first, then names enough for three batches, in this order.
  const fs::path src = dir_ / "batches-src";
  std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-X", (dir_ / "batches.zip").string(),
                                   "big.bin"};
  Put(src / "big.bin", std::string(1 << 20, 'b'));
  std::vector<std::string> later;
  for (int i = 0; i < 40; ++i) {
    later.push_back("later-member-with-a-name-long-enough-to-fill-batches-" +
                    std::to_string(100 + i) + ".txt");
    Put(src / later.back(), "later");
    argv.push_back(later.back());
  }
  ASSERT_EQ(testsupport::RunHost(argv, src.string()), 0);
  StartOn(dir_ / "batches.zip", {"/DEBUG"});
  ASSERT_EQ(ListedNames().size(), 41u);
  // Every line: the first, then Shift+End.
  Do({"select", std::to_string(kList), "0", "--frame", std::to_string(kMain)});
  Do({"key", "Shift+End"});
  ASSERT_TRUE(WaitUntil(
      [&] { return Field(kMain, kList, "selected").find(",40]") != std::string::npos; }, 10));
  Do({"click", "3001", "--frame", std::to_string(kMain)});
  ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kUnZip), "--timeout", "20"}).code, 0);
  TypeOutputPath(small);
  Do({"click", "1", "--frame", std::to_string(kUnZip)});
  bool diskFullShown = false;
  ASSERT_TRUE(WaitUntil([&] {
    for (const Fields& w : Windows())
      if (w.count("text") && w.at("text").find("not enough space") != std::string::npos)
        diskFullShown = true;
    if (!FrameShows(kUnZip)) return true;
    Pmctl({"key", "Enter"});
    return false;
  }, 60)) << Output();
  EXPECT_TRUE(diskFullShown);
  std::ifstream in(programDir() / "debug.log");
  const std::string trace(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(trace.find(later.front()), std::string::npos);          // in the first batch
  EXPECT_EQ(trace.find(later.back()), std::string::npos) << trace;  // in the third
  Do({"click", "3001", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Pmctl({"wait", "--frame", std::to_string(kUnZip), "--timeout", "20"}).code, 0);
  Do({"click", "2", "--frame", std::to_string(kUnZip)});
}

// A user without privileges extracts an archive of the user's own into a folder of the
// user's own: every member arrives, owned by that user.
TEST_F(ExtractEndToEnd, AnUnprivilegedUserExtracts) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const auto [archive, uid] =
      RunAsUnprivilegedUser(ZipOf("mine", {{"dir/a.txt", "alpha"}, {"b c.txt", "beta"}}));
  ASSERT_FALSE(HasFailure());
  const fs::path user = archive.parent_path().parent_path();
  StartOn(archive);
  OpenUnZipWindow({});
  TypeOutputPath(user / "out" / "x");
  PressOKAndWaitForTheEnd();
  EXPECT_EQ(Tree(user / "out" / "x"),
            (std::map<std::string, std::string>{
                {"dir", "<dir>"}, {"dir/a.txt", "alpha"}, {"b c.txt", "beta"}}));
  struct stat st {};
  ASSERT_EQ(::stat((user / "out" / "x" / "dir" / "a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, uid);
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

}  // namespace
