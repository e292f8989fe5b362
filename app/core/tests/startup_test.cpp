// The program directory and the per-copy work directory on a temporary drive.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/globals.h"
#include "gui/dir.h"
#include "tests/settings_fixture.h"

namespace {

using StartupTest = SettingsTest;

TEST(InstanceText, KeepsAtMostTheLastThreeDigits) {
  const struct {
    ULONG number;
    const char* text;
  } cases[] = {{0, "0"},      {7, "7"},      {999, "999"},
               {1001, "001"}, {1234, "234"}, {4294967295u, "295"}};
  for (const auto& c : cases) EXPECT_STREQ(InstanceText(c.number).text(), c.text) << c.number;
}

TEST_F(StartupTest, WorkDirectoryFormsOfTheWorkLocation) {
  const struct {
    const char* location;
    ULONG instance;
    const char* directory;
    const char* hostDirectory;
  } cases[] = {
      {"D:", 1, "D:\\~ZipWork.1", "d/~ZipWork.1"},
      {"D:\\", 2, "D:\\~ZipWork.2", "d/~ZipWork.2"},
      {"", 3, "C:\\~ZipWork.3", "~ZipWork.3"},  // relative to the current directory C:\ .
      {"C:\\deep\\er", 1001, "C:\\deep\\er\\~ZipWork.001", "deep/er/~ZipWork.001"},
  };
  for (const auto& c : cases) {
    WorkLocation = c.location;
    InstanceNumber = c.instance;
    SetUpWorkDirectory();
    EXPECT_STREQ(WorkDirectory.text(), c.directory) << c.location;
    EXPECT_TRUE(HostExists(c.hostDirectory)) << c.location;
  }
}

TEST_F(StartupTest, WorkFilesLieInTheWorkDirectory) {
  WorkLocation = "D:\\";
  InstanceNumber = 1001;
  SetUpWorkDirectory();
  const std::string dir = "D:\\~ZipWork.001";
  EXPECT_EQ(ErrorFile.text(), dir + "\\~error.tmp");
  EXPECT_EQ(OutputFile.text(), dir + "\\~output.tmp");
  EXPECT_EQ(ListingFile.text(), dir + "\\~queue.tmp");
  EXPECT_EQ(CommentsFile.text(), dir + "\\~comment.tmp");
  EXPECT_EQ(ScanReportFile.text(), dir + "\\~QLScan.tmp");
  EXPECT_EQ(EvalDirectory.text(), dir + "\\~Delete.001");
  EXPECT_EQ(DragListFile.text(), dir + "\\~DrgList.tmp");
  EXPECT_FALSE(HostExists("d/~ZipWork.001/~Delete.001"));  // made by its users
}

TEST_F(StartupTest, TwoRunningCopiesNeverShareAWorkDirectory) {
  WorkLocation = "C:";
  const struct {
    ULONG first, second;
    const char* secondDirectory;
  } cases[] = {
      {1, 2, "C:\\~ZipWork.2"},          // consecutive starts
      {1005, 2005, "C:\\~ZipWork.006"},  // the same three-digit text: the next free one
  };
  for (const auto& c : cases) {
    InstanceNumber = c.first;
    SetUpWorkDirectory();
    const GuiString first = WorkDirectory;
    InstanceNumber = c.second;
    SetUpWorkDirectory();
    EXPECT_NE(first, WorkDirectory);
    EXPECT_STREQ(WorkDirectory.text(), c.secondDirectory);
    // The evaluation directory keeps the copy's own instance text, inside its own directory.
    EXPECT_EQ(EvalDirectory, WorkDirectory + "\\~Delete." + InstanceText(c.second));
  }
}

TEST_F(StartupTest, AWorkDirectoryThatCannotBeMadeLeavesItEmpty) {
  MakeHostFile("blocker");
  WorkLocation = "C:\\blocker";  // a file where the directory would go
  SetUpWorkDirectory();
  EXPECT_STREQ(WorkDirectory.text(), "");
  EXPECT_STREQ(ErrorFile.text(), "\\~error.tmp");

  WorkLocation = "Q:\\";  // no such drive
  SetUpWorkDirectory();
  EXPECT_STREQ(WorkDirectory.text(), "");
}

TEST_F(StartupTest, ChangeToProdDirFindsTheProgramAndMakesItsDirectoryCurrent) {
  StartDirectory = "";
  ProgramDirectory = "";
  ChangeToProdDir();
  EXPECT_STREQ(CurrentProcedure.value().text(), "ChangeToProdDir");
  EXPECT_STREQ(StartDirectory.text(), "C:\\");
  const std::string dir = ProgramDirectory.text();
  ASSERT_GE(dir.size(), 3u);
  EXPECT_EQ(dir.back(), '\\');
  const std::string path = ProgramPath.text();
  EXPECT_EQ(path.rfind(dir, 0), 0u);
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename();
  EXPECT_EQ(path.substr(dir.size()), program);
  EXPECT_NE(path.back(), '.');  // the host's program file has no extension to add
  const GuiString current = GuiCurDir(GuiCurDrive());
  EXPECT_EQ(std::string(current.text()) + "\\", dir);
}

TEST_F(StartupTest, ChangeToProdDirKeepsWhatIsKnown) {
  StartDirectory = "D:\\";
  ProgramDirectory = "C:\\somewhere\\";
  ProgramPath = "Quillarn.exe";
  ChangeToProdDir();
  EXPECT_STREQ(StartDirectory.text(), "D:\\");
  EXPECT_STREQ(ProgramDirectory.text(), "C:\\somewhere\\");
  EXPECT_STREQ(ProgramPath.text(), "Quillarn.exe");
  EXPECT_STREQ(GuiCurDir(GuiCurDrive()).text(), "C:\\");
}

}  // namespace

