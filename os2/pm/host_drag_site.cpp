// The window manager's side of a screen's exchanges with host programs: a window system
// thread with an object window (the agent) that offers host files to the PM window under
// the pointer (DM_DRAGOVER, DM_DRAGLEAVE, DM_DROP), asks the sources of PM drags that
// leave for host windows to render their items (it is the client of those transfers),
// and tells them the drop ended; and the hooks that hand the clipboard's and the drag
// loop's host side to the screen.
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "drag.h"
#include "kernel.h"
#include "os2.h"
#include "os2/host.h"
#include "screen/host_exchange.h"

namespace os2pm {
namespace {

// A private message with no data of its own: it only wakes the agent's thread, which then takes
// its work from jobs_.
constexpr ULONG WM_AGENTJOBS = WM_USER + 1;
// Two minutes, counted once for a whole batch of render requests, not for each file in it.
constexpr ULONG kRenderTimeoutMs = 120000;
constexpr const char* kAgentClass = "Os2HostDragAgent";

struct OsName {
  std::string container;  // with its trailing "\"
  std::string name;
};

// The OS/2 directory and name of a host file, through the drive table.
bool SplitOs2Name(const std::string& hostPath, OsName& out) {
  std::string os2;
  if (!Os2PathFromHost(hostPath, os2)) return false;
  const size_t slash = os2.rfind('\\');
  if (slash == std::string::npos || slash + 1 >= os2.size()) return false;
  out.container = os2.substr(0, slash + 1);
  out.name = os2.substr(slash + 1);
  return true;
}

// A drag information block of the files that OS/2 names can carry; nullptr for none.
PDRAGINFO MakeDraginfo(const std::vector<std::string>& files, HWND agent) {
  struct Entry {
    OsName os2;
    bool folder;
  };
  // The usable files are gathered first because the block is allocated for an exact number of
  // items. A file that is gone, or that no OS/2 path reaches, is left out and does not spoil the
  // rest.
  std::vector<Entry> entries;
  for (const std::string& path : files) {
    Entry e{};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !SplitOs2Name(path, e.os2)) continue;
    e.folder = S_ISDIR(st.st_mode);
    entries.push_back(std::move(e));
  }
  if (entries.empty()) return nullptr;
  PDRAGINFO info = DrgAllocDraginfo(ULONG(entries.size()));
  if (!info) return nullptr;
  info->hwndSource = agent;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    DRAGITEM item{};
    // The agent stands as each item's window, so a target that asks for rendering sends its
    // DM_RENDER to Proc, which declines it.
    item.hwndItem = agent;
    // Item IDs count from 1 while the block's indexes count from 0: the first file is item 1 at
    // index 0.
    item.ulItemID = ULONG(i + 1);
    // The string handles made here belong to the block: End deletes them when the drag is
    // abandoned, and leaves them to the target after a drop.
    item.hstrType = DrgAddStrHandle(DRT_TEXT);
    item.hstrRMF =
        DrgAddStrHandle(e.folder ? "<DRM_OS2FILE,DRF_UNKNOWN>" : "<DRM_OS2FILE,DRF_TEXT>");
    item.hstrContainerName = DrgAddStrHandle(e.os2.container.c_str());
    item.hstrSourceName = DrgAddStrHandle(e.os2.name.c_str());
    item.hstrTargetName = DrgAddStrHandle(e.os2.name.c_str());
    item.fsControl = e.folder ? DC_CONTAINER : 0;
    // Copy and link are the operations offered; a move of the host's file is not.
    item.fsSupportedOps = DO_COPYABLE | DO_LINKABLE;
    DrgSetDragitem(info, &item, sizeof item, ULONG(i));
  }
  return info;
}

std::string Str(HSTR hstr) {
  char buffer[CCHMAXPATH + 1];
  // The length comes from the returned count, so a handle that yields no characters gives an empty
  // string.
  const ULONG n = DrgQueryStrName(hstr, sizeof buffer, buffer);
  return std::string(buffer, n);
}

