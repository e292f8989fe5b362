/*
 * Gives the programs of one user a common place for named sockets. RuntimeNameKey checks and folds
 * a name, RuntimeSocketPath turns the result into a path in a private directory, and
 * BoundName::Bind or ConnectRuntimeSocket works on that path. Binding and giving back a name both
 * run under a file lock in the directory, so processes take turns at it. The listening descriptor
 * from Bind can be served by a SocketListener, which accepts on its own thread until it is
 * destroyed.
 */
#include "dos/runtime_dir.h"

#include "base/unique_fd.h"
#include "dos/path_names.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os2 {
namespace {

// A directory of ours with no access for others, made when missing.
int EnsurePrivateDir(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  struct stat st;
  // lstat does not follow a symbolic link, so a link already at this path fails the directory test
  // below.
  if (::lstat(dir.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 0777) != 0700) return EPERM;
  return 0;
}

bool UsableXdgDir(const char* dir) {
  struct stat st;
  return dir && dir[0] == '/' && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && ::access(dir, W_OK | X_OK) == 0;
}

// The value becomes part of a socket path, so programs that share names must compute it alike.
uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Upper case, with every byte outside letters, digits, "." and "-" written as "%XX".
std::string SafeFileName(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // "%" is escaped too, so only names differing in case give the same text: "a b" becomes
    // "A%20B", but "a%20b" becomes "A%2520B".
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-') {
      out += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Holds the directory's lock, so that taking over a left name and giving a name back
// never race with another program doing the same.
class DirLock {
 public:
  DirLock() {
    std::string dir;
    if (RuntimeDirectory(dir) != 0) return;
    fd_.Reset(::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (fd_)
      while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
      }
  }

 private:
  UniqueFd fd_;
};

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

}  // namespace

int RuntimeDirectory(std::string& dir) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (UsableXdgDir(xdg)) {
    dir = std::string(xdg) + "/os2";
  } else {
    dir = "/tmp/os2-" + std::to_string(::getuid());
  }
  return EnsurePrivateDir(dir);
}

int RuntimeSocketPath(std::string_view kind, std::string_view name, std::string& path) {
  std::string dir;
  if (int err = RuntimeDirectory(dir); err != 0) return err;
  std::string file = std::string(kind) + "." + SafeFileName(name);
  // Takes off the terminator and the "/". With the 108 bytes of Linux and a directory of 18
  // characters, 88 remain: a longer file name keeps its first 71 characters before the 17 of the
  // hash.
  const size_t room = sizeof(sockaddr_un{}.sun_path) - 1 - dir.size() - 1;
  if (file.size() > room) {
    // Long names keep a readable start and end in a hash of the whole name.
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(file)));
    if (room < sizeof hash) return ENAMETOOLONG;
    file = file.substr(0, room - std::strlen(hash)) + hash;
  }
  path = dir + "/" + file;
  return 0;
}

BoundName::~BoundName() { Release(); }

int BoundName::Bind(const std::string& path, int type) {
  // Must come before the DirLock below: Release takes the same lock through another open of the
  // file, and flock would make this thread wait for itself.
  Release();
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return ENAMETOOLONG;
  // Held until after listen: a socket that is bound but not yet listening refuses connections, and
  // another program would take it for a left one.
  DirLock lock;
  UniqueFd fd(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
  if (!fd) return errno;
  for (int attempt = 0;; ++attempt) {
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
    if (errno != EADDRINUSE || attempt > 0) return errno;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return EADDRINUSE;
    const int probe = ConnectRuntimeSocket(path, type);
    if (probe >= 0) ::close(probe);
    // Only a refused connection proves that nobody listens. Any other answer, even a time-out on a
    // full backlog, leaves the name to its holder.
    if (probe != -ECONNREFUSED) return EADDRINUSE;
    ::unlink(path.c_str());  // nobody listens: a name left by a program that is gone
  }
  if (::listen(fd.get(), 64) != 0) {
    int err = errno;
    ::unlink(path.c_str());
    return err;
  }
  // Device and inode identify the socket file just made, so Release can tell it from a later one
  // at the same path.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  fd_ = fd.Release();
  path_ = path;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  return 0;
}

void BoundName::Release() {
  if (fd_ < 0) return;
  {
    DirLock lock;
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_)
      ::unlink(path_.c_str());
  }
  ::close(fd_);
  fd_ = -1;
}

int ConnectRuntimeSocket(const std::string& path, int type) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return -ENAMETOOLONG;
  // Non-blocking only for the connect loop, so that the deadline holds; the caller gets a blocking
  // descriptor.
  UniqueFd fd(::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return -errno;
  // A full backlog answers EAGAIN at once; the listener empties it quickly.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    int err = errno;
    if ((err != EAGAIN && err != EINTR) || std::chrono::steady_clock::now() > deadline)
      return -err;
    ::usleep(2000);
  }
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd.Release();
}

bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

// The thread starts in the last initialiser and reads the other members at once, so thread_ must
// stay the last one declared. listenFd is not closed here and has to stay open as long as this
// object lives.
SocketListener::SocketListener(int listenFd, std::function<void(int)> onAccept)
    : listenFd_(listenFd),
      wakeFd_(::eventfd(0, EFD_CLOEXEC)),
      onAccept_(std::move(onAccept)),
      thread_([this] { Run(); }) {}

SocketListener::~SocketListener() {
  uint64_t one = 1;
  if (::write(wakeFd_, &one, sizeof one) < 0) {
    // An eventfd write only fails on overflow, which one post cannot reach.
  }
  // Waits for a handler that is still running, so a handler must not destroy its own listener.
  thread_.join();
  ::close(wakeFd_);
}

void SocketListener::Run() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Tested first, so that a steady flow of connections cannot delay the stop.
    if (fds[1].revents) return;
    if (fds[0].revents & POLLIN) {
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) onAccept_(fd);
    } else if (fds[0].revents) {
      // An error or hang-up on the socket would make poll return at once each time, so the thread
      // ends.
      return;
    }
  }
}

// The prefix must be given in upper case with "\", as only the name is folded. With "\QUEUES\",
// the name "\queues\a/b" gives the key "A\B"; "\queues\a\\b" and "\queues\a\" fail for their empty
// parts.
bool RuntimeNameKey(std::string_view name, std::string_view prefix, std::string& key) {
  if (name.size() <= prefix.size() || name.size() > kMaxPathChars) return false;
  key.clear();
  for (size_t i = 0; i < name.size(); ++i) {
    char c = IsSeparator(name[i]) ? '\\' : AsciiUpper(name[i]);
    if (i < prefix.size()) {
      if (c != prefix[i]) return false;
      continue;
    }
    if (c == '\\') {
      if (key.empty() || key.back() == '\\') return false;
    } else if (!IsOs2NameChar(static_cast<unsigned char>(c))) {
      return false;
    }
    key += c;
  }
  return !key.empty() && key.back() != '\\';
}

}  // namespace os2
