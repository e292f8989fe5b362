// Runs one of the layer's programs (from the build's program directory) as a child of
// the test, in a host directory, and answers its exit code (-1 when it did not end).
#pragma once
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

inline std::string ProgramPath(const std::string& name) {
  return std::string(OS2_BIN_DIR) + "/" + name;
}

inline int RunProgram(const std::string& name, const std::vector<std::string>& args,
                      const std::string& dir) {
  const std::string path = ProgramPath(name);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int err = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// cmd.exe /c LINE
inline int RunCmd(const std::string& line, const std::string& dir) {
  return RunProgram("cmd.exe", {"/c", line}, dir);
}

// Waits up to two seconds for a condition a detached program brings about.
template <class Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}
