// ping.exe: "ping host [size [count]]" runs the host's ping program, found by its
// absolute path, with "-s size -c count -- host"; its code is ping's (0 when a reply
// came). A host without a ping program answers kNotInstalled.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/arguments.h"
#include "common/child_process.h"
#include "os2/errors.h"

namespace {

constexpr int kNotInstalled = 127;
constexpr int kBadParameters = 2;

std::string HostPing() {
  for (const char* path : {"/usr/bin/ping", "/bin/ping", "/usr/sbin/ping", "/sbin/ping"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

bool IsNumber(const std::string& text) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args.size() > 3 || args[0].empty() || args[0][0] == '-' ||
      (args.size() > 1 && !IsNumber(args[1])) || (args.size() > 2 && !IsNumber(args[2]))) {
    os2::shell::WriteText(2, "Usage: ping host [size [count]]\n");
    return kBadParameters;
  }
  const std::string program = HostPing();
  if (program.empty()) {
    os2::shell::WriteText(2, "ping.exe: no ping program is installed on this system.\n");
    return kNotInstalled;
  }
  os2::shell::ChildSpec spec;
  spec.program = program;
  spec.argv = {program};
  if (args.size() > 1) spec.argv.insert(spec.argv.end(), {"-s", args[1]});
  if (args.size() > 2) spec.argv.insert(spec.argv.end(), {"-c", args[2]});
  spec.argv.insert(spec.argv.end(), {"--", args[0]});
  APIRET rc = NO_ERROR;
  const int code = os2::shell::RunChild(spec, rc);
  return rc == NO_ERROR ? code : kNotInstalled;
}
