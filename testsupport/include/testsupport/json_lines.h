// A strict reader of one JSON object per line, for checking what pmctl prints.
#pragma once
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pmctl_test {

// Reads one JSON value at pos; its text (for strings, the decoded characters) when valid.
class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : s_(s) {}

  // The top-level fields of an object that is the whole text, by name: strings
  // decoded, other values as written. Nothing when the text is not one valid object.
  std::optional<std::map<std::string, std::string>> Object() {
    auto fields = Members();
    Space();
    if (!fields || pos_ != s_.size()) return std::nullopt;
    return fields;
  }

  // The elements of an array that is the whole text, each as written ("[{...},{...}]"
  // gives the two objects' texts). Nothing when the text is not one valid array.
  std::optional<std::vector<std::string>> Elements() {
    std::vector<std::string> out;
    Space();
    if (!Eat('[')) return std::nullopt;
    Space();
    if (!Eat(']')) {
      do {
        Space();
        const size_t start = pos_;
        if (!Value()) return std::nullopt;
        out.push_back(s_.substr(start, pos_ - start));
        Space();
      } while (Eat(','));
      if (!Eat(']')) return std::nullopt;
    }
    Space();
    if (pos_ != s_.size()) return std::nullopt;
    return out;
  }

 private:
  // An object's fields from pos on, up to its closing brace.
  std::optional<std::map<std::string, std::string>> Members() {
    std::map<std::string, std::string> fields;
    Space();
    if (!Eat('{')) return std::nullopt;
    Space();
    if (!Eat('}')) {
      do {
        Space();
        auto name = String();
        Space();
        if (!name || !Eat(':')) return std::nullopt;
        Space();
        auto value = Value();
        if (!value || fields.count(*name)) return std::nullopt;
        fields[*name] = *value;
        Space();
      } while (Eat(','));
      if (!Eat('}')) return std::nullopt;
    }
    return fields;
  }

  bool Eat(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void Space() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  std::optional<std::string> String() {
    if (!Eat('"')) return std::nullopt;
    std::string out;
    while (pos_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[pos_++]);
      if (c == '"') return out;
      if (c < 0x20) return std::nullopt;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (pos_ >= s_.size()) return std::nullopt;
      char e = s_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (pos_ + 4 > s_.size()) return std::nullopt;
          unsigned v = 0;
          for (int i = 0; i < 4; ++i) {
            char h = s_[pos_++];
            if (!std::isxdigit(static_cast<unsigned char>(h))) return std::nullopt;
            v = v * 16 + unsigned(std::isdigit(static_cast<unsigned char>(h))
                                      ? h - '0'
                                      : (h | 0x20) - 'a' + 10);
          }
          out += v < 0x80 ? static_cast<char>(v) : '?';
          break;
        }
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }
  std::optional<std::string> Value() {
    const size_t start = pos_;
    if (pos_ < s_.size() && s_[pos_] == '"') return String();
    if (pos_ < s_.size() && s_[pos_] == '{') {
      if (!Members()) return std::nullopt;
      return s_.substr(start, pos_ - start);
    }
    if (Eat('[')) {
      Space();
      if (!Eat(']')) {
        do {
          Space();
          if (!Value()) return std::nullopt;
          Space();
        } while (Eat(','));
        if (!Eat(']')) return std::nullopt;
      }
      return s_.substr(start, pos_ - start);
    }
    for (const char* word : {"true", "false", "null"}) {
      if (s_.compare(pos_, std::strlen(word), word) == 0) {
        pos_ += std::strlen(word);
        return std::string(word);
      }
    }
    Eat('-');
    const size_t digits = pos_;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    if (pos_ == digits) return std::nullopt;
    return s_.substr(start, pos_ - start);
  }

  const std::string& s_;
  size_t pos_ = 0;
};

}  // namespace pmctl_test
