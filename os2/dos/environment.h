// The process environment in OS/2 form: one block "NAME=VALUE" NUL ... NUL NUL taken
// from the host environment on first use.
#pragma once
#include <string>

namespace os2 {

// The block (pib_pchenv). It stays valid for the life of the process.
const char* EnvironmentBlock();

// Takes the snapshot again from the host environment and the drive table as they are
// now (for tests that set up their own). Earlier blocks stay readable.
void ReloadEnvironment();

// The OS/2 form of a host list of directories "/a:/b": each directory a drive holds
// as "X:\a", joined by ";". Entries already in OS/2 form ("X:\a") are kept; relative
// host directories and those no drive holds are left out.
std::string Os2DirectoryList(const std::string& list, char hostSeparator);

}  // namespace os2
