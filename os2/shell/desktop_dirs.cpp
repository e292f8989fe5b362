#include "shell/desktop_dirs.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

namespace os2::shell {
namespace {

std::string HomeDir() {
  if (const char* home = ::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

std::string AbsoluteEnv(const char* name) {
  const char* value = ::getenv(name);
  return value && value[0] == '/' ? value : "";
}

// A value of user-dirs.dirs: a quoted text, absolute or starting with "$HOME".
std::string UserDirValue(std::string value, const std::string& home) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return "";
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  if (out.rfind("$HOME", 0) == 0 && (out.size() == 5 || out[5] == '/')) return home + out.substr(5);
  return out.front() == '/' ? out : "";
}

std::string ConfigDir(const std::string& home) {
  std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
  return config.empty() ? home + "/.config" : config;
}

std::string UserDirsDesktop(const std::string& home) {
  std::ifstream in(ConfigDir(home) + "/user-dirs.dirs");
  const std::string prefix = "XDG_DESKTOP_DIR=";
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) continue;
    std::string value = line.substr(start + prefix.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    return UserDirValue(value, home);
  }
  return "";
}

}  // namespace

std::string DesktopDir() {
  if (std::string dir = AbsoluteEnv("XDG_DESKTOP_DIR"); !dir.empty()) return dir;
  const std::string home = HomeDir();
  if (std::string dir = UserDirsDesktop(home); !dir.empty()) return dir;
  return home + "/Desktop";
}

std::string ApplicationsDir() {
  if (std::string data = AbsoluteEnv("XDG_DATA_HOME"); !data.empty()) return data + "/applications";
  return HomeDir() + "/.local/share/applications";
}

std::string MimeAppsFile() { return ConfigDir(HomeDir()) + "/mimeapps.list"; }

}  // namespace os2::shell
