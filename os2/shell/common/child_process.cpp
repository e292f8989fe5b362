// Children by posix_spawn: the descriptors given become 0, 1 and 2; every other
// descriptor of the layer is close-on-exec, so nothing else leaks into the child.
#include "common/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "base/unique_fd.h"

#include "dos/host_errors.h"

extern char** environ;

namespace os2::shell {
namespace {

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ::posix_spawnattr_init(&attr_); }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

}  // namespace

APIRET StartChild(const ChildSpec& spec, pid_t& pid) {
  if (spec.program.empty() || spec.argv.empty()) return ERROR_INVALID_PARAMETER;
  SpawnActions actions;
  SpawnAttributes attributes;
  if (spec.detached) {
    for (int fd = 0; fd <= 2; ++fd)
      ::posix_spawn_file_actions_addopen(actions.get(), fd, "/dev/null",
                                         fd == 0 ? O_RDONLY : O_WRONLY, 0);
    ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);
  } else {
    const int wanted[3] = {spec.stdIn, spec.stdOut, spec.stdErr};
    for (int fd = 0; fd <= 2; ++fd) {
      if (wanted[fd] < 0)
        ::posix_spawn_file_actions_addopen(actions.get(), fd, "/dev/null",
                                           fd == 0 ? O_RDONLY : O_WRONLY, 0);
      else if (wanted[fd] != fd)
        ::posix_spawn_file_actions_adddup2(actions.get(), wanted[fd], fd);
      else  // dup2 onto itself clears close-on-exec
        ::posix_spawn_file_actions_adddup2(actions.get(), fd, fd);
    }
  }
  if (!spec.hostDirectory.empty())
    ::posix_spawn_file_actions_addchdir_np(actions.get(), spec.hostDirectory.c_str());

  std::vector<char*> argv;
  for (const std::string& arg : spec.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int err = ::posix_spawn(&pid, spec.program.c_str(), actions.get(), attributes.get(), argv.data(),
                          environ);
  return err == 0 ? NO_ERROR : ApiretFromErrno(err);
}

int WaitChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::optional<int> WaitChildFor(pid_t pid, int timeoutMs) {
  // The child's descriptor becomes readable when it ends; without one (an old kernel) its
  // end is looked for every few milliseconds.
  const UniqueFd ends(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended < 0 && errno == EINTR) continue;
    if (ended < 0) return -1;
    if (ended == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    if (ends) {
      pollfd readable{ends.get(), POLLIN, 0};
      ::poll(&readable, 1, int(left.count()));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
  }
}

int RunChild(const ChildSpec& spec, APIRET& rc) {
  pid_t pid = 0;
  rc = StartChild(spec, pid);
  if (rc != NO_ERROR) return -1;
  return WaitChild(pid);
}

}  // namespace os2::shell
