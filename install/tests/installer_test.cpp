// The built installer driven through pmctl on the memory screen, in a private HOME (its
// C: drive), installing from a copy of the build's distribution folder: with the
// installation archive and without it, into nested targets with blanks; the desktop
// objects, the zip association and the profile entry; every failure's box and status;
// Remove with its check boxes; a second press while a worker runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "testsupport/child_process.h"
#include "testsupport/json_lines.h"
#include "testsupport/temp_home.h"

namespace fs = std::filesystem;
using Fields = std::map<std::string, std::string>;

namespace {

constexpr int kInstaller = 100;
constexpr int kBox = 1001;
constexpr int kBoxText = 0x0FF2;  // the text of a message box
constexpr int kSource = 106, kTarget = 107, kFiles = 111, kObjects = 112, kProfile = 113;
constexpr int kInstall = 1, kRemove = 115, kStatus = 118;

// The product's files under their names here: group A always copied, B and C copied or
// extracted from the archive.
const std::vector<std::string> kProductFiles = {
    "Install.txt", "ReadMe.txt",   "Install",      "UnZip",        "FILE_ID.DIZ",  "SysOp.txt",
    "Quillarn",    "Quillarn.hlp", "Quillarn.htm", "History.txt",  "unzipsfx",     "Warranty.txt",
    "QLNLS.dll",   "QL_Black.png", "QL_Fldr1.png", "QL_Fldr2.png", "QL_Trans.png", "Zip",
    "cmd.exe",     "Attrib.exe",   "xcopy.exe",    "ping.exe",     "E.exe"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether two files hold the same bytes.
bool SameBytes(const fs::path& a, const fs::path& b) {
  std::ifstream in1(a, std::ios::binary), in2(b, std::ios::binary);
  if (!in1 || !in2 || fs::file_size(a) != fs::file_size(b)) return false;
  std::vector<char> one(1 << 20), two(1 << 20);
  while (in1 && in2) {
    in1.read(one.data(), std::streamsize(one.size()));
    in2.read(two.data(), std::streamsize(two.size()));
    if (in1.gcount() != in2.gcount() ||
        std::memcmp(one.data(), two.data(), size_t(in1.gcount())) != 0)
      return false;
  }
  return true;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The value of a key of a desktop entry's main group.
std::string EntryValue(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

// The arguments of an Exec line as the desktop makes them: quoted arguments with their
// escapes undone, "%f" in an argument replaced by the file.
std::vector<std::string> ExecArguments(const std::string& exec, const std::string& file) {
  std::vector<std::string> args;
  std::string arg;
  bool quoted = false, any = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted && c == '\\' && i + 1 < exec.size()) {
      arg += exec[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) args.push_back(arg);
      arg.clear();
      any = false;
    } else {
      arg += c;
      any = true;
    }
  }
  if (any) args.push_back(arg);
  for (auto& a : args)
    if (const size_t at = a.find("%f"); at != std::string::npos) a.replace(at, 2, file);
  return args;
}

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("quillarn-install");
    dir_ = folder_->path();
    fs::create_directories(home());
    fs::create_directories(runtime());
    fs::permissions(runtime(), fs::perms::owner_all);
  }
  void TearDown() override {
    for (auto& program : programs_) program.reset();
    if (HasFailure()) std::cerr << "Output of the programs:\n" << ReadFile(dir_ / "program.out");
    folder_.reset();
  }

  fs::path home() const { return dir_ / "home"; }
  // The session's own runtime directory, where its queues live.
  fs::path runtime() const { return dir_ / "run"; }
  fs::path desktopFolder() const { return home() / "Desktop" / "Vel Quillarn"; }
  fs::path applications() const { return home() / ".local" / "share" / "applications"; }
  fs::path userProfile() const { return home() / ".config" / "os2" / "OS2.INI"; }

