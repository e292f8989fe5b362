// Sending and posting to windows: a send to a window of the calling thread calls its
// procedure; to another thread's window it waits for that thread to answer, and
// meanwhile answers what is sent to the caller's own queue, so nested sends in both
// directions never deadlock.
#include <condition_variable>

#include "messages.h"
#include "top_levels.h"

namespace os2pm {
namespace {

// Senders that have no queue of their own wait here (with K().mutex).
std::condition_variable& QueuelessSenders() {
  static auto* cv = new std::condition_variable;
  return *cv;
}

// Completes a sent message even when the window procedure throws.
class SentAnswer {
 public:
  SentAnswer(MessageQueue* queue, std::shared_ptr<SentMessage> sent,
             std::unique_lock<std::mutex>& lock)
      : queue_(queue), sent_(std::move(sent)), lock_(lock) {
    ++queue_->sendDepth;
  }
  ~SentAnswer() {
    if (!lock_.owns_lock()) lock_.lock();
    --queue_->sendDepth;
    CompleteSentLocked(*sent_, result_);
  }
  SentAnswer(const SentAnswer&) = delete;
  SentAnswer& operator=(const SentAnswer&) = delete;

  void Run() {
    lock_.unlock();
    result_ = CallWindowProc(sent_->hwnd, sent_->msg, sent_->mp1, sent_->mp2);
    lock_.lock();
  }

 private:
  MessageQueue* queue_;
  std::shared_ptr<SentMessage> sent_;
  std::unique_lock<std::mutex>& lock_;
  MRESULT result_ = nullptr;
};

// With the lock held: the targets of a broadcast below parent, in z-order, parents
// before their children.
void CollectBroadcastLocked(const Window& parent, bool descendants, bool framesOnly,
                            std::vector<HWND>& out) {
  for (HWND hwnd : parent.children) {
    Window* child = FindWindow(hwnd);
    if (!child) continue;
    if (!framesOnly || (child->cls && (child->cls->style & CS_FRAME))) out.push_back(hwnd);
    if (descendants) CollectBroadcastLocked(*child, descendants, framesOnly, out);
  }
}

}  // namespace

void CompleteSentLocked(SentMessage& sent, MRESULT result) {
  sent.result = result;
  sent.done = true;
  if (sent.sender)
    sent.sender->cv.notify_all();
  else
    QueuelessSenders().notify_all();
}

void AnswerOneSentLocked(MessageQueue* queue, std::unique_lock<std::mutex>& lock) {
  std::shared_ptr<SentMessage> sent = queue->sent.front();
  queue->sent.pop_front();
  SentAnswer answer(queue, std::move(sent), lock);
  answer.Run();
}

MRESULT CallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Another thread's WinDestroyWindow: done here by the owner, whatever the procedure.
  if (msg == kDestroyWindowMessage) return MRFROMSHORT(WinDestroyWindow(hwnd));
  // What the host's window manager did to a top-level window, whatever its procedure.
  if (msg == kHostChangeMessage) return HostChangeArrived(hwnd, mp1);
  PFNWP proc;
  HWND real;
  {
    std::lock_guard lock(K().mutex);
    Window* w = FindWindow(hwnd);
    if (!w || !w->proc) return nullptr;
    proc = w->proc;
    real = w->hwnd;
  }
  MessageQueue* self = CurrentQueue();
  if (self) ++self->working;
  MRESULT result = proc(real, msg, mp1, mp2);
  if (self) --self->working;
  return result;
}

}  // namespace os2pm

using namespace os2pm;

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MessageQueue* self = CurrentQueue();
  std::unique_lock lock(K().mutex);
  Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return nullptr;
  MessageQueue* target = w->queue;
  HWND real = w->hwnd;
  // The desktop and object windows have no queue: their procedures run on the caller.
  if (!target || target == self) {
    lock.unlock();
    return CallWindowProc(real, msg, mp1, mp2);
  }
  if (target->destroyed) return nullptr;
  auto sent = std::make_shared<SentMessage>(SentMessage{real, msg, mp1, mp2, nullptr, false, self});
  target->sent.push_back(sent);
  WakeLocked(target);
  std::condition_variable& cv = self ? self->cv : QueuelessSenders();
  while (!sent->done) {
    if (self && !self->sent.empty())
      AnswerOneSentLocked(self, lock);
    else
      cv.wait(lock);
  }
  return sent->result;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::lock_guard lock(K().mutex);
  MessageQueue* q = CurrentQueue();
  HWND real = NULLHANDLE;
  if (hwnd) {
    Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return FALSE;
    real = w->hwnd;
    // A post to the desktop or object window is handled by the posting thread.
    if (w->queue) q = w->queue;
  }
  if (!q || q->destroyed) {
    SetLastError(PMERR_NO_MSG_QUEUE);
    return FALSE;
  }
  PostLocked(q, QMSG{real, msg, mp1, mp2, ULONG(NowMs()), K().pointerPos, 0});
  return TRUE;
}

BOOL WinBroadcastMsg(HWND hwndParent, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG rgf) {
  if (rgf & BMSG_POSTQUEUE) {
    std::lock_guard lock(K().mutex);
    for (MessageQueue* q : K().queues)
      PostLocked(q, QMSG{NULLHANDLE, msg, mp1, mp2, ULONG(NowMs()), K().pointerPos, 0});
    return TRUE;
  }
  std::vector<HWND> targets;
  {
    std::lock_guard lock(K().mutex);
    Window* parent = FindWindowOrErrorLocked(hwndParent);
    if (parent == nullptr) return FALSE;
    CollectBroadcastLocked(*parent, rgf & BMSG_DESCENDANTS, rgf & BMSG_FRAMEONLY, targets);
  }
  for (HWND hwnd : targets) {
    if (rgf & BMSG_SEND)
      WinSendMsg(hwnd, msg, mp1, mp2);
    else
      WinPostMsg(hwnd, msg, mp1, mp2);
  }
  return TRUE;
}

BOOL WinInSendMsg(HAB) {
  MessageQueue* q = CurrentQueue();
  if (!q) return FALSE;
  std::lock_guard lock(K().mutex);
  return q->sendDepth > 0;
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}
