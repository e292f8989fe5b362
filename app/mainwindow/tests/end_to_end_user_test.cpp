// Quillarn on a normal user's machine: run by a user without privileges from a program
// folder it may not write, its private work folders and those that copies which were
// killed left behind, and signals that end it in the middle of its work.
#include <signal.h>
#include <sys/stat.h>

#include "testsupport/quillarn_session.h"

using namespace quillarn_test;

namespace {

class UserMachine : public QuillarnSession {
 protected:
  // An archive of many members made by the real Zip, so that its listing takes a while.
  std::filesystem::path MakeLargeArchive(int members) {
    const std::filesystem::path src = dir_ / "src";
    std::filesystem::create_directories(src);
    std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-r", (dir_ / "large.zip").string(),
                                     "."};
    for (int i = 0; i < members; ++i)
      std::ofstream(src / ("member" + std::to_string(i) + ".txt")) << i;
    const int cwd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(chdir(src.c_str()), 0);
    const Result zip = pmctl_test::RunProgram(argv, pmctl_test::Environment({}));
    EXPECT_EQ(fchdir(cwd), 0);
    close(cwd);
    EXPECT_EQ(zip.code, 0) << zip.err;
    std::filesystem::remove_all(src);
    return dir_ / "large.zip";
  }

  // A small archive of three members, readable by every user.
  std::filesystem::path MakeSmallArchive() {
    for (const char* name : {"one.txt", "two.txt", "three.txt"})
      std::ofstream(dir_ / name) << name;
    const std::filesystem::path archive = dir_ / "small.zip";
    const Result zip = pmctl_test::RunProgram(
        {"/usr/bin/zip", "-q", "-j", archive.string(), (dir_ / "one.txt").string(),
         (dir_ / "two.txt").string(), (dir_ / "three.txt").string()},
        pmctl_test::Environment({}));
    EXPECT_EQ(zip.code, 0) << zip.err;
    return archive;
  }
  static constexpr const char* kSmallTotals = "(23 bytes in 3 files/dirs)";

  // The work folders under the temporary folder.
  std::vector<std::filesystem::path> WorkFolders() const {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(temporary_))
      if (entry.path().filename().string().rfind("~ZipWork.", 0) == 0) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
  }
};

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A copy killed outright leaves its work folder (only its user may enter it); the next copy
// removes it at start while a copy that still runs keeps its own; the orderly end removes the
// copy's own folder.
TEST_F(UserMachine, WorkFoldersArePrivateAndThoseOfKilledCopiesAreSweptAtStart) {
  const std::filesystem::path archive = MakeSmallArchive();
  Start({DrivePath(archive)});
  ASSERT_TRUE(TextBecomes(3000, 3020, kSmallTotals, 30)) << Output();
  ASSERT_EQ(WorkFolders().size(), 1u);
  const std::filesystem::path killed = WorkFolders()[0];
  EXPECT_EQ(ModeOf(killed), 0700u);
  ASSERT_EQ(kill(program_->pid(), SIGKILL), 0);
  program_->Exit(std::chrono::seconds(20));
  program_.reset();
  ASSERT_TRUE(std::filesystem::exists(killed / "~owner.tmp"));

  // A second copy that runs throughout, on an automation socket of its own.
  const std::filesystem::path otherSocket = dir_ / "other.sock";
  pmctl_test::Child other(pmctl_test::Spawn(
      {(programDir() / "Quillarn").string(), DrivePath(archive)},
      pmctl_test::Environment({{"PM_AUTOMATION", otherSocket.string()},
                               {"HOME", home().string()},
                               {"TMPDIR", temporary_.string()},
                               {"PM_SCREEN", "headless"}},
                              {"OS2_DRIVES", "USER_INI", "SYSTEM_INI", "XDG_CONFIG_HOME"})));
  const Result otherUp = pmctl_test::RunProgram(
      {PMCTL_PATH, "--socket", otherSocket.string(), "wait", "--frame", "3000", "--id", "3020",
       "--text", kSmallTotals, "--timeout", "30"},
      pmctl_test::Environment({}));
  ASSERT_EQ(otherUp.code, 0) << otherUp.err;
  ASSERT_EQ(WorkFolders().size(), 1u) << "the killed copy's folder is swept";
  const std::filesystem::path live = WorkFolders()[0];
  EXPECT_NE(live, killed);

  Start({DrivePath(archive)});
  ASSERT_TRUE(TextBecomes(3000, 3020, kSmallTotals, 30)) << Output();
  const std::vector<std::filesystem::path> both = WorkFolders();
  ASSERT_EQ(both.size(), 2u) << "the running copy's folder stays";
  for (const auto& folder : both) EXPECT_EQ(ModeOf(folder), 0700u) << folder;
  ASSERT_EQ(Pmctl({"click", "3007", "--frame", "3000"}).code, 0);
  EXPECT_EQ(Exit(), 0) << Output();
  EXPECT_EQ(WorkFolders(), std::vector<std::filesystem::path>{live});
  ASSERT_EQ(kill(other.pid(), SIGTERM), 0);
  EXPECT_EQ(other.Exit(std::chrono::seconds(20)), 0);
  EXPECT_TRUE(WorkFolders().empty());
}

