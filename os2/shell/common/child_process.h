// Host programs started by the command processor and the system programs: always by
// argument vector, never through a shell.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "os2/base.h"

namespace os2::shell {

struct ChildSpec {
  std::string program;                    // host path of the program file
  std::vector<std::string> argv;          // argv[0] on
  int stdIn = 0, stdOut = 1, stdErr = 2;  // descriptors of ours the child gets as 0, 1, 2
  std::string hostDirectory;              // working directory; "" keeps ours
  bool detached = false;                  // a session of its own, standard handles on /dev/null
};

// Starts the child; NO_ERROR with its process id, or the OS/2 code of the failure.
APIRET StartChild(const ChildSpec& spec, pid_t& pid);

// Waits for a child of ours; its exit code, or 128 + the signal that ended it.
int WaitChild(pid_t pid);

// A program that ends within this time of its start has ended at once: it did not take
// up its work (an editor without a terminal, a windowed program without a display).
inline constexpr int kEndedAtOnceMs = 1500;

// Waits at most timeoutMs for a child of ours: its code as WaitChild gives it once it has
// ended, nothing while it still runs (it is left to run and is not waited for again).
std::optional<int> WaitChildFor(pid_t pid, int timeoutMs);

// Starts and waits: the child's code, or -1 with rc set when it did not start.
int RunChild(const ChildSpec& spec, APIRET& rc);

}  // namespace os2::shell
