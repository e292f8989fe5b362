// The running program as the host sees it, read once from /proc/self.
#include "dos/program.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "os2/host.h"

namespace os2 {
namespace {

std::string ReadExePath() {
  char buf[PATH_MAX];
  if (char* resolved = ::realpath("/proc/self/exe", buf)) return resolved;
  return {};
}

// Splits the NUL-terminated arguments: "prog\0a\0\0" gives {"prog", "a", ""}, and dropping the
// first leaves {"a", ""}, so empty arguments survive.
std::vector<std::string> ReadArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    // A last piece without its NUL is still taken.
    if (end == std::string::npos) end = all.size();
    args.emplace_back(all, start, end - start);
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
}

}  // namespace

const std::string& ProgramHostPath() {
  // Initialised on the first call, once even with several threads; later calls return the same
  // string.
  static const std::string path = ReadExePath();
  return path;
}

const std::string& ProgramHostDir() {
  static const std::string dir = [] {
    const std::string& path = ProgramHostPath();
    size_t slash = path.rfind('/');
    // An unknown program path gives an empty directory.
    if (slash == std::string::npos) return std::string();
    // A program directly in the root gives "/", since cutting at the slash would leave nothing.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
  }();
  return dir;
}

const std::vector<std::string>& ProgramArguments() {
  static const std::vector<std::string> args = ReadArguments();
  return args;
}

std::string Os2NameOrHost(const std::string& hostPath) {
  std::string os2Name;
  return Os2PathFromHost(hostPath, os2Name) ? os2Name : hostPath;
}

}  // namespace os2
