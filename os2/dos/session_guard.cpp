// The guard process reads group numbers from a socket whose only writers are the program
// (and, until exec, its starting children). When the program ends in any way, even
// SIGKILL, the socket reaches its end and the guard kills every group still listed.
#include "dos/session_guard.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "dos/session_child.h"

namespace os2 {
namespace {

constexpr size_t kMaxGroups = 4096;

// The guard's loop; runs in the forked guard, so it uses only async-signal-safe calls and
// the table prepared before the fork.
[[noreturn]] void RunGuard(int readFd, int nullFd, pid_t* table) {
  ::setsid();  // a kill of the program's process group must not reach the guard
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
    ::signal(sig, SIG_IGN);
  for (int fd = 0; fd < 3; ++fd) ::dup2(nullFd, fd);
  if (::dup2(readFd, 3) < 0) ::_exit(1);
  CloseDescriptorsFrom(4);
  size_t count = 0;
  while (true) {
    int record = 0;
    ssize_t n = ::read(3, &record, sizeof record);
    if (n < 0 && errno == EINTR) continue;
    if (n != ssize_t(sizeof record)) break;
    if (record > 0) {
      if (count < kMaxGroups) table[count++] = pid_t(record);
    } else {
      for (size_t i = 0; i < count; ++i)
        if (table[i] == pid_t(-record)) {
          table[i] = table[--count];
          break;
        }
    }
  }
  for (size_t i = 0; i < count; ++i) ::kill(-table[i], SIGKILL);
  ::_exit(0);
}

}  // namespace

SessionGuard& SessionGuard::Instance() {
  static SessionGuard guard;
  return guard;
}

int SessionGuard::RegistrationFd() {
  std::lock_guard lock(mutex_);
  if (writeFd_ >= 0) {
    pollfd peer{writeFd_, 0, 0};
    if (::poll(&peer, 1, 0) == 0) return writeFd_;
    ::close(writeFd_);  // the guard is gone: start a new one
    writeFd_ = -1;
  }
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
  UniqueFd nullFd(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (!nullFd) return -1;
  std::vector<pid_t> table(kMaxGroups);
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) RunGuard(readEnd.get(), nullFd.get(), table.data());
  writeFd_ = writeEnd.Release();
  return writeFd_;
}

void SessionGuard::Forget(pid_t group) {
  std::lock_guard lock(mutex_);
  if (writeFd_ < 0) return;
  const int record = -int(group);
  ssize_t ignored = ::send(writeFd_, &record, sizeof record, MSG_NOSIGNAL);
  (void)ignored;
}

}  // namespace os2
