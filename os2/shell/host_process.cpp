/*
 * Starts host programs straight from an argument vector and finds the files to run along PATH.
 * RunWithInput feeds bytes through a pipe and waits for the exit code, while StartDetached forks
 * twice and uses a pipe only to learn whether the exec worked. Both depend on closing descriptors
 * at the right moment, since a pipe end left open in this process would hide the end of file that
 * the other side waits for.
 */
#include "shell/host_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "base/unique_fd.h"
#include "dos/host_output.h"
#include "os2/errors.h"

extern char** environ;

namespace os2::shell {
namespace {

// A directory with search permission also passes access with X_OK, so the regular-file test has to
// come with it.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Writes everything to a pipe with SIGPIPE held back for this thread, so that a reader
// that ends early gives EPIPE instead of ending the process.
bool WriteAllToPipe(int fd, std::string_view data) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  bool ok = true;
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    data.remove_prefix(size_t(n));
  }
  // The SIGPIPE from a failed write is still pending here and must be taken before the old mask
  // returns, or it would be delivered then. If the caller already had the signal blocked, it is
  // left alone.
  if (!ok && !sigismember(&previous, SIGPIPE)) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &none) > 0) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

}  // namespace

std::string FindHostProgram(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
  const char* path = ::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t end = dirs.find(':');
    std::string dir(dirs.substr(0, end));
    // An empty PATH element means the current directory, so "/usr/bin::/bin" tries "./name"
    // second.
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (end == std::string_view::npos) return "";
    dirs.remove_prefix(end + 1);
  }
}

std::string TerminalProgram() {
  if (const char* configured = ::getenv("OS2_TERMINAL_COMMAND"); configured && *configured)
    return FindHostProgram(configured);
  const char* x = ::getenv("DISPLAY");
  const char* wayland = ::getenv("WAYLAND_DISPLAY");
  if (!(x && *x) && !(wayland && *wayland)) return "";
  for (const char* name : {"x-terminal-emulator", "xterm"})
    if (std::string found = FindHostProgram(name); !found.empty()) return found;
  return "";
}

APIRET RunWithInput(const std::vector<std::string>& argv, std::string_view input) {
  if (argv.empty()) return ERROR_INVALID_PARAMETER;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return ERROR_TOO_MANY_OPEN_FILES;
  UniqueFd readEnd(ends[0]), writeEnd(ends[1]);

  const pid_t pid = SpawnWithStreams(argv, readEnd.get(), -1, -1);
  if (pid < 0) return errno == ENOENT || errno == EACCES ? ERROR_FILE_NOT_FOUND : ERROR_GEN_FAILURE;

  // With this copy of the read end still open, a program that ended early would never give EPIPE,
  // and the write could block on a full pipe.
  readEnd.Reset();
  const bool written = WriteAllToPipe(writeEnd.get(), input);
  // The program sees end of file only once the last write end is closed, so this comes before the
  // wait.
  writeEnd.Reset();
  const int code = WaitExit(pid);
  return written && code == 0 ? NO_ERROR : ERROR_WRITE_FAULT;
}

bool StartDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  auto pointers = ArgvPointers(argv);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  UniqueFd reportRead(report[0]), reportWrite(report[1]);

  // The middle child ends at once, so the program is nobody's child to wait for; an
  // exec failure comes back as an errno on the report pipe (closed on a good exec).
  const pid_t middle = ::fork();
  if (middle < 0) return false;
  if (middle == 0) {
    const pid_t program = ::fork();
    if (program != 0) ::_exit(program > 0 ? 0 : 1);
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execve(pointers[0], pointers.data(), environ);
    const int err = errno;
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  reportWrite.Reset();
  const int middleCode = WaitExit(middle);
  int err = 0;
  ssize_t n;
  // Nothing read means that a good exec closed the pipe; bytes read are the errno of a failed one.
  while ((n = ::read(reportRead.get(), &err, sizeof err)) < 0 && errno == EINTR) {
  }
  return middleCode == 0 && n == 0;
}

}  // namespace os2::shell
