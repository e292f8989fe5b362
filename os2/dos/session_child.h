// Starting a session's host process: a pseudo-terminal, fork and exec (never a shell),
// with failures of the start learnt before the call returns.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "base/unique_fd.h"

namespace os2 {

struct ChildSpec {
  std::string program;                             // host path of the program file
  std::vector<std::string> argv;                   // argv[0] first
  std::vector<std::string> env;                    // NAME=VALUE
  std::string workDir;                             // host directory the child starts in
  int stdinFd = -1, stdoutFd = -1, stderrFd = -1;  // -1: the session's terminal
  // Where the child registers its process group before exec (-1: it is not guarded).
  int guardFd = -1;
};

struct LaunchedChild {
  pid_t pid = -1;
  UniqueFd terminal;  // master side of the child's terminal
};

// Starts the child in a session of its own with the terminal as its controlling
// terminal. 0 when the program runs, else the errno of the step that failed (the child
// is then already reaped).
int LaunchChild(const ChildSpec& spec, LaunchedChild& out);

// Closes every descriptor from `first` up (in a child between fork and exec).
void CloseDescriptorsFrom(int first);

}  // namespace os2
