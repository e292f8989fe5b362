// Desktop entry files (the host's launchers) written for program objects and folders.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace os2::shell {

// The key that marks a desktop entry as made by the layer; its value is the class.
inline constexpr std::string_view kObjectMarkKey = "X-OS2-Object";
// The key of a launcher naming its copy among the desktop's applications.
inline constexpr std::string_view kApplicationKey = "X-OS2-Application";

// A value of the "string" type: "\" as "\\", line ends and tabs escaped, a leading
// blank as "\s".
std::string EscapeEntryValue(std::string_view value);

// One argument of an Exec line before the value escaping: quoted when it holds a
// reserved character, with ", `, $ and \ escaped inside the quotes; "%" doubled.
std::string QuoteExecArgument(std::string_view argument);

// The Exec value (escaped for the file) of a program and its arguments; field codes
// given in fieldCodes ("%f") follow unquoted.
std::string ExecValue(const std::vector<std::string>& argv, std::string_view fieldCodes = "");

// Media types of an association filter ("*.zip,*.ZIP" gives "application/zip;"); file
// types without a known type are left out.
std::string MimeTypesOf(std::string_view filter);

struct DesktopEntry {
  std::string type;  // "Application" or "Directory"
  std::string name;
  std::string exec;  // already the escaped Exec value
  std::string path;
  std::string icon;
  std::string mimeTypes;
  std::string objectClass;
  std::string application;  // file name of the copy among the applications
};

// The text of the file.
std::string DesktopEntryText(const DesktopEntry& entry);

// The value of a key of the main group in a file's text; "" when it is absent.
std::string EntryValue(std::string_view text, std::string_view key);

}  // namespace os2::shell
