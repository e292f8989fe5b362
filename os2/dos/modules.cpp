// Modules: host shared objects opened by file name. A name without a directory is
// looked for (without regard to case, ".dll" added when it has no extension) in the
// program's directory, then along LIBPATH. Loading one file twice gives the same handle.
#include "dos/modules.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "dos/path_names.h"
#include "dos/program.h"
#include "os2.h"
#include "os2/host.h"

namespace os2 {
namespace {

// Doubles as the floor for table handles: numbering starts one above it, so 0 and this value are
// never keys in the table, and DosFreeModule answers ERROR_INVALID_HANDLE for both.
constexpr HMODULE kProgramModule = 1;

struct Module {
  void* host = nullptr;
  std::string hostPath;  // symbolic links resolved
  // Counts successful DosLoadModule calls not yet matched by DosFreeModule. The entry holds a
  // single dlopen reference however high this goes.
  ULONG uses = 0;
};

class ModuleTable {
 public:
  static ModuleTable& Instance() {
    // Allocated once and never deleted, so the table and its mutex stay usable while static
    // destructors run at exit.
    static auto* table = new ModuleTable;
    return *table;
  }

  std::mutex mutex;
  std::map<HMODULE, Module> modules;
  HMODULE next = kProgramModule + 1;  // handles are never given twice

  void* ProgramHost() {
    // A null file name makes dlopen answer the main program. The static is initialised once,
    // thread-safely, so no caller needs the mutex for it.
    static void* self = ::dlopen(nullptr, RTLD_NOW);
    return self;
  }
};

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file in a host directory whose name equals fileName without regard to case.
std::optional<std::string> FindInHostDir(const std::string& dir, const std::string& fileName) {
  if (dir.empty()) return std::nullopt;
  std::string base = dir.back() == '/' ? dir : dir + '/';
  // An exact match wins over other spellings and saves the directory scan.
  if (IsRegularFile(base + fileName)) return base + fileName;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(d.get())) {
    std::string_view name = e->d_name;
    // Of several spellings the smallest in byte order is kept, so the answer does not depend on
    // readdir's order: for "foo.dll", "FOO.DLL" beats "Foo.dll".
    if (EqualsIgnoreCase(name, fileName) && IsRegularFile(base + std::string(name)) &&
        (!best || name < *best))
      best = std::string(name);
  }
  if (!best) return std::nullopt;
  return base + *best;
}

bool HasDirectory(std::string_view name) {
  // A colon counts too, so "C:foo" goes through path translation and not through the search.
  return name.find_first_of("\\/:") != std::string_view::npos;
}

std::string_view BaseName(std::string_view path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool HasExtension(std::string_view name) {
  // Only the last component is examined: "lib.d\foo" has no extension.
  return BaseName(name).find('.') != std::string_view::npos;
}

std::string_view Stem(std::string_view name) {
  std::string_view base = BaseName(name);
  // Cuts at the last dot, so "a.b.dll" gives "a.b"; without a dot, rfind answers npos and the
  // whole name stays.
  return base.substr(0, base.rfind('.'));
}

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// The host file of a module name, or nullopt.
std::optional<std::string> Locate(const std::string& name) {
  // A name with a directory is taken as written: no ".dll" is added and the case-insensitive scan
  // is not used here.
  if (HasDirectory(name)) {
    std::string host;
    if (Os2HostPath(name.c_str(), host) != NO_ERROR || !IsRegularFile(host)) return std::nullopt;
    return host;
  }
  std::string fileName = HasExtension(name) ? name : name + ".dll";
  if (auto found = FindInHostDir(ProgramHostDir(), fileName)) return found;
  PCSZ libpath = nullptr;
  if (DosScanEnv("LIBPATH", &libpath) != NO_ERROR) return std::nullopt;
  std::string_view list = libpath;
  while (!list.empty()) {
    size_t semi = list.find(';');
    std::string entry(list.substr(0, semi));
    // Without a further semicolon the list becomes empty, which ends the loop after this entry.
    list = semi == std::string_view::npos ? std::string_view() : list.substr(semi + 1);
    std::string hostDir;
    // An empty or untranslatable entry is skipped, not fatal: in "C:\A;;D:\B" the search still
    // reaches D:\B.
    if (entry.empty() || Os2HostPath(entry.c_str(), hostDir) != NO_ERROR) continue;
    if (auto found = FindInHostDir(hostDir, fileName)) return found;
  }
  return std::nullopt;
}

void CopyName(PSZ dest, ULONG size, std::string_view name) {
  // A zero size must leave here, because size - 1 below would wrap around. Otherwise the name is
  // cut to fit: size 4 turns "FOOBAR" into "FOO" and a terminator.
  if (!dest || size == 0) return;
  size_t n = std::min<size_t>(name.size(), size - 1);
  std::memcpy(dest, name.data(), n);
  dest[n] = '\0';
}

// The module the host could not load: a dependency when the loader names another file.
std::string FailingModule(const std::string& requested, const std::string& hostPath) {
  // dlerror clears the message it returns, so this must be the first call to it after the failed
  // dlopen.
  const char* error = ::dlerror();
  if (!error) return requested;
  std::string_view text = error;
  // The loader's text is expected to start with a file name and ": ". "libx.so: cannot open"
  // yields "libx"; text without that separator, or naming the requested file itself, falls back to
  // the requested name.
  std::string_view file = text.substr(0, text.find(": "));
  if (file.empty() || file == hostPath || file.size() == text.size()) return requested;
  return std::string(Stem(file));
}

}  // namespace

HMODULE ProgramModule() { return kProgramModule; }

void* HostModuleHandle(HMODULE hmod) {
  ModuleTable& table = ModuleTable::Instance();
  if (hmod == 0 || hmod == kProgramModule) return table.ProgramHost();
  std::lock_guard lock(table.mutex);
  auto it = table.modules.find(hmod);
  return it == table.modules.end() ? nullptr : it->second.host;
}

}  // namespace os2

APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod) {
  if (!pszModname || !*pszModname || !phmod) return ERROR_INVALID_PARAMETER;
  const std::string name = pszModname;
  auto file = os2::Locate(name);
  if (!file) {
    os2::CopyName(pszName, cbName, name);
    return ERROR_FILE_NOT_FOUND;
  }
  // The resolved path is the module's identity, so two symbolic links to one file share one
  // handle.
  const std::string hostPath = os2::RealPath(*file);
  auto& table = os2::ModuleTable::Instance();
  // Answers the handle of a module already loaded from this file, counting one more use.
  auto reuse = [&]() -> bool {
    // The caller must hold the table's mutex, since this walks the map and changes a count.
    for (auto& [hmod, module] : table.modules) {
      if (module.hostPath != hostPath) continue;
      ++module.uses;
      *phmod = hmod;
      return true;
    }
    return false;
  };
  {
    std::lock_guard lock(table.mutex);
    if (reuse()) return NO_ERROR;
  }
  // Opened without the table's lock: the module's constructors may load modules too.
  void* host = ::dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!host) {
    os2::CopyName(pszName, cbName, os2::FailingModule(name, hostPath));
    return ERROR_MOD_NOT_FOUND;
  }
  {
    std::lock_guard lock(table.mutex);
    // The lock was free during dlopen, so another thread may have added the same file; a second
    // entry would give one file two handles.
    if (!reuse()) {
      HMODULE hmod = table.next++;
      table.modules.emplace(hmod, os2::Module{host, hostPath, 1});
      *phmod = hmod;
      return NO_ERROR;
    }
  }
  ::dlclose(host);  // another thread loaded the same file meanwhile
  return NO_ERROR;
}

APIRET DosFreeModule(HMODULE hmod) {
  auto& table = os2::ModuleTable::Instance();
  void* toClose = nullptr;
  {
    std::lock_guard lock(table.mutex);
    auto it = table.modules.find(hmod);
    if (it == table.modules.end()) return ERROR_INVALID_HANDLE;
    // The last use removes the entry under the lock, but dlclose waits until it is released: the
    // module's destructors may call these functions, and the mutex is not recursive.
    if (--it->second.uses == 0) {
      toClose = it->second.host;
      table.modules.erase(it);
    }
  }
  if (toClose) ::dlclose(toClose);
  return NO_ERROR;
}

APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
  if (!ppfn) return ERROR_INVALID_PARAMETER;
  void* host = os2::HostModuleHandle(hmod);
  if (!host) return ERROR_INVALID_HANDLE;
  if (ordinal != 0) return ERROR_PROC_NOT_FOUND;  // host objects export by name only
  if (!pszName || !*pszName) return ERROR_INVALID_PARAMETER;
  void* symbol = ::dlsym(host, pszName);
  if (!symbol) return ERROR_PROC_NOT_FOUND;
  *ppfn = reinterpret_cast<PFN>(symbol);
  return NO_ERROR;
}

APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch) {
  if (!pch) return ERROR_INVALID_PARAMETER;
  std::string hostPath;
  if (hmod == 0 || hmod == os2::ProgramModule()) {
    hostPath = os2::ProgramHostPath();
  } else {
    auto& table = os2::ModuleTable::Instance();
    std::lock_guard lock(table.mutex);
    auto it = table.modules.find(hmod);
    if (it == table.modules.end()) return ERROR_INVALID_HANDLE;
    hostPath = it->second.hostPath;
  }
  std::string name;
  if (!Os2PathFromHost(hostPath, name)) return ERROR_INVALID_NAME;
  // The terminator needs room as well: an 8-character name needs cbName of at least 9. A short
  // buffer is left untouched.
  if (name.size() + 1 > cbName) return ERROR_BAD_LENGTH;
  std::memcpy(pch, name.c_str(), name.size() + 1);
  return NO_ERROR;
}

APIRET DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod) {
  if (!pszModname || !*pszModname || !phmod) return ERROR_INVALID_PARAMETER;
  const std::string name = pszModname;
  // Stays empty for a name without a directory, which makes the comparison below use file names
  // only.
  std::string wantedPath;
  if (os2::HasDirectory(name)) {
    std::string host;
    if (Os2HostPath(name.c_str(), host) != NO_ERROR) return ERROR_MOD_NOT_FOUND;
    // Resolved the same way as in DosLoadModule, so the strings can be compared directly.
    wantedPath = os2::RealPath(host);
  }
  auto matches = [&](const std::string& hostPath) {
    if (!wantedPath.empty()) return hostPath == wantedPath;
    std::string_view base = os2::BaseName(hostPath);
    // "foo" matches a loaded Foo.dll by its stem, while "foo.dll" must equal the full file name
    // apart from case.
    return os2::HasExtension(name) ? os2::EqualsIgnoreCase(base, name)
                                   : os2::EqualsIgnoreCase(os2::Stem(base), name);
  };
  if (matches(os2::ProgramHostPath())) {
    *phmod = os2::ProgramModule();
    return NO_ERROR;
  }
  auto& table = os2::ModuleTable::Instance();
  std::lock_guard lock(table.mutex);
  // The map runs in handle order, so among equal file names from different directories the lowest
  // handle answers. The use count is not raised, so the caller owes no DosFreeModule.
  for (const auto& [hmod, module] : table.modules) {
    if (matches(module.hostPath)) {
      *phmod = hmod;
      return NO_ERROR;
    }
  }
  return ERROR_MOD_NOT_FOUND;
}
