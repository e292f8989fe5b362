// The command line of the command processor: commands joined by "&", "&&" and "||",
// each with its redirections ("1>nul", "2>file", ">>file", "2>&1", "<file") taken out.
// Quotes and "^" escapes stay in a command's text for the command to read its words.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace os2::cmd {

struct Redirection {
  enum class Kind { Write, Append, Read, Duplicate };
  int handle = 1;  // 0, 1 or 2 (other digits are refused)
  Kind kind = Kind::Write;
  std::string target;  // the name, quotes and escapes removed (Write, Append, Read)
  int from = -1;       // Duplicate: the handle whose destination it takes
};

enum class Joint { Always, IfSuccess, IfFailure };  // "&", "&&", "||"

struct SimpleCommand {
  std::string text;  // the command and its parameters
  std::vector<Redirection> redirections;
  Joint joint = Joint::Always;  // how it follows the command before it
};

// false with a message for a line the processor does not take (a pipe, a redirection
// without a name, a handle other than 0 to 2).
bool ParseLine(std::string_view line, std::vector<SimpleCommand>& commands, std::string& error);

}  // namespace os2::cmd
