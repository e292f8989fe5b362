/*
 * Checks the path, drive, search, file and command utilities against real host directories mapped
 * to drive letters. The suite points PATH and COMSPEC at known places once, and each test then
 * gets a fresh drive layout with a few files and directories under C:. Tests mostly run tables of
 * inputs, including blank and Nothing names, and check the returned code or text. Several change
 * the current drive or directory first, because relative names resolve against it. Effects are
 * confirmed on the host side where the utility writes something.
 */
#include "app/utilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "testsupport/drive_test.h"
#include "app/globals.h"
#include "gui/dir.h"
#include "os2.h"

namespace {

// Shows Nothing as a visible mark, so a table can tell it from "": SplitPath gives Nothing for a
// name without an extension, but "" for a blank path.
std::string Text(const GuiString& value) { return value.isNothing() ? "<Nothing>" : value.text(); }

class UtilitiesTest : public DriveTest {
 protected:
  // A directory along PATH holding one program, and the layer's command processor as
  // COMSPEC, for the tests of the utilities; the environment before them comes back after.
  static void SetUpTestSuite() {
    made.emplace("utilities-path");
    directory = made->path();
    // The temporary stream closes at the end of the statement, so the program is on disk before a
    // search can look for it.
    std::ofstream(directory + "/tool.exe") << "program";
    // Both variables must be saved before the setenv calls below, or the tear-down would put the
    // suite's own values back.
    SaveVariable("PATH", savedPath);
    SaveVariable("COMSPEC", savedComspec);
    setenv("PATH", directory.c_str(), 1);
    setenv("COMSPEC", (std::string(OS2_BIN_DIR) + "/cmd.exe").c_str(), 1);
    Os2ReloadEnvironment();  // the runtime's static references may have read it already
  }
  static void TearDownTestSuite() {
    RestoreVariable("PATH", savedPath);
    RestoreVariable("COMSPEC", savedComspec);
    Os2ReloadEnvironment();
    made.reset();
  }
  static void SaveVariable(const char* name, std::optional<std::string>& saved) {
    const char* value = getenv(name);
    // The text is copied because a later setenv may invalidate getenv's pointer. An unset variable
    // becomes nullopt, so it is unset again afterwards, while one set to "" gets "" back.
    saved = value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void RestoreVariable(const char* name, const std::optional<std::string>& saved) {
    if (saved)
      setenv(name, saved->c_str(), 1);
    else
      unsetenv(name);
  }
  static inline std::string directory;
  static inline std::optional<testsupport::TempDir> made;
  static inline std::optional<std::string> savedPath, savedComspec;

  void SetUp() override {
    DriveTest::SetUp();
    std::filesystem::create_directories(Host("d"));
    // P: is the same host directory that PATH names, which is why a program found along PATH is
    // reported as P:\tool.exe.
    UseDrives("D:=" + Host("d") + ";P:=" + directory);
    setenv("USER_INI", Host("user.ini").c_str(), 1);
    std::filesystem::create_directories(Host("Data"));
    std::filesystem::create_directories(Host(".hidden"));
    WriteHostFile("a.txt", "hello");
  }
};

// FullPath adds a backslash if needed and a dummy file name, qualifies the result, then drops the
// name. "C:\Data" goes through "C:\Data\Null.tmp" to "C:\Data\" and loses its last backslash;
// "C:\" has length 3 and keeps it.
TEST_F(UtilitiesTest, FullPathGivesTheDirectoryForm) {
  const struct {
    GuiString path;
    const char* full;
  } cases[] = {
      {"C:", "C:\\"},           {"C:\\", "C:\\"},     {"c:\\Data\\", "C:\\Data"},
      {"C:\\Data", "C:\\Data"}, {"Data", "C:\\Data"}, {"", "C:\\"},
      {GuiString(), "C:\\"},    {"D:", "D:\\"},       {"C:\\New\\Deep", "C:\\New\\Deep"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(FullPath(c.path)), c.full) << Text(c.path);
  ASSERT_EQ(ChangeDirectory("C:\\Data"), 0);
  EXPECT_EQ(Text(FullPath(".")), "C:\\Data");
  // An empty path does not mean the current directory: the probe becomes "\Null.tmp", which lies
  // in the root of the current drive.
  EXPECT_EQ(Text(FullPath("")), "C:\\");
  // A utility holds its name in CurrentRoutine while it runs, and the name must be gone once the
  // call has returned.
  EXPECT_EQ(Text(CurrentRoutine), "");
}

TEST_F(UtilitiesTest, SplitPathSetsTheFourParts) {
  // Gives "notes.doc" its drive and directory, which SplitPath takes from the current ones.
  ASSERT_EQ(ChangeDirectory("C:\\Data"), 0);
  // The extension starts at the last dot, so "archive.tar.gz" splits into "archive.tar" and "gz".
  // A forward slash inside the directory part is kept as written.
  const struct {
    GuiString path;
    const char *drive, *directory, *name, *extension;
  } cases[] = {
      {"c:\\Data\\file.txt", "C:", "\\Data\\", "file", "txt"},
      {"D:\\a/b\\archive.tar.gz", "D:", "\\a/b\\", "archive.tar", "gz"},
      {"C:\\Data\\README", "C:", "\\Data\\", "README", "<Nothing>"},
      {"notes.doc", "C:", "\\Data\\", "notes", "doc"},
      {"   ", "", "", "", ""},
      {GuiString(), "", "", "", ""},
  };
  for (const auto& c : cases) {
    SplitPath(c.path);
    EXPECT_EQ(Text(SplitDrive), c.drive) << Text(c.path);
    EXPECT_EQ(Text(SplitDirectory), c.directory) << Text(c.path);
    EXPECT_EQ(Text(SplitName), c.name) << Text(c.path);
    EXPECT_EQ(Text(SplitExtension), c.extension) << Text(c.path);
  }
}

TEST_F(UtilitiesTest, ExistenceTests) {
  // QueryExists and FileDoesExist share one test and must agree in each row. QueryPathExists
  // differs on purpose: it trims the name, accepts directories and returns the system's own code,
  // or -3 for a blank name.
  const struct {
    GuiString name;
    LONG queryExists;
    bool fileExists;
    LONG queryPathExists;  // 1: some non-zero system code
  } cases[] = {
      {"C:\\a.txt", 0, true, 0},
      {"C:\\Data", -2, false, 0},
      {"C:\\.hidden", 0, true, 0},  // a directory with a further attribute counts as a file
      {"C:\\missing.txt", -2, false, 1},
      {" C:\\a.txt ", -2, false, 0},  // the existence tests take the name as given
      {"", -2, false, -3},
      {"   ", -2, false, -3},
      {GuiString(), -2, false, -3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QueryExists(c.name), c.queryExists) << Text(c.name);
    // FileDoesExist returns GuiTrue() rather than a fixed number, so the result is compared with
    // zero.
    EXPECT_EQ(FileDoesExist(c.name) != 0, c.fileExists) << Text(c.name);
    const LONG rc = QueryPathExists(c.name);
    if (c.queryPathExists == 1)
      EXPECT_GT(rc, 0) << Text(c.name);
    else
      EXPECT_EQ(rc, c.queryPathExists) << Text(c.name);
  }
}

TEST_F(UtilitiesTest, SearchPathLooksInTheCurrentDirectoryThenAlongPath) {
  WriteHostFile("Data/local.exe", "x");
  ASSERT_EQ(ChangeDirectory("C:\\Data"), 0);
  // The system search does find this directory; SearchPath then turns the success into -3, unlike
  // the positive system code for a name found nowhere.
  std::filesystem::create_directories(Host("Data/folder"));
  EXPECT_EQ(SearchPath(" tool.exe "), 0);
  EXPECT_EQ(Text(SearchPathResult("tool.exe")), "P:\\tool.exe");
  EXPECT_EQ(SearchPath("local.exe"), 0);
  EXPECT_EQ(Text(SearchPathResult("local.exe")), "C:\\Data\\local.exe");
  EXPECT_EQ(SearchPath("folder"), -3);
  EXPECT_EQ(Text(SearchPathResult("folder")), "");
  EXPECT_GT(SearchPath("absent.exe"), 0);
  EXPECT_EQ(Text(SearchPathResult("absent.exe")), "");
  EXPECT_EQ(SearchPath("  "), -3);
  EXPECT_EQ(SearchPath(GuiString()), -3);
  EXPECT_EQ(Text(SearchPathResult("")), "");
}

TEST_F(UtilitiesTest, DriveAndDirectoryChanges) {
  EXPECT_EQ(ChangeDirectory(""), 1);
  EXPECT_EQ(ChangeDirectory(GuiString()), 1);
  EXPECT_EQ(ChangeDrive(" "), -3);
  EXPECT_EQ(ChangeDrive(GuiString()), -3);

  // Just the drive of the path counts, so a directory that does not exist does no harm here.
  EXPECT_EQ(ChangeDrive("d:\\anything"), 0);
  EXPECT_EQ(Text(GuiCurDrive()), "D:");
  EXPECT_NE(ChangeDrive("Q:"), 0);
  EXPECT_EQ(Text(GuiCurDrive()), "D:");

  ASSERT_EQ(ChangeDirectory("C:\\Data"), 0);
  EXPECT_EQ(Text(GuiCurDrive()), "C:");
  // Only the directory fails: the drive stays changed.
  EXPECT_NE(ChangeDirectory("D:\\missing"), 0);
  EXPECT_EQ(Text(GuiCurDrive()), "D:");
  // Each drive keeps its own current directory, so the failed change on D: leaves the one on C:
  // alone.
  EXPECT_EQ(Text(GuiCurDir("C:")), "C:\\Data");
}

TEST_F(UtilitiesTest, CreatePathMakesEveryLevel) {
  // The returned text is the path as GuiMkDirPath leaves it, with the forward slash turned into a
  // backslash.
  EXPECT_EQ(Text(CreatePath("C:\\x/y\\z")), "C:\\x\\y\\z");
  EXPECT_TRUE(std::filesystem::is_directory(Host("x/y/z")));
  EXPECT_EQ(Text(CreatePath("C:\\Data")), "C:\\Data");
  // A level that is already a file cannot become a directory, and the failure is reported as "".
  EXPECT_EQ(Text(CreatePath("C:\\a.txt\\sub")), "");
  EXPECT_EQ(Text(CreatePath("")), "");
  EXPECT_EQ(Text(CreatePath(GuiString())), "");
}

TEST_F(UtilitiesTest, QueryFileSizeCarriesLargeSizes) {
  EXPECT_EQ(QueryFileSize(" C:\\a.txt "), 5);
  EXPECT_EQ(QueryFileSize("C:\\missing"), 0);
  EXPECT_EQ(QueryFileSize(""), 0);
  EXPECT_EQ(QueryFileSize(GuiString()), 0);
  WriteHostFile("big.zip", "");
  // 5 << 30 is 5368709120, above the 4294967296 that 32 bits can count; a length cut to 32 bits
  // would come back as 1073741824.
  std::filesystem::resize_file(Host("big.zip"), 5LL << 30);
  EXPECT_EQ(QueryFileSize("C:\\big.zip"), 5LL << 30);
}

TEST_F(UtilitiesTest, QueryFileDateTimeFollowsTheCountryFormat) {
  // 5 March 1998, 14:07:31 local time: the odd second shows as the even one below.
  std::tm stamp{};
  stamp.tm_year = 98;
  stamp.tm_mon = 2;
  stamp.tm_mday = 5;
  stamp.tm_hour = 14;
  stamp.tm_min = 7;
  stamp.tm_sec = 31;
  // Lets mktime decide whether daylight saving applies, so the hour stays 14 in the local zone.
  stamp.tm_isdst = -1;
  const utimbuf times{std::mktime(&stamp), std::mktime(&stamp)};
  ASSERT_EQ(::utime(Host("a.txt").c_str(), &times), 0);

  // iDate "0" puts the month first, "1" the day, anything else the year. iTime "0" selects the
  // twelve-hour clock, whose suffix appears when both s1159 and s2359 have text. The "%d" and "%S"
  // separators must come out unchanged, so they may not pass through strftime.
  const struct {
    const char *iDate, *sDate, *iTime, *sTime, *s1159, *s2359, *text;
  } cases[] = {
      {"1", ".", "1", ":", "am", "pm", "05.03.1998 14:07:30"},
      {"1", ".", "0", ":", "am", "pm", "05.03.1998 02:07:30 pm"},
      {"1", ".", "0", ":", "", "pm", "05.03.1998 02:07:30"},
      {"0", "/", "1", ":", "", "", "03/05/1998 14:07:30"},
      {"2", "-", "1", ".", "", "", "1998-03-05 14.07.30"},
      {"", "%d", "1", "%S", "", "", "1998%d03%d05 14%S07%S30"},
  };
  for (const auto& c : cases) {
    const char* keys[][2] = {{"iDate", c.iDate}, {"sDate", c.sDate}, {"iTime", c.iTime},
                             {"sTime", c.sTime}, {"s1159", c.s1159}, {"s2359", c.s2359}};
    // Each row writes all six keys, so no setting is carried over from the row before.
    for (const auto& [key, value] : keys)
      ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", key, value));
    EXPECT_EQ(Text(QueryFileDateTime("C:\\a.txt")), c.text);
  }
  EXPECT_EQ(Text(QueryFileDateTime("C:\\missing")), "");
}

TEST_F(UtilitiesTest, SystemRunsTheCommandInTheCurrentDirectory) {
  ASSERT_EQ(ChangeDirectory("C:\\Data"), 0);
  WriteHostFile("Data/in.txt", "payload");
  // The relative names work because the command runs in C:\Data, the current directory set above.
  EXPECT_EQ(System("COPY \"in.txt\" \"out.txt\" 1>nul 2>nul"), 0);
  EXPECT_EQ(ReadHostFile("Data/out.txt"), "payload");
  // The command's failure must come back as a non-zero result.
  EXPECT_NE(System("COPY \"absent.txt\" \"x.txt\" 1>nul 2>nul"), 0);
  EXPECT_FALSE(HostExists("Data/x.txt"));
  EXPECT_EQ(Text(CurrentRoutine), "");
}

}  // namespace
