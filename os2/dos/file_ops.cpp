// DosDelete, DosMove and DosCopy. A copy is written under a temporary name beside its
// target and renamed into place, so a failure never leaves half a file where a good one
// stood; attributes, dates and user xattrs go along with the data.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "dos/ea.h"
#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "os2/dosfile.h"
#include "os2/errors.h"

namespace os2 {
namespace {

// A temporary file beside a target, removed unless it was renamed into place.
class TempFile {
 public:
  // 0 or the errno value of the creation.
  int Create(const std::string& target) {
    const size_t slash = target.rfind('/');
    path_ = target.substr(0, slash + 1) + ".qcopy-XXXXXX";
    const int fd = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      path_.clear();
      return err;
    }
    fd_.Reset(fd);
    return 0;
  }
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  int fd() const { return fd_.get(); }
  int Close() { return fd_.Close(); }
  // Renames the file to the target; with replace false an existing target is kept and
  // EEXIST answered.
  int Commit(const std::string& target, bool replace) {
    int rc = replace
                 ? ::rename(path_.c_str(), target.c_str())
                 : ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && !replace && errno == EINVAL) {
      // A file system without the no-replace rename: a hard link fails on an existing name too.
      rc = ::link(path_.c_str(), target.c_str());
      if (rc == 0) ::unlink(path_.c_str());
    }
    if (rc != 0) return errno;
    path_.clear();
    return 0;
  }

 private:
  std::string path_;
  UniqueFd fd_;
};

bool Exists(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

bool IsReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether inner is the directory outer or lies below it (both host paths of existing
// or creatable names, compared after resolving links).
bool IsWithin(const std::string& inner, const std::string& outer) {
  char* realOuter = ::realpath(outer.c_str(), nullptr);
  if (!realOuter) return false;
  std::string o = realOuter;
  std::free(realOuter);
  std::string probe = inner;
  char* real = ::realpath(probe.c_str(), nullptr);
  while (!real && probe.size() > 1) {  // a name still to be created: resolve its parent
    probe = ParentOf(probe);
    real = ::realpath(probe.c_str(), nullptr);
  }
  if (!real) return false;
  std::string i = real;
  std::free(real);
  return i == o || (i.size() > o.size() && i.compare(0, o.size(), o) == 0 &&
                    (o == "/" || i[o.size()] == '/'));
}

APIRET CopyData(int from, int to) {
  for (;;) {
    ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 20, 0);
    if (n == 0) return NO_ERROR;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      return ApiretFromErrno(errno);
    break;  // not across these file systems: plain reads and writes
  }
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n == 0) return NO_ERROR;
    if (n < 0) {
      if (errno == EINTR) continue;
      return ApiretFromErrno(errno);
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(to, buffer.data() + done, size_t(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return ApiretFromErrno(errno);
      }
      done += w;
    }
  }
}

