// COPY: "COPY [/A|/B] source [+ source ...] [target]". Files are copied byte for byte
// in both modes (text files here carry no end-of-file mark). Sources with "+" are
// joined into the target, the first source by default; a source pattern that matches
// several files joins them too when the target is a file. An existing target is
// replaced; a joined target is built aside and replaces the old one only when every
// source was read, so the target may also be one of the sources.
#include <unistd.h>

#include <atomic>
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

constexpr ULONG kFileAttributes = FILE_NORMAL | FILE_READONLY | FILE_ARCHIVED;

struct CopyRequest {
  std::vector<std::string> sources;
  std::string target;   // "" when none was given
  bool joined = false;  // a "+" was given
};

class CopyRun {
 public:
  explicit CopyRun(const Streams& streams) : streams_(streams) {}

  int Run(const CopyRequest& request) {
    std::vector<std::string> files;
    for (const std::string& source : request.sources)
      if (!Expand(source, files)) return kCommandFailed;

    std::string target =
        request.target.empty() ? (request.joined ? files.front() : ".") : request.target;
    if (HasWildcards(target)) return Fail(ERROR_INVALID_NAME);
    const bool intoDirectory = shell::IsExistingDirectory(target);
    if (!intoDirectory && !target.empty() && IsSeparator(target.back()))
      return Fail(ERROR_PATH_NOT_FOUND);

    int copied = 0;
    if (!intoDirectory && (request.joined || files.size() > 1)) {
      if (APIRET rc = Join(files, target); rc != NO_ERROR) return Fail(rc);
      copied = 1;
    } else if (request.joined) {
      if (APIRET rc = Join(files, Inside(target, files.front())); rc != NO_ERROR) return Fail(rc);
      copied = 1;
    } else {
      for (const std::string& file : files) {
        const std::string to = intoDirectory ? Inside(target, file) : target;
        if (shell::SameFile(file, to)) {
          shell::WriteText(streams_.err, "SYS1040: The file cannot be copied onto itself.\n");
          Report(copied);
          return kCommandFailed;
        }
        if (APIRET rc = DosCopy(file.c_str(), to.c_str(), DCPY_EXISTING); rc != NO_ERROR) {
          Report(copied);
          return Fail(rc);
        }
        ++copied;
      }
    }
    Report(copied);
    return 0;
  }

 private:
  // A source's files: its matches when it holds wildcards, a directory's files, or the
  // file itself.
  bool Expand(const std::string& source, std::vector<std::string>& files) {
    std::string pattern = source;
    if (!HasWildcards(source)) {
      if (!shell::IsExistingDirectory(source)) {
        files.push_back(source);
        return true;
      }
      pattern = source + (IsSeparator(source.back()) || source.back() == ':' ? "*" : "\\*");
    }
    std::vector<shell::FoundFile> found;
    if (APIRET rc = shell::FindFiles(pattern, kFileAttributes, found); rc != NO_ERROR) {
      Fail(rc);
      return false;
    }
    if (found.empty()) {
      Fail(ERROR_FILE_NOT_FOUND);
      return false;
    }
    for (const shell::FoundFile& f : found) files.push_back(f.fullName);
    return true;
  }

  static std::string Inside(const std::string& directory, const std::string& file) {
    std::string name = file.substr(shell::DirectoryPart(file).size());
    const char last = directory.back();
    return directory + (IsSeparator(last) || last == ':' ? "" : "\\") + name;
  }

  // The files one after the other into the target, built in a file beside it.
  APIRET Join(const std::vector<std::string>& files, const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const std::string directory = shell::DirectoryPart(target);
    std::string work;
    APIRET rc = ERROR_ACCESS_DENIED;
    for (int attempt = 0; attempt < 100 && rc == ERROR_ACCESS_DENIED; ++attempt) {
      char name[48];
      std::snprintf(name, sizeof name, "~cpy%d_%u.tmp", int(::getpid()), counter++);
      work = directory + name;
      rc = DosCopy(files.front().c_str(), work.c_str(), 0);
      if (rc == ERROR_ACCESS_DENIED && !shell::SameFile(work, work)) break;  // not a name taken
    }
    if (rc != NO_ERROR) return rc;
    for (size_t i = 1; i < files.size() && rc == NO_ERROR; ++i)
      rc = DosCopy(files[i].c_str(), work.c_str(), DCPY_APPEND);
    if (rc == NO_ERROR) rc = DosCopy(work.c_str(), target.c_str(), DCPY_EXISTING);
    DosDelete(work.c_str());
    return rc;
  }

  int Fail(APIRET rc) {
    shell::WriteText(streams_.err, shell::SystemMessage(rc) + "\n");
    return kCommandFailed;
  }

  void Report(int copied) {
    char line[64];
    std::snprintf(line, sizeof line, "%9d file(s) copied.\n", copied);
    shell::WriteText(streams_.out, line);
  }

  Streams streams_;
};

// false with a message for parameters COPY does not take.
bool ParseCopy(std::string_view tail, CopyRequest& request, std::string& error) {
  bool expectSource = true;
  bool afterPlus = false;
  for (const Word& word : SplitWords(tail, "+")) {
    if (word.plain && word.text == "+") {
      if (request.sources.empty() || !request.target.empty()) {
        error = "SYS1003: The syntax of the command is incorrect.";
        return false;
      }
      request.joined = true;
      afterPlus = true;
      continue;
    }
    if (IsSwitch(word, "A") || IsSwitch(word, "B") || IsSwitch(word, "V")) continue;
    if (word.plain && word.text.size() == 2 && word.text[0] == '/') {
      error = "SYS1003: The parameter " + word.text + " is not valid.";
      return false;
    }
    const std::string name = shell::Os2Argument(word.text);
    if (expectSource || afterPlus) {
      request.sources.push_back(name);
      expectSource = false;
      afterPlus = false;
    } else if (request.target.empty()) {
      request.target = name;
    } else {
      error = "SYS1003: The syntax of the command is incorrect.";
      return false;
    }
  }
  if (request.sources.empty()) {
    error = "SYS1003: The syntax of the command is incorrect.";
    return false;
  }
  return true;
}

}  // namespace

int CopyCommand(std::string_view tail, const Streams& streams) {
  CopyRequest request;
  std::string error;
  if (!ParseCopy(tail, request, error)) {
    shell::WriteText(streams.err, error + "\n");
    return kCommandFailed;
  }
  return CopyRun(streams).Run(request);
}

}  // namespace os2::cmd
