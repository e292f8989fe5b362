/*
 * Cuts the text at each semicolon and each piece at its first equals sign; nothing escapes a
 * semicolon, so a value cannot hold one.
 */
#include "shell/setup_string.h"

#include "dos/path_names.h"

namespace os2::shell {

std::optional<std::map<std::string, std::string>> ParseSetupString(std::string_view text) {
  std::map<std::string, std::string> pairs;
  while (!text.empty()) {
    const size_t end = text.find(';');
    const std::string_view pair = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (pair.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::string key(pair.substr(0, equals));
    const size_t first = key.find_first_not_of(' ');
    const size_t last = key.find_last_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    key = key.substr(first, last - first + 1);
    for (char& c : key) c = AsciiUpper(c);
    // "title = a=b" is stored as TITLE with the value " a=b": only the first equals sign divides,
    // and only the key is trimmed.
    pairs[key] = std::string(pair.substr(equals + 1));
  }
  return pairs;
}

}  // namespace os2::shell
