// CheckOut and the virus scan as a user meets them: the built program driven through pmctl
// on the memory screen, against the real Zip, UnZip and clamscan with a signature database
// of the test's own; the scanners of the two known kinds are fakes of the test that write
// the report texts the program looks for and then hang.
#include <sys/stat.h>

#include <set>
#include <thread>

#include "os2.h"
#include "testsupport/quillarn_session.h"
#include "testsupport/settings_file.h"
#include "testsupport/small_drive.h"

using namespace quillarn_test;
namespace fs = std::filesystem;

namespace {

constexpr int kMain = 3000, kCheckOut = 3176, kReport = 3189, kEditor = 3124, kFileDialog = 256;
constexpr int kTest = 3183, kExtract = 3184, kScan = 3185, kComments = 3186, kReZip = 3187,
              kDelete = 3113, kExit = 1, kStatus = 3030;
constexpr int kInfoBox = 5, kQueryBox = 6, kYes = 6;
const std::string kSignature = "QUILLARN TEST SIGNATURE: this file stands for a virus\n";
// The 68 bytes of the EICAR anti-virus test file.
const std::string kEicar =
    R"eicar(X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*)eicar";

// Options of the settings word that these tests set; every other option is off.
constexpr uint32_t kCkOutExtract = 0x80000, kCkOutScan = 0x100000, kCkOutExit = 0x400000,
                   kCkOutTest = 0x2000000, kCkOutDelete = 0x4000000, kAutoTest = 0x8000000,
                   kAutoScan = 0x10000000, kRespectPath = 0x1, kOverwrite = 0x2;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void Put(const fs::path& file, const std::string& data) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << data;
}

// Every entry below root: files by their bytes, folders as "<dir>", links by their target.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  if (!fs::exists(fs::symlink_status(root))) return out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string rel = it->path().lexically_relative(root).string();
    const fs::file_status st = fs::symlink_status(it->path());
    if (fs::is_symlink(st))
      out[rel] = "<link " + fs::read_symlink(it->path()).string() + ">";
    else if (fs::is_directory(st))
      out[rel] = "<dir>";
    else
      out[rel] = Bytes(it->path());
  }
  return out;
}

Result Host(const std::vector<std::string>& argv) {
  return pmctl_test::RunProgram(argv, pmctl_test::Environment({}));
}

