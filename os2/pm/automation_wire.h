// The automation socket's exchange, shared by the server and the client pmctl: one
// request per connection (the command's arguments, each ended by a NUL byte, then the
// end of the client's writing) and one answer (the exit code in decimal, a line end,
// then the text), after which the server closes the connection.
#pragma once
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace os2automation {

// Neither side reads more than this; a longer request or answer is refused.
constexpr size_t kMaxRequestBytes = 1 << 20;
constexpr size_t kMaxAnswerBytes = 256u << 20;

inline std::string EncodeRequest(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) {
    out += a;
    out += '\0';
  }
  return out;
}

// False when an argument holds a NUL or the last one is not ended.
inline bool DecodeRequest(const std::string& bytes, std::vector<std::string>& args) {
  args.clear();
  if (!bytes.empty() && bytes.back() != '\0') return false;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    args.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

inline std::string EncodeAnswer(int exitCode, const std::string& text) {
  return std::to_string(exitCode) + "\n" + text;
}

inline bool DecodeAnswer(const std::string& bytes, int& exitCode, std::string& text) {
  size_t eol = bytes.find('\n');
  if (eol == std::string::npos || eol == 0 || eol > 3) return false;
  exitCode = 0;
  for (size_t i = 0; i < eol; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return false;
    exitCode = exitCode * 10 + (bytes[i] - '0');
  }
  if (exitCode > 255) return false;
  text = bytes.substr(eol + 1);
  return true;
}

// The address of a socket path; false when the path does not fit.
inline bool SocketAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

inline bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads to the end of the peer's writing; false on an error, a time-out or more than
// limit bytes.
inline bool ReadAll(int fd, std::string& bytes, size_t limit) {
  bytes.clear();
  char buffer[65536];
  while (true) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (bytes.size() + static_cast<size_t>(n) > limit) return false;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace os2automation
