// A table of records behind 32-bit handles: handles count up from a base of their own
// kind and are never reused, so a stale handle finds nothing. Thread-safe.
#pragma once
#include <map>
#include <memory>
#include <mutex>

#include "os2/base.h"

namespace os2gpi {

template <typename Record>
class HandleTable {
 public:
  explicit HandleTable(LHANDLE base) : next_(base) {}

  LHANDLE Add(std::shared_ptr<Record> record) {
    std::lock_guard guard(mutex_);
    LHANDLE handle = next_++;
    records_.emplace(handle, std::move(record));
    return handle;
  }
  std::shared_ptr<Record> Find(LHANDLE handle) const {
    std::lock_guard guard(mutex_);
    auto it = records_.find(handle);
    return it == records_.end() ? nullptr : it->second;
  }
  // Removes the record when pred(record) allows it; answers the record removed.
  template <typename Pred>
  std::shared_ptr<Record> RemoveIf(LHANDLE handle, Pred pred) {
    std::lock_guard guard(mutex_);
    auto it = records_.find(handle);
    if (it == records_.end() || !pred(*it->second)) return nullptr;
    std::shared_ptr<Record> record = std::move(it->second);
    records_.erase(it);
    return record;
  }
  std::shared_ptr<Record> Remove(LHANDLE handle) {
    return RemoveIf(handle, [](const Record&) { return true; });
  }

 private:
  mutable std::mutex mutex_;
  LHANDLE next_;
  std::map<LHANDLE, std::shared_ptr<Record>> records_;
};

}  // namespace os2gpi
