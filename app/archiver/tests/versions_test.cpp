// Versions of the real UnZip and Zip, and of the stand-in PKZIP's banner, through RunProg
// with the real pipe readers serving the pipes.
#include "archiver/versions.h"
#include "gui/thread.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/globals.h"
#include "app/startup.h"
#include "archiver/pipe_readers.h"
#include "archiver/run_prog.h"
#include "os2/host.h"
#include "testsupport/running_readers.h"
#include "testsupport/temp_home.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const GuiString& value) { return value.isNothing() ? "<Nothing>" : value.text(); }

TEST(VersionTexts, BannersAndVersionLines) {
  const struct {
    const char *line, *version, *date;
  } unzip[] = {
      {"UnZip 6.00 of 20 April 2009, by Debian. Original by Info-ZIP.", "6.00 (UnZip)",
       "20 April 2009"},
      {"UnZip 5.12 of 28 August 1994, by Info-ZIP.", "5.12 (UnZip)", "28 August 1994"},
      {"UnZip 5.5 of 17 Feb 2002", "5.5 (UnZip)", "17 Feb 2002"},
      {"UnZip 6.0", nullptr, nullptr},  // shorter than 11 characters
      {"Usage: unzip [-Z] [-opts[modifiers]] file[.zip]", nullptr, nullptr},
  };
  for (const auto& c : unzip) {
    GuiString version = "old", date = "old";
    EXPECT_EQ(ReadUnZipBanner(c.line, version, date), c.version != nullptr) << c.line;
    EXPECT_EQ(Text(version), c.version ? c.version : "old");
    EXPECT_EQ(Text(date), c.date ? c.date : "old");
  }
  GuiString version, date;
  ASSERT_TRUE(ReadZipVersionLine("This is Zip 3.0 (July 5th 2008), by Info-ZIP.", version, date));
  EXPECT_EQ(Text(version), "3.0 (Zip)");
  EXPECT_EQ(Text(date), "July 5th 2008");
  EXPECT_FALSE(ReadZipVersionLine("Copyright (c) 1990-2008 Info-ZIP", version, date));
}

class VersionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.emplace("versions-test");
    root_ = home_->path();
    for (const char* dir : {"work", "bin"}) fs::create_directories(root_ + "/" + dir);
    ASSERT_TRUE(home_->Enter());
    fs::copy_file(FAKE_ARCHIVER, root_ + "/bin/PKZIP25");
    ErrorFile = "C:\\work\\~error.tmp";
    OutputFile = "C:\\work\\~output.tmp";
    WorkDirectory = "C:\\work";
    ProgramDirectory = "C:\\bin\\";
    CommittedSettings.UnZipProgram = "Z:\\usr\\bin\\unzip";
    CommittedSettings.ZipProgram = "Z:\\usr\\bin\\zip";
    UnZipVersion = UnZipDate = "";
    ZipVersion = "";
    ZipDate = "";
    PKZIPFullEdition = 0;
    ZipVersionOption = 0;
    InstanceNumber = 5;
    ASSERT_TRUE(readers_.Start());
  }
  void TearDown() override {
    readers_.Stop();
    home_.reset();
  }
  bool WorkFileLeft() const {
    return fs::exists(root_ + "/work/~guzvd.tmp") || fs::exists(root_ + "/work/~gzvd.tmp");
  }

  std::optional<testsupport::TempHome> home_;
  std::string root_;
  RunningReaders readers_;
};

TEST_F(VersionsTest, InstalledInfoZipPrograms) {
  GetUnZipVerDate();
  EXPECT_EQ(Text(UnZipVersion), "6.00 (UnZip)");
  EXPECT_EQ(Text(UnZipDate), "20 April 2009");
  GetZipVerDate();
  EXPECT_EQ(Text(ZipVersion), "3.0 (Zip)");
  EXPECT_EQ(Text(ZipDate), "July 5th 2008");
  EXPECT_FALSE(WorkFileLeft());
  EXPECT_EQ(Text(CurrentRoutine), "");

  // A missing program leaves the texts as they were.
  CommittedSettings.UnZipProgram = "C:\\bin\\absent";
  GetUnZipVerDate();
  EXPECT_EQ(Text(UnZipVersion), "6.00 (UnZip)");
}

