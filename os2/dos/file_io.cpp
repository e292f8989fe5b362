// DosOpen and the calls on open handles: read, write, file pointer, size, buffers,
// status, duplicates and close. Share modes are kept among the layer's own handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "base/unique_fd.h"
#include "dos/ea.h"
#include "dos/handle_table.h"
#include "dos/host_errors.h"
#include "dos/named_pipes.h"
#include "dos/path_names.h"
#include "os2/dosfile.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace os2 {
namespace {

// Opens disk files, the null device and named pipes by OS/2 name, and passes calls on an open
// handle to the object behind it. DosOpen checks the request, then picks the kind by name. For a
// file, OpenFile looks at the path, opens a host descriptor, claims a share entry, sets size, mode
// and attributes, and registers the handle last. The share entry belongs to the FileObject and
// goes when that object is destroyed, so the object's lifetime decides how long conflicting opens
// are refused.
constexpr ULONG kExistsMask = 0x000F;
constexpr ULONG kNewMask = 0x00F0;
constexpr ULONG kAccessMask = 0x0007;
constexpr ULONG kShareMask = 0x0070;
// A mode bit outside this set is refused as an invalid parameter. OPEN_FLAGS_DASD is listed
// although it is refused too, so that it gets its own error, ERROR_ACCESS_DENIED.
constexpr ULONG kKnownModeBits =
    kAccessMask | kShareMask | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_RANDOMSEQUENTIAL |
    OPEN_FLAGS_NO_CACHE | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_FLAGS_WRITE_THROUGH | OPEN_FLAGS_DASD;
constexpr ULONG kKnownAttributes = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;

// Filled by CheckRequest and complete only when that answers NO_ERROR; an early error return
// leaves later fields unset.
struct OpenRequest {
  ULONG existsAction;  // OPEN_ACTION_FAIL/OPEN/REPLACE_IF_EXISTS
  bool createIfNew;
  ULONG access;  // OPEN_ACCESS_*
  ULONG share;   // OPEN_SHARE_*
  ULONG mode;    // the whole open mode
};

// Both tests rely on CheckRequest having limited access to the three defined values: any other
// number would count as readable and writable.
bool CanRead(ULONG access) { return access != OPEN_ACCESS_WRITEONLY; }
bool CanWrite(ULONG access) { return access != OPEN_ACCESS_READONLY; }

// Whether an open with access and share mode b may stand beside the open a.
bool SharesWith(ULONG accessA, ULONG shareA, ULONG accessB, ULONG shareB) {
  // The test runs both ways, since each open must tolerate the other's access. With a read-write
  // open that denies writing in place, a read-only open with DENYNONE passes; a read-only open
  // with DENYWRITE fails, because it would forbid the writer already there.
  auto allows = [](ULONG share, ULONG access) {
    switch (share) {
      case OPEN_SHARE_DENYREADWRITE:
        return false;
      case OPEN_SHARE_DENYWRITE:
        return !CanWrite(access);
      case OPEN_SHARE_DENYREAD:
        return !CanRead(access);
      default:
        return true;
    }
  };
  return allows(shareA, accessB) && allows(shareB, accessA);
}

// The opens of each file (device and inode) made through DosOpen in this process.
class ShareRegistry {
 public:
  // The defaulted comparison supplies the ordering the multimap needs. Keying by device and inode
  // makes two hard links to one file meet in the same entries.
  struct Key {
    dev_t dev;
    ino_t ino;
    auto operator<=>(const Key&) const = default;
  };
  struct Open {
    ULONG access;
    ULONG share;
    const void* owner;
  };

  static ShareRegistry& Instance() {
    static ShareRegistry registry;
    return registry;
  }

  // The check and the insertion happen under one lock; otherwise two conflicting opens on
  // different threads could both find the file free. A multimap is used because compatible opens
  // of one file each keep their own entry.
  bool TryAdd(Key key, Open open) {
    std::lock_guard lock(mutex_);
    auto [first, last] = opens_.equal_range(key);
    for (auto it = first; it != last; ++it)
      if (!SharesWith(it->second.access, it->second.share, open.access, open.share)) return false;
    opens_.emplace(key, open);
    return true;
  }

  // Does nothing when the owner has no entry, which is the case for a FileObject whose TryAdd was
  // refused. The loop must stop after erase, as the iterator is no longer valid.
  void Remove(Key key, const void* owner) {
    std::lock_guard lock(mutex_);
    auto [first, last] = opens_.equal_range(key);
    for (auto it = first; it != last; ++it)
      if (it->second.owner == owner) {
        opens_.erase(it);
        return;
      }
  }