// Copies one regular file to a host target (which may exist); the option bits as DosCopy.
APIRET CopyFile(const std::string& from, const std::string& to, ULONG options) {
  const bool append = options & DCPY_APPEND;
  struct stat target;
  const bool targetExists = Exists(to, target);
  if (targetExists) {
    struct stat followed = target;
    if (S_ISLNK(target.st_mode) && ::stat(to.c_str(), &followed) != 0) followed = target;
    if (S_ISDIR(followed.st_mode) || !(options & (DCPY_EXISTING | DCPY_APPEND)) ||
        IsReadOnly(followed))
      return ERROR_ACCESS_DENIED;
  }
  UniqueFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return ApiretFromErrno(errno);
  struct stat st;
  if (::fstat(source.get(), &st) != 0) return ApiretFromErrno(errno);

  TempFile temp;
  if (int err = temp.Create(to)) return ApiretFromErrno(err);
  // Appending to an existing file: its data, attributes and EAs come first, and it
  // takes the time of the change; otherwise everything is the source's.
  const bool onto = append && targetExists;
  UniqueFd old(onto ? ::open(to.c_str(), O_RDONLY | O_CLOEXEC) : -1);
  if (onto && old.get() < 0) return ApiretFromErrno(errno);
  if (onto) {
    if (::fstat(old.get(), &st) != 0) return ApiretFromErrno(errno);
    if (APIRET rc = CopyData(old.get(), temp.fd()); rc != NO_ERROR) return rc;
  }
  if (APIRET rc = CopyData(source.get(), temp.fd()); rc != NO_ERROR) return rc;
  const int metaFrom = onto ? old.get() : source.get();
  if (APIRET rc = CopyEas(EaFile::Descriptor(metaFrom), EaFile::Descriptor(temp.fd()),
                          options & DCPY_FAILEAS);
      rc != NO_ERROR)
    return rc;
  if (::fchmod(temp.fd(), st.st_mode & 0777) != 0) return ApiretFromErrno(errno);
  if (!onto) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(temp.fd(), times) != 0) return ApiretFromErrno(errno);
  }
  if (int err = temp.Close()) return ApiretFromErrno(err);
  if (int err = temp.Commit(to, targetExists))
    return err == EEXIST ? ERROR_ACCESS_DENIED : ApiretFromErrno(err);
  return NO_ERROR;
}

APIRET CopyLink(const std::string& from, const std::string& to, ULONG options) {
  std::vector<char> text(PATH_MAX);
  ssize_t n = ::readlink(from.c_str(), text.data(), text.size() - 1);
  if (n < 0) return ApiretFromErrno(errno);
  text[size_t(n)] = 0;
  struct stat target;
  if (Exists(to, target)) {
    if (!(options & DCPY_EXISTING) || S_ISDIR(target.st_mode)) return ERROR_ACCESS_DENIED;
    if (::unlink(to.c_str()) != 0) return ApiretFromErrno(errno);
  }
  return ::symlink(text.data(), to.c_str()) == 0 ? NO_ERROR : ApiretFromErrno(errno);
}

// Copies a directory tree into a directory (made when missing). Links inside are copied
// as links, never followed; other special files are left out. The first failure ends
// the walk; what was copied before stays.
APIRET CopyTree(const std::string& from, const std::string& to, ULONG options) {
  struct stat st, target;
  if (::stat(from.c_str(), &st) != 0) return ApiretFromErrno(errno);
  const bool made = !Exists(to, target);
  if (!made && !S_ISDIR(target.st_mode)) return ERROR_ACCESS_DENIED;
  if (made && ::mkdir(to.c_str(), 0700) != 0) return ApiretFromErrno(errno);

  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(from.c_str()), ::closedir);
  if (!dir) return ApiretFromErrno(errno);
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string source = JoinHostPath(from, {name}), copy = JoinHostPath(to, {name});
    struct stat entry;
    if (::lstat(source.c_str(), &entry) != 0) continue;  // gone meanwhile
    APIRET rc = NO_ERROR;
    if (S_ISLNK(entry.st_mode))
      rc = CopyLink(source, copy, options);
    else if (S_ISDIR(entry.st_mode))
      rc = CopyTree(source, copy, options);
    else if (S_ISREG(entry.st_mode))
      rc = CopyFile(source, copy, options);
    if (rc != NO_ERROR) return rc;
  }
  if (!made) return NO_ERROR;
  if (APIRET rc = CopyEas(EaFile::Path(from), EaFile::Path(to), options & DCPY_FAILEAS);
      rc != NO_ERROR)
    return rc;
  if (::chmod(to.c_str(), st.st_mode & 0777) != 0) return ApiretFromErrno(errno);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  return ::utimensat(AT_FDCWD, to.c_str(), times, 0) == 0 ? NO_ERROR : ApiretFromErrno(errno);
}

// The last component of an OS/2 name as the caller spelt it.
std::string LastComponentAsGiven(std::string_view name) {
  while (!name.empty() && IsSeparator(name.back())) name.remove_suffix(1);
  size_t cut = name.size() >= 2 && name[1] == ':' ? 2 : 0;
  for (size_t i = cut; i < name.size(); ++i)
    if (IsSeparator(name[i])) cut = i + 1;
  return std::string(name.substr(cut));
}

}  // namespace
}  // namespace os2

