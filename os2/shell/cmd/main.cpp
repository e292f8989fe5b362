// cmd.exe: "cmd.exe /c LINE" runs the line and ends with the code of its last command;
// without /c the lines come from standard input. No text ever reaches a host shell.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cmd/interpreter.h"
#include "common/arguments.h"

namespace {

bool IsRunSwitch(const std::string& arg) {
  return arg.size() >= 2 && arg[0] == '/' &&
         (arg[1] == 'c' || arg[1] == 'C' || arg[1] == 'k' || arg[1] == 'K');
}

// One argument back into command-line form: a host path held by a drive as its OS/2
// name, quoted when blanks or command characters are in it.
std::string AsLineWord(const std::string& arg) {
  std::string word = arg;
  if (arg.size() > 1 && arg[0] == '/' && arg.find('/', 1) != std::string::npos)
    word = os2::shell::Os2Argument(arg);
  if (word.find('"') == std::string::npos &&
      (word.empty() || word.find_first_of(" \t&|<>^") != std::string::npos))
    return "\"" + word + "\"";
  return word;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  os2::cmd::Interpreter interpreter;
  const os2::cmd::Streams streams;
  size_t i = 0;
  while (i < args.size() && !IsRunSwitch(args[i]))
    ++i;  // switches before /c (/q ...) change nothing
  if (i == args.size()) {
    int code = 0;
    for (std::string line; !interpreter.ExitRequested() && std::getline(std::cin, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      code = interpreter.RunLine(line, streams);
    }
    return code;
  }
  std::string line = args[i].substr(2);
  const bool single = line.empty() && i + 2 == args.size();
  if (single) {
    line = args[i + 1];
  } else {
    for (size_t j = i + 1; j < args.size(); ++j) {
      if (!line.empty()) line += ' ';
      line += AsLineWord(args[j]);
    }
  }
  return interpreter.RunLine(line, streams);
}
