#include "common/find_files.h"

#include <sys/stat.h>

#include "os2.h"
#include "os2/host.h"

namespace os2::shell {

std::string DirectoryPart(const std::string& name) {
  const size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

namespace {

bool StatOf(const std::string& name, struct stat& st) {
  std::string host;
  return Os2HostPath(name.c_str(), host) == NO_ERROR && ::stat(host.c_str(), &st) == 0;
}

}  // namespace

bool IsExistingDirectory(const std::string& name) {
  struct stat st;
  return StatOf(name, st) && S_ISDIR(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return StatOf(a, sa) && StatOf(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

APIRET FindFiles(const std::string& pattern, ULONG attributes, std::vector<FoundFile>& found) {
  found.clear();
  const std::string directory = DirectoryPart(pattern);
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF3L buffer{};
  ULONG count = 1;
  APIRET rc = DosFindFirst(pattern.c_str(), &dir, attributes, &buffer, sizeof buffer, &count,
                           FIL_STANDARDL);
  if (rc == ERROR_NO_MORE_FILES || rc == ERROR_FILE_NOT_FOUND) return NO_ERROR;
  if (rc != NO_ERROR) return rc;
  while (rc == NO_ERROR && count == 1) {
    const std::string name(buffer.achName, buffer.cchName);
    if (name != "." && name != "..")
      found.push_back({name, directory + name, buffer.attrFile, buffer.cbFile,
                       buffer.fdateLastWrite, buffer.ftimeLastWrite});
    count = 1;
    rc = DosFindNext(dir, &buffer, sizeof buffer, &count);
  }
  DosFindClose(dir);
  return rc == NO_ERROR || rc == ERROR_NO_MORE_FILES ? NO_ERROR : rc;
}

}  // namespace os2::shell
