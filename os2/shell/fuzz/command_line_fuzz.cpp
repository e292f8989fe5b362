// Any line through the command processor's parser and word splitters: no crash, and
// every redirection it takes names a handle 0 to 2 and a destination.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cmd/command_line.h"
#include "cmd/words.h"
#include "common/arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::vector<os2::cmd::SimpleCommand> commands;
  std::string error;
  if (os2::cmd::ParseLine(line, commands, error)) {
    for (const auto& command : commands) {
      for (const auto& r : command.redirections) {
        if (r.handle < 0 || r.handle > 2) std::abort();
        if (r.kind != os2::cmd::Redirection::Kind::Duplicate && r.target.empty()) std::abort();
      }
      for (const auto& word : os2::cmd::SplitWords(command.text, "+"))
        if (word.end > command.text.size()) std::abort();
      os2::shell::SplitParameters(os2::cmd::ResolveEscapes(command.text));
    }
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
