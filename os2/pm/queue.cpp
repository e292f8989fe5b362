// Anchor blocks and message queues: one queue per thread, posted messages in order,
// the pending WM_QUIT, and the retrieval order of WinGetMsg and WinPeekMsg (sent
// messages, posted messages and input, WM_PAINT, WM_TIMER).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "dos/threads.h"
#include "input.h"
#include "messages.h"

namespace os2pm {
namespace {

thread_local MessageQueue* t_queue = nullptr;
thread_local HAB t_hab = NULLHANDLE;

// Anchor blocks are named by the thread's id, which is never given twice.
constexpr HAB kHabBase = 0x00A00000;
// Queue handles stay clear of HMQ_CURRENT.
constexpr HMQ kHmqBase = 0x00C00000;

bool IsRawInput(const QMSG& qmsg) { return qmsg.reserved == kInputMessage; }

// With the lock held: removes the posted message at index, keeping the WM_QUIT's place.
void ErasePostedLocked(MessageQueue* q, size_t index) {
  q->posted.erase(q->posted.begin() + ptrdiff_t(index));
  if (index < q->quitAhead) --q->quitAhead;
}

void InsertPostedLocked(MessageQueue* q, size_t index, const QMSG& qmsg) {
  index = std::min(index, q->posted.size());
  q->posted.insert(q->posted.begin() + ptrdiff_t(index), qmsg);
  if (q->quit && index <= q->quitAhead) ++q->quitAhead;
}

QMSG MessageNowLocked(HWND hwnd, ULONG msg, MPARAM mp1) {
  return QMSG{hwnd, msg, mp1, nullptr, ULONG(NowMs()), K().pointerPos, 0};
}

// With the lock held: a window of the queue inside the filter window's subtree (parents
// first) that waits for WM_PAINT, for a filter that the next window to paint misses.
HWND FilteredWindowToPaintLocked(MessageQueue* q, HWND filter) {
  Window* root = FindWindow(filter);
  if (!root) return NULLHANDLE;
  std::vector<Window*> pending{root};
  while (!pending.empty()) {
    Window* w = pending.back();
    pending.pop_back();
    if (w->queue == q && w->invalid && w->updateEnabled && ShowingLocked(*w)) return w->hwnd;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
      if (Window* child = FindWindow(*it)) pending.push_back(child);
  }
  return NULLHANDLE;
}

enum class Scan { Found, NotFound, Again };

// With the lock held: the first posted message (or the WM_QUIT at its place) that passes
// the filter. Raw input is prepared as it is reached (the lock is released meanwhile);
// Again means the queue may have changed and the scan must start over.
Scan ScanPostedLocked(MessageQueue* q, std::unique_lock<std::mutex>& lock,
                      const MessageFilter& filter, bool remove, QMSG& out) {
  for (size_t i = 0; i <= q->posted.size(); ++i) {
    if (q->quit && i == q->quitAhead && filter.PassesMessage(WM_QUIT)) {
      out = q->quitMsg;
      if (remove) {
        q->quit = false;
        q->quitFromShutdown = false;
      }
      return Scan::Found;
    }
    if (i == q->posted.size()) break;
    const QMSG& candidate = q->posted[i];
    if (IsRawInput(candidate)) {
      if (!filter.PassesMessage(candidate.msg)) continue;
      QMSG input = candidate;
      ErasePostedLocked(q, i);
      // Out of the queue but not yet retrieved: the thread counts as busy meanwhile.
      ++q->working;
      lock.unlock();
      bool keep = os2input::PrepareInputMessage(input);
      lock.lock();
      --q->working;
      if (!keep) return Scan::Again;
      input.reserved = 0;
      if (remove && filter.PassesLocked(input.hwnd, input.msg)) {
        out = input;
        return Scan::Found;
      }
      InsertPostedLocked(q, i, input);
      return Scan::Again;
    }
    if (filter.PassesLocked(candidate.hwnd, candidate.msg)) {
      out = candidate;
      if (remove) ErasePostedLocked(q, i);
      return Scan::Found;
    }
  }
  return Scan::NotFound;
}

// With the lock held: the next message in the order of retrieval, after every message
// sent to the queue has been answered.
bool NextMessageLocked(MessageQueue* q, std::unique_lock<std::mutex>& lock,
                       const MessageFilter& filter, bool remove, QMSG& out) {
  for (;;) {
    if (!q->sent.empty()) {
      AnswerOneSentLocked(q, lock);
      continue;
    }
    Scan scan = ScanPostedLocked(q, lock, filter, remove, out);
    if (scan == Scan::Again) continue;
    if (scan == Scan::Found) return true;
    if (filter.PassesMessage(WM_PAINT)) {
      HWND paint = NextWindowToPaintLocked(q);
      if (paint && !filter.PassesLocked(paint, WM_PAINT))
        paint = filter.hwnd ? FilteredWindowToPaintLocked(q, filter.hwnd) : NULLHANDLE;
      if (paint) {
        out = MessageNowLocked(paint, WM_PAINT, nullptr);
        return true;
      }
    }
    return filter.PassesMessage(WM_TIMER) && TakeDueTimerLocked(q, filter, remove, out);
  }
}

// Set once the thread takes a message of its queue; its next look that finds none tells
// the automation's waits that its windows may have changed (answering sends alone does not:
// the waits themselves ask windows their texts).
thread_local bool t_tookSinceSettled = false;

void NoteSettledLocked() {
  if (!t_tookSinceSettled) return;
  t_tookSinceSettled = false;
  ++K().settles;
  K().settled.notify_all();
}

// With the lock held: waits until the queue changes or its next timer is due.
void WaitForChangeLocked(MessageQueue* q, std::unique_lock<std::mutex>& lock) {
  ++q->waitingInGet;
  NoteSettledLocked();
  if (auto due = NextTimerDueLocked(q)) {
    q->cv.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::milliseconds(*due)));
  } else {
    q->cv.wait(lock);
  }
  --q->waitingInGet;
}