// A work location where no folder can be made (here a file stands in the way): the user is
// told at start-up, and no archiver runs, so no work file lands anywhere.
TEST_F(UserMachine, AWorkFolderThatCannotBeMadeIsToldAndNoArchiverRuns) {
  const std::filesystem::path archive = MakeSmallArchive();
  const std::filesystem::path blocked = dir_ / "blocked";
  std::ofstream(blocked) << "a file, not a folder";
  temporary_ = blocked;
  Spawn({DrivePath(archive)});
  const Result box = Pmctl({"wait", "--frame", "5", "--timeout", "30"});
  ASSERT_EQ(box.code, 0) << box.err << Output();
  bool told = false;
  for (const Fields& w : Windows())
    told = told || w.at("text").find("work directory cannot be made") != std::string::npos;
  EXPECT_TRUE(told);
  ASSERT_EQ(Pmctl({"key", "Enter"}).code, 0);
  ASSERT_EQ(Pmctl({"wait", "--frame", "3000", "--timeout", "30"}).code, 0) << Output();
  EXPECT_NE(Control(3000, 3020)->at("text"), kSmallTotals) << "nothing was listed";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  ASSERT_EQ(kill(program_->pid(), SIGTERM), 0);
  EXPECT_EQ(Exit(), 0) << Output();
}

// A user who may not write the program's folder (a system-wide install): the settings go to
// the user's own settings folder, the work folder to the user's temporary folder, and after
// the end nothing of the run is left there or beside the program.
TEST_F(UserMachine, AnUnprivilegedUserListsAnArchiveFromAReadOnlyProgramFolder) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const std::filesystem::path archive = MakeSmallArchive();
  // The user's own folders: home, runtime and temporary folder; the rest only readable.
  const std::optional<testsupport::UnprivilegedUser> user = RunAsUnprivilegedUser();
  ASSERT_TRUE(user);
  ASSERT_EQ(chmod(archive.c_str(), 0644), 0);
  ASSERT_EQ(chmod(programDir().c_str(), 0555), 0);
  std::vector<std::string> before;
  for (const auto& entry : std::filesystem::directory_iterator(programDir()))
    before.push_back(entry.path().filename().string());
  std::sort(before.begin(), before.end());

  Spawn({DrivePath(archive)});
  const Result listed =
      Pmctl({"wait", "--frame", "3000", "--id", "3020", "--text", kSmallTotals, "--timeout", "30"});
  ASSERT_EQ(listed.code, 0) << listed.err << Output();
  EXPECT_NE(Pmctl({"windows"}).out.find("three.txt"), std::string::npos);
  ASSERT_EQ(Pmctl({"click", "3007", "--frame", "3000"}).code, 0);
  EXPECT_EQ(Exit(), 0) << Output();

  std::vector<std::string> after;
  for (const auto& entry : std::filesystem::directory_iterator(programDir()))
    after.push_back(entry.path().filename().string());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before) << "nothing is written beside the program";
  EXPECT_TRUE(std::filesystem::is_empty(user->temporary())) << "no work folder is left";
  EXPECT_TRUE(
      std::filesystem::is_regular_file(user->home() / ".config" / "Quillarn" / "Quillarn.ini"));
  ASSERT_EQ(chmod(programDir().c_str(), 0755), 0);
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A settings file that is there but is not one the program can read: the start-up ends with
// the error window and code 2, reading no settings from anywhere else, and the file stays.
TEST_F(UserMachine, ASettingsFileThatIsNotOneEndsTheStartUpAndIsKept) {
  const std::string garbage = "not a settings file\n\x01\x02[[[\n";
  std::ofstream(settingsFile(), std::ios::binary) << garbage;
  Spawn({DrivePath(MakeSmallArchive())});
  const Result error = Pmctl({"wait", "--frame", "3217", "--timeout", "30"});
  ASSERT_EQ(error.code, 0) << error.err << Output();
  bool told = false;
  for (const Fields& w : Windows())
    told = told || w.at("text").find("cannot be read as a settings file") != std::string::npos;
  EXPECT_TRUE(told);
  ASSERT_EQ(Pmctl({"click", "1", "--frame", "3217"}).code, 0);
  EXPECT_EQ(Exit(), 2) << Output();
  EXPECT_EQ(FileText(settingsFile()), garbage);
  EXPECT_TRUE(WorkFolders().empty());
}