// A shell script that every user may run.
void PutProgram(const fs::path& path, const std::string& script) {
  Put(path, script);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

class CheckOutEndToEnd : public QuillarnSession {
 protected:
  void SetUp() override {
    QuillarnSession::SetUp();
    // Opening the evaluation folder on the desktop is recorded, never shown.
    opener_ = dir_ / "opener";
    PutProgram(opener_,
               "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + (dir_ / "opened.txt").string() + "'\n");
    setenv("OS2_OPEN_COMMAND", opener_.c_str(), 1);
    // The signature database: the MD5 of the signature file.
    Put(dir_ / "sig" / "virus.txt", kSignature);
    const Result sig = Host({"/usr/bin/sigtool", "--md5", (dir_ / "sig" / "virus.txt").string()});
    ASSERT_EQ(sig.code, 0) << sig.err;
    Put(dir_ / "test.hdb", sig.out);
    // What lies outside the archive, which a link member points to.
    Put(dir_ / "outside" / "keep.txt", "keep me");
    Put(dir_ / "outside" / "virus-copy.txt", kSignature);
    fs::permissions(dir_ / "outside" / "keep.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  void TearDown() override {
    unsetenv("OS2_OPEN_COMMAND");
    std::error_code error;
    for (const auto& e : fs::recursive_directory_iterator(dir_, error))
      if (!fs::is_symlink(e.symlink_status()) && fs::is_directory(e.symlink_status()))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, error);
    QuillarnSession::TearDown();
  }

  // The archive: plain files, a file with the test signature, a read-only folder and a
  // symbolic link to the folder outside.
  fs::path MakeArchive(const std::string& name, bool withVirus) {
    const fs::path src = dir_ / (name + "-src");
    Put(src / "readme.txt", "read me\n");
    Put(src / "docs" / "notes.txt", std::string(300, 'n') + "\n");
    Put(src / ".hidden", "hidden\n");
    if (withVirus) Put(src / "virus.txt", kSignature);
    Put(src / "rodir" / "inner.txt", "inner\n");
    fs::permissions(src / "rodir" / "inner.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(src / "rodir", fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory_symlink(dir_ / "outside", src / "outlink");
    const fs::path archive = dir_ / (name + ".zip");
    const fs::path cwd = fs::current_path();
    fs::current_path(src);
    const Result zip = Host({"/usr/bin/zip", "-q", "-r", "-y", archive.string(), "."});
    fs::current_path(cwd);
    EXPECT_EQ(zip.code, 0) << zip.err;
    expected_ = Tree(src);
    return archive;
  }

  // The option word, read as such from a settings file of this version.
  static void Options(SettingsFile& ini, uint32_t bits) {
    ini.Text("Version", "Number", "2.5.0");
    ini.Word("Settings", "SettingsBits", bits | kRespectPath | kOverwrite);
  }
  // The scanner at the path, with blank parameters (its kind's defaults), and the options.
  void UseScanner(const fs::path& scanner, uint32_t bits) {
    SettingsFile ini(DrivePath(settingsFile()));
    Options(ini, bits);
    ini.Text("Scan", "Scan Program", DrivePath(scanner));
    ini.Text("Scan", "Scan Program Params", "");
  }
  void WriteSettings(uint32_t bits, const std::string& params) {
    SettingsFile ini(DrivePath(settingsFile()));
    Options(ini, bits);
    ini.Text("Scan", "Scan Program", DrivePath("/usr/bin/clamscan"));
    ini.Text("Scan", "Scan Program Params", params);
    ini.Text("Scan", "Scan Program Report File", DrivePath(userReport()));
  }
  std::string ClamParams() const { return "-r --log=$$$ -d " + DrivePath(dir_ / "test.hdb"); }
  // The user's report file and the temporary folder, the unprivileged user's own when the
  // program runs as one.
  fs::path userReport() const { return (user_.empty() ? dir_ : user_ / "home") / "my-report.txt"; }
  fs::path temporary() const { return user_.empty() ? dir_ / "tmp" : user_ / "tmp"; }

  void Click(int frame, int id) {
    Do({"click", std::to_string(id), "--frame", std::to_string(frame)});
  }
  bool Enabled(int frame, int id) { return Field(frame, id, "enabled") == "true"; }
  // The title of the showing frame with that id.
  std::string Title(int frame) {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(frame) &&
          w.at("visible") == "true")
        return w.at("text");
    return "<none>";
  }
  // Some showing window whose text holds the words.
  bool Says(const std::string& words) {
    for (const Fields& w : Windows())
      if (w.at("visible") == "true" && w.at("text").find(words) != std::string::npos) return true;
    return false;
  }

  // The evaluation directory below the work folder ("" while there is none).
  fs::path EvalDirectory() {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(temporary(), error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (error) break;
      if (it->path().filename().string().rfind("~Delete.", 0) == 0) return it->path();
    }
    return {};
  }
  void ExpectOutsideUntouched() {
    EXPECT_EQ(Tree(dir_ / "outside"),
              (std::map<std::string, std::string>{{"keep.txt", "keep me"},
                                                  {"virus-copy.txt", kSignature}}));
    EXPECT_EQ(fs::status(dir_ / "outside" / "keep.txt").permissions() & fs::perms::owner_write,
              fs::perms::none);
  }
  // A step of the CheckOut window has run: its buttons are back.
  // Re-Zip, with the file dialog's name typed over by the archive to make.
  void ReZipInto(const fs::path& archive) {
    Click(kCheckOut, kReZip);
    ASSERT_TRUE(WaitUntil([&] { return FrameShows(kFileDialog); })) << Output();
    Click(kFileDialog, 258);
    Do({"key", "End"});
    for (size_t i = Field(kFileDialog, 258, "text").size(); i > 0; --i) Do({"key", "Backspace"});
    Do({"type", DrivePath(archive)});
    Click(kFileDialog, 1);
  }
  bool StepDone() {
    // The step disables the buttons from its own thread; a short one may be over already.
    WaitUntil([&] { return !Enabled(kCheckOut, kReZip); }, 3);
    return WaitUntil([&] { return Enabled(kCheckOut, kReZip); });
  }
  // The extraction of a step has filled the evaluation directory with the archive's files.
  void ExpectEvaluationDirectoryHoldsTheArchive() {
    const fs::path eval = EvalDirectory();
    ASSERT_FALSE(eval.empty());
    EXPECT_EQ(Tree(eval), expected_);
    ExpectOutsideUntouched();
  }

  // The report window: its text, then OK.
  std::string TakeReport() {
    EXPECT_TRUE(WaitUntil([&] { return FrameShows(kReport); })) << Output();
    const std::string text = Field(kReport, 3190, "text");
    Click(kReport, 1);
    EXPECT_TRUE(WaitUntil([&] { return !FrameShows(kReport); }));
    return text;
  }

  // The EICAR test file, written here, and a signature database of its MD5; the scanner's
  // parameters that name the database.
  void EicarDatabase() {
    Put(dir_ / "sig" / "eicar.com", kEicar);
    const Result sig = Host({"/usr/bin/sigtool", "--md5", (dir_ / "sig" / "eicar.com").string()});
    ASSERT_EQ(sig.code, 0) << sig.err;
    Put(dir_ / "eicar.hdb", sig.out);
    fs::permissions(dir_ / "eicar.hdb", fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read);
  }
  std::string EicarParams() const { return "-r --log=$$$ -d " + DrivePath(dir_ / "eicar.hdb"); }
  // An archive of the tree below src, made as zip -r -y makes it there.
  fs::path Zip(const fs::path& src, const std::string& name) {
    const fs::path archive = dir_ / name;
    const fs::path cwd = fs::current_path();
    fs::current_path(src);
    const Result zip = Host({"/usr/bin/zip", "-q", "-r", "-y", archive.string(), "."});
    fs::current_path(cwd);
    EXPECT_EQ(zip.code, 0) << zip.err;
    return archive;
  }
  // The report window's warning is shown and hidden in turn.
  void ExpectWarningBlinks() {
    std::set<std::string> states;
    for (int i = 0; i < 30 && states.size() < 2; ++i) {
      states.insert(Field(kReport, 3191, "visible"));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(states, (std::set<std::string>{"false", "true"}));
    EXPECT_EQ(Field(kReport, 3191, "text"), "VIRUS FOUND!");
  }
  // The work folders below the temporary folder.
  std::vector<fs::path> WorkFolders() {
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(temporary(), error))
      if (entry.path().filename().string().rfind("~ZipWork.", 0) == 0) out.push_back(entry.path());
    return out;
  }

  std::map<std::string, std::string> expected_;
  fs::path opener_, user_;
};

// The steps one by one on an archive that holds the signature's file, a read-only folder
// and a link to a folder outside: test, extraction, scan with its report, comment, re-zip
// into a new archive, delete and exit.
TEST_F(CheckOutEndToEnd, EachStepByItsButton) {
  const fs::path archive = MakeArchive("hit", true);
  WriteSettings(0, ClamParams());
  Start({DrivePath(archive)});
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  Click(kMain, 3027);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kCheckOut); })) << Output();
  EXPECT_FALSE(FrameShows(kMain));
  EXPECT_EQ(Title(kCheckOut), "Quillarn");
  // No evaluation directory yet: nothing to scan or delete.
  EXPECT_TRUE(EvalDirectory().empty());
  EXPECT_FALSE(Enabled(kCheckOut, kScan));
  EXPECT_FALSE(Enabled(kCheckOut, kDelete));

  Click(kCheckOut, kTest);
  ASSERT_TRUE(StepDone());
  EXPECT_FALSE(FrameShows(6)) << "a sound archive tests without a message";

  Click(kCheckOut, kExtract);
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kCheckOut, kScan); })) << Output();
  ExpectEvaluationDirectoryHoldsTheArchive();
  const fs::path eval = EvalDirectory();
  EXPECT_NE(Bytes(dir_ / "opened.txt").find(eval.string()), std::string::npos)
      << Bytes(dir_ / "opened.txt");

  Click(kCheckOut, kScan);
  const std::string report = TakeReport();
  EXPECT_NE(report.find("virus.txt: virus.txt.UNOFFICIAL FOUND"), std::string::npos) << report;
  EXPECT_NE(report.find("Infected files: 1"), std::string::npos) << report;
  EXPECT_EQ(report.find("outside"), std::string::npos) << "the scan followed the link";
  ASSERT_TRUE(StepDone());
  // The report is copied to the user's report file (it did not exist).
  const std::string copied = Bytes(userReport());
  EXPECT_NE(copied.find("virus.txt: virus.txt.UNOFFICIAL FOUND"), std::string::npos) << copied;
  EXPECT_EQ(Tree(eval), expected_);

  Click(kCheckOut, kComments);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kEditor); })) << Output();
  Click(kEditor, 3091);
  Do({"type", "Checked and clean"});
  Click(kEditor, 1);
  ASSERT_TRUE(StepDone());
  EXPECT_EQ(Host({"/usr/bin/unzip", "-z", archive.string()}).out,
            "Archive:  " + archive.string() + "\nChecked and clean\n");

  const fs::path rezipped = dir_ / "rezipped.zip";
  ASSERT_NO_FATAL_FAILURE(ReZipInto(rezipped));
  ASSERT_TRUE(StepDone());
  ASSERT_TRUE(fs::exists(rezipped)) << Output();
  // The same files byte for byte, the link as a link, at the highest compression, with the
  // comment.
  const fs::path back = dir_ / "back";
  fs::create_directories(back);
  ASSERT_EQ(Host({"/usr/bin/unzip", "-qq", rezipped.string(), "-d", back.string()}).code, 0);
  EXPECT_EQ(Tree(back), expected_);
  const std::string verbose = Host({"/usr/bin/unzip", "-v", rezipped.string()}).out;
  EXPECT_NE(verbose.find("Defl:X"), std::string::npos) << verbose;
  EXPECT_EQ(verbose.find("Defl:N"), std::string::npos) << verbose;
  EXPECT_NE(Host({"/usr/bin/unzip", "-z", rezipped.string()}).out.find("Checked and clean"),
            std::string::npos);

  Click(kCheckOut, kDelete);
  ASSERT_TRUE(
      WaitUntil([&] { return !Enabled(kCheckOut, kDelete) && Enabled(kCheckOut, kReZip); }));
  EXPECT_FALSE(fs::exists(fs::symlink_status(eval)));
  EXPECT_FALSE(Enabled(kCheckOut, kScan));
  ExpectOutsideUntouched();

  // Exit shows the main window again with the new archive open.
  Click(kCheckOut, kExit);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kCheckOut) && FrameShows(kMain); })) << Output();
  EXPECT_TRUE(WaitUntil([&] {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == "3000")
        return w.at("text").find("rezipped.zip") != std::string::npos;
    return false;
  }));
  Click(kMain, 3007);
  EXPECT_EQ(Exit(), 0) << Output();
}

