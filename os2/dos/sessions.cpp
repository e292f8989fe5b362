// DosStartSession and DosStopSession over host processes: each session runs in a host
// session of its own on a pseudo-terminal. The layer reads the terminal all the time,
// reaps the child on a thread of its own (waiting on that one pid, so other children of
// the program are left alone) and reports a related session's end to its termination
// queue.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "dos/drive_table.h"
#include "dos/handle_table.h"
#include "dos/host_errors.h"
#include "os2/host.h"
#include "dos/path_names.h"
#include "dos/queues.h"
#include "dos/session_child.h"
#include "dos/session_guard.h"
#include "dos/sessions.h"
#include "os2.h"

extern char** environ;

namespace os2 {
namespace {

constexpr size_t kOutputKept = 8192;
constexpr auto kStopGrace = std::chrono::seconds(2);
constexpr int kPasteTimeoutMs = 5000;
// How long a secret waits for the program to turn its echo off and read.
constexpr int kSecretEchoWaitMs = 2000;
constexpr int kStartSettleMs = 5000;     // the longest a session's start takes to return
constexpr ULONG kMaxSessionId = 0xFFFF;  // the termination element carries 16 bits
constexpr auto kWorkerIdle = std::chrono::seconds(10);  // a spare session thread's life

// Offsets in the OS/2 layout of STARTDATA: a field is given when Length reaches past it.
constexpr USHORT kLengthWithTermQ = 24;
constexpr USHORT kLengthWithEnvironment = 28;
constexpr USHORT kLengthWithInheritOpt = 30;
constexpr USHORT kLengthWithObjectBuffer = 60;
constexpr USHORT kLengthWithStartDirectory = STARTDATA_LENGTH_WITH_START_DIRECTORY;

std::atomic<PFNOS2SESSIONWATCH> g_watcher{nullptr};

void TellWatcher(ULONG id, const std::string& title, bool visible, Os2SessionEvent event) {
  if (PFNOS2SESSIONWATCH watch = g_watcher.load()) watch(id, title.c_str(), visible, event);
}

struct Session {
  ULONG id = 0;
  bool windowed = false;       // a text-mode session: it has a session window
  bool visible = false;        // its window shows
  std::atomic<pid_t> pid{-1};  // -1 until the child runs
  bool related = false;
  std::string termQ;
  std::string title;
  UniqueFd terminal;

  std::mutex mutex;  // guards what follows
  std::condition_variable endedCv;
  bool ended = false;                 // the leader ended; its group may no longer be signalled
  std::condition_variable startedCv;  // the pid is set, or the start failed
  bool startFailed = false;
  std::string output;  // the last kOutputKept bytes of the terminal

  std::mutex writeMutex;  // one paste at a time
};

class SessionTable {
 public:
  static SessionTable& Instance() {
    static SessionTable table;
    return table;
  }

  // A free id, 0 when every one is taken.
  ULONG Add(const std::shared_ptr<Session>& session) {
    std::lock_guard lock(mutex_);
    for (ULONG tries = 0; tries < kMaxSessionId; ++tries) {
      ULONG id = next_;
      next_ = next_ == kMaxSessionId ? 1 : next_ + 1;
      if (!sessions_.count(id)) {
        session->id = id;
        sessions_[id] = session;
        return id;
      }
    }
    return 0;
  }
  void Remove(ULONG id) {
    std::lock_guard lock(mutex_);
    sessions_.erase(id);
  }
  std::shared_ptr<Session> Find(ULONG id) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : it->second;
  }
  std::shared_ptr<Session> FindByTitle(std::string_view title) {
    std::lock_guard lock(mutex_);
    for (auto& [id, s] : sessions_)
      if (s->title == title) return s;
    return nullptr;
  }
  std::vector<std::shared_ptr<Session>> Related() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Session>> list;
    for (auto& [id, s] : sessions_)
      if (s->related) list.push_back(s);
    return list;
  }

 private:
  std::mutex mutex_;
  std::map<ULONG, std::shared_ptr<Session>> sessions_;
  ULONG next_ = 1;
};

// The threads that read sessions' terminals and reap their programs. One that has done its
// work waits a while for the next, so that a start in a run of starts makes no thread.
class SessionWorkers {
 public:
  static SessionWorkers& Instance() {
    static SessionWorkers* workers = new SessionWorkers;  // its threads may outlive main
    return *workers;
  }

