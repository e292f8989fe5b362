// The running program as the host sees it: its file, its directory and its arguments,
// read once from /proc/self.
#pragma once
#include <string>
#include <vector>

namespace os2 {

// Host path of the program file, symbolic links resolved ("" when /proc is missing).
const std::string& ProgramHostPath();

// Host directory of the program file, without a trailing "/".
const std::string& ProgramHostDir();

// The program's arguments, argv[1] on.
const std::vector<std::string>& ProgramArguments();

// "C:\dir\name" of a host path held by a drive; the host path itself when no drive holds it.
std::string Os2NameOrHost(const std::string& hostPath);

}  // namespace os2
