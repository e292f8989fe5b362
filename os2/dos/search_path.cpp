// DosSearchPath: the first of a list of directories that holds a file, names compared
// without regard to case.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <string_view>

#include "dos/path_names.h"
#include "os2.h"
#include "os2/host.h"

namespace {

constexpr ULONG kKnownFlags = SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS;

// The full OS/2 name of an existing file or directory, found without regard to case.
bool ProbeName(const std::string& os2Name, std::string& fullName) {
  std::string host;
  if (Os2HostPath(os2Name.c_str(), host) != NO_ERROR) return false;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return false;
  return Os2PathFromHost(host, fullName);
}

// Programs on this host carry no extension: a name ending in ".exe", ".com" or ".cmd"
// that does not exist is looked for without it, as the session start does.
bool Probe(const std::string& os2Name, std::string& fullName) {
  if (ProbeName(os2Name, fullName)) return true;
  if (os2Name.size() <= 4 || os2Name[os2Name.size() - 4] != '.') return false;
  std::string extension = os2Name.substr(os2Name.size() - 3);
  for (char& c : extension) c = os2::AsciiUpper(c);
  if (extension != "EXE" && extension != "COM" && extension != "CMD") return false;
  const std::string stem = os2Name.substr(0, os2Name.size() - 4);
  return !os2::IsSeparator(stem.back()) && stem.back() != ':' && ProbeName(stem, fullName);
}

bool NamesItsDirectory(std::string_view name) {
  return (!name.empty() && os2::IsSeparator(name[0])) || (name.size() >= 2 && name[1] == ':');
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Looks along the ";"-separated list; fullName is the first match.
bool SearchList(std::string_view list, const std::string& file, std::string& fullName) {
  while (!list.empty()) {
    size_t semi = list.find(';');
    std::string_view dir = Trim(list.substr(0, semi));
    list = semi == std::string_view::npos ? std::string_view() : list.substr(semi + 1);
    if (dir.empty()) continue;
    std::string candidate(dir);
    char last = candidate.back();
    if (!os2::IsSeparator(last) && last != ':') candidate += '\\';
    if (Probe(candidate + file, fullName)) return true;
  }
  return false;
}

}  // namespace

APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf) {
  if ((flag & ~kKnownFlags) != 0 || !pszPathOrName || !pszFilename || !*pszFilename || !pBuf)
    return ERROR_INVALID_PARAMETER;
  std::string_view list = pszPathOrName;
  if (flag & SEARCH_ENVIRONMENT) {
    PCSZ value = nullptr;
    if (APIRET rc = DosScanEnv(pszPathOrName, &value); rc != NO_ERROR) return rc;
    list = value;
  }
  const std::string file = pszFilename;
  std::string fullName;
  bool found = false;
  if (NamesItsDirectory(file)) {
    found = Probe(file, fullName);
  } else {
    found = ((flag & SEARCH_CUR_DIRECTORY) && Probe(file, fullName)) ||
            SearchList(list, file, fullName);
  }
  if (!found) return ERROR_FILE_NOT_FOUND;
  if (fullName.size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pBuf, fullName.c_str(), fullName.size() + 1);
  return NO_ERROR;
}
