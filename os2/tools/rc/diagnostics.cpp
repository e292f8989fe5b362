// Formatting of the compiler's messages: "file:line: error: text".
#include "diagnostics.h"

#include <cstdio>

namespace rc {

// Turns script locations and messages into text for the user. A CompileError builds its whole line
// when it is made and keeps the location and the bare message beside it, while warnings pile up as
// finished strings. Without a file the name is "<input>", and a line of 0 or less is left out.
std::string SourceLocation::Text() const {
  std::string name = file ? *file : std::string("<input>");
  return line > 0 ? name + ":" + std::to_string(line) : name;
}

// The base class is initialised first, so where.Text() runs before where is moved into where_.
CompileError::CompileError(SourceLocation where, const std::string& message)
    : std::runtime_error(where.Text() + ": error: " + message),
      where_(std::move(where)),
      message_(message) {}

void Fail(const SourceLocation& where, const std::string& message) {
  throw CompileError(where, message);
}

void Diagnostics::Warn(const SourceLocation& where, const std::string& message) {
  warnings_.push_back(where.Text() + ": warning: " + message);
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (unsigned char c : text) {
    // c is unsigned, so 0xE9 compares as 233 and prints as \xE9, two digits at most.
    if (c < 0x20 || c > 0x7E) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out + "'";
}

}  // namespace rc
