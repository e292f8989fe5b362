// Locations and messages of the resource compiler. An error ends the compilation (it is
// thrown as CompileError); warnings are collected and printed, the output still written.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

struct SourceLocation {
  std::shared_ptr<const std::string> file;
  int line = 0;

  std::string Text() const;  // "file:line"
};

class CompileError : public std::runtime_error {
 public:
  CompileError(SourceLocation where, const std::string& message);
  const SourceLocation& where() const { return where_; }
  const std::string& message() const { return message_; }

 private:
  SourceLocation where_;
  std::string message_;
};

[[noreturn]] void Fail(const SourceLocation& where, const std::string& message);

class Diagnostics {
 public:
  void Warn(const SourceLocation& where, const std::string& message);
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  std::vector<std::string> warnings_;
};

// "'text'" for messages, with control characters and bytes above 0x7E as \xHH.
std::string Quote(const std::string& text);

}  // namespace rc