  // A copy of the distribution folder under the home (linked where the file system
  // allows, the installer never writes its source), without the archive when asked.
  fs::path MakeSource(const std::string& name, bool withArchive = true) {
    const fs::path to = home() / name;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(DIST_DIR)) {
      if (!withArchive && entry.path().filename() == "QlarnIns.zip") continue;
      std::error_code linkError;
      if (!asUser_) fs::create_hard_link(entry.path(), to / entry.path().filename(), linkError);
      if (asUser_ || linkError) fs::copy_file(entry.path(), to / entry.path().filename());
    }
    return to;
  }

  // A host path below the home in drive form.
  std::string Drive(const fs::path& host) const {
    std::string rest = fs::relative(host, home()).string();
    std::replace(rest.begin(), rest.end(), '/', '\\');
    return rest == "." ? "C:\\" : "C:\\" + rest;
  }

  std::map<std::string, std::string> Environment() const {
    return {{"PM_AUTOMATION", socket_.string()},
            {"HOME", home().string()},
            {"XDG_RUNTIME_DIR", runtime().string()},
            {"PM_SCREEN", "headless"}};
  }
  std::vector<std::string> Removed() const {
    return {"OS2_DRIVES",    "USER_INI",        "SYSTEM_INI",      "XDG_CONFIG_HOME",
            "XDG_DATA_HOME", "XDG_DESKTOP_DIR", "OS2_OPEN_COMMAND"};
  }

  // Starts a program with its own automation socket and waits for its window.
  void StartProgram(std::vector<std::string> argv, int frame) {
    if (asUser_) {
      // Everything of the test belongs to the user, who starts the program.
      for (const auto& entry : fs::recursive_directory_iterator(dir_))
        ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNoGroup), 0) << entry.path();
      ASSERT_EQ(lchown(dir_.c_str(), kNobody, kNoGroup), 0);
      argv.insert(argv.begin(),
                  {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    socket_ = dir_ / ("pm" + std::to_string(programs_.size()) + ".sock");
    const int out =
        open((dir_ / "program.out").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    programs_.push_back(std::make_unique<pmctl_test::Child>(
        pmctl_test::Spawn(argv, pmctl_test::Environment(Environment(), Removed()), out, out)));
    close(out);
    ASSERT_GT(programs_.back()->pid(), 0);
    const auto r = Pmctl({"wait", "--frame", std::to_string(frame), "--timeout", "30"});
    ASSERT_EQ(r.code, 0) << r.err << ReadFile(dir_ / "program.out");
  }
  void StartInstaller(const fs::path& source) {
    StartProgram({(source / "Install").string()}, kInstaller);
  }

  pmctl_test::Result Pmctl(std::vector<std::string> args) {
    args.insert(args.begin(), {PMCTL_PATH, "--socket", socket_.string()});
    // The program answers only its own user.
    if (asUser_) args.insert(args.begin(), kAsUser.begin(), kAsUser.end());
    return pmctl_test::RunProgram(args, pmctl_test::Environment({}));
  }
  void Do(const std::vector<std::string>& args) {
    const auto r = Pmctl(args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
  }

  std::vector<Fields> Windows() {
    std::vector<Fields> out;
    std::istringstream lines(Pmctl({"windows"}).out);
    for (std::string line; std::getline(lines, line);)
      if (auto fields = pmctl_test::JsonReader(line).Object()) out.push_back(*fields);
    return out;
  }
  // A field of the control with that id whose parent is the showing frame frameId.
  std::string Field(int frameId, int id, const std::string& field = "text") {
    const auto all = Windows();
    std::string frame;
    for (const auto& w : all)
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(frameId) &&
          w.at("visible") == "true")
        frame = w.at("hwnd");
    for (const auto& w : all)
      if (!frame.empty() && w.at("parent") == frame && w.at("id") == std::to_string(id) &&
          w.count(field))
        return w.at(field);
    return "";
  }

  void SetTarget(const std::string& text) {
    Do({"click", std::to_string(kTarget), "--frame", std::to_string(kInstaller)});
    Do({"key", "Home"});
    Do({"key", "Shift+End"});
    Do({"type", text});
    ASSERT_EQ(Field(kInstaller, kTarget), text);
  }
  // Sets the three check boxes by clicking those that differ.
  void Boxes(bool files, bool objects, bool profile) {
    for (auto [id, on] : {std::pair{kFiles, files}, {kObjects, objects}, {kProfile, profile}})
      if ((Field(kInstaller, id, "checked") == "1") != on)
        Do({"click", std::to_string(id), "--frame", std::to_string(kInstaller)});
  }
  void Press(int button) { Do({"click", std::to_string(button), "--frame", "100"}); }
  bool StatusBecomes(const std::string& text, int seconds = 60) {
    return Pmctl({"wait", "--frame", "100", "--id", std::to_string(kStatus), "--text", text,
                  "--timeout", std::to_string(seconds)})
               .code == 0;
  }
  std::string Status() { return Field(kInstaller, kStatus); }

  struct Box {
    std::string title, text;
  };
  // The worker's message box once it shows; OK closes it.
  Box AnswerBox() {
    Box box;
    if (Pmctl({"wait", "--frame", std::to_string(kBox), "--timeout", "30"}).code != 0) return box;
    for (const auto& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(kBox))
        box.title = w.at("text");
    box.text = Field(kBox, kBoxText);
    Do({"click", "1", "--frame", std::to_string(kBox)});
    return box;
  }

  // Every product file of the target equals the distribution's, byte for byte.
  void ExpectProductFiles(const fs::path& target) {
    for (const auto& name : kProductFiles) {
      ASSERT_TRUE(fs::exists(target / name)) << name;
      EXPECT_GT(fs::file_size(target / name), 0u) << name;
      EXPECT_TRUE(SameBytes(target / name, fs::path(DIST_DIR) / name)) << name;
    }
    if (fs::exists(fs::path(DIST_DIR) / "Print.com")) {
      EXPECT_TRUE(SameBytes(target / "Print.com", fs::path(DIST_DIR) / "Print.com"));
    }
    EXPECT_TRUE(fs::status(target / "Quillarn").permissions() ==
                fs::status(fs::path(DIST_DIR) / "Quillarn").permissions());
  }
  bool NoProductFileIn(const fs::path& target) {
    for (const auto& name : kProductFiles)
      if (fs::exists(target / name)) return false;
    return true;
  }
  std::string ProfileEntry() {
    const std::string text = ReadFile(userProfile());
    const size_t app = text.find("[Quillarn]\n");
    if (app == std::string::npos) return "";
    std::istringstream lines(text.substr(app + 11));
    for (std::string line; std::getline(lines, line) && !line.empty() && line[0] != '[';)
      if (line.rfind("InstallationDirectory=", 0) == 0) return line.substr(22);
    return "";
  }

  // Whether the programs run as an unprivileged user (when the test runs as root).
  bool asUser_ = false;
  static constexpr uid_t kNobody = 65534;
  static constexpr gid_t kNoGroup = 65534;
  inline static const std::vector<std::string> kAsUser = {"/usr/bin/setpriv", "--reuid=65534",
                                                          "--regid=65534", "--clear-groups"};
  std::optional<testsupport::TempDir> folder_;
  fs::path dir_;
  fs::path socket_;
  std::vector<std::unique_ptr<pmctl_test::Child>> programs_;
};

TEST_F(InstallerTest, InstallsFromTheArchiveMakesTheDesktopObjectsAndRemovesOnlyItsOwn) {
  const fs::path source = MakeSource("Dist Folder");
  const fs::path parent = home() / "Apps Dir";
  fs::create_directories(parent);
  WriteFile(parent / "keep.txt", "the user's own");
  StartInstaller(source);
  EXPECT_EQ(Field(kInstaller, kSource), Drive(source));
  EXPECT_EQ(Field(kInstaller, kTarget), "C:\\Quillarn");  // no profile entry yet
  for (int box : {kFiles, kObjects, kProfile}) EXPECT_EQ(Field(kInstaller, box, "checked"), "1");

  const fs::path target = parent / "New Sub" / "Quill Arn";
  SetTarget(Drive(target));
  Press(kInstall);
  // A second Install or a Remove pressed while the worker runs starts nothing.
  EXPECT_EQ(Field(kInstaller, kInstall, "enabled"), "false");
  EXPECT_EQ(Field(kInstaller, kRemove, "enabled"), "false");
  Pmctl({"click", std::to_string(kRemove), "--frame", "100"});
  Pmctl({"click", std::to_string(kInstall), "--frame", "100"});
  ASSERT_TRUE(StatusBecomes("Quillarn Installation Completed.")) << Status();
  EXPECT_EQ(Field(kInstaller, kInstall, "enabled"), "true");
  ExpectProductFiles(target);
  EXPECT_FALSE(fs::exists(target / "QlarnIns.zip"));
  EXPECT_EQ(ProfileEntry(), Drive(target));

  // The desktop folder: launchers the host accepts, links to the product's files.
  ASSERT_TRUE(fs::is_directory(desktopFolder()));
  const std::vector<fs::path> launchers = {
      desktopFolder() / "Quillarn.desktop", desktopFolder() / "Quillarn AutoUnZip.desktop",
      desktopFolder() / "Read Me.desktop", applications() / "os2-QuillarnProgram.desktop"};
  for (const auto& launcher : launchers) {
    const auto r = pmctl_test::RunProgram({"/usr/bin/desktop-file-validate", launcher.string()},
                                          pmctl_test::Environment({}));
    EXPECT_EQ(r.code, 0) << launcher << r.out << r.err;
  }
  const std::string program = ReadFile(desktopFolder() / "Quillarn.desktop");
  EXPECT_EQ(EntryValue(program, "Exec"), "\"" + (target / "Quillarn").string() + "\" Z:%f");
  EXPECT_EQ(EntryValue(program, "MimeType"), "application/zip;");
  EXPECT_EQ(EntryValue(program, "Icon"), (target / "QL_Trans.png").string());
  EXPECT_EQ(EntryValue(ReadFile(desktopFolder() / "Quillarn AutoUnZip.desktop"), "Exec"),
            "\"" + (target / "Quillarn").string() + "\" /U");
  EXPECT_EQ(EntryValue(ReadFile(desktopFolder() / "Read Me.desktop"), "Exec"),
            "xdg-open \"" + (target / "ReadMe.txt").string() + "\"");
  EXPECT_EQ(fs::read_symlink(desktopFolder() / "Vel Web Page.htm"), target / "Quillarn.htm");
  for (const auto& [link, file] : {std::pair{"Transparent.png", "QL_Trans.png"},
                                   {"Black.png", "QL_Black.png"},
                                   {"Closed Folder.png", "QL_Fldr1.png"},
                                   {"Open Folder.png", "QL_Fldr2.png"}})
    EXPECT_EQ(fs::read_symlink(desktopFolder() / "Icons" / link), target / file) << link;
  // The zip file type opens with the installed program.
  EXPECT_EQ(ReadFile(applications() / "os2-QuillarnProgram.desktop"), program);
  const auto query =
      pmctl_test::RunProgram({"/usr/bin/xdg-mime", "query", "default", "application/zip"},
                             pmctl_test::Environment({{"HOME", home().string()}}, Removed()));
  EXPECT_EQ(query.out, "os2-QuillarnProgram.desktop\n") << query.err;

  // The launcher's Exec line, run as the desktop runs it on a zip file, starts the
  // installed Quillarn on it.
  const fs::path archive = home() / "Some Archive.zip";
  fs::copy_file(SAMPLE_ARCHIVE, archive);
  const fs::path installerSocket = socket_;
  StartProgram(ExecArguments(EntryValue(program, "Exec"), archive.string()), 3000);
  std::string expected = "Z:" + archive.string();
  std::replace(expected.begin(), expected.end(), '/', '\\');
  // The archive's members in the main list, its name in a window title (the main
  // window's, or that of the comment window that opens over it).
  bool named = false, listed = false;
  for (int i = 0; i < 300 && !(named && listed); ++i) {
    for (const auto& w : Windows())
      named = named ||
              (w.at("class") == "WC_FRAME" && w.at("text").find(expected) != std::string::npos);
    listed = Field(3000, 3014, "items").find("README.txt") != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(named) << Pmctl({"windows"}).out;
  EXPECT_TRUE(listed) << Field(3000, 3014, "items");
  if (const char* shots = std::getenv("INSTALLER_TEST_SCREENSHOTS"))
    Do({"screenshot", (fs::path(shots) / "installed.png").string()});
  programs_.back().reset();
  socket_ = installerSocket;

  // Remove: the product, the folder the installer made and its desktop objects go, and
  // with them the desktop and the applications folder made for them; the parent that
  // stood before and a folder of the user's beside the product stay.
  fs::create_directories(parent / "New Sub" / "Mine");
  Press(kRemove);
  ASSERT_TRUE(StatusBecomes("Quillarn REMOVAL Completed.")) << Status();
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_directory(parent / "New Sub" / "Mine"));
  EXPECT_EQ(ReadFile(parent / "keep.txt"), "the user's own");
  EXPECT_FALSE(fs::exists(desktopFolder()));
  EXPECT_FALSE(fs::exists(home() / "Desktop"));
  EXPECT_FALSE(fs::exists(home() / ".local"));
  EXPECT_FALSE(fs::exists(home() / ".config" / "mimeapps.list"));
  EXPECT_EQ(ProfileEntry(), "");
  EXPECT_TRUE(fs::exists(source / "QlarnIns.zip"));
}

// As root, and as an unprivileged user with a home of its own.
class InstallerByCopyTest : public InstallerTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    if (GetParam() && getuid() != 0) GTEST_SKIP() << "runs as a user already";
    asUser_ = GetParam();
  }
};

