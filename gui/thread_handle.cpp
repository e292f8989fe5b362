// Reference counting of thread records by their handles, and their comparison.
#include <mutex>

#include "gui/thread.h"

namespace {
// Keeps a thread record alive while handles or posted references count it. Copying or setting a
// handle adds one, replacing or destroying it takes one off, and the step that reaches zero
// deletes the record. The one lock here is recursive, so a thread holding it may take it again,
// but must unlock once per lock.
std::recursive_mutex& RecordLock() {
  static std::recursive_mutex lock;
  return lock;
}
bool Started(const GuiThread* record) noexcept {
  return record != nullptr && record->threadId != -1;
}
}  // namespace

void GuiThreadLock() noexcept { RecordLock().lock(); }
void GuiThreadUnlock() noexcept { RecordLock().unlock(); }

void GuiThreadCountUp(GuiThread* record) noexcept {
  if (!record) return;
  GuiThreadLocked([&] { ++record->referenceCount; });
}

void GuiThreadCountDown(GuiThread* record) noexcept {
  if (!record) return;
  GuiThreadLocked([&] {
    if (--record->referenceCount <= 0) delete record;
  });
}

GuiThreadHandle::GuiThreadHandle(const GuiThreadHandle& other) noexcept : record_(other.record_) {
  GuiThreadCountUp(record_);
}

GuiThreadHandle& GuiThreadHandle::operator=(const GuiThreadHandle& other) noexcept {
  set(other.record_);
  return *this;
}

GuiThreadHandle::~GuiThreadHandle() { GuiThreadCountDown(record_); }

void GuiThreadHandle::set(GuiThread* record) noexcept {
  if (record == record_) return;
  // The new record is counted and stored before the old one is released, so record_ does not point
  // at a deleted record while the old one goes.
  GuiThreadCountUp(record);
  GuiThread* old = record_;
  record_ = record;
  GuiThreadCountDown(old);
}

GuiThreadHandle GuiThreadHandleFrom(GuiThread* record) noexcept {
  GuiThreadHandle handle;
  // With a posted count of 1, set() makes it 2 and the count-down leaves 1, now the handle's.
  handle.set(record);
  GuiThreadCountDown(record);  // the posted reference is handed over to the handle
  return handle;
}

GuiThreadHandle GuiNoThread() noexcept { return GuiThreadHandle(); }

bool GuiThreadHandleEqual(const GuiThreadHandle& a, const GuiThreadHandle& b) noexcept {
  return GuiThreadLocked([&] {
    // Handles without a started thread are equal even when their records differ.
    if (!Started(a.record()) && !Started(b.record())) return true;
    return a.record() == b.record();
  });
}

bool GuiThreadHandleNotEqual(const GuiThreadHandle& a, const GuiThreadHandle& b) noexcept {
  return !GuiThreadHandleEqual(a, b);
}
