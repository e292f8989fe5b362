// Self-extracting programs as a user makes them: the built program, driven through pmctl,
// joins the real UnZipSFX stub and an archive made by the real Zip and has Zip adjust the
// result; the program it makes extracts every member byte for byte in an empty folder.
// The PKZIP road runs a fake of the test's own that records what it was given.
#include <sys/stat.h>
#include <unistd.h>

#include "extract_session.h"

using namespace quillarn_test;

namespace {

constexpr int kZip2Exe = 3247, kName = 3248, kDos = 3252, kKeep = 3254, kDelete = 3255,
              kQuestionBox = 6, kYes = 6, kNo = 7;

const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"readme.txt", "read me first\r\n"},
    {"docs/guide.txt", "the guide"},
    {"docs/deep/data.bin", std::string("\0\1\2\3\xFF binary", 12)},
    {"name with blanks.txt", "blanks"},
};

bool Executable(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

class Zip2ExeEndToEnd : public ExtractSession {
 protected:
  // Opens the self-extractor window with Ctrl+Z.
  void OpenWindow() {
    Do({"click", std::to_string(kList), "--frame", std::to_string(kMain)});
    // The open's end enables the commands that need lines (the UnZip button shows it): a
    // key before it would only beep.
    ASSERT_TRUE(WaitUntil([&] { return Field(kMain, 3001, "enabled") == "true"; }, 20));
    Do({"key", "Ctrl+Z"});
    ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kZip2Exe), "--timeout", "20"}).code, 0)
        << Output();
  }
  void TypeName(const std::string& name) {
    Do({"click", std::to_string(kName), "--frame", std::to_string(kZip2Exe)});
    Do({"key", "End"});
    Do({"key", "Shift+Home"});
    Do({"type", name});
  }
  void Click(int id) { Do({"click", std::to_string(id), "--frame", std::to_string(kZip2Exe)}); }
  std::string MainTitle() {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(kMain)) return w.at("text");
    return "";
  }
  // Waits until the main window lists the program as its archive.
  void ExpectListed(const fs::path& program) {
    ASSERT_TRUE(WaitUntil([&] {
      return MainTitle().find(DrivePath(program)) != std::string::npos && !ListedNames().empty();
    }, 30)) << MainTitle() << Output();
    const std::vector<std::string> names = ListedNames();
    for (const auto& [name, data] : kFiles)
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // The made program run in an empty folder: every member, byte for byte.
  void ExpectExtractsEverything(const fs::path& program) {
    ASSERT_TRUE(Executable(program)) << program;
    const fs::path empty = dir_ / ("run-" + program.stem().string());
    fs::create_directories(empty);
    EXPECT_EQ(testsupport::RunHost({program.string(), "-q"}, empty.string()), 0);
    std::map<std::string, std::string> expected;
    for (const auto& [name, data] : kFiles) {
      expected[name] = data;
      for (fs::path p = fs::path(name).parent_path(); !p.empty(); p = p.parent_path())
        expected[p.string()] = "<dir>";
    }
    EXPECT_EQ(Tree(empty), expected);
  }
};

// Keep: the stub found along the search path and the archive are joined and adjusted,
// the made program extracts everything and is listed as the archive; the archive stays
// byte for byte.
TEST_F(Zip2ExeEndToEnd, TheMadeProgramExtractsEveryMemberAndTheArchiveStays) {
  const fs::path archive = dir_ / "Pack.ZIP";  // an upper-case extension is a ".zip" too
  fs::rename(ZipOf("pack", kFiles), archive);
  const std::string before = Bytes(archive);
  StartOn(archive);
  OpenWindow();
  EXPECT_EQ(Field(kZip2Exe, kName, "text"), DrivePath(dir_ / "Pack.exe"));
  EXPECT_EQ(Field(kZip2Exe, kKeep, "checked"), "1");
  EXPECT_EQ(Field(kZip2Exe, kDos, "enabled"), "false");
  Click(1);
  ExpectListed(dir_ / "Pack.exe");
  EXPECT_EQ(Bytes(archive), before);
  ExpectExtractsEverything(dir_ / "Pack.exe");
}

