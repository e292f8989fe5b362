// The destinations of a command's redirections, opened for the time it runs.
#pragma once
#include <string>
#include <vector>

#include "cmd/command_line.h"
#include "cmd/interpreter.h"

namespace os2::cmd {

class OpenRedirections {
 public:
  OpenRedirections() = default;
  ~OpenRedirections();
  OpenRedirections(const OpenRedirections&) = delete;
  OpenRedirections& operator=(const OpenRedirections&) = delete;

  // Applies the redirections in order to the streams; false with a message when a file
  // cannot be opened.
  bool Apply(const std::vector<Redirection>& redirections, Streams& streams, std::string& error);

 private:
  std::vector<int> owned_;
};

}  // namespace os2::cmd
