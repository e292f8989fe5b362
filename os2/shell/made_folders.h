// The host folders that the layer makes for the desktop objects: the desktop, the
// desktop's applications folder, and each missing folder above them. They are kept in the
// user profile, application "PM_Workplace:Folders", one key per host path with the
// folder's identity as its value, so that each goes again once it is empty and an object
// is destroyed: the host is left as the layer found it.
#pragma once
#include <string>

namespace os2::shell {

// Makes the folder and each missing folder above it, remembering those it made; true
// when the folder is there.
bool MakeFolders(const std::string& hostPath);

// Removes, deepest first, each remembered folder that is empty now, and forgets it; a
// folder that is gone, or that is no longer the folder made there, is forgotten and
// left alone.
void RemoveEmptyMadeFolders();

}  // namespace os2::shell