INSTANTIATE_TEST_SUITE_P(Users, InstallerByCopyTest, ::testing::Values(false, true),
                         [](const auto& user) { return user.param ? "AsUser" : "AsRoot"; });

TEST_P(InstallerByCopyTest, CopiesWithoutTheArchiveReinstallsOntoItselfAndRemovesByCheckBox) {
  // The user's desktop and data folder stand before the install.
  fs::create_directories(home() / "Desktop");
  fs::create_directories(home() / ".local" / "share");
  WriteFile(home() / ".local" / "share" / "mine.txt", "the user's own");
  const fs::path source = MakeSource("Plain Dist", false);
  StartInstaller(source);
  const fs::path target = home() / "Fresh One" / "Quill Arn";
  SetTarget(Drive(target));
  Press(kInstall);
  ASSERT_TRUE(StatusBecomes("Quillarn Installation Completed.")) << Status();
  ExpectProductFiles(target);
  EXPECT_EQ(ProfileEntry(), Drive(target));
  programs_.back().reset();

  // The installer in the target installs from the target onto itself: nothing empties.
  StartInstaller(target);
  EXPECT_EQ(Field(kInstaller, kTarget), Drive(target));  // from the profile
  EXPECT_EQ(Field(kInstaller, kSource), Drive(target));
  Press(kInstall);
  ASSERT_TRUE(StatusBecomes("Quillarn Installation Completed.")) << Status();
  ExpectProductFiles(target);

  // Remove, one kind of item at a time: each box removes only its own.
  Boxes(false, false, true);
  Press(kRemove);
  ASSERT_TRUE(StatusBecomes("Quillarn REMOVAL Completed.")) << Status();
  EXPECT_EQ(ProfileEntry(), "");
  EXPECT_TRUE(fs::exists(desktopFolder()));
  ExpectProductFiles(target);

  Boxes(false, true, false);
  Press(kRemove);
  ASSERT_TRUE(StatusBecomes("Quillarn REMOVAL Completed.")) << Status();
  EXPECT_FALSE(fs::exists(desktopFolder()));
  // The applications folder made for the launchers goes; what stood before stays.
  EXPECT_FALSE(fs::exists(applications()));
  EXPECT_TRUE(fs::is_directory(home() / "Desktop"));
  EXPECT_EQ(ReadFile(home() / ".local" / "share" / "mine.txt"), "the user's own");
  ExpectProductFiles(target);

  // The target and its parent, both made by the installer, go with the files; the
  // home stays. The installer removes its own running program file too.
  Boxes(true, false, false);
  Press(kRemove);
  ASSERT_TRUE(StatusBecomes("Quillarn REMOVAL Completed.")) << Status();
  EXPECT_FALSE(fs::exists(home() / "Fresh One"));
  EXPECT_TRUE(fs::is_directory(home() / "Plain Dist"));
}