// A comment run that fails is reported like every other failed run, and the archive stays.
TEST_F(CheckOutEndToEnd, AFailedCommentRunIsReported) {
  const fs::path archive = MakeArchive("note", false);
  const fs::path zip = dir_ / "bin2" / "zip";
  PutProgram(zip, "#!/bin/sh\necho 'zip error: the disk is full' >&2\nexit 14\n");
  WriteSettings(0, ClamParams());
  {
    SettingsFile ini(DrivePath(settingsFile()));
    ini.Text("ZIP", "ZIP Program Location", DrivePath(zip));
  }
  const std::string before = Bytes(archive);
  Start({DrivePath(archive)});
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  Click(kMain, 3027);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kCheckOut); }));
  Click(kCheckOut, kComments);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kEditor); })) << Output();
  Click(kEditor, 3091);
  Do({"type", "Never written"});
  Click(kEditor, 1);
  ASSERT_TRUE(WaitUntil([&] { return Says("reported an error"); })) << Output();
  Do({"key", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return Says("the disk is full"); }));
  Do({"key", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return Says(", 14, "); })) << Pmctl({"windows"}).out;
  Do({"key", "Enter"});
  ASSERT_TRUE(StepDone());
  EXPECT_EQ(Bytes(archive), before);
}

// The re-zip into the archive itself on a drive that has no room for the new archive: a box
// says so in plain words, the archive stays byte for byte and is listed as it is, and
// nothing of the run is left on the drive.
TEST_F(CheckOutEndToEnd, AReZipThatFillsTheDriveKeepsTheArchive) {
  testsupport::SmallDrive drive;
  const fs::path root = dir_ / "drive";
  if (const std::string why = drive.Mount(root, "1m"); !why.empty()) GTEST_SKIP() << why;
  {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string bytes(600 * 1024, '\0');
    random.read(bytes.data(), std::streamsize(bytes.size()));
    Put(dir_ / "fill" / "fill.bin", bytes);
  }
  const fs::path archive = root / "full.zip";
  ASSERT_EQ(
      Host({"/usr/bin/zip", "-q", "-j", archive.string(), (dir_ / "fill" / "fill.bin").string()})
          .code,
      0);
  const std::string before = Bytes(archive);
  const std::string totals = "(614400 bytes in 1 files/dirs)";
  WriteSettings(0, ClamParams());
  Start({DrivePath(archive)});
  ASSERT_TRUE(TextBecomes(kMain, 3020, totals, 30)) << Output();
  Click(kMain, 3027);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kCheckOut); })) << Output();
  ASSERT_NO_FATAL_FAILURE(ReZipInto(archive));
  // The archive exists: replace it.
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kQueryBox); })) << Output();
  Click(kQueryBox, kYes);
  ASSERT_TRUE(WaitUntil([&] { return Says("No space is left on the drive of this folder"); }))
      << Output() << Pmctl({"windows"}).out;
  EXPECT_TRUE(Says(DrivePath(root)));
  EXPECT_TRUE(Says("The archive is as it was."));
  Do({"key", "Enter"});
  ASSERT_TRUE(StepDone());
  EXPECT_EQ(Bytes(archive), before);
  EXPECT_EQ(drive.Entries(), std::vector<std::string>{"full.zip"});
  Click(kCheckOut, kExit);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kCheckOut) && FrameShows(kMain); })) << Output();
  ASSERT_TRUE(TextBecomes(kMain, 3020, totals, 30)) << Output();
  EXPECT_EQ(Bytes(archive), before);
  Click(kMain, 3007);
  EXPECT_EQ(Exit(), 0) << Output();
}

