// Queues ("\QUEUES\..."). The owner keeps the elements in memory and binds the queue's
// name as a socket in the runtime directory; writers of this process add elements
// directly, writers of other processes connect to the name and send each element as one
// packet, which the owner's listener adds. An element's data lives in a block of
// DosAllocMem from its arrival; DosReadQueue hands the block to the reader, who frees it
// with DosFreeMem, and DosPeekQueue shows it without giving it away.
#include "dos/queues.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "dos/runtime_dir.h"
#include "dos/threads.h"
#include "os2.h"
#include "os2/host.h"

namespace os2 {
namespace {

constexpr ULONG kOrderMask = 0x3;
constexpr ULONG kMaxPriority = 15;
constexpr uint32_t kWireMagic = 0x31455551;  // "QUE1"
constexpr int kServeTimeoutMs = 2000;
constexpr int kReplyTimeoutMs = 10000;

// What a writer of another process sends: this header, then the data bytes.
struct WireRequest {
  uint32_t magic;
  uint32_t kind;  // 'W' write an element, 'Q' query the count
  uint32_t pid;
  uint32_t request;
  uint32_t priority;
  uint32_t cb;
};
struct WireReply {
  uint32_t rc;
  uint32_t count;
};

struct Element {
  ULONG id;
  PID pid;
  ULONG request;
  ULONG priority;
  ULONG cb;
  void* data;  // a DosAllocMem block, null when cb is 0
};

class Queue : public Waitable, public std::enable_shared_from_this<Queue> {
 public:
  Queue(std::string key, ULONG order) : key_(std::move(key)), order_(order) {}
  ~Queue() { FreeElements(); }
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  const std::string& key() const { return key_; }

  APIRET Add(PID pid, ULONG request, const void* data, ULONG cb, ULONG priority) {
    if (order_ == QUE_PRIORITY) {
      if (priority > kMaxPriority) return ERROR_QUE_INVALID_PRIORITY;
    } else {
      priority = 0;
    }
    if (cb && !data) return ERROR_INVALID_PARAMETER;
    void* block = nullptr;
    if (cb && DosAllocMem(&block, cb, PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR)
      return ERROR_QUE_NO_MEMORY;
    if (cb) std::memcpy(block, data, cb);
    HEV notify = 0;
    {
      std::lock_guard lock(mutex);
      if (closed_) {
        if (block) DosFreeMem(block);
        return ERROR_QUE_INVALID_HANDLE;
      }
      Element e{nextId_++, pid, request, priority, cb, block};
      if (nextId_ == 0) nextId_ = 1;
      elements_.insert(InsertPosition(priority), e);
      notify = notify_;
      cv.notify_all();
    }
    if (notify) DosPostEventSem(notify);
    return NO_ERROR;
  }

  // With the lock held: the element of this code (0 the first), or end().
  std::list<Element>::iterator Find(ULONG id) {
    if (id == 0) return elements_.begin();
    for (auto it = elements_.begin(); it != elements_.end(); ++it)
      if (it->id == id) return it;
    return elements_.end();
  }

  // The element of this code (0: the first), or with next the one after it; waits for
  // it when wait is set, and takes it out of the queue when remove is.
  APIRET Take(ULONG code, bool next, bool wait, HEV hsem, Element& out, bool remove) {
    Os2ThreadCheckPoint();
    APIRET rc = NO_ERROR;
    {
      WaitScope scope(shared_from_this());
      std::unique_lock lock(mutex);
      if (!wait && hsem) notify_ = hsem;
      auto locate = [&] {
        if (!next) return Find(code);
        if (code == 0) return elements_.begin();
        auto it = Find(code);
        return it == elements_.end() ? it : std::next(it);
      };
      if (code != 0 && Find(code) == elements_.end()) {
        rc = ERROR_QUE_ELEMENT_NOT_EXIST;
      } else {
        auto ready = [&] { return closed_ || locate() != elements_.end(); };
        auto outcome = WaitFor(*this, lock, scope, wait ? SEM_INDEFINITE_WAIT : 0, ready);
        if (closed_) {
          rc = ERROR_QUE_INVALID_HANDLE;
        } else if (outcome == WaitOutcome::EndRequested) {
          rc = ERROR_INTERRUPT;
        } else if (auto it = locate(); it == elements_.end()) {
          rc = ERROR_QUE_EMPTY;
        } else {
          out = *it;
          if (remove) elements_.erase(it);
        }
      }
    }
    Os2ThreadCheckPoint();
    return rc;
  }

  ULONG Count() {
    std::lock_guard lock(mutex);
    return ULONG(elements_.size());
  }

  void Purge() {
    std::lock_guard lock(mutex);
    FreeElements();
  }

  // Wakes every reader with ERROR_QUE_INVALID_HANDLE; later writes fail the same way.
  void MarkClosed() {
    std::lock_guard lock(mutex);
    closed_ = true;
    FreeElements();
    cv.notify_all();
  }

  BoundName name;
  std::unique_ptr<SocketListener> listener;

 private:
  std::list<Element>::iterator InsertPosition(ULONG priority) {
    switch (order_) {
      case QUE_LIFO:
        return elements_.begin();
      case QUE_PRIORITY: {
        auto it = elements_.begin();
        while (it != elements_.end() && it->priority >= priority) ++it;
        return it;
      }
      default:
        return elements_.end();
    }
  }

  void FreeElements() {
    for (auto& e : elements_)
      if (e.data) DosFreeMem(e.data);
    elements_.clear();
  }

  const std::string key_;
  const ULONG order_;
  std::list<Element> elements_;  // in reading order
  ULONG nextId_ = 1;
  bool closed_ = false;
  HEV notify_ = 0;
};

// What a queue handle refers to: a queue of this process, or the name of one that
// another process owns.
struct QueueRef {
  std::shared_ptr<Queue> local;
  bool owner = false;
  std::string remotePath;
  PID ownerPid = 0;
};

class QueueTable {
 public:
  static QueueTable& Instance() {
    // Never destroyed: a queue left open at exit keeps its listener thread.
    static QueueTable* table = new QueueTable;
    return *table;
  }