TEST_F(VersionsTest, PkzipBannerAndBothProgramsPkzip) {
  CommittedSettings.UnZipProgram = "C:\\bin\\PKZIP25";
  GetUnZipVerDate();
  EXPECT_EQ(Text(UnZipVersion), "2.50 (PKZIP-registered)");
  EXPECT_EQ(Text(UnZipDate), "03-01-1999");
  EXPECT_EQ(PKZIPFullEdition, 1);
  // Without a banner nothing changes: no suffixes pile up.
  CommittedSettings.UnZipProgram = "C:\\bin\\PKZIP25.absent";
  GetUnZipVerDate();
  EXPECT_EQ(Text(UnZipVersion), "2.50 (PKZIP-registered)");

  CommittedSettings.UnZipProgram = "C:\\bin\\PKZIP25";
  CommittedSettings.ZipProgram = "C:\\bin\\PKZIP25";
  UnZipVersion = "copied";
  UnZipDate = "from unzip";
  GetZipVerDate();
  EXPECT_EQ(Text(ZipVersion), "copied");
  EXPECT_EQ(Text(ZipDate), "from unzip");

  CommittedSettings.UnZipProgram = "Z:\\usr\\bin\\unzip";
  GetZipVerDate();
  EXPECT_EQ(Text(ZipVersion), "2.50 (PKZIP-registered)");
  EXPECT_FALSE(WorkFileLeft());
}

TEST_F(VersionsTest, StartRunsOnItsOwnThreadUnlessZ2) {
  ZipVersionOption = 2;
  StartGetZipVerDate();
  EXPECT_EQ(Text(ZipVersion), "Unk");
  EXPECT_EQ(Text(ZipDate), "Unk");

  ZipVersionOption = 1;
  StartGetZipVerDate();
  ASSERT_NE(GetZipVerDateHandle.record(), nullptr);
  for (int i = 0; i < 2000 && GuiThreadAlive(GetZipVerDateHandle.record()); ++i) DosSleep(10);
  EXPECT_FALSE(GuiThreadAlive(GetZipVerDateHandle.record()));
  EXPECT_EQ(Text(ZipVersion), "3.0 (Zip)");
}

// Held, the thread starts only when it is let go, and once: the start-up's first open then
// never waits behind the Zip run.
TEST_F(VersionsTest, AHeldStartRunsOnceWhenLetGo) {
  ZipVersionOption = 1;
  ZipVersion = "3.0 (Zip)";
  GetZipVerDateHandle = GuiNoThread();
  HoldGetZipVerDate();
  EXPECT_EQ(Text(ZipVersion), "Unk");
  EXPECT_EQ(GetZipVerDateHandle.record(), nullptr);
  StartHeldGetZipVerDate();
  ASSERT_NE(GetZipVerDateHandle.record(), nullptr);
  for (int i = 0; i < 2000 && GuiThreadAlive(GetZipVerDateHandle.record()); ++i) DosSleep(10);
  EXPECT_EQ(Text(ZipVersion), "3.0 (Zip)");
  GetZipVerDateHandle = GuiNoThread();
  StartHeldGetZipVerDate();
  EXPECT_EQ(GetZipVerDateHandle.record(), nullptr) << "started once";

  // A start asked meanwhile (a changed Zip program) takes the held one's place.
  HoldGetZipVerDate();
  StartGetZipVerDate();
  for (int i = 0; i < 2000 && GuiThreadAlive(GetZipVerDateHandle.record()); ++i) DosSleep(10);
  GetZipVerDateHandle = GuiNoThread();
  StartHeldGetZipVerDate();
  EXPECT_EQ(GetZipVerDateHandle.record(), nullptr);
}

}  // namespace