// A test that fails is reported; Exit while the extraction runs stops it, and the scan does
// not follow.
TEST_F(CheckOutEndToEnd, ABrokenArchiveIsReportedByTheTest) {
  const fs::path archive = MakeArchive("broken", false);
  std::string bytes = Bytes(archive);
  // A byte of the first member's data: after the local header, its name and extra field.
  const size_t data = 30 + size_t(uint8_t(bytes[26]) | uint8_t(bytes[27]) << 8) +
                      size_t(uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8);
  bytes[data] = char(bytes[data] ^ 0x5A);
  Put(archive, bytes);
  WriteSettings(0, ClamParams());
  Start({DrivePath(archive)});
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  Click(kMain, 3027);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kCheckOut); }));
  Click(kCheckOut, kTest);
  // UnZip's test report is offered, then the line of the run.
  ASSERT_TRUE(WaitUntil([&] { return Says("reported an error"); })) << Output();
  Do({"key", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return Says("bad CRC") || Says("error"); }));
  Do({"key", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return Says(", Test, Tessaly, "); })) << Pmctl({"windows"}).out;
  Do({"key", "Enter"});
  ASSERT_TRUE(StepDone());
  Click(kCheckOut, kExit);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kMain) && !FrameShows(kCheckOut); }));
}

// Opening CheckOut runs test, extraction and scan by themselves and shows the report; Exit
// then deletes the evaluation directory and closes CheckOut in one click. As a user who
// is not root, so that the read-only folder must be made removable.
TEST_F(CheckOutEndToEnd, TheAutomaticChainAndExitWithDeleteAsAUser) {
  const fs::path archive = MakeArchive("chain", true);
  std::optional<testsupport::UnprivilegedUser> user;
  if (getuid() == 0) {
    user = RunAsUnprivilegedUser();
    ASSERT_TRUE(user);
    user_ = user->folder;
  }
  WriteSettings(kCkOutTest | kCkOutExtract | kCkOutScan | kCkOutDelete | kCkOutExit, ClamParams());
  // The settings file that the test wrote is the user's.
  if (user) user->Give(settingsFile());
  Start({DrivePath(archive)});
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  Click(kMain, 3027);
  const std::string report = TakeReport();
  EXPECT_NE(report.find("virus.txt: virus.txt.UNOFFICIAL FOUND"), std::string::npos) << report;
  ASSERT_TRUE(StepDone());
  ExpectEvaluationDirectoryHoldsTheArchive();
  const fs::path eval = EvalDirectory();
  EXPECT_NE(Bytes(userReport()).find("UNOFFICIAL FOUND"), std::string::npos);

  Click(kCheckOut, kExit);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kCheckOut) && FrameShows(kMain); })) << Output();
  EXPECT_FALSE(fs::exists(fs::symlink_status(eval))) << Output();
  ExpectOutsideUntouched();
  Click(kMain, 3007);
  EXPECT_EQ(Exit(), 0) << Output();
}