  void Run(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      if (idle_ > jobs_.size()) {
        jobs_.push_back(std::move(job));
        jobCv_.notify_one();
        return;
      }
    }
    std::thread([this, first = std::move(job)]() mutable {
      first();
      first = nullptr;  // what the job holds goes before the wait
      Work();
    }).detach();
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      const bool given = jobCv_.wait_for(lock, kWorkerIdle, [&] { return !jobs_.empty(); });
      --idle_;
      if (!given) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      job = nullptr;
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable jobCv_;
  std::deque<std::function<void()>> jobs_;
  size_t idle_ = 0;  // threads waiting for a job
};

// Reads the terminal until no process holds it any more, keeping the last bytes.
void ReadTerminal(std::shared_ptr<Session> session) {
  char buf[4096];
  while (true) {
    ssize_t n = ::read(session->terminal.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::lock_guard lock(session->mutex);
    session->output.append(buf, size_t(n));
    if (session->output.size() > kOutputKept)
      session->output.erase(0, session->output.size() - kOutputKept);
  }
}

// The result code of the leader's end as waitid tells it (0 when nothing was told).
USHORT ResultOf(const siginfo_t& info) {
  if (info.si_pid == 0) return 0;
  if (info.si_code == CLD_EXITED) return USHORT(info.si_status & 0xFF);
  if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED)
    return USHORT(kSignalResultBase | info.si_status);
  return kSignalResultBase;
}

