// The layer's record of one thread: id, information blocks, suspension and the end
// request. Private to the thread, information block and exception files.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>
#include "dos/threads.h"
#include "os2/dosproc.h"

namespace os2 {

struct ThreadRecord {
  TID tid = 0;
  pid_t hostTid = 0;            // 0 until the thread runs
  bool startedByLayer = false;  // DosCreateThread or _beginthread, not a host thread met later

  std::mutex mutex;  // guards what follows up to the information blocks
  std::condition_variable resumed;
  ULONG suspendCount = 0;
  std::shared_ptr<Waitable> waitingOn;
  std::atomic<bool> endRequested{false};
  int locksHeld = 0;  // touched by the thread itself only

  // Priority as the program set it (class and level) and whether the host took it.
  ULONG priorityClass = PRTYC_REGULAR;
  LONG priorityLevel = 0;

  TIB tib{};
  TIB2 tib2{};
  bool endedForLayer = false;  // set once, on the thread itself
};

// The calling thread's record, made on first use.
ThreadRecord& SelfRecord();

// The calling thread's record when it has one; safe in a signal handler.
ThreadRecord* SelfRecordIfAny() noexcept;

// A running thread's record, or null.
std::shared_ptr<ThreadRecord> FindRecord(TID tid);

// Every running thread's record.
std::vector<std::shared_ptr<ThreadRecord>> AllRecords();

// Applies a record's priority to its host thread; false when the host refused.
bool ApplyHostPriority(pid_t hostTid, ULONG priorityClass, LONG level);

}  // namespace os2
