// Window references: the process-wide list under its mutex, the fixed references, and
// comparison.
#include "gui/window_ref.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {

// Keeps a process-wide list with an entry for each window reference that could be registered,
// tagged with the thread that created it and the focus window saved for it. Constructors enter a
// reference and destructors take it out by its address, while the functions at the end search or
// change entries by reference, window or thread. List access goes through ListLock, whose mutex is
// not recursive: code holding it must not create or destroy a GuiWindowRef.
struct ListEntry {
  ListEntry* next = nullptr;
  ListEntry** linkBack = nullptr;  // the field that points at this entry
  TID thread = 0;
  const GuiWindowRef* reference = nullptr;
  HWND savedFocus = 0;
};

TID CurrentThread() noexcept {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  if (DosGetInfoBlocks(&tib, &pib) != 0 || tib == nullptr || tib->tib_ptib2 == nullptr) return 0;
  return tib->tib_ptib2->tib2_ultid;
}

// The list's lock is a standard mutex: references with static storage leave the list
// during the process's exit, after the layer's per-thread records are gone.
struct WindowList {
  ListEntry* head = nullptr;
  std::mutex mutex;
};

// Built on first use, so references with static storage can register whatever the order of
// initialization. It is complete before their constructors end and is therefore destroyed after
// them.
WindowList& TheList() noexcept {
  static WindowList list;
  return list;
}

// Holds the list's mutex for a scope; locked() is false when it could not be taken.
class ListLock {
 public:
  ListLock() noexcept : list_(TheList()) {
    list_.mutex.lock();
    locked_ = true;
  }
  ~ListLock() { list_.mutex.unlock(); }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
  bool locked() const noexcept { return locked_; }
  WindowList& list() noexcept { return list_; }

 private:
  WindowList& list_;
  bool locked_ = false;
};

// The caller holds the lock. linkBack is the address of either the list's head or the previous
// entry's next, so the first entry needs no special case and no search for a predecessor.
void Unlink(ListEntry* entry) noexcept {
  *entry->linkBack = entry->next;
  if (entry->next != nullptr) entry->next->linkBack = entry->linkBack;
  delete entry;
}

void Enter(const GuiWindowRef* reference) noexcept {
  auto* entry = new (std::nothrow) ListEntry;
  // The reference still works when memory is short; it is just not found in the list.
  if (entry == nullptr) return;
  entry->reference = reference;
  entry->thread = CurrentThread();
  ListLock lock;
  if (!lock.locked()) {
    delete entry;
    return;
  }
  ListEntry*& head = lock.list().head;
  entry->next = head;
  entry->linkBack = &head;
  // The old first entry was pointed at by head; from now on the new entry's next points at it.
  if (head != nullptr) head->linkBack = &entry->next;
  head = entry;
}

template <typename Match>
ListEntry* FindLocked(WindowList& list, Match match) noexcept {
  for (ListEntry* entry = list.head; entry != nullptr; entry = entry->next)
    if (match(*entry)) return entry;
  return nullptr;
}

ListEntry* FindByWindowLocked(WindowList& list, HWND window) noexcept {
  // References not yet tied to a window may hold 0, so a search for 0 must not match them.
  if (window == 0) return nullptr;
  return FindLocked(list, [window](const ListEntry& e) { return e.reference->window == window; });
}

}  // namespace

GuiWindowRef::GuiWindowRef() noexcept { Enter(this); }

GuiWindowRef::GuiWindowRef(const GuiWindowRef& other) noexcept {
  *this = other;
  Enter(this);
}

// Copies the fields only. The target keeps its own list entry, with its thread and saved focus,
// because entries go by address.
GuiWindowRef& GuiWindowRef::operator=(const GuiWindowRef& other) noexcept {
  if (this == &other) return *this;
  std::memcpy(kind, other.kind, sizeof kind);
  id = other.id;
  window = other.window;
  client = other.client;
  parent = other.parent;
  procedure = other.procedure;
  module = other.module;
  return *this;
}

GuiWindowRef::~GuiWindowRef() {
  ListLock lock;
  if (!lock.locked()) return;
  // No entry is found when registration ran out of memory or GuiWindowListRemoveThread already
  // dropped it.
  if (ListEntry* entry =
          FindLocked(lock.list(), [this](const ListEntry& e) { return e.reference == this; }))
    Unlink(entry);
}

bool operator==(const GuiWindowRef& a, const GuiWindowRef& b) noexcept {
  return std::strcmp(a.kind, b.kind) == 0 && a.id == b.id && a.window == b.window &&
         a.client == b.client && a.parent == b.parent && a.procedure == b.procedure &&
         a.module == b.module;
}

void GuiSetKind(GuiWindowRef& reference, const char* kind) noexcept {
  std::memset(reference.kind, 0, sizeof reference.kind);
  if (kind != nullptr) std::strncpy(reference.kind, kind, GuiWindowRef::KindLength);
}

GuiWindowRef GuiDesktopWindow;
GuiWindowRef GuiObjectWindow;
GuiWindowRef GuiEmptyWindow;

const GuiWindowRef& GuiNoWindow() noexcept { return GuiEmptyWindow; }

// Compares addresses without reading through the argument, so a pointer to a reference already
// destroyed may be asked about.
bool GuiWindowListContains(const GuiWindowRef* reference) noexcept {
  ListLock lock;
  return lock.locked() && FindLocked(lock.list(), [reference](const ListEntry& e) {
                            return e.reference == reference;
                          }) != nullptr;
}

// Answers 0 both for a frame that is not listed and for one with no saved focus. If several
// references name the frame, the one entered last decides.
HWND GuiWindowListSavedFocus(HWND frame) noexcept {
  ListLock lock;
  if (!lock.locked()) return 0;
  ListEntry* entry = FindByWindowLocked(lock.list(), frame);
  return entry != nullptr ? entry->savedFocus : 0;
}

bool GuiWindowListSaveFocus(HWND frame, HWND focus) noexcept {
  ListLock lock;
  if (!lock.locked()) return false;
  ListEntry* entry = FindByWindowLocked(lock.list(), frame);
  if (entry == nullptr) return false;
  entry->savedFocus = focus;
  return true;
}

void GuiWindowListRemoveThread(TID thread) noexcept {
  ListLock lock;
  if (!lock.locked()) return;
  ListEntry* entry = lock.list().head;
  while (entry != nullptr) {
    // Unlink deletes the entry, so its successor is read first.
    ListEntry* next = entry->next;
    if (entry->thread == thread) Unlink(entry);
    entry = next;
  }
}
