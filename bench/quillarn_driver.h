// The built program on the memory screen, driven through pmctl, for the benchmarks that
// time its real road: host programs run to their end, and the program started in a folder
// of its own with a private home.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_harness.h"

extern char** environ;

namespace quillarn_bench {

namespace fs = std::filesystem;
// The inherited environment with the given "NAME=value" entries in place of inherited
// ones of the same name (a child reads the first of two entries, so appending is not enough).
inline std::vector<std::string> ChildEnvironment(const std::vector<std::string>& set) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    const bool replaced = std::any_of(set.begin(), set.end(), [&](const std::string& s) {
      return s.compare(0, name.size(), name) == 0;
    });
    if (!replaced) out.push_back(entry);
  }
  out.insert(out.end(), set.begin(), set.end());
  return out;
}

// ChildEnvironment in the form a spawn takes: the entries and their null-ended pointers.
class SpawnEnvironment {
 public:
  explicit SpawnEnvironment(const std::vector<std::string>& set) : entries_(ChildEnvironment(set)) {
    for (auto& e : entries_) pointers_.push_back(e.data());
    pointers_.push_back(nullptr);
  }
  char* const* get() const { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

// Runs the program to its end in the directory (its output kept when asked for); its exit
// code, -1 when it could not start or did not exit normally.
inline int Run(const std::vector<std::string>& args, const std::string& directory = "",
               std::string* output = nullptr, const std::vector<std::string>& env = {}) {
  int fds[2];
  if (output && pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  if (output) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
  }
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  SpawnEnvironment envp(env);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.get());
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    close(fds[1]);
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) output->append(buffer, n);
    close(fds[0]);
  }
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program to its end with its standard output opened on the file, as a shell's
// "> file" does, with the inherited environment changed as Run's; its exit code as Run's.
inline int RunInto(const std::vector<std::string>& args, const fs::path& outputFile,
                   const std::vector<std::string>& env = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  SpawnEnvironment envp(env);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.get());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The zone as the program names it for its host programs when TZ is unset (they then read
// the zone file once, not once for every time they convert): the environment change that
// gives a bare run the same.
inline std::vector<std::string> ZoneAsTheProgramsChildren() {
  if (std::getenv("TZ") || access("/etc/localtime", R_OK) != 0) return {};
  return {"TZ=:/etc/localtime"};
}

inline std::string DrivePath(const fs::path& host) {
  std::string out = "Z:" + host.string();
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

// The program's directory linked from the build's (or another build's), its home (drive
// C:) beside it.
class Program {
 public:
  explicit Program(const fs::path& root, const fs::path& binaries = QUILLARN_BIN_DIR)
      : root_(root), socket_(root / "pm.sock") {
    fs::create_directories(root / "bin");
    fs::create_directories(root / "home");
    for (const auto& entry : fs::directory_iterator(binaries)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".ini") continue;
      std::error_code error;
      fs::create_hard_link(entry.path(), root / "bin" / entry.path().filename(), error);
      if (error) fs::copy_file(entry.path(), root / "bin" / entry.path().filename());
    }
  }
  ~Program() {
    Stop();
    if (toSession_) std::fclose(toSession_);
    if (fromSession_) std::fclose(fromSession_);
    if (sessionPid_ > 0) waitpid(sessionPid_, nullptr, 0);
  }
  fs::path home() const { return root_ / "home"; }
  pid_t pid() const { return pid_; }
  // Starts the program on the archive (none: no argument) in the directory (none: here),
  // with further "NAME=value" variables, until its main window shows.
  void Start(const fs::path& archive, const fs::path& directory = {},
             const std::vector<std::string>& variables = {}) {
    Spawn(archive, directory, variables);
    Must({"wait", "--frame", "3000", "--timeout", "60"});
  }
  // Starts the program on the archive as from a command line and answers the seconds from
  // its start until the main window's totals show the text, painted. The driver's pmctl
  // runs before the start and the program's socket is looked for every 0.2 ms, so the
  // figure holds no start of a process of the driver's and no coarse wait of pmctl's.
  double StartTimed(const fs::path& archive, const std::string& totals) {
    if (!sessionPid_ && !StartSession()) throw StepFailed("the start: pmctl does not start");
    const auto start = Clock::now();
    Spawn(archive, {}, {});
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_.string().copy(address.sun_path, sizeof address.sun_path - 1);
    for (bool listening = false; !listening;) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      listening = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address),
                                     sizeof address) == 0;
      if (fd >= 0) close(fd);
      if (listening) break;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        throw StepFailed("the start: the program ended before its automation listened");
      }
      if (Clock::now() - start > std::chrono::seconds(60))
        throw StepFailed("the start: no automation socket within 60 s");
      usleep(200);
    }
    Must({"wait", "--frame", "3000", "--id", "3020", "--text", totals, "--timeout", "60"});
    return Seconds(Clock::now() - start);
  }
  // Exit, and the program's end within 30 s; a program that is still there then is ended.
  void Stop() {
    if (pid_ <= 0) return;
    Pmctl({"click", "3007", "--frame", "3000"});
    bool ended = false;
    for (int wait = 0; wait < 300 && !ended; ++wait) {
      ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
      if (!ended) usleep(100000);
    }
    if (!ended) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
  }
  // Ends the program at once, as for a program left in a state the driver cannot leave.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  // A pmctl command through the one pmctl that reads commands from its standard input, so
  // that a timed step holds no start of a process; its code, its output kept when asked for.
  int Pmctl(const std::vector<std::string>& args, std::string* out = nullptr) {
    if (!sessionPid_ && !StartSession()) return -1;
    std::string line;
    for (const auto& a : args) line += (line.empty() ? "" : "\t") + a;
    line += '\n';
    int code = -1;
    size_t length = 0;
    if (std::fputs(line.c_str(), toSession_) < 0 || std::fflush(toSession_) != 0 ||
        std::fscanf(fromSession_, "%d %zu", &code, &length) != 2 ||
        std::fgetc(fromSession_) != '\n')
      return -1;
    std::string text(length, '\0');
    if (std::fread(text.data(), 1, length, fromSession_) != length) return -1;
    if (code != 0) std::fputs(text.c_str(), stderr);
    if (out) *out = std::move(text);
    return code;
  }
  // A pmctl process for the one command, as a shell runs it.
  int PmctlProcess(std::vector<std::string> args, std::string* out = nullptr) {
    args.insert(args.begin(), {PMCTL_PATH, "--socket", socket_.string()});
    std::string ignored;
    return Run(args, "", out ? out : &ignored);
  }
  // The pmctl command, which must succeed: else the step fails with pmctl's answer.
  std::string Must(const std::vector<std::string>& args) {
    if (getenv("BENCH_TRACE"))
      std::fprintf(stderr, "pmctl %s %s\n", args[0].c_str(),
                   args.size() > 1 ? args[1].c_str() : "");
    std::string out;
    if (Pmctl(args, &out) == 0) return out;
    std::string command;
    for (const auto& a : args) command += " " + a;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    throw StepFailed("pmctl" + command + " answered \"" + out + "\"");
  }

 private:
  void Spawn(const fs::path& archive, const fs::path& directory,
             const std::vector<std::string>& variables) {
    std::vector<std::string> env = {"PM_AUTOMATION=" + socket_.string(), "HOME=" + home().string(),
                                    "PM_SCREEN=headless"};
    env.insert(env.end(), variables.begin(), variables.end());
    std::vector<std::string> args = {(root_ / "bin" / "Quillarn").string()};
    if (!archive.empty()) args.push_back(DrivePath(archive));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    SpawnEnvironment envp(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.get());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = 0;
      throw StepFailed("the program does not start: " + args[0]);
    }
  }

  bool StartSession() {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]), close(in[1]);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string socket = socket_.string();
    char pmctl[] = PMCTL_PATH, option[] = "--socket", stdinOption[] = "--stdin";
    char* argv[] = {pmctl, option, socket.data(), stdinOption, nullptr};
    const int rc = posix_spawn(&sessionPid_, pmctl, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]), close(out[1]);
    if (rc != 0) {
      close(in[1]), close(out[0]);
      sessionPid_ = 0;
      return false;
    }
    signal(SIGPIPE, SIG_IGN);  // a session that died is a failed command, not the bench's end
    toSession_ = fdopen(in[1], "w");
    fromSession_ = fdopen(out[0], "r");
    return true;
  }

  fs::path root_, socket_;
  pid_t pid_ = 0;
  pid_t sessionPid_ = 0;
  FILE* toSession_ = nullptr;
  FILE* fromSession_ = nullptr;
};

}  // namespace quillarn_bench
