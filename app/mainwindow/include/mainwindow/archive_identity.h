// The archive file that the main list shows, as it was when its listing was taken. A
// command that reads or changes the archive for the user first makes sure that the file of
// that name is still the one listed: another program may have put another archive in its
// place meanwhile, whose members the list does not show.
#pragma once
#include "gui/string.h"

// Keeps what tells CurrentArchive's file from any other, as the open is about to list it
// (on the open's thread); an archive that cannot be read keeps nothing.
void MainRememberListedArchive();
// Whether CurrentArchive names the listed archive and the file of that name is no longer
// the one listed (another file took its name, or it was written since). False when nothing
// was kept for that name, and when no file has the name now.
bool MainListedArchiveChanged();
// Before a command on the listed archive: when it changed on disk, a box says so and the
// archive is opened again in place of the command; true then.
bool MainReopenIfArchiveChanged();
// Whether both names reach one file (through links, in another case or on another drive);
// false when either reaches none.
bool NamesReachOneFile(const GuiString& a, const GuiString& b);
