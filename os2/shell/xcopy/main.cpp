// xcopy.exe: "xcopy source [target] [/S] [/E] [/V] ...": copies the files the source
// names (a file, a pattern or a directory's files) to the target through DosCopy,
// replacing files that exist. A target that is a directory (or names one with a final
// "\") takes the files by their names; no target means the current directory. With /S
// or /E a directory source is copied with its subdirectories. Codes: 0 copied, 1 no
// file found, 4 bad parameters, 5 a copy failed.
#include <cstdio>
#include <string>
#include <vector>

#include "common/arguments.h"
#include "common/find_files.h"
#include "dos/path_names.h"
#include "dos/wildcard.h"
#include "os2.h"

namespace {

using os2::shell::WriteText;

constexpr int kNoFiles = 1;
constexpr int kBadParameters = 4;
constexpr int kCopyFailed = 5;

bool KnownSwitch(const std::string& arg) {
  for (const char* s : {"/S", "/E", "/V", "/P", "/D", "/H", "/O", "/T", "/F", "/R", "/A", "/M"})
    if (os2::EqualsIgnoreCase(arg, s)) return true;
  return false;
}

std::string Inside(const std::string& directory, const std::string& name) {
  const char last = directory.empty() ? '\\' : directory.back();
  return directory + (os2::IsSeparator(last) || last == ':' ? "" : "\\") + name;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  bool tree = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (KnownSwitch(arg)) {
      tree = tree || os2::EqualsIgnoreCase(arg, "/S") || os2::EqualsIgnoreCase(arg, "/E");
    } else if (arg.size() == 2 && arg[0] == '/') {
      WriteText(2, "SYS1003: The parameter " + arg + " is not valid.\n");
      return kBadParameters;
    } else {
      names.push_back(os2::shell::Os2Argument(arg));
    }
  }
  if (names.empty() || names.size() > 2) {
    WriteText(2, "SYS1003: The syntax of the command is incorrect.\n");
    return kBadParameters;
  }
  const std::string& source = names[0];
  const std::string target = names.size() == 2 ? names[1] : ".";
  if (os2::HasWildcards(target)) {
    WriteText(2, os2::shell::SystemMessage(ERROR_INVALID_NAME) + "\n");
    return kBadParameters;
  }

  // A directory source with /S or /E: the whole tree into the target directory.
  if (tree && !os2::HasWildcards(source) && os2::shell::IsExistingDirectory(source)) {
    if (APIRET rc = DosCopy(source.c_str(), target.c_str(), DCPY_EXISTING); rc != NO_ERROR) {
      WriteText(2, os2::shell::SystemMessage(rc) + "\n");
      return kCopyFailed;
    }
    return 0;
  }

  std::vector<std::string> files;
  if (!os2::HasWildcards(source) && !os2::shell::IsExistingDirectory(source)) {
    files.push_back(source);
  } else {
    std::string pattern = os2::HasWildcards(source) ? source : Inside(source, "*");
    std::vector<os2::shell::FoundFile> found;
    os2::shell::FindFiles(pattern, FILE_NORMAL | FILE_READONLY | FILE_ARCHIVED, found);
    for (const auto& f : found) files.push_back(f.fullName);
  }
  const bool intoDirectory = os2::shell::IsExistingDirectory(target) ||
                             os2::IsSeparator(target.back()) || files.size() > 1;
  if (intoDirectory && !os2::shell::IsExistingDirectory(target) &&
      DosCreateDir(target.c_str(), nullptr) != NO_ERROR) {
    WriteText(2, os2::shell::SystemMessage(ERROR_PATH_NOT_FOUND) + "\n");
    return kCopyFailed;
  }
  int copied = 0;
  for (const std::string& file : files) {
    const std::string to = intoDirectory
                               ? Inside(target, file.substr(os2::shell::DirectoryPart(file).size()))
                               : target;
    if (os2::shell::SameFile(file, to)) {
      WriteText(2, "SYS1040: The file cannot be copied onto itself.\n");
      return kCopyFailed;
    }
    APIRET rc = DosCopy(file.c_str(), to.c_str(), DCPY_EXISTING);
    if (rc == ERROR_FILE_NOT_FOUND && copied == 0 && files.size() == 1) break;
    if (rc != NO_ERROR) {
      WriteText(2, os2::shell::SystemMessage(rc) + " " + file + "\n");
      return kCopyFailed;
    }
    WriteText(1, file + "\n");
    ++copied;
  }
  if (copied == 0) {
    WriteText(2, "SYS0002: File not found - " + source + "\n");
    return kNoFiles;
  }
  char line[48];
  std::snprintf(line, sizeof line, "%9d file(s) copied.\n", copied);
  WriteText(1, line);
  return 0;
}