// The main window's own road: the test and the extraction with the scan after an open,
// then Test and Extract from the menu; the status field tells each step, the report is
// appended to the user's file, and the evaluation directory goes after the scan.
TEST_F(CheckOutEndToEnd, TestExtractAndScanFromTheMainWindow) {
  const fs::path archive = MakeArchive("main", true);
  Put(userReport(), "earlier report\n");
  WriteSettings(kAutoTest | kAutoScan, ClamParams());
  Start({DrivePath(archive)});
  // clamscan finds the signature (result 1): the report window over the main window.
  const std::string report = TakeReport();
  EXPECT_NE(report.find("virus.txt: virus.txt.UNOFFICIAL FOUND"), std::string::npos) << report;
  ASSERT_TRUE(TextBecomes(kMain, kStatus, "Scanning for viruses . . . done", 30)) << Output();
  const std::string appended = Bytes(userReport());
  EXPECT_EQ(appended.rfind("earlier report\n", 0), 0u) << appended;
  EXPECT_NE(appended.find("UNOFFICIAL FOUND"), std::string::npos) << appended;
  EXPECT_TRUE(WaitUntil([&] { return EvalDirectory().empty(); }));
  ExpectOutsideUntouched();

  Click(kMain, 3014);  // the keys go to the main window again after the report window
  Do({"key", "Ctrl+T"});
  EXPECT_TRUE(TextBecomes(kMain, kStatus, "Testing the archive . . . done", 30)) << Output();
  Do({"key", "Ctrl+S"});
  TakeReport();
  EXPECT_TRUE(TextBecomes(kMain, kStatus, "Scanning for viruses . . . done", 30)) << Output();
  Click(kMain, 3007);
  EXPECT_EQ(Exit(), 0) << Output();
}

// A scanner that fails without a report gets the error message with its result; a scanner
// that is not there gets its own box.
TEST_F(CheckOutEndToEnd, AFailingOrMissingScannerIsReported) {
  const fs::path archive = MakeArchive("fail", false);
  WriteSettings(0, "-r -d " + DrivePath(dir_ / "no-such.hdb"));
  Start({DrivePath(archive)});
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  Do({"key", "Ctrl+S"});
  ASSERT_TRUE(WaitUntil([&] { return Says("reported an error"); })) << Output();
  Do({"key", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return Says("no-such.hdb"); })) << Pmctl({"windows"}).out;
  Do({"key", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return Says(", 2, *Scanning files*, Scan, Main, "); }))
      << Pmctl({"windows"}).out;
  Do({"key", "Enter"});
  EXPECT_TRUE(TextBecomes(kMain, kStatus, "Scanning for viruses . . . failed", 30)) << Output();
  Click(kMain, 3007);
  EXPECT_EQ(Exit(), 0) << Output();

  {
    SettingsFile ini(DrivePath(settingsFile()));
    ini.Text("Scan", "Scan Program", DrivePath(dir_ / "nothing" / "clamscan"));
  }
  Start({DrivePath(archive)});
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  Do({"key", "Ctrl+S"});
  ASSERT_TRUE(WaitUntil([&] { return Says("The virus scan program was not found."); })) << Output();
  Do({"key", "Enter"});
  EXPECT_TRUE(TextBecomes(kMain, kStatus, "No virus scan: the scan program was not found", 30));
  Click(kMain, 3007);
  EXPECT_EQ(Exit(), 0) << Output();
}

