// The guard of related sessions: a small process that outlives the program only long
// enough to end the process groups of the program's related children.
#pragma once
#include <sys/types.h>

#include <mutex>

namespace os2 {

class SessionGuard {
 public:
  static SessionGuard& Instance();

  // The descriptor a child writes its process group to (see ChildSpec::guardFd),
  // starting the guard on first use; -1 when the guard cannot be started.
  int RegistrationFd();
  // The group's leader ended and the rest of the group was killed: the guard must not
  // kill that number later.
  void Forget(pid_t group);

 private:
  SessionGuard() = default;
  std::mutex mutex_;
  int writeFd_ = -1;
};

}  // namespace os2
