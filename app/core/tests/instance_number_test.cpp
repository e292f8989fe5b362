// The instance number: a second running copy of the program, started as a child session,
// and this copy take different numbers from the user's system atom, and the count only
// grows while a copy runs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/globals.h"
#include "app/startup.h"
#include "os2.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"
#include "testsupport/wait.h"

namespace {

using namespace std::chrono_literals;

// Set for the second copy: the host file it writes its number to, and the host file whose
// appearance lets it end.
constexpr const char* ReportVariable = "QUILLARN_INSTANCE_REPORT";
constexpr const char* ReleaseVariable = "QUILLARN_INSTANCE_RELEASE";

bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit = 30s) {
  return testsupport::WaitUntil(ready, limit, 20ms);
}

bool Exists(const std::string& host) { return std::filesystem::exists(host); }

// The second copy's part: it runs only inside the session the test below starts.
TEST(SecondCopy, TakesItsNumberAndRunsUntilReleased) {
  const char* report = std::getenv(ReportVariable);
  const char* release = std::getenv(ReleaseVariable);
  if (report == nullptr || release == nullptr) GTEST_SKIP() << "runs as the second copy only";
  AssignProgramDefaults();
  BumpAtomCount();
  const std::string partial = std::string(report) + ".part";
  std::ofstream(partial) << InstanceNumber;
  std::filesystem::rename(partial, report);
  EXPECT_TRUE(WaitUntil([&] { return Exists(release); }));
}

class InstanceNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.emplace("quillarn-instance");
    root_ = home_->path();
    // The user's system atom table lives in the runtime directory: one of this test's own.
    std::filesystem::create_directory(root_ + "/run");
    ::chmod((root_ + "/run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    AssignProgramDefaults();
  }
  void TearDown() override {
    ::unsetenv(ReportVariable);
    ::unsetenv(ReleaseVariable);
    home_.reset();
  }

  std::optional<testsupport::TempHome> home_;
  std::string root_;
};

TEST_F(InstanceNumberTest, TwoRunningCopiesGetDifferentNumbers) {
  const std::string report = root_ + "/second.number";
  const std::string release = root_ + "/second.release";
  ::setenv(ReportVariable, report.c_str(), 1);
  ::setenv(ReleaseVariable, release.c_str(), 1);

  // The second copy is this program, started as the program starts its children.
  QueryModulePath();
  const std::string queueName = "\\QUEUES\\QLINSTANCE." + std::to_string(::getpid());
  HQUEUE queue = NULLHANDLE;
  ASSERT_EQ(DosCreateQueue(&queue, QUE_FIFO, queueName.c_str()), NO_ERROR);
  std::string program = ProgramPath.text();
  std::string inputs = "--gtest_filter=SecondCopy.*";
  STARTDATA start{};
  start.Length = sizeof start;
  start.Related = SSF_RELATED_CHILD;
  start.FgBg = SSF_FGBG_BACK;
  start.PgmTitle = const_cast<PSZ>("second copy");
  start.PgmName = program.data();
  start.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
  start.TermQ = reinterpret_cast<PBYTE>(const_cast<char*>(queueName.c_str()));
  start.PgmControl = SSF_CONTROL_INVISIBLE;
  ULONG session = 0;
  PID pid = 0;
  ASSERT_EQ(DosStartSession(&start, &session, &pid), NO_ERROR);

  ASSERT_TRUE(WaitUntil([&] { return Exists(report); })) << "the second copy took no number";
  ULONG second = 0;
  std::ifstream(report) >> second;
  BumpAtomCount();
  const ULONG first = InstanceNumber;
  EXPECT_EQ(second, 1u) << "the first use on a fresh table";
  EXPECT_EQ(first, second + 1) << "this copy's number follows the running copy's";
  EXPECT_STREQ(CurrentRoutine.value().text(), "");

  std::ofstream(release) << "go";
  ULONG ended = 0;
  EXPECT_TRUE(WaitUntil([&] { return DosQueryQueue(queue, &ended) == NO_ERROR && ended > 0; }));
  DosCloseQueue(queue);

  BumpAtomCount();
  EXPECT_GT(InstanceNumber, first) << "while a copy runs the count only grows";
}

}  // namespace
