/*
 * Runs command text by passing it between three levels. RunLine has the line parsed, decides from
 * the last code whether each command runs, and opens its redirections; RunCommand then picks a
 * built-in, EXIT or a program. A program that turns out to be a command file comes back through
 * RunBatch, which feeds its lines to RunLine again on the same Interpreter. That shared object
 * carries the exit flag, which stops every level, and the nesting depth.
 */
#include "cmd/interpreter.h"

#include <cstdio>
#include <memory>

#include "cmd/program_files.h"
#include "cmd/redirections.h"
#include "cmd/words.h"
#include "common/arguments.h"
#include "dos/path_names.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace os2::cmd {
namespace {

using Builtin = int (*)(std::string_view, const Streams&);

struct BuiltinEntry {
  std::string_view name;
  Builtin run;
};

int RemCommand(std::string_view, const Streams&) { return 0; }

// Names are compared without regard to case. EXIT is handled apart from the table, since these
// functions receive no Interpreter to set the flag on.
constexpr BuiltinEntry kBuiltins[] = {
    {"COPY", CopyCommand},     {"DIR", DirCommand}, {"START", StartCommand},
    {"DETACH", DetachCommand}, {"DEL", DelCommand}, {"ERASE", DelCommand},
    {"ECHO", EchoCommand},     {"REM", RemCommand},
};

// The built-in command the text starts with, and the text after its name. The name
// ends at a blank, a "/" ("COPY/B") or a quote; "ECHO." is ECHO too.
const BuiltinEntry* FindBuiltin(std::string_view text, std::string_view& tail, bool& isExit) {
  size_t n = 0;
  while (n < text.size() &&
         ((text[n] >= 'a' && text[n] <= 'z') || (text[n] >= 'A' && text[n] <= 'Z')))
    ++n;
  const std::string_view name = text.substr(0, n);
  const char next = n < text.size() ? text[n] : ' ';
  const bool ends = next == ' ' || next == '\t' || next == '/' || next == '"';
  // The tail keeps the character that ended the name: "ECHO.hi" leaves ".hi" and "COPY/B" leaves
  // "/B". EchoCommand relies on this to tell "ECHO." from "ECHO text".
  tail = text.substr(n);
  isExit = ends && EqualsIgnoreCase(name, "EXIT");
  for (const BuiltinEntry& entry : kBuiltins) {
    if (!EqualsIgnoreCase(name, entry.name)) continue;
    if (ends || (next == '.' && entry.name == "ECHO")) return &entry;
  }
  return nullptr;
}

int ExitCode(std::string_view tail) {
  std::vector<Word> words = SplitWords(tail);
  if (words.empty()) return 0;
  int code = 0;
  for (char c : words[0].text) {
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
    // Clamping after each digit also keeps long numbers from overflowing: code never exceeds 255 *
    // 10 + 9 before it is cut back. "300" gives 255, and a word with a non-digit, such as "-1",
    // gives 0.
    if (code > 255) code = 255;
  }
  return code;
}

// %0 to %9 of a command file's line, "%%" as one "%".
std::string SubstituteArguments(std::string_view line, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '%' && i + 1 < line.size()) {
      const char next = line[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (next >= '0' && next <= '9') {
        const size_t index = size_t(next - '0');
        // A missing argument becomes nothing, and inserted text is not scanned again. With one
        // argument "x" after the name, "%1-%2-%%" becomes "x--%".
        if (index < args.size()) out += args[index];
        ++i;
        continue;
      }
    }
    out += line[i];
  }
  return out;
}

}  // namespace

int Interpreter::RunLine(std::string_view line, const Streams& streams) {
  std::vector<SimpleCommand> commands;
  std::string error;
  if (!ParseLine(line, commands, error)) {
    shell::WriteText(streams.err, error + "\n");
    return kCommandFailed;
  }
  int code = 0;
  for (const SimpleCommand& command : commands) {
    if (exitRequested_) break;
    // A skipped command leaves code unchanged, so in "a && b || c" a failing a skips b and its
    // code still lets c run.
    if ((command.joint == Joint::IfSuccess && code != 0) ||
        (command.joint == Joint::IfFailure && code == 0))
      continue;
    // Each command starts from a fresh copy of the line's streams, and files closes what it opened
    // at the end of this pass, after the command has returned.
    Streams redirected = streams;
    OpenRedirections files;
    if (!files.Apply(command.redirections, redirected, error)) {
      shell::WriteText(streams.err, error);
      code = kCommandFailed;
      continue;
    }
    // A line such as ">file" has no command text; opening the redirection has already created or
    // emptied the file.
    code = command.text.empty() ? 0 : RunCommand(command.text, redirected);
  }
  return code;
}

int Interpreter::RunCommand(std::string_view text, const Streams& streams) {
  std::string_view tail;
  bool isExit = false;
  if (const BuiltinEntry* builtin = FindBuiltin(text, tail, isExit))
    return builtin->run(tail, streams);
  if (isExit) {
    exitRequested_ = true;
    return ExitCode(tail);
  }
  if (text.front() == '@') return RunCommand(text.substr(1), streams);
  return ProgramCommand(*this, text, streams);
}

int Interpreter::RunBatch(const std::string& os2Name, const std::vector<std::string>& args,
                          const Streams& streams) {
  constexpr int kMaxDepth = 16;
  std::string host;
  // The limit ends a command file that calls itself, directly or through others, before the
  // recursion exhausts the stack.
  if (batchDepth_ >= kMaxDepth || Os2HostPath(os2Name.c_str(), host) != NO_ERROR)
    return kCommandFailed;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(host.c_str(), "re"), std::fclose);
  if (!file) {
    shell::WriteText(streams.err, shell::SystemMessage(ERROR_FILE_NOT_FOUND) + "\n");
    return kCommandFailed;
  }
  ++batchDepth_;
  int code = 0;
  std::string line;
  // End of file is tested only after the line is handled, so a last line without a newline still
  // runs.
  for (int c = 0; c != EOF && !exitRequested_;) {
    line.clear();
    while ((c = std::fgetc(file.get())) != EOF && c != '\n') line += char(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view view = line;
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t' || view.front() == '@'))
      view.remove_prefix(1);
    if (view.empty() || EqualsIgnoreCase(view, "echo off") || EqualsIgnoreCase(view, "echo on"))
      continue;
    code = RunLine(SubstituteArguments(view, args), streams);
  }
  --batchDepth_;
  return code;
}

}  // namespace os2::cmd