// A settings file that can be read but not written: the user is told once that changes
// will not be kept, at start-up when it is read-only then, else when the exit fails to
// write them; the file is left as it was.
TEST_F(UserMachine, ASettingsFileThatCannotBeWrittenIsToldOnce) {
  const std::filesystem::path archive = MakeSmallArchive();
  for (const bool readOnlyAtStart : {true, false}) {
    SCOPED_TRACE(readOnlyAtStart ? "read-only at start" : "read-only before the exit");
    std::filesystem::remove(settingsFile());
    std::ofstream(settingsFile()) << "";
    ASSERT_EQ(chmod(settingsFile().c_str(), 0644), 0);
    auto toldOnce = [&] {
      const Result box = Pmctl({"wait", "--frame", "5", "--timeout", "30"});
      ASSERT_EQ(box.code, 0) << box.err << Output();
      bool told = false;
      for (const Fields& w : Windows())
        told = told || w.at("text").find("can be read but not written") != std::string::npos;
      EXPECT_TRUE(told);
      ASSERT_EQ(Pmctl({"key", "Enter"}).code, 0);
    };
    if (readOnlyAtStart) {
      // The first start writes the version and the option word; the second finds them.
      Start({DrivePath(archive)});
      ASSERT_TRUE(TextBecomes(3000, 3020, kSmallTotals, 30)) << Output();
      ASSERT_EQ(Pmctl({"click", "3007", "--frame", "3000"}).code, 0);
      ASSERT_EQ(Exit(), 0) << Output();
      ASSERT_EQ(chmod(settingsFile().c_str(), 0444), 0);
      Spawn({DrivePath(archive)});
      toldOnce();
    } else {
      Start({DrivePath(archive)});
    }
    ASSERT_TRUE(TextBecomes(3000, 3020, kSmallTotals, 30)) << Output();
    const std::string stored = FileText(settingsFile());
    if (!readOnlyAtStart) {
      ASSERT_EQ(chmod(settingsFile().c_str(), 0444), 0);
    }
    // A changed option that the exit would write.
    ASSERT_EQ(Pmctl({"click", "3024", "--frame", "3000"}).code, 0);
    ASSERT_EQ(Pmctl({"click", "3007", "--frame", "3000"}).code, 0);
    if (!readOnlyAtStart) toldOnce();
    EXPECT_EQ(Exit(), 0) << "no second box at the exit " << Output();
    EXPECT_EQ(FileText(settingsFile()), stored);
    program_.reset();
  }
}

// A signal that ends the session (TERM from the system, HUP when the terminal goes away)
// while the listing is still being read and shown: the program ends by its orderly exit,
// with code 0, and the sanitizers of the test build find nothing at its end.
TEST_F(UserMachine, TermAndHupWhileAnArchiveIsListedEndTheProgramInOrder) {
  const std::filesystem::path archive = MakeLargeArchive(3000);
  for (int run = 0; run < 12; ++run) {
    const int signal = run % 6 == 5 ? SIGHUP : SIGTERM;
    SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(signal));
    std::filesystem::remove(OutputPath());
    Start({DrivePath(archive)});
    ASSERT_EQ(kill(program_->pid(), signal), 0);
    EXPECT_EQ(Exit(std::chrono::seconds(60)), 0) << Output();
    for (const char* report : {"Sanitizer", "runtime error"})
      EXPECT_EQ(Output().find(report), std::string::npos) << Output();
    program_.reset();
  }
}

}  // namespace
