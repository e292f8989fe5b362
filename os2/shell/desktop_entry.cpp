#include "shell/desktop_entry.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace os2::shell {
namespace {

constexpr std::pair<std::string_view, std::string_view> kMediaTypes[] = {
    {"zip", "application/zip"}, {"jar", "application/java-archive"},
    {"gz", "application/gzip"}, {"tar", "application/x-tar"},
    {"txt", "text/plain"},      {"htm", "text/html"},
    {"html", "text/html"},      {"ico", "image/vnd.microsoft.icon"},
    {"png", "image/png"},       {"pdf", "application/pdf"},
};

constexpr std::string_view kExecReserved = " \t\n\"'\\><~|&;$*?#()`";

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

void AddLine(std::string& text, std::string_view key, const std::string& value) {
  if (value.empty()) return;
  text.append(key).append("=").append(value).append("\n");
}

}  // namespace

std::string EscapeEntryValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c == ' ' && i == 0)
      out += "\\s";
    else
      out += c;
  }
  return out;
}

std::string QuoteExecArgument(std::string_view argument) {
  const bool quote =
      argument.empty() || argument.find_first_of(kExecReserved) != std::string_view::npos;
  std::string out = quote ? "\"" : "";
  for (char c : argument) {
    if (c == '%')
      out += "%%";
    else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
      out.append("\\").push_back(c);
    else
      out += c;
  }
  if (quote) out += '"';
  return out;
}

std::string ExecValue(const std::vector<std::string>& argv, std::string_view fieldCodes) {
  std::string line;
  for (const auto& arg : argv) {
    if (!line.empty()) line += ' ';
    line += QuoteExecArgument(arg);
  }
  if (!fieldCodes.empty()) line.append(" ").append(fieldCodes);
  return EscapeEntryValue(line);
}

std::string MimeTypesOf(std::string_view filter) {
  std::string types;
  while (!filter.empty()) {
    const size_t end = filter.find(',');
    std::string_view pattern = filter.substr(0, end);
    filter = end == std::string_view::npos ? std::string_view() : filter.substr(end + 1);
    while (!pattern.empty() && pattern.front() == ' ') pattern.remove_prefix(1);
    while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
    if (pattern.substr(0, 2) != "*.") continue;
    const std::string extension = Lower(pattern.substr(2));
    for (const auto& [known, type] : kMediaTypes) {
      if (extension != known) continue;
      const std::string item = std::string(type) + ";";
      if (types.find(item) == std::string::npos) types += item;
    }
  }
  return types;
}

std::string DesktopEntryText(const DesktopEntry& entry) {
  std::string text = "[Desktop Entry]\n";
  AddLine(text, "Type", entry.type);
  AddLine(text, "Name", EscapeEntryValue(entry.name));
  AddLine(text, "Exec", entry.exec);
  AddLine(text, "Path", EscapeEntryValue(entry.path));
  AddLine(text, "Icon", EscapeEntryValue(entry.icon));
  AddLine(text, "MimeType", entry.mimeTypes);
  if (entry.type == "Application") text += "Terminal=false\n";
  AddLine(text, kObjectMarkKey, entry.objectClass);
  AddLine(text, kApplicationKey, entry.application);
  return text;
}

std::string EntryValue(std::string_view text, std::string_view key) {
  bool mainGroup = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.front() == '[') {
      mainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (mainGroup && line.size() > key.size() && line.substr(0, key.size()) == key &&
        line[key.size()] == '=')
      return std::string(line.substr(key.size() + 1));
  }
  return "";
}

}  // namespace os2::shell
