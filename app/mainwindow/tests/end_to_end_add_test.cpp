// Adding files as a user meets it: the built program makes new archives from a folder tree
// through the New command and the add window, driven by pmctl, against the real Zip; each
// archive is read back with the real UnZip and compared, member for member and byte for
// byte, with what the bare zip makes with the same choices.
#include <signal.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <fstream>

#include "testsupport/host_run.h"
#include "testsupport/small_drive.h"
#include "testsupport/zip_members.h"
#include "os2.h"
#include "update_session.h"

using namespace quillarn_test;

namespace {

constexpr int kMain = 3000, kAdd = 3094, kFileDialog = 256, kPassword = 3223;
constexpr int kSelected = 3097, kFiles = 3098, kTree = 3099, kOK = 3053;
constexpr int kProgress = 3077, kProgressCancel = 3054, kInfoBox = 5;

// Names that a pattern, an option, a trimmed name or a shell would confuse with others.
const std::vector<std::string> kTopFiles = {"a.txt",    " a ",      "[ab]",  "b*",
                                            "-T -TT x", "\xC3\xBC.txt", "x  y"};

using Tree = std::map<std::string, std::string>;

  // path: bytes ("/" at the end: a folder)

// Who runs the program: root from the test's home, or the unprivileged user from a home of
// its own that holds a copy of the tree; with the temporary folder and ids of each.
struct Runner {
  std::filesystem::path home, work;
  uid_t uid;
  gid_t gid;
};

class AddEndToEnd : public UpdateSession {
 protected:
  void SetUp() override {
    UpdateSession::SetUp();
    tree_ = home() / "tree";
    std::filesystem::create_directories(tree_ / "sub" / "deep");
    for (const std::string& name : kTopFiles) std::ofstream(tree_ / name, std::ios::binary) << "top " << name;
    std::ofstream(tree_ / ".hid") << "hidden";
    std::ofstream(tree_ / "sub" / "d\\e") << "backslash";
    std::ofstream(tree_ / "sub" / ".h2") << "hidden below";
    std::ofstream(tree_ / "sub" / "deep" / "d.txt") << std::string(5000, 'x');
    // Old files for the after date: everything but a.txt and sub/deep/d.txt is from 2020.
    for (const auto& e : std::filesystem::recursive_directory_iterator(tree_)) {
      const std::string name = e.path().filename().string();
      if (name == "a.txt" || name == "d.txt") continue;
      utimbuf old{1590000000, 1590000000};
      utime(e.path().c_str(), &old);
    }
  }

  // The program started in the home folder (C:\), with the open at start-up cancelled.
  void StartInHome() {
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(home());
    Start({});
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(Shows(kFileDialog, 60)) << Output();
    Do({"click", "2", "--frame", std::to_string(kFileDialog)});
    ASSERT_TRUE(Gone(kFileDialog));
  }
  // New, the archive's name typed into the file dialog, and the add window that follows.
  void NewArchive(const std::string& name) { NewArchiveAt("C:\\" + name); }
  void NewArchiveAt(const std::string& drivePath) {
    Do({"click", "3019", "--frame", std::to_string(kMain)});
    ASSERT_TRUE(Shows(kFileDialog, 60)) << Output();
    Do({"click", "258", "--frame", std::to_string(kFileDialog)});
    Do({"key", "Home"});
    Do({"key", "Shift+End"});
    Do({"type", drivePath});
    Do({"key", "Enter"});
    ASSERT_TRUE(Shows(kAdd, 60)) << Output();
  }
  // Goes into the folder of the tree line (its index), as a double click does.
  void EnterTreeLine(int line) {
    Do({"click", std::to_string(kTree), "--frame", std::to_string(kAdd)});
    Do({"select", std::to_string(kTree), std::to_string(line), "--frame", std::to_string(kAdd)});
    Do({"key", "Enter"});
  }
  void Click(int id) { Do({"click", std::to_string(id), "--frame", std::to_string(kAdd)}); }
  void SetCheck(int id, bool on) {
    if ((Field(kAdd, id, "checked") == "1") != on) Click(id);
    ASSERT_EQ(Field(kAdd, id, "checked"), on ? "1" : "0") << id;
  }
  // OK, and the open that follows the add, which shows the archive's comment attributes
  // with their history entry; the window is gone after it.
  void Finish() {
    Click(kOK);
    CloseCommentViewer();
    ASSERT_TRUE(Gone(kAdd)) << Output();
  }

  // The members with their sizes, methods and dates as zipinfo lists them, without the
  // lines that name the archive.
  std::vector<std::string> Listing(const std::filesystem::path& archive) {
    const Result r = pmctl_test::RunProgram({"/usr/bin/zipinfo", "-l", archive.string()},
                                            pmctl_test::Environment({}));
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Archive:", 0) != 0 && line.find("files,") == std::string::npos)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // The tree's top entries as a shell's "*" gives them (hidden ones only when asked).
  std::vector<std::string> TopEntries(bool hidden = false) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(tree_)) {
      const std::string name = e.path().filename().string();
      if (hidden || name[0] != '.') out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  void ExpectSameArchive(const std::filesystem::path& made, const std::filesystem::path& bare) {
    EXPECT_EQ(Members(made), Members(bare));
    const std::vector<std::string> a = Listing(made), b = Listing(bare);
    EXPECT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) EXPECT_EQ(a[i], b[i]);
    EXPECT_EQ(Extracted(made), Extracted(bare));
  }

