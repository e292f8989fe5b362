// Profile statements: open and close a private profile, read an entry that holds a list
// of texts, write binary data, delete a key, and list the key names of an application.
// Failures answer -1, 0 (no handle) or Nothing, never a message.
#pragma once
#include "gui/string.h"
#include "os2.h"

// The profile file's handle, 0 when it cannot be opened.
HINI GuiProfileOpen(const GuiString& fileName);
SHORT GuiProfileClose(HINI profile);

// Reads an entry whose data is a sequence of NUL-ended texts into texts[0], texts[1], ...,
// at most n of them, up to the first empty text or the end of the data. Elements beyond
// the texts found keep their values. 0, or -1 when the entry cannot be read.
LONG GuiProfileReadList(HINI profile, const GuiString& application, const GuiString& key,
                        GuiString* texts, SHORT n);
// Writes size x count bytes of data as the key's value; 0, or -1 on failure.
LONG GuiProfileWriteData(HINI profile, const GuiString& application, const GuiString& key,
                         const void* data, USHORT elementSize, USHORT elementCount);
// Deletes one key; 0, or -1 on failure.
LONG GuiProfileDeleteKey(HINI profile, const GuiString& application, const GuiString& key);
// The key names of the application separated by tabs (none after the last), or Nothing
// when it has no keys.
GuiString GuiProfileKeys(HINI profile, const GuiString& application);