 private:
  std::mutex mutex_;
  std::multimap<Key, Open> opens_;
};

// An open disk file: its descriptor and its place in the share registry.
class FileObject : public DescriptorObject {
 public:
  FileObject(int fd, Access access, std::string name, ShareRegistry::Key key)
      : DescriptorObject(fd, true, access, HandleKind::File, std::move(name)), key_(key) {}
  // The object's own address identifies its share entry, so the object must not be copied: a copy
  // would have another address and no entry.
  ~FileObject() override { ShareRegistry::Instance().Remove(key_, this); }
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

 private:
  ShareRegistry::Key key_;
};

APIRET CheckRequest(ULONG attribute, ULONG flags, ULONG mode, OpenRequest& req) {
  if (flags & ~(kExistsMask | kNewMask)) return ERROR_INVALID_PARAMETER;
  req.existsAction = flags & kExistsMask;
  ULONG newAction = flags & kNewMask;
  if (req.existsAction > OPEN_ACTION_REPLACE_IF_EXISTS ||
      (newAction != 0 && newAction != OPEN_ACTION_CREATE_IF_NEW))
    return ERROR_INVALID_PARAMETER;
  req.createIfNew = newAction == OPEN_ACTION_CREATE_IF_NEW;
  // Failing when the file exists and also when it does not could never open anything.
  if (req.existsAction == OPEN_ACTION_FAIL_IF_EXISTS && !req.createIfNew)
    return ERROR_INVALID_PARAMETER;
  if (mode & ~kKnownModeBits) return ERROR_INVALID_PARAMETER;
  req.access = mode & kAccessMask;
  if (req.access > OPEN_ACCESS_READWRITE) return ERROR_INVALID_ACCESS;
  req.share = mode & kShareMask;
  // The range test also refuses a share field of 0: a caller has to name a share mode.
  if (req.share < OPEN_SHARE_DENYREADWRITE || req.share > OPEN_SHARE_DENYNONE)
    return ERROR_INVALID_ACCESS;
  // Direct opens of a whole drive are not offered on this host.
  if (mode & OPEN_FLAGS_DASD) return ERROR_ACCESS_DENIED;
  if (attribute & ~kKnownAttributes) return ERROR_INVALID_PARAMETER;
  req.mode = mode;
  return NO_ERROR;
}

int HostOpenFlags(const OpenRequest& req, bool needsWrite) {
  int flags = O_CLOEXEC | O_NOCTTY;
  // Truncating or preallocating needs a writable descriptor even if the caller asked only to read.
  // The host descriptor is then O_RDWR, while the object's Access still records read-only.
  if (req.access == OPEN_ACCESS_READWRITE || (needsWrite && req.access == OPEN_ACCESS_READONLY))
    flags |= O_RDWR;
  else
    flags |= req.access == OPEN_ACCESS_WRITEONLY ? O_WRONLY : O_RDONLY;
  if (req.mode & OPEN_FLAGS_WRITE_THROUGH) flags |= O_DSYNC;
  return flags;
}

bool IsNullDevice(std::string_view name) {
  return EqualsIgnoreCase(name, "NUL") || EqualsIgnoreCase(name, "\\DEV\\NUL") ||
         EqualsIgnoreCase(name, "/DEV/NUL");
}

// Reports FILE_EXISTED whatever the request says about existing or new files; only access and mode
// matter here.
APIRET OpenNullDevice(const OpenRequest& req, HFILE& handle, ULONG& action) {
  UniqueFd fd(::open("/dev/null", HostOpenFlags(req, false)));
  if (fd.get() < 0) return ApiretFromErrno(errno, ERROR_OPEN_FAILED);
  auto object = std::make_shared<DescriptorObject>(
      fd.get(), true, DescriptorObject::Access{CanRead(req.access), CanWrite(req.access)},
      HandleKind::Device);
  // The object holds the descriptor by now. Released only after construction, it is still closed
  // by UniqueFd if make_shared throws.
  fd.Release();
  if (APIRET rc = RegisterHandle(std::move(object), handle); rc != NO_ERROR) return rc;
  action = FILE_EXISTED;
  return NO_ERROR;
}

// Makes a new or replaced file cbFile bytes long; disk full when the space is not there.
APIRET Preallocate(int fd, ULONG cbFile) {
  // posix_fallocate rejects a length of 0 with EINVAL, and an empty file needs no space.
  if (cbFile == 0) return NO_ERROR;
  int err = ::posix_fallocate(fd, 0, off_t(cbFile));
  // posix_fallocate returns its error instead of setting errno. Where the file system cannot
  // reserve space, ftruncate sets the length without reserving it.
  if (err == EOPNOTSUPP || err == EINVAL) err = ::ftruncate(fd, off_t(cbFile)) == 0 ? 0 : errno;
  return err == 0 ? NO_ERROR : ApiretFromErrno(err, ERROR_DISK_FULL);
}

std::string LastComponent(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

APIRET OpenFile(const char* name, const OpenRequest& req, ULONG cbFile, ULONG attribute,
                PEAOP2 eaop, HFILE& handle, ULONG& action) {
  std::string host;
  APIRET rc = Os2HostPath(name, host, req.createIfNew);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_OPEN_FAILED;  // missing, and not to be created
  if (rc != NO_ERROR) return rc;

  // Decide from what is there; a file that comes or goes meanwhile gets a second look.
  for (int attempt = 0;; ++attempt) {
    struct stat st;
    bool exists = ::stat(host.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return ApiretFromErrno(errno, ERROR_OPEN_FAILED);
    bool created = !exists;
    bool replace = exists && req.existsAction == OPEN_ACTION_REPLACE_IF_EXISTS;
    if (exists) {
      if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
      if (req.existsAction == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;
      // Read-only is the lack of the owner's write bit, whoever runs the program.
      if ((CanWrite(req.access) || replace) && !(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
    } else if (!req.createIfNew) {
      return ERROR_OPEN_FAILED;
    }
    // cbFile, the read-only attribute and the EAs apply only to a file made or replaced here; a
    // plain open of an existing file ignores them.
    bool sizes = created || replace;
    int flags = HostOpenFlags(req, sizes && (replace || cbFile > 0));
    mode_t perms = (attribute & FILE_READONLY) ? 0444 : 0666;
    // O_EXCL makes creation fail with EEXIST if the file appeared after the stat, instead of
    // silently opening someone else's file. Creating with 0444 still gives a usable write
    // descriptor, because the mode governs later opens only.
    UniqueFd fd(created ? ::open(host.c_str(), flags | O_CREAT | O_EXCL, perms)
                        : ::open(host.c_str(), flags));
    if (fd.get() < 0) {
      int err = errno;
      // One retry at most. A file that vanished or appeared is judged afresh by a new stat; a
      // missing parent directory gives ENOENT again and ends as ERROR_PATH_NOT_FOUND.
      if (attempt == 0 && (err == EEXIST || err == ENOENT)) continue;
      if (err == ENOENT) return created ? ERROR_PATH_NOT_FOUND : ERROR_OPEN_FAILED;
      return ApiretFromErrno(err, ERROR_OPEN_FAILED);
    }
    // Whatever goes wrong from here leaves no new file behind.
    auto undo = [&](APIRET failure) {
      if (created) ::unlink(host.c_str());
      return failure;
    };
    // Asked of the descriptor, since the name may lead to another file than the first stat saw.
    // The share key and the type checks must describe what was really opened.
    if (::fstat(fd.get(), &st) != 0) return undo(ApiretFromErrno(errno, ERROR_OPEN_FAILED));
    if (S_ISDIR(st.st_mode)) return undo(ERROR_ACCESS_DENIED);
    bool regular = S_ISREG(st.st_mode);
    ShareRegistry::Key key{st.st_dev, st.st_ino};
    DescriptorObject::Access access{CanRead(req.access), CanWrite(req.access)};
    std::shared_ptr<DescriptorObject> object;
    if (regular) {
      // The share entry is taken before anything is changed, so a refused open truncates nothing.
      auto file = std::make_shared<FileObject>(fd.Release(), access, LastComponent(host), key);
      if (!ShareRegistry::Instance().TryAdd(key, {req.access, req.share, file.get()}))
        return ERROR_SHARING_VIOLATION;
      object = std::move(file);
    } else {
      object = std::make_shared<DescriptorObject>(fd.Release(), true, access, HandleKind::Device,
                                                  LastComponent(host));
    }
    int hostFd = object->HostDescriptor();
    if (regular && sizes) {
      // Needs no undo, as a replaced file existed before. The cut to 0 must precede Preallocate,
      // which can lengthen a file but not discard old data.
      if (replace && ::ftruncate(hostFd, 0) != 0)
        return ApiretFromErrno(errno, ERROR_ACCESS_DENIED);
      if (APIRET prc = Preallocate(hostFd, cbFile); prc != NO_ERROR) return undo(prc);
      // Clears all write bits and keeps the rest: 0644 becomes 0444, 0755 becomes 0555. New files
      // got their mode at creation.
      if (replace && (attribute & FILE_READONLY)) ::fchmod(hostFd, st.st_mode & 07555);
      if (eaop && eaop->fpFEA2List) {
        if (APIRET erc = WriteEaop2(EaFile::Descriptor(hostFd), *eaop); erc != NO_ERROR)
          return undo(erc);
      }
    }
    if (APIRET hrc = RegisterHandle(object, handle); hrc != NO_ERROR) return undo(hrc);
    // A device reports FILE_EXISTED even for a replace request, since nothing was truncated.
    action = !regular || !sizes ? FILE_EXISTED : created ? FILE_CREATED : FILE_TRUNCATED;
    return NO_ERROR;
  }
}

}  // namespace
}  // namespace os2

APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2) {
  if (!pszFileName || !phf || !pulAction) return ERROR_INVALID_PARAMETER;
  os2::OpenRequest req;
  // Comes before the name is examined, so pipes and the null device refuse the same malformed
  // flags as files.
  if (APIRET rc = os2::CheckRequest(ulAttribute, fsOpenFlags, fsOpenMode, req); rc != NO_ERROR)
    return rc;
  if (os2::IsPipeName(pszFileName))
    return os2::OpenPipeClient(pszFileName, fsOpenMode, phf, pulAction);
  // Results go to locals first, so a failed file or null device open leaves the caller's variables
  // untouched.
  HFILE handle = 0;
  ULONG action = 0;
  APIRET rc = os2::IsNullDevice(pszFileName)
                  ? os2::OpenNullDevice(req, handle, action)
                  : os2::OpenFile(pszFileName, req, cbFile, ulAttribute, peaop2, handle, action);
  if (rc != NO_ERROR) return rc;
  *phf = handle;
  *pulAction = action;
  return NO_ERROR;
}

APIRET DosClose(HFILE hFile) { return os2::ReleaseHandle(hFile); }

APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
  // A null buffer is accepted for a zero-byte read; the count pointer is required in any case.
  if (!pcbActual || (!pBuffer && cbRead)) return ERROR_INVALID_PARAMETER;
  auto object = os2::LookupHandle(hFile);
  if (!object) return ERROR_INVALID_HANDLE;
  return object->Read(pBuffer, cbRead, *pcbActual);
}

APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, PULONG pcbActual) {
  if (!pcbActual || (!pBuffer && cbWrite)) return ERROR_INVALID_PARAMETER;
  auto object = os2::LookupHandle(hFile);
  if (!object) return ERROR_INVALID_HANDLE;
  return object->Write(pBuffer, cbWrite, *pcbActual);
}

APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual) {
  auto object = os2::LookupHandle(hFile);
  if (!object) return ERROR_INVALID_HANDLE;
  LONGLONG position = 0;
  if (APIRET rc = object->Seek(ib, method, position); rc != NO_ERROR) return rc;
  // The position is 64-bit but the result is 32-bit, so larger values are capped: 5368709120 is
  // reported as 0xFFFFFFFF. The pointer itself has still moved to the full position.
  if (ibActual) *ibActual = position > 0xFFFFFFFFLL ? 0xFFFFFFFFu : ULONG(position);
  return NO_ERROR;
}