// Delete, with a name typed into the entry: the archive goes once the program is made; a
// failed adjustment (a Zip program that cannot be found) is reported and keeps it.
TEST_F(Zip2ExeEndToEnd, DeleteRemovesTheArchiveOnlyAfterTheAdjustment) {
  const fs::path archive = ZipOf("gone", kFiles);
  StartOn(archive);
  OpenWindow();
  TypeName(DrivePath(dir_ / "typed.exe"));
  Click(kDelete);
  Click(1);
  ExpectListed(dir_ / "typed.exe");
  EXPECT_FALSE(fs::exists(archive));
  ExpectExtractsEverything(dir_ / "typed.exe");
}

TEST_F(Zip2ExeEndToEnd, AFailedAdjustmentIsReportedAndKeepsTheArchive) {
  const fs::path archive = ZipOf("stays", kFiles);
  {
    SettingsFile ini(DrivePath(settingsFile()));
    ini.Text("ZIP", "ZIP Program Location", DrivePath(dir_ / "no-such-zip"));
  }
  StartOn(archive);
  OpenWindow();
  Click(kDelete);
  Click(1);
  // The error report asks whether to show the program's output, then the details.
  ASSERT_TRUE(WaitUntil([&] {
    if (Shows("conversion failed")) return true;
    Pmctl({"key", "Enter"});
    return false;
  }, 30)) << Output();
  EXPECT_TRUE(fs::exists(archive));
}

// The refusals: a name that is the archive or the stub, and one the user will not replace,
// keep the window; a non-".zip" archive gets its box and no window.
TEST_F(Zip2ExeEndToEnd, NamesThatWouldReplaceItsSourcesAreRefused) {
  const fs::path archive = ZipOf("same", kFiles);
  const std::string before = Bytes(archive);
  std::ofstream(dir_ / "taken.exe") << "taken";
  StartOn(archive);
  OpenWindow();
  const std::string stub = DrivePath("/usr/bin/unzipsfx");
  for (const std::string& name : {DrivePath(archive), stub}) {
    TypeName(name);
    Click(1);
    ASSERT_TRUE(WaitUntil([&] { return Shows("cannot have the name"); }, 20)) << name;
    Do({"key", "Enter"});
    ASSERT_TRUE(WaitUntil([&] { return !Shows("cannot have the name"); }, 10));
    EXPECT_TRUE(FrameShows(kZip2Exe));
  }
  TypeName(DrivePath(dir_ / "taken.exe"));
  Click(1);
  ASSERT_TRUE(WaitUntil([&] { return Shows("exists already"); }, 20));
  Do({"click", std::to_string(kNo), "--frame", std::to_string(kQuestionBox)});
  ASSERT_TRUE(WaitUntil([&] { return !Shows("exists already"); }, 10));
  EXPECT_TRUE(FrameShows(kZip2Exe));
  EXPECT_EQ(Bytes(dir_ / "taken.exe"), "taken");
  Click(1);
  ASSERT_TRUE(WaitUntil([&] { return Shows("exists already"); }, 20));
  Do({"click", std::to_string(kYes), "--frame", std::to_string(kQuestionBox)});
  ExpectListed(dir_ / "taken.exe");
  EXPECT_EQ(Bytes(archive), before);
  ExpectExtractsEverything(dir_ / "taken.exe");
}

TEST_F(Zip2ExeEndToEnd, AnArchiveThatIsNoZipFileGetsItsBox) {
  const fs::path zip = ZipOf("other", kFiles);
  const fs::path archive = dir_ / "other.arc";
  fs::rename(zip, archive);
  StartOn(archive);
  Do({"click", std::to_string(kList), "--frame", std::to_string(kMain)});
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, 3001, "enabled") == "true"; }, 20));
  Do({"key", "Ctrl+Z"});
  ASSERT_TRUE(WaitUntil([&] { return Shows("Only .ZIP archives"); }, 20)) << Output();
  Do({"key", "Enter"});
  EXPECT_FALSE(FrameShows(kZip2Exe));
  EXPECT_FALSE(fs::exists(dir_ / "other.exe"));
}

