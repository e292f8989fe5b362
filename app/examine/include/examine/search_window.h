// The search window SearchFrame (template 3130): the drives to search, the archives found
// on them (ThdZipList walks the drives and sorts the found lines), and Open and Delete for
// the archive chosen. It stands beside the main window, which stays usable.
#pragma once
#include <string>
#include <vector>

#include "os2.h"

MRESULT SearchFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
// Runs the search window modally without an owner window.
void RunSearchFrame();
void ThdZipList();

// The found lines of the last finished search, in the order the walk found them; a
// re-sort orders these again, Delete takes its archive out of them.
const std::vector<std::string>& SearchFoundLines();
