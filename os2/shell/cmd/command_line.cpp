/*
 * Splits one command line into simple commands, each with its trimmed text, its redirections and
 * the joint that ties it to the command before. A single pass from left to right does the work:
 * the main loop collects text and hands over to the redirection parser at "<" or ">", and both
 * advance the same position. A syntax error stops the pass with a message.
 */
#include "cmd/command_line.h"

namespace os2::cmd {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsTarget(char c) { return IsBlank(c) || c == '&' || c == '|' || c == '<' || c == '>'; }

const char kSyntaxError[] = "SYS1003: The syntax of the command is incorrect.";

class LineParser {
 public:
  explicit LineParser(std::string_view line) : line_(line) {}

  bool Parse(std::vector<SimpleCommand>& commands, std::string& error) {
    SimpleCommand current;
    bool quoted = false;
    while (pos_ < line_.size()) {
      const char c = line_[pos_];
      // Inside quotes operators and carets are plain text; a quote left open runs to the end of
      // the line.
      if (quoted) {
        current.text += c;
        if (c == '"') quoted = false;
        ++pos_;
      } else if (c == '"') {
        current.text += c;
        quoted = true;
        ++pos_;
      } else if (c == '^') {
        // The caret stays in the text together with the character it protects, so "^&" does not
        // end the command. A caret at the very end is dropped.
        if (pos_ + 1 < line_.size()) current.text.append(line_.substr(pos_, 2));
        pos_ += 2;
      } else if (c == '&' || c == '|') {
        const bool doubled = pos_ + 1 < line_.size() && line_[pos_ + 1] == c;
        if (c == '|' && !doubled) {
          error = "SYS1003: The syntax of the command is incorrect (pipes are not supported).";
          return false;
        }
        pos_ += doubled ? 2 : 1;
        Finish(current, commands);
        current = SimpleCommand{};
        // The joint belongs to the command that follows: in "a && b", b gets IfSuccess.
        current.joint = c == '|' ? Joint::IfFailure : doubled ? Joint::IfSuccess : Joint::Always;
      } else if (c == '>' || c == '<') {
        if (!ParseRedirection(current, error)) return false;
      } else {
        current.text += c;
        ++pos_;
      }
    }
    Finish(current, commands);
    return true;
  }

 private:
  static void Finish(SimpleCommand& command, std::vector<SimpleCommand>& commands) {
    size_t begin = 0, end = command.text.size();
    while (begin < end && IsBlank(command.text[begin])) ++begin;
    while (end > begin && IsBlank(command.text[end - 1])) --end;
    command.text = command.text.substr(begin, end - begin);
    // Empty pieces vanish, but a redirection without text, as in ">x", is kept as a command.
    if (!command.text.empty() || !command.redirections.empty())
      commands.push_back(std::move(command));
  }

  // At a ">" or "<": a digit standing alone before it names the handle.
  bool ParseRedirection(SimpleCommand& current, std::string& error) {
    Redirection r;
    const bool output = line_[pos_] == '>';
    r.handle = output ? 1 : 0;
    std::string& text = current.text;
    // In "dir 2>x" the 2 is taken off the text and becomes the handle; in "dir2>x" it belongs to
    // the word and the handle stays 1.
    if (!text.empty() && text.back() >= '0' && text.back() <= '9' &&
        (text.size() == 1 || IsBlank(text[text.size() - 2]))) {
      r.handle = text.back() - '0';
      text.pop_back();
    }
    ++pos_;
    r.kind = output ? Redirection::Kind::Write : Redirection::Kind::Read;
    if (output && pos_ < line_.size() && line_[pos_] == '>') {
      r.kind = Redirection::Kind::Append;
      ++pos_;
    }
    if (r.handle > 2) {
      error = kSyntaxError;
      return false;
    }
    while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
    // "2>&1" ends here with handle 2 and from 1, and has no target name.
    if (output && pos_ + 1 < line_.size() && line_[pos_] == '&' && line_[pos_ + 1] >= '0' &&
        line_[pos_ + 1] <= '2') {
      r.kind = Redirection::Kind::Duplicate;
      r.from = line_[pos_ + 1] - '0';
      pos_ += 2;
      current.redirections.push_back(std::move(r));
      return true;
    }
    bool quoted = false;
    bool any = false;
    while (pos_ < line_.size() && (quoted || !EndsTarget(line_[pos_]))) {
      const char c = line_[pos_++];
      any = true;
      // Unlike in command text, quotes and carets are removed from a target: "a b"^&c names the
      // file a b&c.
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '^' && !quoted && pos_ < line_.size()) {
        r.target += line_[pos_++];
      } else {
        r.target += c;
      }
    }
    // A target of only "" is as wrong as a missing one.
    if (!any || r.target.empty()) {
      error = kSyntaxError;
      return false;
    }
    current.redirections.push_back(std::move(r));
    return true;
  }

  std::string_view line_;
  size_t pos_ = 0;
};

}  // namespace

bool ParseLine(std::string_view line, std::vector<SimpleCommand>& commands, std::string& error) {
  // After an error the list may still hold commands finished before it: "a & b | c" leaves a.
  commands.clear();
  return LineParser(line).Parse(commands, error);
}

}  // namespace os2::cmd
