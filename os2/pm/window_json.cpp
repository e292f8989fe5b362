// The JSON form of the window list: one object per window and line.
#include <string>

#include "automation.h"

namespace {

// Valid UTF-8 passes unchanged; any other byte above 0x7F is taken as Latin-1, so the
// line is always valid JSON whatever code page the text was written in.
size_t Utf8SequenceLength(const std::string& s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
  // The length check comes before the loop reads ahead, so a lead byte cut off at the end of the
  // string answers 0.
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    // A continuation byte has the form 10xxxxxx. In 0xC3 0x61 the second byte fails this, and the
    // caller then converts 0xC3 alone and reads 0x61 as a character of its own.
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  }
  if (n == 3 && c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
  if (n == 3 && c == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogate
  if (n == 4 && c == 0xF0 && b(i + 1) < 0x90) return 0;   // overlong
  if (n == 4 && c == 0xF4 && b(i + 1) >= 0x90) return 0;  // above U+10FFFF
  return n;
}

void AppendHex4(std::string& out, unsigned value) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

void AppendString(std::string& out, const std::string& s) {
  out += '"';
  // The loop header has no step, so each path below must move i itself: by n for a UTF-8 sequence,
  // otherwise by one.
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t n = Utf8SequenceLength(s, i);
      if (n == 0) {
        // U+0080..U+00FF as two UTF-8 bytes.
        out += static_cast<char>(0xC0 | (c >> 6));
        // For 0xE9 the upper two bits give 0xC3 and the low six, 0x29, give 0xA9 here.
        out += static_cast<char>(0x80 | (c & 0x3F));
        ++i;
      } else {
        out.append(s, i, n);
        i += n;
      }
      // i has already moved, so the step after the switch must be skipped.
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          AppendHex4(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

// Starts a key in an object whose text so far is out. A length above 1 means that something
// follows the opening brace, so a comma is due. The string must therefore hold this one object
// from its brace on. The name is written without escaping.
void AppendField(std::string& out, const char* name) {
  if (out.size() > 1) out += ',';
  out += '"';
  out += name;
  out += "\":";
}

void AppendNumber(std::string& out, const char* name, long long value) {
  AppendField(out, name);
  out += std::to_string(value);
}

void AppendBool(std::string& out, const char* name, bool value) {
  AppendField(out, name);
  out += value ? "true" : "false";
}

}  // namespace

namespace os2pm {

std::string WindowInfoJson(const Os2WindowInfo& w) {
  std::string out = "{";
  AppendNumber(out, "hwnd", w.hwnd);
  AppendNumber(out, "parent", w.parent);
  AppendNumber(out, "owner", w.owner);
  AppendField(out, "class");
  AppendString(out, w.className);
  AppendNumber(out, "id", w.id);
  AppendField(out, "text");
  AppendString(out, w.text);
  AppendBool(out, "visible", w.visible);
  AppendBool(out, "enabled", w.enabled);
  AppendNumber(out, "x", w.x);
  AppendNumber(out, "y", w.y);
  AppendNumber(out, "cx", w.cx);
  AppendNumber(out, "cy", w.cy);
  if (w.focus) AppendBool(out, "focus", true);  // on the focus window only
  // The flag decides, not the count: an empty list still writes both keys with empty arrays.
  if (w.hasItems) {
    AppendField(out, "items");
    out += '[';
    for (size_t i = 0; i < w.items.size(); ++i) {
      if (i) out += ',';
      AppendString(out, w.items[i]);
    }
    out += ']';
    AppendField(out, "selected");
    out += '[';
    for (size_t i = 0; i < w.selected.size(); ++i) {
      if (i) out += ',';
      out += std::to_string(w.selected[i]);
    }
    out += ']';
  }
  // A negative value leaves the key out, while 0 is written.
  if (w.checked >= 0) AppendNumber(out, "checked", w.checked);
  if (w.isMenu) {
    AppendField(out, "menuitems");
    out += '[';
    for (size_t i = 0; i < w.menuItems.size(); ++i) {
      const Os2MenuItemInfo& item = w.menuItems[i];
      // Each item is built in its own string because AppendField judges by length: written
      // straight into out, the first key would get a comma after its brace.
      std::string object = "{";
      AppendNumber(object, "id", item.id);
      AppendField(object, "text");
      AppendString(object, item.text);
      AppendBool(object, "enabled", item.enabled);
      AppendBool(object, "checked", item.checked);
      AppendBool(object, "submenu", item.submenu);
      if (i) out += ',';
      out += object + '}';
    }
    out += ']';
  }
  out += '}';
  return out;
}

}  // namespace os2pm

// Each object ends in a newline, the last one too. Line breaks inside texts are escaped, so a
// reader can split the result at newlines.
std::string Os2TestWindowsJson(bool withObjectMenus) {
  std::string out;
  for (const Os2WindowInfo& w : Os2TestWindows()) {
    out += os2pm::WindowInfoJson(w);
    out += '\n';
  }
  if (!withObjectMenus) return out;
  for (const Os2WindowInfo& w : Os2TestObjectMenus()) {
    out += os2pm::WindowInfoJson(w);
    out += '\n';
  }
  return out;
}
