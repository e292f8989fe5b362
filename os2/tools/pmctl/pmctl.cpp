// pmctl: the client of a program's automation socket. It sends one command, prints the
// answer's text and exits with the answer's code; with --stdin it stays, reading commands
// from its standard input, so that a driver pays for its start once.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "automation_wire.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kUnreachable = 3;

const char kUsage[] =
    "usage: pmctl [--socket PATH] COMMAND [ARGUMENTS]\n"
    "       pmctl [--socket PATH] --stdin\n"
    "  windows [--menus]                list the windows, one JSON object per line\n"
    "                                   (a menu with its items); --menus adds the\n"
    "                                   pop-up menus and submenus that do not show\n"
    "  wait [--frame ID] [--id ID] [--class NAME] [--text TEXT] [--timeout SECONDS]\n"
    "                                   wait until a showing window matches\n"
    "  click ID [--frame ID] [--button N] [--at X,Y]\n"
    "                                   click the window with that id (button 1, 2 or 3;\n"
    "                                   at its middle, or at X,Y from its lower left)\n"
    "  menu ITEMID                      choose the item of the showing menu\n"
    "  type TEXT                        type the text into the focus window\n"
    "  key KEY                          press a key (Enter, Esc, Tab, F1, Alt+X ...)\n"
    "  select ID INDEX... [--frame ID]  select list items and print the list's\n"
    "                                   selection, as [0,3]\n"
    "  screenshot FILE.png              write the screen as a PNG file\n"
    "  idle [--timeout SECONDS]         wait until the program has handled its input\n"
    "                                   and painted\n"
    "The socket is PM_AUTOMATION unless --socket names one. Exit codes: 0 done, 1 not\n"
    "done (time-out, no such window), 2 bad request, 3 no program answers.\n"
    "With --stdin each line of the standard input is a command, its arguments separated\n"
    "by tabs; each answer is a line \"CODE LENGTH\" and then LENGTH bytes of its text.\n";

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pmctl: %s\n", message.c_str());
  return code;
}

// The screenshot's file is named relative to this program's directory, not the server's.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}

// A wait also waits for the program to open its socket (up to its --timeout).
double WaitSeconds(const std::vector<std::string>& args) {
  if (args[0] != "wait") return 0;
  double seconds = 10;
  for (size_t i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--") break;
    if (args[i] == "--timeout") seconds = std::strtod(args[i + 1].c_str(), nullptr);
  }
  return seconds > 0 ? seconds : 0;
}

// Connects to the socket, trying again while nothing listens there yet and the time
// allows; 0, or the error of the last try.
int Connect(const sockaddr_un& addr, double seconds, int& fd) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(std::min(seconds, 86400.0));
  while (true) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return 0;
    const int error = errno;
    ::close(fd);
    fd = -1;
    const bool notYet = error == ENOENT || error == ECONNREFUSED;
    if (!notYet || std::chrono::steady_clock::now() >= deadline) return error;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Sends the command and takes the program's answer: its code, and in text its output or
// the reason it failed.
int Exchange(const std::string& socketPath, const sockaddr_un& addr, std::vector<std::string> args,
             std::string& text) {
  if (args[0] == "screenshot" && args.size() == 2 && !args[1].empty()) {
    args[1] = Absolute(args[1]);
  }
  int fd = -1;
  const int error = Connect(addr, WaitSeconds(args), fd);
  if (error != 0) {
    text = "pmctl: no program answers at " + socketPath + ": " + std::strerror(error) + "\n";
    return kUnreachable;
  }
  std::string answer;
  const bool sent = os2automation::WriteAll(fd, os2automation::EncodeRequest(args)) &&
                    ::shutdown(fd, SHUT_WR) == 0;
  const bool received = sent && os2automation::ReadAll(fd, answer, os2automation::kMaxAnswerBytes);
  ::close(fd);
  int code = 0;
  if (!received || !os2automation::DecodeAnswer(answer, code, text)) {
    text = "pmctl: the program at " + socketPath + " gave no answer\n";
    return kUnreachable;
  }
  return code;
}

// The commands of the standard input, one a line, each answered before the next is read.
// The server takes one request a connection, so each command connects anew.
int ServeStandardInput(const std::string& socketPath, const sockaddr_un& addr) {
  for (std::string line; std::getline(std::cin, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> args;
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      args.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    std::string text = "pmctl: an empty command\n";
    const int code = line.empty() ? kUsageError : Exchange(socketPath, addr, args, text);
    std::printf("%d %zu\n", code, text.size());
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string socketPath;
  if (const char* env = std::getenv("PM_AUTOMATION")) socketPath = env;
  bool fromStandardInput = false;
  size_t first = 0;
  while (first < args.size() && args[first].rfind("--", 0) == 0) {
    if (args[first] == "--socket" && first + 1 < args.size()) {
      socketPath = args[first + 1];
      first += 2;
    } else if (args[first] == "--stdin") {
      fromStandardInput = true;
      ++first;
    } else if (args[first] == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fputs(kUsage, stderr);
      return kUsageError;
    }
  }
  args.erase(args.begin(), args.begin() + static_cast<long>(first));
  if (args.empty() != fromStandardInput) {
    std::fputs(kUsage, stderr);
    return kUsageError;
  }
  if (socketPath.empty()) {
    return Fail(kUsageError, "no socket: give --socket PATH or set PM_AUTOMATION");
  }
  sockaddr_un addr;
  if (!os2automation::SocketAddress(socketPath, addr)) {
    return Fail(kUsageError, "the socket path is too long: " + socketPath);
  }
  if (fromStandardInput) return ServeStandardInput(socketPath, addr);
  std::string text;
  const int code = Exchange(socketPath, addr, args, text);
  std::fputs(text.c_str(), code == 0 ? stdout : stderr);
  return code;
}
