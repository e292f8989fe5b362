// The start of a session's host process. Between fork and exec the child calls only
// async-signal-safe functions: everything it needs is prepared before the fork.
#include "dos/session_child.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sched.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace os2 {

__attribute__((no_sanitize("address", "undefined"))) void CloseDescriptorsFrom(int first) {
#ifdef SYS_close_range
  if (::syscall(SYS_close_range, unsigned(first), ~0u, 0u) == 0) return;
#endif
  long limit = ::sysconf(_SC_OPEN_MAX);
  if (limit < 0 || limit > 65536) limit = 65536;
  for (int fd = first; fd < limit; ++fd) ::close(fd);
}

namespace {

// A pseudo-terminal of a text-mode session: 80 by 25, no echo (an invisible session has
// no screen to echo to, and an answer typed into it must not come back in its output).
int OpenTerminal(UniqueFd& master, UniqueFd& slave) {
  master.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master) return errno;
  if (::unlockpt(master.get()) != 0) return errno;
#ifdef TIOCGPTPEER
  // The slave straight from the master, without a look-up of its name.
  slave.Reset(::ioctl(master.get(), TIOCGPTPEER, O_RDWR | O_NOCTTY | O_CLOEXEC));
#endif
  if (!slave) {
    char name[128];
    if (::grantpt(master.get()) != 0 || ::ptsname_r(master.get(), name, sizeof name) != 0)
      return errno;
    slave.Reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave) return errno;
  }
  termios mode;
  if (::tcgetattr(slave.get(), &mode) == 0) {
    mode.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
    ::tcsetattr(slave.get(), TCSANOW, &mode);
  }
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ::ioctl(slave.get(), TIOCSWINSZ, &size);
  return 0;
}

std::vector<char*> PointerList(const std::vector<std::string>& strings) {
  std::vector<char*> list;
  list.reserve(strings.size() + 1);
  for (const std::string& s : strings) list.push_back(const_cast<char*>(s.c_str()));
  list.push_back(nullptr);
  return list;
}

// The child's code runs on a stack the sanitizers do not know: they stay out of it.
#define CHILD_CODE __attribute__((no_sanitize("address", "undefined")))

struct ChildStart {
  const ChildSpec* spec;
  int slave;
  char* const* argv;
  char* const* envp;
  // The errno of the step that failed, written by the child into the memory it shares
  // with the caller until its exec; 0 once the program runs.
  volatile int err;
};

[[noreturn]] CHILD_CODE void FailInChild(ChildStart& start) {
  start.err = errno != 0 ? errno : ENOEXEC;
  ::_exit(127);
}

// Runs in the child, which shares the caller's memory until its exec: sets up the
// session and execs the program.
[[noreturn]] CHILD_CODE void BecomeChild(ChildStart& start) {
  const ChildSpec& spec = *start.spec;
  const int slave = start.slave;
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) FailInChild(start);
  // The guard learns of the group from the child itself, so that no moment exists in
  // which the program could vanish and leave an unregistered child behind.
  if (spec.guardFd >= 0) {
    const int group = int(::getpid());
    if (::send(spec.guardFd, &group, sizeof group, MSG_NOSIGNAL) != ssize_t(sizeof group))
      FailInChild(start);
  }
  int sources[3] = {spec.stdinFd >= 0 ? spec.stdinFd : slave,
                    spec.stdoutFd >= 0 ? spec.stdoutFd : slave,
                    spec.stderrFd >= 0 ? spec.stderrFd : slave};
  // A source below 3 is lifted above 2 first, so that no dup2 below overwrites a later
  // source.
  for (int& source : sources)
    if (source < 3 && (source = ::fcntl(source, F_DUPFD, 3)) < 0) FailInChild(start);
  for (int i = 0; i < 3; ++i)
    if (::dup2(sources[i], i) < 0) FailInChild(start);
  CloseDescriptorsFrom(3);
  if (::chdir(spec.workDir.c_str()) != 0) FailInChild(start);
  ::execve(spec.program.c_str(), start.argv, start.envp);
  FailInChild(start);
}

CHILD_CODE int ChildMain(void* arg) { BecomeChild(*static_cast<ChildStart*>(arg)); }

// Starts the child as vfork does: it shares the memory until its exec, on a stack of its
// own, and the caller waits meanwhile; far cheaper than copying a large process. Every
// signal is blocked around the start, so that no handler of the program runs in the child
// before it has set the defaults.
pid_t StartChild(ChildStart& start) {
  constexpr size_t kStackSize = 256 * 1024;
  void* stack = ::mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return -1;
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  start.err = 0;
  const pid_t pid = ::clone(ChildMain, static_cast<char*>(stack) + kStackSize,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
  const int err = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::munmap(stack, kStackSize);
  errno = err;
  return pid;
}

}  // namespace

int LaunchChild(const ChildSpec& spec, LaunchedChild& out) {
  UniqueFd master, slave;
  if (int err = OpenTerminal(master, slave); err != 0) return err;
  std::vector<char*> argv = PointerList(spec.argv);
  std::vector<char*> envp = PointerList(spec.env);

  // The caller goes on once the child has exec'd or ended: a failed step is known then.
  ChildStart start{&spec, slave.get(), argv.data(), envp.data(), 0};
  const pid_t pid = StartChild(start);
  if (pid < 0) return errno;
  slave.Reset();
  if (const int err = start.err; err != 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return err;
  }
  out.pid = pid;
  out.terminal = std::move(master);
  return 0;
}

}  // namespace os2
