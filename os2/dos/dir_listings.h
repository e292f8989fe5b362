// Names looked up in host directories without regard to case, with the listings of
// settled directories kept: a program search reads the same long directories (those of
// PATH) for every start of a session.
#pragma once
#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace os2 {

class DirectoryListings {
 public:
  // A directory whose last change lies less than `settle` before its reading is read
  // anew each time: a second change within the clock's tick could leave its times as
  // they were.
  explicit DirectoryListings(std::chrono::nanoseconds settle) : settle_(settle) {}
  static DirectoryListings& Instance();

  // The name in dir that equals wanted without regard to case, the smallest in byte order
  // when several do; nothing when none does or the directory cannot be read.
  std::optional<std::string> Find(const std::string& dir, std::string_view wanted);
  // How often a directory was read.
  unsigned long reads() const;

 private:
  struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{}, modified{};
    std::unordered_map<std::string, std::string> byUpper;  // upper-cased name: the name
  };

  const std::chrono::nanoseconds settle_;
  mutable std::mutex mutex_;  // guards what follows
  std::map<std::string, Listing> kept_;
  unsigned long reads_ = 0;
};

}  // namespace os2