APIRET DosSetFileSize(HFILE hFile, ULONG cbSize) {
  auto object = os2::LookupHandle(hFile);
  if (!object) return ERROR_INVALID_HANDLE;
  return object->SetSize(cbSize);
}

APIRET DosResetBuffer(HFILE hFile) {
  // 0xFFFF (and its 32-bit form) flushes every handle of the process.
  if (hFile == 0xFFFF || hFile == 0xFFFFFFFF) return os2::FlushAllHandles();
  auto object = os2::LookupHandle(hFile);
  if (!object) return ERROR_INVALID_HANDLE;
  return object->Flush();
}

APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf) {
  // A bad handle is reported ahead of a null buffer. Whether the level and buffer size fit is left
  // to the object.
  auto object = os2::LookupHandle(hf);
  if (!object) return ERROR_INVALID_HANDLE;
  if (!pInfo) return ERROR_INVALID_PARAMETER;
  return object->QueryInfo(ulInfoLevel, pInfo, cbInfoBuf);
}

APIRET DosDupHandle(HFILE hFile, PHFILE pHfile) {
  if (!pHfile) return ERROR_INVALID_PARAMETER;
  // The caller's variable is passed by reference, so its incoming value is visible to
  // DuplicateHandle too.
  return os2::DuplicateHandle(hFile, *pHfile);
}
