/*
 * Starts host programs with posix_spawnp, waits for their exit code and, in RunForOutput, collects
 * what they print through a pipe. That run builds its environment, spawns the child, closes its
 * own write end, reads until end of file or the deadline, and reaps the child once it has started.
 * No state is kept between calls.
 */
#include "dos/host_output.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "base/unique_fd.h"

extern char** environ;

namespace os2 {

// The pointers are good only while argv lives unchanged; adding to it can move its strings.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const auto& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

int WaitExit(pid_t pid) {
  int status = 0;
  // A signal handler can interrupt the wait while the child is still unreaped, so EINTR waits
  // again.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t SpawnWithStreams(const std::vector<std::string>& argv, int in, int out, int err,
                       char* const* environment) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int streams[] = {in, out, err};
  for (int stream = 0; stream < 3; ++stream) {
    // The copy made by dup2 has no close-on-exec flag, so a pipe end opened with O_CLOEXEC still
    // reaches the child as its stream.
    if (streams[stream] >= 0)
      posix_spawn_file_actions_adddup2(&actions, streams[stream], stream);
    else
      posix_spawn_file_actions_addopen(&actions, stream, "/dev/null",
                                       stream == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A child inherits the signal mask of the calling thread; the empty mask counts only with
  // POSIX_SPAWN_SETSIGMASK set.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  auto pointers = ArgvPointers(argv);
  const int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, pointers.data(),
                                   environment != nullptr ? environment : environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns its error instead of setting errno; it is stored after the destroy calls
  // so that they cannot overwrite it.
  if (spawned != 0) {
    errno = spawned;
    return -1;
  }
  return pid;
}

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv, int timeoutMs) {
  if (argv.empty()) return std::nullopt;
  int ends[2];
  // Close-on-exec keeps the write end out of other children, which would otherwise hold the pipe
  // open and delay end of file.
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd readEnd(ends[0]), writeEnd(ends[1]);

  // The C locale, so that the texts read back are the program's own untranslated ones.
  std::vector<std::string> variables{"LC_ALL=C"};
  // An inherited LC_ALL is dropped so that the list holds just the one set above.
  for (char** v = environ; v && *v; ++v)
    if (std::strncmp(*v, "LC_ALL=", 7) != 0) variables.emplace_back(*v);
  auto environment = ArgvPointers(variables);

  const pid_t pid = SpawnWithStreams(argv, -1, writeEnd.get(), -1, environment.data());
  if (pid < 0) return std::nullopt;
  // While this process held a write end, read would never report end of file and each run would
  // last until the deadline.
  writeEnd.Reset();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string output;
  bool ended = false;
  while (!ended) {
    // The time left is worked out anew each round, so a child that trickles output cannot stretch
    // the limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{readEnd.get(), POLLIN, 0};
    const int ready = ::poll(&readable, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ended = true;
    else
      output.append(buffer, size_t(n));
  }
  // The kill must come before WaitExit, which has no time limit. The child is not yet reaped, so
  // its pid cannot belong to another process.
  if (!ended) ::kill(pid, SIGKILL);
  const int code = WaitExit(pid);
  if (!ended || code != 0) return std::nullopt;
  return output;
}

}  // namespace os2
