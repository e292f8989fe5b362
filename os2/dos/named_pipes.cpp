// Named pipes ("\PIPE\..."), one instance each. The server binds the pipe's name as a
// stream socket in the runtime directory; a client of another process connects, asks
// for the instance and gets the connected socket as its end, a real host descriptor that
// a child can inherit (a client of the server's own process gets one end of a socket
// pair, the server the other). The server reads its end, so it sees the end of data only
// when every copy of the client end, in every process, is closed.
//
// A client's first byte asks: 'O' + access (open) or 'W' (is the pipe available?). The
// server's listener answers 'A' (taken for the client / available), 'B' (busy) or 'D'
// (the pipe does not carry data that way).
#include "dos/named_pipes.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/unique_fd.h"
#include "dos/handle_table.h"
#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "dos/pipe_sems.h"
#include "dos/runtime_dir.h"
#include "dos/threads.h"
#include "os2.h"
#include "os2/host.h"

namespace os2 {
namespace {

constexpr ULONG kAccessMask = 0x0003;
constexpr ULONG kOpenModeBits = kAccessMask | NP_NOINHERIT | NP_NOWRITEBEHIND;
constexpr ULONG kInstanceMask = 0x00FF;
constexpr ULONG kPipeModeBits = kInstanceMask | NP_READMODE_MESSAGE | NP_TYPE_MESSAGE | NP_NOWAIT;
constexpr ULONG kDefaultWaitMs = 50;
constexpr int kHandshakeTimeoutMs = 5000;
constexpr ULONG kWaitPollMs = 20;

// The part of a pipe name after "\PIPE\", upper-cased with "\" as the separator.
bool PipeKey(std::string_view name, std::string& key) {
  return RuntimeNameKey(name, "\\PIPE\\", key);
}

bool HasPipePrefix(std::string_view name) {
  constexpr std::string_view kPrefix = "\\PIPE\\";
  if (name.size() < kPrefix.size()) return false;
  for (size_t i = 0; i < kPrefix.size(); ++i) {
    char c = IsSeparator(name[i]) ? '\\' : AsciiUpper(name[i]);
    if (c != kPrefix[i]) return false;
  }
  return true;
}

APIRET PipePath(PCSZ name, std::string& path) {
  std::string key;
  if (!name || !PipeKey(name, key)) return ERROR_INVALID_NAME;
  if (int err = RuntimeSocketPath("p", key, path); err != 0)
    return ApiretFromErrno(err, ERROR_ACCESS_DENIED);
  return NO_ERROR;
}

bool ServerReads(ULONG access) { return access != NP_ACCESS_OUTBOUND; }
bool ServerWrites(ULONG access) { return access != NP_ACCESS_INBOUND; }

APIRET PipeError(int err) {
  return err == EPIPE || err == ECONNRESET ? ERROR_BROKEN_PIPE
                                           : ApiretFromErrno(err, ERROR_BROKEN_PIPE);
}

// One read of a socket: blocking, or answering ERROR_NO_DATA when nothing waits.
APIRET ReadSocket(int fd, void* buffer, ULONG cb, bool nowait, ULONG& actual) {
  actual = 0;
  if (cb == 0) return NO_ERROR;
  for (;;) {
    ssize_t n = ::recv(fd, buffer, cb, nowait ? MSG_DONTWAIT : 0);
    if (n >= 0) {
      actual = ULONG(n);
      return NO_ERROR;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return ERROR_NO_DATA;
    return PipeError(errno);
  }
}

// Writes all (blocking) or what fits (nowait); never raises SIGPIPE.
APIRET WriteSocket(int fd, const void* buffer, ULONG cb, bool nowait, ULONG& actual) {
  actual = 0;
  const char* bytes = static_cast<const char*>(buffer);
  while (actual < cb) {
    ssize_t n = ::send(fd, bytes + actual, cb - actual, MSG_NOSIGNAL | (nowait ? MSG_DONTWAIT : 0));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return actual ? NO_ERROR : ERROR_NO_DATA;
      return PipeError(errno);
    }
    actual += ULONG(n);
  }
  return NO_ERROR;
}

// Bytes waiting and whether the other end has closed, of a connected socket.
void Inspect(int fd, PVOID buffer, ULONG cb, ULONG& copied, ULONG& waiting, bool& closing) {
  int count = 0;
  waiting = ::ioctl(fd, FIONREAD, &count) == 0 && count > 0 ? ULONG(count) : 0;
  copied = 0;
  if (buffer && cb && waiting) {
    ssize_t n = ::recv(fd, buffer, cb, MSG_PEEK | MSG_DONTWAIT);
    copied = n > 0 ? ULONG(n) : 0;
  }
  pollfd p{fd, POLLRDHUP, 0};
  closing = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

// A client's connection: its socket, closed when the last holder lets it go.
using Connection = UniqueFd;

enum class PipeState { Disconnected, Listening, Connected, Closed };

class PipeServer;

// The pipes this process serves, by socket path: a client of the same process is joined
// to its server directly, without the round trip through the listener thread.
class LocalServers {
 public:
  static LocalServers& Instance() {
    static LocalServers* servers = new LocalServers;  // the listeners may outlive main
    return *servers;
  }
  void Add(const std::string& path, const std::shared_ptr<PipeServer>& server) {
    std::lock_guard lock(mutex_);
    servers_[path] = server;
  }
  void Remove(const std::string& path, const PipeServer* server) {
    std::lock_guard lock(mutex_);
    auto it = servers_.find(path);
    if (it != servers_.end() && (it->second.expired() || it->second.lock().get() == server))
      servers_.erase(it);
  }
  std::shared_ptr<PipeServer> Find(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = servers_.find(path);
    return it == servers_.end() ? nullptr : it->second.lock();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<PipeServer>> servers_;
};

// The server end's state, shared by the handle and the listener thread.
class PipeServer : public Waitable, public std::enable_shared_from_this<PipeServer> {
 public:
  PipeServer(ULONG openMode, ULONG pipeMode, ULONG defaultWait)
      : access_(openMode & kAccessMask), pipeMode_(pipeMode), defaultWait_(defaultWait) {}

  APIRET Start(const std::string& path) {
    if (int err = name_.Bind(path, SOCK_STREAM); err != 0)
      return err == EADDRINUSE ? ERROR_PIPE_BUSY : ApiretFromErrno(err, ERROR_ACCESS_DENIED);
    std::weak_ptr<PipeServer> weak = shared_from_this();
    listener_ = std::make_unique<SocketListener>(name_.fd(), [weak](int fd) {
      if (auto server = weak.lock())
        server->Serve(fd);
      else
        ::close(fd);
    });
    path_ = path;
    LocalServers::Instance().Add(path, shared_from_this());
    return NO_ERROR;
  }

  // The last server handle went: clients and waiters learn it, the name is given back.
  void Close() {
    {
      std::lock_guard lock(mutex);
      state_ = PipeState::Closed;
      DropConnectionLocked();
      cv.notify_all();
    }
    LocalServers::Instance().Remove(path_, this);
    listener_.reset();
    name_.Release();
  }

  APIRET Connect() {
    Os2ThreadCheckPoint();
    APIRET rc = NO_ERROR;
    {
      WaitScope scope(shared_from_this());
      std::unique_lock lock(mutex);
      if (state_ == PipeState::Disconnected) state_ = PipeState::Listening;
      auto ready = [&] { return state_ == PipeState::Connected || state_ == PipeState::Closed; };
      bool nowait = pipeMode_ & NP_NOWAIT;
      auto outcome = WaitFor(*this, lock, scope, nowait ? 0 : SEM_INDEFINITE_WAIT, ready);
      if (state_ == PipeState::Closed)
        rc = ERROR_BROKEN_PIPE;
      else if (state_ != PipeState::Connected)
        rc = outcome == WaitOutcome::EndRequested ? ERROR_INTERRUPT : ERROR_PIPE_NOT_CONNECTED;
    }
    Os2ThreadCheckPoint();
    return rc;
  }

  APIRET Disconnect() {
    std::lock_guard lock(mutex);
    if (state_ == PipeState::Closed) return ERROR_INVALID_HANDLE;
    DropConnectionLocked();
    state_ = PipeState::Disconnected;
    cv.notify_all();
    return NO_ERROR;
  }

  APIRET Read(void* buffer, ULONG cb, ULONG& actual) {
    actual = 0;
    if (!ServerReads(access_)) return ERROR_ACCESS_DENIED;
    std::shared_ptr<Connection> conn;
    if (APIRET rc = Current(conn); rc != NO_ERROR) return rc;
    Os2ThreadCheckPoint();
    APIRET rc = ReadSocket(conn->get(), buffer, cb, NoWait(), actual);
    Os2ThreadCheckPoint();
    return rc;
  }

  APIRET Write(const void* buffer, ULONG cb, ULONG& actual) {
    actual = 0;
    if (!ServerWrites(access_)) return ERROR_ACCESS_DENIED;
    std::shared_ptr<Connection> conn;
    if (APIRET rc = Current(conn); rc != NO_ERROR) return rc;
    return WriteSocket(conn->get(), buffer, cb, NoWait(), actual);
  }

  APIRET Peek(PVOID buffer, ULONG cb, ULONG& copied, ULONG& waiting, ULONG& state) {
    std::shared_ptr<Connection> conn;
    PipeState s;
    {
      std::lock_guard lock(mutex);
      conn = conn_;
      s = state_;
    }
    copied = waiting = 0;
    switch (s) {
      case PipeState::Connected: {
        bool closing = false;
        Inspect(conn->get(), buffer, cb, copied, waiting, closing);
        state = closing ? NP_STATE_CLOSING : NP_STATE_CONNECTED;
        return NO_ERROR;
      }
      case PipeState::Listening:
        state = NP_STATE_LISTENING;
        return NO_ERROR;
      case PipeState::Disconnected:
        state = NP_STATE_DISCONNECTED;
        return NO_ERROR;
      default:
        return ERROR_BROKEN_PIPE;
    }
  }

  ULONG HandleState() {
    std::lock_guard lock(mutex);
    return (pipeMode_ & kPipeModeBits) | NP_END_SERVER;
  }

  void SetNoWait(bool nowait) {
    std::lock_guard lock(mutex);
    pipeMode_ = nowait ? (pipeMode_ | NP_NOWAIT) : (pipeMode_ & ~ULONG(NP_NOWAIT));
  }

  int HostDescriptor() {
    std::lock_guard lock(mutex);
    return conn_ ? conn_->get() : -1;
  }

  void AttachSem(HEV sem, ULONG key) {
    std::lock_guard lock(mutex);
    sem_.Attach(sem, key);
    if (conn_) sem_.Watch(conn_->get());
  }

  // A client of this process: the two ends of a new socket pair become the connection
  // and the client's descriptor. The answer as the listener gives it; 'E' with errno set
  // when no socket could be made.
  char OpenLocal(ULONG access, int& clientFd) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 'E';
    const char answer = Take(access, std::make_shared<Connection>(ends[0]));
    if (answer == 'A') {
      clientFd = ends[1];
    } else {
      ::close(ends[1]);
    }
    return answer;
  }

 private:
  // On the listener thread: answers one client's request.
  void Serve(int fd) {
    auto conn = std::make_shared<Connection>(fd);
    char request[2] = {};
    if (!WaitReadable(fd, kHandshakeTimeoutMs) || ::recv(fd, request, 2, MSG_DONTWAIT) < 1) return;
    char answer = 'B';
    if (request[0] == 'W') {
      std::lock_guard lock(mutex);
      answer = state_ == PipeState::Listening ? 'A' : 'B';
    } else if (request[0] == 'O') {
      answer = Take(ULONG(request[1]), conn);
    }
    char reply[5] = {answer};
    uint32_t wait = defaultWait_;
    std::memcpy(reply + 1, &wait, sizeof wait);
    ::send(fd, reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT);
  }

  // The connection becomes the pipe's when the pipe listens and carries data the way the
  // client asks: 'A', else 'B' (busy) or 'D' (the wrong way).
  char Take(ULONG access, const std::shared_ptr<Connection>& conn) {
    std::lock_guard lock(mutex);
    if (state_ != PipeState::Listening) return 'B';
    bool reads = access != OPEN_ACCESS_WRITEONLY, writes = access != OPEN_ACCESS_READONLY;
    if ((reads && !ServerWrites(access_)) || (writes && !ServerReads(access_))) return 'D';
    conn_ = conn;
    state_ = PipeState::Connected;
    sem_.Watch(conn->get());
    cv.notify_all();
    return 'A';
  }

  APIRET Current(std::shared_ptr<Connection>& conn) {
    std::lock_guard lock(mutex);
    if (state_ == PipeState::Closed) return ERROR_BROKEN_PIPE;
    if (!conn_) return ERROR_PIPE_NOT_CONNECTED;
    conn = conn_;
    return NO_ERROR;
  }

  bool NoWait() {
    std::lock_guard lock(mutex);
    return pipeMode_ & NP_NOWAIT;
  }

  // The client sees the end at once; a thread still reading it gets the end of data.
  void DropConnectionLocked() {
    sem_.Unwatch();
    if (conn_) ::shutdown(conn_->get(), SHUT_RDWR);
    conn_.reset();
  }

  const ULONG access_;
  ULONG pipeMode_;
  const ULONG defaultWait_;
  PipeState state_ = PipeState::Listening;
  std::shared_ptr<Connection> conn_;
  BoundName name_;
  std::string path_;  // where name_ is bound
  std::unique_ptr<SocketListener> listener_;
  PipeSemLink sem_;  // watches the current connection
};

// The server end in the handle table; its last handle closes the pipe.
class ServerHandle : public HandleObject {
 public:
  explicit ServerHandle(std::shared_ptr<PipeServer> server) : server_(std::move(server)) {}
  ~ServerHandle() override { server_->Close(); }
  // A thread blocked in a connect or a read on this end wakes when its last handle goes.
  void LastHandleClosed() override { server_->Close(); }
  ServerHandle(const ServerHandle&) = delete;
  ServerHandle& operator=(const ServerHandle&) = delete;

  HandleKind Kind() const override { return HandleKind::Pipe; }
  APIRET Read(void* buffer, ULONG cb, ULONG& actual) override {
    return server_->Read(buffer, cb, actual);
  }
  APIRET Write(const void* buffer, ULONG cb, ULONG& actual) override {
    return server_->Write(buffer, cb, actual);
  }
  APIRET Seek(LONGLONG, ULONG, LONGLONG&) override { return ERROR_SEEK_ON_DEVICE; }
  APIRET SetSize(LONGLONG) override { return ERROR_ACCESS_DENIED; }
  APIRET Flush() override { return NO_ERROR; }
  APIRET QueryInfo(ULONG, PVOID, ULONG) override { return ERROR_NOT_SUPPORTED; }
  int HostDescriptor() const override { return server_->HostDescriptor(); }

  const std::shared_ptr<PipeServer>& server() const { return server_; }

 private:
  std::shared_ptr<PipeServer> server_;
};

// A client end: the connected socket, written without raising SIGPIPE.
class ClientHandle : public DescriptorObject {
 public:
  ClientHandle(int fd, Access access)
      : DescriptorObject(fd, true, access, HandleKind::Pipe), access_(access) {}

  APIRET Read(void* buffer, ULONG cb, ULONG& actual) override {
    actual = 0;
    if (!access_.read) return ERROR_ACCESS_DENIED;
    Os2ThreadCheckPoint();
    APIRET rc = ReadSocket(HostDescriptor(), buffer, cb, nowait_, actual);
    Os2ThreadCheckPoint();
    return rc;
  }
  APIRET Write(const void* buffer, ULONG cb, ULONG& actual) override {
    actual = 0;
    if (!access_.write) return ERROR_ACCESS_DENIED;
    return WriteSocket(HostDescriptor(), buffer, cb, nowait_, actual);
  }
  APIRET Seek(LONGLONG, ULONG, LONGLONG&) override { return ERROR_SEEK_ON_DEVICE; }

  ULONG HandleState() const { return (nowait_ ? ULONG(NP_NOWAIT) : 0) | NP_END_CLIENT | 1; }
  void SetNoWait(bool nowait) { nowait_ = nowait; }
  void AttachSem(HEV sem, ULONG key) {
    sem_.Attach(sem, key);
    sem_.Watch(HostDescriptor());
  }

 private:
  Access access_;
  PipeSemLink sem_;  // withdrawn before the descriptor is closed
  std::atomic<bool> nowait_{false};
};

// Asks the pipe at path; the answer byte and the pipe's default wait, or an error code.
APIRET Ask(const std::string& path, const char* request, size_t size, int& fd, char& answer,
           ULONG& defaultWait) {
  fd = ConnectRuntimeSocket(path, SOCK_STREAM);
  if (fd < 0) return ERROR_PATH_NOT_FOUND;
  char reply[5];
  if (::send(fd, request, size, MSG_NOSIGNAL) != ssize_t(size) ||
      !WaitReadable(fd, kHandshakeTimeoutMs) || ::recv(fd, reply, sizeof reply, 0) != 5) {
    ::close(fd);
    fd = -1;
    return ERROR_PIPE_BUSY;  // a server that does not answer cannot take the client
  }
  answer = reply[0];
  uint32_t wait;
  std::memcpy(&wait, reply + 1, sizeof wait);
  defaultWait = wait;
  return NO_ERROR;
}

}  // namespace

bool IsPipeName(PCSZ name) { return name && HasPipePrefix(name); }

APIRET OpenPipeClient(PCSZ name, ULONG mode, PHFILE phf, PULONG pulAction) {
  std::string path;
  if (APIRET rc = PipePath(name, path); rc != NO_ERROR) return rc;
  ULONG access = mode & 0x7;
  const char request[2] = {'O', char(access)};
  int fd = -1;
  char answer = 0;
  ULONG defaultWait = 0;
  if (auto local = LocalServers::Instance().Find(path)) {
    answer = local->OpenLocal(access, fd);
    if (answer == 'E') return ApiretFromErrno(errno, ERROR_PIPE_BUSY);
  } else if (APIRET rc = Ask(path, request, sizeof request, fd, answer, defaultWait);
             rc != NO_ERROR) {
    return rc;
  }
  if (answer != 'A') {
    if (fd >= 0) ::close(fd);
    return answer == 'D' ? ERROR_ACCESS_DENIED : ERROR_PIPE_BUSY;
  }
  DescriptorObject::Access rights{access != OPEN_ACCESS_WRITEONLY, access != OPEN_ACCESS_READONLY};
  HFILE handle = 0;
  if (APIRET rc = RegisterHandle(std::make_shared<ClientHandle>(fd, rights), handle);
      rc != NO_ERROR)
    return rc;
  *phf = handle;
  *pulAction = FILE_EXISTED;
  return NO_ERROR;
}

}  // namespace os2

namespace {

std::shared_ptr<os2::PipeServer> ServerOf(HPIPE h) {
  auto server = std::dynamic_pointer_cast<os2::ServerHandle>(os2::LookupHandle(h));
  return server ? server->server() : nullptr;
}

}  // namespace

APIRET DosCreateNPipe(PCSZ pszName, PHPIPE pHpipe, ULONG openmode, ULONG pipemode, ULONG cbOutbuf,
                      ULONG cbInbuf, ULONG msec) {
  if (!pszName || !pHpipe) return ERROR_INVALID_PARAMETER;
  // Buffer sizes are advisory: the host's socket buffers are used as they are.
  if ((openmode & ~os2::kOpenModeBits) != 0 || (openmode & os2::kAccessMask) > NP_ACCESS_DUPLEX ||
      (pipemode & ~os2::kPipeModeBits) != 0 || (pipemode & os2::kInstanceMask) == 0)
    return ERROR_INVALID_PARAMETER;
  // Message pipes are not offered; every pipe is a byte stream.
  if (pipemode & (NP_TYPE_MESSAGE | NP_READMODE_MESSAGE)) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (APIRET rc = os2::PipePath(pszName, path); rc != NO_ERROR) return rc;
  auto server =
      std::make_shared<os2::PipeServer>(openmode, pipemode, msec ? msec : os2::kDefaultWaitMs);
  if (APIRET rc = server->Start(path); rc != NO_ERROR) return rc;
  auto object = std::make_shared<os2::ServerHandle>(server);
  HFILE handle = 0;
  if (APIRET rc = os2::RegisterHandle(object, handle); rc != NO_ERROR) return rc;
  *pHpipe = handle;
  return NO_ERROR;
}

APIRET DosConnectNPipe(HPIPE hpipe) {
  auto server = ServerOf(hpipe);
  if (!server) return ERROR_INVALID_HANDLE;
  return server->Connect();
}

APIRET DosDisConnectNPipe(HPIPE hpipe) {
  auto server = ServerOf(hpipe);
  if (!server) return ERROR_INVALID_HANDLE;
  return server->Disconnect();
}

APIRET DosPeekNPipe(HPIPE hpipe, PVOID pBuf, ULONG cbBuf, PULONG pcbActual, PAVAILDATA pAvail,
                    PULONG pState) {
  if (!pcbActual || !pAvail || !pState || (!pBuf && cbBuf)) return ERROR_INVALID_PARAMETER;
  auto object = os2::LookupHandle(hpipe);
  ULONG copied = 0, waiting = 0, state = 0;
  if (auto server = std::dynamic_pointer_cast<os2::ServerHandle>(object)) {
    if (APIRET rc = server->server()->Peek(pBuf, cbBuf, copied, waiting, state); rc != NO_ERROR)
      return rc;
  } else if (auto client = std::dynamic_pointer_cast<os2::ClientHandle>(object)) {
    bool closing = false;
    os2::Inspect(client->HostDescriptor(), pBuf, cbBuf, copied, waiting, closing);
    state = closing ? NP_STATE_CLOSING : NP_STATE_CONNECTED;
  } else {
    return object ? ERROR_BAD_PIPE : ERROR_INVALID_HANDLE;
  }
  *pcbActual = copied;
  pAvail->cbpipe = USHORT(std::min<ULONG>(waiting, 0xFFFF));
  pAvail->cbmessage = 0;
  *pState = state;
  return NO_ERROR;
}

APIRET DosWaitNPipe(PCSZ pszName, ULONG msec) {
  std::string path;
  if (APIRET rc = os2::PipePath(pszName, path); rc != NO_ERROR) return rc;
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    int fd = -1;
    char answer = 0;
    ULONG defaultWait = 0;
    const char request[2] = {'W', 0};
    APIRET rc = os2::Ask(path, request, sizeof request, fd, answer, defaultWait);
    if (rc == ERROR_PATH_NOT_FOUND) return rc;  // no such pipe: nothing to wait for
    if (fd >= 0) ::close(fd);
    if (rc == NO_ERROR && answer == 'A') return NO_ERROR;
    ULONG limit = msec == NP_DEFAULT_WAIT ? defaultWait : msec;
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (limit != NP_INDEFINITE_WAIT && ULONG(elapsed.count()) >= limit) return ERROR_SEM_TIMEOUT;
    DosSleep(os2::kWaitPollMs);
  }
}