APIRET DosDelete(PCSZ pszFile) {
  using namespace os2;
  if (!pszFile) return ERROR_INVALID_PARAMETER;
  ResolvedName file;
  if (APIRET rc = ResolveOs2Name(pszFile, file); rc != NO_ERROR) return rc;
  struct stat st;
  if (::lstat(file.hostPath.c_str(), &st) != 0) return ApiretFromErrno(errno);
  // A link goes itself, whatever it points to; a directory or a read-only file stays.
  if (!S_ISLNK(st.st_mode) && (S_ISDIR(st.st_mode) || IsReadOnly(st))) return ERROR_ACCESS_DENIED;
  return ::unlink(file.hostPath.c_str()) == 0 ? NO_ERROR : ApiretFromErrno(errno);
}

APIRET DosMove(PCSZ pszOld, PCSZ pszNew) {
  using namespace os2;
  if (!pszOld || !pszNew) return ERROR_INVALID_PARAMETER;
  ResolvedName from, to;
  if (APIRET rc = ResolveOs2Name(pszOld, from); rc != NO_ERROR) return rc;
  if (APIRET rc = ResolveOs2Name(pszNew, to, true); rc != NO_ERROR) return rc;
  if (from.drive != to.drive) return ERROR_NOT_SAME_DEVICE;
  if (from.components.empty() || to.components.empty()) return ERROR_ACCESS_DENIED;  // a drive root

  struct stat source, target;
  if (::lstat(from.hostPath.c_str(), &source) != 0) return ApiretFromErrno(errno);
  std::string destination = to.hostPath;
  if (Exists(destination, target)) {
    // The same file found under another case: a change of the name's case.
    if (!SameFile(source, target)) return ERROR_ACCESS_DENIED;
    destination = JoinHostPath(ParentOf(to.hostPath), {HostNameOfOs2(LastComponentAsGiven(pszNew))});
    if (destination == from.hostPath) return NO_ERROR;
  }
  if (S_ISDIR(source.st_mode) && IsWithin(destination, from.hostPath)) return ERROR_ACCESS_DENIED;
  if (::renameat2(AT_FDCWD, from.hostPath.c_str(), AT_FDCWD, destination.c_str(),
                  RENAME_NOREPLACE) == 0)
    return NO_ERROR;
  int err = errno;
  if (err == EINVAL) {  // a file system without the no-replace rename
    if (Exists(destination, target)) return ERROR_ACCESS_DENIED;
    if (::rename(from.hostPath.c_str(), destination.c_str()) == 0) return NO_ERROR;
    err = errno;
  }
  switch (err) {
    case EEXIST:
    case ENOTEMPTY:
      return ERROR_ACCESS_DENIED;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    default:
      return ApiretFromErrno(err);
  }
}

APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option) {
  using namespace os2;
  if (!pszOld || !pszNew || (option & ~ULONG(DCPY_EXISTING | DCPY_APPEND | DCPY_FAILEAS)))
    return ERROR_INVALID_PARAMETER;
  ResolvedName from, to;
  if (APIRET rc = ResolveOs2Name(pszOld, from); rc != NO_ERROR) return rc;
  if (APIRET rc = ResolveOs2Name(pszNew, to, true); rc != NO_ERROR) return rc;
  struct stat st;
  if (::stat(from.hostPath.c_str(), &st) != 0)
    return ApiretFromErrno(errno);  // a dangling link too
  if (S_ISREG(st.st_mode)) return CopyFile(from.hostPath, to.hostPath, option);
  if (!S_ISDIR(st.st_mode) || (option & DCPY_APPEND) || IsWithin(to.hostPath, from.hostPath))
    return ERROR_ACCESS_DENIED;
  return CopyTree(from.hostPath, to.hostPath, option);
}
