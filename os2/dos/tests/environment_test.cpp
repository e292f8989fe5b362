// The environment in OS/2 form (DosScanEnv) and DosSearchPath.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "dos/environment.h"
#include "testsupport/temp_drives.h"
#include "os2.h"

namespace {

// Folds the value and the return code into one string, so a single comparison covers both
// outcomes: code 203 reads "(error 203)". The pointer is read only after NO_ERROR, because
// building a std::string from a null pointer is undefined.
std::string Scan(const char* name) {
  PCSZ value = nullptr;
  APIRET rc = DosScanEnv(name, &value);
  return rc == NO_ERROR ? std::string(value) : "(error " + std::to_string(rc) + ")";
}

// Follows the host's link to the running binary and converts the directory holding it. The answer
// depends on the drives in force, so call it once the test's TempDrives exists.
std::string ProgramDirectory() {
  std::string os2;
  Os2PathFromHost(std::filesystem::read_symlink("/proc/self/exe").parent_path(), os2);
  return os2;
}

TEST(Environment, PathAndLibpathBecomeDrivePathsOfHeldDirectories) {
  // The at sign stands for the temporary root. Drive Z: is given no directory here, so a host path
  // outside the home and tools folders has no drive form. The next test leaves Z: alone and sees
  // /tmp as Z:\tmp.
  TempDrives drives("D:=@/tools;Z:=");
  std::filesystem::create_directories(drives.Home("bin"));
  std::filesystem::create_directories(drives.root() + "/tools/x");
  // Of the five entries, /usr/bin lies on no drive, one is relative and one is empty. The first
  // and last remain, giving C:\bin;D:\x.
  setenv("PATH", (drives.Home("bin") + ":/usr/bin:relative::" + drives.root() + "/tools/x").c_str(),
         1);
  // This test does not create tools/lib, yet D:\lib is expected, so the conversion does not depend
  // on the directory being there.
  setenv("LD_LIBRARY_PATH", (drives.root() + "/tools/lib:/usr/lib").c_str(), 1);
  unsetenv("LIBPATH");
  unsetenv("COMSPEC");
  setenv("QUILLARN_PLAIN", "a=b;c", 1);
  // Has to come after the last setenv and before the first Scan, in this test as in the others.
  os2::ReloadEnvironment();

  EXPECT_EQ(Scan("PATH"), "C:\\bin;D:\\x");
  EXPECT_EQ(Scan("LIBPATH"), "D:\\lib") << "the program's directory is on no drive here";
  EXPECT_EQ(Scan("COMSPEC"), "cmd.exe");
  EXPECT_EQ(Scan("QUILLARN_PLAIN"), "a=b;c");
}

// The user's temporary and settings folders, which the program reads in drive form.
TEST(Environment, TemporaryAndSettingsFoldersAreGivenInDriveForm) {
  TempDrives drives("D:=@/scratch");
  // In the last row the relative TMPDIR is ignored, TMP keeps its own absolute value as D:\own,
  // and TEMP falls back to Z:\tmp. In the middle row TMPDIR supplies both. A relative settings
  // folder gives way to .config under the home drive.
  const struct {
    const char* tmpdir;
    const char* tmp;
    const char* config;
    std::string wantTmp, wantTemp, wantConfig;
  } cases[] = {
      {nullptr, nullptr, nullptr, "Z:\\tmp", "Z:\\tmp", "C:\\.config"},
      {"@/scratch/t", nullptr, "@/home/cfg", "D:\\t", "D:\\t", "C:\\cfg"},
      {"relative", "@/scratch/own", "relative", "D:\\own", "Z:\\tmp", "C:\\.config"},
  };
  // A null value removes the variable, and a leading at sign becomes the temporary root, so the
  // rows can be written before that root is known.
  auto set = [&](const char* name, const char* value) {
    if (value == nullptr) return (void)unsetenv(name);
    std::string text = value;
    if (text[0] == '@') text = drives.root() + text.substr(1);
    setenv(name, text.c_str(), 1);
  };
  for (const auto& c : cases) {
    set("TMPDIR", c.tmpdir);
    set("TMP", c.tmp);
    // Cleared in each round so that the expected TEMP comes from TMPDIR or the default, not from
    // the environment the test was started in.
    unsetenv("TEMP");
    set("XDG_CONFIG_HOME", c.config);
    os2::ReloadEnvironment();
    EXPECT_EQ(Scan("TMP"), c.wantTmp);
    EXPECT_EQ(Scan("TEMP"), c.wantTemp);
    EXPECT_EQ(Scan("XDG_CONFIG_HOME"), c.wantConfig);
  }
  for (const char* name : {"TMPDIR", "TMP", "XDG_CONFIG_HOME"}) unsetenv(name);
}

TEST(Environment, LibpathEndsWithTheProgramDirectoryAndComspecLiesThere) {
  TempDrives drives;
  setenv("LD_LIBRARY_PATH", drives.Home().c_str(), 1);
  unsetenv("LIBPATH");
  unsetenv("COMSPEC");
  os2::ReloadEnvironment();
  // Stops the test when the directory has no drive form, since both expectations below are built
  // from it.
  ASSERT_FALSE(ProgramDirectory().empty());
  EXPECT_EQ(Scan("LIBPATH"), "C:\\;" + ProgramDirectory());
  EXPECT_EQ(Scan("COMSPEC"), ProgramDirectory() + "\\cmd.exe");
}

TEST(Environment, HostLibpathAndComspecWin) {
  TempDrives drives("D:=@/tools");
  // A list already in drive form passes through unchanged, without the program's directory that is
  // appended when LIBPATH is unset. The colon list further down is converted entry by entry, and a
  // drive's root keeps its backslash.
  setenv("LIBPATH", "D:\\mods;C:\\", 1);
  setenv("COMSPEC", drives.Home("shell.exe").c_str(), 1);
  os2::ReloadEnvironment();
  EXPECT_EQ(Scan("LIBPATH"), "D:\\mods;C:\\");
  EXPECT_EQ(Scan("COMSPEC"), "C:\\shell.exe");
  setenv("LIBPATH", (drives.root() + "/tools:" + drives.Home()).c_str(), 1);
  os2::ReloadEnvironment();
  EXPECT_EQ(Scan("LIBPATH"), "D:\\;C:\\") << "a host list";
}

TEST(Environment, ScanEnvFindsWholeNamesOnly) {
  setenv("QUILLARN_X", "1", 1);
  unsetenv("QUILLARN_MISSING");
  os2::ReloadEnvironment();
  EXPECT_EQ(Scan("QUILLARN_X"), "1");
  // A mere prefix of an existing name must not match.
  EXPECT_EQ(Scan("QUILLARN_"), "(error 203)");
  EXPECT_EQ(Scan("QUILLARN_MISSING"), "(error 203)");
  EXPECT_EQ(Scan("quillarn_x"), "(error 203)") << "names keep their case";
  PCSZ value = nullptr;
  EXPECT_EQ(DosScanEnv(nullptr, &value), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosScanEnv("PATH", nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosScanEnv("", &value), ERROR_INVALID_PARAMETER);
}

class SearchPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(drives_.Home("Work"));
    std::filesystem::create_directories(drives_.root() + "/tools/Bin/SubDir");
    TempDrives::Put(drives_.Home("Work/Zip.Exe"), "x");
    TempDrives::Put(drives_.root() + "/tools/Bin/Zip.Exe", "x");
    TempDrives::Put(drives_.root() + "/tools/Bin/UnZip.Exe", "x");
    TempDrives::Put(drives_.root() + "/tools/Bin/clamscan", "x");  // a host program
    TempDrives::Put(drives_.root() + "/tools/Bin/readme", "x");
    // Work holds its own Zip.Exe, so a search that starts in the current directory can be told
    // from one that uses the list alone.
    ASSERT_EQ(DosSetCurrentDir("C:\\Work"), NO_ERROR);
    setenv("PATH", (drives_.root() + "/tools/Bin").c_str(), 1);
    os2::ReloadEnvironment();
  }

