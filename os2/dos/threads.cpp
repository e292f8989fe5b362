// Threads: POSIX threads with small OS/2 thread ids, suspension and ends that take
// effect at check points, DosWaitThread, DosExit and the C runtime's thread start.
#include "dos/threads.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "dos/thread_record.h"
#include "os2.h"
#include "os2/host.h"

namespace os2 {
namespace {

// Stacks are never smaller than this: the host's own calls (the C library, the
// loader, a sanitizer's bookkeeping) need more than an OS/2 thread did.
constexpr size_t kStackFloor = 128 * 1024;

pid_t HostThreadId() { return pid_t(::syscall(SYS_gettid)); }

}  // namespace
}  // namespace os2

// The leak checker of a sanitizer build, when one is linked in.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace os2 {
namespace {

std::mutex& ProcessEndMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::vector<ProcessEndHook>& ProcessEndHooks() {
  static auto* hooks = new std::vector<ProcessEndHook>;
  return *hooks;
}

// The end of the process, as OS/2 ends it: every thread ends with it at once. Static
// objects are not destroyed, since other threads may still be using them; the process's
// end hooks run, the buffered output is written and a sanitizer build checks for leaks.
[[noreturn]] void EndProcess(ULONG result) {
  std::vector<ProcessEndHook> hooks;
  {
    std::lock_guard lock(ProcessEndMutex());
    hooks.swap(ProcessEndHooks());  // a second thread ending the process runs none again
  }
  for (ProcessEndHook hook : hooks) hook();
  std::fflush(nullptr);
  if (__lsan_do_leak_check) __lsan_do_leak_check();
  ::_exit(int(result));
}

// Every thread the layer knows. Its mutex also guards the ended threads that
// DosWaitThread has not reported yet (those the layer started); its cv tells of every end.
struct Registry : Waitable {
  std::map<TID, std::shared_ptr<ThreadRecord>> live;
  std::set<TID> endedUnreported;
  std::vector<ThreadEndHook> hooks;
  TID next = 2;  // ids are never given twice

  static const std::shared_ptr<Registry>& Instance() {
    static auto* instance = new std::shared_ptr<Registry>(std::make_shared<Registry>());
    return *instance;
  }
};

Registry& Reg() { return *Registry::Instance(); }

thread_local ThreadRecord* t_self = nullptr;

void EndForLayer(ThreadRecord& record);

// Owns the calling thread's record; for a thread the layer did not start, its end is
// the end of this object.
struct SelfHolder {
  std::shared_ptr<ThreadRecord> record;
  ~SelfHolder() {
    if (record) EndForLayer(*record);
    t_self = nullptr;
  }
};
thread_local SelfHolder t_holder;

void FillInformationBlocks(ThreadRecord& record) {
  pthread_attr_t attr;
  if (::pthread_getattr_np(::pthread_self(), &attr) == 0) {
    void* base = nullptr;
    size_t size = 0;
    if (::pthread_attr_getstack(&attr, &base, &size) == 0) {
      record.tib.tib_pstack = base;
      record.tib.tib_pstacklimit = static_cast<char*>(base) + size;
    }
    ::pthread_attr_destroy(&attr);
  }
  record.tib.tib_pexchain = END_OF_CHAIN;
  record.tib.tib_ptib2 = &record.tib2;
  record.tib.tib_version = 20;
  record.tib.tib_ordinal = record.tid;
  record.tib2.tib2_ultid = record.tid;
  record.tib2.tib2_version = 20;
}

void Adopt(std::shared_ptr<ThreadRecord> record) {
  FillInformationBlocks(*record);
  t_self = record.get();
  t_holder.record = std::move(record);
  ThreadRecord& self = *t_self;
  std::lock_guard lock(self.mutex);
  self.hostTid = HostThreadId();
  self.tib2.tib2_ulpri = (self.priorityClass << 8) | ULONG(self.priorityLevel);
  if (self.priorityClass != PRTYC_REGULAR || self.priorityLevel != 0)
    ApplyHostPriority(self.hostTid, self.priorityClass, self.priorityLevel);
}

std::shared_ptr<ThreadRecord> NewRecord(TID tid, ULONG suspendCount) {
  auto record = std::make_shared<ThreadRecord>();
  record->tid = tid;
  record->suspendCount = suspendCount;
  record->tib2.tib2_ulpri = PRTYC_REGULAR << 8;
  return record;
}

// Ends the calling thread for the layer: hooks first, then the waiters learn of it.
void EndForLayer(ThreadRecord& record) {
  if (record.endedForLayer) return;
  record.endedForLayer = true;
  Registry& reg = Reg();
  std::vector<ThreadEndHook> hooks;
  {
    std::lock_guard lock(reg.mutex);
    hooks = reg.hooks;
  }
  for (ThreadEndHook hook : hooks) hook(record.tid);
  {
    std::lock_guard lock(reg.mutex);
    reg.live.erase(record.tid);
    if (record.startedByLayer) reg.endedUnreported.insert(record.tid);
  }
  reg.cv.notify_all();
}

[[noreturn]] void EndThisThread(ULONG result) {
  ThreadRecord& self = SelfRecord();
  if (self.tid == 1) {
    // The end of the process's first thread is the end of the process.
    EndProcess(result);
  }
  EndForLayer(self);
  ::pthread_exit(nullptr);
}

struct StartInfo {
  std::function<void()> body;
  std::shared_ptr<ThreadRecord> record;
};

void* ThreadMain(void* arg) {
  std::unique_ptr<StartInfo> start(static_cast<StartInfo*>(arg));
  Adopt(std::move(start->record));
  Os2ThreadCheckPoint();  // a thread created suspended waits here
  start->body();
  start.reset();
  EndForLayer(*t_self);
  return nullptr;
}

size_t StackSize(ULONG asked) {
  size_t page = size_t(::sysconf(_SC_PAGESIZE));
  size_t floor = std::max<size_t>(kStackFloor, size_t(::sysconf(_SC_THREAD_STACK_MIN)));
  size_t size = std::max<size_t>(asked, floor);
  return (size + page - 1) / page * page;
}

// Starts a thread; its id, or 0 when the host refused.
TID StartThread(std::function<void()> body, ULONG stackSize, bool suspended) {
  Registry& reg = Reg();
  std::shared_ptr<ThreadRecord> record;
  {
    std::lock_guard lock(reg.mutex);
    record = NewRecord(reg.next++, suspended ? 1 : 0);
    record->startedByLayer = true;
    reg.live.emplace(record->tid, record);
  }
  TID tid = record->tid;
  auto* start = new StartInfo{std::move(body), record};
  pthread_attr_t attr;
  ::pthread_attr_init(&attr);
  ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  int rc = ::pthread_attr_setstacksize(&attr, StackSize(stackSize));
  pthread_t thread;
  if (rc == 0) rc = ::pthread_create(&thread, &attr, ThreadMain, start);
  ::pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    std::lock_guard lock(reg.mutex);
    reg.live.erase(tid);
    return 0;
  }
  return tid;
}

