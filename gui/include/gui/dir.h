// Directory, drive, attribute and path statements: find files, delete them, create and
// remove directories, change the current drive and directory, read and set attributes,
// and split paths. They answer the codes of gui/file.h or Nothing, never a message.
#pragma once
#include "gui/file.h"
#include "gui/string.h"
#include "os2.h"

// Runtime attribute bits.
inline constexpr USHORT GuiAttrArchive = 1;
inline constexpr USHORT GuiAttrDirectory = 2;
inline constexpr USHORT GuiAttrSystem = 4;
inline constexpr USHORT GuiAttrHidden = 8;
inline constexpr USHORT GuiAttrReadOnly = 16;

// The state of one GuiDir search: the wanted OS/2 attribute bits and the find handle.
struct GuiDirSearch {
  ULONG wanted;
  HDIR handle;
};

// The first name (no path) matching the pattern. With attribute bits, an entry is taken
// when it has at least one of them; with 0, when it is not a directory. The search state
// is set when a name was found, else null.
GuiString GuiDir(const GuiString& pattern, USHORT bits, GuiDirSearch** search);
// The next matching name, Nothing at the end (the search stays open).
GuiString GuiDirNext(GuiDirSearch* search);
void GuiDirClose(GuiDirSearch* search);

// Deletes a file, clearing its hidden and read-only attributes first. A symbolic link is
// removed itself; its target is left alone.
GuiFileErrorCode GuiKill(const GuiString& name);
// Creates one directory: 0 also when it exists, 4 when a file has the name.
GuiFileErrorCode GuiMkDir(const GuiString& directory);
// Creates every missing level of the path. Each "/" of the caller's text becomes "\".
GuiFileErrorCode GuiMkDirPath(GuiString& path);
// Removes one empty directory.
GuiFileErrorCode GuiRmDir(const GuiString& directory);
// Removes the directory with everything in it, however deep it goes. Symbolic links are
// removed as files and never followed, so nothing outside the directory is touched; a
// folder inside that its owner may not read, change or enter is given those bits. Stops at
// the first error.
GuiFileErrorCode GuiRmDirTree(const GuiString& directory);

// Makes the drive of the path's first letter current.
GuiFileErrorCode GuiChDrive(const GuiString& path);
// GuiChDrive of the first argument, then the directory becomes current on its drive.
GuiFileErrorCode GuiChDir(const GuiString& drivePath, const GuiString& directory);
// The current drive as "X:".
GuiString GuiCurDrive();
// The current directory of the path's drive as "X:\dir"; Nothing when it cannot be asked.
GuiString GuiCurDir(const GuiString& path);
// The letters of all drives that exist, in order ("ACD").
GuiString GuiDriveList();

GuiFileErrorCode GuiGetAttr(const GuiString& name, USHORT* bits);
// Replaces the attributes by the given bits (the directory bit cannot be changed).
GuiFileErrorCode GuiSetAttr(const GuiString& name, USHORT bits);

// The full name of a path (at most 260 characters), or Nothing.
GuiString GuiQueryFullName(const GuiString& path);
// "X:" of the path (of its full name when it does not start with one), or Nothing.
GuiString GuiPathDrive(const GuiString& path);
// The directory part without the drive, up to and including its last separator:
// "C:\a\b\f.txt" gives "\a\b\". Nothing when there is none or no full name can be made.
GuiString GuiPathDirectory(const GuiString& path);
// The text after the last "/", ":" or "\" (the whole text when there is none).
GuiString GuiPathFileName(const GuiString& path);
// The file name cut at its last ".".
GuiString GuiPathBaseName(const GuiString& path);
// The text after the last "." anywhere in the path, or Nothing when it has none.
GuiString GuiPathExtension(const GuiString& path);
