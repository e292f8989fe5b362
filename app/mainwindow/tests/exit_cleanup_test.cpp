// The shut-down over a drive C: of the test's own with the built language library loaded:
// only this copy's work directory goes, the settings are written only when they changed
// (and never in UnZip mode or before the language library), and an exit code kept by a
// failed start-up survives the shut-down's quit.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/globals.h"
#include "app/language_library.h"
#include "app/settings.h"
#include "gui/app.h"
#include "mainwindow/main_create.h"
#include "os2.h"
#include "os2/host.h"

#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

class ExitCleanupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { programtest::StartRuntimeOnly(); }

  void SetUp() override {
    root_ = programtest::FreshHome("exit");
    ASSERT_FALSE(root_.empty());
    // The host's current directory is the new home when the drive table is read.
    ASSERT_TRUE(testsupport::UseHome(root_));
    GuiGetApp().exitCode = 0;
    ASSERT_TRUE(programtest::LoadBuiltLanguageLibrary());
    StartDirectory = "C:\\";

    // This copy's work directory with its work files and an archiver's leftover, and the
    // work directory of a second running copy beside it.
    for (const char* copy : {"~ZipWork.7", "~ZipWork.8"}) {
      fs::create_directories(root_ + "/" + copy);
      for (const char* file : {"~error.tmp", "~queue.tmp", "_Zab12"})
        std::ofstream(root_ + "/" + copy + "/" + file) << "x";
    }
    WorkDirectory = "C:\\~ZipWork.7";
    ErrorFile = "C:\\~ZipWork.7\\~error.tmp";
    ListingFile = "C:\\~ZipWork.7\\~queue.tmp";

    IniFilePath = "C:\\q.ini";
    LoadedSettingsBits = 0;
    for (const OptionInfo& option : OptionTable)
      LoadedSettingsBits |= CommittedSettings.*option.value;
    StoreSettingsBits(LoadedSettingsBits);
  }

  void TearDown() override {
    QMSG message{};
    while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ASSERT_EQ(::chdir("/"), 0);
  }

  static HINI OpenSettings() { return PrfOpenProfile(GuiGetApp().anchorBlock, "C:\\q.ini"); }

  static void StoreSettingsBits(ULONG bits) {
    const HINI ini = OpenSettings();
    PrfWriteProfileData(ini, "Settings", "SettingsBits", &bits, sizeof bits);
    PrfCloseProfile(ini);
  }

  static ULONG StoredSettingsBits() {
    ULONG bits = 0, size = sizeof bits;
    const HINI ini = OpenSettings();
    PrfQueryProfileData(ini, "Settings", "SettingsBits", &bits, &size);
    PrfCloseProfile(ini);
    return bits;
  }

  // Another program's change to the stored word, which the exit must leave alone unless
  // this copy's options changed.
  static constexpr ULONG ForeignBits = 0x12345;

  std::string root_;
};

TEST_F(ExitCleanupTest, RemovesOnlyThisCopysWorkDirectoryAndKeepsUnchangedSettings) {
  StoreSettingsBits(ForeignBits);
  ExitCleanup();
  EXPECT_FALSE(fs::exists(root_ + "/~ZipWork.7"));
  EXPECT_TRUE(fs::exists(root_ + "/~ZipWork.8/~error.tmp"));
  EXPECT_TRUE(fs::exists(root_ + "/~ZipWork.8/_Zab12"));
  EXPECT_EQ(StoredSettingsBits(), ForeignBits);
  EXPECT_EQ(ExitCleanupDone, 1);
  EXPECT_EQ(GuiGetApp().exitCode, 0);
}

TEST_F(ExitCleanupTest, WritesTheOptionWordOnlyWhenItChanged) {
  ULONG expected = 0;
  for (const OptionInfo& option : OptionTable) {
    if (option.value == &ProgramSettings::OptLumora)
      CommittedSettings.OptLumora = CommittedSettings.OptLumora != 0 ? 0 : option.mask;
    expected |= CommittedSettings.*option.value;
  }
  ASSERT_NE(expected, LoadedSettingsBits);
  ExitCleanup();
  EXPECT_EQ(StoredSettingsBits(), expected);
}

TEST_F(ExitCleanupTest, UnZipModeAndAStartWithoutTheLanguageLibraryWriteNothing) {
  for (const bool unZipMode : {true, false}) {
    SCOPED_TRACE(unZipMode ? "UnZip mode" : "no language library");
    CommittedSettings.OptAutoOpen = CommittedSettings.OptAutoOpen != 0 ? 0 : 0x20;  // a change
    fs::create_directories(root_ + "/~ZipWork.7");
    StoreSettingsBits(ForeignBits);
    UnZipMode = unZipMode ? 1 : 0;
    if (!unZipMode) LanguageModule = 0;
    ExitCleanup();
    EXPECT_EQ(StoredSettingsBits(), ForeignBits);
    // Without the language library nothing of the start-up existed, files included.
    EXPECT_EQ(fs::exists(root_ + "/~ZipWork.7"), !unZipMode);
    ASSERT_TRUE(LoadLanguageLibrary());
  }
}

TEST_F(ExitCleanupTest, AnExitCodeOfAFailedStartUpSurvives) {
  for (const SHORT kept : {SHORT(1), SHORT(2)}) {
    GuiGetApp().exitCode = kept;
    ExitCleanupDone = 0;
    ExitCleanup();
    EXPECT_EQ(GuiGetApp().exitCode, kept);
    QMSG message{};
    EXPECT_TRUE(WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
  }
}

}  // namespace