// Retrieves for the calling thread's queue as WinGetMsg (wait) and WinPeekMsg do; a
// removed message passes the input hooks, which may swallow it.
bool Retrieve(MessageQueue* q, QMSG& out, const MessageFilter& filter, bool remove, bool wait) {
  std::unique_lock lock(K().mutex);
  for (;;) {
    if (NextMessageLocked(q, lock, filter, remove, out)) {
      if (!remove) return true;
      q->lastTime = out.time;
      q->lastPos = out.ptl;
      q->retrieved = out.msg != WM_QUIT;
      t_tookSinceSettled = true;
      HAB hab = q->hab;
      lock.unlock();
      if (!CallHooks(q, HK_INPUT, hab, &out, PM_REMOVE)) {
        // A key may be an accelerator: its window's frame turns it into the command.
        if (out.msg == WM_CHAR && out.hwnd)
          WinSendMsg(out.hwnd, WM_TRANSLATEACCEL, MPFROMP(&out), MPVOID);
        return true;
      }
      lock.lock();
      continue;
    }
    if (!wait) {
      NoteSettledLocked();
      return false;
    }
    WaitForChangeLocked(q, lock);
  }
}

MessageQueue* QueueOrError() {
  MessageQueue* q = CurrentQueue();
  if (!q) SetLastError(PMERR_NO_MSG_QUEUE);
  return q;
}

// With the lock held: a window of the queue to destroy with it, one whose parent is not
// the queue's (its descendants go with it), skipping those already tried.
HWND NextWindowToDestroyLocked(const MessageQueue* q, const std::set<HWND>& tried) {
  HWND best = NULLHANDLE;
  for (const auto& [hwnd, w] : K().windows) {
    if (w->queue != q || w->destroyed || w->destroying || tried.count(hwnd)) continue;
    Window* parent = FindWindow(w->parent);
    if (parent && parent->queue == q && !tried.count(parent->hwnd)) continue;
    if (!best || hwnd < best) best = hwnd;
  }
  return best;
}

