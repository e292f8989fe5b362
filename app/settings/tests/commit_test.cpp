// The commit of the working settings against a real settings file: which keys a change
// writes and in which form, what counts as unchanged, and the path normalising of the
// paths page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/globals.h"
#include "app/settings.h"
#include "os2.h"
#include "settings/settings_window.h"
#include "profile_reader.h"
#include "testsupport/temp_home.h"

using settings_test::Profile;
using settings_test::ReadProfile;

namespace {

TEST(NormalizeSettingsPath, DropsOnlyTheBackslashOfARoot) {
  const struct {
    const char* typed;
    const char* taken;
  } cases[] = {
      {"C:\\", "C:"},           {"  C:\\  ", "C:"},         {"\\", ""},
      {"", ""},                 {"   ", ""},               {"D:\\ARCHIVES\\", "D:\\ARCHIVES\\"},
      {"D:", "D:"},             {"D:\\ARCHIVES", "D:\\ARCHIVES"}, {"C:\\TEMP\\", "C:\\TEMP\\"},
      {"ARCHIVES\\", "ARCHIVES\\"}, {"Z:\\tmp\\x", "Z:\\tmp\\x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(NormalizeSettingsPath(c.typed).text()), c.taken) << c.typed;
}

// The commit works on globals, so the fixture gives them known values before each case and points
// IniFilePath into a fresh temporary folder.
class Commit : public ::testing::Test {
 protected:
  void SetUp() override {
    // A table's cases call SetUp again: each new folder replaces, and removes, the last one.
    folder_.emplace("quillarn-commit");
    dir_ = folder_->path();
    std::string name = "Z:" + (dir_ / "Quillarn.ini").string();
    // The settings file is named in drive form, so /tmp/x/Quillarn.ini becomes
    // Z:\tmp\x\Quillarn.ini.
    std::replace(name.begin(), name.end(), '/', '\\');
    IniFilePath = name.c_str();
    CommittedSettings = ProgramSettings();
    ProgramSettings& c = CommittedSettings;
    c.ZipFileRepository = "E:";
    c.DefaultOutputPath = "C:\\QLOutput";
    c.DefaultZipLocation = "C:\\zips";
    c.ViewProgramParams = "/R";
    c.ScanProgram = "";
    c.ScanProgramParams = "-old";
    c.Compression = "9";
    c.MinimumOkUnZipError = 2;
    WorkLocation = "C:\\work";
    // This copy must follow the assignments above: a field set only in the committed settings
    // would count as a change and be written in every case.
    WorkingSettings = CommittedSettings;
    WorkingWorkLocation = WorkLocation;
  }
  // Resetting an empty optional does nothing, so the framework's own call after a table's last
  // TearDown does no harm.
  void TearDown() override { folder_.reset(); }

  // SetUp creates no settings file, so whatever is read back was written by the commit.
  Profile Written() { return ReadProfile(IniFilePath.text()); }

  std::optional<testsupport::TempDir> folder_;
  std::filesystem::path dir_;
};

// The whole profile is compared, so a key too many fails a case just as a lacking one does.
TEST_F(Commit, WritesExactlyTheChangedKeysInTheirStoredForms) {
  const struct {
    const char* name;
    std::function<void(ProgramSettings&)> change;
    Profile written;
  } cases[] = {
      {"nothing changed", [](ProgramSettings&) {}, {}},
      {"changed and changed back", [](ProgramSettings& w) {
         // The commit compares final values with the committed ones; an assignment in between
         // leaves no trace.
         w.Compression = "5";
         w.Compression = "9";
       }, {}},
      {"output path differing only by blanks", [](ProgramSettings& w) {
         w.DefaultOutputPath = "  C:\\QLOutput ";
       }, {}},
      {"output path trimmed, one blank after it", [](ProgramSettings& w) {
         // The blanks around the path go and one is appended: " D:\out " is stored as "D:\out ".
         w.DefaultOutputPath = " D:\\out ";
       }, {{"UnZIP", {{"Default Output Path", "D:\\out "}}}}},
      {"repository compared exactly, stored trimmed", [](ProgramSettings& w) {
         // "E: " differs from the committed "E:" only by its blank, yet it is written, unlike the
         // output path, which is trimmed before comparing.
         w.ZipFileRepository = "E: ";
       }, {{"UnZIP", {{"Zip File Repository After Unzipping", "E: "}}}}},
      {"an emptied .Zip location is one blank", [](ProgramSettings& w) {
         w.DefaultZipLocation = "";
       }, {{"UnZIP", {{"Default .ZIP File Location", " "}}}}},
      {"threshold as decimal text", [](ProgramSettings& w) { w.MinimumOkUnZipError = 1; },
       {{"UnZIP", {{"Minimum OK UnZip Error", "1"}}}}},
      {"options only reach the file at exit", [](ProgramSettings& w) {
         // No key is expected here, but the in-memory check of OptLumora below still requires the
         // new bit.
         w.OptLumora = 0x100;
         w.OptCkOutExit = 0x400000;
       }, {}},
      {"view parameters compared trimmed", [](ProgramSettings& w) { w.ViewProgramParams = " /R "; },
       {}},
      {"scanner parameters untouched without a scanner", [](ProgramSettings& w) {
         w.ScanProgramParams = "-new";
         w.ScanProgramReportFile = "report.txt";
       }, {}},
      {"scanner parameters with a scanner", [](ProgramSettings& w) {
         // Scanner values are trimmed without the appended blank that paths get. The report file
         // is unchanged, so its key stays out.
         w.ScanProgram = "clamscan";
         w.ScanProgramParams = " -new ";
       }, {{"Scan", {{"Scan Program", "clamscan"}, {"Scan Program Params", "-new"}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.change(WorkingSettings);
    // Copied before the commit, so the checks below compare with what the case set, whatever the
    // commit does to the working settings.
    const ProgramSettings working = WorkingSettings;
    EXPECT_TRUE(CommitWorkingSettings());
    EXPECT_EQ(Written(), c.written);
    // The commit must not leave the profile open, whether or not it wrote a key.
    EXPECT_EQ(IniHandle, NULLHANDLE);
    // In memory every change stands; the scanner's parameters only with a scanner.
    EXPECT_EQ(CommittedSettings.OptLumora, working.OptLumora);
    EXPECT_EQ(CommittedSettings.MinimumOkUnZipError, working.MinimumOkUnZipError);
    if (std::string(working.ScanProgram.text()).empty()) {
      EXPECT_EQ(std::string(CommittedSettings.ScanProgramParams.text()), "-old");
    }
    TearDown();
  }
}

TEST_F(Commit, FollowUpsOfTheUnZipWindowAndTheCurrentFolders) {
  ProgramSettings& w = WorkingSettings;
  w.DefaultReplaceFiles = "Freshen";
  w.OptOverwrite = 0x2;
  w.OptUseZipLocation = 0x10;
  w.DefaultZipLocation = "D:\\incoming";
  w.DefaultOutputPath = "D:\\out";
  // These start values differ from the working settings, so the expectations below hold only if
  // the commit carries the new defaults over to the UnZip window's state.
  UnZipReplaceMode = "Replace";
  UnZipOverwrite = 0;
  EXPECT_TRUE(CommitWorkingSettings());
  EXPECT_EQ(std::string(UnZipReplaceMode.text()), "Freshen");
  EXPECT_EQ(UnZipOverwrite, 0x2u);
  EXPECT_EQ(UnZipUseZipLocation, 0x10u);
  EXPECT_EQ(std::string(CurrentZipDirectory.text()), "D:\\incoming");
  EXPECT_EQ(std::string(LastOutputPath.text()), "D:\\out");
}

TEST_F(Commit, AFileThatCannotBeOpenedIsReportedAndTheMemoryCommitStands) {
  // With its folder gone the settings file cannot be created, and the commit must not make the
  // folder again.
  std::filesystem::remove_all(dir_);
  // The failed commit still moves "3" into the committed settings, so the second call finds no
  // difference and returns true although the folder is still gone.
  WorkingSettings.Compression = "3";
  EXPECT_FALSE(CommitWorkingSettings());
  EXPECT_EQ(std::string(CommittedSettings.Compression.text()), "3");
  EXPECT_FALSE(std::filesystem::exists(dir_));
  EXPECT_EQ(IniHandle, NULLHANDLE);
  // With nothing to write there is nothing to report.
  EXPECT_TRUE(CommitWorkingSettings());
}

}  // namespace
