// DosFindFirst, DosFindNext, DosFindClose: the names of a directory taken when the search
// starts, filtered by OS/2's wildcard and attribute rules as they are handed out. Os2Folder:
// the same entries for a walk over folders, each folder read once through its descriptor.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/unique_fd.h"
#include "dos/file_status.h"
#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "dos/wildcard.h"
#include "os2/dosfile.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace os2 {
namespace {

constexpr ULONG kMayHaveBits = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
constexpr ULONG kAttributeBits =
    FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;
constexpr size_t kMaxSearches = 0x10000;

ULONG MustHave(ULONG wanted) { return (wanted >> 8) & kAttributeBits; }
ULONG MayHave(ULONG wanted) { return (wanted | MustHave(wanted)) & kMayHaveBits; }

// Normal, read-only and archived files are always found; hidden, system and directory
// entries only when asked for; each MUST_HAVE bit (which also asks) requires its attribute.
bool AttributesWanted(ULONG entry, ULONG wanted) {
  const ULONG mustHave = MustHave(wanted);
  return (entry & kMayHaveBits & ~MayHave(wanted)) == 0 && (entry & mustHave) == mustHave;
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
}

// The order in which a search hands out names: without regard to case, then by bytes.
bool ListedBefore(std::string_view a, std::string_view b) {
  return LessIgnoringCase(a, b) || (!LessIgnoringCase(b, a) && a < b);
}

template <typename Buffer>
size_t EntrySize(size_t nameLength) {
  return offsetof(Buffer, achName) + nameLength + 1;
}

template <typename Buffer>
void WriteEntry(unsigned char* at, const HostStatus& st, const std::string& name) {
  Buffer entry{};
  FILESTATUS3L status;
  FillStatus(st, name, status);
  entry.fdateCreation = status.fdateCreation;
  entry.ftimeCreation = status.ftimeCreation;
  entry.fdateLastAccess = status.fdateLastAccess;
  entry.ftimeLastAccess = status.ftimeLastAccess;
  entry.fdateLastWrite = status.fdateLastWrite;
  entry.ftimeLastWrite = status.ftimeLastWrite;
  if constexpr (std::is_same_v<Buffer, FILEFINDBUF3>) {
    FILESTATUS3 narrow;
    FillStatus(st, name, narrow);
    entry.cbFile = narrow.cbFile;
    entry.cbFileAlloc = narrow.cbFileAlloc;
  } else {
    entry.cbFile = status.cbFile;
    entry.cbFileAlloc = status.cbFileAlloc;
  }
  entry.attrFile = status.attrFile;
  entry.cchName = static_cast<UCHAR>(name.size());
  std::memcpy(entry.achName, name.data(), name.size());
  std::memcpy(at, &entry, EntrySize<Buffer>(name.size()));  // the caller's buffer may be unaligned
}

void ChainEntry(unsigned char* at, ULONG offsetToNext) {
  std::memcpy(at, &offsetToNext, sizeof offsetToNext);
}

// An entry of a search: its name on the host and in drive form.
struct Listed {
  std::string host, name;
};

struct Found {
  std::string name;
  HostStatus status;
};

// One search: the names taken at its start and how far it has come.
class Search {
 public:
  Search(std::string dir, std::vector<Listed> names, ULONG attributes, ULONG level)
      : dir_(std::move(dir)), names_(std::move(names)), attributes_(attributes), level_(level) {}

  // Fills the buffer with up to *count entries; an entry that does not fit stays for the
  // next call.
  APIRET Fill(PVOID buffer, ULONG size, PULONG count) {
    std::lock_guard lock(mutex_);
    auto* out = static_cast<unsigned char*>(buffer);
    ULONG written = 0;
    size_t offset = 0, previous = 0;
    bool overflow = false;
    while (written < *count) {
      const Found* found = Current();
      if (!found) break;
      const size_t need = level_ == FIL_STANDARD ? EntrySize<FILEFINDBUF3>(found->name.size())
                                                 : EntrySize<FILEFINDBUF3L>(found->name.size());
      if (offset + need > size) {
        overflow = written == 0;
        break;
      }
      if (level_ == FIL_STANDARD)
        WriteEntry<FILEFINDBUF3>(out + offset, found->status, found->name);
      else
        WriteEntry<FILEFINDBUF3L>(out + offset, found->status, found->name);
      if (written) ChainEntry(out + previous, ULONG(offset - previous));
      previous = offset;
      offset = (offset + need + 3) & ~size_t(3);
      ++written;
      current_.reset();
    }
    if (written == 0) return overflow ? ERROR_BUFFER_OVERFLOW : ERROR_NO_MORE_FILES;
    *count = written;
    return NO_ERROR;
  }

