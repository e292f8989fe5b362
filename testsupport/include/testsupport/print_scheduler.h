// A private print scheduler for tests: the host's cupsd with a configuration, spool,
// state and logs of its own below one folder, listening on a free port of 127.0.0.1,
// its raw queues printing into files through a small backend of the folder's own. Print
// clients reach it through CUPS_SERVER=Server().
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace print_test {

// One object runs at most one cupsd. Start() writes the whole configuration, spawns the process
// and polls until it listens; Server() and Device() are useful only after that, since they build
// on the port and root that Start() sets. The destructor ends the process.
class PrintScheduler {
 public:
  PrintScheduler() = default;
  // A copy would hold the same process id, and both objects would signal and reap it.
  PrintScheduler(const PrintScheduler&) = delete;
  PrintScheduler& operator=(const PrintScheduler&) = delete;
  ~PrintScheduler() { Stop(); }

  // Starts the scheduler below root with these queues, the first the default one; each
  // job's bytes are appended to Device(queue), after a pause of delaySeconds per job.
  // False, with Why() saying so, where the scheduler cannot run here.
  bool Start(const std::filesystem::path& root, const std::vector<std::string>& queues,
             int delaySeconds = 0) {
    namespace fs = std::filesystem;
    // Set first, because Device() and Log() build their paths from it further down.
    root_ = root;
    const fs::path cupsd = "/usr/sbin/cupsd", exec = "/usr/lib/cups/daemon/cups-exec";
    if (!fs::exists(cupsd) || !fs::exists(exec))
      return Fail("cupsd is not installed (scripts/setup.sh installs cups-daemon)");
    for (const char* dir :
         {"conf", "bin/backend", "bin/daemon", "spool", "tmp", "cache", "state", "log", "out"})
      fs::create_directories(root / dir);
    // ServerBin below points at this bin folder, so cupsd looks for its helper here. An existing
    // link makes this call throw, so each start needs a root not used before.
    fs::create_symlink(exec, root / "bin/daemon/cups-exec");
    // Mode 0700: the scheduler runs the backend as the user it runs as itself.
    const fs::path backend = root / "bin/backend/capture";
    // Without arguments the backend is only being asked for its devices. A job with six arguments
    // names its file in the sixth, otherwise the data comes on standard input. The URI
    // capture:/t/out/a.prn appends to /t/out/a.prn.
    std::ofstream(backend) << "#!/bin/sh\n[ $# -eq 0 ] && exit 0\nsleep " << delaySeconds
                           << "\nif [ $# -ge 6 ]; then cat \"$6\"; else cat; fi >> "
                              "\"${DEVICE_URI#capture:}\"\n";
    ::chmod(backend.c_str(), 0700);
    port_ = FreePort();
    if (port_ == 0) return Fail("no free port on 127.0.0.1");
    const std::string r = root.string();
    std::ofstream(root / "conf/cups-files.conf")
        << "ServerRoot " << r << "/conf\nServerBin " << r << "/bin\nRequestRoot " << r
        << "/spool\nTempDir " << r << "/tmp\nCacheDir " << r << "/cache\nStateDir " << r
        << "/state\nAccessLog " << r << "/log/access_log\nErrorLog " << r
        << "/log/error_log\nPageLog " << r << "/log/page_log\n";
    std::ofstream(root / "conf/cupsd.conf")
        << "Listen 127.0.0.1:" << port_
        << "\nBrowsing No\nWebInterface No\nDefaultAuthType None\nLogLevel info\n"
           "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
           "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n</Policy>\n";
    // The queues "a" and "b" give <DefaultPrinter a> and <Printer b>.
    std::ofstream printers(root / "conf/printers.conf");
    for (size_t i = 0; i < queues.size(); ++i)
      printers << (i == 0 ? "<DefaultPrinter " : "<Printer ") << queues[i]
               << ">\nDeviceURI capture:" << Device(queues[i]).string()
               << "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n";
    // Closed by hand so that the text is on disk before cupsd reads it; the other files are
    // temporaries, closed at the end of their statements.
    printers.close();

    // -f keeps cupsd in the foreground, so pid_ is the scheduler itself and not a parent that
    // exits at once.
    std::vector<std::string> argv = {cupsd.string(),         "-f", "-c",
                                     r + "/conf/cupsd.conf", "-s", r + "/conf/cups-files.conf"};
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (r + "/log/cupsd.out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the open above: standard error then shares the log file with standard output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned =
        posix_spawn(&pid_, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = -1;
      return Fail("cupsd cannot be started");
    }
    // 200 rounds with a pause of 50 ms make the 10 s of the message below.
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      // This also reaps an ended child, so pid_ is cleared and Stop() cannot signal an id that may
      // be reused.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return Fail("cupsd ended at its start: " + Log());
      }
      if (Accepts()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Stopped before Log() is read, so the report includes the last messages.
    Stop();
    return Fail("cupsd did not answer on its port within 10 s: " + Log());
  }

  void Stop() {
    // Makes repeated calls harmless; kill() with 0 or -1 would signal a whole group or every
    // process it may reach.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Blocks until cupsd has ended, retrying when a signal interrupts the wait.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  std::filesystem::path Device(const std::string& queue) const {
    return root_ / "out" / (queue + ".prn");
  }
  const std::string& Why() const { return why_; }
  // The scheduler's own messages, for a failure's report.
  std::string Log() const {
    // A log that does not exist yet adds nothing.
    std::string all;
    for (const char* name : {"log/cupsd.out", "log/error_log"}) {
      std::ifstream in(root_ / name);
      all += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return all;
  }

 private:
  // Returns false so that Start() can record the reason and leave in one statement.
  bool Fail(std::string why) {
    why_ = std::move(why);
    return false;
  }
  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  // Binding to port 0 lets the kernel choose; getsockname() then tells which. The socket is closed
  // again so that cupsd can bind the port. 0 means failure.
  static int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port = ntohs(address.sin_port);
    if (s >= 0) ::close(s);
    return port;
  }
  // A completed connection shows only that cupsd listens; no request is sent.
  bool Accepts() const {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(port_);
    const bool ok =
        s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (s >= 0) ::close(s);
    return ok;
  }

  std::filesystem::path root_;
  std::string why_;
  int port_ = 0;
  // Above 0 only while a child is running and not yet reaped.
  pid_t pid_ = -1;
};

}  // namespace print_test