// The items as the source gave them, read on the source's thread while its drag runs.
std::vector<os2screen::HostDragItem> ReadDragItems(PDRAGINFO info) {
  std::vector<os2screen::HostDragItem> items;
  const ULONG count = DrgQueryDragitemCount(info);
  for (ULONG i = 0; i < count; ++i) {
    PDRAGITEM p = DrgQueryDragitemPtr(info, i);
    if (!p) continue;
    // The item keeps the pointer p into the drag information, so it is usable only while the block
    // is held (Hold until Release or EndConversation).
    os2screen::HostDragItem item{p->hwndItem, p->ulItemID, p, {}, {}, {}};
    item.name = Str(p->hstrTargetName);
    const std::string source = Str(p->hstrSourceName);
    // The target name is what the file should be called at its destination; a source that gives
    // none has its source name used.
    if (item.name.empty()) item.name = source;
    char rmf[256];
    DrgQueryNativeRMF(p, sizeof rmf, rmf);
    item.rmf = rmf;
    std::string host;
    const std::string container = Str(p->hstrContainerName);
    // hostPath is set only when container and source name together lead to an existing host file.
    // Otherwise it stays empty and the item is still listed. The two are joined as they are, so
    // the container must bring its trailing backslash.
    if (!container.empty() && !source.empty() &&
        Os2HostPath((container + source).c_str(), host) == NO_ERROR &&
        ::access(host.c_str(), F_OK) == 0)
      item.hostPath = host;
    // The name must be a plain file name: an item called SUB\A.TXT, or one without a name, is
    // dropped from the list.
    if (!item.name.empty() && item.name.find_first_of("\\/") == std::string::npos)
      items.push_back(std::move(item));
  }
  return items;
}

class HostDragAgent final : public os2screen::HostDragSite {
 public:
  HostDragAgent() = default;
  ~HostDragAgent() override { Shutdown(); }
  HostDragAgent(const HostDragAgent&) = delete;
  HostDragAgent& operator=(const HostDragAgent&) = delete;

  void Post(std::function<void()> job) override;
  void Shutdown() override;

  bool Over(unsigned long session, const std::vector<std::string>& files, LONG x, LONG y,
            USHORT operation) override;
  bool Drop(unsigned long session) override;
  void End(bool deleteStrings) override;

  std::vector<os2screen::HostDragItem> ReadItems(PDRAGINFO info) override {
    return ReadDragItems(info);
  }
  // Each successful Hold needs one Release, or an EndConversation, which frees the block itself.
  bool Hold(PDRAGINFO info) override { return DrgAccessDraginfo(info); }
  void Release(PDRAGINFO info) override { DrgFreeDraginfo(info); }
  void Render(const std::vector<os2screen::RenderRequest>& requests,
              std::function<void(bool)> done) override;
  void EndConversation(const std::vector<std::pair<HWND, ULONG>>& items, PDRAGINFO info,
                       bool ok) override {
    // The notices are posted, so no source can keep the agent waiting, and all items get the same
    // result. The block is freed after the last notice.
    Post([items, info, ok] {
      for (const auto& [hwnd, id] : items)
        WinPostMsg(hwnd, DM_ENDCONVERSATION, MPFROMLONG(id),
                   MPFROMLONG(ok ? DMFL_TARGETSUCCESSFUL : DMFL_TARGETFAIL));
      DrgFreeDraginfo(info);
    });
  }

  void ClipboardTextFromHost(const std::string& text) override {
    Os2SetClipboardTextFromHost(text);
  }

 private:
  // The transfers of one Render call, which succeed or fail together. An entry leaves batches_
  // before its done runs, so done is called at most once.
  struct Batch {
    int outstanding = 0;
    std::function<void(bool)> done;
  };
  static MRESULT EXPENTRY Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  void Start();
  void RunJobs();
  void Completed(PDRAGTRANSFER xfer, bool ok);
  void Finish(ULONG batchId, bool ok);

