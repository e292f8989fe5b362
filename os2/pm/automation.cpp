// The automation server: when PM_AUTOMATION names a socket path, a thread serves the
// commands of pmctl on a UNIX stream socket there, one request per connection, only to
// the user who runs the program. The end of the process answers the request in service
// and removes the socket.
#include "automation.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "automation_wire.h"
#include "base/unique_fd.h"
#include "dos/threads.h"
#include "kernel.h"

namespace os2pm {

namespace {

constexpr int kReceiveTimeoutSeconds = 10;
// How long the process's end waits for an answer being written to finish.
constexpr auto kEndWaitsForAnswer = std::chrono::seconds(1);

// The connection still owed an answer, so that the end of the process can give it: done
// once the command delivers its input (the program may end on it), else a failure.
struct PendingRequest {
  std::timed_mutex mutex;
  int fd = -1;  // -1: none
  bool delivered = false;
};

PendingRequest& Pending() {
  static auto* pending = new PendingRequest;  // never destroyed: the end still uses it
  return *pending;
}

void Complain(const std::string& path, const char* what) {
  std::fprintf(stderr, "PM_AUTOMATION %s: %s\n", path.c_str(), what);
}

// A socket file left by a program that ended without removing it answers no connection.
bool SocketInUse(const sockaddr_un& addr) {
  os2::UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (probe.get() < 0) return true;
  return ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
}

class AutomationServer {
 public:
  // The server listening at path, or nullptr (with a line on standard error) when the
  // path is taken by something else or the socket cannot be made.
  static std::unique_ptr<AutomationServer> Start(const std::string& path) {
    sockaddr_un addr;
    if (!os2automation::SocketAddress(path, addr)) {
      Complain(path, "the path is too long for a socket");
      return nullptr;
    }
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
      if (!S_ISSOCK(st.st_mode)) {
        Complain(path, "exists and is not a socket");
        return nullptr;
      }
      if (SocketInUse(addr)) {
        Complain(path, "another program serves this socket");
        return nullptr;
      }
      ::unlink(path.c_str());
    }
    auto server = std::unique_ptr<AutomationServer>(new AutomationServer(path));
    if (!server->Listen(addr)) {
      Complain(path, std::strerror(errno));
      return nullptr;
    }
    server->thread_ = std::thread([s = server.get()] { s->Serve(); });
    running_ = server.get();
    os2::AddProcessEndHook(ProcessEnding);
    return server;
  }

  AutomationServer(const AutomationServer&) = delete;
  AutomationServer& operator=(const AutomationServer&) = delete;

  // At the end of the process: the request in service gets its answer and the socket goes.
  static void ProcessEnding() {
    PendingRequest& p = Pending();
    std::unique_lock lock(p.mutex, std::defer_lock);
    if (lock.try_lock_for(kEndWaitsForAnswer) && p.fd >= 0) {
      const AutomationAnswer answer =
          p.delivered ? AutomationAnswer{}
                      : AutomationAnswer{kAutomationFailed, "the program ended\n"};
      os2automation::WriteAll(p.fd, os2automation::EncodeAnswer(answer.exitCode, answer.text));
      p.fd = -1;
    }
    if (AutomationServer* server = running_.load()) server->RemoveSocket();
  }

  ~AutomationServer() {
    running_ = nullptr;
    stop_ = true;
    if (wakeWrite_ >= 0) {
      const char byte = 0;
      (void)!::write(wakeWrite_, &byte, 1);
    }
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
    RemoveSocket();
  }

 private:
  explicit AutomationServer(std::string path) : path_(std::move(path)) {}

  // Removes the socket only while it is still the one this server made.
  void RemoveSocket() {
    struct stat st;
    if (bound_ && ::lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) {
      ::unlink(path_.c_str());
    }
  }

  bool Listen(const sockaddr_un& addr) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      return false;
    }
    bound_ = true;
    struct stat st;
    if (::chmod(path_.c_str(), 0600) != 0 || ::lstat(path_.c_str(), &st) != 0) return false;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return ::listen(listenFd_, 8) == 0;
  }

  void Serve() {
    while (!stop_) {
      pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (stop_ || (fds[1].revents & POLLIN)) return;
      if (fds[0].revents & POLLIN) {
        os2::UniqueFd client(::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC));
        if (client.get() >= 0) Answer(client.get());
      }
    }
  }

  // Serves one connection: only a process of the same user is answered, between the
  // file's own mode and the race of its creation.
  void Answer(int fd) {
    ucred peer{};
    socklen_t len = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::geteuid()) {
      return;
    }
    timeval timeout{kReceiveTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string request;
    std::vector<std::string> args;
    AutomationAnswer answer;
    {
      std::lock_guard lock(Pending().mutex);
      Pending().fd = fd;
      Pending().delivered = false;
    }
    if (!os2automation::ReadAll(fd, request, os2automation::kMaxRequestBytes) ||
        !os2automation::DecodeRequest(request, args)) {
      answer = {kAutomationUsage, "the request is not understood\n"};
    } else {
      answer = RunAutomationCommand(args, &stop_);
    }
    // Written under the lock, so that the process does not end in the middle of it, and
    // only when the process's end has not answered the request already.
    std::lock_guard lock(Pending().mutex);
    if (Pending().fd != fd) return;
    Pending().fd = -1;
    os2automation::WriteAll(fd, os2automation::EncodeAnswer(answer.exitCode, answer.text));
  }

  std::string path_;
  int listenFd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  bool bound_ = false;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  static inline std::atomic<AutomationServer*> running_{nullptr};
};

}  // namespace

void NoteCommandDelivered() {
  std::lock_guard lock(Pending().mutex);
  Pending().delivered = true;
}

void StartAutomationIfRequested() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* path = std::getenv("PM_AUTOMATION");
    if (path == nullptr || *path == '\0') return;
    // The kernel is made first so that it outlives the server at process exit.
    K();
    static std::unique_ptr<AutomationServer> server = AutomationServer::Start(path);
  });
}

}  // namespace os2pm