// The watchdog of a scanner of the IBM kind: the fake writes its report with the end
// marker and hangs; it is stopped on the second sighting of the marker, the report window
// blinks its warning, and no child is left. When the stopped scanner leaves no report, the
// result shown is 110.
TEST_F(CheckOutEndToEnd, TheWatchdogStopsAHangingScannerOfAKnownKind) {
  const fs::path archive = MakeArchive("watch", false);
  const fs::path fake = dir_ / "av" / "IBMAVSP.EXE";
  const fs::path started = dir_ / "fake-started";
  // The report file arrives as -LOG and its drive-form name.
  PutProgram(
      fake,
      "#!/bin/sh\n"
      "for a in \"$@\"; do case \"$a\" in -LOG*) r=$(printf '%s' \"${a#-LOGZ:}\" | tr '\\\\' /);; "
      "esac; done\n"
      "echo $$ >> '" +
          started.string() +
          "'\n"
          "printf 'Scanning\\r\\n1 infected object found\\r\\n' > \"$r\"\n"
          "if [ -e '" +
          (dir_ / "remove-on-stop").string() +
          "' ]; then "
          "trap 'rm -f \"$r\"; exit 0' TERM; fi\n"
          "sleep 120 & echo $! >> '" +
          started.string() +
          "'\n"
          "wait\n");
  UseScanner(fake, 0);
  const auto fakeAlive = [&] {
    std::istringstream pids(Bytes(started));
    for (std::string pid; pids >> pid;)
      if (fs::exists("/proc/" + pid)) {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        std::getline(stat, line);
        if (line.find(") Z ") == std::string::npos) return true;
      }
    return false;
  };

  Start({DrivePath(archive)});
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  const auto begin = std::chrono::steady_clock::now();
  Do({"key", "Ctrl+S"});
  // Long before the fake's sleep would end by itself.
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kReport); }, 90)) << Output();
  const auto stoppedAfter = std::chrono::steady_clock::now() - begin;
  // The marker is seen on two passes 1.5 seconds apart, the first 1.5 seconds in.
  EXPECT_GT(stoppedAfter, std::chrono::milliseconds(2900));
  // The scanner is reaped before the report shows; its sleep, killed with its group, is
  // gone a moment later.
  EXPECT_TRUE(WaitUntil([&] { return !fakeAlive(); }, 10));
  ExpectWarningBlinks();
  EXPECT_NE(Field(kReport, 3190, "text").find("1 infected object found"), std::string::npos);
  Click(kReport, 1);
  EXPECT_TRUE(TextBecomes(kMain, kStatus, "Scanning for viruses . . . done", 30)) << Output();

  Put(dir_ / "remove-on-stop", "");
  Click(kMain, 3014);  // the keys go to the main window again after the report window
  Do({"key", "Ctrl+S"});
  ASSERT_TRUE(WaitUntil([&] {
    return Says(", 110, *Scanning files*, Scan, Main, ") || Says("reported an error");
  })) << Field(kMain, kStatus, "text")
      << Output();
  while (!Says(", 110, ")) {
    ASSERT_TRUE(Says("reported an error") || Says("Show the details")) << Pmctl({"windows"}).out;
    Do({"key", "Enter"});
    ASSERT_TRUE(WaitUntil([&] { return Says(", 110, ") || Says("Show the details"); }, 10));
  }
  Do({"key", "Enter"});
  EXPECT_TRUE(TextBecomes(kMain, kStatus, "Scanning for viruses . . . failed", 30)) << Output();
  EXPECT_TRUE(WaitUntil([&] { return !fakeAlive(); }, 10));
  Click(kMain, 3007);
  EXPECT_EQ(Exit(), 0) << Output();
}

// The scan after an open, with the automatic scan alone and with the automatic test too:
// test, extraction and scan run one after the other by themselves, clamscan finds the EICAR
// file, and the report window over the main window blinks its warning.
TEST_F(CheckOutEndToEnd, AnOpenScansTheArchiveByItself) {
  EicarDatabase();
  Put(dir_ / "eicar-src" / "readme.txt", "read me\n");
  Put(dir_ / "eicar-src" / "sub" / "eicar.com", kEicar);
  const fs::path archive = Zip(dir_ / "eicar-src", "eicar.zip");
  for (const uint32_t options : {kAutoScan, kAutoScan | kAutoTest}) {
    SCOPED_TRACE(options == kAutoScan ? "scan" : "test and scan");
    WriteSettings(options, EicarParams());
    fs::remove(programDir() / "debug.log");
    Start({"/DEBUG", DrivePath(archive)});
    ASSERT_TRUE(WaitUntil([&] { return FrameShows(kReport); })) << Output();
    ExpectWarningBlinks();
    EXPECT_NE(Field(kReport, 3190, "text").find("sub/eicar.com: eicar.com.UNOFFICIAL FOUND"),
              std::string::npos)
        << Field(kReport, 3190, "text");
    Click(kReport, 1);
    EXPECT_TRUE(TextBecomes(kMain, kStatus, "Scanning for viruses . . . done", 30)) << Output();
    EXPECT_TRUE(WaitUntil([&] { return EvalDirectory().empty(); }));
    Click(kMain, 3007);
    EXPECT_EQ(Exit(), 0) << Output();
    // The steps in their order, each started by the end of the one before: a thread's name
    // begins the trace log's entries from its start on.
    const std::string log = Bytes(programDir() / "debug.log");
    std::vector<size_t> at;
    for (const char* step : {"\nThdCkOutTest/", "\nThdCkOutExtract/", "\nThdScan/"})
      at.push_back(log.find(step));
    EXPECT_EQ(at[0] != std::string::npos, (options & kAutoTest) != 0) << log;
    ASSERT_NE(at[1], std::string::npos) << log;
    ASSERT_NE(at[2], std::string::npos) << log;
    if (at[0] != std::string::npos) {
      EXPECT_LT(at[0], at[1]);
    }
    EXPECT_LT(at[1], at[2]);
  }
}

