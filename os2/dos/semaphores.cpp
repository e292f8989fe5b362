// Mutex and event semaphores of this process. Named ones ("\SEM32\...") are found
// again by DosOpen*Sem; every open needs its close. Handle values are never given twice.
// Every wait is a check point of the thread (dos/threads.h).
//
// A mutex is recursive for its owner up to 65535 requests. When its owner thread ends
// while holding it, the mutex is marked as having lost its owner: waiters and every
// later request answer ERROR_SEM_OWNER_DIED, and it can only be closed.
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>

#include "dos/path_names.h"
#include "dos/threads.h"
#include "os2.h"
#include "os2/host.h"

namespace os2 {
namespace {

// Common limit for the opens of a semaphore, the nested requests of a mutex and the posts of an
// event.
constexpr ULONG kMaxCount = 0xFFFF;

enum class Kind { Mutex, Event };

// Where both locks are held, the table's mutex is taken before the semaphore's. Keep to that
// order, or two threads can block each other.
struct Semaphore : Waitable {
  explicit Semaphore(Kind k) : kind(k) {}
  const Kind kind;
  std::string name;   // "" when anonymous; set before the semaphore is shared
  ULONG opens = 1;    // guarded by the table's mutex
  ULONG waiters = 0;  // guarded by mutex
};

// An owner of 0 means free, and count is then 0. Once ownerDied is set, owner and count keep their
// last values.
struct MutexSem : Semaphore {
  MutexSem() : Semaphore(Kind::Mutex) {}
  TID owner = 0;
  ULONG count = 0;
  bool ownerDied = false;
};

struct EventSem : Semaphore {
  EventSem() : Semaphore(Kind::Event) {}
  ULONG posts = 0;
  ULONG generation = 0;  // counts posts, so that a post wakes every waiter of its time
};

template <class T>
constexpr Kind KindOf() {
  return std::is_same_v<T, MutexSem> ? Kind::Mutex : Kind::Event;
}

void OwnerEnded(TID tid);

class SemTable {
 public:
  static SemTable& Instance() {
    // The hook is added once, before the first semaphore can exist. The table is never deleted, so
    // threads that end during process exit can still use it.
    static SemTable* table = [] {
      AddThreadEndHook(OwnerEnded);
      return new SemTable;
    }();
    return *table;
  }

