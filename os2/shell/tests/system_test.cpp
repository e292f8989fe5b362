// crt::system runs a line through the command processor COMSPEC names, in the current
// directory of the layer and with the program's standard handles.
#include <gtest/gtest.h>

#include "dos/environment.h"
#include "testsupport/temp_drives.h"
#include "os2.h"
#include "os2/crt.h"
#include "run_program.h"

namespace {

class SystemTest : public ::testing::Test {
 protected:
  // COMSPEC must be set before the reload, which is when the layer takes up the new value. The
  // drives are members, so they exist before this body runs.
  SystemTest() {
    setenv("COMSPEC", ProgramPath("cmd.exe").c_str(), 1);
    os2::ReloadEnvironment();
  }
  TempDrives drives_;
};

TEST_F(SystemTest, RunsInTheCurrentDirectoryAndAnswersTheCode) {
  std::filesystem::create_directories(drives_.Home("sub"));
  TempDrives::Put(drives_.Home("sub/a.txt"), "A");
  ASSERT_EQ(DosSetCurrentDir("C:\\sub"), NO_ERROR);
  // A null line runs nothing and asks whether there is a command processor.
  EXPECT_NE(crt::system(nullptr), 0);
  EXPECT_EQ(crt::system("COPY \"a.txt\" \"b.txt\" 1>nul 2>\"C:\\err.txt\""), 0);
  EXPECT_EQ(TempDrives::Get(drives_.Home("sub/b.txt")), "A");
  EXPECT_EQ(crt::system("exit 3"), 3);
  EXPECT_EQ(crt::system("copy \"missing\" \"c.txt\" 1>nul 2>nul"), 1);
}

TEST_F(SystemTest, ChildWritesWhereHandleOneWasRedirected) {
  // 0xFFFFFFFF asks DosDupHandle for a new handle; any other value names the handle to be
  // replaced, here 1.
  HFILE file = 0, saved = 0xFFFFFFFF, one = 1;
  ULONG action = 0;
  ASSERT_EQ(DosOpen("C:\\out.txt", &file, &action, 0, FILE_NORMAL,
                    OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, nullptr),
            NO_ERROR);
  // Standard output is saved before it is replaced, and put back below before the test goes on to
  // report.
  ASSERT_EQ(DosDupHandle(one, &saved), NO_ERROR);
  ASSERT_EQ(DosDupHandle(file, &one), NO_ERROR);
  EXPECT_EQ(crt::system("echo captured"), 0);
  DosDupHandle(saved, &one);
  DosClose(saved);
  DosClose(file);
  EXPECT_EQ(TempDrives::Get(drives_.Home("out.txt")), "captured\n");
}

TEST_F(SystemTest, WithoutACommandProcessorNothingRuns) {
  setenv("COMSPEC", "C:\\no-such-cmd.exe", 1);
  os2::ReloadEnvironment();
  // The same null question as above, now answered with 0, while a real line gives -1.
  EXPECT_EQ(crt::system(nullptr), 0);
  EXPECT_EQ(crt::system("echo x"), -1);
}

}  // namespace
