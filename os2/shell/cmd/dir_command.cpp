// DIR: the files and directories a pattern names (hidden and system ones left out),
// one line each, or their names alone with /B. A pattern that names a directory lists
// what it holds; no pattern lists the current directory.
#include <cstdio>

#include "cmd/interpreter.h"
#include "cmd/words.h"
#include "common/arguments.h"
#include "common/find_files.h"
#include "dos/path_names.h"
#include "dos/wildcard.h"
#include "os2.h"

namespace os2::cmd {
namespace {

constexpr ULONG kListed = FILE_DIRECTORY | FILE_READONLY | FILE_ARCHIVED;

std::string FullDirectoryName(const std::string& pattern) {
  std::string directory = shell::DirectoryPart(pattern);
  if (directory.empty()) directory = ".";
  char full[CCHMAXPATH] = {};
  if (DosQueryPathInfo(directory.c_str(), FIL_QUERYFULLNAME, full, sizeof full) != NO_ERROR)
    return directory;
  return full;
}

std::string Line(const shell::FoundFile& f) {
  char line[400];
  // date.year counts from 1980, so a stored 44 gives 2024 and prints as 24; the remainder keeps
  // the column two digits wide past 1999.
  const unsigned year = (1980 + f.date.year) % 100;
  if (f.attributes & FILE_DIRECTORY)
    std::snprintf(line, sizeof line, "%02u-%02u-%02u  %02u:%02u      <DIR>        %s\n",
                  unsigned(f.date.month), unsigned(f.date.day), year, unsigned(f.time.hours),
                  unsigned(f.time.minutes), f.name.c_str());
  else
    std::snprintf(line, sizeof line, "%02u-%02u-%02u  %02u:%02u  %15lld  %s\n",
                  unsigned(f.date.month), unsigned(f.date.day), year, unsigned(f.time.hours),
                  unsigned(f.time.minutes), static_cast<long long>(f.size), f.name.c_str());
  return line;
}

}  // namespace

int DirCommand(std::string_view tail, const Streams& streams) {
  bool bare = false;
  std::vector<std::string> patterns;
  for (const Word& word : SplitWords(tail)) {
    if (IsSwitch(word, "B")) {
      bare = true;
    } else if (word.plain && word.text.size() >= 2 && word.text[0] == '/' &&
               word.text.find('/', 1) == std::string::npos) {
      continue;  // layout switches (/W, /P, /O...) change nothing here
    } else {
      // A switch is a plain word with one slash, at its start. "/W" is skipped above, but
      // "/usr/lib" has a second slash and arrives here as a pattern, as does a quoted "/W".
      patterns.push_back(shell::Os2Argument(word.text));
    }
  }
  if (patterns.empty()) patterns.push_back("*");
  int code = 0;
  for (std::string pattern : patterns) {
    // A directory name is turned into a pattern for its contents: "C:\os2" becomes "C:\os2\*".
    // After a bare drive only "*" is added, because "C:*" means the drive's current directory
    // while "C:\*" would mean its root.
    if (!HasWildcards(pattern) && shell::IsExistingDirectory(pattern))
      pattern += IsSeparator(pattern.back()) || pattern.back() == ':' ? "*" : "\\*";
    std::vector<shell::FoundFile> found;
    APIRET rc = shell::FindFiles(pattern, kListed, found);
    // A search without matches counts as an error here, so an empty result prints a message
    // instead of a header with zero totals.
    if (rc == NO_ERROR && found.empty()) rc = ERROR_FILE_NOT_FOUND;
    if (rc != NO_ERROR) {
      shell::WriteText(streams.err, shell::SystemMessage(rc) + "\n");
      // The failure is kept for the return value even when later patterns succeed; those are still
      // listed.
      code = kCommandFailed;
      continue;
    }
    if (!bare)
      shell::WriteText(streams.out, "\n Directory of " + FullDirectoryName(pattern) + "\n\n");
    long long files = 0, bytes = 0;
    for (const shell::FoundFile& f : found) {
      shell::WriteText(streams.out, bare ? f.name + "\n" : Line(f));
      // Directories get a line but stay out of both totals, so the file count can be smaller than
      // the number of lines.
      if (!(f.attributes & FILE_DIRECTORY)) ++files, bytes += f.size;
    }
    if (!bare) {
      char total[96];
      std::snprintf(total, sizeof total, "%9lld file(s) %15lld bytes used\n", files, bytes);
      shell::WriteText(streams.out, total);
    }
  }
  return code;
}

}  // namespace os2::cmd