  HQUEUE Add(QueueRef ref) {
    std::lock_guard lock(mutex_);
    HQUEUE h = next_++;
    handles_[h] = std::move(ref);
    return h;
  }

  bool Get(HQUEUE h, QueueRef& out) {
    std::lock_guard lock(mutex_);
    auto it = handles_.find(h);
    if (it == handles_.end()) return false;
    out = it->second;
    return true;
  }

  bool Remove(HQUEUE h, QueueRef& out) {
    std::lock_guard lock(mutex_);
    auto it = handles_.find(h);
    if (it == handles_.end()) return false;
    out = std::move(it->second);
    handles_.erase(it);
    return true;
  }

  std::shared_ptr<Queue> FindLocal(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(key);
    return it == byName_.end() ? nullptr : it->second;
  }

  bool AddLocal(const std::shared_ptr<Queue>& q) {
    std::lock_guard lock(mutex_);
    return byName_.emplace(q->key(), q).second;
  }

  void RemoveLocal(const std::string& key) {
    std::lock_guard lock(mutex_);
    byName_.erase(key);
  }

 private:
  std::mutex mutex_;
  std::map<HQUEUE, QueueRef> handles_;
  std::map<std::string, std::shared_ptr<Queue>> byName_;
  HQUEUE next_ = 0x00020001;
};

// The part of a queue name after "\QUEUES\", upper-cased with "\" as the separator;
// false for a name that is not a queue name.
bool QueueKey(std::string_view name, std::string& key) {
  return RuntimeNameKey(name, "\\QUEUES\\", key);
}

// Serves one connection of a writer of another process: one request, one reply.
void Serve(const std::weak_ptr<Queue>& weak, int fd) {
  UniqueFd closer(fd);
  if (!WaitReadable(fd, kServeTimeoutMs)) return;
  ssize_t size = ::recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  if (size < ssize_t(sizeof(WireRequest))) return;
  std::vector<char> packet(static_cast<size_t>(size));
  if (::recv(fd, packet.data(), packet.size(), MSG_DONTWAIT) != size) return;
  WireRequest req;
  std::memcpy(&req, packet.data(), sizeof req);
  WireReply reply{ERROR_INVALID_PARAMETER, 0};
  auto q = weak.lock();
  if (!q) {
    reply.rc = ERROR_QUE_INVALID_HANDLE;
  } else if (req.magic == kWireMagic && req.kind == 'W' && req.cb == packet.size() - sizeof req) {
    reply.rc = q->Add(req.pid, req.request, packet.data() + sizeof req, req.cb, req.priority);
  } else if (req.magic == kWireMagic && req.kind == 'Q') {
    reply.rc = NO_ERROR;
    reply.count = q->Count();
  }
  ::send(fd, &reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Sends one request to the owner of a queue of another process and takes its reply.
APIRET SendRemote(const std::string& path, WireRequest req, const void* data, WireReply& reply) {
  int fd = ConnectRuntimeSocket(path, SOCK_SEQPACKET);
  if (fd < 0) return ERROR_QUE_INVALID_HANDLE;
  UniqueFd closer(fd);
  std::vector<char> packet(sizeof req + req.cb);
  std::memcpy(packet.data(), &req, sizeof req);
  if (req.cb) std::memcpy(packet.data() + sizeof req, data, req.cb);
  int sndbuf = int(std::min<size_t>(packet.size() + 4096, 1u << 30));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
  if (::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) != ssize_t(packet.size()))
    return errno == EMSGSIZE || errno == ENOBUFS ? ERROR_QUE_NO_MEMORY : ERROR_QUE_INVALID_HANDLE;
  if (!WaitReadable(fd, kReplyTimeoutMs)) return ERROR_QUE_INVALID_HANDLE;
  if (::recv(fd, &reply, sizeof reply, 0) != ssize_t(sizeof reply)) return ERROR_QUE_INVALID_HANDLE;
  return NO_ERROR;
}

APIRET WriteRemote(const std::string& path, ULONG request, const void* data, ULONG cb,
                   ULONG priority) {
  if (cb && !data) return ERROR_INVALID_PARAMETER;
  WireReply reply{};
  WireRequest req{kWireMagic, 'W', ULONG(::getpid()), request, priority, cb};
  if (APIRET rc = SendRemote(path, req, data, reply); rc != NO_ERROR) return rc;
  return reply.rc;
}

PID PeerPid(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 ? PID(cred.pid) : 0;
}

// Finds a queue by name: one of this process, or the path of another process's.
APIRET Locate(std::string_view name, QueueRef& ref) {
  std::string key;
  if (!QueueKey(name, key)) return ERROR_QUE_INVALID_NAME;
  if (auto q = QueueTable::Instance().FindLocal(key)) {
    ref.local = q;
    ref.ownerPid = PID(::getpid());
    return NO_ERROR;
  }
  std::string path;
  if (int err = RuntimeSocketPath("q", key, path); err != 0)
    return ApiretFromErrno(err, ERROR_QUE_NAME_NOT_EXIST);
  int fd = ConnectRuntimeSocket(path, SOCK_SEQPACKET);
  if (fd < 0) return ERROR_QUE_NAME_NOT_EXIST;
  UniqueFd closer(fd);
  ref.remotePath = path;
  ref.ownerPid = PeerPid(fd);
  return NO_ERROR;
}

APIRET Write(const QueueRef& ref, ULONG request, const void* data, ULONG cb, ULONG priority) {
  if (ref.local) return ref.local->Add(PID(::getpid()), request, data, cb, priority);
  return WriteRemote(ref.remotePath, request, data, cb, priority);
}

// The queue a reading call may use: the owner's handle only.
APIRET OwnedQueue(HQUEUE hq, std::shared_ptr<Queue>& q) {
  QueueRef ref;
  if (!QueueTable::Instance().Get(hq, ref)) return ERROR_QUE_INVALID_HANDLE;
  if (!ref.owner) return ERROR_QUE_PROC_NOT_OWNED;
  q = ref.local;
  return NO_ERROR;
}

void Deliver(const Element& e, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf,
             PBYTE ppriority) {
  pRequest->pid = e.pid;
  pRequest->ulData = e.request;
  *pcbData = e.cb;
  *ppbuf = e.data;
  *ppriority = BYTE(e.priority);
}

}  // namespace

APIRET WriteQueueByName(std::string_view name, ULONG request, const void* data, ULONG cb,
                        ULONG priority) {
  QueueRef ref;
  if (APIRET rc = Locate(name, ref); rc != NO_ERROR) return rc;
  return Write(ref, request, data, cb, priority);
}

APIRET WriteSessionEnd(std::string_view queueName, USHORT idSession, USHORT resultCode) {
  USHORT words[2] = {idSession, resultCode};
  return WriteQueueByName(queueName, 0, words, sizeof words, 0);
}

}  // namespace os2

using os2::QueueRef;
using os2::QueueTable;

APIRET DosCreateQueue(PHQUEUE phq, ULONG priority, PCSZ pszName) {
  if (!phq || !pszName) return ERROR_INVALID_PARAMETER;
  ULONG order = priority & os2::kOrderMask;
  if ((priority & ~(os2::kOrderMask | QUE_CONVERT_ADDRESS)) != 0 || order > QUE_PRIORITY)
    return ERROR_QUE_INVALID_PRIORITY;
  std::string key;
  if (!os2::QueueKey(pszName, key)) return ERROR_QUE_INVALID_NAME;
  QueueTable& table = QueueTable::Instance();
  if (table.FindLocal(key)) return ERROR_QUE_DUPLICATE;
  std::string path;
  if (int err = os2::RuntimeSocketPath("q", key, path); err != 0)
    return os2::ApiretFromErrno(err, ERROR_ACCESS_DENIED);
  auto q = std::make_shared<os2::Queue>(key, order);
  if (int err = q->name.Bind(path, SOCK_SEQPACKET); err != 0)
    return err == EADDRINUSE ? ERROR_QUE_DUPLICATE : os2::ApiretFromErrno(err, ERROR_ACCESS_DENIED);
  if (!table.AddLocal(q)) {
    q->name.Release();
    return ERROR_QUE_DUPLICATE;
  }
  std::weak_ptr<os2::Queue> weak = q;
  q->listener =
      std::make_unique<os2::SocketListener>(q->name.fd(), [weak](int fd) { os2::Serve(weak, fd); });
  QueueRef ref;
  ref.local = q;
  ref.owner = true;
  ref.ownerPid = PID(::getpid());
  *phq = table.Add(std::move(ref));
  return NO_ERROR;
}

APIRET DosOpenQueue(PPID ppid, PHQUEUE phq, PCSZ pszName) {
  if (!ppid || !phq || !pszName) return ERROR_INVALID_PARAMETER;
  QueueRef ref;
  if (APIRET rc = os2::Locate(pszName, ref); rc != NO_ERROR) return rc;
  *ppid = ref.ownerPid;
  *phq = QueueTable::Instance().Add(std::move(ref));
  return NO_ERROR;
}

APIRET DosWriteQueue(HQUEUE hq, ULONG ulRequest, ULONG cbData, PVOID pbData, ULONG priority) {
  QueueRef ref;
  if (!QueueTable::Instance().Get(hq, ref)) return ERROR_QUE_INVALID_HANDLE;
  return os2::Write(ref, ulRequest, pbData, cbData, priority);
}

APIRET DosReadQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, ULONG ulElement,
                    BOOL32 wait, PBYTE ppriority, HEV hsem) {
  if (!pRequest || !pcbData || !ppbuf || !ppriority) return ERROR_INVALID_PARAMETER;
  if (wait != DCWW_WAIT && wait != DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<os2::Queue> q;
  if (APIRET rc = os2::OwnedQueue(hq, q); rc != NO_ERROR) return rc;
  os2::Element e{};
  if (APIRET rc = q->Take(ulElement, false, wait == DCWW_WAIT, hsem, e, true); rc != NO_ERROR)
    return rc;
  os2::Deliver(e, pRequest, pcbData, ppbuf, ppriority);
  return NO_ERROR;
}

APIRET DosPeekQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, PULONG pElement,
                    BOOL32 nowait, PBYTE ppriority, HEV hsem) {
  if (!pRequest || !pcbData || !ppbuf || !pElement || !ppriority) return ERROR_INVALID_PARAMETER;
  if (nowait != DCWW_WAIT && nowait != DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<os2::Queue> q;
  if (APIRET rc = os2::OwnedQueue(hq, q); rc != NO_ERROR) return rc;
  os2::Element e{};
  if (APIRET rc = q->Take(*pElement, true, nowait == DCWW_WAIT, hsem, e, false); rc != NO_ERROR)
    return rc;
  os2::Deliver(e, pRequest, pcbData, ppbuf, ppriority);
  *pElement = e.id;
  return NO_ERROR;
}

APIRET DosQueryQueue(HQUEUE hq, PULONG pcbEntries) {
  if (!pcbEntries) return ERROR_INVALID_PARAMETER;
  QueueRef ref;
  if (!QueueTable::Instance().Get(hq, ref)) return ERROR_QUE_INVALID_HANDLE;
  if (ref.local) {
    *pcbEntries = ref.local->Count();
    return NO_ERROR;
  }
  os2::WireReply reply{};
  os2::WireRequest req{os2::kWireMagic, 'Q', ULONG(::getpid()), 0, 0, 0};
  if (APIRET rc = os2::SendRemote(ref.remotePath, req, nullptr, reply); rc != NO_ERROR) return rc;
  if (reply.rc != NO_ERROR) return reply.rc;
  *pcbEntries = reply.count;
  return NO_ERROR;
}

APIRET DosPurgeQueue(HQUEUE hq) {
  std::shared_ptr<os2::Queue> q;
  if (APIRET rc = os2::OwnedQueue(hq, q); rc != NO_ERROR) return rc;
  q->Purge();
  return NO_ERROR;
}

APIRET DosCloseQueue(HQUEUE hq) {
  QueueRef ref;
  if (!QueueTable::Instance().Remove(hq, ref)) return ERROR_QUE_INVALID_HANDLE;
  if (!ref.owner) return NO_ERROR;
  // The owner's close ends the queue: readers wake, the name goes, elements are freed.
  QueueTable::Instance().RemoveLocal(ref.local->key());
  ref.local->MarkClosed();
  ref.local->listener.reset();
  ref.local->name.Release();
  return NO_ERROR;
}
