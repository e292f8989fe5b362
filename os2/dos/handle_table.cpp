/*
 * Maps handle numbers to shared objects and carries out reads, writes, seeks and flushes on the
 * host descriptors behind them. The free functions at the end go through one process-wide table,
 * whose mutex covers the slots but not the I/O. Callers get a shared pointer, so an object
 * outlives the closing of its handle while a call is still using it. When the last slot holding an
 * object is emptied, LastHandleClosed runs outside the lock, before the table's own reference is
 * dropped.
 */
#include "dos/handle_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "dos/file_status.h"
#include "dos/host_errors.h"

namespace os2 {
namespace {

class HandleTable {
 public:
  static HandleTable& Instance() {
    static HandleTable table;
    return table;
  }

  APIRET Add(std::shared_ptr<HandleObject> object, HFILE& handle) {
    std::lock_guard lock(mutex_);
    // The search may append an empty slot, so finding and filling must stay under one lock or two
    // callers could get the same number.
    HFILE free = LowestFreeLocked();
    if (free == kHandleLimit) return ERROR_TOO_MANY_OPEN_FILES;
    entries_[free] = std::move(object);
    handle = free;
    return NO_ERROR;
  }

  std::shared_ptr<HandleObject> Find(HFILE handle) {
    std::lock_guard lock(mutex_);
    return handle < entries_.size() ? entries_[handle] : nullptr;
  }

  APIRET Remove(HFILE handle) {
    std::shared_ptr<HandleObject> old;  // released after the lock, as it may close a descriptor
    {
      std::lock_guard lock(mutex_);
      if (handle >= entries_.size() || !entries_[handle]) return ERROR_INVALID_HANDLE;
      old = std::move(entries_[handle]);
      // The slot is already empty here, so a match means a duplicate remains. Dropping this
      // reference under the lock then cannot destroy the object.
      if (HeldLocked(old)) old.reset();
    }
    if (old) old->LastHandleClosed();
    return NO_ERROR;
  }

  APIRET Duplicate(HFILE handle, HFILE& target) {
    // Declared before the lock so that on every return the displaced object is released after the
    // mutex is unlocked.
    std::shared_ptr<HandleObject> old;
    std::unique_lock lock(mutex_);
    if (handle >= entries_.size() || !entries_[handle]) return ERROR_INVALID_HANDLE;
    HFILE to = target;
    if (to == kNewHandle) {
      to = LowestFreeLocked();
      if (to == kHandleLimit) return ERROR_TOO_MANY_OPEN_FILES;
    } else if (to >= kHandleLimit) {
      return ERROR_INVALID_TARGET_HANDLE;
    }
    // A target beyond the end leaves null slots between: with 3 entries, target 10 grows the table
    // to 11, and 3 to 9 stay free for later calls.
    if (to >= entries_.size()) entries_.resize(to + 1);
    // Duplicating a handle onto itself succeeds and changes nothing; moving the slot out first
    // would lose the object.
    if (to != handle) {
      old = std::move(entries_[to]);
      entries_[to] = entries_[handle];
      if (old && HeldLocked(old)) old.reset();
    }
    target = to;
    lock.unlock();
    if (old) old->LastHandleClosed();
    return NO_ERROR;
  }

  // Whether another entry still holds the object.
  bool HeldLocked(const std::shared_ptr<HandleObject>& object) const {
    // The caller holds the mutex and has already emptied or overwritten its own slot, which would
    // otherwise count as a holder.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e == object; });
  }

  // An object appears once for each of its handles, so duplicates repeat it. The copies let
  // callers work on the objects without holding the mutex.
  std::vector<std::shared_ptr<HandleObject>> All() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<HandleObject>> all;
    for (const auto& e : entries_)
      if (e) all.push_back(e);
    return all;
  }

 private:
  HandleTable() {
    entries_.push_back(std::make_shared<DescriptorObject>(
        0, false, DescriptorObject::Access{true, false}, HandleKind::Device));
    for (int fd : {1, 2})
      entries_.push_back(std::make_shared<DescriptorObject>(
          fd, false, DescriptorObject::Access{false, true}, HandleKind::Device));
  }

  // Returns kHandleLimit when the table is full. The caller must hold the mutex.
  HFILE LowestFreeLocked() {
    for (HFILE h = 0; h < entries_.size(); ++h)
      if (!entries_[h]) return h;
    if (entries_.size() >= kHandleLimit) return kHandleLimit;
    entries_.emplace_back();
    return HFILE(entries_.size() - 1);
  }

  std::mutex mutex_;
  // Indexed by handle number; null marks a free slot. The vector never shrinks.
  std::vector<std::shared_ptr<HandleObject>> entries_;
};

// A host read or write of at most cb bytes, repeated after a signal.
template <typename Io>
APIRET Transfer(Io io, ULONG cb, ULONG& actual, bool whole, APIRET failure) {
  // Counts the bytes done so far, and keeps that count if a later call fails. With cb 0 the host
  // is not called at all.
  actual = 0;
  while (actual < cb) {
    // Caps one host call at 1 GiB: a whole transfer of 2.5 GiB takes at least three calls.
    size_t chunk = std::min<size_t>(cb - actual, size_t(1) << 30);
    ssize_t n = io(actual, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ApiretFromErrno(errno, failure);
    }
    actual += ULONG(n);
    // Zero bytes means end of file on a read; without this stop a whole transfer would loop
    // forever.
    if (n == 0 || !whole) break;
  }
  return NO_ERROR;
}

}  // namespace

