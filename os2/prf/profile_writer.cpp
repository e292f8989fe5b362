// Writes a profile in the text form described in profile_reader.cpp.
#include <string_view>

#include "prf/profile_escape.h"
#include "prf/profile_text.h"

namespace os2::prf {

namespace {

enum class Field { AppName, KeyName, Text };

bool NeedsEscape(Field field, unsigned char c, std::size_t pos) {
  if (c < 0x20 || c == 0x7F) return true;
  switch (field) {
    case Field::AppName:
      return c == ']';
    case Field::KeyName:
      return c == '=' || c == '#' || (pos == 0 && c == '[');
    case Field::Text:
      return false;
  }
  return false;
}

void AppendHexByte(std::string& out, unsigned char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(kDigits[c >> 4]);
  out.push_back(kDigits[c & 0x0F]);
}

// Whether an escaped byte is one that text does not hold (as opposed to a line end, a tab
// or a character that only the form itself needs escaped).
bool IsBinaryByte(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
}

// Appends the escaped form of the bytes; answers how many of them are binary bytes.
std::size_t AppendEscaped(std::string& out, std::string_view in, Field field) {
  // Blanks at the end of a text would end the line, where editors drop them.
  std::size_t keepBlanksBefore = in.size();
  if (field == Field::Text)
    while (keepBlanksBefore > 0 && in[keepBlanksBefore - 1] == ' ') --keepBlanksBefore;
  std::size_t binary = 0;
  auto escape = [&](unsigned char c) {
    out += "\\x";
    AppendHexByte(out, c);
  };
  for (std::size_t i = 0; i < in.size();) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c >= 0x80) {
      const std::size_t length = Utf8SequenceAt(in, i);
      if (length == 0) {
        escape(c);
        ++binary;
        ++i;
      } else {
        out.append(in.substr(i, length));
        i += length;
      }
      continue;
    }
    if (IsBinaryByte(c)) ++binary;
    if (NeedsEscape(field, c, i) || i >= keepBlanksBefore || IsEscapeAt(in, i))
      escape(c);
    else
      out.push_back(static_cast<char>(c));
    ++i;
  }
  return binary;
}

// A value that ends in NUL is written as text unless most of it is binary; any other
// value as hex.
void AppendValue(std::string& out, std::string_view value) {
  if (!value.empty() && value.back() == '\0') {
    const std::string_view text = value.substr(0, value.size() - 1);
    const std::size_t start = out.size();
    out.push_back('=');
    if (AppendEscaped(out, text, Field::Text) * 2 <= text.size()) return;
    out.resize(start);
  }
  out.push_back('#');
  for (const char c : value) AppendHexByte(out, static_cast<unsigned char>(c));
}

}  // namespace

std::string WriteProfileText(const ProfileData& data) {
  std::string out(kProfileHeader);
  out.push_back('\n');
  bool first = true;
  for (const ProfileApp& app : data.Apps()) {
    if (!first) out.push_back('\n');
    first = false;
    out.push_back('[');
    AppendEscaped(out, app.name, Field::AppName);
    out += "]\n";
    for (const ProfileKey& key : app.keys) {
      AppendEscaped(out, key.name, Field::KeyName);
      AppendValue(out, key.value);
      out.push_back('\n');
    }
  }
  return out;
}

}  // namespace os2::prf
