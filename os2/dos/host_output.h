// Host programs run by argument vector, never through a shell: what every run shares,
// and a run for what the program writes.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace os2 {

// The argument vector as posix_spawn takes it: pointers into argv, then a null.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv);
// Waits for the child to end: its exit code, or -1 when a signal ended it or it cannot be
// waited for.
int WaitExit(pid_t pid);
// Starts argv[0] (found along PATH) with every signal unblocked, its standard input,
// output and error on the descriptors given (-1: /dev/null) and the environment given
// (null: this process's). The child's pid, or -1 with errno as posix_spawnp set it.
pid_t SpawnWithStreams(const std::vector<std::string>& argv, int in, int out, int err,
                       char* const* environment = nullptr);

// Runs argv[0] (found along PATH) in the C locale, its standard input and error on
// /dev/null, and returns what it wrote to standard output; nothing when it is missing,
// ended with another code than 0, or still ran after timeoutMs (it is killed then).
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv, int timeoutMs);

}  // namespace os2
