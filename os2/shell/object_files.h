// The host files of the desktop objects: a folder is a directory holding a ".directory"
// entry that marks it (and gives its icon), a program object a launcher file marked the
// same way (with a copy among the desktop's applications), a shadow a symbolic link.
#pragma once
#include <sys/types.h>

#include <string>

#include "shell/desktop_entry.h"

namespace os2::shell {

enum class ObjectKind { None, Folder, Program, Shadow, Foreign };

// What is at a host path (never following a final link).
ObjectKind KindAt(const std::string& hostPath);

// Makes the folder's directory when it is missing and writes its marker.
bool WriteFolder(const std::string& hostPath, const std::string& icon);
// Writes the launcher at hostPath and its copy among the applications (entry.application).
bool WriteLauncher(const std::string& hostPath, const DesktopEntry& entry);
// Makes or replaces the link at hostPath.
bool WriteShadow(const std::string& hostPath, const std::string& target);

// Writes the file through a new one beside it that replaces it in one step.
bool WriteFileAtomically(const std::string& path, const std::string& text, mode_t mode);

// Removes an object the layer made: a folder with every object in it (links are
// removed, never followed; what the layer did not make stays, and with it the folder).
// True when the object is gone.
bool RemoveObject(const std::string& hostPath);

}  // namespace os2::shell
