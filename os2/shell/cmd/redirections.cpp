/*
 * Redirects a command's streams by opening files and storing their descriptors in the caller's
 * Streams. Apply works from left to right, each step seeing the results of those before it. The
 * object owns the opened descriptors and closes them when destroyed, so it must outlive the
 * command that uses the streams.
 */
#include "cmd/redirections.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/arguments.h"
#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "os2/host.h"

namespace os2::cmd {
namespace {

int& StreamOf(Streams& streams, int handle) {
  return handle == 0 ? streams.in : handle == 1 ? streams.out : streams.err;
}

bool IsConsole(const std::string& name) {
  return EqualsIgnoreCase(name, "con") || EqualsIgnoreCase(name, "con:");
}

}  // namespace

OpenRedirections::~OpenRedirections() {
  for (int fd : owned_) ::close(fd);
}

bool OpenRedirections::Apply(const std::vector<Redirection>& redirections, Streams& streams,
                             std::string& error) {
  const Streams original = streams;
  for (const Redirection& r : redirections) {
    int& stream = StreamOf(streams, r.handle);
    if (r.kind == Redirection::Kind::Duplicate) {
      // Copies the destination as it is now: "1>f 2>&1" sends both to f, while "2>&1 1>f" leaves
      // errors on the earlier output.
      stream = StreamOf(streams, r.from);
      continue;
    }
    if (IsConsole(r.target)) {
      stream = r.handle == 0 ? original.in : r.handle == 1 ? original.out : original.err;
      continue;
    }
    int flags = O_CLOEXEC;
    switch (r.kind) {
      case Redirection::Kind::Read:
        flags |= O_RDONLY;
        break;
      case Redirection::Kind::Append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
      default:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    }
    std::string host = "/dev/null";
    if (!shell::IsNullDevice(r.target)) {
      const std::string name = shell::Os2Argument(r.target);
      if (APIRET rc = Os2HostPath(name.c_str(), host, r.kind != Redirection::Kind::Read);
          rc != NO_ERROR) {
        error = shell::SystemMessage(rc) + "\n";
        return false;
      }
    }
    int fd = ::open(host.c_str(), flags, 0666);
    if (fd < 0) {
      error = shell::SystemMessage(ApiretFromErrno(errno)) + "\n";
      return false;
    }
    // Recorded at once, so the descriptor is closed even if a later redirection fails or replaces
    // this stream.
    owned_.push_back(fd);
    stream = fd;
  }
  return true;
}

}  // namespace os2::cmd
