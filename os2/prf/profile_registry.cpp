/*
 * Hands out numbered handles on profile files and opens the user and system profiles on demand.
 * Open and Shared both go through Share, which resolves a host path to its real path and gives
 * back the one live ProfileFile for it. handles_, user_ and system_ own the files, while files_
 * only watches them through weak pointers. Open, Close, Find and Shared take mutex_; Share and
 * NextHandle expect it held and must not lock it again.
 */
#include "prf/profile_registry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "os2/errors.h"
#include "os2/host.h"
#include "os2/prf.h"

namespace os2::prf {

namespace {

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// $XDG_CONFIG_HOME/os2, with the default of the XDG rules when it is unset or relative.
std::string ConfigDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string base = config && config[0] == '/' ? config : HomeDirectory() + "/.config";
  return base + "/os2";
}

// Makes the directories of an OS/2 file name that do not exist yet, one at a time, since
// a name can only be found for a file whose directory exists.
void MakeDirectoriesOf(std::string_view name) {
  // "C:\OS2\OS2.INI" tries "C:" and then "C:\OS2"; the last part has no separator after it, so it
  // is not made. A failing mkdir is passed over, as it also fails for a directory that exists.
  for (std::size_t sep = name.find_first_of("\\/"); sep != std::string_view::npos;
       sep = name.find_first_of("\\/", sep + 1)) {
    std::string host;
    if (Os2HostPath(std::string(name.substr(0, sep)).c_str(), host, true) == NO_ERROR)
      ::mkdir(host.c_str(), 0700);
  }
}

// A profile named by an environment variable: a host path, or an OS/2 name ("C:\OS2\OS2.INI").
std::string HostPathOfSetting(const char* value) {
  if (value[0] == '/') return value;
  MakeDirectoriesOf(value);
  std::string host;
  return Os2HostPath(value, host, true) == NO_ERROR ? host : std::string();
}

}  // namespace

ProfileRegistry& ProfileRegistry::Instance() {
  static ProfileRegistry registry;
  return registry;
}

std::shared_ptr<ProfileFile> ProfileRegistry::Share(const std::string& hostPath,
                                                    bool makeDirectory) {
  std::string realPath;
  if (!ProfileFile::Prepare(hostPath, makeDirectory, realPath)) return nullptr;
  std::shared_ptr<ProfileFile> file = files_[realPath].lock();
  if (!file) {
    file = std::make_shared<ProfileFile>(realPath);
    files_[realPath] = file;
  }
  if (file->Check()) return file;
  // Our own reference has to go first, or expired() could not be true. The entry stays when a
  // handle or a slot still holds the file.
  file.reset();
  if (files_[realPath].expired()) files_.erase(realPath);
  return nullptr;
}

HINI ProfileRegistry::NextHandle() {
  for (;;) {
    ++lastHandle_;
    const HINI h = lastHandle_;
    // These values have meanings of their own to callers, so the counter steps over them, as it
    // does over handles still open after it wraps.
    if (h == NULLHANDLE || h == HINI_USERPROFILE || h == HINI_SYSTEMPROFILE) continue;
    if (!handles_.count(h)) return h;
  }
}

HINI ProfileRegistry::Open(const std::string& hostPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<ProfileFile> file = Share(hostPath, false);
  if (!file) return NULLHANDLE;
  const HINI h = NextHandle();
  handles_[h] = std::move(file);
  return h;
}

bool ProfileRegistry::Close(HINI hini) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = handles_.find(hini);
  if (it == handles_.end()) return false;
  // Copied, because erasing the handle may destroy the file that owns the string.
  const std::string path = it->second->Path();
  handles_.erase(it);
  if (auto f = files_.find(path); f != files_.end() && f->second.expired()) files_.erase(f);
  return true;
}

std::shared_ptr<ProfileFile> ProfileRegistry::Find(HINI hini) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = handles_.find(hini);
  return it == handles_.end() ? nullptr : it->second;
}

std::shared_ptr<ProfileFile> ProfileRegistry::Shared(std::shared_ptr<ProfileFile>& slot,
                                                     const char* variable, const char* fileName) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A failed open leaves the slot null, so the next call reads the variable and tries again; once
  // filled, the slot ignores later changes to the variable.
  if (!slot) {
    const char* value = std::getenv(variable);
    const std::string path =
        value && *value ? HostPathOfSetting(value) : ConfigDirectory() + "/" + fileName;
    slot = Share(path, true);
  }
  return slot;
}

std::shared_ptr<ProfileFile> ProfileRegistry::User() {
  return Shared(user_, "USER_INI", "OS2.INI");
}

std::shared_ptr<ProfileFile> ProfileRegistry::System() {
  return Shared(system_, "SYSTEM_INI", "OS2SYS.INI");
}

}  // namespace os2::prf