  // The shared pointer keeps the semaphore alive for the caller even if another thread closes the
  // handle meanwhile. A handle of the other kind is treated as unknown, which also makes the cast
  // valid.
  template <class T>
  std::shared_ptr<T> Find(ULONG handle) {
    std::lock_guard lock(mutex);
    auto it = handles.find(handle);
    if (it == handles.end() || it->second->kind != KindOf<T>()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

  std::mutex mutex;
  std::map<ULONG, std::shared_ptr<Semaphore>> handles;
  ULONG next = 0x00010001;
};

// Marks the mutexes an ended thread still held.
void OwnerEnded(TID tid) {
  SemTable& table = SemTable::Instance();
  std::lock_guard tableLock(table.mutex);
  for (auto& [handle, sem] : table.handles) {
    if (sem->kind != Kind::Mutex) continue;
    auto& m = static_cast<MutexSem&>(*sem);
    std::lock_guard lock(m.mutex);
    if (m.owner != tid || m.ownerDied) continue;
    m.ownerDied = true;
    // The wait condition of DosRequestMutexSem includes ownerDied, so every waiter wakes and gets
    // the error.
    m.cv.notify_all();
  }
}

bool IsSemName(std::string_view name) {
  constexpr std::string_view prefix = "\\SEM32\\";
  // At least one character must follow the prefix, and the length limit leaves room for a
  // terminator.
  return name.size() > prefix.size() && name.size() < CCHMAXPATH &&
         EqualsIgnoreCase(name.substr(0, prefix.size()), prefix);
}

template <class T>
APIRET Create(PCSZ name, ULONG* handle, ULONG attributes, std::shared_ptr<T> sem) {
  if (!handle || (attributes & ~ULONG(DC_SEM_SHARED)) != 0) return ERROR_INVALID_PARAMETER;
  if (name && *name) {
    if (!IsSemName(name)) return ERROR_INVALID_NAME;
    sem->name = name;
  }
  SemTable& table = SemTable::Instance();
  // Held from the name check to the insertion, so two threads cannot both create the same name.
  std::lock_guard lock(table.mutex);
  if (!sem->name.empty()) {
    for (const auto& [h, other] : table.handles) {
      // Both kinds share one set of names: an event cannot take the name of an existing mutex.
      if (EqualsIgnoreCase(other->name, sem->name)) return ERROR_DUPLICATE_NAME;
    }
  }
  ULONG h = table.next++;
  table.handles.emplace(h, std::move(sem));
  *handle = h;
  return NO_ERROR;
}

template <class T>
APIRET Open(PCSZ name, ULONG* handle) {
  if (!handle) return ERROR_INVALID_PARAMETER;
  SemTable& table = SemTable::Instance();
  std::lock_guard lock(table.mutex);
  if (name && *name) {
    if (!IsSemName(name)) return ERROR_INVALID_NAME;
    for (auto& [h, sem] : table.handles) {
      // A name that belongs to the other kind is passed over and ends as ERROR_SEM_NOT_FOUND.
      if (sem->kind != KindOf<T>() || !EqualsIgnoreCase(sem->name, name)) continue;
      if (sem->opens == kMaxCount) return ERROR_TOO_MANY_OPEN_FILES;
      ++sem->opens;
      *handle = h;
      return NO_ERROR;
    }
    return ERROR_SEM_NOT_FOUND;
  }
  // Without a name, *handle is input: the semaphore to open once more.
  auto it = table.handles.find(*handle);
  if (it == table.handles.end() || it->second->kind != KindOf<T>()) return ERROR_INVALID_HANDLE;
  if (it->second->opens == kMaxCount) return ERROR_TOO_MANY_OPEN_FILES;
  ++it->second->opens;
  return NO_ERROR;
}

bool Busy(Semaphore& sem) {
  std::lock_guard lock(sem.mutex);
  if (sem.waiters > 0) return true;
  if (sem.kind == Kind::Mutex) {
    auto& m = static_cast<MutexSem&>(sem);
    // A mutex whose owner has died does not count as held, or it could never be closed.
    return m.owner != 0 && !m.ownerDied;
  }
  return false;
}

template <class T>
APIRET Close(ULONG handle) {
  SemTable& table = SemTable::Instance();
  std::lock_guard lock(table.mutex);
  auto it = table.handles.find(handle);
  if (it == table.handles.end() || it->second->kind != KindOf<T>()) return ERROR_INVALID_HANDLE;
  Semaphore& sem = *it->second;
  if (sem.opens > 1) {
    --sem.opens;
    return NO_ERROR;
  }
  // Only the last close can be refused, and the semaphore then stays open. Busy has let go of the
  // semaphore's mutex before the erase below, which may destroy it.
  if (Busy(sem)) return ERROR_SEM_BUSY;
  table.handles.erase(it);
  return NO_ERROR;
}

APIRET Interrupted(WaitOutcome outcome) {
  return outcome == WaitOutcome::TimedOut ? ERROR_TIMEOUT : ERROR_INTERRUPT;
}

}  // namespace
}  // namespace os2

using os2::EventSem;
using os2::MutexSem;

APIRET DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL32 fState) {
  auto sem = std::make_shared<MutexSem>();
  if (fState) {
    // No lock is needed, as no other thread can see the semaphore before Create enters it in the
    // table.
    sem->owner = os2::CurrentThreadId();
    sem->count = 1;
  }
  APIRET rc = os2::Create(pszName, phmtx, flAttr, sem);
  // Noted once per mutex held, not per request: DosReleaseMutexSem takes it back when the count
  // reaches 0.
  if (rc == NO_ERROR && fState) os2::NoteLockHeld(+1);
  return rc;
}

APIRET DosOpenMutexSem(PCSZ pszName, PHMTX phmtx) { return os2::Open<MutexSem>(pszName, phmtx); }

APIRET DosCloseMutexSem(HMTX hmtx) { return os2::Close<MutexSem>(hmtx); }

APIRET DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout) {
  auto m = os2::SemTable::Instance().Find<MutexSem>(hmtx);
  if (!m) return ERROR_INVALID_HANDLE;
  const TID self = os2::CurrentThreadId();
  Os2ThreadCheckPoint();
  APIRET rc = NO_ERROR;
  {
    // The scope and the lock end with this block, so the check point after it runs without the
    // semaphore's mutex.
    os2::WaitScope scope(m);
    std::unique_lock lock(m->mutex);
    if (m->ownerDied) {
      rc = ERROR_SEM_OWNER_DIED;
    } else if (m->owner == self) {
      if (m->count == os2::kMaxCount)
        rc = ERROR_TOO_MANY_SEM_REQUESTS;
      else
        ++m->count;
    } else {
      // A waiter counts as use, so the last close answers ERROR_SEM_BUSY meanwhile. A free mutex
      // takes this path too, with the condition true from the start.
      ++m->waiters;
      auto outcome =
          os2::WaitFor(*m, lock, scope, ulTimeout, [&] { return m->owner == 0 || m->ownerDied; });
      --m->waiters;
      if (outcome != os2::WaitOutcome::Ready) {
        rc = os2::Interrupted(outcome);
      } else if (m->ownerDied) {
        rc = ERROR_SEM_OWNER_DIED;
      } else {
        // Taken while the lock is still held, so of several waiters woken by one release only one
        // becomes owner.
        m->owner = self;
        m->count = 1;
        os2::NoteLockHeld(+1);
      }
    }
  }
  Os2ThreadCheckPoint();
  return rc;
}

