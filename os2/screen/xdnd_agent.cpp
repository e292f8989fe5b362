// The agent of host drags: a window system thread with an object window. It runs the
// jobs of the drag exchanges (which send DM_ messages to PM windows and wait for their
// answers) and is the client of the render transfers it asks sources for.
#include <future>

#include "os2.h"
#include "screen/xdnd_host.h"

namespace os2screen {
namespace {

constexpr ULONG WM_AGENTJOBS = WM_USER + 1;
constexpr ULONG kRenderTimeoutMs = 120000;
constexpr const char* kAgentClass = "Os2HostDragAgent";

PmAgent* AgentOf(HWND hwnd) { return static_cast<PmAgent*>(WinQueryWindowPtr(hwnd, 0)); }

}  // namespace

MRESULT EXPENTRY PmAgent::Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmAgent* agent = AgentOf(hwnd);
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

void PmAgent::Start() {
  std::promise<void> ready;
  auto started = ready.get_future();
  thread_ = std::thread([this, &ready] {
    HAB hab = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab, 0);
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
  started.wait();
}

void PmAgent::Post(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (shutDown_) return;
  if (!started_) {
    started_ = true;
    Start();
  }
  jobs_.push_back(std::move(job));
  WinPostMsg(window_, WM_AGENTJOBS, nullptr, nullptr);
}

void PmAgent::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    shutDown_ = true;
    jobs_.clear();
    if (!started_) return;
  }
  WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
  thread_.join();
  // Transfers whose render never completed are the agent's to free.
  for (auto& [xfer, batch] : transfers_) {
    DrgDeleteStrHandle(xfer->hstrSelectedRMF);
    DrgDeleteStrHandle(xfer->hstrRenderToName);
    DrgFreeDragtransfer(xfer);
  }
  transfers_.clear();
  batches_.clear();
}

void PmAgent::RunJobs() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(mutex_);
      if (jobs_.empty() || shutDown_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

void PmAgent::Render(const std::vector<RenderRequest>& requests, std::function<void(bool)> done) {
  const ULONG id = nextBatch_++ % 0x7FFE + 1;  // a timer id, never 0
  Batch& batch = batches_[id];
  batch.done = std::move(done);
  WinStartTimer(NULLHANDLE, window_, id, kRenderTimeoutMs);
  for (const RenderRequest& r : requests) {
    PDRAGTRANSFER xfer = DrgAllocDragtransfer(1);
    if (!xfer) {
      Finish(id, false);
      return;
    }
    xfer->hwndClient = window_;
    xfer->pditem = r.pditem;
    xfer->hstrSelectedRMF = DrgAddStrHandle(r.rmf.c_str());
    xfer->hstrRenderToName = DrgAddStrHandle(r.renderTo.c_str());
    xfer->usOperation = DO_COPY;  // the source keeps its originals
    transfers_[xfer] = id;
    ++batches_[id].outstanding;
    const bool taken =
        LONGFROMMR(DrgSendTransferMsg(r.hwndItem, DM_RENDER, MPFROMP(xfer), nullptr)) != 0;
    if (!taken) {
      Completed(xfer, false);
      return;
    }
    if (!batches_.count(id)) return;  // ended while the source answered
  }
  if (batches_.count(id) && batches_[id].outstanding == 0) Finish(id, true);
}

void PmAgent::Completed(PDRAGTRANSFER xfer, bool ok) {
  auto it = transfers_.find(xfer);
  if (it == transfers_.end()) return;  // no transfer of the agent's
  const ULONG id = it->second;
  transfers_.erase(it);
  DrgDeleteStrHandle(xfer->hstrSelectedRMF);
  DrgDeleteStrHandle(xfer->hstrRenderToName);
  DrgFreeDragtransfer(xfer);
  auto batch = batches_.find(id);
  if (batch == batches_.end()) return;
  if (!ok) {
    Finish(id, false);
  } else if (--batch->second.outstanding == 0) {
    Finish(id, true);
  }
}

void PmAgent::Finish(ULONG batchId, bool ok) {
  auto it = batches_.find(batchId);
  if (it == batches_.end()) return;
  WinStopTimer(NULLHANDLE, window_, batchId);
  auto done = std::move(it->second.done);
  batches_.erase(it);
  // Transfers of the batch still out are forgotten: their completion only frees them.
  for (auto t = transfers_.begin(); t != transfers_.end(); ++t)
    if (t->second == batchId) t->second = 0;
  if (done) done(ok);
}

}  // namespace os2screen