DescriptorObject::DescriptorObject(int fd, bool owned, Access access, HandleKind kind,
                                   std::string name)
    : fd_(fd), owned_(owned), access_(access), kind_(kind), name_(std::move(name)) {}

DescriptorObject::~DescriptorObject() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

APIRET DescriptorObject::Read(void* buffer, ULONG cb, ULONG& actual) {
  actual = 0;
  if (!access_.read) return ERROR_ACCESS_DENIED;
  auto* bytes = static_cast<char*>(buffer);
  // A file is read until the count or its end; a pipe or device answers what it has.
  return Transfer([&](ULONG done, size_t n) { return ::read(fd_, bytes + done, n); }, cb, actual,
                  kind_ == HandleKind::File, ERROR_READ_FAULT);
}

APIRET DescriptorObject::Write(const void* buffer, ULONG cb, ULONG& actual) {
  actual = 0;
  if (!access_.write) return ERROR_ACCESS_DENIED;
  const auto* bytes = static_cast<const char*>(buffer);
  APIRET rc = Transfer([&](ULONG done, size_t n) { return ::write(fd_, bytes + done, n); }, cb,
                       actual, true, ERROR_WRITE_FAULT);
  if (rc == NO_ERROR && actual < cb) rc = ERROR_DISK_FULL;  // the host took no more
  return rc;
}

APIRET DescriptorObject::Seek(LONGLONG offset, ULONG method, LONGLONG& position) {
  LONGLONG base = 0;
  switch (method) {
    case FILE_BEGIN:
      break;
    case FILE_CURRENT:
      base = ::lseek(fd_, 0, SEEK_CUR);
      break;
    case FILE_END: {
      struct stat st;
      base = ::fstat(fd_, &st) == 0 ? LONGLONG(st.st_size) : -1;
      // st_size gives the length only for regular files, so for others the host is asked to find
      // the end.
      if (base >= 0 && !S_ISREG(st.st_mode)) base = ::lseek(fd_, 0, SEEK_END);
      break;
    }
    default:
      return ERROR_INVALID_FUNCTION;
  }
  if (base < 0) return ApiretFromErrno(errno, ERROR_SEEK);
  // base is not negative here, so negating it cannot overflow. From base 100, offset -100 reaches
  // 0 and -101 is refused.
  if (offset < -base) return ERROR_NEGATIVE_SEEK;  // the pointer stays where it was
  LONGLONG target = base + offset;
  if (::lseek(fd_, off_t(target), SEEK_SET) < 0) return ApiretFromErrno(errno, ERROR_SEEK);
  position = target;
  return NO_ERROR;
}

APIRET DescriptorObject::SetSize(LONGLONG size) {
  if (!access_.write) return ERROR_ACCESS_DENIED;
  if (size < 0) return ERROR_INVALID_PARAMETER;
  while (::ftruncate(fd_, off_t(size)) != 0) {
    if (errno != EINTR) return ApiretFromErrno(errno, ERROR_WRITE_FAULT);
  }
  return NO_ERROR;
}

APIRET DescriptorObject::Flush() {
  if (kind_ != HandleKind::File || !access_.write) return NO_ERROR;
  // fsync gives EINVAL for a descriptor that does not support syncing, which counts as nothing to
  // flush.
  return ::fsync(fd_) == 0 || errno == EINVAL ? NO_ERROR
                                              : ApiretFromErrno(errno, ERROR_WRITE_FAULT);
}

APIRET DescriptorObject::QueryInfo(ULONG level, PVOID buffer, ULONG cb) {
  HostStatus st;
  if (int err = StatHostFd(fd_, st); err != 0) return ApiretFromErrno(err, ERROR_ACCESS_DENIED);
  return StatusToBuffer(st, name_, level, buffer, cb);
}

APIRET RegisterHandle(std::shared_ptr<HandleObject> object, HFILE& handle) {
  // A null object would leave its slot looking free, and the number would be handed out again.
  if (!object) return ERROR_INVALID_PARAMETER;
  return HandleTable::Instance().Add(std::move(object), handle);
}

std::shared_ptr<HandleObject> LookupHandle(HFILE handle) {
  return HandleTable::Instance().Find(handle);
}

APIRET ReleaseHandle(HFILE handle) { return HandleTable::Instance().Remove(handle); }

APIRET DuplicateHandle(HFILE handle, HFILE& target) {
  return HandleTable::Instance().Duplicate(handle, target);
}

// The descriptor still belongs to the object; the caller must not close it.
int HostDescriptorOf(HFILE handle) {
  auto object = LookupHandle(handle);
  return object ? object->HostDescriptor() : -1;
}

APIRET FlushAllHandles() {
  APIRET first = NO_ERROR;
  for (const auto& object : HandleTable::Instance().All()) {
    APIRET rc = object->Flush();
    // Keeps the first failure but goes on, so one bad handle does not stop the others from being
    // flushed.
    if (first == NO_ERROR) first = rc;
  }
  return first;
}

}  // namespace os2
