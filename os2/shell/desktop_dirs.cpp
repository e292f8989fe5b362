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

// The absolute folders of a ":"-separated list, else of the fallback.
std::vector<std::string> DirList(const char* name, const char* fallback) {
  const char* value = ::getenv(name);
  std::string list = value && *value ? value : fallback;
  std::vector<std::string> out;
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (!dir.empty() && dir.front() == '/') out.push_back(dir);
    start = end + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> ConfigDirs() {
  std::vector<std::string> out{ConfigDir(HomeDir())};
  for (std::string& dir : DirList("XDG_CONFIG_DIRS", "/etc/xdg")) out.push_back(dir);
  return out;
}

std::vector<std::string> ApplicationDirs() {
  std::vector<std::string> out{ApplicationsDir()};
  for (std::string& dir : DirList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    out.push_back(dir + "/applications");
  return out;
}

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
