// The program's command line: the switches /INIFILE=path, /UNZIP, /DEBUG, /Z1 and /Z2 and
// the name of an archive to open, in drive form or as the host's path that a file manager
// or the desktop's opener hands over.
#include <string>
#include <string_view>

#include "app/globals.h"
#include "app/window_placement.h"
#include "gui/app.h"
#include "gui/dir.h"
#include "os2/host.h"
#include "mainwindow/main_create.h"
#include "qlnls_texts.h"

namespace {

// A switch that may be shortened to any prefix of at least shortest characters.
struct Switch {
  std::string_view name;
  size_t shortest;
  void (*apply)(const std::string& argument);
};

// The text after the first "=", trimmed of blanks; empty without a "=".
std::string ValueAfterEquals(const std::string& argument) {
  const size_t equals = argument.find('=');
  if (equals == std::string::npos) return {};
  const size_t first = argument.find_first_not_of(' ', equals + 1);
  if (first == std::string::npos) return {};
  return argument.substr(first, argument.find_last_not_of(' ') - first + 1);
}

void ApplyIniFile(const std::string& argument) {
  // "/INIFILE" without a value leaves an earlier value standing.
  if (const std::string value = ValueAfterEquals(argument); !value.empty())
    IniFileOption = value.c_str();
}

const Switch Switches[] = {
    {"/INIFILE", 2, ApplyIniFile},
    {"/UNZIP", 2, [](const std::string&) { UnZipMode = 1; }},
    {"/DEBUG", 2, [](const std::string&) { ExceptionReportEnabled = 1; }},
    {"/Z1", 3, [](const std::string&) { ZipVersionOption = 1; }},
    {"/Z2", 3, [](const std::string&) { ZipVersionOption = 2; }},
};

// The upper-case part before the first "=": only that decides which switch it is.
std::string SwitchKey(const std::string& argument) {
  std::string key = argument.substr(0, argument.find('='));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return key;
}

const Switch* MatchingSwitch(const std::string& key) {
  for (const Switch& s : Switches)
    if (key.size() >= s.shortest && key.size() <= s.name.size() && s.name.starts_with(key))
      return &s;
  return nullptr;
}

// Why a name the system could not make a full name of cannot be used; in a host path a
// "\\" is no separator but a character that no name of this system holds.
LONG ReasonOfUnusableName(const std::string& text, bool hostPath = false) {
  const std::string_view bad = hostPath ? "\"|<>\\" : "\"|<>";
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || bad.find(c) != std::string_view::npos)
      return TXT_CMDLINE_BAD_CHARACTER;
  return text.size() >= CCHMAXPATH ? TXT_CMDLINE_TOO_LONG : TXT_CMDLINE_NO_DRIVE;
}

GuiString Refusal(const std::string& text, LONG reason) {
  std::string shown = text;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return GuiString(shown) + CrLf + WLS(reason);
}

void RefuseArchive(const std::string& text, LONG reason) {
  CommandLineArchiveRefusal = Refusal(text, reason);
  ArchiveToOpen = GuiString();
}

}  // namespace

GuiString CommandLineArchiveRefusal = "";

GuiString UnusableArchiveName(const GuiString& name) {
  if (!GuiQueryFullName(name).isNothing()) return "";
  const std::string text(name.view());
  return Refusal(text, ReasonOfUnusableName(text));
}

void ReadCommandLineArgument(const GuiString& argument) {
  const std::string text(argument.view());
  if (text.empty()) return;
  // Switches begin with "/"; the layer reads a "/" anywhere else as a directory separator,
  // so "dir/pack" and "D:/down/pack" are archive names.
  GuiString name = argument;
  if (text.front() == '/') {
    if (const Switch* s = MatchingSwitch(SwitchKey(text))) {
      s->apply(text);
      return;
    }
    if (text.find('/', 1) == std::string::npos) return;  // an unknown switch
    // "/home/ann/Downloads/pack.zip": the host's path names the file of its drive path.
    std::string drivePath;
    if (!Os2PathFromHost(text, drivePath)) {
      RefuseArchive(text, ReasonOfUnusableName(text, true));
      return;
    }
    name = drivePath.c_str();
  }
  ArchiveToOpen = GuiQueryFullName(name);
  if (ArchiveToOpen.isNothing())
    RefuseArchive(text, ReasonOfUnusableName(text));
  else
    CommandLineArchiveRefusal = "";
}

void ReadCommandLine() {
  const SHORT count = GuiArgCount();
  for (SHORT i = 1; i < count; ++i) ReadCommandLineArgument(GuiCommand(i));
}

void AddZipExtension() {
  if (ArchiveToOpen.isNothing() || GuiTrim(ArchiveToOpen) == GuiString("")) return;
  if (GuiInStr(ArchiveToOpen, ".", 0) < 0) ArchiveToOpen += ".zip";
}
