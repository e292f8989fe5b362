// Runs one of the layer's programs (from the build's program directory) as a child of
// the test, in a host directory, and answers its exit code (-1 when it did not end).
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/host_run.h"
#include "testsupport/wait.h"

inline std::string ProgramPath(const std::string& name) {
  return std::string(OS2_BIN_DIR) + "/" + name;
}

inline int RunProgram(const std::string& name, const std::vector<std::string>& args,
                      const std::string& dir) {
  std::vector<std::string> argv{ProgramPath(name)};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::RunHost(std::move(argv), dir);
}

// cmd.exe /c LINE
inline int RunCmd(const std::string& line, const std::string& dir) {
  return RunProgram("cmd.exe", {"/c", line}, dir);
}

// Waits up to two seconds for a condition a detached program brings about.
inline bool Eventually(const std::function<bool()>& condition) {
  return testsupport::WaitUntil(condition, std::chrono::seconds(2));
}
