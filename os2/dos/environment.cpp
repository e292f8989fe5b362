// DosScanEnv over an OS/2-form snapshot of the host environment. PATH and LIBPATH
// become drive paths; COMSPEC names the layer's command processor; TMP, TEMP and
// XDG_CONFIG_HOME name the user's temporary and settings folders in drive form.
#include "dos/environment.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "dos/program.h"
#include "os2.h"
#include "os2/host.h"

extern char** environ;

namespace os2 {
namespace {

bool IsOs2Absolute(std::string_view entry) {
  return entry.size() >= 2 && entry[1] == ':' &&
         ((entry[0] >= 'A' && entry[0] <= 'Z') || (entry[0] >= 'a' && entry[0] <= 'z'));
}

std::string_view ValueOf(std::string_view entry) {
  size_t eq = entry.find('=');
  return eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
}

std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// COMSPEC as the host gives it (a host path becomes an OS/2 name), else "cmd.exe" in
// the program's directory.
std::string CommandProcessor(const char* hostValue) {
  if (hostValue && *hostValue) {
    if (hostValue[0] != '/') return hostValue;
    return Os2NameOrHost(hostValue);
  }
  std::string dir;
  if (!Os2PathFromHost(ProgramHostDir(), dir)) return "cmd.exe";
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir + "cmd.exe";
}

std::string LibraryPath() {
  if (const char* libpath = std::getenv("LIBPATH")) {
    return Os2DirectoryList(libpath, IsOs2Absolute(libpath) ? ';' : ':');
  }
  std::string hostList;
  if (const char* ld = std::getenv("LD_LIBRARY_PATH")) hostList = ld;
  if (!ProgramHostDir().empty()) {
    if (!hostList.empty()) hostList += ':';
    hostList += ProgramHostDir();
  }
  return Os2DirectoryList(hostList, ':');
}

// A host directory in drive form; "" when it is not an absolute host path no drive holds.
std::string DriveFormOf(const std::string& host) {
  std::string os2Name;
  if (host.empty() || host[0] != '/' || !Os2PathFromHost(host, os2Name)) return "";
  return os2Name;
}

// The user's temporary folder: TMPDIR as the host's programs take it, else /tmp.
std::string TemporaryFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = DriveFormOf(tmpdir ? tmpdir : "");
  return folder.empty() ? DriveFormOf("/tmp") : folder;
}

// The user's settings folder by the XDG rules: XDG_CONFIG_HOME, else ~/.config.
std::string SettingsFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (std::string folder = DriveFormOf(config ? config : ""); !folder.empty()) return folder;
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? DriveFormOf(std::string(home) + "/.config") : "";
}

// Entries whose host value is a folder the program reads in drive form.
bool IsFolderVariable(std::string_view name) {
  return name == "TMP" || name == "TEMP" || name == "XDG_CONFIG_HOME";
}

std::vector<char> BuildBlock() {
  std::vector<std::string> entries;
  bool sawComspec = false;
  bool sawLibpath = false;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry = *e;
    std::string_view name = NameOf(entry);
    if (name.empty() || name.size() == entry.size()) continue;
    if (name == "PATH") {
      entries.push_back("PATH=" + Os2DirectoryList(std::string(ValueOf(entry)), ':'));
    } else if (name == "LIBPATH") {
      entries.push_back("LIBPATH=" + LibraryPath());
      sawLibpath = true;
    } else if (name == "COMSPEC") {
      entries.push_back("COMSPEC=" + CommandProcessor(std::string(ValueOf(entry)).c_str()));
      sawComspec = true;
    } else if (IsFolderVariable(name)) {
      continue;  // given in drive form below
    } else {
      entries.emplace_back(entry);
    }
  }
  if (!sawLibpath) entries.push_back("LIBPATH=" + LibraryPath());
  if (!sawComspec) entries.push_back("COMSPEC=" + CommandProcessor(nullptr));
  // A host TMP or TEMP of its own wins over TMPDIR for that name.
  for (const char* name : {"TMP", "TEMP"}) {
    const char* host = std::getenv(name);
    std::string folder = DriveFormOf(host ? host : "");
    if (folder.empty()) folder = TemporaryFolder();
    if (!folder.empty()) entries.push_back(std::string(name) + "=" + folder);
  }
  if (std::string folder = SettingsFolder(); !folder.empty())
    entries.push_back("XDG_CONFIG_HOME=" + folder);

  std::vector<char> block;
  for (const std::string& entry : entries) {
    block.insert(block.end(), entry.begin(), entry.end());
    block.push_back('\0');
  }
  block.push_back('\0');
  if (entries.empty()) block.push_back('\0');
  return block;
}

// The snapshots taken so far; the last one is current. Older ones are kept so that a
// value handed out before a reload stays readable.
class Snapshots {
 public:
  static Snapshots& Instance() {
    static Snapshots* instance = new Snapshots;
    return *instance;
  }

  const char* Current() {
    std::lock_guard lock(mutex_);
    if (blocks_.empty()) blocks_.push_back(std::make_unique<std::vector<char>>(BuildBlock()));
    return blocks_.back()->data();
  }

  void Reload() {
    auto block = std::make_unique<std::vector<char>>(BuildBlock());
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::move(block));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::vector<char>>> blocks_;
};

}  // namespace

std::string Os2DirectoryList(const std::string& list, char hostSeparator) {
  std::string result;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(hostSeparator, start);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(start, end - start);
    start = end + 1;
    std::string os2Entry;
    if (IsOs2Absolute(entry)) {
      os2Entry = entry;
    } else if (!entry.empty() && entry[0] == '/') {
      if (!Os2PathFromHost(entry, os2Entry)) continue;
    } else {
      continue;
    }
    if (!result.empty()) result += ';';
    result += os2Entry;
  }
  return result;
}

const char* EnvironmentBlock() { return Snapshots::Instance().Current(); }

void ReloadEnvironment() { Snapshots::Instance().Reload(); }

}  // namespace os2

APIRET DosScanEnv(PCSZ pszName, PCSZ* ppszValue) {
  if (!pszName || !ppszValue || !*pszName) return ERROR_INVALID_PARAMETER;
  std::string_view wanted = pszName;
  for (const char* entry = os2::EnvironmentBlock(); *entry; entry += std::strlen(entry) + 1) {
    std::string_view view = entry;
    if (view.size() > wanted.size() && view[wanted.size()] == '=' &&
        view.substr(0, wanted.size()) == wanted) {
      *ppszValue = entry + wanted.size() + 1;
      return NO_ERROR;
    }
  }
  return ERROR_ENVVAR_NOT_FOUND;
}

void Os2ReloadEnvironment() { os2::ReloadEnvironment(); }