// The PKZIP road against a fake named like PKZIP that reports its full edition: keeping the
// archive converts a temporary copy that is deleted after; the DOS kind with delete
// converts the archive itself, which then goes.
TEST_F(Zip2ExeEndToEnd, ThePkzipRoadConvertsACopyOrTheArchiveItself) {
  const fs::path log = dir_ / "pkzip.log";
  const fs::path fake = dir_ / "pkzip";
  std::ofstream(fake) << "#!/bin/sh\n"
                         "if [ \"$1\" = /version ]; then\n"
                         "  echo 'PKZIP(R)  Version 2.50  FAST!  Compression Utility for OS/2 "
                         "02-18-1999'\n"
                         "  echo 'Registered Version'; exit 0; fi\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                      << log.string()
                      << "'; done\necho -- >> '" << log.string()
                      << "'\n"
                         // The switch's value is a drive path, as PKZIP for OS/2 takes it.
                         "out=$(printf '%s' \"${2#/namesfx=}\" | sed 's/^Z://; s#\\\\#/#g')\n"
                         "cp \"$3\" \"$out\"\n";
  fs::permissions(fake, fs::perms::owner_all);
  const fs::path archive = ZipOf("pk", kFiles);
  const std::string before = Bytes(archive);
  {
    SettingsFile ini(DrivePath(settingsFile()));
    ini.Text("ZIP", "ZIP Program Location", DrivePath(fake));
  }
  // The Zip version check, which finds the full edition, at normal priority (/Z1): the
  // window may open before its end and then offers the DOS kind once it ends.
  StartOn(archive, {"/Z1"});
  OpenWindow();
  ASSERT_TRUE(WaitUntil([&] { return Field(kZip2Exe, kDos, "enabled") == "true"; }, 60));
  Click(1);
  ExpectListed(dir_ / "pk.exe");
  std::vector<std::string> args;
  {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line) && line != "--";) args.push_back(line);
  }
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], "/sfx=os2_x86_c250");
  EXPECT_EQ(args[1], "/namesfx=" + DrivePath(dir_ / "pk.exe"));
  const fs::path copy = args[2];
  EXPECT_EQ(copy.parent_path(), dir_);
  EXPECT_EQ(copy.stem().string().size(), 8u) << copy;
  EXPECT_EQ(copy.stem().string().rfind("~~~~~", 0), 0u) << copy;
  EXPECT_EQ(copy.extension(), ".zip");
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(Bytes(archive), before);
  EXPECT_EQ(Bytes(dir_ / "pk.exe"), before);

  ReopenThroughTheDialog(archive);
  ASSERT_TRUE(WaitUntil([&] { return MainTitle().find(DrivePath(archive)) != std::string::npos; }));

  // The DOS kind, deleting the archive: the archive itself is converted, then deleted.
  OpenWindow();
  TypeName(DrivePath(dir_ / "pk3.exe"));
  Click(kDos);
  Click(kDelete);
  Click(1);
  ExpectListed(dir_ / "pk3.exe");
  std::vector<std::vector<std::string>> runs(1);
  {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line == "--")
        runs.emplace_back();
      else
        runs.back().push_back(line);
  }
  ASSERT_EQ(runs.size(), 3u);  // two runs and the empty rest
  EXPECT_EQ(runs[1], (std::vector<std::string>{"/sfx=dosfull",
                                               "/namesfx=" + DrivePath(dir_ / "pk3.exe"),
                                               archive.string()}));
  EXPECT_FALSE(fs::exists(archive));
  EXPECT_EQ(Bytes(dir_ / "pk3.exe"), before);
}

// A user without privileges makes a program from an archive in a folder of the user's own.
TEST_F(Zip2ExeEndToEnd, AnUnprivilegedUserMakesAProgram) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const auto [archive, uid] = RunAsUnprivilegedUser(ZipOf("mine", kFiles));
  ASSERT_FALSE(HasFailure());
  const fs::path user = archive.parent_path().parent_path();
  StartOn(archive);
  OpenWindow();
  Click(kDelete);
  Click(1);
  ExpectListed(user / "out" / "mine.exe");
  EXPECT_FALSE(fs::exists(archive));
  struct stat st {};
  ASSERT_EQ(::stat((user / "out" / "mine.exe").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, uid);
  ExpectExtractsEverything(user / "out" / "mine.exe");
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

}  // namespace
