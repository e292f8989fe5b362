// File URI lists and the code page conversions of host text.
#include "screen/x11/xdnd_text.h"

#include <cstdint>

namespace os2screen {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The slash is kept as it is, so a path's separators survive in the URI.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~' || c == '/';
}

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The next UTF-8 sequence at text[i]: its code point and length, or length 0 when the
// bytes there are no well-formed sequence.
struct Decoded {
  uint32_t code;
  size_t length;
};

// Needs i inside text. The lead byte gives the length and first bits, and each further byte adds
// six: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
Decoded DecodeUtf8(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  uint32_t code = 0;
  // The least code that needs this length. It rejects overlong forms: C0 AF would give 0x2F, below
  // 0x80.
  uint32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return {0, 0};
  }
  if (i + length > text.size()) return {0, 0};
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Surrogates and codes past 0x10FFFF are no characters in UTF-8 either.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
  return {code, length};
}

// Two bytes reach only to 0x7FF, enough for Latin1ToUtf8, which passes at most 0xFF: 0xE9 becomes
// C3 A9.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  }
}

}  // namespace

// A % without two hex digits after it stays as it is: a%20b gives "a b", while 50% is unchanged.
std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += char(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string FileUri(std::string_view hostPath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (const char ch : hostPath) {
    // Unsigned, or a byte from 0x80 up could give a negative index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string HostPathOfUri(std::string_view uri, std::string_view localHost) {
  if (!StartsWithNoCase(uri, "file:")) return {};
  std::string_view rest = uri.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {};
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !StartsWithNoCase(host, "localhost") && host != localHost) return {};
    // The test above compares only the beginning; the length makes it exact, so localhostx is
    // refused.
    if (StartsWithNoCase(host, "localhost") && host.size() != 9) return {};
    rest.remove_prefix(slash);
  }
  // A query or fragment is no part of a file's name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  // Decoded after the cut above, so an escaped %3F stays in the name as a question mark.
  std::string path = PercentDecode(rest);
  // An escaped %00 would cut the name short in calls that take C strings.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return {};
  return path;
}

// Lines may end in CRLF or LF, and the last may have no end at all. Comment lines and URIs that
// name no local file are skipped, so the result can be shorter than the list, or empty.
std::vector<std::string> ParseUriList(std::string_view text, std::string_view localHost) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string path = HostPathOfUri(line, localHost);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const Decoded d = DecodeUtf8(text, i);
    if (d.length == 0) return false;
    i += d.length;
  }
  return true;
}

// A code above 0xFF becomes a single question mark, so the euro sign's three bytes shrink to one.
// Bytes that are no UTF-8 pass through unchanged, one at a time.
std::string Utf8ToLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Decoded d = DecodeUtf8(text, i);
    if (d.length == 0) {
      out += text[i++];
      continue;
    }
    out += d.code <= 0xFF ? char(d.code) : '?';
    i += d.length;
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  // Each Latin-1 byte takes at most two in UTF-8.
  out.reserve(text.size() * 2);
  for (const char c : text) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

// The utf8 flag tells how the host text is encoded. Any code page but UTF-8 is handled as Latin-1.
std::string HostTextToProgram(std::string_view text, bool utf8, unsigned long codepage) {
  if (codepage == kUtf8CodePage) return utf8 ? std::string(text) : Latin1ToUtf8(text);
  return utf8 ? Utf8ToLatin1(text) : std::string(text);
}

// Text that isn't well-formed is read as Latin-1 even under the UTF-8 code page, so the result is
// valid UTF-8 in either case.
std::string ProgramTextToUtf8(std::string_view text, unsigned long codepage) {
  if (codepage == kUtf8CodePage && IsValidUtf8(text)) return std::string(text);
  return Latin1ToUtf8(text);
}

std::string ProgramTextToLatin1(std::string_view text, unsigned long codepage) {
  if (codepage == kUtf8CodePage) return Utf8ToLatin1(text);
  return std::string(text);
}

}  // namespace os2screen