  // Guards the job queue and the two flags. hmq_ and window_ are written by the new thread while
  // Post, holding this lock, waits in Start.
  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  std::thread thread_;
  HMQ hmq_ = NULLHANDLE;
  HWND window_ = NULLHANDLE;
  bool started_ = false;
  bool shutDown_ = false;
  // The agent thread's own.
  ULONG nextBatch_ = 1;
  std::map<ULONG, Batch> batches_;
  // Batch 0 marks a transfer whose batch has already ended.
  std::map<PDRAGTRANSFER, ULONG> transfers_;  // transfer -> batch
  // The host drag over the desktop now.
  struct PmSide {
    // Session 0, the value after a reset, stands for no drag.
    unsigned long session = 0;
    PDRAGINFO info = nullptr;
    HWND target = NULLHANDLE;
    // The target's answer to the latest DM_DRAGOVER; Drop relies on it and does not ask again.
    bool accepted = false;
  } pm_;
};

// Gives nullptr for messages that arrive while the window is being created, before Start has
// stored the pointer; Proc therefore checks it.
HostDragAgent* AgentOf(HWND hwnd) { return static_cast<HostDragAgent*>(WinQueryWindowPtr(hwnd, 0)); }

MRESULT EXPENTRY HostDragAgent::Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HostDragAgent* agent = AgentOf(hwnd);
  switch (msg) {
    case WM_AGENTJOBS:
      if (agent) agent->RunJobs();
      return nullptr;
    case DM_RENDERCOMPLETE:
      if (agent)
        agent->Completed(static_cast<PDRAGTRANSFER>(PVOIDFROMMP(mp1)),
                         (LONGFROMMP(mp2) & DMFL_RENDEROK) != 0);
      return nullptr;
    case WM_TIMER:
      if (agent) {
        // PM timers repeat until stopped. The timer's ID is the batch's ID, so it leads straight
        // to the batch that ran out of time.
        WinStopTimer(NULLHANDLE, hwnd, SHORT1FROMMP(mp1));
        agent->Finish(SHORT1FROMMP(mp1), false);
      }
      return nullptr;
    case DM_RENDER:
      return MRFROMLONG(FALSE);  // the files of a host drag are there already
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Runs with mutex_ held by Post, so the new thread must not take that lock before it reports
// ready, or both would wait forever.
void HostDragAgent::Start() {
  std::promise<void> ready;
  auto started = ready.get_future();
  thread_ = std::thread([this, &ready] {
    HAB hab = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab, 0);
    // The window words have room for one pointer, the agent itself, stored at offset 0.
    WinRegisterClass(hab, kAgentClass, Proc, 0, sizeof(void*));
    window_ = WinCreateWindow(HWND_OBJECT, kAgentClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                              nullptr, nullptr);
    WinSetWindowPtr(window_, 0, this);
    ready.set_value();
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyWindow(window_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab);
  });
  // Until this returns, window_ may still be empty and Post would have nowhere to send its
  // message; the wait also keeps ready alive for the thread that refers to it.
  started.wait();
}

// May be called from any thread. The first job starts the agent's thread; after Shutdown jobs are
// silently dropped.
void HostDragAgent::Post(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (shutDown_) return;
  if (!started_) {
    started_ = true;
    Start();
  }
  jobs_.push_back(std::move(job));
  // One message goes out per job, but RunJobs empties the whole queue, so later messages may find
  // nothing to do.
  WinPostMsg(window_, WM_AGENTJOBS, nullptr, nullptr);
}

// Must not be called from a job: the agent's thread would then join itself. A second call, such as
// the destructor's, returns at once.
void HostDragAgent::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    shutDown_ = true;
    jobs_.clear();
    if (!started_) return;
  }
  // Sent after the lock is released, because RunJobs needs the lock to see shutDown_ and return to
  // the message loop, where WM_QUIT ends the thread.
  WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
  thread_.join();
  // Transfers whose render never completed are the agent's to free.
  for (auto& [xfer, batch] : transfers_) {
    DrgDeleteStrHandle(xfer->hstrSelectedRMF);
    DrgDeleteStrHandle(xfer->hstrRenderToName);
    DrgFreeDragtransfer(xfer);
  }
  transfers_.clear();
  // With the thread joined, its maps can be touched from here. Batches still open are dropped
  // without calling their done.
  batches_.clear();
}

