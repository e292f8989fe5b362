/*
 * Creates, recognises and removes the files that stand for desktop objects. What counts as the
 * layer's own is decided by a mark inside the file: KindAt and the removal code read it through
 * ReadAt and IsMarked, and leave a file or directory without it in place. Symbolic links carry no
 * mark, so each link counts as a shadow. New content is put under a temporary name and renamed
 * into place, and a launcher may also have a copy and MIME associations that have to go when it
 * does.
 */
#include "shell/object_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "base/unique_fd.h"
#include "shell/desktop_dirs.h"
#include "shell/made_folders.h"
#include "shell/mime_associations.h"

namespace os2::shell {
namespace {

constexpr const char* kFolderMarker = ".directory";
constexpr size_t kMaxEntrySize = 1 << 16;

// A small regular file below dirFd, read without following a link.
std::optional<std::string> ReadAt(int dirFd, const char* name) {
  // O_NONBLOCK keeps the open from hanging on a FIFO, and the type and size are checked on the
  // open descriptor, so they belong to the file that is read.
  UniqueFd fd(::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      size_t(st.st_size) > kMaxEntrySize)
    return std::nullopt;
  std::string text(size_t(st.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  // The file may have shrunk since fstat, so the text is cut to what was read.
  text.resize(got);
  return text;
}

bool IsMarked(const std::optional<std::string>& text, std::string_view objectClass) {
  return text && EntryValue(*text, kObjectMarkKey) == objectClass;
}

bool IsMarkedFolder(int dirFd) { return IsMarked(ReadAt(dirFd, kFolderMarker), "WPFolder"); }

// Needs a path with a slash in it: "/a/b" gives "/a", and "/a" gives "/".
std::string DirName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The applications copy named by a launcher's text, removed when the layer made it.
void RemoveApplicationCopy(const std::string& launcherText) {
  const std::string name = EntryValue(launcherText, kApplicationKey);
  // The name comes from file text, so it must be a plain name in the applications directory; an
  // empty name, a slash or a leading dot ends the removal here.
  if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return;
  UniqueFd dir(::open(ApplicationsDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0 && IsMarked(ReadAt(dir.get(), name.c_str()), "WPProgram")) {
    ::unlinkat(dir.get(), name.c_str(), 0);
    RemoveAssociations(name);
  }
}

std::vector<std::string> EntryNames(int dirFd) {
  std::vector<std::string> names;
  // closedir closes the descriptor it was given, so a duplicate is used and dirFd stays with the
  // caller. The two share a read position: listing the same dirFd again would start where this
  // listing ended.
  DIR* dir = ::fdopendir(::dup(dirFd));
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// Removes what the layer made inside the directory open as dirFd; true when nothing
// else was in it.
bool RemoveLayerEntries(int dirFd) {
  bool onlyOurs = true;
  for (const auto& name : EntryNames(dirFd)) {
    struct stat st;
    if (name == kFolderMarker || ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    bool removed = false;
    if (S_ISLNK(st.st_mode)) {
      removed = ::unlinkat(dirFd, name.c_str(), 0) == 0;
    } else if (S_ISDIR(st.st_mode)) {
      // A subdirectory without the mark is not entered; one with it is emptied first, since
      // AT_REMOVEDIR works only on an empty directory.
      UniqueFd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      removed = sub.get() >= 0 && IsMarkedFolder(sub.get()) && RemoveLayerEntries(sub.get()) &&
                ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0;
    } else if (S_ISREG(st.st_mode)) {
      const auto text = ReadAt(dirFd, name.c_str());
      if (IsMarked(text, "WPProgram")) {
        RemoveApplicationCopy(*text);
        removed = ::unlinkat(dirFd, name.c_str(), 0) == 0;
      }
    }
    onlyOurs = onlyOurs && removed;
  }
  // The marker goes last and only when the rest is gone, so a folder that has to stay is still
  // recognised as a folder object next time.
  if (onlyOurs) ::unlinkat(dirFd, kFolderMarker, 0);
  return onlyOurs;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, mode_t mode) {
  // The temporary file sits in the same directory because rename cannot cross file systems.
  std::string temp = DirName(path) + "/.os2-object-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // mkstemp creates the file with mode 0600; fchmod then sets the wanted mode, which the umask
  // does not alter.
  bool ok = ::fchmod(fd, mode) == 0;
  for (std::string_view rest = text; ok && !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) rest.remove_prefix(size_t(n));
  }
  // close stands first in the expression so that it runs after a failed write too.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

ObjectKind KindAt(const std::string& hostPath) {
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0) return ObjectKind::None;
  if (S_ISLNK(st.st_mode)) return ObjectKind::Shadow;
  if (S_ISDIR(st.st_mode)) {
    UniqueFd dir(::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return dir.get() >= 0 && IsMarkedFolder(dir.get()) ? ObjectKind::Folder : ObjectKind::Foreign;
  }
  if (S_ISREG(st.st_mode)) {
    UniqueFd dir(::open(DirName(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0 && IsMarked(ReadAt(dir.get(), BaseName(hostPath).c_str()), "WPProgram"))
      return ObjectKind::Program;
  }
  return ObjectKind::Foreign;
}

bool WriteFolder(const std::string& hostPath, const std::string& icon) {
  if (::mkdir(hostPath.c_str(), 0755) != 0 && errno != EEXIST) return false;
  DesktopEntry marker;
  marker.type = "Directory";
  marker.icon = icon;
  marker.objectClass = "WPFolder";
  return WriteFileAtomically(hostPath + "/" + kFolderMarker, DesktopEntryText(marker), 0644);
}

// The launcher is written first, so a false result from the later steps can leave it in place
// without its copy or associations.
bool WriteLauncher(const std::string& hostPath, const DesktopEntry& entry) {
  const std::string text = DesktopEntryText(entry);
  if (!WriteFileAtomically(hostPath, text, 0755)) return false;
  if (entry.application.empty()) return true;
  const std::string applications = ApplicationsDir();
  // The result can be ignored, since the write below fails if the folder is missing.
  MakeFolders(applications);
  return WriteFileAtomically(applications + "/" + entry.application, text, 0644) &&
         AddAssociations(entry.application, entry.mimeTypes);
}

bool WriteShadow(const std::string& hostPath, const std::string& target) {
  // A new link under a temporary name replaces the old one in one step.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = DirName(hostPath) + "/.os2-link-" + std::to_string(::getpid()) + "-" +
                             std::to_string(attempt);
    if (::symlink(target.c_str(), temp.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (::rename(temp.c_str(), hostPath.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
  }
  return false;
}

bool RemoveObject(const std::string& hostPath) {
  switch (KindAt(hostPath)) {
    case ObjectKind::Shadow:
      return ::unlink(hostPath.c_str()) == 0;
    case ObjectKind::Program: {
      UniqueFd dir(::open(DirName(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      // The text names the applications copy, so it is read before the launcher is unlinked.
      if (const auto text =
              dir.get() >= 0 ? ReadAt(dir.get(), BaseName(hostPath).c_str()) : std::nullopt)
        RemoveApplicationCopy(*text);
      return ::unlink(hostPath.c_str()) == 0;
    }
    case ObjectKind::Folder: {
      UniqueFd dir(::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      return dir.get() >= 0 && RemoveLayerEntries(dir.get()) && ::rmdir(hostPath.c_str()) == 0;
    }
    case ObjectKind::None:
    case ObjectKind::Foreign:
      break;
  }
  return false;
}

}  // namespace os2::shell