 private:
  // The next entry that passes the attribute rules, skipping names gone meanwhile.
  const Found* Current() {
    while (!current_ && next_ < names_.size()) {
      const Listed& entry = names_[next_++];
      Found found{entry.name, {}};
      if (StatHostPath(JoinHostPath(dir_, {entry.host}), found.status) != 0) continue;
      if (AttributesWanted(AttributesOf(found.status, entry.host), attributes_))
        current_ = std::move(found);
    }
    return current_ ? &*current_ : nullptr;
  }

  std::mutex mutex_;
  std::string dir_;
  std::vector<Listed> names_;
  size_t next_ = 0;
  std::optional<Found> current_;
  ULONG attributes_;
  ULONG level_;
};

class SearchTable {
 public:
  static SearchTable& Instance() {
    static SearchTable table;
    return table;
  }

  // Puts the search under the handle asked for: a new one for HDIR_CREATE, the system
  // handle, or a handle of an open search, which that search then ends.
  APIRET Place(HDIR& handle, std::shared_ptr<Search> search) {
    std::lock_guard lock(mutex_);
    if (handle == HDIR_CREATE) {
      if (open_.size() >= kMaxSearches) return ERROR_NO_MORE_SEARCH_HANDLES;
      do {
        last_ = last_ >= 0xFFFF ? 2 : last_ + 1;
      } while (open_.count(last_));
      handle = last_;
    } else if (handle != HDIR_SYSTEM && !open_.count(handle)) {
      return ERROR_INVALID_HANDLE;
    }
    open_[handle] = std::move(search);
    return NO_ERROR;
  }

  std::shared_ptr<Search> Find(HDIR handle) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(handle);
    return it == open_.end() ? nullptr : it->second;
  }

  bool Close(HDIR handle) {
    std::lock_guard lock(mutex_);
    return open_.erase(handle) != 0;
  }

 private:
  std::mutex mutex_;
  std::map<HDIR, std::shared_ptr<Search>> open_;
  HDIR last_ = 1;
};

// The directory and the pattern of a search name: "C:\a\*.txt" gives "C:\a\" and
// "*.txt"; "C:*" gives "C:" and "*"; "*" gives "" and "*".
void SplitSpec(std::string_view spec, std::string_view& dir, std::string_view& pattern) {
  size_t cut = 0;
  if (spec.size() >= 2 && spec[1] == ':') cut = 2;
  for (size_t i = cut; i < spec.size(); ++i)
    if (IsSeparator(spec[i])) cut = i + 1;
  dir = spec.substr(0, cut);
  pattern = spec.substr(cut);
}

// The entries of a host directory whose drive-form names match the pattern; a name whose
// drive form is longer than a component can be is left out.
APIRET ListDirectory(const std::string& dir, bool atRoot, std::string_view pattern,
                     std::vector<Listed>& names) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d)
    return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ApiretFromErrno(errno);
  std::vector<Listed> matches;
  while (const dirent* e = readdir(d.get())) {
    std::string_view host = e->d_name;
    if (host == "." || host == ".." || !HostNameFits(host)) continue;
    std::string name = Os2NameOfHost(host);
    if (MatchesWildcard(pattern, name)) matches.push_back({std::string(host), std::move(name)});
  }
  const auto before = [](const Listed& a, const Listed& b) { return ListedBefore(a.name, b.name); };
  std::sort(matches.begin(), matches.end(), before);
  if (!HasWildcards(pattern) && matches.size() > 1) {
    // One name asked for: the one spelt so, else the first that differs only in case.
    auto exact = std::find_if(matches.begin(), matches.end(),
                              [&](const Listed& m) { return m.name == pattern; });
    matches = {exact != matches.end() ? *exact : matches.front()};
  }
  names.clear();
  if (!atRoot)
    for (const char* dots : {".", ".."})
      if (MatchesWildcard(pattern, dots)) names.push_back({dots, dots});
  names.insert(names.end(), matches.begin(), matches.end());
  return NO_ERROR;
}

bool ValidLevel(ULONG level) { return level == FIL_STANDARD || level == FIL_STANDARDL; }

constexpr size_t kListingBufferSize = 32 * 1024;

// An entry's attributes as far as the host's listing tells its kind; false for a symbolic
// link (its target decides) and where the file system does not tell.
bool AttributesFromListing(unsigned char type, std::string_view name, ULONG& attributes) {
  switch (type) {
    case DT_REG:
      attributes = FILE_ARCHIVED;
      break;
    case DT_DIR:
      attributes = FILE_ARCHIVED | FILE_DIRECTORY;
      break;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
      attributes = FILE_ARCHIVED | FILE_SYSTEM;
      break;
    default:
      return false;
  }
  if (name[0] == '.') attributes |= FILE_HIDDEN;
  return true;
}

