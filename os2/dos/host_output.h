// A host program run for what it writes, by argument vector and never through a shell.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace os2 {

// Runs argv[0] (found along PATH) in the C locale, its standard input and error on
// /dev/null, and returns what it wrote to standard output; nothing when it is missing,
// ended with another code than 0, or still ran after timeoutMs (it is killed then).
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv, int timeoutMs);

}  // namespace os2
