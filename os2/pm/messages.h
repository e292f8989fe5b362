// What the message files (queue, send, hooks, timers, shutdown) share among
// themselves: the clock, message filters, answering sent messages, calling hooks and
// taking due timers.
#pragma once
#include <mutex>
#include <optional>

#include "kernel.h"

namespace os2pm {

// Milliseconds of the monotonic clock (WinGetCurrentTime is its low 32 bits).
ULONGLONG NowMs();

// The filter of WinGetMsg, WinPeekMsg and WinWaitMsg: a window (with its descendants;
// NULLHANDLE for all) and a range of messages (0, 0 for all; first above last for all
// but those between last and first).
struct MessageFilter {
  HWND hwnd = NULLHANDLE;
  ULONG first = 0;
  ULONG last = 0;

  bool PassesMessage(ULONG msg) const;
  // With K().mutex held: whether a message for hwnd passes both parts of the filter.
  bool PassesLocked(HWND target, ULONG msg) const;
};

// With the lock (on K().mutex) held: answers the oldest message sent to the queue by
// another thread; the lock is released while the window procedure runs.
void AnswerOneSentLocked(MessageQueue* queue, std::unique_lock<std::mutex>& lock);
// With K().mutex held: gives the sent message its result and wakes its sender.
void CompleteSentLocked(SentMessage& sent, MRESULT result);

// Runs the hooks of that kind (the queue's own, newest first, then those for every
// queue) with no lock held; true when one of them swallowed the message.
bool CallHooks(MessageQueue* queue, LONG kind, HAB hab, PQMSG pqmsg, ULONG arg);

// With K().mutex held: the earliest due timer of the queue that passes the filter as a
// WM_TIMER in out; with remove, its next tick is moved past now (missed ticks coalesce).
bool TakeDueTimerLocked(MessageQueue* queue, const MessageFilter& filter, bool remove, QMSG& out);
// With K().mutex held: when the queue's next timer is due.
std::optional<ULONGLONG> NextTimerDueLocked(const MessageQueue* queue);

// With K().mutex held: the queue an HMQ names (HMQ_CURRENT: the calling thread's), or
// nullptr.
MessageQueue* QueueFromHandleLocked(HMQ hmq);

// With K().mutex held: sets the shutdown WM_QUIT (mp2 1) pending on the queue.
void PostShutdownQuitLocked(MessageQueue* queue);

// Installs the SIGTERM, SIGHUP and SIGINT handlers of the shutdown quit (once per process).
void InstallShutdownSignals();

}  // namespace os2pm