// Whether the mount table names the device's file system devtmpfs, which answers statfs
// as tmpfs does. Each device is looked up once.
bool DevtmpfsDevice(dev_t device) {
  static std::mutex mutex;
  static std::map<dev_t, bool> known;
  std::lock_guard<std::mutex> lock(mutex);
  if (const auto it = known.find(device); it != known.end()) return it->second;
  bool devtmpfs = false;
  // "36 25 0:9 / /dev rw,relatime shared:2 - devtmpfs udev rw,...": the device is the third
  // field, the file system's type the field after " - ".
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; !devtmpfs && std::getline(table, line);) {
    unsigned major = 0, minor = 0;
    const size_t type = line.find(" - ");
    if (type == std::string::npos ||
        std::sscanf(line.c_str(), "%*u %*u %u:%u", &major, &minor) != 2)
      continue;
    devtmpfs = makedev(major, minor) == device && line.compare(type + 3, 9, "devtmpfs ") == 0;
  }
  known[device] = devtmpfs;
  return devtmpfs;
}

// The kernel's own file systems hold its state, not files of users (reading some of them
// blocks): a walk over folders never enters them, as locate's pruning keeps out of them.
bool KernelFileSystem(int fd, dev_t device) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case BPF_FS_MAGIC:
    case NSFS_MAGIC:
      return true;
    case TMPFS_MAGIC:
      return DevtmpfsDevice(device);
    default:
      return false;
  }
}

}  // namespace
}  // namespace os2

APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel) {
  using namespace os2;
  if (!pszFileSpec || !phdir || !pfindbuf || !pcFileNames || *pcFileNames == 0)
    return ERROR_INVALID_PARAMETER;
  if (!ValidLevel(ulInfoLevel)) return ERROR_INVALID_LEVEL;

  std::string_view dirPart, pattern;
  SplitSpec(pszFileSpec, dirPart, pattern);
  if (APIRET rc = CheckComponent(pattern, true); rc != NO_ERROR) return rc;
  ResolvedName dir;
  APIRET rc = ResolveOs2Name(dirPart.empty() ? std::string_view(".") : dirPart, dir);
  if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_PATH_NOT_FOUND;
  if (rc != NO_ERROR) return rc;
  std::vector<Listed> names;
  if (rc = ListDirectory(dir.hostPath, dir.components.empty(), pattern, names); rc != NO_ERROR)
    return rc;

  HDIR handle = *phdir;
  if (handle != HDIR_CREATE && handle != HDIR_SYSTEM && !SearchTable::Instance().Find(handle))
    return ERROR_INVALID_HANDLE;
  auto search = std::make_shared<Search>(dir.hostPath, std::move(names), flAttribute, ulInfoLevel);
  rc = search->Fill(pfindbuf, cbBuf, pcFileNames);
  if (rc != NO_ERROR) {
    // A search that finds nothing leaves no handle open (a reused one is closed).
    if (handle != HDIR_CREATE) SearchTable::Instance().Close(handle);
    return rc;
  }
  if (APIRET placed = SearchTable::Instance().Place(handle, std::move(search)); placed != NO_ERROR)
    return placed;
  *phdir = handle;
  return NO_ERROR;
}

APIRET Os2NamesTooLong(PCSZ os2Folder, std::vector<std::string>& names) {
  using namespace os2;
  names.clear();
  if (!os2Folder) return ERROR_INVALID_PARAMETER;
  ResolvedName dir;
  if (APIRET rc = ResolveOs2Name(os2Folder, dir); rc != NO_ERROR) return rc;
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.hostPath.c_str()), closedir);
  if (!d) return ApiretFromErrno(errno);
  while (const dirent* e = readdir(d.get()))
    if (!HostNameFits(e->d_name)) names.push_back(Os2NameOfHost(e->d_name));
  std::sort(names.begin(), names.end());
  return NO_ERROR;
}

APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  using namespace os2;
  auto search = SearchTable::Instance().Find(hDir);
  if (!search) return ERROR_INVALID_HANDLE;
  if (!pfindbuf || !pcFilenames || *pcFilenames == 0) return ERROR_INVALID_PARAMETER;
  return search->Fill(pfindbuf, cbfindbuf, pcFilenames);
}

