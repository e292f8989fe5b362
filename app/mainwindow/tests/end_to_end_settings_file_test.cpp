// The settings file as users leave it: edited by hand without a last line end, holding
// thresholds no 16-bit word holds, or replaced by a symbolic link that leads nowhere or into
// another user's file. The built program starts on it as a user starts it.
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/quillarn_session.h"

using namespace quillarn_test;
namespace fs = std::filesystem;

namespace {

constexpr int kMain = 3000, kErrorDialog = 3217, kErrorPath = 3218, kErrorHeading = 3219;
constexpr const char* kHeader = "# OS/2 profile, text form 1\n";

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SettingsFileSession : public QuillarnSession {
 protected:
  void SetUp() override {
    QuillarnSession::SetUp();
    std::ofstream(dir_ / "one.txt") << "one";
    archive_ = dir_ / "small.zip";
    const Result zip = pmctl_test::RunProgram(
        {"/usr/bin/zip", "-q", "-j", archive_.string(), (dir_ / "one.txt").string()},
        pmctl_test::Environment({}));
    ASSERT_EQ(zip.code, 0) << zip.err;
    chmod(archive_.c_str(), 0644);
  }
  // Waits until the archive is listed, then ends the program by its Exit button.
  void ListedAndEnded() {
    EXPECT_TRUE(TextBecomes(kMain, 3020, "(3 bytes in 1 files/dirs)", 30)) << Output();
    for (const Fields& w : Windows())
      EXPECT_FALSE(w.at("class") == "WC_FRAME" && w.at("id") != std::to_string(kMain) &&
                   w.at("visible") == "true")
          << "a window besides the main window: " << w.at("text");
    Do({"click", "3007", "--frame", std::to_string(kMain)});
    EXPECT_EQ(Exit(), 0) << Output();
  }
  // The error window names the link and its fault; OK ends the program with code 2.
  void LinkRefused() {
    ASSERT_TRUE(Shows(kErrorDialog, 30)) << Output();
    EXPECT_EQ(Field(kErrorDialog, kErrorHeading, "text"), "Settings File Is a Link");
    EXPECT_EQ(Field(kErrorDialog, kErrorPath, "text"), DrivePath(settingsFile()));
    Do({"click", "1", "--frame", std::to_string(kErrorDialog)});
    EXPECT_EQ(Exit(), 2) << Output();
    EXPECT_TRUE(fs::is_symlink(settingsFile()));
  }

  fs::path archive_;
};

// A file whose last line has no line end, as some editors leave it, is read: its option word
// takes the Lumora and AutoComments boxes off, and the file keeps all it held.
TEST_F(SettingsFileSession, ALastLineWithoutItsLineEndIsRead) {
  const std::string text =
      std::string(kHeader) + "[Version]\nNumber=2.5.0\n\n[Settings]\nSettingsBits#EF600826";
  std::ofstream(settingsFile(), std::ios::binary) << text;
  Start({DrivePath(archive_)});
  EXPECT_EQ(Field(kMain, 3012, "checked"), "0");
  EXPECT_EQ(Field(kMain, 3013, "checked"), "0");
  ListedAndEnded();
  EXPECT_EQ(FileText(settingsFile()), text);
}

// Thresholds that would wrap in their 16-bit word keep their defaults, so the listing's
// result 0 is no error and the archive opens.
TEST_F(SettingsFileSession, ThresholdsOutsideTheirRangeKeepTheirDefaults) {
  for (const char* value : {"99999999999999999999", "-5"}) {
    SCOPED_TRACE(value);
    std::ofstream(settingsFile(), std::ios::binary)
        << kHeader << "[Version]\nNumber=2.5.0\n[UnZIP]\nMinimum OK UnZip Error=" << value
        << "\nMinimum OK Test Error=" << value << "\n";
    Start({DrivePath(archive_)});
    ListedAndEnded();
    program_.reset();
  }
}

// A link in the settings file's place is followed only to a file of the user's own. One
// that leads nowhere gets no file made at its target, and one that leads to another user's
// file leaves that file as it was: the error window names the link and the program ends.
TEST_F(SettingsFileSession, ALinkIsFollowedOnlyIntoAFileOfTheUsersOwn) {
  const fs::path own = dir_ / "own.ini";
  std::ofstream(own, std::ios::binary) << kHeader;
  fs::create_symlink(own, settingsFile());
  Start({DrivePath(archive_)});
  ListedAndEnded();
  EXPECT_TRUE(fs::is_symlink(settingsFile()));
  EXPECT_NE(FileText(own).find("Number=2.5.0\n"), std::string::npos) << FileText(own);
  program_.reset();

  for (const fs::path& nowhere : {dir_ / "missing.ini", dir_ / "no folder" / "missing.ini"}) {
    SCOPED_TRACE(nowhere);
    fs::remove(settingsFile());
    fs::create_symlink(nowhere, settingsFile());
    Spawn({DrivePath(archive_)});
    LinkRefused();
    EXPECT_FALSE(fs::exists(nowhere));
    program_.reset();
  }

  if (getuid() != 0) GTEST_SKIP() << "needs root to own a file for another user";
  const fs::path theirs = dir_ / "theirs.ini";
  const std::string their = std::string(kHeader) + "[UnZIP]\nPrinter Port=LPT3\n";
  std::ofstream(theirs, std::ios::binary) << their;
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  fs::remove(settingsFile());
  fs::create_symlink(theirs, settingsFile());
  Spawn({DrivePath(archive_)});
  LinkRefused();
  EXPECT_EQ(FileText(theirs), their);
  struct stat st {};
  ASSERT_EQ(stat(theirs.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
}

// A user without privileges meets the same refusal for a link into root's settings file.
TEST_F(SettingsFileSession, AUsersLinkIntoRootsFileIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const fs::path roots = dir_ / "roots.ini";
  const std::string root = std::string(kHeader) + "[Version]\nNumber=2.5.0\n";
  std::ofstream(roots, std::ios::binary) << root;
  chmod(roots.c_str(), 0666);
  fs::create_symlink(roots, settingsFile());
  ASSERT_TRUE(RunAsUnprivilegedUser());
  Spawn({DrivePath(archive_)});
  LinkRefused();
  EXPECT_EQ(FileText(roots), root);
}

}  // namespace