// The real clamscan under a program named clamscan that sleeps once the scan is over, its
// parameters left blank: it runs with its defaults, the watchdog stops it once its summary
// is written, and the infection that its report shows is reported as such.
TEST_F(CheckOutEndToEnd, TheWatchdogStopsClamscanOnceItsSummaryIsWritten) {
  EicarDatabase();
  Put(dir_ / "clam-src" / "eicar.com", kEicar);
  const fs::path archive = Zip(dir_ / "clam-src", "clam.zip");
  const fs::path args = dir_ / "clam-args", pids = dir_ / "clam-pids";
  const fs::path clamscan = dir_ / "bin3" / "clamscan";
  PutProgram(clamscan, "#!/bin/sh\necho \"$*\" > '" + args.string() +
                           "'\n/usr/bin/clamscan \"$@\" -d '" + (dir_ / "eicar.hdb").string() +
                           "'\necho $$ > '" + pids.string() + "'\nexec sleep 300\n");
  UseScanner(clamscan, 0);
  Start({DrivePath(archive)});
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  Do({"key", "Ctrl+S"});
  // Long before the sleep would end by itself.
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kReport); }, 60)) << Output();
  EXPECT_NE(Bytes(args).find(" -r --log="), std::string::npos) << Bytes(args);
  // The sleeping scanner is gone, a zombie at most.
  pid_t pid = 0;
  std::istringstream(Bytes(pids)) >> pid;
  ASSERT_NE(pid, 0);
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        return line.empty() || line.find(") Z ") != std::string::npos;
      },
      10));
  ExpectWarningBlinks();
  const std::string report = Field(kReport, 3190, "text");
  EXPECT_NE(report.find("eicar.com: eicar.com.UNOFFICIAL FOUND"), std::string::npos) << report;
  EXPECT_NE(report.find("Infected files: 1"), std::string::npos) << report;
  Click(kReport, 1);
  EXPECT_TRUE(TextBecomes(kMain, kStatus, "Scanning for viruses . . . done", 30)) << Output();
  Click(kMain, 3007);
  EXPECT_EQ(Exit(), 0) << Output();
}

// A scan that hangs, of a program of no known kind whose children sleep, one of them in a
// session of its own: CheckOut's Exit stops it and all its children every time, without an
// error box, and the window's steps come back. At the program's end, by Exit or by a signal
// in the middle of such a scan, the evaluation folder goes.
TEST_F(CheckOutEndToEnd, ExitStopsAHangingScanEveryTime) {
  const fs::path archive = MakeArchive("hang", false);
  const fs::path pids = dir_ / "scan-pids";
  const fs::path scanner = dir_ / "bin2" / "hang-scan";
  PutProgram(scanner, "#!/bin/sh\necho $$ >> '" + pids.string() + "'\nsleep 300 &\necho $! >> '" +
                          pids.string() + "'\nsetsid sleep 300 &\necho $! >> '" + pids.string() +
                          "'\nwait\n");
  UseScanner(scanner, kCkOutExtract);
  std::vector<pid_t> started;
  const auto scanStarted = [&] {
    std::istringstream in(Bytes(pids));
    started.clear();
    for (pid_t pid; in >> pid;) started.push_back(pid);
    return started.size() == 3;
  };
  const auto alive = [](pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    return !line.empty() && line.find(") Z ") == std::string::npos;
  };
  const auto runScan = [&] {
    fs::remove(pids);
    Click(kCheckOut, kScan);
    ASSERT_TRUE(WaitUntil(scanStarted)) << Output();
    ASSERT_TRUE(WaitUntil([&] { return getsid(started[2]) == started[2]; }))
        << "the last child left the group";
    EXPECT_FALSE(Enabled(kCheckOut, kReZip));
    EXPECT_EQ(Field(kCheckOut, kStatus, "text"), "Scanning for viruses . . .");
  };
  const auto endLeftovers = [&] {
    for (pid_t pid : started)
      if (alive(pid)) kill(pid, SIGKILL);
  };

  Start({DrivePath(archive)});
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  Click(kMain, 3027);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kCheckOut); }));
  Click(kCheckOut, kExtract);
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kCheckOut, kScan); })) << Output();
  const fs::path eval = EvalDirectory();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    runScan();
    if (HasFatalFailure()) return;  // no scan to stop: the fixture ends the program
    Click(kCheckOut, kExit);
    EXPECT_TRUE(WaitUntil([&] { return Enabled(kCheckOut, kReZip); }, 10)) << Output();
    EXPECT_TRUE(WaitUntil(
        [&] { return !alive(started[0]) && !alive(started[1]) && !alive(started[2]); }, 10));
    EXPECT_EQ(Field(kCheckOut, kStatus, "text"), "");
    EXPECT_FALSE(FrameShows(kInfoBox) || FrameShows(kQueryBox)) << Pmctl({"windows"}).out;
    EXPECT_TRUE(FrameShows(kCheckOut));
    endLeftovers();
  }
  Click(kCheckOut, kExit);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kCheckOut) && FrameShows(kMain); })) << Output();
  EXPECT_TRUE(fs::exists(eval)) << "the evaluation folder stays until the program ends";
  Click(kMain, 3007);
  EXPECT_EQ(Exit(), 0) << Output();
  EXPECT_FALSE(fs::exists(eval));
  EXPECT_TRUE(WorkFolders().empty());

  // A signal ends the program in the middle of a hanging scan.
  Start({DrivePath(archive)});
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  Click(kMain, 3027);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kCheckOut); }));
  Click(kCheckOut, kExtract);
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kCheckOut, kScan); })) << Output();
  runScan();
  if (HasFatalFailure()) return;
  ASSERT_EQ(kill(program_->pid(), SIGTERM), 0);
  EXPECT_TRUE(Exit().has_value()) << Output();
  EXPECT_TRUE(EvalDirectory().empty());
  endLeftovers();
}

