// Readiness of threads as the kernel sees it: a test that needs another thread to be in
// its wait (on a semaphore, a queue, a message) before it goes on waits until that thread
// is blocked, instead of sleeping for a while and hoping.
#pragma once
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/wait.h"

namespace testsupport {

// The kernel's id of the calling thread.
inline pid_t ThisThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// What /proc tells of a thread of this process: whether it sleeps in the kernel (a wait
// on a futex, a read), and how often it has been switched out so far.
struct ThreadState {
  bool blocked = false;
  std::string switches;
  bool operator==(const ThreadState&) const = default;
};

inline ThreadState StateOf(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/status");
  ThreadState state;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("State:")) state.blocked = line.find("S (sleeping)") != std::string::npos;
    if (line.find("ctxt_switches:") != std::string::npos) state.switches += line;
  }
  return state;
}

// Waits until every one of the threads has slept through the same stretch of time, not
// run once in it. Threads that take one lock cannot all do that while one of them holds
// it, so each has then reached the wait that only the test will end.
inline bool WaitUntilBlocked(const std::vector<pid_t>& tids,
                             std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  std::vector<ThreadState> before;
  return WaitUntil(
      [&] {
        std::vector<ThreadState> now;
        bool blocked = true;
        for (pid_t tid : tids) {
          now.push_back(tid == 0 ? ThreadState{} : StateOf(tid));
          blocked = blocked && now.back().blocked;
        }
        const bool slept = blocked && now == before;
        before = blocked ? now : std::vector<ThreadState>{};
        return slept;
      },
      limit, std::chrono::milliseconds(2));
}

}  // namespace testsupport
