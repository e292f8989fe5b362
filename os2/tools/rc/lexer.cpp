// The tokenizer of resource scripts and headers.
#include "lexer.h"

#include <cctype>

namespace rc {
namespace {

// Splits a script or header into tokens. Run skips one piece of space or comment at a time, and
// the first character after it selects Quoted, the predicate-driven Run or Operator. SkipSpace
// records line starts and spacing in lineStart_ and space_, which the next token takes over and
// resets. An unclosed quote is an error unless the lexer is tolerant, while an unclosed comment is
// an error in both modes. The result ends with an extra token at the end of the text.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// The newline is missing on purpose: SkipSpace must count it and mark a line start.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Lexer {
 public:
  Lexer(const std::string& text, std::shared_ptr<const std::string> file, bool tolerant)
      : s_(text), file_(std::move(file)), tolerant_(tolerant) {}

  std::vector<Token> Run() {
    while (pos_ < s_.size()) {
      if (SkipSpace()) continue;
      Token t;
      t.where = Here();
      t.begin = pos_;
      t.lineStart = lineStart_;
      t.spaceBefore = space_;
      lineStart_ = false;
      space_ = false;
      char c = s_[pos_];
      if (c == '"') {
        Quoted(t, '"', TokenKind::String);
      } else if (c == '\'') {
        Quoted(t, '\'', TokenKind::Char);
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        // Letters and dots are taken along, so "0x1FL" is one token, and so are "12abc" and "1.5",
        // which NumberValue then refuses.
        Run(t, TokenKind::Number, [](char ch) { return IsIdentChar(ch) || ch == '.'; });
      } else if (IsIdentStart(c)) {
        Run(t, TokenKind::Ident, IsIdentChar);
      } else {
        Operator(t);
      }
      t.end = pos_;
      out_.push_back(std::move(t));
    }
    Token end;
    end.where = Here();
    end.begin = end.end = s_.size();
    // The end counts as a line start, so a last line without a newline is closed too.
    end.lineStart = true;
    out_.push_back(std::move(end));
    return std::move(out_);
  }

 private:
  SourceLocation Here() const { return SourceLocation{file_, line_}; }
  // Lookahead past the end gives NUL, which spares bounds checks. A NUL in the text looks the
  // same, so loops also test the position.
  char At(size_t i) const { return i < s_.size() ? s_[i] : '\0'; }

  // White space, comments, line ends and joined lines; true when it skipped something.
  bool SkipSpace() {
    char c = s_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
      lineStart_ = true;
      return true;
    }
    if (IsBlank(c)) {
      ++pos_;
      space_ = true;
      return true;
    }
    // A backslash before a line end, LF or CR LF, joins the lines: line_ advances but lineStart_
    // stays unset. Any other backslash is left to become an operator token.
    if (c == '\\') {
      size_t n = pos_ + 1;
      if (At(n) == '\r') ++n;
      if (At(n) == '\n') {
        pos_ = n + 1;
        ++line_;
        space_ = true;
        return true;
      }
      return false;
    }
    if (c == '/' && At(pos_ + 1) == '/') {
      while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      space_ = true;
      return true;
    }
    if (c == '/' && At(pos_ + 1) == '*') {
      SourceLocation start = Here();
      pos_ += 2;
      while (pos_ < s_.size() && !(s_[pos_] == '*' && At(pos_ + 1) == '/')) {
        // Newlines inside a comment are counted but start no line, so a token after the comment
        // still belongs to the line where it opened.
        if (s_[pos_] == '\n') ++line_;
        ++pos_;
      }
      if (pos_ >= s_.size()) Fail(start, "unterminated comment");
      pos_ += 2;
      space_ = true;
      return true;
    }
    return false;
  }

  template <typename Pred>
  void Run(Token& t, TokenKind kind, Pred more) {
    size_t start = pos_;
    while (pos_ < s_.size() && more(s_[pos_])) ++pos_;
    t.kind = kind;
    t.text = s_.substr(start, pos_ - start);
  }

