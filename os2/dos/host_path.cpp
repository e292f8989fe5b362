// The translation of OS/2 names to host paths and back (drive table, per-drive current
// directories, case-insensitive lookup of each component, the drive form of host names).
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

// stat follows symbolic links, so a link to a directory counts; a failure of any kind answers
// false.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT depends on the position: a missing last component is a missing file, a missing earlier
// one a missing path. ApiretFromErrno cannot tell these apart.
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
  // lstat finds a last component that is itself a link, even one whose target is gone; on the way,
  // stat follows links so that a linked directory can be passed through.
  int rc = isLast ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
  if (rc == 0) return isLast || S_ISDIR(st.st_mode) ? NO_ERROR : ERROR_PATH_NOT_FOUND;
  int err = errno;
  if (err != ENOENT) return LookupError(err, isLast);
  // The exact spelling has been tried and wins over others. A name without ASCII letters, such as
  // "2024", has no spelling in another ASCII case, so no listing is searched.
  if (HasAsciiLetter(name)) {
    if (auto found = DirectoryListings::Instance().Find(dir, name)) {
      if (!isLast && !IsDirectory(JoinHostPath(dir, {*found}))) return ERROR_PATH_NOT_FOUND;
      name = *found;
      return NO_ERROR;
    }
  }
  // name keeps the caller's spelling here, which becomes the spelling of the new entry.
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

// For single components, as separators are refused too. The parameter is unsigned so that bytes
// from 0x80 up pass the first test: 0xC3 as a signed char would be -61, below 0x20.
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

// Characters are checked before the length, so a component that fails both answers
// ERROR_INVALID_NAME. Lengths count bytes, and an empty component passes.
APIRET CheckComponent(std::string_view component, bool allowWildcards) {
  for (char c : component)
    if (!IsOs2NameChar(static_cast<unsigned char>(c), allowWildcards)) return ERROR_INVALID_NAME;
  return component.size() > kMaxComponentChars ? ERROR_FILENAME_EXCED_RANGE : NO_ERROR;
}

// Splits by text alone, without touching the disk. "c:docs\a.txt" gives drive 3, absolute false
// and the components "docs" and "a.txt"; drive 0 means that none was named. Components "." and
// ".." are kept for the caller to resolve.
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
  // "c:" alone leaves name empty at this point, hence the tests before the first and last
  // characters are read.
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
    // Steps over one separator; in a run of them j equals i, so no empty component is stored.
    i = j + 1;
  }
  return invalid;
}