APIRET DosQueryNPHState(HPIPE hpipe, PULONG pState) {
  if (!pState) return ERROR_INVALID_PARAMETER;
  auto object = os2::LookupHandle(hpipe);
  if (auto server = std::dynamic_pointer_cast<os2::ServerHandle>(object)) {
    *pState = server->server()->HandleState();
  } else if (auto client = std::dynamic_pointer_cast<os2::ClientHandle>(object)) {
    *pState = client->HandleState();
  } else {
    return object ? ERROR_BAD_PIPE : ERROR_INVALID_HANDLE;
  }
  return NO_ERROR;
}

APIRET DosSetNPHState(HPIPE hpipe, ULONG state) {
  if (state & ~ULONG(NP_NOWAIT | NP_READMODE_MESSAGE)) return ERROR_INVALID_PARAMETER;
  if (state & NP_READMODE_MESSAGE) return ERROR_INVALID_PARAMETER;
  auto object = os2::LookupHandle(hpipe);
  bool nowait = state & NP_NOWAIT;
  if (auto server = std::dynamic_pointer_cast<os2::ServerHandle>(object)) {
    server->server()->SetNoWait(nowait);
  } else if (auto client = std::dynamic_pointer_cast<os2::ClientHandle>(object)) {
    client->SetNoWait(nowait);
  } else {
    return object ? ERROR_BAD_PIPE : ERROR_INVALID_HANDLE;
  }
  return NO_ERROR;
}

