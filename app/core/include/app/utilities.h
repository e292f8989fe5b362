// Path, drive, program and file utilities of the application core. None of them throws
// or reports anything to the user: each answers a small code, Nothing, "" or 0. Each one
// stores its name in CurrentRoutine while it runs and writes its argument to the trace log.
#pragma once
#include "gui/string.h"
#include "os2.h"

// Splits the path into SplitDrive ("X:", upper case), SplitDirectory (up to and including
// the last separator), SplitName (without extension) and SplitExtension (without the dot,
// Nothing without a "."). A blank path sets all four to "". A path without a drive is
// taken against the current drive and directory.
void SplitPath(const GuiString& path);

// Makes the path's drive and then its directory current: 0 when done, 1 for a blank path,
// else the runtime file code. The drive stays changed when only the directory fails.
LONG ChangeDirectory(const GuiString& path);
// Makes the drive of the path's first letter current: 0 when done, -3 for a blank path,
// else the runtime file code.
LONG ChangeDrive(const GuiString& path);
// Creates every missing level of the path ("/" read as "\"): the path (with "\" for "/")
// when every level exists afterwards, "" when it is Nothing, "" or a level cannot be made.
GuiString CreatePath(const GuiString& path);
// The absolute directory form of the path, without a final "\" except at a drive root
// ("X:\"); a relative path is taken against the current drive and directory. The
// directory need not exist. Nothing when no full name can be made.
GuiString FullPath(const GuiString& path);

// 0 when the name (as given) is an existing file or a directory with further attributes;
// -2 when it is blank, missing or a plain directory.
LONG QueryExists(const GuiString& name);
// Non-zero exactly when QueryExists answers 0.
LONG FileDoesExist(const GuiString& name);
// -3 for a blank path, else the DosQueryPathInfo code for the trimmed path (0 = exists).
LONG QueryPathExists(const GuiString& path);
// Looks for the program in the current directory, then along PATH: 0 when found and not a
// plain directory; -3 for a blank name or a directory; else the DosSearchPath code.
LONG SearchPath(const GuiString& name);
// The full name SearchPath finds, "" in every other case.
GuiString SearchPathResult(const GuiString& name);
// Deletes an entry of TempFiles: a file, or a folder the program made for a file of its own
// (a viewed member's copy), which goes with what it holds. A link goes itself.
void DeleteTempFile(const GuiString& entry);
// The file's size in bytes; 0 for a blank or missing name.
LONGLONG QueryFileSize(const GuiString& name);
// The file's last-write date and time as text in the user's country format
// ("PM_National" of the user profile): the date, a blank and the time; "" when the
// file cannot be queried.
GuiString QueryFileDateTime(const GuiString& name);

// Runs the command line through the command processor COMSPEC names and answers its
// result (-1 when it could not be started). The current directory is handed to the
// child at the call.
LONG System(const GuiString& command);

// Whether the text is Nothing, empty or only blanks (a plain test: no trace, no routine).
bool IsBlank(const GuiString& text);