  void Operator(Token& t) {
    static const char* const kPairs[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
    t.kind = TokenKind::Punct;
    // Pairs are tried before single characters; "<<=" gives "<<" and then "=".
    for (const char* pair : kPairs) {
      if (s_[pos_] == pair[0] && At(pos_ + 1) == pair[1]) {
        t.text = pair;
        pos_ += 2;
        return;
      }
    }
    t.text = std::string(1, s_[pos_++]);
  }

  // One escape sequence at p (which holds the backslash); appends its byte to value and
  // answers the number of characters it took.
  size_t Escape(size_t p, std::string& value, Token& t) {
    char e = At(p + 1);
    switch (e) {
      case 'a':
        value += '\a';
        return 2;
      case 'b':
        value += '\b';
        return 2;
      case 'f':
        value += '\f';
        return 2;
      case 'n':
        value += '\n';
        return 2;
      case 'r':
        value += '\r';
        return 2;
      case 't':
        value += '\t';
        return 2;
      case 'v':
        value += '\v';
        return 2;
      case '\\':
      case '"':
      case '\'':
      case '?':
        value += e;
        return 2;
      default:
        break;
    }
    if (e == 'x' && HexDigit(At(p + 2)) >= 0) {
      int v = HexDigit(At(p + 2));
      size_t n = 3;
      // Two hex digits at most: "\x414" is the byte 0x41 followed by the character 4. The
      // increment happens only when the second digit is there, so the length is 3 or 4.
      if (HexDigit(At(p + 3)) >= 0) v = v * 16 + HexDigit(At(p + n++));
      value += char(v);
      return n;
    }
    if (e >= '0' && e <= '7') {
      int v = 0;
      size_t n = 1;
      while (n <= 3 && At(p + n) >= '0' && At(p + n) <= '7') v = v * 8 + (At(p + n++) - '0');
      if (v > 0xFF) t.warning = "octal escape above \\377 keeps its low 8 bits";
      value += char(v & 0xFF);
      return n;
    }
    t.warning = "unknown escape sequence '\\" + std::string(1, e) + "' kept as written";
    value += '\\';
    value += e;
    return 2;
  }

  // A string ("" stands for one quote) or a character constant.
  void Quoted(Token& t, char quote, TokenKind kind) {
    size_t p = pos_ + 1;
    std::string value;
    for (;;) {
      char c = At(p);
      // An escape at the very end can carry p beyond the size, hence >=. A backslash before a line
      // end also leaves the string unclosed, since strings do not continue on the next line.
      if (p >= s_.size() || c == '\n' || (c == '\\' && (At(p + 1) == '\n' || At(p + 1) == '\r'))) {
        if (tolerant_) {
          t.kind = TokenKind::Punct;
          t.text = std::string(1, quote);
          // Only the quote itself is consumed and scanning resumes right behind it: an unclosed 't
          // gives a quote token and then the identifier t.
          ++pos_;
          return;
        }
        Fail(t.where,
             kind == TokenKind::String ? "unterminated string" : "unterminated character constant");
      }
      if (c == quote) {
        // Holds for double quotes only: "a""b" is one string with the value a"b.
        if (quote == '"' && At(p + 1) == '"') {
          value += '"';
          p += 2;
          continue;
        }
        break;
      }
      if (c == '\\') {
        p += Escape(p, value, t);
        continue;
      }
      value += c;
      ++p;
    }
    t.kind = kind;
    // text keeps the spelling between the quotes, escapes included; value has them decoded.
    t.text = s_.substr(pos_ + 1, p - pos_ - 1);
    t.value = std::move(value);
    pos_ = p + 1;
  }

  // Held by reference, so the text must outlive the Lexer; Tokenize creates and runs it in one
  // expression.
  const std::string& s_;
  std::shared_ptr<const std::string> file_;
  bool tolerant_;
  size_t pos_ = 0;
  int line_ = 1;
  bool lineStart_ = true;
  bool space_ = false;
  std::vector<Token> out_;
};

}  // namespace

std::vector<Token> Tokenize(const std::string& text, std::shared_ptr<const std::string> file,
                            bool tolerant) {
  return Lexer(text, std::move(file), tolerant).Run();
}

}  // namespace rc
