// Runtime worker threads: starting a record's thread, the thread's own window-system setup,
// its end posted to the owner window, and the statements on a running thread.
#include <new>

#include "gui/app.h"
#include "gui/events.h"
#include "gui/runtime_error.h"
#include "gui/thread.h"
#include "gui/window_ref.h"

namespace {

PFN InputHook() { return reinterpret_cast<PFN>(reinterpret_cast<void*>(&GuiInputHook)); }

// The live thread id of the handle's record, or -1 when it holds no live thread.
LONG LiveThreadId(const GuiThreadHandle& handle) noexcept {
  return GuiThreadLocked([&] {
    GuiThread* record = handle.record();
    return record != nullptr && GuiThreadAlive(record) ? record->threadId : -1;
  });
}

TID CallingThreadId() noexcept {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  if (DosGetInfoBlocks(&tib, &pib) != NO_ERROR || tib == nullptr || tib->tib_ptib2 == nullptr)
    return 0;
  return tib->tib_ptib2->tib2_ultid;
}

// The end of a thread: the ended flag, the thread's window references, the end posted to
// the owner (the running thread's reference travels with the message, so the record stays
// valid until the owner has handled it), and the thread's window-system state.
void GuiThreadEnd(GuiThread* record, LONG result) {
  HWND owner = 0;
  HAB anchorBlock = 0;
  HMQ messageQueue = 0;
  TID thread = 0;
  GuiThreadLocked([&] {
    record->ended = true;
    owner = record->owner;
    anchorBlock = record->anchorBlock;
    messageQueue = record->messageQueue;
    thread = static_cast<TID>(record->threadId);
  });
  GuiWindowListRemoveThread(thread);
  const bool posted = owner != 0 && WinIsWindow(anchorBlock, owner) &&
                      WinPostMsg(owner, WM_GUITHREADENDED, MPFROMP(record), MPFROMLONG(result));
  if (!posted) GuiThreadCountDown(record);  // nothing carries the record on: release it here
  WinReleaseHook(anchorBlock, messageQueue, HK_MSGFILTER, InputHook(), 0);
  WinDestroyMsgQueue(messageQueue);
  WinTerminate(anchorBlock);
}

// The body of every runtime thread.
void GuiThreadMain(void* argument) {
  auto* record = static_cast<GuiThread*>(argument);
  const HAB anchorBlock = WinInitialize(0);
  const HMQ messageQueue = WinCreateMsgQueue(anchorBlock, GUI_QUEUE_SIZE);
  void (*procedure)() = nullptr;
  GuiThreadLocked([&] {
    record->anchorBlock = anchorBlock;
    record->messageQueue = messageQueue;
    procedure = record->procedure;
  });
  WinCancelShutdown(messageQueue, TRUE);
  WinSetHook(anchorBlock, HMQ_CURRENT, HK_MSGFILTER, InputHook(), 0);
  if (procedure != nullptr) procedure();
  GuiThreadEnd(record, 0);
}

}  // namespace

bool GuiThreadAlive(const GuiThread* record) noexcept {
  if (record == nullptr) return false;  // a handle that never had a thread
  return GuiThreadLocked([&] { return record->threadId != -1 && !record->ended; });
}

LONG GuiThreadBegin(GuiThread* record, ULONG stackSize) {
  enum class Outcome { Started, Refused, Running };
  const Outcome outcome = GuiThreadLocked([&] {
    if (GuiThreadAlive(record)) return Outcome::Running;
    // The lock is held until the id is stored: the new thread's end waits for it.
    const int id = _beginthread(GuiThreadMain, nullptr,
                                stackSize != 0 ? stackSize : GUI_THREAD_DEFAULT_STACK, record);
    if (id == -1) return Outcome::Refused;
    record->threadId = id;
    record->ended = false;
    GuiThreadCountUp(record);  // the running thread's own reference
    return Outcome::Started;
  });
  if (outcome == Outcome::Running)
    return GuiRuntimeError(GUIERR_THREAD_ALREADY_STARTED, 0, nullptr);
  return outcome == Outcome::Started ? 1 : 0;
}

LONG GuiThreadCreate(GuiThreadHandle& handle, void (*procedure)(), ULONG stackSize, HWND owner) {
  if (handle.record() != nullptr) return GuiRuntimeError(GUIERR_THREAD_ALREADY_STARTED, 0, nullptr);
  auto* record = new (std::nothrow) GuiThread;
  if (record == nullptr) return 0;
  record->procedure = procedure;
  record->owner = owner;
  handle.set(record);
  return GuiThreadBegin(record, stackSize);
}

GuiThreadHandle GuiThreadStart(void (*procedure)(), ULONG stackSize, const GuiWindowRef& owner) {
  GuiThreadHandle handle;
  GuiThreadCreate(handle, procedure, stackSize, owner.client);
  return handle;
}

void GuiExitThread(const GuiThreadHandle& handle, LONG result) {
  // Ending another thread's record from here would end the caller in its place.
  const LONG id = LiveThreadId(handle);
  if (id == -1 || static_cast<TID>(id) != CallingThreadId()) {
    GuiRuntimeError(GUIERR_THREAD_NOT_STARTED, 0, nullptr);
    return;
  }
  GuiThreadEnd(handle.record(), result);
  _endthread();
}

LONG GuiThreadSuspend(const GuiThreadHandle& handle) {
  const LONG id = LiveThreadId(handle);
  if (id == -1) return GuiRuntimeError(GUIERR_THREAD_NOT_STARTED, 0, nullptr);
  return DosSuspendThread(static_cast<TID>(id)) == NO_ERROR ? 1 : 0;
}

LONG GuiThreadResume(const GuiThreadHandle& handle) {
  const LONG id = LiveThreadId(handle);
  if (id == -1) return GuiRuntimeError(GUIERR_THREAD_NOT_STARTED, 0, nullptr);
  return DosResumeThread(static_cast<TID>(id)) == NO_ERROR ? 1 : 0;
}
