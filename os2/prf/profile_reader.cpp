// The text form of a profile file.
//
//   # OS/2 profile, text form 1
//   [Quillarn]
//   InstallationDirectory=C:\Apps\Quillarn
//
//   [Settings]
//   SettingsBits#EF692602
//
// Every line ends with LF, but the last may lack it (as editors that add no final line end
// leave a file); a CR just before the LF is dropped when reading. The first
// line is the header above, exactly (a UTF-8 byte-order mark before it is skipped). Then
// come, in any number:
//   - blank lines, which are ignored;
//   - application lines "[name]", which may be followed by blanks or tabs;
//   - key lines, which belong to the application line above them:
//       name=text  the value is the bytes of the text followed by one NUL byte, which is
//                  how PrfWriteProfileString stores a string;
//       name#hex   the value is exactly the bytes written as pairs of hex digits, with
//                  blanks or tabs allowed between the pairs (binary data).
// The writer takes the first form for every value that ends in NUL unless most of its
// bytes are binary (control bytes, bytes outside UTF-8), and the second for all others.
// Nothing is trimmed: blanks around "=" or at the end of a text belong to the name or to
// the text.
//
// Escapes: in names and texts "\xHH" (a lower-case x and two hex digits) stands for the
// byte HH. A "\" that is not followed by x and two hex digits stands for itself, so
// OS/2 paths read as they are written. The writer escapes control bytes, DEL, bytes
// that are not part of valid UTF-8, a "\" that would otherwise read as an escape, and
// blanks at the end of a line; in application names also "]", in key names "=", "#"
// and a leading "[". The reader takes tabs and any byte of 0x80 and above as they
// stand, but no other control byte.
//
// Names are never empty and hold no NUL byte. An application without keys is not kept.
// An application that appears twice is one application; a key that appears twice keeps
// its first place and its last value.
//
// A text that breaks any rule is refused as a whole, with its line and the reason: a
// missing header, a line of no kind above, a key line before the first application
// line, a bad hex digit. Refusing, rather than reading up to the fault, means that a
// damaged file is never rewritten with part of its content lost. An empty text is an
// empty profile.
#include <algorithm>

#include "prf/profile_escape.h"
#include "prf/profile_text.h"

namespace os2::prf {

namespace {

class Reader {
 public:
  Reader(std::string_view text, ProfileTextError* error) : text_(text), error_(error) {}

  std::optional<ProfileData> Read() {
    if (text_.empty()) return ProfileData{};
    if (!ReadAll()) return std::nullopt;
    return std::move(data_);
  }

 private:
  bool ReadAll() {
    if (text_.size() > kMaxProfileFileSize) return Fail("the file is too large");
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // the byte-order mark some editors add
    std::string_view line;
    NextLine(line);
    if (line != kProfileHeader)
      return Fail("not a profile file (the first line is not the header)");
    while (pos_ < text_.size()) {
      NextLine(line);
      if (!ReadLine(line)) return false;
    }
    return true;
  }

  bool Fail(const char* reason) {
    if (error_) *error_ = {lineNumber_, reason};
    return false;
  }

  // The next line without its line end (a last line may have none).
  void NextLine(std::string_view& line) {
    ++lineNumber_;
    const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }

  bool ReadLine(std::string_view line) {
    const auto control = std::find_if(line.begin(), line.end(), [](char c) {
      const auto b = static_cast<unsigned char>(c);
      return (b < 0x20 && b != '\t') || b == 0x7F;
    });
    if (control != line.end()) return Fail("a control byte that is not escaped");
    if (line.empty()) return true;
    if (line.front() == '[') return ReadAppLine(line.substr(1));
    return ReadKeyLine(line);
  }

  bool ReadAppLine(std::string_view rest) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return Fail("an application line without \"]\"");
    const std::string_view after = rest.substr(close + 1);
    if (after.find_first_not_of(" \t") != std::string_view::npos)
      return Fail("text after the \"]\" of an application line");
    app_ = Unescape(rest.substr(0, close));
    if (!IsProfileName(app_)) return Fail("an application name that is empty or holds a NUL");
    return true;
  }

  bool ReadKeyLine(std::string_view line) {
    const std::size_t sep = line.find_first_of("=#");
    if (sep == std::string_view::npos)
      return Fail("a line that is neither an application nor a key");
    if (app_.empty()) return Fail("a key line before the first application line");
    const std::string key = Unescape(line.substr(0, sep));
    if (!IsProfileName(key)) return Fail("a key name that is empty or holds a NUL");
    std::string value;
    if (line[sep] == '=') {
      value = Unescape(line.substr(sep + 1));
      value.push_back('\0');
    } else if (!DecodeHex(line.substr(sep + 1), value)) {
      return Fail("binary data that is not pairs of hex digits");
    }
    data_.Set(app_, key, value);
    return true;
  }

  static std::string Unescape(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
      if (IsEscapeAt(in, i)) {
        out.push_back(static_cast<char>(HexValue(in[i + 2]) * 16 + HexValue(in[i + 3])));
        i += 4;
      } else {
        out.push_back(in[i++]);
      }
    }
    return out;
  }

  static bool DecodeHex(std::string_view in, std::string& out) {
    out.reserve(in.size() / 2);
    for (std::size_t i = 0; i < in.size();) {
      if (in[i] == ' ' || in[i] == '\t') {
        ++i;
        continue;
      }
      if (i + 1 >= in.size() || !IsHexDigit(in[i]) || !IsHexDigit(in[i + 1])) return false;
      out.push_back(static_cast<char>(HexValue(in[i]) * 16 + HexValue(in[i + 1])));
      i += 2;
    }
    return true;
  }

  std::string_view text_;
  ProfileTextError* error_;
  std::size_t pos_ = 0;
  std::size_t lineNumber_ = 0;
  ProfileData data_;
  std::string app_;  // the application of the lines that follow; empty before the first
};

}  // namespace

std::optional<ProfileData> ReadProfileText(std::string_view text, ProfileTextError* error) {
  return Reader(text, error).Read();
}

}  // namespace os2::prf
