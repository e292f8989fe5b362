// The host folders of the desktop objects.
#pragma once
#include <string>
#include <vector>

namespace os2::shell {

// The user's desktop: XDG_DESKTOP_DIR from the environment, else from
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else ~/Desktop.
std::string DesktopDir();

// Where launchers are made known to the desktop: $XDG_DATA_HOME/applications, else
// ~/.local/share/applications.
std::string ApplicationsDir();

// The file of the user's file-type associations: $XDG_CONFIG_HOME/mimeapps.list, else
// ~/.config/mimeapps.list.
std::string MimeAppsFile();

// The folders searched for the desktop's file-type choices, most important first: the
// user's and the system's configuration folders (XDG_CONFIG_HOME, XDG_CONFIG_DIRS) and
// the application folders of the data folders (XDG_DATA_HOME, XDG_DATA_DIRS), each
// without a trailing "/".
std::vector<std::string> ConfigDirs();
std::vector<std::string> ApplicationDirs();

}  // namespace os2::shell
