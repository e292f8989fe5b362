// The running test run once more, alone, by a child of this test program, where this run
// cannot show what the test is for: as the user nobody from a run as root (whom no mode
// keeps out), or in a user namespace of its own from a run as a user (who may mount a file
// system only there). The child knows the run by OS2_TEST_RERUN and runs the test's body;
// its result is the test's: its failure fails the test with its output, its skip skips it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testsupport/child_process.h"
#include "testsupport/temp_dir.h"
#include "testsupport/unprivileged_user.h"

namespace testsupport {

// Whether this program is such a child.
inline bool InRerun() {
  const char* rerun = ::getenv("OS2_TEST_RERUN");
  return rerun != nullptr && *rerun != '\0';
}

namespace rerun_detail {

inline std::string ThisProgram() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

inline std::string RunningTestFilter() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
}

// Runs the running test by argv (the program's filter appended) and takes on its result.
inline void RunAndJudge(std::vector<std::string> argv, std::map<std::string, std::string> env,
                        const std::string& where) {
  argv.push_back(RunningTestFilter());
  env["OS2_TEST_RERUN"] = "1";
  const pmctl_test::Result run = pmctl_test::RunProgram(argv, pmctl_test::Environment(env));
  const std::string output = run.out + run.err;
  if (run.code != 0) {
    ADD_FAILURE() << "the test failed " << where << " (exit code " << run.code << "):\n" << output;
  } else if (output.find("[  SKIPPED ] 1 test") != std::string::npos) {
    GTEST_SKIP() << "skipped " << where << ":\n" << output;
  } else if (output.find("[  PASSED  ] 1 test") == std::string::npos) {
    ADD_FAILURE() << "no test ran " << where << ":\n" << output;
  }
}

}  // namespace rerun_detail

// From a run as root: the test again as the user nobody, with a home, a runtime and a
// temporary folder of that user's own and a copy of this program that the user may run.
inline void RerunThisTestAsUser() {
  const TempDir folder("rerun-as-user");
  const auto user = MakeUnprivilegedUser(std::filesystem::path(folder.path()) / "user");
  if (!user) return;
  const std::filesystem::path program = user->folder / "test";
  std::error_code ec;
  std::filesystem::copy_file(rerun_detail::ThisProgram(), program, ec);
  ASSERT_FALSE(ec) << "no copy of the test program: " << ec.message();
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  std::vector<std::string> argv = user->RunAs();
  argv.push_back(program.string());
  rerun_detail::RunAndJudge(argv, user->Environment(), "as the user nobody");
}

// From a run as a user: the test again in a user and mount namespace of its own, in which
// the user counts as root and may mount. Skips where the host makes no such namespace.
inline void RerunThisTestInUserNamespace() {
  const std::vector<std::string> unshare = {"/usr/bin/unshare", "--user", "--map-root-user",
                                            "--mount"};
  std::vector<std::string> probe = unshare;
  probe.push_back("/bin/true");
  if (pmctl_test::RunProgram(probe, pmctl_test::Environment({})).code != 0)
    GTEST_SKIP() << "no user namespace can be made here";
  std::vector<std::string> argv = unshare;
  argv.push_back(rerun_detail::ThisProgram());
  rerun_detail::RunAndJudge(argv, {}, "in a user namespace");
}

}  // namespace testsupport
