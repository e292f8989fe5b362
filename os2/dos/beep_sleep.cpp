// DosBeep through one replaceable hook, and DosSleep, which is a check point of the
// calling thread (a sleep is a wait of the layer).
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "dos/threads.h"
#include "os2.h"
#include "os2/host.h"

namespace {

// The terminal's bell, and only when standard error is a terminal.
void TerminalBell(ULONG, ULONG) {
  if (::isatty(STDERR_FILENO)) {
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, "\a", 1);
  }
}

std::atomic<PFNBEEPHOOK> g_beepHook{TerminalBell};

constexpr ULONG kLowestFrequency = 0x25;
constexpr ULONG kHighestFrequency = 0x7FFF;

}  // namespace

PFNBEEPHOOK Os2SetBeepHook(PFNBEEPHOOK hook) {
  return g_beepHook.exchange(hook ? hook : TerminalBell);
}

APIRET DosBeep(ULONG freq, ULONG dur) {
  if (freq < kLowestFrequency || freq > kHighestFrequency) return ERROR_INVALID_FREQUENCY;
  g_beepHook.load()(freq, dur);
  return NO_ERROR;
}

APIRET DosSleep(ULONG msec) {
  Os2ThreadCheckPoint();
  if (msec == 0) {
    ::sched_yield();
  } else {
    // Nothing ever makes this ready: only the time or a request to end the thread
    // ends the wait.
    thread_local const auto idle = std::make_shared<os2::Waitable>();
    os2::WaitScope scope(idle);
    std::unique_lock lock(idle->mutex);
    os2::WaitFor(*idle, lock, scope, msec, [] { return false; });
  }
  Os2ThreadCheckPoint();
  return NO_ERROR;
}
