// The host's processes as /proc shows them, for tests that look for the programs a run
// started. A process can end while it is read: it then reads as gone, never as a failure.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace testsupport {

// The command line of the process with that id, its arguments separated by NULs; "" when
// the process has ended or cannot be read.
inline std::string CommandLineOf(const std::string& pid) {
  std::string line;
  const int fd = ::open(("/proc/" + pid + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return line;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) line.append(buffer, size_t(n));
  ::close(fd);
  return line;
}

}  // namespace testsupport
