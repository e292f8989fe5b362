// The help source split into tags (":name attr=value." with the rest of the line for
// headings, titles and index entries) and runs of text with symbols ("&amp.") resolved.
#pragma once
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace hc {

// A fault in the source; the compiler reports it as "file:line: message".
class MarkupError : public std::runtime_error {
 public:
  MarkupError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

struct Item {
  enum class Kind { kTag, kText, kEnd } kind = Kind::kEnd;
  int line = 0;
  std::string name;                          // tags: lower case, without ':'
  std::map<std::string, std::string> attrs;  // tags: names in lower case
  std::string text;                          // text, or the rest of a tag's line
};

class Lexer {
 public:
  explicit Lexer(const std::string& source) : src_(source) {}
  // The next item; throws MarkupError on a tag it does not know, a tag without its
  // final '.', or an unknown symbol.
  Item Next();

 private:
  char Peek(size_t ahead = 0) const {
    return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0';
  }
  bool AtLineStart() const { return pos_ == 0 || src_[pos_ - 1] == '\n'; }
  void SkipCommentLines();
  bool TagStartsHere() const;
  Item ReadTag();
  void ReadAttributes(Item& tag);
  std::string ReadRestOfLine();
  // A symbol at pos_ ('&'): appends its text and answers true; false for a lone '&'.
  bool ReadSymbol(std::string& out);
  char Advance();

  const std::string& src_;
  size_t pos_ = 0;
  int line_ = 1;
};

// The text of a symbol name ("amp" gives "&"), or nullopt.
std::optional<std::string> SymbolText(const std::string& name);

}  // namespace hc
