// Case-insensitive lookups in host directories; settled listings are kept by device,
// inode and both times of the directory, which move with every entry made, removed or
// renamed in it.
#include "dos/dir_listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "dos/path_names.h"

namespace os2 {
namespace {

constexpr size_t kMostKept = 64;          // directories
constexpr size_t kMostNamesKept = 65536;  // names of one directory

std::string Upper(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

bool Same(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::chrono::nanoseconds SinceEpoch(const timespec& t) {
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Calls each(name) for every entry but "." and ".."; false when dir cannot be read.
template <typename Each>
bool ForEachName(const std::string& dir, Each&& each) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return false;
  while (const dirent* e = readdir(d.get())) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") each(name);
  }
  return true;
}

}  // namespace

DirectoryListings& DirectoryListings::Instance() {
  // Two seconds lie far beyond the tick of any file system's clock.
  static DirectoryListings* listings = new DirectoryListings(std::chrono::seconds(2));
  return *listings;
}

unsigned long DirectoryListings::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

std::optional<std::string> DirectoryListings::Find(const std::string& dir,
                                                   std::string_view wanted) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return std::nullopt;
  const std::string key = Upper(wanted);
  const auto answer = [&](const Listing& listing) -> std::optional<std::string> {
    auto it = listing.byUpper.find(key);
    if (it == listing.byUpper.end()) return std::nullopt;
    return it->second;
  };
  {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(dir);
    if (it != kept_.end()) {
      const Listing& l = it->second;
      if (l.device == st.st_dev && l.inode == st.st_ino && Same(l.changed, st.st_ctim) &&
          Same(l.modified, st.st_mtim))
        return answer(l);
      kept_.erase(it);
    }
    ++reads_;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto settledBefore = SinceEpoch(now) - settle_;
  const bool settled =
      SinceEpoch(st.st_ctim) < settledBefore && SinceEpoch(st.st_mtim) < settledBefore;
  if (!settled) {
    std::optional<std::string> best;
    const bool read = ForEachName(dir, [&](std::string_view name) {
      if (EqualsIgnoreCase(name, wanted) && (!best || name < *best)) best = std::string(name);
    });
    return read ? best : std::nullopt;
  }
  Listing fresh{st.st_dev, st.st_ino, st.st_ctim, st.st_mtim, {}};
  const bool read = ForEachName(dir, [&](std::string_view name) {
    auto [it, added] = fresh.byUpper.try_emplace(Upper(name), name);
    if (!added && name < it->second) it->second = std::string(name);
  });
  if (!read) return std::nullopt;
  std::optional<std::string> found = answer(fresh);
  if (fresh.byUpper.size() <= kMostNamesKept) {
    std::lock_guard lock(mutex_);
    if (kept_.size() >= kMostKept) kept_.clear();
    kept_[dir] = std::move(fresh);
  }
  return found;
}

}  // namespace os2
