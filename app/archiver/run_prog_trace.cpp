// The parameters of a run as the trace log shows them, with passwords masked.
#include <string>
#include <string_view>

#include "archiver/run_prog.h"

namespace {

constexpr std::string_view kMask = "*****";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The end of the value that starts at `from`: through its closing quote when it is quoted,
// else up to the next blank.
size_t ValueEnd(std::string_view text, size_t from) {
  if (from < text.size() && text[from] == '"') {
    size_t close = text.find('"', from + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
  }
  size_t blank = text.find(' ', from);
  return blank == std::string_view::npos ? text.size() : blank;
}

// How many characters of the word at the start of `word` are a password switch whose
// value follows it directly ("-sSECRET", "/pass=SECRET", "-PSECRET"); 0 when it is none.
size_t SwitchLength(std::string_view word) {
  if (StartsWithIgnoringCase(word, "/pass=")) return 6;
  if (StartsWithIgnoringCase(word, "-s") || word.starts_with("-P")) return 2;
  return 0;
}

}  // namespace

GuiString MaskedParameters(const GuiString& parameters) {
  if (parameters.isNothing()) return parameters;
  const std::string_view text = parameters.text();
  std::string shown;
  bool maskNextWord = false;  // after an "-P" that stands alone, its value is the next word
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      shown += text[i++];
      continue;
    }
    const size_t end = ValueEnd(text, i);
    const std::string_view word = text.substr(i, end - i);
    if (maskNextWord) {
      shown += kMask;
      maskNextWord = false;
    } else if (word == "-P") {
      shown += word;
      maskNextWord = true;
    } else if (const size_t keep = SwitchLength(word); keep > 0 && word.size() > keep) {
      shown += word.substr(0, keep);
      shown += kMask;
      // A quoted value may hold blanks: everything up to its closing quote is masked.
      const size_t valueEnd = ValueEnd(text, i + keep);
      i = valueEnd;
      continue;
    } else {
      shown += word;
    }
    i = end;
  }
  return GuiString(shown);
}
