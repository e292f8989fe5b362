// The shutdown quit: SIGTERM, SIGHUP, SIGINT and the close of the screen post WM_QUIT
// (mp1 0, mp2 1) to every queue that has not cancelled it. The signal handler only writes the
// signal's number to a pipe; a thread of the window system turns it into the posts.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "input.h"
#include "messages.h"

namespace os2pm {
namespace {

int g_signalPipe[2] = {-1, -1};

void OnShutdownSignal(int sig) {
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(sig);
  ssize_t written = ::write(g_signalPipe[1], &byte, 1);
  (void)written;
  errno = saved;
}

// Posts the quit to every queue that takes it; false when no queue could take one
// (none left, or all refuse every shutdown).
bool PostShutdownQuit() {
  std::lock_guard lock(K().mutex);
  bool anyTaker = false;
  for (MessageQueue* q : K().queues) {
    if (q->destroyed || q->cancelShutdownAlways) continue;
    anyTaker = true;
    PostShutdownQuitLocked(q);
  }
  return anyTaker;
}

void SignalReader() {
  for (;;) {
    unsigned char sig = 0;
    ssize_t n = ::read(g_signalPipe[0], &sig, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // With no queue to tell, the signal does what it would do without the window
    // system: the program must still be able to end.
    if (!PostShutdownQuit()) {
      ::signal(sig, SIG_DFL);
      ::kill(::getpid(), sig);
    }
  }
}

void InstallHandler(int sig) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) != 0) return;
  // A signal the program was started to ignore stays ignored.
  if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnShutdownSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

void InstallShutdownSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (::pipe2(g_signalPipe, O_CLOEXEC) != 0) return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    std::thread(SignalReader).detach();
    InstallHandler(SIGTERM);
    InstallHandler(SIGHUP);  // the terminal or the session went away
    InstallHandler(SIGINT);
  });
}

void RequestShutdown() { PostShutdownQuit(); }

}  // namespace os2pm

using namespace os2pm;

BOOL WinCancelShutdown(HMQ hmq, BOOL fCancelAlways) {
  std::lock_guard lock(K().mutex);
  MessageQueue* q = QueueFromHandleLocked(hmq);
  if (!q) {
    SetLastError(PMERR_INVALID_HMQ);
    return FALSE;
  }
  if (fCancelAlways) q->cancelShutdownAlways = true;
  // The shutdown in progress: its quit, when still waiting, is taken back.
  if (q->quit && q->quitFromShutdown) {
    q->quit = false;
    q->quitFromShutdown = false;
  }
  return TRUE;
}
