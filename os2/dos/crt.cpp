// The C runtime's file functions over OS/2 names. Streams are host descriptors under
// fopencookie: binary streams pass bytes, text streams read CR LF (and LF) as LF and
// write LF as it is.
#include "os2/crt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace {

std::atomic<int> openStreams{0};

struct StreamMode {
  char base[3] = {};  // "r", "w+", ... as fopencookie wants it
  int flags = 0;      // host open flags
  bool text = true;
  bool creates = false;
};

bool ParseMode(const char* mode, StreamMode& out) {
  if (!mode) return false;
  int kind = mode[0];
  bool plus = false, binary = false, text = false;
  for (const char* p = mode + 1; *p; ++p) {
    if (*p == '+' && !plus)
      plus = true;
    else if (*p == 'b' && !binary && !text)
      binary = true;
    else if (*p == 't' && !binary && !text)
      text = true;
    else
      return false;
  }
  switch (kind) {
    case 'r':
      out.flags = plus ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      out.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      out.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      return false;
  }
  out.flags |= O_CLOEXEC | O_NOCTTY;
  out.base[0] = char(kind);
  out.base[1] = plus ? '+' : '\0';
  out.text = !binary;
  out.creates = kind != 'r';
  return true;
}

// Sets errno for a failed translation; answers whether the translation succeeded.
bool Translate(const char* name, std::string& host, bool forCreate) {
  if (!name) {
    errno = EINVAL;
    return false;
  }
  if (APIRET rc = Os2HostPath(name, host, forCreate); rc != NO_ERROR) {
    errno = os2::ErrnoFromApiret(rc);
    return false;
  }
  return true;
}

// One open stream's descriptor, and in text mode the bytes read but not yet given out.
class Stream {
 public:
  Stream(int fd, bool text) : fd_(fd), text_(text) { ++openStreams; }
  ~Stream() { --openStreams; }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  ssize_t Read(char* buf, size_t size) {
    if (!text_) return ReadRaw(buf, size);
    bool atEnd = false;
    for (;;) {
      // A CR at the end of what was read waits for the next byte to know if LF follows.
      if (!atEnd && (carry_.empty() || carry_ == "\r")) {
        char raw[4096];
        ssize_t n = ReadRaw(raw, sizeof raw);
        if (n < 0) return -1;
        if (n == 0) atEnd = true;
        carry_.append(raw, size_t(n));
      }
      size_t out = Convert(buf, size, atEnd);
      if (out > 0 || carry_.empty()) return ssize_t(out);
    }
  }

  ssize_t Write(const char* buf, size_t size) {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::write(fd_, buf + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return done ? ssize_t(done) : -1;
      done += size_t(n);
    }
    return ssize_t(done);
  }

  int Seek(off64_t* offset, int whence) {
    off64_t target = *offset;
    if (whence == SEEK_CUR) target -= off64_t(carry_.size());  // bytes held are not yet read
    off64_t pos = ::lseek64(fd_, target, whence);
    if (pos < 0) return -1;
    carry_.clear();
    *offset = pos;
    return 0;
  }

  int Close() {
    int rc = ::close(fd_);
    delete this;
    return rc;
  }

 private:
  ssize_t ReadRaw(char* buf, size_t size) {
    for (;;) {
      ssize_t n = ::read(fd_, buf, size);
      if (n >= 0 || errno != EINTR) return n;
    }
  }

  // Moves bytes of carry_ into buf, dropping each CR that stands before an LF.
  size_t Convert(char* buf, size_t size, bool atEnd) {
    size_t out = 0, i = 0;
    while (i < carry_.size() && out < size) {
      char c = carry_[i];
      if (c == '\r') {
        if (i + 1 < carry_.size()) {
          if (carry_[i + 1] == '\n') {
            ++i;
            continue;
          }
        } else if (!atEnd) {
          break;
        }
      }
      buf[out++] = c;
      ++i;
    }
    carry_.erase(0, i);
    return out;
  }

  int fd_;
  bool text_;
  std::string carry_;
};

