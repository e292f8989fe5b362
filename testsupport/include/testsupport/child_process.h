// Child processes for the pmctl tests: the demonstration program in the background, and
// pmctl runs whose output and exit code are read.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pmctl_test {

// The environment of this process with some variables replaced and some removed.
inline std::vector<std::string> Environment(const std::map<std::string, std::string>& changes,
                                            const std::vector<std::string>& removed = {}) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = changes.count(name) != 0;
    for (const std::string& r : removed) drop = drop || r == name;
    if (!drop) out.push_back(entry);
  }
  for (const auto& [name, value] : changes) out.push_back(name + "=" + value);
  return out;
}

inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Starts the program; its standard output and error go to outFd (-1: inherited).
inline pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int outFd = -1,
                   int errFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  auto args = Pointers(argv);
  auto envp = Pointers(env);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct Result {
  int code = -1;  // the exit code; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

inline std::string ReadAllFrom(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
  return s;
}

// Runs the program to its end.
inline Result RunProgram(std::vector<std::string> argv, std::vector<std::string> env) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  pid_t pid = Spawn(std::move(argv), std::move(env), out[1], err[1]);
  close(out[1]);
  close(err[1]);
  Result r;
  // The error output is small; the standard output is read first to its end.
  r.out = ReadAllFrom(out[0]);
  r.err = ReadAllFrom(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
  return r;
}

// Waits for the child's end for up to timeout; its exit code, or nothing.
inline std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : -1;
    if (r < 0) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// A child that is ended (TERM, then KILL) if the test leaves it running.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!WaitExit(pid_, std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // The exit code once it ended (within the time-out); the child is then gone.
  std::optional<int> Exit(std::chrono::milliseconds timeout) {
    auto code = WaitExit(pid_, timeout);
    if (code) pid_ = -1;
    return code;
  }

 private:
  pid_t pid_;
};

}  // namespace pmctl_test
