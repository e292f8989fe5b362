// The symbols of the help markup that a source writes for characters the markup itself
// uses or that a keyboard lacks.
#include <algorithm>
#include <cctype>
#include <utility>

#include "markup_lexer.h"

namespace hc {

// ReadSymbol calls this with the name alone, without '&' and '.', and turns nullopt into an error
// at the symbol's line. Several names may share one text, as "amp" and "and" do. Characters
// outside ASCII are spelled as UTF-8 bytes, so one symbol can add up to three bytes to the text.
std::optional<std::string> SymbolText(const std::string& name) {
  static const std::pair<const char*, const char*> kSymbols[] = {
      {"amp", "&"},
      {"and", "&"},
      {"colon", ":"},
      {"per", "."},
      {"period", "."},
      {"comma", ","},
      {"semi", ";"},
      {"lt", "<"},
      {"gt", ">"},
      {"quot", "\""},
      {"apos", "'"},
      {"osq", "'"},
      {"csq", "'"},
      {"dash", "-"},
      {"hyphen", "-"},
      {"minus", "-"},
      {"plus", "+"},
      {"eq", "="},
      {"equals", "="},
      {"slash", "/"},
      {"bsl", "\\"},
      {"lbrk", "["},
      {"rbrk", "]"},
      {"lbrc", "{"},
      {"rbrc", "}"},
      {"lpar", "("},
      {"rpar", ")"},
      {"vbar", "|"},
      {"splitvbar", "|"},
      {"us", "_"},
      {"tilde", "~"},
      {"caret", "^"},
      {"percent", "%"},
      {"dollar", "$"},
      {"numsign", "#"},
      {"atsign", "@"},
      {"xclm", "!"},
      {"xclam", "!"},
      {"q", "?"},
      {"asterisk", "*"},
      {"bullet", "\xE2\x80\xA2"},
      {"emdash", "\xE2\x80\x94"},
      {"endash", "\xE2\x80\x93"},
      {"copy", "\xC2\xA9"},
      {"reg", "\xC2\xAE"},
      {"tm", "\xE2\x84\xA2"},
      {"rbl", " "},
      {"sp", " "},
  };
  // Lowered in a copy so that "&AMP." and "&amp." are the same; a name added to the table must
  // therefore be in lower case, or it would never match.
  std::string key = name;
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  // The first match wins, and the comparison is of whole names.
  for (const auto& [symbol, text] : kSymbols)
    if (key == symbol) return std::string(text);
  return std::nullopt;
}

}  // namespace hc
