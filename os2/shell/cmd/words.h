// The words of a built-in command's parameters: blanks separate outside quotes, "..."
// quotes, "^" makes the next character plain. Quoted text is never a switch or a "+".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace os2::cmd {

struct Word {
  std::string text;   // quotes and escapes removed
  bool plain = true;  // no part of it was quoted or escaped
  size_t end = 0;     // offset just past the word in the text it came from
};

// With joiners (e.g. "+"), each of those characters outside quotes is a word of its own.
std::vector<Word> SplitWords(std::string_view text, std::string_view joiners = {});

// A plain word that is the switch "/X" (letters compared without regard to case).
bool IsSwitch(const Word& word, std::string_view name);

// The text with "^" escapes outside quotes resolved, quotes kept (for a program's
// parameter text, which the program splits itself).
std::string ResolveEscapes(std::string_view text);

}  // namespace os2::cmd