void HostDragAgent::RunJobs() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(mutex_);
      if (jobs_.empty() || shutDown_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, so a job may itself call Post.
    job();
  }
}

void HostDragAgent::Render(const std::vector<os2screen::RenderRequest>& requests,
                           std::function<void(bool)> done) {
  // The remainder is 0 to 0x7FFD, so IDs run from 1 to 0x7FFE and fit the 16 bits WM_TIMER is read
  // with. The first batch gets 1 % 0x7FFE + 1 = 2.
  const ULONG id = nextBatch_++ % 0x7FFE + 1;  // a timer id, never 0
  Batch& batch = batches_[id];
  batch.done = std::move(done);
  WinStartTimer(NULLHANDLE, window_, id, kRenderTimeoutMs);
  for (const os2screen::RenderRequest& r : requests) {
    PDRAGTRANSFER xfer = DrgAllocDragtransfer(1);
    if (!xfer) {
      Finish(id, false);
      return;
    }
    xfer->hwndClient = window_;
    // Points into the source's drag information, which must stay held until the transfer is over.
    xfer->pditem = r.pditem;
    xfer->hstrSelectedRMF = DrgAddStrHandle(r.rmf.c_str());
    xfer->hstrRenderToName = DrgAddStrHandle(r.renderTo.c_str());
    xfer->usOperation = DO_COPY;  // the source keeps its originals
    // Entered before the request is sent, since the completion may arrive while the source is
    // still answering, and Completed ignores transfers it does not know.
    transfers_[xfer] = id;
    ++batches_[id].outstanding;
    const bool taken =
        LONGFROMMR(DrgSendTransferMsg(r.hwndItem, DM_RENDER, MPFROMP(xfer), nullptr)) != 0;
    // A source that refuses sends no DM_RENDERCOMPLETE, so the transfer is completed here as
    // failed. That ends the batch, and the remaining requests are not sent.
    if (!taken) {
      Completed(xfer, false);
      return;
    }
    if (!batches_.count(id)) return;  // ended while the source answered
  }
  // An empty request list has nothing outstanding and succeeds at once.
  if (batches_.count(id) && batches_[id].outstanding == 0) Finish(id, true);
}

void HostDragAgent::Completed(PDRAGTRANSFER xfer, bool ok) {
  auto it = transfers_.find(xfer);
  if (it == transfers_.end()) return;  // no transfer of the agent's
  const ULONG id = it->second;
  // Removed before it is freed, so a repeated completion finds no entry and does not free it
  // twice.
  transfers_.erase(it);
  DrgDeleteStrHandle(xfer->hstrSelectedRMF);
  DrgDeleteStrHandle(xfer->hstrRenderToName);
  DrgFreeDragtransfer(xfer);
  auto batch = batches_.find(id);
  // The batch has ended already, by failure or timeout; freeing the transfer was all that was
  // left.
  if (batch == batches_.end()) return;
  // One failure ends the batch at once; success has to wait for the last transfer. With three
  // files, the count goes 3, 2, 1, 0 and done(true) follows the third completion.
  if (!ok) {
    Finish(id, false);
  } else if (--batch->second.outstanding == 0) {
    Finish(id, true);
  }
}

void HostDragAgent::Finish(ULONG batchId, bool ok) {
  auto it = batches_.find(batchId);
  if (it == batches_.end()) return;
  WinStopTimer(NULLHANDLE, window_, batchId);
  // The callback is taken out and the batch erased before it is called, so it may start another
  // Render, and a late timer or completion finds nothing to finish.
  auto done = std::move(it->second.done);
  batches_.erase(it);
  // Transfers of the batch still out are forgotten: their completion only frees them.
  for (auto t = transfers_.begin(); t != transfers_.end(); ++t)
    if (t->second == batchId) t->second = 0;
  if (done) done(ok);
}

