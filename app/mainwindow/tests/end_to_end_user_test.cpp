// Quillarn on a normal user's machine: ended by signals in the middle of its work.
#include <signal.h>

#include "quillarn_session.h"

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
};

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