APIRET DosFindClose(HDIR hDir) {
  return os2::SearchTable::Instance().Close(hDir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

Os2Folder::Os2Folder(Os2Folder&& other) noexcept
    : name_(std::move(other.name_)),
      hostPath_(std::move(other.hostPath_)),
      within_(other.within_),
      fd_(std::exchange(other.fd_, -1)) {}

Os2Folder& Os2Folder::operator=(Os2Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    name_ = std::move(other.name_);
    hostPath_ = std::move(other.hostPath_);
    within_ = other.within_;
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Os2Folder::~Os2Folder() {
  if (fd_ >= 0) ::close(fd_);
}

APIRET Os2Folder::Locate(PCSZ os2Name, Os2Folder& folder) {
  using namespace os2;
  if (!os2Name) return ERROR_INVALID_PARAMETER;
  ResolvedName resolved;
  if (APIRET rc = ResolveOs2Name(os2Name, resolved); rc != NO_ERROR) return rc;
  Os2Folder located;
  located.name_ = Os2FullName(resolved.drive, resolved.components);
  if (!resolved.components.empty()) located.name_ += '\\';
  located.hostPath_ = std::move(resolved.hostPath);
  folder = std::move(located);
  return NO_ERROR;
}

APIRET Os2Folder::Sub(const std::string& entryName, Os2Folder& folder) const {
  using namespace os2;
  if (name_.empty()) return ERROR_PATH_NOT_FOUND;
  if (entryName.empty() || entryName == "." || entryName == "..") return ERROR_INVALID_NAME;
  if (APIRET rc = CheckComponent(entryName); rc != NO_ERROR) return rc;
  // The longest name OS/2 gives a folder counts its closing separator.
  std::string name = name_ + entryName + '\\';
  if (name.size() > kMaxPathChars) return ERROR_FILENAME_EXCED_RANGE;
  Os2Folder sub;
  sub.name_ = std::move(name);
  sub.hostPath_ = JoinHostPath(hostPath_, {HostNameOfOs2(entryName)});
  sub.within_ = true;
  folder = std::move(sub);
  return NO_ERROR;
}

APIRET Os2Folder::Open(ULONGLONG* volume, ULONGLONG* file) {
  using namespace os2;
  if (!volume || !file) return ERROR_INVALID_PARAMETER;
  if (hostPath_.empty()) return ERROR_PATH_NOT_FOUND;
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  // A folder within another is entered only under its own name, never through a link.
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (within_ ? O_NOFOLLOW : 0);
  UniqueFd fd(::open(hostPath_.c_str(), flags));
  if (!fd) return errno == ENOENT || errno == ELOOP ? ERROR_PATH_NOT_FOUND : ApiretFromErrno(errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return ApiretFromErrno(errno);
  if (KernelFileSystem(fd.get(), st.st_dev)) return ERROR_NOT_SUPPORTED;
  fd_ = fd.Release();
  *volume = ULONGLONG(st.st_dev);
  *file = ULONGLONG(st.st_ino);
  return NO_ERROR;
}

APIRET Os2Folder::List(ULONG flAttribute, std::vector<Os2FolderEntry>& entries) {
  using namespace os2;
  entries.clear();
  if (fd_ < 0) return ERROR_INVALID_HANDLE;
  if (MustHave(flAttribute) & FILE_READONLY) return ERROR_INVALID_PARAMETER;
  if (::lseek(fd_, 0, SEEK_SET) != 0) return ApiretFromErrno(errno);  // a second List reads anew
  const bool hiddenWanted = MayHave(flAttribute) & FILE_HIDDEN;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kListingBufferSize);
  for (;;) {
    const ssize_t got = ::getdents64(fd_, buffer.get(), kListingBufferSize);
    if (got < 0) return ApiretFromErrno(errno);
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      dirent64 entry;
      std::memcpy(&entry, buffer.get() + at, offsetof(dirent64, d_name));
      const char* cName = buffer.get() + at + offsetof(dirent64, d_name);
      at += entry.d_reclen;
      const std::string_view name = cName;
      if (name == "." || name == ".." || !HostNameFits(name)) continue;
      if (name[0] == '.' && !hiddenWanted) continue;
      ULONG attributes = 0;
      if (!AttributesFromListing(entry.d_type, name, attributes)) {
        HostStatus status;
        if (StatHostAt(fd_, cName, status) != 0) continue;  // gone meanwhile
        attributes = AttributesOf(status, name) & ~ULONG(FILE_READONLY);
      }
      if (AttributesWanted(attributes, flAttribute))
        entries.push_back({Os2NameOfHost(name), attributes});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Os2FolderEntry& a, const Os2FolderEntry& b) {
    return ListedBefore(a.name, b.name);
  });
  return NO_ERROR;
}

APIRET Os2Folder::QueryEntry(const std::string& entryName, FILESTATUS3L& status) const {
  using namespace os2;
  if (fd_ < 0) return ERROR_INVALID_HANDLE;
  // Only a name within the folder: never one that leads out of it.
  if (entryName.empty() || entryName.find('/') != std::string::npos) return ERROR_INVALID_NAME;
  HostStatus st;
  if (int err = StatHostAt(fd_, HostNameOfOs2(entryName).c_str(), st); err != 0)
    return ApiretFromErrno(err);
  FillStatus(st, entryName, status);
  return NO_ERROR;
}
