#include "cmd/words.h"

#include "dos/path_names.h"

namespace os2::cmd {

std::vector<Word> SplitWords(std::string_view text, std::string_view joiners) {
  std::vector<Word> words;
  size_t i = 0;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto joiner = [&](char c) { return joiners.find(c) != std::string_view::npos; };
  while (i < text.size()) {
    while (i < text.size() && blank(text[i])) ++i;
    if (i >= text.size()) break;
    Word word;
    if (joiner(text[i])) {
      word.text = text[i++];
      word.end = i;
      words.push_back(std::move(word));
      continue;
    }
    bool quoted = false;
    while (i < text.size() && (quoted || (!blank(text[i]) && !joiner(text[i])))) {
      const char c = text[i++];
      if (c == '"') {
        quoted = !quoted;
        word.plain = false;
      } else if (c == '^' && !quoted && i < text.size()) {
        word.text += text[i++];
        word.plain = false;
      } else {
        word.text += c;
      }
    }
    word.end = i;
    words.push_back(std::move(word));
  }
  return words;
}

bool IsSwitch(const Word& word, std::string_view name) {
  return word.plain && word.text.size() == name.size() + 1 && word.text[0] == '/' &&
         EqualsIgnoreCase(std::string_view(word.text).substr(1), name);
}

std::string ResolveEscapes(std::string_view text) {
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (c == '^' && !quoted) {
      if (i + 1 < text.size()) out += text[++i];
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace os2::cmd
