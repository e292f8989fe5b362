// The host folders of the desktop objects.
#pragma once
#include <string>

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

}  // namespace os2::shell
