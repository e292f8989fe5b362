// Finding the program file of a command and the argument vector it gets.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "os2/base.h"

namespace os2::cmd {

struct ProgramFile {
  std::string os2Name;  // "C:\dir\prog.exe"
  std::string hostPath;
  bool commandFile = false;  // a ".cmd" file, run by the command processor itself
};

// A name with a drive or a directory is taken as it stands; a bare name is looked for
// along PATH, then beside the command processor (the layer's system programs). Without
// an extension "name", ".com", ".exe" and ".cmd" are tried; a name ending in ".exe",
// ".com" or ".cmd" that is missing is tried without it.
APIRET FindProgram(const std::string& name, ProgramFile& program);

// The program's first word and the parameter text after it.
void SplitProgramWord(std::string_view text, std::string& program, std::string_view& parameters);

// argv of a program: its host path, then the parameters split as the C runtime splits
// them, each name on a mapped drive as its host path.
std::vector<std::string> ProgramArguments(const ProgramFile& program, std::string_view parameters);

// "SYS1041: The name X is not recognized as an internal or external command, ..."
std::string NotRecognized(const std::string& name);

}  // namespace os2::cmd