namespace {

TEST_F(StartupTest, ACopysExitRemovesOnlyItsOwnWorkFiles) {
  WorkLocation = "D:\\";
  InstanceNumber = 2;  // the other copy, still running
  SetUpWorkDirectory();
  for (const char* name : {"~error.tmp", "_ZOTHER"})
    MakeHostFile(std::string("d/~ZipWork.2/") + name);

  InstanceNumber = 1;  // this copy
  SetUpWorkDirectory();
  for (const char* name :
       {"~error.tmp", "~output.tmp", "~queue.tmp", "~DrgList.tmp", "_ZA1B2C", "PKTMP001.TMP"})
    MakeHostFile(std::string("d/~ZipWork.1/") + name);
  // The evaluation directory, deeper than a name reaches.
  std::string deep = "d/~ZipWork.1/~Delete.1";
  for (int level = 0; level < 60; ++level) deep += "/level-" + std::to_string(level);
  MakeHostFile(deep + "/file.txt");
  MakeHostFile("d/view.tmp");
  TempFiles[1] = "D:\\view.tmp";
  TempFileCount = 1;
  StartDirectory = "D:\\";

  RemoveWorkFiles();
  EXPECT_FALSE(HostExists("d/~ZipWork.1"));
  EXPECT_FALSE(HostExists("d/view.tmp"));
  EXPECT_EQ(TempFileCount, 0);
  EXPECT_TRUE(HostExists("d/~ZipWork.2/~error.tmp"));
  EXPECT_TRUE(HostExists("d/~ZipWork.2/_ZOTHER"));
}

// A start sweeps what an ended copy left: its work directory without an owner file, where
// an evaluation directory stayed. A directory with an owner file being made, or without an
// evaluation directory (one being set up), stays.
TEST_F(StartupTest, AStartSweepsTheEvaluationDirectoryAnEndedCopyLeft) {
  std::string deep = "d/~ZipWork.5/~Delete.5";
  for (int level = 0; level < 60; ++level) deep += "/level-" + std::to_string(level);
  MakeHostFile(deep + "/file.txt");
  MakeHostFile("d/~ZipWork.6/~owner.new");
  MakeHostFile("d/~ZipWork.6/~Delete.6/file.txt");
  MakeHostFile("d/~ZipWork.7/~error.tmp");
  WorkLocation = "D:\\";
  InstanceNumber = 1;
  SetUpWorkDirectory();
  EXPECT_STREQ(WorkDirectory.text(), "D:\\~ZipWork.1");
  EXPECT_FALSE(HostExists("d/~ZipWork.5"));
  EXPECT_TRUE(HostExists("d/~ZipWork.6/~Delete.6/file.txt"));
  EXPECT_TRUE(HostExists("d/~ZipWork.7/~error.tmp"));
}

TEST_F(StartupTest, WithoutAWorkDirectoryTheExitDeletesNothing) {
  MakeHostFile("_ZROOT");
  MakeHostFile("~error.tmp");
  WorkDirectory = "";
  ErrorFile = "\\~error.tmp";
  RemoveWorkFiles();
  EXPECT_TRUE(HostExists("_ZROOT"));
  EXPECT_TRUE(HostExists("~error.tmp"));
}

}  // namespace