// Waits for the leader's end, ends what is left of its group (a session ends with its
// program), reports the end and reaps it. The end is told first, so that the caller
// waiting for it goes on while the rest is done.
void ReapSession(std::shared_ptr<Session> session) {
  siginfo_t info{};
  while (::waitid(P_PID, id_t(session->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  {
    // The leader is a zombie until reaped, so its group number cannot be reused yet.
    std::lock_guard lock(session->mutex);
    if (session->related) ::kill(-session->pid, SIGKILL);
    session->ended = true;
  }
  session->endedCv.notify_all();
  SessionTable::Instance().Remove(session->id);
  if (session->windowed)
    TellWatcher(session->id, session->title, session->visible, Os2SessionEvent::Ended);
  if (session->related && !session->termQ.empty())
    WriteSessionEnd(session->termQ, USHORT(session->id), ResultOf(info));
  // The guard forgets the group while its number is still taken by the zombie.
  if (session->related) SessionGuard::Instance().Forget(session->pid);
  while (::waitpid(session->pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// The parent of a process as /proc tells it; 0 when it cannot be read.
pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // "PID (NAME) STATE PPID ...": the name may hold blanks and parentheses.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  long parent = 0;
  if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) != 2) return 0;
  return pid_t(parent);
}

// The processes below the leader, found by their parents: a child that left the session's
// process group (setsid, setpgid) stays out of reach of the group's signals but is still a
// descendant while its parent lives. Each is held by a pidfd, so that a number which a
// process leaves behind is never signalled.
std::vector<UniqueFd> Descendants(pid_t leader) {
  std::multimap<pid_t, pid_t> children;
  if (DIR* proc = ::opendir("/proc")) {
    while (const dirent* entry = ::readdir(proc)) {
      const pid_t pid = pid_t(std::strtol(entry->d_name, nullptr, 10));
      if (pid > 0) children.emplace(ParentOf(pid), pid);
    }
    ::closedir(proc);
  }
  std::vector<UniqueFd> found;
  std::vector<pid_t> parents = {leader};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [from, to] = children.equal_range(parent);
    for (auto it = from; it != to; ++it) {
      UniqueFd held(int(::syscall(SYS_pidfd_open, it->second, 0)));
      // Held only while it is still the child seen: its number was not taken anew.
      if (!held || ParentOf(it->second) != parent) continue;
      found.push_back(std::move(held));
      parents.push_back(it->second);
    }
  }
  return found;
}

void Signal(const std::vector<UniqueFd>& processes, int signal) {
  for (const UniqueFd& process : processes)
    ::syscall(SYS_pidfd_send_signal, process.get(), signal, nullptr, 0);
}

// Waits until every process held has ended, or the deadline has passed: whether all ended.
bool AllEnded(const std::vector<UniqueFd>& processes,
              std::chrono::steady_clock::time_point deadline) {
  std::vector<pollfd> running;
  for (const UniqueFd& process : processes) running.push_back({process.get(), POLLIN, 0});
  while (!running.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (::poll(running.data(), running.size(), int(left.count())) < 0 && errno != EINTR)
      return false;
    // A pidfd reads as ready once its process has ended.
    std::erase_if(running, [](const pollfd& process) { return process.revents != 0; });
  }
  return true;
}

// TERM to the session's group and to the program's descendants outside it at once, KILL to
// those still there after the grace.
void StopSession(const std::shared_ptr<Session>& session) {
  std::vector<UniqueFd> descendants;
  {
    std::lock_guard lock(session->mutex);
    if (session->ended || session->pid <= 0) return;  // not started yet, or already gone
    // Found before the signal: once the program ends, its children are another's.
    descendants = Descendants(session->pid);
    for (int signal : {SIGTERM, SIGCONT}) {
      ::kill(-session->pid, signal);
      Signal(descendants, signal);
    }
  }
  std::thread([session, descendants = std::move(descendants)] {
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    {
      std::unique_lock lock(session->mutex);
      if (!session->endedCv.wait_until(lock, deadline, [&] { return session->ended; }))
        ::kill(-session->pid, SIGKILL);
    }
    if (!AllEnded(descendants, deadline)) Signal(descendants, SIGKILL);
  }).detach();
}

// The zone the C library takes when TZ is unset, named: a program without TZ looks at the
// file again for every time it converts (Zip and UnZip once per member), one given this
// name reads it once, with the same result.
constexpr const char* kSystemZoneFile = "/etc/localtime";

// The environment block "A=1\0B=2\0\0" as a list, or the host's when there is none, with
// the system's zone named when the host's leaves TZ unset.
std::vector<std::string> EnvironmentOf(const char* block) {
  std::vector<std::string> env;
  if (block) {
    for (const char* p = block; *p; p += std::strlen(p) + 1) env.emplace_back(p);
    return env;
  }
  for (char** p = environ; p && *p; ++p) env.emplace_back(*p);
  if (!std::getenv("TZ") && ::access(kSystemZoneFile, R_OK) == 0)
    env.push_back(std::string("TZ=:") + kSystemZoneFile);
  return env;
}

std::string CurrentHostDirectory() {
  DriveTable& table = DriveTable::Instance();
  auto entry = table.Drive(table.CurrentDrive());
  if (!entry) return "/";
  return JoinHostPath(entry->root, entry->currentDir);
}

void ReportFailingObject(const STARTDATA& sd, std::string_view name) {
  if (sd.Length < kLengthWithObjectBuffer || !sd.ObjectBuffer || sd.ObjectBuffLen == 0) return;
  size_t n = std::min<size_t>(name.size(), sd.ObjectBuffLen - 1);
  std::memcpy(sd.ObjectBuffer, name.data(), n);
  sd.ObjectBuffer[n] = '\0';
}

APIRET StartCodeOf(int err) {
  switch (err) {
    case ENOEXEC:
      return ERROR_BAD_EXE_FORMAT;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    default:
      return ApiretFromErrno(err, ERROR_GEN_FAILURE);
  }
}

bool QueueExists(const std::string& name) {
  PID owner = 0;
  HQUEUE hq = 0;
  if (DosOpenQueue(&owner, &hq, name.c_str()) != NO_ERROR) return false;
  DosCloseQueue(hq);
  return true;
}

// The program name of the start data: the command processor when none is given.
std::string ProgramNameOf(const STARTDATA& sd) {
  if (sd.PgmName && *sd.PgmName) return sd.PgmName;
  PCSZ comspec = nullptr;
  return DosScanEnv("COMSPEC", &comspec) == NO_ERROR && comspec ? comspec : "";
}

// Standard handles of the child: the inherited ones for SSF_INHERTOPT_PARENT (handle 0
// only when it was redirected), else the terminal.
struct ChildHandles {
  int in = -1, out = -1, err = -1;
  UniqueFd null;  // for an inherited handle that is closed

  explicit ChildHandles(bool inherit) {
    if (!inherit) return;
    int in0 = HostDescriptorOf(0);
    in = in0 > 0 ? in0 : -1;
    out = HostDescriptorOf(1);
    err = HostDescriptorOf(2);
    if (out < 0 || err < 0) {
      null.Reset(::open("/dev/null", O_RDWR | O_CLOEXEC));
      if (out < 0) out = null.get();
      if (err < 0) err = null.get();
    }
  }
};

}  // namespace
}  // namespace os2

using os2::Session;
using os2::SessionTable;

APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid) {
  if (!psd || !pidSession || !ppid || psd->Length < os2::kLengthWithTermQ)
    return ERROR_INVALID_PARAMETER;
  const STARTDATA& sd = *psd;
  if (sd.Related > SSF_RELATED_CHILD || sd.FgBg > SSF_FGBG_BACK) return ERROR_INVALID_PARAMETER;
  const bool related = sd.Related == SSF_RELATED_CHILD;
  std::string termQ = related && sd.TermQ ? reinterpret_cast<const char*>(sd.TermQ) : "";
  if (!termQ.empty() && !os2::QueueExists(termQ)) return ERROR_QUE_NAME_NOT_EXIST;

  const std::string name = os2::ProgramNameOf(sd);
  os2::ChildSpec spec;
  if (APIRET rc = os2::ResolveProgram(name, spec.program); rc != NO_ERROR) {
    os2::ReportFailingObject(sd, name);
    return rc;
  }
  spec.argv.push_back(spec.program);
  const bool extended = sd.Length >= os2::kLengthWithStartDirectory;
  if (sd.PgmInputs) {
    const std::string_view inputs = reinterpret_cast<const char*>(sd.PgmInputs);
    const size_t literalFrom =
        extended && sd.LiteralInputsFrom > 0 ? std::min<size_t>(sd.LiteralInputsFrom, inputs.size())
                                             : inputs.size();
    for (const std::string& arg : os2::SplitParameters(inputs.substr(0, literalFrom)))
      spec.argv.push_back(os2::HostArgument(arg));
    for (const std::string& arg : os2::SplitParameters(inputs.substr(literalFrom)))
      spec.argv.push_back(arg);
  }
  spec.env = os2::EnvironmentOf(sd.Length >= os2::kLengthWithEnvironment && sd.Environment
                                    ? reinterpret_cast<const char*>(sd.Environment)
                                    : nullptr);
  if (extended && sd.StartDirectory && *sd.StartDirectory) {
    // The directory the caller names, never what another thread made current meanwhile.
    os2::ResolvedName directory;
    struct stat st;
    if (os2::ResolveOs2Name(sd.StartDirectory, directory) != NO_ERROR ||
        ::stat(directory.hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return ERROR_PATH_NOT_FOUND;
    spec.workDir = directory.hostPath;
  } else {
    spec.workDir = os2::CurrentHostDirectory();
  }
  os2::ChildHandles handles(sd.Length >= os2::kLengthWithInheritOpt &&
                            sd.InheritOpt == SSF_INHERTOPT_PARENT);
  spec.stdinFd = handles.in;
  spec.stdoutFd = handles.out;
  spec.stderrFd = handles.err;
  if (related && (spec.guardFd = os2::SessionGuard::Instance().RegistrationFd()) < 0)
    return ERROR_NOT_ENOUGH_MEMORY;

  auto session = std::make_shared<Session>();
  session->related = related;
  session->termQ = std::move(termQ);
  session->title = sd.PgmTitle && *sd.PgmTitle ? sd.PgmTitle : name;
  session->windowed = sd.SessionType != SSF_TYPE_PM;
  session->visible = !(sd.PgmControl & SSF_CONTROL_INVISIBLE);
  // The id is taken before the start, so that an end that comes at once has its id.
  if (SessionTable::Instance().Add(session) == 0) return ERROR_NOT_ENOUGH_MEMORY;
  // The window is made while the child starts, and stands when the start returns.
  auto tell = [&](Os2SessionEvent event) {
    if (session->windowed) os2::TellWatcher(session->id, session->title, session->visible, event);
  };
  tell(Os2SessionEvent::Starting);
  os2::LaunchedChild child;
  if (int err = os2::LaunchChild(spec, child); err != 0) {
    {
      std::lock_guard lock(session->mutex);
      session->startFailed = true;
    }
    session->startedCv.notify_all();
    SessionTable::Instance().Remove(session->id);
    tell(Os2SessionEvent::Ended);
    os2::ReportFailingObject(sd, name);
    return os2::StartCodeOf(err);
  }
  session->terminal = std::move(child.terminal);
  {
    std::lock_guard lock(session->mutex);
    session->pid = child.pid;
  }
  session->startedCv.notify_all();
  tell(Os2SessionEvent::Started);
  os2::SessionWorkers& workers = os2::SessionWorkers::Instance();
  workers.Run([session] { os2::ReadTerminal(session); });
  workers.Run([session] { os2::ReapSession(session); });
  *pidSession = session->id;
  *ppid = PID(child.pid);
  return NO_ERROR;
}

APIRET DosStopSession(ULONG scope, ULONG idSession) {
  if (scope == STOP_SESSION_ALL) {
    for (auto& session : SessionTable::Instance().Related()) os2::StopSession(session);
    return NO_ERROR;
  }
  if (scope != STOP_SESSION_SPECIFIED) return ERROR_INVALID_PARAMETER;
  auto session = SessionTable::Instance().Find(idSession);
  if (!session || !session->related || session->pid < 0) return ERROR_SMG_SESSION_NOT_FOUND;
  os2::StopSession(session);
  return NO_ERROR;
}

ULONG Os2FindSessionByTitle(const char* title) {
  if (!title) return 0;
  auto session = SessionTable::Instance().FindByTitle(title);
  if (!session) return 0;
  // The program may already run, and be answered, before its start has returned: a
  // session in its start is waited for.
  std::unique_lock lock(session->mutex);
  session->startedCv.wait_for(lock, std::chrono::milliseconds(os2::kStartSettleMs),
                              [&] { return session->pid >= 0 || session->startFailed; });
  return session->pid >= 0 ? session->id : 0;
}

namespace {

// Whether the program is blocked reading its terminal (the session's own or /dev/tty);
// nothing when the system does not tell.
std::optional<bool> ReadingItsTerminal(pid_t pid, int terminal) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  if (!call) return std::nullopt;
  // "running" while the program runs, else the number of the call it waits in.
  std::string numberText, fdText;
  if (!(call >> numberText >> fdText) || numberText != std::to_string(SYS_read)) return false;
  const long fd = std::strtol(fdText.c_str(), nullptr, 16);
  char link[256] = {};
  const std::string fdPath = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  if (::readlink(fdPath.c_str(), link, sizeof link - 1) < 0) return false;
  char name[128] = {};
  if (::ptsname_r(terminal, name, sizeof name) != 0) return false;
  return std::strcmp(link, name) == 0 || std::strcmp(link, "/dev/tty") == 0;
}

// A program asking for a secret prints its question, then turns echo off and throws away
// what was typed before, then reads: an answer typed before the read could be lost, or
// shown. Waits until echo is off and the program is in its read, or the time is up.
void WaitForSecretRead(pid_t pid, int terminal) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(os2::kSecretEchoWaitMs);
  termios modes{};
  while (std::chrono::steady_clock::now() < deadline) {
    if (::tcgetattr(terminal, &modes) != 0) return;
    if (!(modes.c_lflag & ECHO) && ReadingItsTerminal(pid, terminal).value_or(true)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

APIRET Paste(ULONG idSession, const char* text, bool secret) {
  if (!text) return ERROR_INVALID_PARAMETER;
  auto session = SessionTable::Instance().Find(idSession);
  if (!session || session->pid < 0) return ERROR_SMG_SESSION_NOT_FOUND;
  if (secret) WaitForSecretRead(session->pid, session->terminal.get());
  std::string keys;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r' && p[1] == '\n') ++p;
    keys += *p == '\n' ? '\r' : *p;
  }
  std::lock_guard lock(session->writeMutex);
  const int fd = session->terminal.get();
  auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(os2::kPasteTimeoutMs);
  size_t done = 0;
  while (done < keys.size()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLOUT, 0};
    int ready = ::poll(&p, 1, int(std::max<long long>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return ERROR_TIMEOUT;
    if (ready < 0 || (p.revents & (POLLERR | POLLNVAL))) return ERROR_BROKEN_PIPE;
    ssize_t n = ::write(fd, keys.data() + done, keys.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return errno == EIO ? ERROR_BROKEN_PIPE : os2::ApiretFromErrno(errno);
    done += size_t(n);
  }
  return NO_ERROR;
}

}  // namespace

APIRET Os2SessionPaste(ULONG idSession, const char* text) { return Paste(idSession, text, false); }

APIRET Os2SessionPasteSecret(ULONG idSession, const char* text) {
  return Paste(idSession, text, true);
}

bool Os2SessionWaitsForInput(ULONG idSession) {
  auto session = SessionTable::Instance().Find(idSession);
  if (!session || session->pid < 0) return false;
  return ReadingItsTerminal(session->pid, session->terminal.get()).value_or(true);
}

bool Os2SessionOutput(ULONG idSession, std::string& output) {
  auto session = SessionTable::Instance().Find(idSession);
  if (!session) return false;
  std::lock_guard lock(session->mutex);
  output = session->output;
  return true;
}

bool Os2SessionTitle(ULONG idSession, std::string& title) {
  auto session = SessionTable::Instance().Find(idSession);
  if (!session) return false;
  title = session->title;
  return true;
}

void Os2SetSessionWatcher(PFNOS2SESSIONWATCH watch) { os2::g_watcher = watch; }
