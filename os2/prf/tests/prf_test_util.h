// Helpers of the profile tests: a temporary directory that serves as drive C:, files
// read and written on the host, and work done in a child process.
#pragma once
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "os2/host.h"

namespace os2::prf::test {

// A directory of its own under /tmp, made HOME (and so drive C:) for the test.
class TempHome {
 public:
  TempHome() {
    char name[] = "/tmp/prf-test-XXXXXX";
    if (::mkdtemp(name)) path_ = name;
    ::setenv("HOME", path_.c_str(), 1);
    ::unsetenv("OS2_DRIVES");
    Os2ReloadDriveTable();
  }
  ~TempHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& Path() const { return path_; }
  std::string Host(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteHostFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Starts the work in a child process; answers its process id.
inline pid_t StartChild(const std::function<bool()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(work() ? 0 : 1);
  return pid;
}

// The exit code of a child, or -1 when it did not end normally.
inline int WaitChild(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace os2::prf::test
