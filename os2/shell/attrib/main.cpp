// Attrib.exe: "Attrib [+R|-R] [+H|-H] [+S|-S] [+A|-A] names... [/S] [/D]". Without a
// change it shows the attributes of each file. Read-only is the owner's write bit:
// +R takes every write bit away, -R gives the owner's back (to a folder also its read and
// search bits); hidden, system and archive
// change nothing on disk. /S walks the subdirectories below each name's directory, /D
// takes directories too. A symbolic link is never followed or changed, so the walk
// never leaves the directory it was given.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "common/arguments.h"
#include "common/find_files.h"
#include "dos/path_names.h"
#include "dos/wildcard.h"
#include "os2.h"
#include "os2/host.h"

namespace {

using os2::shell::WriteText;

struct Options {
  int readOnly = 0;  // +1 set, -1 clear, 0 leave
  bool change = false;
  bool recurse = false;
  bool directories = false;
};

class AttribRun {
 public:
  explicit AttribRun(const Options& options) : options_(options) {}

  // One name or pattern; false when its directory cannot be read.
  bool Run(const std::string& name) {
    std::string directory = os2::shell::DirectoryPart(name);
    std::string pattern = name.substr(directory.size());
    if (pattern.empty()) pattern = "*";
    std::string host;
    if (APIRET rc = Os2HostPath(directory.empty() ? "." : directory.c_str(), host); rc != NO_ERROR)
      return Fail(rc);
    os2::UniqueFd dir(::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return Fail(ERROR_PATH_NOT_FOUND);
    std::string shown = directory;
    if (!shown.empty() && !os2::IsSeparator(shown.back()) && shown.back() != ':') shown += '\\';
    Walk(dir.get(), shown, pattern);
    return true;
  }

  bool MatchedAny() const { return matched_; }
  bool Failed() const { return failed_; }

 private:
  // The entries of an open directory matching the pattern, then (with /S) its
  // subdirectories, each opened below it without following a link.
  void Walk(int dirFd, const std::string& shown, const std::string& pattern) {
    std::vector<std::string> subdirectories;
    {
      int copy = ::dup(dirFd);
      if (copy < 0) return;
      std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(copy), ::closedir);
      if (!dir) {
        ::close(copy);
        return;
      }
      while (const dirent* e = ::readdir(dir.get())) {
        const std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        struct stat st;
        if (::fstatat(dirFd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
          continue;
        const bool isDirectory = S_ISDIR(st.st_mode);
        if (isDirectory && options_.recurse) subdirectories.push_back(entry);
        if ((isDirectory && !options_.directories) || (!isDirectory && !S_ISREG(st.st_mode)))
          continue;
        const std::string name = os2::Os2NameOfHost(entry);
        if (!os2::MatchesWildcard(pattern, name)) continue;
        matched_ = true;
        Apply(dirFd, entry, shown + name);
      }
    }
    for (const std::string& sub : subdirectories) {
      os2::UniqueFd child(
          ::openat(dirFd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (child.get() >= 0) Walk(child.get(), shown + os2::Os2NameOfHost(sub) + "\\", pattern);
    }
  }

  void Apply(int dirFd, const std::string& entry, const std::string& shown) {
    os2::UniqueFd file(::openat(dirFd, entry.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    if (!options_.change) {
      const bool hidden = entry[0] == '.';
      const bool readOnly = !(st.st_mode & S_IWUSR);
      char line[32];
      std::snprintf(line, sizeof line, "A   %c %c   ", hidden ? 'H' : ' ', readOnly ? 'R' : ' ');
      WriteText(1, std::string(line) + shown + "\n");
      return;
    }
    if (options_.readOnly == 0) return;
    mode_t mode = st.st_mode & 07777;
    // A folder cleared of read-only may be listed, changed and entered by its owner, so that
    // what it holds can be reached (and removed) like what other folders hold.
    const mode_t cleared = S_ISDIR(st.st_mode) ? S_IRWXU : S_IWUSR;
    mode = options_.readOnly > 0 ? mode_t(mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH))
                                 : mode_t(mode | cleared);
    // An O_PATH descriptor takes no fchmod; its /proc name changes the file it holds.
    const std::string procName = "/proc/self/fd/" + std::to_string(file.get());
    if (::chmod(procName.c_str(), mode) != 0) {
      WriteText(2, os2::shell::SystemMessage(ERROR_ACCESS_DENIED) + " " + shown + "\n");
      failed_ = true;
    }
  }

  bool Fail(APIRET rc) {
    WriteText(2, os2::shell::SystemMessage(rc) + "\n");
    failed_ = true;
    return false;
  }

  Options options_;
  bool matched_ = false;
  bool failed_ = false;
};

bool ParseAttribute(const std::string& arg, Options& options) {
  if (arg.size() != 2 || (arg[0] != '+' && arg[0] != '-')) return false;
  const char letter = os2::AsciiUpper(arg[1]);
  if (letter != 'R' && letter != 'H' && letter != 'S' && letter != 'A') return false;
  options.change = true;
  if (letter == 'R') options.readOnly = arg[0] == '+' ? 1 : -1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (ParseAttribute(arg, options)) continue;
    if (os2::EqualsIgnoreCase(arg, "/S")) {
      options.recurse = true;
    } else if (os2::EqualsIgnoreCase(arg, "/D")) {
      options.directories = true;
    } else if (arg.size() == 2 && arg[0] == '/') {
      WriteText(2, "SYS1003: The parameter " + arg + " is not valid.\n");
      return 1;
    } else {
      names.push_back(os2::shell::Os2Argument(arg));
    }
  }
  if (names.empty()) names.push_back("*");
  AttribRun run(options);
  for (const std::string& name : names) run.Run(name);
  if (!run.MatchedAny() && !run.Failed()) {
    WriteText(2, os2::shell::SystemMessage(ERROR_FILE_NOT_FOUND) + "\n");
    return 1;
  }
  return run.Failed() ? 1 : 0;
}