TEST_F(InstallerTest, ATargetHoldingAFileOfTheUsersStaysWithTheObjectsAndTheEntry) {
  const fs::path source = MakeSource("Dist");
  StartInstaller(source);
  const fs::path target = home() / "Quill";
  SetTarget(Drive(target));
  Press(kInstall);
  ASSERT_TRUE(StatusBecomes("Quillarn Installation Completed.")) << Status();
  WriteFile(target / "notes.txt", "mine");

  Press(kRemove);
  const Box box = AnswerBox();
  EXPECT_EQ(box.title, "Error: Can Not Remove Directory");
  EXPECT_EQ(box.text,
            "The Quillarn directory can not be deleted. This is probably due to a file or "
            "subdirectory in the Quillarn directory which was not put there by the Quillarn "
            "Installation program.\n\n The Installation program REMOVE button only removes "
            "files placed there by the Quillarn Installation program.\n\n Either remove the "
            "extra files manually and re-run the REMOVE feature of the Install program OR "
            "manually remove the files AND the Quillarn directory(ies)");
  ASSERT_TRUE(StatusBecomes("Incomplete Quillarn REMOVAL.")) << Status();
  EXPECT_TRUE(NoProductFileIn(target));
  EXPECT_EQ(ReadFile(target / "notes.txt"), "mine");
  EXPECT_TRUE(fs::exists(desktopFolder()));
  EXPECT_EQ(ProfileEntry(), Drive(target));
}

