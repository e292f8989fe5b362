// Extensions of the layer for its own folders and for tests: the meeting point of
// OS/2 names and host names. The program's own code does not use them.
#pragma once
#include <string>
#include "base.h"

// Host path of an OS/2 name. Relative names are taken against the current drive and
// its current directory; each component is found without regard to case when no exact
// match exists. With forCreate, a last component that does not exist keeps its case.
APIRET Os2HostPath(PCSZ os2Name, std::string& hostPath, bool forCreate = false);

// OS/2 name ("X:\dir\name") of a host path, by the drive whose root is its longest
// prefix; false when no drive holds it or a component cannot be carried by OS/2.
bool Os2PathFromHost(const std::string& hostPath, std::string& os2Name);

// Reads HOME and OS2_DRIVES again and resets the current drive and directories from
// the host's working directory (for tests that set up a drive table of their own).
void Os2ReloadDriveTable();

// Takes the environment's snapshot again (for tests that change variables after the
// layer has read them).
void Os2ReloadEnvironment();

// The hard-error setting last given to DosError.
unsigned long Os2QueryHardErrorSetting();

// The host locale as OS/2 country information (also the source of "PM_National").
void Os2HostCountry(struct COUNTRYINFO* info);

// The last bytes (up to 8 KiB) the session wrote to its terminal; false when no session
// of that id runs (declared with the layer's sessions).
bool Os2SessionOutput(ULONG idSession, std::string& output);

// The window system's session windows: a session of a text-mode program starts (with its
// title and whether it shows) or ends. One watcher; it is called on the layer's own
// threads and must not block.
typedef void (*PFNOS2SESSIONWATCH)(ULONG idSession, const char* title, bool visible, bool started);
void Os2SetSessionWatcher(PFNOS2SESSIONWATCH watch);