// As a user who is not root: an archive of a tree 60 levels deep (paths far over 260
// characters) and a folder of mode 000 that hides the EICAR file. The attribute step opens
// the folder so that the scan finds the file, a second extraction and Delete remove the deep
// tree, and a folder that cannot be removed is named in CheckOut's words. A start sweeps the
// evaluation folder that an ended copy left.
TEST_F(CheckOutEndToEnd, ADeepTreeAndAClosedFolderAsAUser) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run the program as a user who is not root";
  EicarDatabase();
  const fs::path src = dir_ / "deep-src";
  fs::path deep = src;
  for (int level = 0; level < 60; ++level) deep /= "level-" + std::to_string(level);
  Put(deep / "bottom.txt", "the bottom\n");
  Put(src / "closed" / "eicar.com", kEicar);
  fs::permissions(src / "closed", fs::perms::none);
  const fs::path archive = Zip(src, "deep.zip");
  fs::permissions(src / "closed", fs::perms::owner_all);
  ASSERT_GT(deep.string().size(), 260u);

  const std::optional<testsupport::UnprivilegedUser> user = RunAsUnprivilegedUser();
  ASSERT_TRUE(user);
  user_ = user->folder;
  // What an ended copy left: its work folder without an owner file, with an evaluation
  // folder as deep, holding a folder of mode 000.
  const fs::path left = temporary() / "~ZipWork.9";
  fs::path leftDeep = left / "~Delete.9";
  for (int level = 0; level < 60; ++level) leftDeep /= "level-" + std::to_string(level);
  Put(leftDeep / "closed" / "file.txt", "left");
  user->Give(left);
  fs::permissions(leftDeep / "closed", fs::perms::none);

  WriteSettings(kCkOutExtract, EicarParams());
  user->Give(settingsFile());
  Start({DrivePath(archive)});
  EXPECT_FALSE(fs::exists(left)) << "the ended copy's evaluation folder is swept";
  ASSERT_TRUE(WaitUntil([&] { return Enabled(kMain, 3027); })) << Output();
  Click(kMain, 3027);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kCheckOut); }));
  for (int extraction = 0; extraction < 2; ++extraction) {
    Click(kCheckOut, kExtract);
    ASSERT_TRUE(StepDone()) << Output();
    ASSERT_TRUE(Enabled(kCheckOut, kScan)) << Output();
    EXPECT_FALSE(FrameShows(kInfoBox)) << Pmctl({"windows"}).out;
  }
  const fs::path eval = EvalDirectory();
  fs::path extracted = eval;
  for (int level = 0; level < 60; ++level) extracted /= "level-" + std::to_string(level);
  EXPECT_EQ(Bytes(extracted / "bottom.txt"), "the bottom\n");
  EXPECT_EQ(fs::status(eval / "closed").permissions() & fs::perms::owner_all, fs::perms::owner_all);

  Click(kCheckOut, kScan);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kReport); })) << Output();
  ExpectWarningBlinks();
  EXPECT_NE(Field(kReport, 3190, "text").find("closed/eicar.com: eicar.com.UNOFFICIAL FOUND"),
            std::string::npos)
      << Field(kReport, 3190, "text");
  Click(kReport, 1);
  ASSERT_TRUE(StepDone());

  // A folder of another user's inside: the evaluation folder cannot be emptied.
  Put(eval / "foreign" / "file.txt", "not the user's");
  Click(kCheckOut, kExtract);
  ASSERT_TRUE(WaitUntil([&] { return FrameShows(kInfoBox); })) << Output();
  EXPECT_TRUE(Says(DrivePath(eval) + "\r\nThe evaluation directory could not be emptied") ||
              Says(DrivePath(eval) + "\nThe evaluation directory could not be emptied"))
      << Pmctl({"windows"}).out;
  Do({"key", "Enter"});
  ASSERT_TRUE(StepDone());
  fs::remove_all(eval / "foreign");

  Click(kCheckOut, kDelete);
  ASSERT_TRUE(
      WaitUntil([&] { return !Enabled(kCheckOut, kDelete) && Enabled(kCheckOut, kReZip); }));
  EXPECT_FALSE(fs::exists(fs::symlink_status(eval)));
  EXPECT_FALSE(FrameShows(kInfoBox)) << Pmctl({"windows"}).out;
  Click(kCheckOut, kExit);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kCheckOut) && FrameShows(kMain); }));
  Click(kMain, 3007);
  EXPECT_EQ(Exit(), 0) << Output();
  EXPECT_TRUE(WorkFolders().empty());
}

}  // namespace
