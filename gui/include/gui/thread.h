// Runtime worker threads: the thread record and the reference-counted handle by which
// the application holds a thread, one global handle per kind of thread.
#pragma once
#include "os2.h"

struct GuiWindowRef;

// The stack of a thread started with a stack size of 0.
inline constexpr ULONG GUI_THREAD_DEFAULT_STACK = 16384;

// The thread record. One recursive lock guards every count, the id and the ended flag.
struct GuiThread {
  HAB anchorBlock = 0;
  HMQ messageQueue = 0;
  LONG threadId = -1;  // -1 before the thread started
  bool ended = false;
  void (*procedure)() = nullptr;
  HWND owner = 0;  // receives the thread's end, or 0
  LONG referenceCount = 0;
};

class GuiThreadHandle {
 public:
  GuiThreadHandle() noexcept = default;
  GuiThreadHandle(const GuiThreadHandle& other) noexcept;
  GuiThreadHandle& operator=(const GuiThreadHandle& other) noexcept;
  ~GuiThreadHandle();

  GuiThread* record() const noexcept { return record_; }

  // Points the handle at a record: the new one is counted up before the old one down.
  void set(GuiThread* record) noexcept;

 private:
  GuiThread* record_ = nullptr;
};

// The handle on the record of a posted thread end (WM_GUITHREADENDED), built by the owner
// frame: it takes over the reference the posted message carries, so the record lives until
// the owner has handled the end and released this handle.
GuiThreadHandle GuiThreadHandleFrom(GuiThread* record) noexcept;
// The empty handle.
GuiThreadHandle GuiNoThread() noexcept;
// Handles compare by record: two handles on one record are equal, and so are two handles
// that hold no started thread (empty, or a record whose id is -1). Records of different
// threads never compare equal, whatever their ids.
bool GuiThreadHandleEqual(const GuiThreadHandle& a, const GuiThreadHandle& b) noexcept;
bool GuiThreadHandleNotEqual(const GuiThreadHandle& a, const GuiThreadHandle& b) noexcept;

// Counting of records under the thread records' lock; a record is freed when its count
// reaches 0. A running thread holds a count of its own.
void GuiThreadCountUp(GuiThread* record) noexcept;
void GuiThreadCountDown(GuiThread* record) noexcept;
void GuiThreadLock() noexcept;
void GuiThreadUnlock() noexcept;

// Runs a function with the thread records' lock held (the lock is recursive).
template <typename F>
auto GuiThreadLocked(F&& f) -> decltype(f()) {
  struct Guard {
    Guard() { GuiThreadLock(); }
    ~Guard() { GuiThreadUnlock(); }
  } guard;
  return f();
}

// Starts a runtime worker thread that runs the procedure, with its own anchor block, a queue
// of 32 messages that never receives the shutdown quit, and the runtime's message-filter hook.
// Its end is posted as WM_GUITHREADENDED (record, result) to the owner frame's client.
GuiThreadHandle GuiThreadStart(void (*procedure)(), ULONG stackSize, const GuiWindowRef& owner);

// Gives an empty handle a new record and begins it: the answer of GuiThreadBegin, or 0 when
// no memory. A handle that already holds a record: runtime error 6 and 0.
LONG GuiThreadCreate(GuiThreadHandle& handle, void (*procedure)(), ULONG stackSize, HWND owner);

// Starts the record's thread (again, when it has ended): 1 when started, 0 when the system
// refused. A record whose thread still runs: runtime error 6 and 0.
LONG GuiThreadBegin(GuiThread* record, ULONG stackSize);

// The thread has started and not ended.
bool GuiThreadAlive(const GuiThread* record) noexcept;
// The handle's thread has started and not ended (false for an empty handle).
inline bool GuiThreadRuns(const GuiThreadHandle& handle) noexcept {
  return GuiThreadAlive(handle.record());
}

// Ends the calling thread at once with the result; the handle must be its own. A handle
// without a live thread of the caller's: runtime error 7, and the call returns.
void GuiExitThread(const GuiThreadHandle& handle, LONG result);

// Suspends or resumes the handle's thread: 1 when the system did it, 0 when it failed.
// A handle without a live thread: runtime error 7 and 0.
LONG GuiThreadSuspend(const GuiThreadHandle& handle);
LONG GuiThreadResume(const GuiThreadHandle& handle);
