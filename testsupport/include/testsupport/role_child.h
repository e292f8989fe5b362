// Tests that need a second program run this test program again in a child process,
// with only a disabled test selected that plays a role named in the environment. The
// child reports on descriptor 3 and waits on descriptor 4 until the parent closes it.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testsupport/temp_home.h"

extern char** environ;

// A runtime directory (XDG_RUNTIME_DIR) of the test's own, which the child inherits.
class TempRuntimeDir {
 public:
  TempRuntimeDir() { setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1); }
  const std::string& dir() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_{"os2-runtime-test"};
};

class RoleChild {
 public:
  // test: the disabled test that plays the roles, e.g. "QueueChild.DISABLED_Role".
  RoleChild(const std::string& test, const std::string& role, const std::string& arg = "") {
    int report[2], hold[2];
    if (pipe2(report, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
    setenv("OS2_TEST_ROLE", role.c_str(), 1);
    setenv("OS2_TEST_ROLE_ARG", arg.c_str(), 1);
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {const_cast<char*>("role"), filter.data(),
                    const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    posix_spawn_file_actions_adddup2(&actions, hold[0], 4);
    int rc = posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("OS2_TEST_ROLE");
    close(report[1]);
    close(hold[0]);
    report_ = fdopen(report[0], "r");
    hold_ = hold[1];
    if (rc != 0) throw std::runtime_error("posix_spawn");
  }
  ~RoleChild() {
    Release();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (report_) fclose(report_);
  }
  RoleChild(const RoleChild&) = delete;
  RoleChild& operator=(const RoleChild&) = delete;

  // The next line the child reported, without its line end; "" at the end.
  std::string ReadLine() {
    char line[512];
    if (!fgets(line, sizeof line, report_)) return "";
    std::string s = line;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Lets the child go on past its wait.
  void Release() {
    if (hold_ >= 0) close(hold_);
    hold_ = -1;
  }
  void Kill() { kill(pid_, SIGKILL); }
  // The child's exit status (-1 when killed by a signal).
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  FILE* report_ = nullptr;
  int hold_ = -1;
};

// In the child: the role asked for ("" when this program is not a role child).
inline std::string ChildRole() {
  const char* role = getenv("OS2_TEST_ROLE");
  return role ? role : "";
}
inline std::string ChildRoleArg() {
  const char* arg = getenv("OS2_TEST_ROLE_ARG");
  return arg ? arg : "";
}
inline void ReportToParent(const std::string& line) {
  std::string s = line + "\n";
  if (write(3, s.data(), s.size()) < 0) _exit(90);
}
// Blocks until the parent releases the child (or ends).
inline void WaitForParent() {
  char c;
  while (read(4, &c, 1) > 0) {
  }
}