TEST_F(InstallerTest, EachFailureShowsItsBoxAndStopsBeforeTheObjectsAndTheEntry) {
  const fs::path source = MakeSource("Dist");
  fs::create_directories(home() / "Locked");
  WriteFile(home() / "Locked" / "ReadMe.txt", "old");
  fs::permissions(home() / "Locked" / "ReadMe.txt", fs::perms::owner_read);
  WriteFile(home() / "afile", "");
  const std::string stopped = "\n\nInstallation stopped.";
  const std::string src = Drive(source) + "\\", locked = Drive(home() / "Locked") + "\\";
  struct Case {
    std::string target, title, text;
  } cases[] = {
      {"Quillarn", "Error: Improperly Formed Path",
       "Full Path (both Drive and Directory) required for Source and Target installation "
       "paths." +
           stopped},
      {"C:\\afile\\Sub", "Error: Create Target Directory",
       "The Target directory could not be created." + stopped},
      {Drive(home() / "Locked"), "Error: Access Denied",
       "Access was denied to either the Source or the Target directory or file. The Directory "
       "is either\n\n" +
           src + "\nor\n" + locked +
           "The file is: ReadMe.txt\n\nThis error can "
           "be caused by insufficient privileges on a LAN or by the target file being a read-only "
           "file or if the target file is currently in use. For example, Quillarn must not be "
           "running during Installation of an update." +
           stopped},
  };
  StartInstaller(source);
  for (const Case& c : cases) {
    SetTarget(c.target);
    Press(kInstall);
    const Box box = AnswerBox();
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.text, c.text);
    EXPECT_TRUE(StatusBecomes("Error: Quillarn Installation Stopped.")) << Status();
    EXPECT_EQ(Field(kInstaller, kInstall, "enabled"), "true");
    EXPECT_FALSE(fs::exists(home() / "Desktop" / "Vel Quillarn")) << c.title;
    EXPECT_FALSE(fs::exists(userProfile()) && ProfileEntry() != "") << c.title;
  }
  EXPECT_EQ(ReadFile(home() / "Locked" / "ReadMe.txt"), "old");
  EXPECT_FALSE(fs::exists(home() / "afile" / "Sub"));
}

