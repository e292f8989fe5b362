// START and DETACH: the program runs in a session of its own that outlives the command
// processor, its standard handles on the null device; the command does not wait for it
// to end. START takes the options of the OS/2 command ("title", /F /B /N /C /K /I /WIN /FS
// /PM /DOS /MAX /MIN /INV /PGM); as on OS/2 the program's kind chooses its session: a
// text-mode program or a command file started by START gets a terminal window of the
// host's that closes when it ends, a windowed program starts by itself. A program that
// START started and that ends at once with a failure fails the command with its code, so
// that the caller learns that it never took up its work.
#include <cstdio>
#include <optional>
#include <string>

#include "cmd/interpreter.h"
#include "cmd/program_files.h"
#include "cmd/words.h"
#include "common/arguments.h"
#include "common/child_process.h"
#include "dos/path_names.h"
#include "dos/program.h"
#include "os2/errors.h"
#include "os2.h"
#include "shell/host_process.h"

namespace os2::cmd {
namespace {

constexpr std::string_view kStartOptions[] = {"F",  "B",   "N",   "C",   "K",   "I",  "WIN", "FS",
                                              "PM", "DOS", "MAX", "MIN", "INV", "FG", "BG"};

bool IsStartOption(const Word& word) {
  for (std::string_view option : kStartOptions)
    if (IsSwitch(word, option)) return true;
  return false;
}

// A plain word "/X" that is no host path (a host path holds a second "/").
bool LooksLikeSwitch(const Word& word) {
  return word.plain && word.text.size() > 1 && word.text[0] == '/' &&
         word.text.find('/', 1) == std::string::npos;
}

// Whether the program runs in a text-mode session (a command file or a program that is not
// a windowed one).
bool TextMode(const ProgramFile& program) {
  if (program.commandFile) return true;
  ULONG type = 0;
  if (DosQueryAppType(program.os2Name.c_str(), &type) != NO_ERROR) return false;
  const ULONG kind = type & 0x7;
  return kind == FAPPTYP_WINDOWCOMPAT || kind == FAPPTYP_NOTWINDOWCOMPAT;
}

// Starts the program of the text ("program parameters"); 0 with its process id. START
// gives a text-mode program a terminal window and watches for an end at once.
int StartDetachedProgram(std::string_view text, const Streams& streams, pid_t& pid,
                         bool start = false) {
  std::string name;
  std::string_view parameters;
  SplitProgramWord(text, name, parameters);
  if (name.empty()) {
    shell::WriteText(streams.err, "SYS1003: The syntax of the command is incorrect.\n");
    return kCommandFailed;
  }
  ProgramFile program;
  if (FindProgram(shell::Os2Argument(name), program) != NO_ERROR) {
    shell::WriteText(streams.err, NotRecognized(name));
    return kNotRecognized;
  }
  shell::ChildSpec spec;
  spec.detached = true;
  if (program.commandFile) {
    spec.program = ProgramHostPath();
    spec.argv = {spec.program, "/c", "\"" + program.os2Name + "\"" + std::string(parameters)};
  } else {
    spec.program = program.hostPath;
    spec.argv = ProgramArguments(program, parameters);
  }
  if (start && TextMode(program)) {
    if (const std::string terminal = shell::TerminalProgram(); !terminal.empty()) {
      spec.argv.insert(spec.argv.begin(), {terminal, "-e"});
      spec.program = terminal;
    }
  }
  if (APIRET rc = shell::StartChild(spec, pid); rc != NO_ERROR) {
    shell::WriteText(streams.err, shell::SystemMessage(rc) + "\n");
    return kCommandFailed;
  }
  if (!start) return 0;
  const std::optional<int> code = shell::WaitChildFor(pid, shell::kEndedAtOnceMs);
  if (!code || *code == 0) return 0;
  shell::WriteText(streams.err, "START: " + program.os2Name + " ended at once with code " +
                                    std::to_string(*code) + ".\n");
  return *code;
}

}  // namespace

int StartCommand(std::string_view tail, const Streams& streams) {
  const std::vector<Word> words = SplitWords(tail);
  size_t i = 0;
  if (i + 1 < words.size() && !words[i].plain &&
      words[i].text.find_first_of("\\/:") == std::string::npos)
    ++i;  // a quoted title
  for (; i < words.size(); ++i) {
    if (IsSwitch(words[i], "PGM")) {
      ++i;
      break;
    }
    if (IsStartOption(words[i])) continue;
    if (LooksLikeSwitch(words[i])) {
      shell::WriteText(streams.err, "SYS1003: The parameter " + words[i].text + " is not valid.\n");
      return kCommandFailed;
    }
    break;
  }
  const size_t begin = i == 0 ? 0 : i < words.size() ? words[i - 1].end : tail.size();
  pid_t pid = 0;
  return StartDetachedProgram(tail.substr(begin), streams, pid, true);
}

int DetachCommand(std::string_view tail, const Streams& streams) {
  pid_t pid = 0;
  const int code = StartDetachedProgram(tail, streams, pid);
  if (code == 0) {
    char line[80];
    std::snprintf(line, sizeof line, "The Process Identification Number is %d.\n", int(pid));
    shell::WriteText(streams.out, line);
  }
  return code;
}

}  // namespace os2::cmd