  // Root, or the unprivileged user (a copy of the tree in its home), runs the program.
  std::optional<Runner> RunnerFor(bool asUser) {
    if (!asUser) return Runner{home(), temporary(), getuid(), getgid()};
    const std::optional<testsupport::UnprivilegedUser> user = RunAsUnprivilegedUser();
    if (!user) return std::nullopt;
    std::filesystem::copy(tree_, user->home() / "tree", std::filesystem::copy_options::recursive);
    return Runner{user->home(), user->temporary(), user->uid, user->gid};
  }

  std::filesystem::path tree_;
};

// The folder's contents with the stored paths and its subfolders; then its plain files
// without paths; then the folder itself below the root at the fastest level.
TEST_F(AddEndToEnd, NewArchivesHoldWhatTheBareZipMakesWithTheSameChoices) {
  StartInHome();

  NewArchive("tree all.zip");
  EXPECT_EQ(Items(kAdd, kTree), (std::vector<std::string>{"C:\\", " tree"}));
  EnterTreeLine(1);
  EXPECT_EQ(Items(kAdd, kTree), (std::vector<std::string>{"C:\\", " tree", "  sub"}));
  Click(3055);  // Select Directory
  EXPECT_EQ(Items(kAdd, kSelected), (std::vector<std::string>{"* <q9r  C:\\tree"}));
  Finish();
  BareZip(tree_, {"-9", "-r"}, dir_ / "bare all.zip", TopEntries());
  ExpectSameArchive(home() / "tree all.zip", dir_ / "bare all.zip");
  EXPECT_EQ(Members(home() / "tree all.zip").size(), kTopFiles.size() + 5);  // sub/ and below

  NewArchive("files.zip");
  EnterTreeLine(1);
  SetCheck(3108, false);  // Store path(s)
  const std::vector<std::string> files = Items(kAdd, kFiles);
  ASSERT_EQ(files.size(), kTopFiles.size()) << "the file list keeps every name untrimmed";
  std::vector<std::string> select = {"select", std::to_string(kFiles)};
  for (size_t i = 0; i < files.size(); ++i) select.push_back(std::to_string(i));
  select.insert(select.end(), {"--frame", std::to_string(kAdd)});
  Do(select);
  Click(3114);  // Select File(s)
  ASSERT_EQ(Items(kAdd, kSelected).size(), files.size());
  Finish();
  BareZip(tree_, {"-9", "-j"}, dir_ / "bare files.zip", kTopFiles);
  ExpectSameArchive(home() / "files.zip", dir_ / "bare files.zip");

  NewArchive("level1.zip");
  EnterTreeLine(1);
  SetCheck(3116, true);  // Store path of selected dir
  SetCheck(3112, true);  // Grow
  Do({"click", "3102", "--frame", std::to_string(kAdd)});
  Do({"key", "Home"});  // the slider at its first position, level 1
  Click(3055);
  EXPECT_EQ(Items(kAdd, kSelected),
            (std::vector<std::string>{"tree <q1g  C:\\", "tree\\* <q1gr  C:\\"}));
  Finish();
  BareZip(home(), {"-1"}, dir_ / "bare level1.zip", {"tree"});
  std::vector<std::string> below;
  for (const std::string& e : TopEntries()) below.push_back("tree/" + e);
  BareZip(home(), {"-1", "-r"}, dir_ / "bare level1.zip", below);
  ExpectSameArchive(home() / "level1.zip", dir_ / "bare level1.zip");
  EXPECT_TRUE(ZipTemporaries().empty());
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// Hidden files, files changed after a date, the archive dated as its newest file; then
// an existing archive freshened.
TEST_F(AddEndToEnd, HiddenFilesAfterADateAndFreshen) {
  StartInHome();
  NewArchive("dated.zip");
  EnterTreeLine(1);
  SetCheck(3110, true);  // System/Hidden files
  SetCheck(3111, true);  // .Zip date = latest file
  SetCheck(3118, true);  // After date
  Do({"click", "3120", "--frame", std::to_string(kAdd)});
  Do({"key", "Home"});
  Do({"key", "Shift+End"});
  Do({"type", "21/06/15"});
  Click(3055);
  EXPECT_EQ(Items(kAdd, kSelected), (std::vector<std::string>{"* <q9Srt 06152021  C:\\tree"}));
  Finish();
  BareZip(tree_, {"-9", "-r", "-o", "-t", "06152021"}, dir_ / "bare dated.zip", TopEntries(true));
  const std::vector<std::string> dated = Members(home() / "dated.zip");
  EXPECT_NE(std::find(dated.begin(), dated.end(), "a.txt"), dated.end());
  EXPECT_EQ(std::find(dated.begin(), dated.end(), " a "), dated.end());
  ExpectSameArchive(home() / "dated.zip", dir_ / "bare dated.zip");
  struct stat made {}, bare{};
  ASSERT_EQ(stat((home() / "dated.zip").c_str(), &made), 0);
  ASSERT_EQ(stat((dir_ / "bare dated.zip").c_str(), &bare), 0);
  EXPECT_EQ(made.st_mtime, bare.st_mtime);

  // Freshen replaces what changed and adds nothing new.
  std::ofstream(tree_ / "a.txt") << "changed and longer";
  utimbuf later{2000000000, 2000000000};
  utime((tree_ / "a.txt").c_str(), &later);
  std::filesystem::copy_file(home() / "dated.zip", dir_ / "bare dated.zip",
                             std::filesystem::copy_options::overwrite_existing);
  Do({"click", "3018", "--frame", std::to_string(kMain)});  // Add
  ASSERT_TRUE(Shows(kAdd, 60)) << Output();
  EnterTreeLine(1);
  SetCheck(3041, true);  // Freshen
  Click(3055);
  Finish();
  BareZip(tree_, {"-9", "-r", "-f"}, dir_ / "bare dated.zip", TopEntries());
  ExpectSameArchive(home() / "dated.zip", dir_ / "bare dated.zip");
  EXPECT_EQ(Extracted(home() / "dated.zip")["a.txt"], "changed and longer");
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// Host names that OS/2 names cannot hold, and names a pattern, an option or a trimmed
// name would confuse with others: the file list shows each one, and the archive holds
// each under its own name with its own bytes, as Python's zipfile reads them, whether the
// folder is added whole or its files are picked, with paths or without; a name too long
// for the file list to show is added with its folder.
const std::vector<std::string> kHostileNames = {
    "q\"uote.txt", "back\\slash.txt", "C:\\drive\\name.txt", "new\nline.txt", "tab\there.txt",
    "-lead.txt",  "*star.txt",       "?q.txt",              "[b].txt",        " lead blank.txt",
    "lead blank.txt", "trail blank.txt ", "bad\xFF\xFE.txt"};
const std::string kHostileFolder = " sub\\dir ";  // its files: "cr\rname" and "-x"

TEST_F(AddEndToEnd, EveryHostNameIsAddedUnderItsOwnName) {
  std::filesystem::remove_all(tree_);
  Tree files;  // below tree_: bytes
  for (const std::string& name : kHostileNames) files[name] = "top " + name;
  for (const char* name : {"cr\rname", "-x"}) files[kHostileFolder + "/" + name] = name;
  for (const auto& [name, data] : files) {
    std::filesystem::create_directories((tree_ / name).parent_path());
    std::ofstream(tree_ / name, std::ios::binary) << data;
  }
  // 190 bytes, 270 in drive form.
  const std::string tooLong = std::string(150, 'n') + std::string(40, '\\');
  std::ofstream(tree_ / tooLong, std::ios::binary) << "too long";
  const auto members = [&](const std::string& prefix, bool top, bool below) {
    std::map<std::string, std::string> out;
    if (below) out[prefix + kHostileFolder + "/"] = "";
    for (const auto& [name, data] : files)
      if (name.find('/') == std::string::npos ? top : below) out[prefix + name] = data;
    return out;
  };
  StartInHome();

  NewArchive("whole.zip");
  EnterTreeLine(1);
  ASSERT_EQ(Items(kAdd, kFiles).size(), kHostileNames.size());
  const std::vector<std::string> tree = Items(kAdd, kTree);
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[2], "   sub\xEF\x81\x9C" "dir ") << "the folder in its drive form";
  Click(3055);  // Select Directory
  Finish();
  std::map<std::string, std::string> whole = members("", true, true);
  whole[tooLong] = "too long";
  EXPECT_EQ(testsupport::ZipMembers(home() / "whole.zip"), whole);

  // The folder with its own name, from the root.
  NewArchive("named.zip");
  EnterTreeLine(1);
  SetCheck(3116, true);  // Store path of selected dir
  Click(3055);
  Finish();
  std::map<std::string, std::string> named = members("tree/", true, true);
  named["tree/"] = "";
  named["tree/" + tooLong] = "too long";
  EXPECT_EQ(testsupport::ZipMembers(home() / "named.zip"), named);

  NewArchive("picked.zip");
  EnterTreeLine(1);
  SetCheck(3108, false);  // Store path(s)
  // Picked as a user picks them: the lines in view, then the rest once the list is scrolled.
  Do({"select", std::to_string(kFiles), "0", "1", "2", "3", "4", "5", "--frame",
      std::to_string(kAdd)});
  Click(3114);  // Select File(s)
  Click(kFiles);
  Do({"key", "End"});
  std::vector<std::string> select = {"select", std::to_string(kFiles)};
  for (size_t i = 6; i < kHostileNames.size(); ++i) select.push_back(std::to_string(i));
  select.insert(select.end(), {"--frame", std::to_string(kAdd)});
  Do(select);
  Click(3114);
  ASSERT_EQ(Items(kAdd, kSelected).size(), kHostileNames.size());
  Finish();
  EXPECT_EQ(testsupport::ZipMembers(home() / "picked.zip"), members("", true, false));

  // The folder's files picked, with their path from the root.
  NewArchive("picked with paths.zip");
  EnterTreeLine(1);
  EnterTreeLine(2);
  SetCheck(3116, true);
  Do({"select", std::to_string(kFiles), "0", "1", "--frame", std::to_string(kAdd)});
  Click(3114);
  Finish();
  std::map<std::string, std::string> below = members("tree/", false, true);
  below.erase("tree/" + kHostileFolder + "/");
  EXPECT_EQ(testsupport::ZipMembers(home() / "picked with paths.zip"), below);
  EXPECT_TRUE(ZipTemporaries().empty());
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// The password typed in the password window encrypts the archive; Cancel there adds
// nothing and leaves the window as it was. The password is on no command line and
// nowhere in the program's output.
TEST_F(AddEndToEnd, EncryptWithThePasswordWindowAndCancelThere) {
  StartInHome();
  NewArchive("secret.zip");
  EnterTreeLine(1);
  SetCheck(3117, true);  // Encrypt
  Click(3055);
  Click(kOK);
  ASSERT_TRUE(Shows(kPassword, 60)) << Output();
  // The window asks for the password of what is added, naming no member.
  EXPECT_EQ(Field(kPassword, 3225, "text"),
            "The added files will be encrypted. Enter their password:");
  EXPECT_EQ(Field(kPassword, 3218, "text"), "");
  Do({"click", "2", "--frame", std::to_string(kPassword)});  // Cancel
  ASSERT_TRUE(Gone(kPassword));
  EXPECT_EQ(Field(kAdd, kOK, "enabled"), "true");
  EXPECT_FALSE(std::filesystem::exists(home() / "secret.zip"));

  Click(kOK);
  ASSERT_TRUE(Shows(kPassword, 60)) << Output();
  Do({"type", "Pa55 w0rd"});
  Do({"key", "Enter"});
  CloseCommentViewer();
  ASSERT_TRUE(Gone(kAdd)) << Output();
  BareZip(tree_, {"-r"}, dir_ / "plain.zip", TopEntries());
  EXPECT_EQ(Extracted(home() / "secret.zip", "Pa55 w0rd"), Extracted(dir_ / "plain.zip"));
  const Result wrong = pmctl_test::RunProgram(
      {"/usr/bin/unzip", "-P", "wrong", "-p", (home() / "secret.zip").string(), "a.txt"},
      pmctl_test::Environment({}));
  EXPECT_NE(wrong.out, "top a.txt");
  EXPECT_EQ(Output().find("Pa55"), std::string::npos);
  EXPECT_TRUE(ZipTemporaries().empty());
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// With a Zip program titled PKZIP the add and the delete speak PKZIP's switches: a fake of
// the test's own records each run's directory and arguments.
TEST_F(AddEndToEnd, ThePKZIPRoadReachesItsProgramArgumentForArgument) {
  const std::filesystem::path record = dir_ / "pkzip.args";
  const std::filesystem::path fake = programDir() / "PKZIP25";
  {
    std::ofstream script(fake);
    script << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --; } >> '"
           << record.string() << "'\n";
  }
  ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
  {
    const HINI ini = PrfOpenProfile(0, DrivePath(settingsFile()).c_str());
    ASSERT_NE(ini, NULLHANDLE);
    PrfWriteProfileString(ini, "ZIP", "ZIP Program Location", DrivePath(fake).c_str());
    PrfCloseProfile(ini);
  }
  BareZip(tree_, {}, home() / "pk.zip", {"a.txt", "b*"});
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(home());
  Start({"C:\\pk.zip"});
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(15 bytes in 2 files/dirs)", 30)) << Output();

  Do({"click", "3018", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(Shows(kAdd, 60)) << Output();
  EnterTreeLine(1);
  Click(3055);  // the folder: a wildcard run of its own
  SetCheck(3108, false);
  Do({"select", std::to_string(kFiles), "0", "2", "--frame", std::to_string(kAdd)});
  Click(3114);  // two files: one list run
  EXPECT_EQ(Items(kAdd, kSelected),
            (std::vector<std::string>{"* </add=all /path=current /level=9 /recurse   C:\\tree",
                                      "[ ]a[ ] </add=all /path=none /level=9   C:\\tree\\",
                                      "a.txt </add=all /path=none /level=9   C:\\tree\\"}));
  Finish();
  Do({"select", std::to_string(3014), "1", "--frame", std::to_string(kMain)});
  // The selection counter enables Delete once it has counted the line.
  for (int i = 0; i < 100 && Field(kMain, 3017, "enabled") != "true"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Do({"key", "Alt+D"});
  ASSERT_TRUE(Shows(3121, 10)) << Output();
  EXPECT_EQ(Items(3121, 3122).size(), 1u);
  EXPECT_EQ(Items(3121, 3122)[0].substr(28), "b*");
  Do({"click", "1", "--frame", "3121"});
  CloseCommentViewer();
  ASSERT_TRUE(Gone(3121)) << Output();

  const std::string work = [&] {
    for (const auto& e : std::filesystem::directory_iterator(temporary()))
      if (e.path().filename().string().rfind("~ZipWork", 0) == 0) return e.path().string();
    return std::string("<none>");
  }();
  std::vector<std::string> lines;
  std::istringstream in(FileBytes(record));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The version run of the start comes first.
  ASSERT_GE(lines.size(), 3u) << FileBytes(record);
  ASSERT_EQ(lines[1], "/version");
  lines.erase(lines.begin(), lines.begin() + 3);
  const std::string listFile = lines.size() > 20 ? lines[20] : "";
  const std::string driveWork = DrivePath(work);
  // PKZIP's temporary file goes to a folder of the run's own beside the archive, which the
  // folder's run keeps out of the archive.
  const std::string tempSwitch = "/temp=C:\\";
  const std::string runFolder =
      lines.size() > 9 && lines[9].rfind(tempSwitch, 0) == 0 ? lines[9].substr(tempSwitch.size())
                                                              : "";
  EXPECT_EQ(runFolder.rfind(".~QlRun.", 0), 0u) << FileBytes(record);
  const std::string temp = "/temp=C:\\" + runFolder;
  const std::vector<std::string> expected = {
      // The folder's run: its own directory, the archive and the run's folder kept out.
      tree_.string(), "/add=all", "/path=current", "/level=9", "/recurse", "/nofix",
      "/exclude=*\\" + runFolder + "\\*", "/exclude=pk.zip", "/exclude=*\\pk.zip", temp,
      (home() / "pk.zip").string(), "*",
      "--",
      // The two files through a list file.
      tree_.string(), "/add=all", "/path=none", "/level=9", "/nofix", temp,
      (home() / "pk.zip").string(), listFile, "--",
      // The delete of the second member.
      work, temp, "/del", (home() / "pk.zip").string(), "b\\*", "--"};
  EXPECT_EQ(lines, expected) << FileBytes(record);
  EXPECT_EQ(listFile.rfind("@" + driveWork + "\\~QL", 0), 0u) << listFile;
  EXPECT_FALSE(std::filesystem::exists(home() / runFolder));
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// The comment edited from the add window is written by Zip's -z, with no add run when no
// request waits; a new archive made next starts without that comment and without the
// first archive's comment attributes.
TEST_F(AddEndToEnd, TheEditedCommentIsWrittenAndANewArchiveStartsWithoutIt) {
  BareZip(tree_, {}, home() / "noted.zip", {"a.txt"});
  {
    std::ofstream comment(dir_ / "comment.txt");
    comment << "Old comment\n";
  }
  ASSERT_EQ(testsupport::RunHost({"/usr/bin/zip", "-q", "-z", (home() / "noted.zip").string()},
                                 dir_.string(), (dir_ / "comment.txt").string()),
            0);
  const std::string subject = AsciiValue("Subject of the first");
  ASSERT_EQ(setxattr((home() / "noted.zip").c_str(), "user..SUBJECT", subject.data(),
                     subject.size(), 0),
            0);
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(home());
  Start({"C:\\noted.zip"});
  std::filesystem::current_path(cwd);
  CloseCommentViewer();

  Do({"click", "3018", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(Shows(kAdd, 60)) << Output();
  EXPECT_EQ(Field(kAdd, kOK, "enabled"), "false");
  Click(3004);  // Comments...
  ASSERT_TRUE(Shows(3124, 10)) << Output();
  Do({"click", "3126", "--frame", "3124"});  // Clear
  Do({"click", "3091", "--frame", "3124"});
  Do({"type", "New comment"});
  Do({"key", "Enter"});
  Do({"type", "second line"});
  Do({"click", "1", "--frame", "3124"});
  ASSERT_TRUE(Gone(3124));
  EXPECT_EQ(Field(kAdd, kOK, "enabled"), "true");
  Finish();
  const Result z = pmctl_test::RunProgram({"/usr/bin/unzip", "-z", (home() / "noted.zip").string()},
                                          pmctl_test::Environment({}));
  EXPECT_NE(z.out.find("New comment\nsecond line"), std::string::npos) << z.out;
  EXPECT_EQ(z.out.find("Old comment"), std::string::npos) << z.out;
  EXPECT_EQ(Members(home() / "noted.zip"), (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(Attribute(home() / "noted.zip", "user..SUBJECT"), subject);

  NewArchive("fresh.zip");
  EXPECT_EQ(Field(kAdd, 3004, "enabled"), "false");
  EnterTreeLine(1);
  Click(3055);
  Finish();
  const Result fresh = pmctl_test::RunProgram(
      {"/usr/bin/unzip", "-z", (home() / "fresh.zip").string()}, pmctl_test::Environment({}));
  EXPECT_EQ(fresh.out.find("comment"), std::string::npos) << fresh.out;
  EXPECT_EQ(Attribute(home() / "fresh.zip", "user..SUBJECT"), "<none>");
  EXPECT_NE(Attribute(home() / "fresh.zip", "user..HISTORY").find("Quillarn Change "),
            std::string::npos);
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// Cancel in the progress window stops the running Zip: no child, no Zip temporary file and
// no archive are left, and the program goes on.
TEST_F(AddEndToEnd, CancelStopsTheRunningZipAndLeavesNothing) {
  RandomFile(tree_ / "sub" / "big.bin", 400);
  StartInHome();
  NewArchive("stopped.zip");
  EnterTreeLine(1);
  Click(3055);
  Click(kOK);
  ASSERT_TRUE(Shows(kProgress, 60)) << Output();
  // The Cancel comes once Zip writes its temporary file, not while its session is starting.
  ASSERT_TRUE(WaitUntil([&] {
    return !ProcessesOn(home() / "stopped.zip").empty() && !ZipTemporaries().empty();
  })) << "Zip ended before the Cancel";
  Do({"click", std::to_string(kProgressCancel), "--frame", std::to_string(kProgress)});
  ASSERT_TRUE(Gone(kAdd)) << Output();
  std::filesystem::remove(tree_ / "sub" / "big.bin");
  EXPECT_TRUE(ProcessesOn(home() / "stopped.zip").empty());
  EXPECT_TRUE(ZipTemporaries().empty());
  EXPECT_FALSE(std::filesystem::exists(home() / "stopped.zip"));
  // The open that follows tells that no archive was made; its box holds the main window.
  ASSERT_TRUE(Shows(kInfoBox, 30)) << Output();
  EXPECT_TRUE(Says("This archive file does not exist.")) << Pmctl({"windows"}).out;
  Do({"key", "Enter"});
  ASSERT_TRUE(Gone(kInfoBox)) << Output();
  // The program goes on: the next add works.
  NewArchive("after.zip");
  EnterTreeLine(1);
  Click(3055);
  Finish();
  EXPECT_EQ(Members(home() / "after.zip").size(), kTopFiles.size() + 5);
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// The archive of a.txt in the home folder, and the program started on it (C:\name).
class AddToArchiveEndToEnd : public AddEndToEnd {
 protected:
  std::string StartOnArchive(const std::string& name) {
    BareZip(tree_, {}, home() / name, {"a.txt"});
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(home());
    Start({"C:\\" + name});
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(TextBecomes(kMain, 3020, "(9 bytes in 1 files/dirs)", 30)) << Output();
    return FileBytes(home() / name);
  }
};

// The archive's own drive fills while Zip writes the new archive: a box says so in plain
// words, the archive stays byte for byte and is listed as it is, and nothing of the run is
// left on the drive or in the work folder. So for an add, for a changed comment, and for a
// new archive, of which nothing is made. As root and as a user.
class FullDriveEndToEnd : public AddEndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(FullDriveEndToEnd, AFailedChangeKeepsTheArchiveAndLeavesNothing) {
  const bool asUser = GetParam();
  if (asUser && getuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const std::optional<Runner> runner = RunnerFor(asUser);
  ASSERT_TRUE(runner);
  const auto& [from, work, uid, gid] = *runner;
  testsupport::SmallDrive drive;
  const std::filesystem::path root = dir_ / "drive";
  if (const std::string why = drive.Mount(root, "1m", uid, gid); !why.empty()) GTEST_SKIP() << why;
  // An archive of 600 KiB on the drive of 1 MiB; adding 1 MiB, or rewriting it for a new
  // comment, needs more than is left.
  const std::filesystem::path fill = dir_ / "fill";
  std::filesystem::create_directories(fill);
  {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string bytes(600 * 1024, '\0');
    random.read(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream(fill / "fill.bin", std::ios::binary) << bytes;
  }
  const std::filesystem::path archive = root / "full.zip";
  BareZip(fill, {}, archive, {"fill.bin"});
  ASSERT_EQ(lchown(archive.c_str(), uid, gid), 0);
  RandomFile(from / "tree" / "sub" / "big.bin", 1);
  ASSERT_EQ(lchown((from / "tree" / "sub" / "big.bin").c_str(), uid, gid), 0);
  const std::string before = FileBytes(archive);
  const std::string totals = "(614400 bytes in 1 files/dirs)";
  // Only the archive on the drive, no temporary file and no note of a run in the work folder.
  const auto nothingLeft = [&] {
    EXPECT_EQ(drive.Entries(), std::vector<std::string>{"full.zip"});
    EXPECT_TRUE(ZipTemporaries().empty());
    for (const auto& e : std::filesystem::recursive_directory_iterator(work))
      EXPECT_EQ(e.path().filename().string().rfind("~RunDir", 0), std::string::npos) << e.path();
  };
  const auto toldDriveFull = [&](const char* outcome) {
    ASSERT_TRUE(Shows(kInfoBox, 60)) << Output();
    EXPECT_TRUE(Says("No space is left on the drive of this folder")) << Pmctl({"windows"}).out;
    EXPECT_TRUE(Says(DrivePath(root))) << Pmctl({"windows"}).out;
    EXPECT_TRUE(Says(outcome)) << Pmctl({"windows"}).out;
    Do({"key", "Enter"});
    ASSERT_TRUE(Gone(kAdd)) << Output();
  };

  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(from);
  Spawn({DrivePath(archive)});
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(Shows(kMain, 30)) << Output();
  ASSERT_TRUE(TextBecomes(kMain, 3020, totals, 30)) << Output();

  Do({"key", "Alt+A"});
  ASSERT_TRUE(Shows(kAdd, 60)) << Output();
  EnterTreeLine(1);
  Click(3055);
  Click(kOK);
  toldDriveFull("The archive is as it was.");
  ASSERT_TRUE(TextBecomes(kMain, 3020, totals, 30)) << Output();
  EXPECT_EQ(FileBytes(archive), before);
  nothingLeft();

  Do({"key", "Alt+A"});
  ASSERT_TRUE(Shows(kAdd, 60)) << Output();
  Click(3004);  // Comments...
  ASSERT_TRUE(Shows(3124, 10)) << Output();
  Do({"click", "3091", "--frame", "3124"});
  Do({"type", "A comment the drive has no room for"});
  Do({"click", "1", "--frame", "3124"});
  ASSERT_TRUE(Gone(3124));
  Click(kOK);
  toldDriveFull("The archive is as it was.");
  ASSERT_TRUE(TextBecomes(kMain, 3020, totals, 30)) << Output();
  EXPECT_EQ(FileBytes(archive), before);
  nothingLeft();

  NewArchiveAt(DrivePath(root / "first.zip"));
  EnterTreeLine(1);
  Click(3055);
  Click(kOK);
  toldDriveFull("No archive was made.");
  // The open that follows finds no archive.
  ASSERT_TRUE(Shows(kInfoBox, 30)) << Output();
  EXPECT_TRUE(Says("This archive file does not exist.")) << Pmctl({"windows"}).out;
  Do({"key", "Enter"});
  ASSERT_TRUE(Gone(kInfoBox)) << Output();
  EXPECT_EQ(FileBytes(archive), before);
  nothingLeft();
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

INSTANTIATE_TEST_SUITE_P(AsRootAndAsAUser, FullDriveEndToEnd, ::testing::Bool());

// An archive reached through a second name (a hard link) or a symbolic link Zip copies into
// in place; the drive has room for Zip's new archive but not for that copy: the box says so,
// the file has its bytes back under each of its names, and nothing else is left on the drive.
TEST_F(AddEndToEnd, AFailedCopyIntoALinkedArchiveIsPutBack) {
  {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string bytes(190 * 1024, '\0');
    random.read(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream(tree_ / "sub" / "big.bin", std::ios::binary) << bytes;
    bytes.resize(600 * 1024);
    random.read(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream(dir_ / "fill.bin", std::ios::binary) << bytes;
  }
  for (const bool symbolic : {false, true}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    testsupport::SmallDrive drive;
    const std::filesystem::path root = dir_ / (symbolic ? "drive-s" : "drive-h");
    if (const std::string why = drive.Mount(root, "2m"); !why.empty()) GTEST_SKIP() << why;
    const std::filesystem::path archive = root / "a.zip", link = root / "link.zip";
    BareZip(dir_, {}, archive, {"fill.bin"});
    if (symbolic)
      std::filesystem::create_symlink("a.zip", link);
    else
      std::filesystem::create_hard_link(archive, link);
    const std::string before = FileBytes(archive);
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(home());
    Start({DrivePath(link)});
    std::filesystem::current_path(cwd);
    const std::string totals = "(614400 bytes in 1 files/dirs)";
    ASSERT_TRUE(TextBecomes(kMain, 3020, totals, 30)) << Output();
    Do({"key", "Alt+A"});
    ASSERT_TRUE(Shows(kAdd, 60)) << Output();
    EnterTreeLine(1);
    Click(3055);
    Click(kOK);
    ASSERT_TRUE(Shows(kInfoBox, 60)) << Output();
    EXPECT_TRUE(Says("No space is left on the drive of this folder")) << Pmctl({"windows"}).out;
    EXPECT_TRUE(Says("The archive is as it was."));
    Do({"key", "Enter"});
    ASSERT_TRUE(Gone(kAdd)) << Output();
    ASSERT_TRUE(TextBecomes(kMain, 3020, totals, 30)) << Output();
    EXPECT_EQ(FileBytes(archive), before);
    EXPECT_EQ(FileBytes(link), before);
    EXPECT_EQ(std::filesystem::is_symlink(link), symbolic);
    if (!symbolic) {
      EXPECT_EQ(std::filesystem::hard_link_count(archive), 2u);
    }
    EXPECT_EQ(drive.Entries(), (std::vector<std::string>{"a.zip", "link.zip"}));
    Do({"click", "3007", "--frame", std::to_string(kMain)});
    EXPECT_EQ(Exit(), 0) << Output();
    program_.reset();
  }
}

// A signal that ends the session while Zip adds a large file: the program stops Zip and
// ends in order, and its work folder and the folder of Zip's new archive are gone with what
// Zip wrote; the archive is whole. A copy killed outright leaves them to the next start,
// whose sweep removes them. As root and as a user.
class SessionEndEndToEnd : public AddEndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(SessionEndEndToEnd, TheEndOfTheSessionDuringAnAddLeavesNothingBehind) {
  const bool asUser = GetParam();
  if (asUser && getuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  RandomFile(tree_ / "sub" / "big.bin", 150);
  const std::optional<Runner> runner = RunnerFor(asUser);
  ASSERT_TRUE(runner);
  const auto& [from, work, uid, gid] = *runner;
  const std::filesystem::path archive = from / "ended.zip";
  // Every entry of the archive's folder and of the temporary folder that a run leaves.
  const auto leftovers = [&] {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(from))
      if (e.path().filename().string().rfind(".~QlRun.", 0) == 0) out.push_back(e.path());
    for (const auto& e : std::filesystem::recursive_directory_iterator(work))
      out.push_back(e.path());
    return out;
  };
  const auto start = [&](std::vector<std::string> args) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(from);
    Start(std::move(args));
    std::filesystem::current_path(cwd);
  };
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    BareZip(tree_, {}, archive, {"a.txt"});
    ASSERT_EQ(lchown(archive.c_str(), uid, gid), 0);
    const std::string before = FileBytes(archive);
    start({DrivePath(archive)});
    ASSERT_TRUE(TextBecomes(kMain, 3020, "(9 bytes in 1 files/dirs)", 30)) << Output();
    Do({"key", "Alt+A"});
    ASSERT_TRUE(Shows(kAdd, 60)) << Output();
    EnterTreeLine(1);
    Click(3055);
    Click(kOK);
    ASSERT_TRUE(WaitUntil([&] {
      return !ProcessesOn(archive).empty() && !ZipTemporaries().empty();
    })) << "Zip ended before the signal";
    ASSERT_EQ(kill(program_->pid(), signal), 0);
    if (signal == SIGKILL) {
      Exit(std::chrono::seconds(60));
      program_.reset();
      // The next start sweeps what the killed copy left; it ends at once.
      start({});
      ASSERT_TRUE(Shows(kFileDialog, 60)) << Output();
      Do({"click", "2", "--frame", std::to_string(kFileDialog)});
      Do({"click", "3007", "--frame", std::to_string(kMain)});
    }
    EXPECT_EQ(Exit(std::chrono::seconds(60)), 0) << Output();
    program_.reset();
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOn(archive).empty(); }));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(ZipTemporaries().empty());
    EXPECT_EQ(FileBytes(archive), before);
    std::filesystem::remove(archive);
  }
}

INSTANTIATE_TEST_SUITE_P(AsRootAndAsAUser, SessionEndEndToEnd, ::testing::Bool());

// Without stored paths two files of one name would meet in the archive: Zip refuses, its
// refusal is told in the program's own box, and the archive stays as it was. (Zip lets a
// name that the archive already holds pass: a second d.txt, not a second a.txt.)
TEST_F(AddToArchiveEndToEnd, RepeatedNamesAreToldAndNothingIsAdded) {
  std::ofstream(tree_ / "sub" / "d.txt") << "a second d.txt";
  const std::string before = StartOnArchive("repeat.zip");
  Do({"key", "Alt+A"});
  ASSERT_TRUE(Shows(kAdd, 60)) << Output();
  SetCheck(3108, false);  // Store path(s)
  SetCheck(3109, true);   // Zip all subdirs too
  EnterTreeLine(1);
  Click(3055);
  Click(kOK);
  ASSERT_TRUE(Shows(kInfoBox, 60)) << Output();
  EXPECT_TRUE(Says("Zip cannot store two files of the same name.")) << Pmctl({"windows"}).out;
  EXPECT_TRUE(Says("Choose Store path(s), or add the files in separate runs."));
  Do({"key", "Enter"});
  ASSERT_TRUE(Gone(kAdd)) << Output();
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(9 bytes in 1 files/dirs)", 30)) << Output();
  // The activity text says that the add failed.
  EXPECT_TRUE(TextBecomes(kMain, 3030, "Added to repeat.zip failed", 10))
      << Field(kMain, 3030, "text");
  EXPECT_EQ(FileBytes(home() / "repeat.zip"), before);
  EXPECT_TRUE(ZipTemporaries().empty());
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// An unprivileged user adds to an archive in a folder that she may not write: a box says
// that Zip cannot write the new archive there, the archive stays as it was, and an archive
// in her own folder is made.
TEST_F(AddEndToEnd, AsAUserAnArchiveSheMayNotWriteStaysAsItWas) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const std::optional<testsupport::UnprivilegedUser> user = RunAsUnprivilegedUser();
  ASSERT_TRUE(user);
  std::filesystem::copy(tree_, user->home() / "tree", std::filesystem::copy_options::recursive);
  for (const std::string& name : kHostileNames)
    std::ofstream(user->home() / "tree" / name, std::ios::binary) << "top " << name;
  user->Give(user->home() / "tree");
  // An archive of root's in a folder she may read but not write.
  const std::filesystem::path shared = dir_ / "shared";
  std::filesystem::create_directories(shared);
  ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
  BareZip(tree_, {"-r"}, shared / "root.zip", {"a.txt"});
  const std::string before = FileBytes(shared / "root.zip");

  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(user->home());
  Spawn({DrivePath(shared / "root.zip")});
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(Shows(kMain, 30)) << Output();
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(9 bytes in 1 files/dirs)", 30)) << Output();

  Do({"key", "Alt+A"});  // the accelerator of Add
  ASSERT_TRUE(Shows(kAdd, 60)) << Output();
  EnterTreeLine(1);
  Click(3055);
  Click(kOK);
  ASSERT_TRUE(Shows(kInfoBox, 30)) << Output();
  EXPECT_TRUE(Says("this folder cannot be written")) << Pmctl({"windows"}).out;
  EXPECT_TRUE(Says(DrivePath(shared)));
  EXPECT_TRUE(Says("The archive is as it was."));
  Do({"key", "Enter"});
  ASSERT_TRUE(Gone(kAdd)) << Output();
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(9 bytes in 1 files/dirs)", 30)) << Output();
  EXPECT_EQ(FileBytes(shared / "root.zip"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1) << "root.zip alone";
  EXPECT_TRUE(ZipTemporaries().empty());

  // A new archive in her own folder, every name in it under its own bytes.
  NewArchive("mine.zip");
  EnterTreeLine(1);
  Click(3055);
  Finish();
  const std::map<std::string, std::string> mine = testsupport::ZipMembers(user->home() / "mine.zip");
  EXPECT_EQ(mine.size(), kTopFiles.size() + 5 + kHostileNames.size());
  for (const std::string& name : kHostileNames) {
    ASSERT_TRUE(mine.count(name)) << name;
    EXPECT_EQ(mine.at(name), "top " + name);
  }
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

}  // namespace