// The process's first thread has id 1 from the start.
[[maybe_unused]] const bool kFirstThreadRecorded = [] {
  if (HostThreadId() == ::getpid()) SelfRecord();
  return true;
}();

}  // namespace

ThreadRecord& SelfRecord() {
  if (t_self) return *t_self;
  Registry& reg = Reg();
  std::shared_ptr<ThreadRecord> record;
  {
    std::lock_guard lock(reg.mutex);
    TID tid = HostThreadId() == ::getpid() ? 1 : reg.next++;
    record = NewRecord(tid, 0);
    reg.live.emplace(tid, record);
  }
  Adopt(std::move(record));
  return *t_self;
}

ThreadRecord* SelfRecordIfAny() noexcept { return t_self; }

std::shared_ptr<ThreadRecord> FindRecord(TID tid) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  auto it = reg.live.find(tid);
  return it == reg.live.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ThreadRecord>> AllRecords() {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  std::vector<std::shared_ptr<ThreadRecord>> all;
  for (const auto& [tid, record] : reg.live) all.push_back(record);
  return all;
}

TID CurrentThreadId() { return SelfRecord().tid; }

bool ThreadAlive(TID tid) { return FindRecord(tid) != nullptr; }

void NoteLockHeld(int delta) { SelfRecord().locksHeld += delta; }

void AddThreadEndHook(ThreadEndHook hook) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  if (std::find(reg.hooks.begin(), reg.hooks.end(), hook) == reg.hooks.end())
    reg.hooks.push_back(hook);
}

void AddProcessEndHook(ProcessEndHook hook) {
  std::lock_guard lock(ProcessEndMutex());
  auto& hooks = ProcessEndHooks();
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

WaitScope::WaitScope(std::shared_ptr<Waitable> w) : record_(&SelfRecord()) {
  std::lock_guard lock(record_->mutex);
  record_->waitingOn = std::move(w);
}

WaitScope::~WaitScope() {
  std::lock_guard lock(record_->mutex);
  record_->waitingOn.reset();
}

bool WaitScope::EndRequested() const { return record_->endRequested.load(); }

}  // namespace os2

using os2::ThreadRecord;