APIRET DosReleaseMutexSem(HMTX hmtx) {
  auto m = os2::SemTable::Instance().Find<MutexSem>(hmtx);
  if (!m) return ERROR_INVALID_HANDLE;
  const TID self = os2::CurrentThreadId();
  std::lock_guard lock(m->mutex);
  if (m->owner != self || m->ownerDied) return ERROR_NOT_OWNER;
  // After three requests by the owner the count goes 3, 2, 1, 0, and only the third release frees
  // the mutex and wakes the waiters.
  if (--m->count == 0) {
    m->owner = 0;
    os2::NoteLockHeld(-1);
    m->cv.notify_all();
  }
  return NO_ERROR;
}

APIRET DosQueryMutexSem(HMTX hmtx, PPID ppid, PTID ptid, PULONG pulCount) {
  if (!ppid || !ptid || !pulCount) return ERROR_INVALID_PARAMETER;
  auto m = os2::SemTable::Instance().Find<MutexSem>(hmtx);
  if (!m) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(m->mutex);
  *ppid = m->owner ? PID(::getpid()) : 0;
  *ptid = m->owner;
  *pulCount = m->count;
  // The results are filled in with the error as well: they then name the thread that ended and the
  // count it held.
  return m->ownerDied ? ERROR_SEM_OWNER_DIED : NO_ERROR;
}

APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL32 fState) {
  auto sem = std::make_shared<EventSem>();
  // The event starts out posted, so waits succeed until the first reset.
  if (fState) sem->posts = 1;
  return os2::Create(pszName, phev, flAttr, sem);
}

APIRET DosOpenEventSem(PCSZ pszName, PHEV phev) { return os2::Open<EventSem>(pszName, phev); }

APIRET DosCloseEventSem(HEV hev) { return os2::Close<EventSem>(hev); }

APIRET DosPostEventSem(HEV hev) {
  auto e = os2::SemTable::Instance().Find<EventSem>(hev);
  if (!e) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(e->mutex);
  if (e->posts == os2::kMaxCount) return ERROR_TOO_MANY_POSTS;
  ++e->posts;
  ++e->generation;
  e->cv.notify_all();
  // ERROR_ALREADY_POSTED still counts the post: the first gives NO_ERROR, the second raises posts
  // to 2 and gives this code. At 65535 the post is refused and nothing changes.
  return e->posts > 1 ? ERROR_ALREADY_POSTED : NO_ERROR;
}

APIRET DosResetEventSem(HEV hev, PULONG pulPostCt) {
  if (!pulPostCt) return ERROR_INVALID_PARAMETER;
  auto e = os2::SemTable::Instance().Find<EventSem>(hev);
  if (!e) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(e->mutex);
  *pulPostCt = e->posts;
  if (e->posts == 0) return ERROR_ALREADY_RESET;
  // generation stays as it is, so waiters released by an earlier post still get through.
  e->posts = 0;
  return NO_ERROR;
}

APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  auto e = os2::SemTable::Instance().Find<EventSem>(hev);
  if (!e) return ERROR_INVALID_HANDLE;
  Os2ThreadCheckPoint();
  APIRET rc = NO_ERROR;
  {
    os2::WaitScope scope(e);
    std::unique_lock lock(e->mutex);
    // A post and a reset may both happen before a waiter runs again. If generation was 7 at the
    // start, posts is back at 0 but generation is 8, and the wait still succeeds. The wait leaves
    // posts alone, so the event stays posted for others.
    const ULONG generation = e->generation;
    ++e->waiters;
    auto outcome = os2::WaitFor(*e, lock, scope, ulTimeout,
                                [&] { return e->posts > 0 || e->generation != generation; });
    --e->waiters;
    if (outcome != os2::WaitOutcome::Ready) rc = os2::Interrupted(outcome);
  }
  Os2ThreadCheckPoint();
  return rc;
}

APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt) {
  if (!pulPostCt) return ERROR_INVALID_PARAMETER;
  auto e = os2::SemTable::Instance().Find<EventSem>(hev);
  if (!e) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(e->mutex);
  *pulPostCt = e->posts;
  return NO_ERROR;
}
