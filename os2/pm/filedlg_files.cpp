// The names the file dialog lists: drives, directories and files, read with the control
// program's calls so every path goes through the drive table.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "filedlg.h"

namespace os2pm::filedlg {

namespace {

// toupper is undefined for negative values, so characters go through unsigned char first; names
// with bytes above 127 need this.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) <
           std::toupper(static_cast<unsigned char>(y));
  });
}

bool SameNoCase(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// The entries of a directory with the attributes asked for, "." and ".." left out.
std::vector<std::string> Entries(const std::string& dir, ULONG attributes, bool wantDirectories) {
  // A failed search and an empty directory give the same empty result. The handle is closed on the
  // path where DosFindFirst succeeded.
  std::vector<std::string> names;
  const std::string spec = WithSeparator(dir) + "*";
  // HDIR_CREATE asks for a search handle of its own, so this search does not disturb another one
  // in progress.
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 buf{};
  ULONG count = 1;
  if (DosFindFirst(spec.c_str(), &hdir, attributes, &buf, sizeof buf, &count, FIL_STANDARD) != 0)
    return names;
  do {
    const std::string name(buf.achName, strnlen(buf.achName, sizeof buf.achName));
    const bool isDirectory = (buf.attrFile & FILE_DIRECTORY) != 0;
    // The attributes passed to the search admit kinds of entries rather than select them, so the
    // directory bit is compared here as well.
    if (name != "." && name != ".." && isDirectory == wantDirectories) names.push_back(name);
    // The count is input and output: it asks for one entry and returns how many were found, so it
    // is set again before the next call.
    count = 1;
  } while (DosFindNext(hdir, &buf, sizeof buf, &count) == 0 && count == 1);
  DosFindClose(hdir);
  std::sort(names.begin(), names.end(), LessNoCase);
  return names;
}

// Compares character by character and calls itself for what follows a "*". For "a.cpp" and "*.c?p"
// the rest "a.cpp" fails against ".c?p", then ".cpp" matches it.
bool Matches(const char* name, const char* pattern) {
  for (; *pattern != '\0'; ++pattern, ++name) {
    if (*pattern == '*') {
      while (pattern[1] == '*') ++pattern;
      // Tries the remaining pattern at each later position, including the empty end, so "*" can
      // stand for nothing. Both ways out return, so control does not reach the tests below with a
      // "*".
      for (const char* rest = name;; ++rest) {
        if (Matches(rest, pattern + 1)) return true;
        if (*rest == '\0') return false;
      }
    }
    // Pattern characters remain but the name has ended; "?" also needs a character.
    if (*name == '\0') return false;
    if (*pattern != '?' && !SameNoCase(*name, *pattern)) return false;
  }
  // The name must be used up as well: "a" does not match "ab".
  return *name == '\0';
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // "*.*" names every file, with or without an extension, as on OS/2.
  if (pattern == "*.*") return true;
  return Matches(name.c_str(), pattern.c_str());
}

bool HasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

std::string DriveLetters() {
  ULONG current = 0, map = 0;
  std::string letters;
  if (DosQueryCurrentDisk(&current, &map) != 0) return letters;
  // Bit 0 is A, so bits 2 and 25 give "CZ". The letters come out in upper case and in order.
  for (int i = 0; i < 26; ++i)
    if (map & (1u << i)) letters += char('A' + i);
  return letters;
}

std::string CurrentDirectoryOf(char drive) {
  // 'c' and 'C' both give 3. A character below 'A' wraps to a huge unsigned number, which the test
  // against 26 rejects.
  const ULONG number = ULONG(std::toupper(static_cast<unsigned char>(drive)) - 'A' + 1);
  BYTE buf[CCHMAXPATH] = {};
  ULONG cb = sizeof buf;
  if (number < 1 || number > 26 || DosQueryCurrentDir(number, buf, &cb) != 0) return {};
  // The call returns the path without drive or leading "\": "OS2\DLL" on drive 3 becomes
  // "C:\OS2\DLL\". At the root it returns "", and "C:\" already has its separator.
  std::string dir =
      std::string(1, char('A' + number - 1)) + ":\\" +
      std::string(reinterpret_cast<char*>(buf), strnlen(reinterpret_cast<char*>(buf), sizeof buf));
  return WithSeparator(dir);
}

std::string FullName(const std::string& path) {
  char buf[CCHMAXPATH] = {};
  if (path.empty() || DosQueryPathInfo(path.c_str(), FIL_QUERYFULLNAME, buf, sizeof buf) != 0)
    return {};
  return buf;
}

bool IsDirectory(const std::string& path) {
  std::string name = path;
  // "X:\" is the root; any other directory is asked for without its separator.
  if (name.size() > 3 && (name.back() == '\\' || name.back() == '/')) name.pop_back();
  FILESTATUS3 status{};
  return !name.empty() &&
         DosQueryPathInfo(name.c_str(), FIL_STANDARD, &status, sizeof status) == 0 &&
         (status.attrFile & FILE_DIRECTORY) != 0;
}

std::string WithSeparator(std::string dir) {
  // Either slash counts as a separator, and an empty string becomes "\".
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += '\\';
  return dir;
}

std::string ParentOf(const std::string& dir) {
  const std::string d = WithSeparator(dir);
  // "X:\" has three characters and no parent; the "" returned here ends the loop in DirectoryTree.
  if (d.size() <= 3) return {};
  // The search starts before the final separator: "C:\A\B\" has 7 characters, so it starts at
  // index 5, finds the "\" at 4 and yields "C:\A\".
  const size_t cut = d.find_last_of('\\', d.size() - 2);
  return cut == std::string::npos ? std::string{} : d.substr(0, cut + 1);
}

std::vector<std::string> Subdirectories(const std::string& dir) {
  return Entries(dir, MUST_HAVE_DIRECTORY | FILE_DIRECTORY | FILE_ARCHIVED | FILE_READONLY, true);
}

std::vector<std::string> Files(const std::string& dir, const std::string& pattern) {
  // Every file is read and the pattern applied afterwards, so MatchesPattern's rules decide and
  // not the file system's. Removing names keeps the sorted order.
  std::vector<std::string> all = Entries(dir, FILE_ARCHIVED | FILE_READONLY, false);
  std::erase_if(all, [&](const std::string& name) { return !MatchesPattern(name, pattern); });
  return all;
}

std::vector<DirectoryEntry> DirectoryTree(const std::string& dir, size_t* current) {
  const std::string d = WithSeparator(dir);
  std::vector<std::string> chain;
  // Collected from the directory upwards: "C:\A\B\", "C:\A\", "C:\". Reversing puts the root
  // first, so the position in the chain is the level.
  for (std::string at = d; !at.empty(); at = ParentOf(at)) chain.push_back(at);
  std::reverse(chain.begin(), chain.end());
  std::vector<DirectoryEntry> tree;
  for (size_t level = 0; level < chain.size(); ++level) {
    const std::string& path = chain[level];
    // The root is shown whole. For "C:\A\" the parent has 3 of the 5 characters, so one character
    // from index 3 is taken, "A", without its separator.
    const std::string name =
        level == 0 ? path
                   : path.substr(ParentOf(path).size(), path.size() - ParentOf(path).size() - 1);
    tree.push_back({std::string(2 * level, ' ') + name, path});
  }
  *current = tree.size() - 1;
  // One level below the directory itself: a chain of 3 gives 6 blanks. *current is set before
  // these entries are added, so it points at the directory, the chain's last entry.
  const std::string indent(2 * chain.size(), ' ');
  for (const std::string& sub : Subdirectories(d)) tree.push_back({indent + sub, d + sub + "\\"});
  return tree;
}

}  // namespace os2pm::filedlg