bool HostDragAgent::Over(unsigned long session, const std::vector<std::string>& files, LONG x,
                         LONG y, USHORT operation) {
  if (pm_.session != session) {
    End(true);
    // Recorded even when no file could be offered, so later moves of the same drag return false
    // without examining the files again.
    pm_.session = session;
    pm_.info = MakeDraginfo(files, window_);
  }
  if (!pm_.info) return false;
  pm_.info->usOperation = operation;
  pm_.info->xDrop = SHORT(x);
  pm_.info->yDrop = SHORT(y);
  POINTL pt{x, y};
  HWND target = WinWindowFromPoint(HWND_DESKTOP, &pt, TRUE);
  // The bare desktop counts as no target.
  if (target == RealHandle(HWND_DESKTOP)) target = NULLHANDLE;
  // The old target hears that the drag left before the new one is asked, so two windows never both
  // show themselves as the target.
  if (target != pm_.target && pm_.target)
    WinSendMsg(pm_.target, DM_DRAGLEAVE, MPFROMP(pm_.info), nullptr);
  pm_.target = target;
  const MRESULT reply = target ? WinSendMsg(target, DM_DRAGOVER, MPFROMP(pm_.info),
                                            MPFROM2SHORT(SHORT(x), SHORT(y)))
                               : MRFROMSHORT(DOR_NODROP);
  // Any answer other than DOR_DROP counts as a refusal for this position only; the next move asks
  // again.
  pm_.accepted = SHORT1FROMMR(reply) == DOR_DROP;
  return pm_.accepted;
}

bool HostDragAgent::Drop(unsigned long session) {
  // Without an accepted target in this very session, the drag is ended as abandoned: a current
  // target gets DM_DRAGLEAVE and the strings are deleted.
  if (pm_.session != session || !pm_.info || !pm_.target || !pm_.accepted) {
    End(true);
    return false;
  }
  WinSendMsg(pm_.target, DM_DROP, MPFROMP(pm_.info), nullptr);
  // Clearing the target also keeps End from sending DM_DRAGLEAVE to a window that has just
  // received the drop.
  pm_.target = NULLHANDLE;  // the target has the drop and its string handles now
  End(false);
  return true;
}

// Pass true unless a target has taken the drop, since its string handles must outlive this block.
// Without a drag in progress it only resets pm_.
void HostDragAgent::End(bool deleteStrings) {
  if (pm_.target && pm_.info) WinSendMsg(pm_.target, DM_DRAGLEAVE, MPFROMP(pm_.info), nullptr);
  if (pm_.info) {
    if (deleteStrings) DrgDeleteDraginfoStrHandles(pm_.info);
    DrgFreeDraginfo(pm_.info);
  }
  pm_ = PmSide{};
}

}  // namespace

// No thread exists yet; the first Post starts it.
std::unique_ptr<os2screen::HostDragSite> MakeHostDragSite() {
  return std::make_unique<HostDragAgent>();
}

void ConnectHostExchange(const std::weak_ptr<os2screen::HostExchange>& weak) {
  // An expired pointer disconnects the screen: empty hooks replace the earlier ones.
  if (weak.expired()) {
    SetClipboardHostHooks({});
    SetDragHostHooks({});
    return;
  }
  // The hooks hold weak pointers so that they do not keep the exchange alive; each call locks it
  // for its own duration and does nothing once it is gone.
  SetClipboardHostHooks({[weak] {
                           if (auto p = weak.lock()) p->ClipboardRefresh();
                         },
                         [weak](const std::string& text) {
                           if (auto p = weak.lock()) p->ClipboardTextSet(text);
                         }});
  SetDragHostHooks({[weak](PDRAGINFO info, LONG x, LONG y) -> MRESULT {
                      auto p = weak.lock();
                      // Once the exchange is gone, the host side refuses the drag here, and a drop
                      // reports false.
                      return p ? p->DragOver(info, x, y) : MRFROMSHORT(DOR_NODROP);
                    },
                    [weak] {
                      if (auto p = weak.lock()) p->DragLeave();
                    },
                    [weak](PDRAGINFO info) {
                      auto p = weak.lock();
                      return p && p->DragDrop(info);
                    }});
}

}  // namespace os2pm