// Ends the calling thread's queue: its windows are destroyed, messages sent to it
// answer 0, and nothing refers to it afterwards.
void DestroyQueue(MessageQueue* q) {
  std::set<HWND> tried;
  for (;;) {
    HWND victim;
    {
      std::lock_guard lock(K().mutex);
      victim = NextWindowToDestroyLocked(q, tried);
    }
    if (!victim) break;
    tried.insert(victim);
    WinDestroyWindow(victim);
  }
  {
    std::lock_guard lock(K().mutex);
    Kernel& k = K();
    q->destroyed = true;
    std::erase(k.queues, q);
    for (const auto& [hwnd, w] : k.windows) {
      if (w->queue != q) continue;
      w->queue = nullptr;
      w->destroyed = true;
    }
    for (const auto& sent : q->sent) CompleteSentLocked(*sent, nullptr);
    q->sent.clear();
    ++k.settles;
    k.settled.notify_all();
  }
  if (t_queue == q) t_queue = nullptr;
  delete q;
}

// A thread that ends with its queue still there has it cleaned up, so that no sender
// waits for it forever.
void QueueThreadEnded(TID) {
  if (MessageQueue* q = t_queue) DestroyQueue(q);
}

}  // namespace

ULONGLONG NowMs() {
  using namespace std::chrono;
  return ULONGLONG(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool MessageFilter::PassesMessage(ULONG msg) const {
  if (first == 0 && last == 0) return true;
  if (first <= last) return msg >= first && msg <= last;
  return msg >= first || msg <= last;
}

bool MessageFilter::PassesLocked(HWND target, ULONG msg) const {
  if (!PassesMessage(msg)) return false;
  if (!hwnd) return true;
  HWND want = RealHandle(hwnd);
  for (Window* w = FindWindow(target); w; w = FindWindow(w->parent))
    if (w->hwnd == want) return true;
  return false;
}

MessageQueue* CurrentQueue() { return t_queue; }

MessageQueue* QueueFromHandleLocked(HMQ hmq) {
  if (hmq == HMQ_CURRENT) return CurrentQueue();
  for (MessageQueue* q : K().queues)
    if (q->hmq == hmq && !q->destroyed) return q;
  return nullptr;
}

void PostLocked(MessageQueue* queue, const QMSG& qmsg) {
  if (!queue || queue->destroyed) return;
  if (qmsg.msg == WM_QUIT) {
    // One WM_QUIT is kept, at the place of the first one posted.
    if (!queue->quit) {
      queue->quit = true;
      queue->quitMsg = qmsg;
      queue->quitAhead = queue->posted.size();
      queue->quitFromShutdown = false;
    }
  } else {
    queue->posted.push_back(qmsg);
  }
  queue->cv.notify_all();
}

void PostShutdownQuitLocked(MessageQueue* queue) {
  if (queue->quit) return;
  PostLocked(queue, MessageNowLocked(NULLHANDLE, WM_QUIT, nullptr));
  queue->quitMsg.mp2 = MPFROMLONG(1);
  queue->quitFromShutdown = true;
}

void WakeLocked(MessageQueue* queue) {
  if (queue) queue->cv.notify_all();
}

void PurgeWindowLocked(HWND hwnd) {
  for (MessageQueue* q : K().queues) {
    for (size_t i = q->posted.size(); i-- > 0;)
      if (q->posted[i].hwnd == hwnd) ErasePostedLocked(q, i);
    std::erase_if(q->timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
    // The quit itself is never lost; it now belongs to the queue alone.
    if (q->quit && q->quitMsg.hwnd == hwnd) q->quitMsg.hwnd = NULLHANDLE;
  }
}

}  // namespace os2pm

using namespace os2pm;

HAB WinInitialize(ULONG) {
  if (!t_hab) t_hab = kHabBase + os2::CurrentThreadId();
  StartAutomationIfRequested();
  StartSessionWindows();
  return t_hab;
}

BOOL WinTerminate(HAB hab) {
  if (!hab || hab != t_hab) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  t_hab = NULLHANDLE;
  return TRUE;
}

HAB WinQueryAnchorBlock(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return NULLHANDLE;
  return w->queue ? w->queue->hab : t_hab;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
  if (t_queue) {
    SetLastError(PMERR_MSG_QUEUE_ALREADY_EXISTS);
    return NULLHANDLE;
  }
  auto* q = new MessageQueue;
  q->tid = os2::CurrentThreadId();
  q->pid = PID(::getpid());
  q->hab = hab ? hab : WinInitialize(0);
  {
    std::lock_guard lock(K().mutex);
    q->hmq = kHmqBase + K().nextQueue++;
    K().queues.push_back(q);
  }
  t_queue = q;
  os2::AddThreadEndHook(QueueThreadEnded);
  InstallShutdownSignals();
  return q->hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  MessageQueue* q = t_queue;
  if (!q || (hmq != q->hmq && hmq != HMQ_CURRENT)) {
    SetLastError(PMERR_INVALID_HMQ);
    return FALSE;
  }
  DestroyQueue(q);
  return TRUE;
}

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
  if (!pqmsg) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  MessageQueue* q = QueueOrError();
  if (!q) {
    *pqmsg = QMSG{NULLHANDLE, WM_QUIT, nullptr, nullptr, 0, {0, 0}, 0};
    return FALSE;
  }
  Retrieve(q, *pqmsg, {hwndFilter, msgFilterFirst, msgFilterLast}, true, true);
  return pqmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                ULONG fl) {
  if (!pqmsg || (fl & ~ULONG(PM_REMOVE))) {
    SetLastError(pqmsg ? PMERR_INVALID_FLAG : PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  MessageQueue* q = QueueOrError();
  if (!q) return FALSE;
  return Retrieve(q, *pqmsg, {hwndFilter, msgFilterFirst, msgFilterLast}, fl & PM_REMOVE, false);
}

BOOL WinWaitMsg(HAB, ULONG msgFirst, ULONG msgLast) {
  MessageQueue* q = QueueOrError();
  if (!q) return FALSE;
  QMSG ignored;
  return Retrieve(q, ignored, {NULLHANDLE, msgFirst, msgLast}, false, true);
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
  if (!pqmsg) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  MessageQueue* self = CurrentQueue();
  if (self) ++self->working;
  if (self) self->retrieved = false;
  MRESULT result =
      pqmsg->hwnd ? CallWindowProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2) : nullptr;
  if (self) --self->working;
  return result;
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::lock_guard lock(K().mutex);
  MessageQueue* q = QueueFromHandleLocked(hmq);
  if (!q) {
    SetLastError(PMERR_INVALID_HMQ);
    return FALSE;
  }
  QMSG qmsg = MessageNowLocked(NULLHANDLE, msg, mp1);
  qmsg.mp2 = mp2;
  PostLocked(q, qmsg);
  return TRUE;
}

ULONG WinQueryQueueStatus(HWND) {
  std::lock_guard lock(K().mutex);
  MessageQueue* q = QueueOrError();
  if (!q) return 0;
  ULONG now = 0;
  if (!q->sent.empty()) now |= QS_SENDMSG;
  if (q->quit) now |= QS_POSTMSG;
  for (const QMSG& qmsg : q->posted) {
    if (qmsg.msg == WM_CHAR)
      now |= QS_KEY;
    else if (qmsg.msg == WM_MOUSEMOVE)
      now |= QS_MOUSEMOVE;
    else if (qmsg.msg >= WM_BUTTONCLICKFIRST && qmsg.msg <= WM_BUTTONCLICKLAST)
      now |= QS_MOUSEBUTTON;
    else
      now |= QS_POSTMSG;
  }
  if (NextWindowToPaintLocked(q)) now |= QS_PAINT;
  if (auto due = NextTimerDueLocked(q); due && *due <= NowMs()) now |= QS_TIMER;
  ULONG added = now & ~q->statusSeen;
  q->statusSeen = now;
  return (added << 16) | now;
}

BOOL WinQueryMsgPos(HAB, PPOINTL pptl) {
  MessageQueue* q = QueueOrError();
  if (!q) return FALSE;
  if (!pptl) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(K().mutex);
  *pptl = q->lastPos;
  return TRUE;
}

ULONG WinQueryMsgTime(HAB) {
  MessageQueue* q = QueueOrError();
  if (!q) return 0;
  std::lock_guard lock(K().mutex);
  return q->lastTime;
}

ULONG WinGetCurrentTime(HAB) { return ULONG(NowMs()); }

BOOL WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid) {
  std::lock_guard lock(K().mutex);
  Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return FALSE;
  // The desktop and object windows belong to no thread of the program.
  if (ppid) *ppid = w->queue ? w->queue->pid : PID(::getpid());
  if (ptid) *ptid = w->queue ? w->queue->tid : 0;
  return TRUE;
}