TEST_F(InstallerTest, CloseDuringTheExtractionStopsUnZipAndEndsTheInstaller) {
  const fs::path source = MakeSource("Dist");
  StartInstaller(source);
  SetTarget(Drive(home() / "Quill"));
  Press(kInstall);
  ASSERT_TRUE(StatusBecomes("Extracting the product files. Please wait . . .", 30)) << Status();
  Pmctl({"click", "2", "--frame", "100"});
  EXPECT_EQ(programs_.back()->Exit(std::chrono::seconds(20)), 0);
  EXPECT_FALSE(fs::exists(desktopFolder()));
}

TEST_F(InstallerTest, ADamagedArchiveIsReportedWithUnZipsResult) {
  const fs::path source = MakeSource("Damaged Dist", false);
  WriteFile(source / "QlarnIns.zip", "this is not a zip archive");
  StartInstaller(source);
  const fs::path target = home() / "Quill Arn";
  SetTarget(Drive(target));
  Press(kInstall);
  const Box box = AnswerBox();
  EXPECT_EQ(box.title, "Error: Extraction");
  EXPECT_EQ(box.text,
            "Unable to extract product files from the QlarnIns.zip file. The error reported by "
            "UnZip.exe was 9.\n\nInstallation stopped.");
  EXPECT_TRUE(StatusBecomes("Error: Quillarn Installation Stopped.")) << Status();
  EXPECT_TRUE(fs::exists(target / "UnZip"));  // group A came first
  EXPECT_FALSE(fs::exists(target / "Quillarn"));
  EXPECT_FALSE(fs::exists(desktopFolder()));
}

}  // namespace