namespace {

constexpr unsigned char kPrivateLead = 0xEF;  // U+F000 to U+F0FF: EF 80..83 80..BF

// An ASCII byte that a host name holds and an OS/2 name cannot ("/" never stands in one).
bool StandsInPrivateUse(unsigned char c) {
  // Wildcards count as not allowed, so a host file with "*" or "?" in its name is encoded as well;
  // CheckComponent would refuse the bare character in a plain name.
  return c != 0 && c < 0x80 && c != '/' && !IsOs2NameChar(c, false);
}

// The mask 0xFC lets the second byte be 80 to 83 only, which limits the match to U+F000 to U+F0FF.
// A sequence cut off by the end of s does not match.
bool PrivateUseAt(std::string_view s, size_t i) {
  return i + 2 < s.size() && static_cast<unsigned char>(s[i]) == kPrivateLead &&
         (static_cast<unsigned char>(s[i + 1]) & 0xFC) == 0x80 &&
         (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80;
}

// Valid only where PrivateUseAt holds. For EF 80 BA the low two bits of 80 give 0 and the low six
// of BA give 0x3A, which is ":".
unsigned char PrivateUseByte(std::string_view s, size_t i) {
  return static_cast<unsigned char>(((s[i + 1] & 0x03) << 6) | (s[i + 2] & 0x3F));
}

// The inverse of PrivateUseByte: 0xEF is written as EF 83 AF, its top two bits in the second byte
// and the low six in the third.
void AppendPrivateUse(std::string& out, unsigned char c) {
  out += static_cast<char>(kPrivateLead);
  out += static_cast<char>(0x80 | (c >> 6));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

// The bytes that the way back turns into themselves: the ASCII ones above and every byte
// of a private-use character the host name held.
bool ComesBack(unsigned char c) { return c >= 0x80 || StandsInPrivateUse(c); }

}  // namespace

// Makes a host name legal in OS/2 form so that HostNameOfOs2 can restore it: "a:b" becomes "a", EF
// 80 BA, "b". If the host name already holds EF 80 BA, each of the three bytes is encoded, nine
// bytes in all; left alone, it would come back as ":".
std::string Os2NameOfHost(std::string_view hostName) {
  const auto plain = [&] {
    for (size_t i = 0; i < hostName.size(); ++i) {
      const auto c = static_cast<unsigned char>(hostName[i]);
      if (StandsInPrivateUse(c) || (c == kPrivateLead && PrivateUseAt(hostName, i))) return false;
    }
    return true;
  };
  if (plain()) return std::string(hostName);
  std::string out;
  out.reserve(hostName.size() + 16);
  for (size_t i = 0; i < hostName.size(); ++i) {
    const auto c = static_cast<unsigned char>(hostName[i]);
    if (StandsInPrivateUse(c)) {
      AppendPrivateUse(out, c);
    } else if (PrivateUseAt(hostName, i)) {
      for (size_t k = 0; k < 3; ++k) AppendPrivateUse(out, static_cast<unsigned char>(hostName[i + k]));
      i += 2;
    } else {
      out += hostName[i];
    }
  }
  return out;
}

std::string HostNameOfOs2(std::string_view os2Name) {
  if (os2Name.find(static_cast<char>(kPrivateLead)) == std::string_view::npos)
    return std::string(os2Name);
  std::string out;
  out.reserve(os2Name.size());
  for (size_t i = 0; i < os2Name.size(); ++i) {
    // Only bytes that Os2NameOfHost encodes are decoded. An encoded "/" (EF 80 AF) or NUL stays as
    // it is, so decoding adds no separator to a host component.
    if (PrivateUseAt(os2Name, i) && ComesBack(PrivateUseByte(os2Name, i))) {
      out += static_cast<char>(PrivateUseByte(os2Name, i));
      i += 2;
    } else {
      out += os2Name[i];
    }
  }
  return out;
}

// Counts the length Os2NameOfHost would give without building the name: an encoded byte grows from
// one to three, a private-use character from three to nine. "a:b" counts as 5. The two bytes after
// a private-use lead are visited too but add nothing.
bool HostNameFits(std::string_view hostName) {
  size_t size = hostName.size();
  if (size > kMaxComponentChars) return false;
  for (size_t i = 0; i < hostName.size() && size <= kMaxComponentChars; ++i) {
    const auto c = static_cast<unsigned char>(hostName[i]);
    if (StandsInPrivateUse(c)) size += 2;
    else if (c == kPrivateLead && PrivateUseAt(hostName, i)) size += 6;
  }
  return size <= kMaxComponentChars;
}

// Expects components already in OS/2 form, unlike Os2FullName, which converts them. Drive 1 is A;
// without components the result is the drive's root, such as "C:\" for drive 3.
std::string JoinOs2Name(int drive, const std::vector<std::string>& os2Components) {
  std::string name{char('A' + drive - 1), ':', '\\'};
  for (size_t i = 0; i < os2Components.size(); ++i) {
    if (i) name += '\\';
    name += os2Components[i];
  }
  return name;
}

std::string Os2FullName(int drive, const std::vector<std::string>& hostComponents) {
  std::string name{char('A' + drive - 1), ':', '\\'};
  for (size_t i = 0; i < hostComponents.size(); ++i) {
    if (i) name += '\\';
    name += Os2NameOfHost(hostComponents[i]);
  }
  return name;
}

// A slash is added only where root lacks one, so "/" and "usr" give "/usr". Without components
// root comes back unchanged.
std::string JoinHostPath(std::string root, const std::vector<std::string>& components) {
  for (const auto& c : components) {
    if (root.empty() || root.back() != '/') root += '/';
    root += c;
  }
  return root;
}

// Works on the text alone and follows no links: "/a/./b//../c" becomes "/a/c", and ".." at the
// root is dropped. A relative path gives an empty string, which Os2PathFromHost takes as failure.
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

// Splits the name, places it on a drive, removes "." and "..", then walks the host directories to
// find the real spelling. out is written only on success. Since ".." is removed before any lookup,
// "nodir\..\a" resolves even when "nodir" does not exist.
APIRET ResolveOs2Name(std::string_view name, ResolvedName& out, bool forCreate) {
  Os2Name parsed;
  if (APIRET rc = SplitOs2Name(name, parsed); rc != NO_ERROR) return rc;
  DriveTable& table = DriveTable::Instance();
  int drive = parsed.drive ? parsed.drive : table.CurrentDrive();
  std::optional<DriveEntry> entry = table.Drive(drive);
  if (!entry) return ERROR_INVALID_DRIVE;

  // A relative name starts from the current directory of its own drive: "d:x" uses that of D even
  // while C is the current drive.
  std::vector<std::string> components =
      parsed.absolute ? std::vector<std::string>() : entry->currentDir;
  for (auto& c : parsed.components) {
    if (c == "..") {
      if (!components.empty()) components.pop_back();  // never above the drive's root
    } else if (c != ".") {
      components.push_back(HostNameOfOs2(c));
    }
  }
  // Measured again in OS/2 form, because the current directory and encoded characters can make the
  // full name longer than the one passed in.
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
      // With "a", "b" and "c", parent is the root plus "a/b" and the walk starts at index 2. If
      // parent is no directory as spelled, first stays 0 and each component is looked up.
      first = components.size() - 1;
    }
  }
  for (size_t i = first; i < components.size(); ++i) {
    bool isLast = i + 1 == components.size();
    // LookupComponent replaces components[i] with the host's spelling, so the join below must come
    // after it. A drive's root has no components and skips the loop.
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

// hostPath is left as it was on failure.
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
  // Locate splits the normal path into a drive and the components below its root, so a path that
  // it cannot place on a drive has no OS/2 name.
  if (normal.empty() || !os2::DriveTable::Instance().Locate(normal, drive, rest)) return false;
  if (!std::all_of(rest.begin(), rest.end(),
                   [](const std::string& c) { return os2::HostNameFits(c); }))
    return false;
  std::string name = os2::Os2FullName(drive, rest);
  // Like the component test above, this refuses a name too long for SplitOs2Name to take back;
  // os2Name is then left unchanged.
  if (name.size() > os2::kMaxPathChars) return false;
  os2Name = std::move(name);
  return true;
}

// Converts text only, with no drive handling or lookup: each separator becomes "/" and the pieces
// between are decoded one by one.
std::string Os2HostName(const std::string& os2Name) {
  std::string host;
  size_t i = 0;
  // The bound includes the size: after a trailing separator the last round converts an empty
  // piece, and substr accepts a start equal to the length.
  while (i <= os2Name.size()) {
    size_t j = i;
    while (j < os2Name.size() && !os2::IsSeparator(os2Name[j])) ++j;
    host += os2::HostNameOfOs2(std::string_view(os2Name).substr(i, j - i));
    if (j < os2Name.size()) host += '/';
    i = j + 1;
  }
  return host;
}

void Os2ReloadDriveTable() { os2::DriveTable::Instance().Reload(); }