  // The full name found, or the error.
  static std::string Search(ULONG flags, const char* list, const char* file,
                            ULONG size = CCHMAXPATH) {
    // The buffer has CCHMAXPATH bytes whatever size says, so size may only understate it.
    char buf[CCHMAXPATH] = {};
    APIRET rc = DosSearchPath(flags, list, file, reinterpret_cast<PBYTE>(buf), size);
    return rc == NO_ERROR ? std::string(buf) : "(error " + std::to_string(rc) + ")";
  }

  TempDrives drives_{"D:=@/tools"};
};

TEST_F(SearchPathTest, FindsTheFirstMatchWithoutRegardToCase) {
  struct Case {
    ULONG flags;
    const char* list;
    const char* file;
    std::string expected;
  } cases[] = {
      {SEARCH_PATH, "C:\\nowhere;D:\\bin", "unzip.exe", "D:\\Bin\\UnZip.Exe"},
      {SEARCH_PATH, " ;d:\\BIN\\;C:\\", "ZIP.EXE", "D:\\Bin\\Zip.Exe"},
      {SEARCH_CUR_DIRECTORY, "D:\\Bin", "zip.exe", "C:\\Work\\Zip.Exe"},
      {SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT, "PATH", "unzip.exe", "D:\\Bin\\UnZip.Exe"},
      {SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS, "PATH", "zip.exe",
       "C:\\Work\\Zip.Exe"},
      {SEARCH_ENVIRONMENT, "PATH", "subdir", "D:\\Bin\\SubDir"},
      {SEARCH_PATH, "", "D:\\bin\\zip.exe", "D:\\Bin\\Zip.Exe"},
      {SEARCH_PATH, "D:\\Bin", "missing.exe", "(error 2)"},
      // A program name with an extension finds the host's program without one.
      {SEARCH_PATH, "C:\\nowhere;D:\\bin", "ClamScan.exe", "D:\\Bin\\clamscan"},
      {SEARCH_ENVIRONMENT, "PATH", "clamscan.cmd", "D:\\Bin\\clamscan"},
      {SEARCH_PATH, "", "D:\\bin\\clamscan.com", "D:\\Bin\\clamscan"},
      {SEARCH_PATH, "D:\\Bin", "readme.txt", "(error 2)"},  // only program extensions
      {SEARCH_PATH, "D:\\Bin", ".exe", "(error 2)"},
      {SEARCH_ENVIRONMENT, "QUILLARN_NO_SUCH_VARIABLE", "zip.exe", "(error 203)"},
      {0x10, "D:\\Bin", "zip.exe", "(error 87)"},
      {SEARCH_PATH, "D:\\Bin", "", "(error 87)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Search(c.flags, c.list, c.file), c.expected) << c.list << " " << c.file;
}

TEST_F(SearchPathTest, TheBufferMustHoldTheNameAndItsNul) {
  // The name has 14 characters, so a size of 15 succeeds and 14, with no room for the NUL, gives
  // error 111.
  const std::string name = "D:\\Bin\\Zip.Exe";
  EXPECT_EQ(Search(SEARCH_PATH, "D:\\Bin", "zip.exe", ULONG(name.size() + 1)), name);
  EXPECT_EQ(Search(SEARCH_PATH, "D:\\Bin", "zip.exe", ULONG(name.size())), "(error 111)");
  EXPECT_EQ(DosSearchPath(SEARCH_PATH, "D:\\Bin", "zip.exe", nullptr, 10), ERROR_INVALID_PARAMETER);
}

}  // namespace
