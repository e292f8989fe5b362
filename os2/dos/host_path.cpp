// The translation of OS/2 names to host paths and back (drive table, per-drive current
// directories, case-insensitive lookup of each component).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "dos/dir_listings.h"
#include "dos/drive_table.h"
#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace os2 {
namespace {

bool HasAsciiLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    char u = AsciiUpper(c);
    return u >= 'A' && u <= 'Z';
  });
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

APIRET LookupError(int err, bool isLast) {
  switch (err) {
    case ENOENT:
      return isLast ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    default:
      return ApiretFromErrno(err, ERROR_PATH_NOT_FOUND);
  }
}

// Finds one component in the host directory dir; name becomes the host's spelling.
// Directories on the way must exist; the last component may be anything, and may be
// missing when it is to be created.
APIRET LookupComponent(const std::string& dir, std::string& name, bool isLast, bool forCreate) {
  std::string path = JoinHostPath(dir, {name});
  struct stat st;
  int rc = isLast ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
  if (rc == 0) return isLast || S_ISDIR(st.st_mode) ? NO_ERROR : ERROR_PATH_NOT_FOUND;
  int err = errno;
  if (err != ENOENT) return LookupError(err, isLast);
  if (HasAsciiLetter(name)) {
    if (auto found = DirectoryListings::Instance().Find(dir, name)) {
      if (!isLast && !IsDirectory(JoinHostPath(dir, {*found}))) return ERROR_PATH_NOT_FOUND;
      name = *found;
      return NO_ERROR;
    }
  }
  if (isLast && forCreate) return NO_ERROR;
  return LookupError(ENOENT, isLast);
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

bool IsOs2NameChar(unsigned char c, bool allowWildcards) {
  if (c < 0x20) return false;
  switch (c) {
    case '"':
    case '/':
    case ':':
    case '<':
    case '>':
    case '\\':
    case '|':
      return false;
    case '*':
    case '?':
      return allowWildcards;
    default:
      return true;
  }
}

APIRET CheckComponent(std::string_view component, bool allowWildcards) {
  for (char c : component)
    if (!IsOs2NameChar(static_cast<unsigned char>(c), allowWildcards)) return ERROR_INVALID_NAME;
  return component.size() > kMaxComponentChars ? ERROR_FILENAME_EXCED_RANGE : NO_ERROR;
}

APIRET SplitOs2Name(std::string_view name, Os2Name& out, bool allowWildcards) {
  out = Os2Name();
  if (name.empty()) return ERROR_PATH_NOT_FOUND;
  if (name.size() > kMaxPathChars) return ERROR_FILENAME_EXCED_RANGE;
  if (name.size() >= 2 && name[1] == ':') {
    char letter = AsciiUpper(name[0]);
    if (letter < 'A' || letter > 'Z') return ERROR_INVALID_NAME;
    out.drive = letter - 'A' + 1;
    name.remove_prefix(2);
  }
  // A network name ("\\server\share") names no drive of this host.
  if (out.drive == 0 && name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]))
    return ERROR_PATH_NOT_FOUND;
  out.absolute = !name.empty() && IsSeparator(name[0]);
  out.trailingSeparator = !name.empty() && IsSeparator(name.back());
  APIRET invalid = NO_ERROR;
  size_t i = 0;
  while (i < name.size()) {
    size_t j = i;
    while (j < name.size() && !IsSeparator(name[j])) ++j;
    if (j > i) {
      std::string_view component = name.substr(i, j - i);
      // A bad character outranks a long component: report the first of each kind found.
      APIRET rc = CheckComponent(component, allowWildcards);
      if (rc == ERROR_INVALID_NAME) return rc;
      if (rc != NO_ERROR && invalid == NO_ERROR) invalid = rc;
      out.components.emplace_back(component);
    }
    i = j + 1;
  }
  return invalid;
}

bool HostNameCarried(std::string_view hostName) {
  if (hostName.size() > kMaxComponentChars) return false;
  return std::none_of(hostName.begin(), hostName.end(),
                      [](char c) { return c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

std::string Os2FullName(int drive, const std::vector<std::string>& components) {
  std::string name{char('A' + drive - 1), ':', '\\'};
  for (size_t i = 0; i < components.size(); ++i) {
    if (i) name += '\\';
    name += components[i];
  }
  return name;
}

std::string JoinHostPath(std::string root, const std::vector<std::string>& components) {
  for (const auto& c : components) {
    if (root.empty() || root.back() != '/') root += '/';
    root += c;
  }
  return root;
}

std::string NormalHostPath(std::string_view path) {
  if (path.empty() || path[0] != '/') return {};
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = j + 1;
  }
  return JoinHostPath("/", parts);
}

APIRET ResolveOs2Name(std::string_view name, ResolvedName& out, bool forCreate) {
  Os2Name parsed;
  if (APIRET rc = SplitOs2Name(name, parsed); rc != NO_ERROR) return rc;
  DriveTable& table = DriveTable::Instance();
  int drive = parsed.drive ? parsed.drive : table.CurrentDrive();
  std::optional<DriveEntry> entry = table.Drive(drive);
  if (!entry) return ERROR_INVALID_DRIVE;

  std::vector<std::string> components =
      parsed.absolute ? std::vector<std::string>() : entry->currentDir;
  for (auto& c : parsed.components) {
    if (c == "..") {
      if (!components.empty()) components.pop_back();  // never above the drive's root
    } else if (c != ".") {
      components.push_back(std::move(c));
    }
  }
  if (Os2FullName(drive, components).size() > kMaxPathChars) return ERROR_FILENAME_EXCED_RANGE;

  std::string host = entry->root;
  size_t first = 0;
  // Directories on the way that stand as spelled take one look in place of one for each:
  // the walk below would keep each spelling, as each is a directory that exists.
  if (components.size() > 2) {
    std::string parent = host;
    for (size_t i = 0; i + 1 < components.size(); ++i) {
      if (parent.empty() || parent.back() != '/') parent += '/';
      parent += components[i];
    }
    if (IsDirectory(parent)) {
      host = std::move(parent);
      first = components.size() - 1;
    }
  }
  for (size_t i = first; i < components.size(); ++i) {
    bool isLast = i + 1 == components.size();
    if (APIRET rc = LookupComponent(host, components[i], isLast, forCreate); rc != NO_ERROR)
      return rc;
    host = JoinHostPath(std::move(host), {components[i]});
  }
  out.drive = drive;
  out.components = std::move(components);
  out.hostPath = std::move(host);
  return NO_ERROR;
}

}  // namespace os2

APIRET Os2HostPath(PCSZ os2Name, std::string& hostPath, bool forCreate) {
  if (!os2Name) return ERROR_INVALID_PARAMETER;
  os2::ResolvedName resolved;
  APIRET rc = os2::ResolveOs2Name(os2Name, resolved, forCreate);
  if (rc == NO_ERROR) hostPath = std::move(resolved.hostPath);
  return rc;
}

bool Os2PathFromHost(const std::string& hostPath, std::string& os2Name) {
  std::string normal = os2::NormalHostPath(hostPath);
  int drive = 0;
  std::vector<std::string> rest;
  if (normal.empty() || !os2::DriveTable::Instance().Locate(normal, drive, rest)) return false;
  if (!std::all_of(rest.begin(), rest.end(),
                   [](const std::string& c) { return os2::HostNameCarried(c); }))
    return false;
  std::string name = os2::Os2FullName(drive, rest);
  if (name.size() > os2::kMaxPathChars) return false;
  os2Name = std::move(name);
  return true;
}

void Os2ReloadDriveTable() { os2::DriveTable::Instance().Reload(); }
