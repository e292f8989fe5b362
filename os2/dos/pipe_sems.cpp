// One process-wide thread waits on an edge-triggered epoll set of every watched
// connection: each arrival of bytes, each freeing of room and the other end's going is
// one edge, and each edge posts the semaphore attached to that connection's end.
#include "dos/pipe_sems.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <thread>

#include <linux/sockios.h>

namespace os2 {
namespace {

// The watched descriptors and the semaphore each one posts. The thread is the process's
// own for its whole life, like the system's, so it is never joined.
class SemWatcher {
 public:
  static SemWatcher& Instance() {
    static SemWatcher* watcher = new SemWatcher;
    return *watcher;
  }

  // Watches fd for sem; 0 when the descriptor cannot be watched.
  unsigned long long Add(int fd, HEV sem) {
    std::lock_guard lock(mutex_);
    if (epoll_ < 0) return 0;
    const unsigned long long id = ++lastId_;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    event.data.u64 = id;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) return 0;
    watched_[id] = {fd, sem};
    return id;
  }

  void Change(unsigned long long id, HEV sem) {
    std::lock_guard lock(mutex_);
    if (auto it = watched_.find(id); it != watched_.end()) it->second.sem = sem;
  }

  // Before the descriptor is closed; an edge already taken for it posts nothing more.
  void Remove(unsigned long long id) {
    std::lock_guard lock(mutex_);
    auto it = watched_.find(id);
    if (it == watched_.end()) return;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.fd, nullptr);
    watched_.erase(it);
  }

 private:
  struct Watched {
    int fd;
    HEV sem;
  };

  SemWatcher() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
    if (epoll_ >= 0) std::thread([this] { Run(); }).detach();
  }

  void Run() {
    epoll_event events[32];
    for (;;) {
      const int n = ::epoll_wait(epoll_, events, 32, -1);
      if (n < 0 && errno != EINTR) return;
      std::vector<HEV> posts;
      {
        std::lock_guard lock(mutex_);
        for (int i = 0; i < n; ++i)
          if (auto it = watched_.find(events[i].data.u64); it != watched_.end())
            posts.push_back(it->second.sem);
      }
      for (HEV sem : posts) DosPostEventSem(sem);
    }
  }

  std::mutex mutex_;
  const int epoll_;
  unsigned long long lastId_ = 0;
  std::map<unsigned long long, Watched> watched_;
};

// The ends that have a semaphore, for the state query.
struct AttachedEnds {
  std::mutex mutex;
  std::set<const PipeSemLink*> links;
};
AttachedEnds& Attached() {
  static AttachedEnds* ends = new AttachedEnds;
  return *ends;
}

USHORT Clip(long value) { return USHORT(std::clamp<long>(value, 0, 0xFFFF)); }

}  // namespace

// The registry's lock is taken before a link's own, by the state query too.
PipeSemLink::~PipeSemLink() {
  std::lock_guard registry(Attached().mutex);
  std::lock_guard lock(mutex_);
  if (watchId_) SemWatcher::Instance().Remove(watchId_);
  UnregisterLocked();
}

void PipeSemLink::Attach(HEV sem, ULONG key) {
  std::lock_guard registry(Attached().mutex);
  std::lock_guard lock(mutex_);
  sem_ = sem;
  key_ = key;
  if (sem == 0) {
    if (watchId_) SemWatcher::Instance().Remove(watchId_);
    watchId_ = 0;
    UnregisterLocked();
    return;
  }
  RegisterLocked();
  if (watchId_)
    SemWatcher::Instance().Change(watchId_, sem);
  else if (fd_ >= 0)
    watchId_ = SemWatcher::Instance().Add(fd_, sem);
}

void PipeSemLink::Watch(int fd) {
  std::lock_guard lock(mutex_);
  if (fd == fd_ && (watchId_ != 0 || sem_ == 0)) return;
  if (watchId_) SemWatcher::Instance().Remove(watchId_);
  watchId_ = 0;
  fd_ = fd;
  if (sem_ != 0 && fd >= 0) watchId_ = SemWatcher::Instance().Add(fd, sem_);
}

void PipeSemLink::Unwatch() { Watch(-1); }

void PipeSemLink::RegisterLocked() {
  if (listed_) return;
  Attached().links.insert(this);
  listed_ = true;
}

void PipeSemLink::UnregisterLocked() {
  if (!listed_) return;
  Attached().links.erase(this);
  listed_ = false;
}

void PipeSemLink::AppendStatesLocked(std::vector<PIPESEMSTATE>& states) const {
  if (fd_ < 0) return;
  auto record = [&](BYTE status, long avail) {
    states.push_back(PIPESEMSTATE{status, 0, USHORT(key_), Clip(avail)});
  };
  int waiting = 0;
  if (::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting > 0) record(NPSS_RDATA, waiting);
  pollfd p{fd_, POLLOUT | POLLRDHUP, 0};
  const bool ready = ::poll(&p, 1, 0) > 0;
  if (ready && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
    record(NPSS_CLOSE, 0);
    return;
  }
  int buffer = 0, queued = 0;
  socklen_t size = sizeof buffer;
  if (ready && (p.revents & POLLOUT) &&
      ::getsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &buffer, &size) == 0 &&
      ::ioctl(fd_, SIOCOUTQ, &queued) == 0)
    record(NPSS_WSPACE, long(buffer) - queued);
}

std::vector<PIPESEMSTATE> PipeSemLink::StatesOf(HEV sem) {
  std::vector<PIPESEMSTATE> states;
  std::lock_guard registry(Attached().mutex);
  for (const PipeSemLink* link : Attached().links) {
    std::lock_guard lock(link->mutex_);
    if (link->sem_ == sem) link->AppendStatesLocked(states);
  }
  return states;
}

}  // namespace os2
