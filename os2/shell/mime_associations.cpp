/*
 * Edits the added-associations group of the user's MIME list as text. The text is split into
 * lines, the group's range is found, changes are made there, and the lines are joined again.
 * WithAssociations and WithoutAssociations work on strings alone; AddAssociations and
 * RemoveAssociations wrap them with reading the file, and write it back only when the text
 * differs.
 */
#include "shell/mime_associations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "shell/desktop_dirs.h"
#include "shell/object_files.h"

namespace os2::shell {
namespace {

constexpr std::string_view kGroup = "[Added Associations]";

// A final newline gives no extra empty line, and Joined ends each line with one, so text without a
// final newline comes back with it added.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text.append(line).append("\n");
  return text;
}

// Empty items are dropped: "a;;b;" gives "a" and "b".
std::vector<std::string> Items(std::string_view list) {
  std::vector<std::string> items;
  while (!list.empty()) {
    const size_t end = list.find(';');
    if (end != 0) items.emplace_back(list.substr(0, end));
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return items;
}

// The range [first, last) of the group's key lines; first == 0 when there is no group.
std::pair<size_t, size_t> GroupLines(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != kGroup) continue;
    // Blank lines and comments up to the next line that starts with "[" belong to the range, so
    // last may lie past the final key.
    size_t end = i + 1;
    while (end < lines.size() && (lines[end].empty() || lines[end].front() != '[')) ++end;
    return {i + 1, end};
  }
  return {0, 0};
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteText(const std::string& path, const std::string& text) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  return WriteFileAtomically(path, text, 0644);
}

}  // namespace

std::string WithAssociations(std::string_view text, const std::string& application,
                             std::string_view types) {
  std::vector<std::string> lines = Lines(text);
  auto [first, last] = GroupLines(lines);
  if (first == 0) {
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.emplace_back(kGroup);
    first = last = lines.size();
  }
  for (const auto& type : Items(types)) {
    // The "=" is part of the key so that "text/x" does not match a line for "text/xml".
    const std::string key = type + "=";
    size_t at = first;
    while (at < last && lines[at].rfind(key, 0) != 0) ++at;
    if (at == last) {
      // The range grows with the insert, so a type listed twice finds its new line on the second
      // pass.
      lines.insert(lines.begin() + long(last), key + application + ";");
      ++last;
      continue;
    }
    std::vector<std::string> items = Items(std::string_view(lines[at]).substr(key.size()));
    bool present = false;
    for (const auto& item : items) present = present || item == application;
    if (present) continue;
    std::string value;
    for (const auto& item : items) value += item + ";";
    // Applications already listed keep their places: "a.desktop;" with b.desktop added becomes
    // "a.desktop;b.desktop;".
    lines[at] = key + value + application + ";";
  }
  return Joined(lines);
}

std::string WithoutAssociations(std::string_view text, const std::string& application) {
  std::vector<std::string> lines = Lines(text);
  auto [first, last] = GroupLines(lines);
  std::vector<std::string> out;
  bool emptied = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t eq = lines[i].find('=');
    // Without a group both bounds are 0, so i >= last holds for each line and the text is copied
    // through.
    if (i < first || i >= last || eq == std::string::npos) {
      out.push_back(lines[i]);
      continue;
    }
    std::string value;
    bool removed = false;
    for (const auto& item : Items(std::string_view(lines[i]).substr(eq + 1))) {
      if (item == application)
        removed = true;
      else
        value += item + ";";
    }
    if (!removed)
      out.push_back(lines[i]);
    else if (!value.empty())
      out.push_back(lines[i].substr(0, eq + 1) + value);
    else
      emptied = true;
  }
  // A group that held only what was taken out goes with its blank line before it.
  if (emptied) {
    const auto [from, to] = GroupLines(out);
    bool keys = false;
    for (size_t i = from; i < to; ++i) keys = keys || !out[i].empty();
    // With the lines "x", "", the group header and nothing more, from is 3, so start goes from 2
    // to 1 and the erase takes the blank line and the header.
    if (from != 0 && !keys) {
      size_t start = from - 1;
      if (start > 0 && out[start - 1].empty()) --start;
      out.erase(out.begin() + long(start), out.begin() + long(to));
    }
  }
  return Joined(out);
}

bool AddAssociations(const std::string& application, std::string_view types) {
  if (types.empty()) return true;
  const std::string path = MimeAppsFile();
  const std::string text = ReadText(path);
  const std::string changed = WithAssociations(text, application, types);
  return changed == text || WriteText(path, changed);
}

bool RemoveAssociations(const std::string& application) {
  const std::string path = MimeAppsFile();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return true;
  const std::string text = ReadText(path);
  const std::string changed = WithoutAssociations(text, application);
  // A file left with nothing but white space is deleted rather than written back empty.
  if (changed.find_first_not_of(" \t\n") == std::string::npos) return ::unlink(path.c_str()) == 0;
  return changed == text || WriteText(path, changed);
}

}  // namespace os2::shell
