// Runtime worker threads: the thread record and the reference-counted handle by which
// the application holds a thread, one global handle per kind of thread.
#pragma once
#include "os2.h"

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

// A new handle on a record (the frames build one from a posted thread end).
GuiThreadHandle GuiThreadHandleFrom(GuiThread* record) noexcept;
// The empty handle.
GuiThreadHandle GuiNoThread() noexcept;
// Handles compare by thread id, -1 standing for an empty handle or a thread never started.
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
