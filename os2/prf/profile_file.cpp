#include "prf/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "prf/profile_text.h"

namespace os2::prf {

namespace {

constexpr char kTempInfix[] = ".~";  // temporary files are "." + name + ".~XXXXXX"
constexpr std::size_t kTempRandomLength = 6;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool MakeDirectories(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (dir != "/" && dir != "." && !MakeDirectories(DirectoryOf(dir))) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool ReadAll(int fd, std::string& out) {
  out.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (out.size() + static_cast<std::size_t>(got) > kMaxProfileFileSize) return false;
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

void SyncDirectory(const std::string& dir) {
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

}  // namespace

FileStamp FileStamp::Of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool FileStamp::operator==(const FileStamp& other) const {
  return SameFile(other) && size == other.size && SameTime(modified, other.modified) &&
         SameTime(changed, other.changed);
}

bool ProfileFile::LinkRefused(const std::string& hostPath) {
  struct stat link, target;
  if (::lstat(hostPath.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
  return ::stat(hostPath.c_str(), &target) != 0 || !S_ISREG(target.st_mode) ||
         target.st_uid != ::geteuid();
}

bool ProfileFile::Prepare(const std::string& hostPath, bool makeDirectory, std::string& realPath) {
  if (hostPath.empty() || LinkRefused(hostPath)) return false;
  if (makeDirectory && !MakeDirectories(DirectoryOf(hostPath))) return false;
  UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd && errno == ENOENT) {
    // Made only where nothing stands: O_EXCL follows no link that took the name meanwhile.
    fd.Reset(::open(hostPath.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd && errno == EEXIST) fd.Reset(::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  }
  if (!fd) return false;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || LinkRefused(hostPath)) return false;
  char* resolved = ::realpath(hostPath.c_str(), nullptr);
  if (!resolved) return false;
  realPath = resolved;
  std::free(resolved);
  return true;
}

bool ProfileFile::Check() {
  std::lock_guard<std::mutex> lock(mutex_);
  return Refresh();
}

void ProfileFile::Forget() {
  fd_.Reset();
  stamp_ = {};
  data_ = {};
}

// A file that is gone holds nothing; one that cannot be read, or is not a profile, keeps
// the content last read (and is tried again next time).
bool ProfileFile::Refresh() {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    Forget();
    return true;
  }
  if (fd_ && FileStamp::Of(st) == stamp_) return true;
  UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    if (errno != ENOENT) return false;
    Forget();
    return true;
  }
  return Load(std::move(fd));
}

bool ProfileFile::Load(UniqueFd fd) {
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string text;
  if (!ReadAll(fd.get(), text)) return false;
  auto data = ReadProfileText(text);
  if (!data) return false;
  data_ = std::move(*data);
  stamp_ = FileStamp::Of(st);
  fd_ = std::move(fd);
  return true;
}

// Locks the file that the path names now. A writer replaces the file while holding the
// lock on it, so a lock taken on a file that was replaced meanwhile is let go and taken
// again on its successor. Each lock is taken through a descriptor of its own, so that
// it also keeps apart processes that share the descriptors of a fork.
bool ProfileFile::LockCurrentFile(UniqueFd& lockFd, struct stat& st) const {
  for (;;) {
    UniqueFd fd(
        ::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd) return false;
    while (::flock(fd.get(), LOCK_EX) != 0)
      if (errno != EINTR) return false;
    struct stat now;
    if (::fstat(fd.get(), &st) != 0) return false;
    if (::stat(path_.c_str(), &now) == 0 && FileStamp::Of(now).SameFile(FileStamp::Of(st))) {
      lockFd = std::move(fd);
      return true;
    }
  }
}

bool ProfileFile::Modify(const std::function<bool(ProfileData&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  UniqueFd lockFd;
  struct stat st;
  if (!LockCurrentFile(lockFd, st)) return false;
  if (!S_ISREG(st.st_mode)) return false;
  if (!fd_ || !(FileStamp::Of(st) == stamp_)) {
    UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd || !Load(std::move(fd))) return false;
  }
  if (!leftoversRemoved_) {
    RemoveLeftovers();
    leftoversRemoved_ = true;
  }
  ProfileData next = data_;
  if (!change(next)) return true;
  // A read-only file (the OS/2 attribute) is not replaced.
  if (!(st.st_mode & S_IWUSR) || ::access(path_.c_str(), W_OK) != 0) return false;
  const std::string text = WriteProfileText(next);
  if (text.size() > kMaxProfileFileSize) return false;
  if (!Replace(text, st)) return false;
  data_ = std::move(next);
  return true;
}

// Writes the text to a new file beside the old one, flushes it and renames it over the
// old one, so the path always names a whole file, the old or the new.
bool ProfileFile::Replace(const std::string& text, const struct stat& old) {
  const std::string dir = DirectoryOf(path_);
  std::string temp = dir + "/." + NameOf(path_) + kTempInfix + std::string(kTempRandomLength, 'X');
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd) return false;
  temp = name.data();
  // A privileged writer keeps the file's owner; for any other the new file stays its own.
  [[maybe_unused]] const int owned = ::fchown(fd.get(), old.st_uid, old.st_gid);
  struct stat st;
  const bool written = ::fchmod(fd.get(), old.st_mode & 07777) == 0 && WriteAll(fd.get(), text) &&
                       ::fsync(fd.get()) == 0 && ::rename(temp.c_str(), path_.c_str()) == 0;
  if (!written) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectory(dir);
  if (::fstat(fd.get(), &st) == 0) {
    stamp_ = FileStamp::Of(st);
    fd_ = std::move(fd);
  } else {
    Forget();  // read it again next time
  }
  return true;
}

// Temporary files are only made under the lock, so any found while holding it were left
// by a copy that ended during a write.
void ProfileFile::RemoveLeftovers() const {
  const std::string dir = DirectoryOf(path_);
  const std::string prefix = "." + NameOf(path_) + kTempInfix;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + kTempRandomLength &&
        name.compare(0, prefix.size(), prefix) == 0)
      ::unlinkat(::dirfd(d), name.c_str(), 0);
  }
  ::closedir(d);
}

}  // namespace os2::prf
