// Byte classes shared by the reader and the writer of the profile text form.
#pragma once
#include <cstddef>
#include <string_view>

namespace os2::prf {

inline bool IsHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Whether the text holds an escape "\xHH" at pos.
inline bool IsEscapeAt(std::string_view text, std::size_t pos) {
  return pos + 4 <= text.size() && text[pos] == '\\' && text[pos + 1] == 'x' &&
         IsHexDigit(static_cast<unsigned char>(text[pos + 2])) &&
         IsHexDigit(static_cast<unsigned char>(text[pos + 3]));
}

// Length of the valid UTF-8 sequence of more than one byte that starts at pos, or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos);

}  // namespace os2::prf
