/*
 * Turns the first word of a command into a program file and an argument vector. ProgramCommand
 * first splits the text, then has FindProgram build a list of candidate names, and Probe fills the
 * ProgramFile from the first one that is a regular file. ProgramArguments needs that result,
 * because the host path becomes argv[0].
 */
#include "cmd/program_files.h"

#include <sys/stat.h>

#include "cmd/words.h"
#include "common/arguments.h"
#include "dos/path_names.h"
#include "dos/program.h"
#include "os2.h"
#include "os2/host.h"

namespace os2::cmd {
namespace {

// A colon counts too, so "C:prog" is not looked for along PATH.
bool HasDirectory(const std::string& name) {
  return name.find_first_of("\\/:") != std::string::npos;
}

bool EndsWithIgnoreCase(const std::string& name, std::string_view suffix) {
  return name.size() > suffix.size() &&
         EqualsIgnoreCase(std::string_view(name).substr(name.size() - suffix.size()), suffix);
}

std::string_view ProgramExtension(const std::string& name) {
  for (std::string_view ext : {".exe", ".com", ".cmd"})
    if (EndsWithIgnoreCase(name, ext)) return ext;
  return {};
}

bool HasExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  // The last dot counts only when no separator follows it: "a.b\prog" has no extension.
  return dot != std::string::npos && name.find_first_of("\\/", dot) == std::string::npos;
}

// The OS/2 name of an existing regular file, as a name with a directory or along PATH.
bool Probe(const std::string& name, ProgramFile& program) {
  std::string full = name;
  if (!HasDirectory(name)) {
    char found[CCHMAXPATH];
    if (DosSearchPath(SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS, "PATH", name.c_str(),
                      reinterpret_cast<PBYTE>(found), sizeof found) != NO_ERROR)
      return false;
    full = found;
  }
  std::string host;
  if (Os2HostPath(full.c_str(), host) != NO_ERROR) return false;
  struct stat st;
  // Directories are refused here, so a folder named like the command does not hide a later
  // candidate.
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  program.hostPath = host;
  if (!Os2PathFromHost(host, program.os2Name)) program.os2Name = full;
  program.commandFile = EndsWithIgnoreCase(host, ".cmd");
  return true;
}

}  // namespace

APIRET FindProgram(const std::string& name, ProgramFile& program) {
  if (name.empty()) return ERROR_FILE_NOT_FOUND;
  // The order decides which file wins. "edit" gives edit, edit.com, edit.exe, edit.cmd; "edit.exe"
  // gives edit.exe, then edit; "edit.txt" gives only itself. Each name is searched along the whole
  // PATH before the next is tried.
  std::vector<std::string> candidates{name};
  if (std::string_view ext = ProgramExtension(name); !ext.empty()) {
    candidates.push_back(name.substr(0, name.size() - ext.size()));
  } else if (!HasExtension(name)) {
    for (const char* e : {".com", ".exe", ".cmd"}) candidates.push_back(name + e);
  }
  for (const std::string& candidate : candidates)
    if (Probe(candidate, program)) return NO_ERROR;
  if (HasDirectory(name)) return ERROR_PATH_NOT_FOUND;
  // The layer's system programs ("E.exe", "Attrib.exe" ...) live beside the command
  // processor, which stands for the system directory on the search path.
  std::string systemDir;
  if (Os2PathFromHost(ProgramHostDir(), systemDir)) {
    // The backslash makes every joined name one with a directory, so Probe checks exactly that
    // place and skips PATH.
    if (systemDir.empty() || systemDir.back() != '\\') systemDir += '\\';
    for (const std::string& candidate : candidates)
      if (Probe(systemDir + candidate, program)) return NO_ERROR;
  }
  return ERROR_FILE_NOT_FOUND;
}

void SplitProgramWord(std::string_view text, std::string& program, std::string_view& parameters) {
  std::vector<Word> words = SplitWords(text);
  if (words.empty()) {
    program.clear();
    parameters = {};
    return;
  }
  program = words[0].text;
  // The parameters are a view into text, quotes and escapes intact, so text must outlive them.
  parameters = text.substr(words[0].end);
}

std::vector<std::string> ProgramArguments(const ProgramFile& program, std::string_view parameters) {
  std::vector<std::string> argv{program.hostPath};
  for (std::string& arg : shell::SplitParameters(ResolveEscapes(parameters)))
    argv.push_back(shell::HostArgument(arg));
  return argv;
}

std::string NotRecognized(const std::string& name) {
  return "SYS1041: The name " + name +
         " is not recognized as an internal or external command, operable program or batch file.\n";
}

}  // namespace os2::cmd