cookie_io_functions_t StreamFunctions() {
  cookie_io_functions_t f{};
  f.read = [](void* c, char* buf, size_t size) { return static_cast<Stream*>(c)->Read(buf, size); };
  f.write = [](void* c, const char* buf, size_t size) {
    return static_cast<Stream*>(c)->Write(buf, size);
  };
  f.seek = [](void* c, off64_t* offset, int whence) {
    return static_cast<Stream*>(c)->Seek(offset, whence);
  };
  f.close = [](void* c) { return static_cast<Stream*>(c)->Close(); };
  return f;
}

crt::Stat ToStat(const struct stat& st, bool fromLstat) {
  crt::Stat out{};
  out.isDirectory = S_ISDIR(st.st_mode);
  out.isRegular = S_ISREG(st.st_mode);
  out.isLink = fromLstat && S_ISLNK(st.st_mode);
  out.size = st.st_size;
  out.mtime = st.st_mtime;
  out.mode = st.st_mode & 07777;
  return out;
}

template <typename StatFn>
int StatName(const char* name, crt::Stat* st, StatFn statFn, bool fromLstat) {
  std::string host;
  if (!Translate(name, host, false)) return -1;
  if (!st) {
    errno = EINVAL;
    return -1;
  }
  struct stat hs;
  if (statFn(host.c_str(), &hs) != 0) return -1;
  *st = ToStat(hs, fromLstat);
  return 0;
}

}  // namespace

namespace crt {

FILE* fopen(const char* name, const char* mode) {
  StreamMode m;
  if (!ParseMode(mode, m)) {
    errno = EINVAL;
    return nullptr;
  }
  std::string host;
  if (!Translate(name, host, m.creates)) return nullptr;
  int fd = ::open(host.c_str(), m.flags, 0666);
  if (fd < 0) return nullptr;
  auto* stream = new Stream(fd, m.text);
  FILE* f = ::fopencookie(stream, m.base, StreamFunctions());
  if (!f) {
    int err = errno;
    stream->Close();
    errno = err ? err : ENOMEM;
  }
  return f;
}

int remove(const char* name) {
  std::string host;
  return Translate(name, host, false) ? ::remove(host.c_str()) : -1;
}

int rename(const char* oldName, const char* newName) {
  std::string from;
  if (!Translate(oldName, from, false)) return -1;
  if (!newName) {
    errno = EINVAL;
    return -1;
  }
  os2::ResolvedName to;
  if (APIRET rc = os2::ResolveOs2Name(newName, to, true); rc != NO_ERROR) {
    errno = os2::ErrnoFromApiret(rc);
    return -1;
  }
  // A new name that differs only in case finds the old file itself: use it as written.
  if (to.hostPath == from) {
    os2::Os2Name written;
    if (os2::SplitOs2Name(newName, written) == NO_ERROR && !written.components.empty()) {
      size_t slash = from.rfind('/');
      to.hostPath = from.substr(0, slash + 1) + os2::HostNameOfOs2(written.components.back());
    }
  }
  return ::rename(from.c_str(), to.hostPath.c_str());
}

int mkdir(const char* name) {
  std::string host;
  return Translate(name, host, true) ? ::mkdir(host.c_str(), 0777) : -1;
}

int rmdir(const char* name) {
  std::string host;
  return Translate(name, host, false) ? ::rmdir(host.c_str()) : -1;
}

int access(const char* name, int mode) {
  if (mode & ~6) {
    errno = EINVAL;
    return -1;
  }
  std::string host;
  if (!Translate(name, host, false)) return -1;
  int hostMode = (mode & 2 ? W_OK : 0) | (mode & 4 ? R_OK : 0);
  if (::access(host.c_str(), hostMode ? hostMode : F_OK) != 0) return -1;
  // Read-only is the lack of the owner's write bit, whoever runs the program.
  struct stat st;
  if ((mode & 2) && ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
      !(st.st_mode & S_IWUSR)) {
    errno = EACCES;
    return -1;
  }
  return 0;
}

int stat(const char* name, Stat* st) {
  return StatName(
      name, st, [](const char* p, struct stat* s) { return ::stat(p, s); }, false);
}

int lstat(const char* name, Stat* st) {
  return StatName(
      name, st, [](const char* p, struct stat* s) { return ::lstat(p, s); }, true);
}

int flushall() {
  std::fflush(nullptr);
  return openStreams + 3;  // the layer's streams and the three standard ones
}

}  // namespace crt
