// The command processor's interpreter: runs lines of commands, its own built-in
// commands and, for every other command, a program by argument vector.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace os2::cmd {

// The host descriptors a command reads from and writes to.
struct Streams {
  int in = 0, out = 1, err = 2;
};

class Interpreter {
 public:
  // Runs the commands of a line; the code of the last command that ran.
  int RunLine(std::string_view line, const Streams& streams);

  // Runs a command file (".cmd") with its arguments (%0 is the file's name).
  int RunBatch(const std::string& os2Name, const std::vector<std::string>& args,
               const Streams& streams);

  // EXIT was given: no further command runs.
  bool ExitRequested() const { return exitRequested_; }
  void RequestExit() { exitRequested_ = true; }

 private:
  int RunCommand(std::string_view text, const Streams& streams);

  bool exitRequested_ = false;
  int batchDepth_ = 0;
};

// Codes the command processor answers.
inline constexpr int kCommandFailed = 1;  // a built-in command failed, or a bad line
inline constexpr int kNotRecognized = 1;  // no such command or program

// The built-in commands; tail is the text after the command's name.
int CopyCommand(std::string_view tail, const Streams& streams);
int DirCommand(std::string_view tail, const Streams& streams);
int StartCommand(std::string_view tail, const Streams& streams);
int DetachCommand(std::string_view tail, const Streams& streams);
int DelCommand(std::string_view tail, const Streams& streams);
int EchoCommand(std::string_view tail, const Streams& streams);

// Every other command: the program named by the first word, found as a program file
// ("name", "name.com", "name.exe", "name.cmd" along PATH), with the parameter text.
int ProgramCommand(Interpreter& interpreter, std::string_view text, const Streams& streams);

}  // namespace os2::cmd
