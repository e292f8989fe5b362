// Memory objects: page-granular host mappings. Without PAG_COMMIT the pages are only
// reserved (no access). Shared objects, named "\SHAREMEM\..." or giveable/gettable,
// live in this one process. DosQueryMem reads the host's map of the process, with no
// allocation, so the exception report can use it inside a signal handler.
#include "dos/memory.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "base/unique_fd.h"
#include "dos/path_names.h"
#include "os2.h"

namespace os2 {
namespace {

#ifdef __GLIBC__
// Blocks from 128 KiB up (a long list's table of items, the keys of its sort) are mappings
// of their own, given back to the system when they are freed. glibc would otherwise raise
// this threshold to the size of each such block freed, and from then on keep the blocks of
// long lists in the heap, where the program's memory stays at its highest.
[[maybe_unused]] const bool kLargeBlocksMapped = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
#endif

thread_local bool t_exceptionDispatch = false;

struct Allocation {
  size_t size = 0;
  ULONG flags = 0;  // as allocated: permissions, PAG_COMMIT, OBJ_GIVEABLE, OBJ_GETTABLE
  bool shared = false;
  std::string name;  // "\SHAREMEM\..." or ""
};

class MemoryTable {
 public:
  static MemoryTable& Instance() {
    static auto* table = new MemoryTable;
    return *table;
  }
  std::mutex mutex;
  std::map<uintptr_t, Allocation> allocations;  // by base address