void Os2ThreadCheckPoint() {
  ThreadRecord* self = os2::SelfRecordIfAny();
  if (!self) return;
  std::unique_lock lock(self->mutex);
  // A thread that holds a mutex semaphore is not stopped: it would stop everyone who
  // waits for that semaphore along with it.
  auto mayGoOn = [&] {
    return self->suspendCount == 0 || self->locksHeld > 0 || self->endRequested.load();
  };
  self->resumed.wait(lock, mayGoOn);
  if (self->endRequested.load()) {
    lock.unlock();
    os2::EndThisThread(0);
  }
}

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG_PTR param, ULONG flag, ULONG cbStack) {
  if (!ptid || !pfn || (flag & ~ULONG(CREATE_SUSPENDED | STACK_COMMITTED)) != 0)
    return ERROR_INVALID_PARAMETER;
  TID tid = os2::StartThread([pfn, param] { pfn(param); }, cbStack, (flag & CREATE_SUSPENDED) != 0);
  if (tid == 0) return ERROR_NOT_ENOUGH_MEMORY;
  *ptid = tid;
  return NO_ERROR;
}

int _beginthread(void (*start)(void*), void* /*stack*/, unsigned stack_size, void* arg) {
  if (!start) return -1;
  TID tid = os2::StartThread([start, arg] { start(arg); }, stack_size, false);
  return tid == 0 ? -1 : int(tid);
}

void _endthread() { os2::EndThisThread(0); }

void DosExit(ULONG action, ULONG result) {
  switch (action) {
    case EXIT_THREAD:
      os2::EndThisThread(result);
    case EXIT_PROCESS:
      os2::EndProcess(result);
    default:
      return;  // an unknown action ends nothing
  }
}

APIRET DosSuspendThread(TID tid) {
  if (tid == os2::CurrentThreadId()) return ERROR_INVALID_THREADID;
  auto record = os2::FindRecord(tid);
  if (!record) return ERROR_INVALID_THREADID;
  std::lock_guard lock(record->mutex);
  if (record->suspendCount == 0xFFFF) return ERROR_INVALID_THREADID;
  ++record->suspendCount;
  return NO_ERROR;
}

APIRET DosResumeThread(TID tid) {
  auto record = os2::FindRecord(tid);
  if (!record) return ERROR_INVALID_THREADID;
  std::lock_guard lock(record->mutex);
  if (record->suspendCount == 0) return ERROR_NOT_FROZEN;
  if (--record->suspendCount == 0) record->resumed.notify_all();
  return NO_ERROR;
}

APIRET DosKillThread(TID tid) {
  if (tid == os2::CurrentThreadId()) return ERROR_INVALID_THREADID;
  auto record = os2::FindRecord(tid);
  if (!record) return ERROR_INVALID_THREADID;
  std::shared_ptr<os2::Waitable> waitingOn;
  {
    std::lock_guard lock(record->mutex);
    record->endRequested = true;
    record->resumed.notify_all();
    waitingOn = record->waitingOn;
  }
  if (waitingOn) {
    std::lock_guard lock(waitingOn->mutex);
    waitingOn->cv.notify_all();
  }
  return NO_ERROR;
}

APIRET DosWaitThread(PTID ptid, ULONG option) {
  if (!ptid || (option != DCWW_WAIT && option != DCWW_NOWAIT)) return ERROR_INVALID_PARAMETER;
  const TID self = os2::CurrentThreadId();
  const TID wanted = *ptid;
  if (wanted == self) return ERROR_INVALID_THREADID;
  const auto& reg = os2::Registry::Instance();
  Os2ThreadCheckPoint();
  APIRET rc = NO_ERROR;
  {
    os2::WaitScope scope(reg);
    std::unique_lock lock(reg->mutex);
    TID found = 0;
    bool invalid = false;
    auto look = [&] {
      found = 0;
      invalid = false;
      if (wanted != 0) {
        auto live = reg->live.find(wanted);
        if (reg->endedUnreported.count(wanted))
          found = wanted;
        else
          invalid = live == reg->live.end() || !(live->second->startedByLayer || wanted == 1);
      } else if (!reg->endedUnreported.empty()) {
        found = *reg->endedUnreported.begin();
      } else {
        // Only threads the layer started, or the first thread, can be waited for.
        invalid = std::none_of(reg->live.begin(), reg->live.end(), [&](const auto& e) {
          return e.first != self && (e.second->startedByLayer || e.first == 1);
        });
      }
      return found != 0 || invalid;
    };
    ULONG timeout = option == DCWW_NOWAIT ? SEM_IMMEDIATE_RETURN : SEM_INDEFINITE_WAIT;
    switch (os2::WaitFor(*reg, lock, scope, timeout, look)) {
      case os2::WaitOutcome::Ready:
        if (found != 0) {
          reg->endedUnreported.erase(found);
          *ptid = found;
        } else {
          rc = ERROR_INVALID_THREADID;
        }
        break;
      case os2::WaitOutcome::TimedOut:
        rc = ERROR_THREAD_NOT_TERMINATED;
        break;
      case os2::WaitOutcome::EndRequested:
        rc = ERROR_INTERRUPT;
        break;
    }
  }
  Os2ThreadCheckPoint();
  return rc;
}
