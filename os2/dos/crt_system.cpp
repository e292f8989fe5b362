// crt::system: the command processor started by argument vector, never a host shell.
// The child gets the handles the program's 0, 1 and 2 stand for now and the host
// directory of the current drive's current directory; the wait is a check point.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dos/handle_table.h"
#include "dos/host_errors.h"
#include "os2.h"
#include "os2/crt.h"
#include "os2/host.h"

extern char** environ;

namespace {

bool CommandProcessor(std::string& host) {
  PCSZ comspec = nullptr;
  if (DosScanEnv("COMSPEC", &comspec) != NO_ERROR || !comspec || !*comspec) return false;
  if (Os2HostPath(comspec, host) != NO_ERROR) return false;
  return ::access(host.c_str(), X_OK) == 0;
}

// Waits for the child, sleeping through the layer so that the waiting thread can be
// suspended or ended meanwhile.
int WaitForChild(pid_t pid) {
  ULONG pause = 1;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
    if (done < 0 && errno != EINTR) return -1;
    DosSleep(pause);
    if (pause < 20) pause *= 2;
  }
}

}  // namespace

namespace crt {

int system(const char* line) {
  std::string program;
  if (!line) return CommandProcessor(program) ? 1 : 0;
  if (!CommandProcessor(program)) {
    errno = ENOENT;
    return -1;
  }
  std::string directory;
  if (Os2HostPath(".", directory) != NO_ERROR) directory.clear();

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) {
    const int from = os2::HostDescriptorOf(HFILE(fd));
    if (from < 0)
      ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    else
      ::posix_spawn_file_actions_adddup2(&actions, from,
                                         fd);  // onto itself: stays open in the child
  }
  if (!directory.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::string flag = "/c";
  std::string text = line;
  char* argv[] = {program.data(), flag.data(), text.data(), nullptr};
  pid_t pid = 0;
  const int err = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    errno = err;
    return -1;
  }
  return WaitForChild(pid);
}

}  // namespace crt
