// Splits the help source into tags and text.
#include "markup_lexer.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace hc {
namespace {

// The cast is needed because isalpha is undefined for negative values, which bytes above 127 have
// where char is signed.
bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Built once, on the first call. The builder relies on this set: it acts on a tag's name without a
// case for unknown ones, and reads the digit of "hp1" to "hp9" unchecked.
const std::set<std::string>& KnownTags() {
  static const std::set<std::string> tags = [] {
    std::set<std::string> t = {"userdoc", "euserdoc", "title", "h1",    "h2",    "h3",     "p",
                               "ul",      "eul",      "ol",    "eol",   "li",    "dl",     "edl",
                               "dt",      "dd",       "link",  "elink", "lines", "elines", "xmp",
                               "exmp",    "note",     "i1",    "i2"};
    for (char n = '1'; n <= '9'; ++n) {
      t.insert(std::string("hp") + n);
      t.insert(std::string("ehp") + n);
    }
    return t;
  }();
  return tags;
}

// Tags whose text is the rest of their line.
bool TakesRestOfLine(const std::string& name) {
  return name == "title" || name == "h1" || name == "h2" || name == "h3" || name == "i1" ||
         name == "i2";
}

}  // namespace

// The one place where lines are counted, so anything that may be a line end must be passed through
// here. Callers make sure that a character is left.
char Lexer::Advance() {
  const char c = src_[pos_++];
  if (c == '\n') ++line_;
  return c;
}

// ".*" at the start of a line comments out the line.
void Lexer::SkipCommentLines() {
  while (AtLineStart() && Peek() == '.' && Peek(1) == '*') {
    while (pos_ < src_.size() && Peek() != '\n') Advance();
    // Steps over the line end too, so that the loop can test the next line for another comment.
    if (pos_ < src_.size()) Advance();
  }
}

// A colon with no letter after it is plain text, as in "10:30". One directly before a letter
// always starts a tag, and a literal one there is written "&colon.".
bool Lexer::TagStartsHere() const { return Peek() == ':' && IsAlpha(Peek(1)); }

bool Lexer::ReadSymbol(std::string& out) {
  size_t end = pos_ + 1;
  while (end < src_.size() && IsAlnum(src_[end])) ++end;
  // Without letters or digits closed by a '.', the '&' is ordinary and pos_ stays put for the
  // caller to copy it: "R&D " is kept as it is. A well-formed but unknown name such as "&foo." is
  // an error instead.
  if (end == pos_ + 1 || end >= src_.size() || src_[end] != '.') return false;
  const std::string name = src_.substr(pos_ + 1, end - pos_ - 1);
  const auto text = SymbolText(name);
  if (!text) throw MarkupError(line_, "unknown symbol '&" + name + ".'");
  out += *text;
  pos_ = end + 1;
  return true;
}

// Tags are not recognised here, while symbols are. The line end is left unread and becomes the
// start of the next text.
std::string Lexer::ReadRestOfLine() {
  std::string text;
  while (pos_ < src_.size() && Peek() != '\n') {
    if (Peek() == '&' && ReadSymbol(text)) continue;
    const char c = Advance();
    if (c != '\r') text += c;
  }
  return text;
}

// Reads up to and including the tag's final '.', over several lines if need be. An unquoted value
// ends at white space or '.', so a value with a dot needs quotes: ":h1 res=100 id='a.b'." gives
// "100" and "a.b".
void Lexer::ReadAttributes(Item& tag) {
  for (;;) {
    while (pos_ < src_.size() && IsSpace(Peek())) Advance();
    if (pos_ >= src_.size())
      throw MarkupError(line_, "tag ':" + tag.name + "' is not ended by '.'");
    if (Peek() == '.') {
      Advance();
      return;
    }
    if (!IsAlpha(Peek()))
      throw MarkupError(line_,
                        "unexpected '" + std::string(1, Peek()) + "' in tag ':" + tag.name + "'");
    std::string name;
    while (IsAlnum(Peek())) name += Advance();
    std::string value;
    if (Peek() == '=') {
      Advance();
      const char quote = Peek();
      if (quote == '\'' || quote == '"') {
        Advance();
        while (pos_ < src_.size() && Peek() != quote) {
          if (Peek() == '\n') throw MarkupError(line_, "attribute '" + name + "' is not closed");
          value += Advance();
        }
        if (pos_ >= src_.size()) throw MarkupError(line_, "attribute '" + name + "' is not closed");
        Advance();
      } else {
        while (pos_ < src_.size() && !IsSpace(Peek()) && Peek() != '.') value += Advance();
      }
    }
    // An attribute without '=' gets an empty value, and a repeated one keeps the last. Only the
    // name is lowered; the value keeps its case.
    tag.attrs[Lower(name)] = value;
  }
}

Item Lexer::ReadTag() {
  Item tag;
  tag.kind = Item::Kind::kTag;
  // Taken before the attributes are read, as these may run on to later lines and errors should
  // name the line where the tag starts.
  tag.line = line_;
  Advance();  // ':'
  std::string name;
  while (IsAlnum(Peek())) name += Advance();
  tag.name = Lower(name);
  if (!KnownTags().count(tag.name)) throw MarkupError(tag.line, "unknown tag ':" + name + "'");
  ReadAttributes(tag);
  if (TakesRestOfLine(tag.name)) tag.text = ReadRestOfLine();
  return tag;
}

Item Lexer::Next() {
  SkipCommentLines();
  if (pos_ >= src_.size()) return Item{Item::Kind::kEnd, line_, {}, {}, {}};
  if (TagStartsHere()) return ReadTag();
  Item text;
  text.kind = Item::Kind::kText;
  text.line = line_;
  while (pos_ < src_.size() && !TagStartsHere()) {
    if (AtLineStart() && Peek() == '.' && Peek(1) == '*') {
      SkipCommentLines();
      continue;
    }
    // The symbol's text goes straight to the output and is not scanned again, so "&colon.p." gives
    // the text ":p." and not a tag.
    if (Peek() == '&' && ReadSymbol(text.text)) continue;
    const char c = Advance();
    // Carriage returns are dropped, so sources with either kind of line end give the same text.
    if (c != '\r') text.text += c;
  }
  return text;
}

}  // namespace hc
