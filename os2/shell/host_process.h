// Host programs run by the shell objects and the spooler: always by argument vector,
// never through a shell.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "os2/base.h"

namespace os2::shell {

// Full host path of a program: a name holding "/" as it stands, else the first
// executable file of that name along PATH; "" when there is none.
std::string FindHostProgram(const std::string& name);

// The host's terminal program for text-mode sessions: OS2_TERMINAL_COMMAND (found along
// PATH), else x-terminal-emulator or xterm where a display is there; "" when there is
// none. Each takes "-e program arguments...".
std::string TerminalProgram();

// Runs argv[0] (found along PATH) with the bytes on its standard input and standard
// output and error on /dev/null, and waits for it. NO_ERROR when it ended with code 0;
// ERROR_FILE_NOT_FOUND when the program is missing, ERROR_WRITE_FAULT when it did not
// take the bytes or ended with another code.
APIRET RunWithInput(const std::vector<std::string>& argv, std::string_view input);

// Starts argv[0] (a full host path) in a session of its own that outlives the caller,
// its standard handles on /dev/null. True when the program was started.
bool StartDetached(const std::vector<std::string>& argv);

}  // namespace os2::shell
