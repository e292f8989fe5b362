// The per-user runtime directory where queue and pipe names live, so that every running
// program of the user sees the same names. A name is a Unix socket bound there by its
// owner; a socket that nobody listens on any more is a name left by a program that
// ended without closing it, and is taken over by the next program that asks for it.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace os2 {

// "$XDG_RUNTIME_DIR/os2" when XDG_RUNTIME_DIR names a directory of ours, else
// "/tmp/os2-<uid>"; created with mode 0700. 0, or an errno value (EPERM when the
// directory exists but is not ours or is open to others).
int RuntimeDirectory(std::string& dir);

// The part of a name after its prefix ("\QUEUES\" or "\PIPE\", matched without regard to
// case, "/" read as "\"), upper-cased with "\" as the separator; false for a name that
// does not start with the prefix or is not a valid OS/2 name below it.
bool RuntimeNameKey(std::string_view name, std::string_view prefix, std::string& key);

// Host path of the socket for a name of a kind ("q" queues, "p" pipes). The name is
// the part after its prefix; names differing only in case share a path.
int RuntimeSocketPath(std::string_view kind, std::string_view name, std::string& path);

// A name bound by this process: the listening socket and what is needed to give the
// name back.
class BoundName {
 public:
  BoundName() = default;
  ~BoundName();
  BoundName(const BoundName&) = delete;
  BoundName& operator=(const BoundName&) = delete;

  // Binds and listens on path (type SOCK_STREAM or SOCK_SEQPACKET), taking over a socket
  // left without a listener. 0, EADDRINUSE when a live program holds the name, or another
  // errno value.
  int Bind(const std::string& path, int type);
  int fd() const { return fd_; }
  // Removes the name (only while it is still ours) and closes the socket.
  void Release();

 private:
  int fd_ = -1;
  std::string path_;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

// Connects to the socket at path. The descriptor (close-on-exec), or -errno: -ENOENT
// or -ECONNREFUSED when nobody holds the name.
int ConnectRuntimeSocket(const std::string& path, int type);

// A thread that accepts connections on a listening socket and hands each accepted
// descriptor (close-on-exec) to a handler, which owns it. Stops when destroyed.
class SocketListener {
 public:
  SocketListener(int listenFd, std::function<void(int)> onAccept);
  ~SocketListener();
  SocketListener(const SocketListener&) = delete;
  SocketListener& operator=(const SocketListener&) = delete;

 private:
  void Run();
  int listenFd_;
  int wakeFd_;
  std::function<void(int)> onAccept_;
  std::thread thread_;
};

// Waits up to timeoutMs for fd to become readable; false on time-out or error.
bool WaitReadable(int fd, int timeoutMs);

}  // namespace os2
