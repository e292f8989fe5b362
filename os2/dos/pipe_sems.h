// Event semaphores attached to pipe ends (DosSetNPipeSem): the semaphore is posted when
// bytes arrive on the end's connection, when room to write frees, and when the other end
// goes, so a reader can wait for news instead of polling.
#pragma once
#include <mutex>
#include <vector>

#include "os2.h"

namespace os2 {

// One pipe end's attachment. The end tells it the host descriptor of its current
// connection (Watch) and withdraws it before that descriptor is closed (Unwatch).
class PipeSemLink {
 public:
  PipeSemLink() = default;
  ~PipeSemLink();
  PipeSemLink(const PipeSemLink&) = delete;
  PipeSemLink& operator=(const PipeSemLink&) = delete;

  // Attaches the event semaphore under the key; semaphore 0 detaches.
  void Attach(HEV sem, ULONG key);
  void Watch(int fd);
  void Unwatch();

  // The records of every end attached to sem, as DosQueryNPipeSemState answers them
  // (without the closing NPSS_EOI record).
  static std::vector<PIPESEMSTATE> StatesOf(HEV sem);

 private:
  void RegisterLocked();
  void UnregisterLocked();
  void AppendStatesLocked(std::vector<PIPESEMSTATE>& states) const;

  mutable std::mutex mutex_;
  HEV sem_ = 0;
  ULONG key_ = 0;
  int fd_ = -1;
  unsigned long long watchId_ = 0;  // 0 while the descriptor is not watched
  bool listed_ = false;             // in the list of attached ends
};

}  // namespace os2
