// Names and setting texts as arguments of an outside program's command line.
#include "archiver/command_line.h"

#include <string>
#include <string_view>

#include "app/globals.h"
#include "app/window_placement.h"
#include "gui/dir.h"
#include "os2/host.h"
#include "qlnls_texts.h"

namespace {

enum class Refusal { None, Quote, Control, LineEnd, Empty };

// Where the argument goes: a parameter text that the command processor reads too, one that
// only a program's C runtime splits (every character but a line end is carried), or a line
// of a list file.
enum class Reader { CommandProcessor, Program, ListFile };

Refusal RefusalOf(std::string_view text, ArgumentUse use, Reader reader) {
  if (text.empty() && use != ArgumentUse::Text) return Refusal::Empty;
  for (char c : text) {
    const bool lineEnd = c == '\n' || c == '\r';
    if (lineEnd && reader == Reader::ListFile) return Refusal::LineEnd;
    if (reader != Reader::CommandProcessor) continue;
    if (c == '"') return Refusal::Quote;
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Refusal::Control;
  }
  return Refusal::None;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name the layer would take for a path on a drive ("X:..." ), or an option ("-...").
bool NeedsFirstEscaped(std::string_view name) {
  return name.front() == '-' || (name.size() >= 2 && IsLetter(name[0]) && name[1] == ':');
}

std::string EscapedMember(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 8);
  if (NeedsFirstEscaped(name)) out += '\\';
  for (char c : name) {
    if (c == '[' || c == ']' || c == '*' || c == '?' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// UnZip takes a backslash in an archive name literally and reads only a class as an
// escape, so each pattern character of the last component becomes a class of its own.
std::string EscapedArchiveComponent(std::string_view component) {
  std::string out;
  out.reserve(component.size() + 8);
  for (char c : component) {
    if (c == '[' || c == '*' || c == '?') {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

size_t LastComponentStart(std::string_view name) {
  size_t start = name.size();
  while (start > 0 && !IsSeparator(name[start - 1]) && name[start - 1] != ':') --start;
  return start;
}

// The archive's name with its last component spelled as on disk: the layer's translation
// finds a differently cased name by itself, but not once it has been escaped.
std::string SpelledOnDisk(const std::string& name) {
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 entry{};
  ULONG count = 1;
  const APIRET rc =
      DosFindFirst(name.c_str(), &handle, FILE_ARCHIVED | FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM,
                   &entry, sizeof entry, &count, FIL_STANDARD);
  if (handle != HDIR_CREATE) DosFindClose(handle);
  if (rc != NO_ERROR || count != 1) return name;
  return name.substr(0, LastComponentStart(name)) + std::string(entry.achName, entry.cchName);
}

std::string ArchiveName(const GuiString& archive, bool asPattern) {
  std::string name = archive.text();
  if (name.front() == '-') {
    const GuiString full = GuiQueryFullName(archive);
    name = full.isNothing() ? "./" + name : std::string(full.text());
  }
  if (!asPattern) return name;
  const size_t start = LastComponentStart(name);
  if (name.find_first_of("[*?", start) == std::string::npos) return name;
  name = SpelledOnDisk(name);
  return name.substr(0, start) + EscapedArchiveComponent(std::string_view(name).substr(start));
}

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && IsLetter(name[0]) && name[1] == ':';
}

// A full name stays in drive form, for the layer to translate as the path it is; a name
// relative to the run's directory, which no translation reaches, is given in the host's
// own bytes.
std::string FileName(std::string_view name) {
  if (HasDrive(name) || IsSeparator(name.front())) return std::string(name);
  const std::string host = Os2HostName(std::string(name));
  if (host.front() == '-') return "./" + host;
  return host;
}

// In double quotes; a double quote inside is written as \", and the backslashes before
// it and before the closing quote are doubled, as the layer halves a run of them that
// stands before a double quote.
std::string Quoted(std::string_view argument) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

}  // namespace

namespace {

// The argument of the use, unquoted; false when the reader cannot be given the text.
bool Argument(const GuiString& text, ArgumentUse use, Reader reader, std::string& argument) {
  if (text.isNothing()) return false;
  const std::string_view view = text.text();
  if (RefusalOf(view, use, reader) != Refusal::None) return false;
  switch (use) {
    case ArgumentUse::Archive:
      argument = ArchiveName(text, true);
      break;
    case ArgumentUse::ZipArchive:
      argument = ArchiveName(text, false);
      break;
    case ArgumentUse::Member:
      argument = EscapedMember(view);
      break;
    case ArgumentUse::File:
      argument = FileName(view);
      break;
    case ArgumentUse::FilePattern:
      argument = EscapedMember(Os2HostName(std::string(view)));
      break;
    case ArgumentUse::Text:
      argument = view;
      break;
  }
  return true;
}

}  // namespace

GuiString CommandLineArgument(const GuiString& text, ArgumentUse use) {
  std::string argument;
  if (!Argument(text, use, Reader::CommandProcessor, argument)) return GuiString();
  return GuiString(Quoted(argument));
}

GuiString ProgramArgument(const GuiString& text, ArgumentUse use) {
  std::string argument;
  if (!Argument(text, use, Reader::Program, argument)) return GuiString();
  return GuiString(Quoted(argument));
}

GuiString CommandWord(const GuiString& program) {
  if (program.view().find(' ') == std::string_view::npos) return program;
  return GuiString("\"") + program + "\"";
}

GuiString ListFileEntry(const GuiString& text, ArgumentUse use) {
  std::string argument;
  if (!Argument(text, use, Reader::ListFile, argument)) return GuiString();
  // A name that became a line end in the host's bytes cannot stand on a line either.
  if (argument.find_first_of("\r\n") != std::string::npos) return GuiString();
  return GuiString(argument);
}

GuiString CommandLineRefusal(const GuiString& text) {
  const std::string_view view = text.view();
  LONG reason = TXT_CMDLINE_CONTROL_REFUSED;
  switch (RefusalOf(view, ArgumentUse::Member, Reader::CommandProcessor)) {
    case Refusal::Quote:
      reason = TXT_CMDLINE_QUOTE_REFUSED;
      break;
    case Refusal::Empty:
      reason = TXT_CMDLINE_EMPTY_REFUSED;
      break;
    default:
      break;
  }
  // A line end in the name would break the box's lines: control characters show as "?".
  std::string shown(view);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return GuiString(shown) + CrLf + WLS(reason);
}
