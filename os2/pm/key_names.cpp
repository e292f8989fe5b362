// The key-name parser of the test driver.
#include "key_names.h"

#include <array>
#include <cctype>
#include <string>

namespace os2pm {

namespace {

// Parses a key name in two stages. ParseKeyName clears the stroke, takes modifiers off the front
// into stroke.shifts and gives the rest to ParseKey, which tries a single character, then the
// table of names, then the function keys. The modifiers must be stored first, because ParseKey
// picks a letter's case from them. After a false return the stroke may still hold modifiers
// already read.
struct NamedKey {
  std::string_view name;
  USHORT vk;
  USHORT ch;
};

constexpr std::array<NamedKey, 17> kNamedKeys{{
    {"enter", VK_NEWLINE, '\r'},
    {"esc", VK_ESC, 0x1B},
    {"escape", VK_ESC, 0x1B},
    {"tab", VK_TAB, '\t'},
    {"backtab", VK_BACKTAB, 0},
    {"space", VK_SPACE, ' '},
    {"up", VK_UP, 0},
    {"down", VK_DOWN, 0},
    {"left", VK_LEFT, 0},
    {"right", VK_RIGHT, 0},
    {"home", VK_HOME, 0},
    {"end", VK_END, 0},
    {"pageup", VK_PAGEUP, 0},
    {"pagedown", VK_PAGEDOWN, 0},
    {"backspace", VK_BACKSPACE, '\b'},
    {"delete", VK_DELETE, 0},
    {"insert", VK_INSERT, 0},
}};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "F1" to "F24".
bool ParseFunctionKey(const std::string& lower, USHORT& vk) {
  if (lower.size() < 2 || lower.size() > 3 || lower[0] != 'f') return false;
  int n = 0;
  for (size_t i = 1; i < lower.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(lower[i]))) return false;
    n = n * 10 + (lower[i] - '0');
  }
  // The leading-zero test refuses "f0" and "f01". With at most two digits n cannot pass 99, so
  // "f25" fails on the range and "f12" gives VK_F1 + 11.
  if (lower[1] == '0' || n < 1 || n > 24) return false;
  vk = static_cast<USHORT>(VK_F1 + n - 1);
  return true;
}

ULONG ModifierFlag(const std::string& lower) {
  if (lower == "alt") return KC_ALT;
  if (lower == "ctrl" || lower == "control") return KC_CTRL;
  if (lower == "shift") return KC_SHIFT;
  return 0;
}

bool ParseKey(std::string_view key, bool hasModifiers, KeyStroke& stroke) {
  if (key.empty()) return false;
  if (key.size() == 1) {
    unsigned char c = static_cast<unsigned char>(key[0]);
    if (c < 0x20 || c == 0x7F) return false;
    if (std::isalpha(c)) {
      if (hasModifiers) {
        // With modifiers the typed case is ignored: "Ctrl+S" gives 's' and "Ctrl+Shift+s" gives
        // 'S'. Without them, a lone "S" adds KC_SHIFT itself.
        c = static_cast<unsigned char>((stroke.shifts & KC_SHIFT) ? std::toupper(c)
                                                                  : std::tolower(c));
      } else if (std::isupper(c)) {
        stroke.shifts |= KC_SHIFT;
      }
    }
    stroke.ch = c;
    if (c == ' ') stroke.vk = VK_SPACE;
    return true;
  }
  const std::string lower = Lower(key);
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == lower) {
      stroke.vk = k.vk;
      stroke.ch = k.ch;
      return true;
    }
  }
  return ParseFunctionKey(lower, stroke.vk);
}

}  // namespace

bool ParseKeyName(std::string_view name, KeyStroke& stroke) {
  stroke = KeyStroke{};
  // A "+" at the very end is the key "+" itself ("Ctrl++", or "+" alone).
  size_t start = 0;
  while (true) {
    size_t plus = name.find('+', start);
    if (plus == std::string_view::npos || plus == name.size() - 1) break;
    ULONG flag = ModifierFlag(Lower(name.substr(start, plus - start)));
    // A zero flag covers an unknown word and an empty part, as in "+a". The second test refuses
    // "Ctrl+Control+a", whose two names share one flag.
    if (flag == 0 || (stroke.shifts & flag)) return false;
    stroke.shifts |= flag;
    start = plus + 1;
  }
  return ParseKey(name.substr(start), start > 0, stroke);
}

}  // namespace os2pm
