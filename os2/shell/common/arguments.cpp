#include "common/arguments.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "dos/path_names.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace os2::shell {

std::string Os2Argument(const std::string& arg) {
  if (arg.size() < 2 || arg[0] != '/') return arg;
  std::string name;
  const size_t slash = arg.rfind('/');
  // A last component with a wildcard is a pattern, which stays as it is: the drive form
  // would name a file of those characters.
  const bool pattern = arg.find_first_of("*?", slash + 1) != std::string::npos;
  if (!pattern && Os2PathFromHost(arg, name)) return name;
  const std::string parent = slash == 0 ? "/" : arg.substr(0, slash);
  if (!Os2PathFromHost(parent, name)) return arg;
  if (name.empty() || name.back() != '\\') name += '\\';
  return name + arg.substr(slash + 1);
}

bool IsNullDevice(std::string_view name) {
  std::string upper;
  for (char c : name) upper += c == '/' ? '\\' : AsciiUpper(c);
  return upper == "NUL" || upper == "NUL:" || upper == "\\DEV\\NUL";
}

std::string SystemMessage(APIRET rc) {
  const char* text = nullptr;
  switch (rc) {
    case ERROR_FILE_NOT_FOUND:
      text = "The system cannot find the file specified.";
      break;
    case ERROR_PATH_NOT_FOUND:
      text = "The system cannot find the path specified.";
      break;
    case ERROR_ACCESS_DENIED:
      text = "Access is denied.";
      break;
    case ERROR_SHARING_VIOLATION:
      text = "The process cannot access the file because it is being used by another process.";
      break;
    case ERROR_DISK_FULL:
      text = "There is not enough space on the disk.";
      break;
    case ERROR_INVALID_NAME:
      text = "The file name, directory name, or volume label syntax is incorrect.";
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      text = "The file name or extension is too long.";
      break;
    case ERROR_INVALID_DRIVE:
      text = "The system cannot find the drive specified.";
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
      text = "Not enough storage is available to process this command.";
      break;
    default:
      text = "A system error occurred.";
      break;
  }
  char head[16];
  std::snprintf(head, sizeof head, "SYS%04u: ", unsigned(rc % 10000));
  return std::string(head) + text;
}

void WriteText(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(size_t(n));
  }
}

}  // namespace os2::shell
