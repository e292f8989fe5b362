// What the file dialog's files share: the names it lists, read through the control
// program's calls (the drive table), and the dialog's state while it runs.
#pragma once
#include <string>
#include <vector>

#include "os2/dosfile.h"
#include "os2/pmdlgs.h"

namespace os2pm::filedlg {

// Whether the name matches the pattern ("*" any run, "?" one character) without regard
// to case.
bool MatchesPattern(const std::string& name, const std::string& pattern);
bool HasWildcards(const std::string& text);

// The letters of the drives that exist, in order ("CZ").
std::string DriveLetters();
// The current directory of a drive as "X:\DIR\", or "" when it cannot be asked.
std::string CurrentDirectoryOf(char drive);
// The full name of a path ("X:\A\B"), or "" when it has none.
std::string FullName(const std::string& path);
bool IsDirectory(const std::string& path);
// The directory with one "\" at its end.
std::string WithSeparator(std::string dir);
// The parent of a directory "X:\A\B\" ("X:\A\"), or "" at a root.
std::string ParentOf(const std::string& dir);

// The names of a directory's subdirectories, and of its files that match the pattern,
// each sorted without regard to case; hidden entries are left out.
std::vector<std::string> Subdirectories(const std::string& dir);
std::vector<std::string> Files(const std::string& dir, const std::string& pattern);

// One line of the directory list: the text shown (indented by its level) and the
// directory it stands for.
struct DirectoryEntry {
  std::string text;
  std::string path;
};
// The tree of a directory: the root, each directory down to it, then its subdirectories.
// *current gets the index of the directory itself.
std::vector<DirectoryEntry> DirectoryTree(const std::string& dir, size_t* current);

// The dialog while it runs (on WinFileDlg's stack).
struct State {
  PFILEDLG pfd = nullptr;
  std::string dir;            // "X:\DIR\"
  std::string pattern = "*";  // the file list's filter
  std::string initialName;    // the file name field's text at the start
  std::vector<DirectoryEntry> directories;
  std::vector<std::string> files;
  std::string drives;
  std::vector<std::string> types;  // the type filters; the first is all files
  size_t type = 0;
  bool filling = false;  // the lists are being filled: their notifications are ours
};

}  // namespace os2pm::filedlg