APIRET DosSetNPipeSem(HPIPE hpipe, HSEM hsem, ULONG key) {
  ULONG posts = 0;
  if (hsem != 0 && DosQueryEventSem(HEV(hsem), &posts) != NO_ERROR) return ERROR_INVALID_HANDLE;
  auto object = os2::LookupHandle(hpipe);
  if (auto server = std::dynamic_pointer_cast<os2::ServerHandle>(object)) {
    server->server()->AttachSem(HEV(hsem), key);
  } else if (auto client = std::dynamic_pointer_cast<os2::ClientHandle>(object)) {
    client->AttachSem(HEV(hsem), key);
  } else {
    return object ? ERROR_BAD_PIPE : ERROR_INVALID_HANDLE;
  }
  return NO_ERROR;
}

APIRET DosQueryNPipeSemState(HSEM hsem, PPIPESEMSTATE pnpss, ULONG cbBuf) {
  const ULONG room = cbBuf / sizeof(PIPESEMSTATE);
  if (!pnpss || room == 0) return ERROR_INVALID_PARAMETER;
  ULONG posts = 0;
  if (DosQueryEventSem(HEV(hsem), &posts) != NO_ERROR) return ERROR_INVALID_HANDLE;
  const std::vector<PIPESEMSTATE> states = os2::PipeSemLink::StatesOf(HEV(hsem));
  const ULONG kept = std::min<ULONG>(states.size(), room - 1);
  std::copy_n(states.begin(), kept, pnpss);
  pnpss[kept] = PIPESEMSTATE{NPSS_EOI, 0, 0, 0};
  return kept < states.size() ? ERROR_BUFFER_OVERFLOW : NO_ERROR;
}
