/*
 * Turns a list of files into command lines for the desktop's plain-text editor. The search goes
 * through key files in a fixed order and yields a launcher record, whose Exec text is then split
 * into words and filled with the files. Splitting comes before filling, so a file name with blanks
 * or quotes stays one argument. Nothing is started here, and no state is kept between calls: each
 * call reads the key files again, so a changed choice takes effect at the next one.
 */
#include "shell/text_editor.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "shell/desktop_dirs.h"
#include "shell/host_process.h"

namespace os2::shell {
namespace {

constexpr std::string_view kTextType = "text/plain";

using Group = std::map<std::string, std::string>;

// The groups of a key file ("[Group]" lines, "key=value" lines; "#" comments).
std::map<std::string, Group> ReadKeyFile(const std::string& path) {
  // A file that cannot be opened gives an empty map, so callers need no separate check for a
  // missing list.
  std::map<std::string, Group> groups;
  std::ifstream in(path);
  Group* group = nullptr;
  for (std::string line; std::getline(in, line);) {
    // Without this a file with CRLF line ends would fail the "]" test below and keep a stray
    // character in its values.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // A group that appears twice continues the same map entry. The pointer stays valid because
      // std::map does not move its elements on insertion.
      group = &groups[line.substr(1, line.size() - 2)];
      continue;
    }
    const size_t eq = line.find('=');
    if (group == nullptr || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    // For a value of blanks alone the search gives npos, and the erase then empties the value.
    value.erase(0, value.find_first_not_of(' '));
    // emplace leaves an existing key alone, so the first of two equal keys in a group counts.
    group->emplace(key, value);
  }
  return groups;
}

// A "string" value with its escapes resolved.
std::string Unescaped(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and stays as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    out += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
  }
  return out;
}

// Splits at ";" and skips empty items: "a;;b;" gives "a" and "b".
std::vector<std::string> Entries(std::string_view list) {
  std::vector<std::string> out;
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    if (end > start) out.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The Exec words: blanks separate, "..." quotes with \", \`, \$ and \\ inside.
std::vector<std::string> ExecWords(std::string_view exec) {
  std::vector<std::string> words;
  std::string word;
  // inWord is kept apart from the word's text so that "" yields an empty argument rather than
  // none.
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size()) {
        word += exec[++i];
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      inWord = true;
      if (c == '"')
        quoted = true;
      else
        word += c;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// exec and name have their key file escapes resolved, but exec still holds its quotes and field
// codes. For example, \\$ inside quotes in the file is \$ here, and ExecWords makes it $.
struct Launcher {
  std::string path, exec, name;
  bool terminal = false;
};

bool IsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The launcher of a desktop id, when it is installed and can run.
std::optional<Launcher> FindLauncher(const std::string& id) {
  // An id is a plain file name directly inside an applications directory.
  if (id.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& dir : ApplicationDirs()) {
    const std::string path = dir + "/" + id;
    if (!IsFile(path)) continue;
    auto groups = ReadKeyFile(path);
    const Group& entry = groups["Desktop Entry"];
    auto value = [&](const char* key) {
      const auto it = entry.find(key);
      return it == entry.end() ? std::string() : it->second;
    };
    // The first directory that holds the id decides. An entry hidden there ends the search, so it
    // also masks a launcher of the same id in a later directory.
    if (value("Type") != "Application" || value("Hidden") == "true") return std::nullopt;
    const std::string tryExec = Unescaped(value("TryExec"));
    if (!tryExec.empty() && FindHostProgram(tryExec).empty()) return std::nullopt;
    Launcher launcher{path, Unescaped(value("Exec")), Unescaped(value("Name")),
                      value("Terminal") == "true"};
    if (ExecWords(launcher.exec).empty()) return std::nullopt;
    return launcher;
  }
  return std::nullopt;
}

// The launcher the file-type choices give for plain text; one that runs in a terminal
// only when there is a terminal to run it in, else the next choice.
std::optional<Launcher> TextLauncher(bool terminal) {
  auto usable = [&](const std::string& id) {
    std::optional<Launcher> launcher = FindLauncher(id);
    return launcher && (terminal || !launcher->terminal) ? launcher : std::nullopt;
  };
  std::vector<std::string> lists;
  for (const std::string& dir : ConfigDirs()) lists.push_back(dir + "/mimeapps.list");
  for (const std::string& dir : ApplicationDirs()) {
    lists.push_back(dir + "/mimeapps.list");
    lists.push_back(dir + "/defaults.list");
  }
  // Removals add up in list order: in the first pass one affects its own list and those after it,
  // while the second pass and the directory scan see them all.
  std::vector<std::string> removed;
  for (const char* groupName : {"Default Applications", "Added Associations"}) {
    for (const std::string& list : lists) {
      auto groups = ReadKeyFile(list);
      for (std::string& id : Entries(groups["Removed Associations"][std::string(kTextType)]))
        removed.push_back(id);
      for (const std::string& id : Entries(groups[groupName][std::string(kTextType)])) {
        if (std::find(removed.begin(), removed.end(), id) != removed.end()) continue;
        if (auto launcher = usable(id)) return launcher;
      }
    }
  }
  for (const std::string& dir : ApplicationDirs()) {
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code error;
    std::vector<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
      if (entry.path().extension() == ".desktop") ids.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the choice repeatable.
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
      auto groups = ReadKeyFile(dir + "/" + id);
      const std::vector<std::string> types = Entries(groups["Desktop Entry"]["MimeType"]);
      if (std::find(types.begin(), types.end(), kTextType) == types.end()) continue;
      if (std::find(removed.begin(), removed.end(), id) != removed.end()) continue;
      if (auto launcher = usable(id)) return launcher;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::vector<std::string>> ExecRuns(std::string_view exec,
                                               const std::vector<std::string>& files,
                                               const std::string& name,
                                               const std::string& launcher) {
  const std::vector<std::string> words = ExecWords(exec);
  bool single = false, all = false;
  for (const std::string& word : words) {
    single = single || word.find("%f") != std::string::npos || word.find("%u") != std::string::npos;
    all = all || word == "%F" || word == "%U";
  }
  // One run for each file with %f or %u, one run for all files otherwise.
  std::vector<std::vector<std::string>> runs;
  // Two files give two runs for "ed %f" but one for "ed %F". The count never falls to 0, so an
  // empty file list still starts the editor.
  const size_t count = single && !all && files.size() > 1 ? files.size() : 1;
  for (size_t run = 0; run < count; ++run) {
    std::vector<std::string> argv;
    for (const std::string& word : words) {
      if (word == "%F" || word == "%U") {
        argv.insert(argv.end(), files.begin(), files.end());
        continue;
      }
      std::string out;
      bool dropped = false;
      for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%' || i + 1 == word.size()) {
          out += word[i];
          continue;
        }
        const char code = word[++i];
        if (code == '%') out += '%';
        else if (code == 'f' || code == 'u') {
          // Without files the whole word goes, so "--file=%f" leaves no half-filled option behind.
          // When a %F or %U word makes it a single run, %f takes the first file.
          if (files.empty()) dropped = true;
          else out += files[all ? 0 : run];
        } else if (code == 'c') out += name;
        else if (code == 'k') out += launcher;
      }
      // A two-character code that expands to nothing, such as "%i", leaves no argument, while a
      // quoted empty word is kept.
      if (!dropped && !(out.empty() && word.size() == 2 && word[0] == '%')) argv.push_back(out);
    }
    if (!single && !all) argv.insert(argv.end(), files.begin(), files.end());
    runs.push_back(argv);
  }
  return runs;
}

std::optional<std::vector<std::vector<std::string>>> TextEditorRuns(
    const std::vector<std::string>& files) {
  // Asked once, so that the launcher choice and the command lines agree on whether there is a
  // terminal.
  const std::string terminalProgram = TerminalProgram();
  const std::optional<Launcher> launcher = TextLauncher(!terminalProgram.empty());
  if (!launcher) return std::nullopt;
  std::vector<std::vector<std::string>> runs =
      ExecRuns(launcher->exec, files, launcher->name, launcher->path);
  const std::string terminal = launcher->terminal ? terminalProgram : "";
  for (std::vector<std::string>& argv : runs) {
    // The editor is looked up before the terminal goes in front, while argv[0] is still its name.
    // One failed lookup gives up all the runs.
    const std::string program = FindHostProgram(argv[0]);
    if (program.empty()) return std::nullopt;
    argv[0] = program;
    // {vi, a.txt} becomes {terminal, -e, vi's program, a.txt}.
    if (!terminal.empty()) argv.insert(argv.begin(), {terminal, "-e"});
  }
  return runs;
}

}  // namespace os2::shell
