// Helpers for OS/2 names shared by the layer's file functions: splitting a name into
// drive and components, the characters OS/2 accepts, host names in the drive form and
// back, and the resolution of a name to its host path.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "os2/base.h"

namespace os2 {

inline constexpr size_t kMaxPathChars = CCHMAXPATH - 1;           // 259
inline constexpr size_t kMaxComponentChars = CCHMAXPATHCOMP - 1;  // 255

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }
inline bool IsWildcard(char c) { return c == '*' || c == '?'; }
inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// "a" and "A" compare equal; bytes outside ASCII compare as they are.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// An OS/2 name split into its parts: "C:\a\..\b" gives drive 3, absolute, {"a", "..", "b"}.
struct Os2Name {
  int drive = 0;                        // 1 = A:, 0 when the name gives no drive
  bool absolute = false;                // starts at the drive's root
  std::vector<std::string> components;  // as written; "." and ".." kept, empty ones dropped
  bool trailingSeparator = false;
};

// Whether a byte may stand in an OS/2 file name component (HPFS rules: no control
// characters and none of " * / : < > ? \ |). Wildcards are accepted only when asked.
bool IsOs2NameChar(unsigned char c, bool allowWildcards = false);

// NO_ERROR, ERROR_INVALID_NAME for a refused character, ERROR_FILENAME_EXCED_RANGE for
// more than 255 characters.
APIRET CheckComponent(std::string_view component, bool allowWildcards = false);

// Splits a name given with "\" or "/" (mixed too). ERROR_INVALID_NAME for a refused
// character or a malformed drive, ERROR_FILENAME_EXCED_RANGE for a name longer than 259
// characters or a component longer than 255, ERROR_PATH_NOT_FOUND for an empty name or a
// network name ("\\server\share").
APIRET SplitOs2Name(std::string_view name, Os2Name& out, bool allowWildcards = false);

// Host names in the drive form. A host character that OS/2 names cannot hold (a control
// character, or one of " * : < > ? \ |) stands as the private-use character U+F000 + its
// code, in UTF-8; a character of U+F000 to U+F0FF that the host name holds itself stands
// as the private-use characters of its three bytes (U+F000 + each byte), so that every
// drive-form name leads back to exactly the host's bytes. Other bytes, UTF-8 or not, stand
// as they are. The way back turns only those private-use characters into their bytes:
// never into "/", a NUL or anything else.
std::string Os2NameOfHost(std::string_view hostName);
std::string HostNameOfOs2(std::string_view os2Name);

// Whether the host file name's drive form fits an OS/2 name component (255 bytes).
bool HostNameFits(std::string_view hostName);

// An OS/2 name resolved on the host: the drive, the host's names of its components as they
// are found on disk (case of the host's names) and the host path.
struct ResolvedName {
  int drive = 0;
  std::vector<std::string> components;
  std::string hostPath;
};

// The one translation of OS/2 names; Os2HostPath is this with only the host path kept.
APIRET ResolveOs2Name(std::string_view name, ResolvedName& out, bool forCreate = false);

// "X:\a\b" of a drive and its components in drive form.
std::string JoinOs2Name(int drive, const std::vector<std::string>& os2Components);
// The same of the host's components, each in its drive form.
std::string Os2FullName(int drive, const std::vector<std::string>& hostComponents);

// Host path of a root and components below it ("/" + "a" gives "/a").
std::string JoinHostPath(std::string root, const std::vector<std::string>& components);

// Folds "//", "." and ".." of an absolute host path without asking the file system;
// "" for a relative path.
std::string NormalHostPath(std::string_view path);

}  // namespace os2