  // The allocation holding an address, or end().
  std::map<uintptr_t, Allocation>::iterator Holding(uintptr_t address) {
    auto it = allocations.upper_bound(address);
    if (it == allocations.begin()) return allocations.end();
    --it;
    return address < it->first + it->second.size ? it : allocations.end();
  }
};

size_t PageSize() { return size_t(::sysconf(_SC_PAGESIZE)); }

size_t RoundUp(size_t n) { return (n + PageSize() - 1) / PageSize() * PageSize(); }

int HostProtection(ULONG flags) {
  int prot = PROT_NONE;
  if (flags & (PAG_READ | PAG_WRITE)) prot |= PROT_READ;
  if (flags & PAG_WRITE) prot |= PROT_WRITE;
  if (flags & PAG_EXECUTE) prot |= PROT_EXEC;
  return prot;
}

APIRET Allocate(PPVOID ppb, ULONG cb, ULONG flag, bool shared, std::string name) {
  bool commit = (flag & PAG_COMMIT) != 0;
  size_t size = RoundUp(cb);
  int mapFlags = MAP_ANONYMOUS | (shared ? MAP_SHARED : MAP_PRIVATE) | (commit ? 0 : MAP_NORESERVE);
  void* p = ::mmap(nullptr, size, commit ? HostProtection(flag) : PROT_NONE, mapFlags, -1, 0);
  if (p == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
  MemoryTable& table = MemoryTable::Instance();
  std::lock_guard lock(table.mutex);
  table.allocations[uintptr_t(p)] = Allocation{size, flag, shared, std::move(name)};
  *ppb = p;
  return NO_ERROR;
}

constexpr ULONG kAllocFlags = fPERM | PAG_COMMIT | PAG_GUARD | OBJ_TILE;

bool IsSharedMemName(std::string_view name) {
  constexpr std::string_view prefix = "\\SHAREMEM\\";
  return name.size() > prefix.size() && EqualsIgnoreCase(name.substr(0, prefix.size()), prefix);
}

// A shared object's base with the attribute asked (OBJ_GIVEABLE or OBJ_GETTABLE).
APIRET CheckShared(PVOID pb, ULONG flag, ULONG attribute) {
  if ((flag & ~ULONG(fPERM)) != 0 || (flag & fPERM) == 0) return ERROR_INVALID_PARAMETER;
  MemoryTable& table = MemoryTable::Instance();
  std::lock_guard lock(table.mutex);
  auto it = table.allocations.find(uintptr_t(pb));
  if (it == table.allocations.end() || !it->second.shared) return ERROR_INVALID_ADDRESS;
  return (it->second.flags & attribute) ? NO_ERROR : ERROR_ACCESS_DENIED;
}

// Reads /proc/self/maps line by line into a fixed buffer (no allocation).
class MapsReader {
 public:
  MapsReader() : fd_(::open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {}
  bool ok() const { return bool(fd_); }

  struct Region {
    uintptr_t start, end;
    char perms[4];
  };

  bool Next(Region& region) {
    std::string_view line;
    while (ReadLine(line)) {
      if (Parse(line, region)) return true;
    }
    return false;
  }

 private:
  bool ReadLine(std::string_view& line) {
    for (;;) {
      const char* begin = buf_ + pos_;
      if (const void* nl = std::memchr(begin, '\n', len_ - pos_)) {
        size_t n = size_t(static_cast<const char*>(nl) - begin);
        line = std::string_view(begin, n);
        pos_ += n + 1;
        return true;
      }
      // Keep the partial line at the front; a line longer than the buffer is cut.
      size_t rest = len_ - pos_;
      if (rest == sizeof buf_) rest = 0;
      std::memmove(buf_, buf_ + pos_, rest);
      len_ = rest;
      pos_ = 0;
      ssize_t got = ::read(fd_.get(), buf_ + len_, sizeof buf_ - len_);
      if (got <= 0) {
        if (len_ == 0) return false;
        line = std::string_view(buf_, len_);
        pos_ = len_;
        return true;
      }
      len_ += size_t(got);
    }
  }

  static bool Hex(std::string_view& s, uintptr_t& value, char stop) {
    value = 0;
    size_t i = 0;
    for (; i < s.size() && s[i] != stop; ++i) {
      char c = s[i];
      int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      value = value * 16 + uintptr_t(digit);
    }
    if (i == 0 || i >= s.size()) return false;
    s.remove_prefix(i + 1);
    return true;
  }

  static bool Parse(std::string_view line, Region& region) {
    if (!Hex(line, region.start, '-') || !Hex(line, region.end, ' ') || line.size() < 4)
      return false;
    std::memcpy(region.perms, line.data(), 4);
    return true;
  }

  UniqueFd fd_;
  char buf_[4096];
  size_t len_ = 0;
  size_t pos_ = 0;
};

ULONG HostFlags(const char perms[4]) {
  ULONG flags = 0;
  if (perms[0] == 'r') flags |= PAG_READ;
  if (perms[1] == 'w') flags |= PAG_WRITE;
  if (perms[2] == 'x') flags |= PAG_EXECUTE;
  if (flags) flags |= PAG_COMMIT;
  if (perms[3] == 's') flags |= PAG_SHARED;
  return flags;
}

struct Bounds {
  uintptr_t base = 0, end = 0, nextBase = UINTPTR_MAX;
  ULONG flags = 0;
  bool holding = false;
};

// What the allocation table says around an address; empty when its lock is busy
// during an exception dispatch.
Bounds AllocationBounds(uintptr_t address) {
  Bounds b;
  MemoryTable& table = MemoryTable::Instance();
  std::unique_lock lock(table.mutex, std::defer_lock);
  if (t_exceptionDispatch) {
    if (!lock.try_lock()) return b;
  } else {
    lock.lock();
  }
  auto next = table.allocations.upper_bound(address);
  if (next != table.allocations.end()) b.nextBase = next->first;
  auto it = table.Holding(address);
  if (it != table.allocations.end()) {
    b.holding = true;
    b.base = it->first;
    b.end = it->first + it->second.size;
    b.flags = it->second.flags;
  }
  return b;
}

}  // namespace

void SetExceptionDispatch(bool active) noexcept { t_exceptionDispatch = active; }

}  // namespace os2

APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag) {
  if (!ppb || cb == 0 || (flag & ~os2::kAllocFlags) != 0 || (flag & fPERM) == 0)
    return ERROR_INVALID_PARAMETER;
  return os2::Allocate(ppb, cb, flag, false, {});
}

APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag) {
  constexpr ULONG kSharedFlags = os2::kAllocFlags | OBJ_GIVEABLE | OBJ_GETTABLE;
  if (!ppb || cb == 0 || (flag & ~kSharedFlags) != 0 || (flag & fPERM) == 0)
    return ERROR_INVALID_PARAMETER;
  std::string name;
  if (pszName) {
    if (!os2::IsSharedMemName(pszName)) return ERROR_INVALID_NAME;
    name = pszName;
    os2::MemoryTable& table = os2::MemoryTable::Instance();
    std::lock_guard lock(table.mutex);
    for (const auto& [base, allocation] : table.allocations) {
      if (os2::EqualsIgnoreCase(allocation.name, name)) return ERROR_ALREADY_EXISTS;
    }
  } else if ((flag & (OBJ_GIVEABLE | OBJ_GETTABLE)) == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  return os2::Allocate(ppb, cb, flag, true, std::move(name));
}

APIRET DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag) {
  if (!ppb || !pszName || (flag & ~ULONG(fPERM)) != 0 || (flag & fPERM) == 0)
    return ERROR_INVALID_PARAMETER;
  if (!os2::IsSharedMemName(pszName)) return ERROR_INVALID_NAME;
  os2::MemoryTable& table = os2::MemoryTable::Instance();
  std::lock_guard lock(table.mutex);
  for (const auto& [base, allocation] : table.allocations) {
    if (!allocation.name.empty() && os2::EqualsIgnoreCase(allocation.name, pszName)) {
      *ppb = reinterpret_cast<PVOID>(base);
      return NO_ERROR;
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

APIRET DosGetSharedMem(PVOID pb, ULONG flag) { return os2::CheckShared(pb, flag, OBJ_GETTABLE); }

APIRET DosGiveSharedMem(PVOID pb, PID pid, ULONG flag) {
  if (pid != PID(::getpid())) return ERROR_INVALID_PROCID;  // no other process shares our objects
  return os2::CheckShared(pb, flag, OBJ_GIVEABLE);
}

APIRET DosFreeMem(PVOID pb) {
  os2::MemoryTable& table = os2::MemoryTable::Instance();
  size_t size = 0;
  {
    std::lock_guard lock(table.mutex);
    auto it = table.allocations.find(uintptr_t(pb));
    if (it == table.allocations.end()) return ERROR_INVALID_ADDRESS;
    size = it->second.size;
    table.allocations.erase(it);
  }
  ::munmap(pb, size);
  return NO_ERROR;
}

APIRET DosQueryMem(PVOID pb, PULONG pcb, PULONG pFlag) {
  if (!pcb || !pFlag) return ERROR_INVALID_PARAMETER;
  const uintptr_t page = os2::PageSize();
  const uintptr_t address = uintptr_t(pb) / page * page;
  uintptr_t asked = std::max<uintptr_t>(*pcb, 1) + (uintptr_t(pb) - address);
  uintptr_t limit =
      address + std::min<uintptr_t>((asked + page - 1) / page * page, UINTPTR_MAX - address);

  os2::Bounds bounds = os2::AllocationBounds(address);
  limit = std::min(limit, bounds.nextBase > address ? bounds.nextBase : limit);
  if (bounds.holding) limit = std::min(limit, bounds.end);

  os2::MapsReader maps;
  if (!maps.ok()) return ERROR_INVALID_ADDRESS;
  os2::MapsReader::Region region{};
  bool found = false;
  while (maps.Next(region)) {
    if (region.end > address) {
      found = true;
      break;
    }
  }
  ULONG flags = 0;
  uintptr_t runEnd = limit;
  if (!found || region.start > address) {
    flags = PAG_FREE;
    if (found) runEnd = std::min(limit, region.start);
  } else {
    flags = os2::HostFlags(region.perms);
    runEnd = region.end;
    os2::MapsReader::Region next{};
    while (runEnd < limit && maps.Next(next) && next.start == runEnd &&
           std::memcmp(next.perms, region.perms, 4) == 0)
      runEnd = next.end;
    runEnd = std::min(runEnd, limit);
    if (bounds.holding) {
      if (!(flags & PAG_COMMIT)) flags |= bounds.flags & fPERM;  // reserved: the access asked for
      if (address == bounds.base) flags |= PAG_BASE;
    }
  }
  uintptr_t size = runEnd - address;
  *pcb = ULONG(std::min<uintptr_t>(size, 0xFFFFF000u));
  *pFlag = flags;
  return NO_ERROR;
}
