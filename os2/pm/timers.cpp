// Timers: one per (window, id), kept in the queue of the window's thread; a queue timer
// (no window) gets an id of the system's range. A due timer becomes one WM_TIMER when
// nothing else waits, however many ticks were missed.
#include <algorithm>

#include "messages.h"

namespace os2pm {
namespace {

constexpr ULONG kFirstQueueTimerId = TID_USERMAX + 1;
constexpr ULONG kLastQueueTimerId = TID_FLASHWINDOW - 1;

// With the lock held: a queue timer id not in use on the queue.
ULONG NewQueueTimerIdLocked(const MessageQueue* q) {
  ULONG& next = K().nextQueueTimerId;
  for (;;) {
    if (next < kFirstQueueTimerId || next > kLastQueueTimerId) next = kFirstQueueTimerId;
    ULONG id = next++;
    bool used = std::any_of(q->timers.begin(), q->timers.end(),
                            [id](const Timer& t) { return !t.hwnd && t.id == id; });
    if (!used) return id;
  }
}

// With the lock held: the queue a timer of hwnd lives in (the calling thread's for no
// window), the real handle in *real; nullptr with the error set.
MessageQueue* TimerQueueLocked(HWND hwnd, HWND* real) {
  *real = NULLHANDLE;
  if (!hwnd) {
    MessageQueue* q = CurrentQueue();
    if (!q) SetLastError(PMERR_NO_MSG_QUEUE);
    return q;
  }
  Window* w = FindWindow(hwnd);
  if (!w || !w->queue) {
    SetLastError(PMERR_INVALID_HWND);
    return nullptr;
  }
  *real = w->hwnd;
  return w->queue;
}

}  // namespace

bool TakeDueTimerLocked(MessageQueue* queue, const MessageFilter& filter, bool remove, QMSG& out) {
  ULONGLONG now = NowMs();
  Timer* due = nullptr;
  for (Timer& t : queue->timers) {
    if (t.due > now || (due && due->due <= t.due)) continue;
    if (t.hwnd ? !filter.PassesLocked(t.hwnd, WM_TIMER) : filter.hwnd != NULLHANDLE) continue;
    due = &t;
  }
  if (!due) return false;
  out = QMSG{due->hwnd, WM_TIMER, MPFROMLONG(due->id), nullptr, ULONG(now), K().pointerPos, 0};
  if (remove) {
    ULONGLONG interval = std::max<ULONGLONG>(due->interval, 1);
    due->due += interval * ((now - due->due) / interval + 1);
  }
  return true;
}

std::optional<ULONGLONG> NextTimerDueLocked(const MessageQueue* queue) {
  std::optional<ULONGLONG> next;
  for (const Timer& t : queue->timers)
    if (!next || t.due < *next) next = t.due;
  return next;
}

}  // namespace os2pm

using namespace os2pm;

// Answers the timer's id (the new id for a queue timer), TRUE for a window's timer 0,
// and 0 only on failure.
ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  std::lock_guard lock(K().mutex);
  HWND real;
  MessageQueue* q = TimerQueueLocked(hwnd, &real);
  if (!q) return 0;
  if (!real) idTimer = NewQueueTimerIdLocked(q);
  Timer timer{real, idTimer, dtTimeout, NowMs() + dtTimeout};
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.hwnd == real && t.id == idTimer; });
  if (it != q->timers.end())
    *it = timer;
  else
    q->timers.push_back(timer);
  WakeLocked(q);
  return idTimer ? idTimer : TRUE;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  std::lock_guard lock(K().mutex);
  HWND real;
  MessageQueue* q = TimerQueueLocked(hwnd, &real);
  if (!q) return FALSE;
  auto removed =
      std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == real && t.id == idTimer; });
  if (!removed) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
