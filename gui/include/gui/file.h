// File statements: open a file by a numeric mode code, read characters and lines, print
// texts and lines, test for the end, close; and the file-level statements length, exists,
// rename and copy. None of them throws or shows anything: each answers a small code.
#pragma once
#include <cstdio>

#include "gui/string.h"
#include "os2.h"

// The small codes of the file, directory, attribute, extended-attribute and profile
// statements.
enum GuiFileErrorCode : LONG {
  GuiFileOk = 0,
  GuiFileNotOpen = 1,       // not an open GuiFile
  GuiFileAccessDenied = 2,  // access denied or sharing violation
  GuiFileDriveLocked = 3,
  GuiFileWrongKind = 4,  // access denied while copying; a file where a directory is wanted
  GuiFilePathNotFound = 5,
  GuiFileNotFound = 6,
  GuiFileNoMemory = 8,
  GuiFileInvalidMode = 13,
  GuiFileExists = 14,  // the name is already taken
  GuiFileDiskFull = 16,
  GuiFileOtherError = 18,
  GuiFileEndOfFile = 19,
  GuiFileReadError = 20,
  GuiFileBufferOverflow = 21,
  GuiFileNoSuchEA = 23,     // no such extended attribute, or an invalid attribute name
  GuiFileFewerValues = 24,  // an extended attribute holds fewer values than asked for
  GuiFileWrongType = 25,    // an extended attribute value of the wrong type
};

// Mode codes of GuiFileOpen: the access in the low bits, then text or binary.
inline constexpr LONG GuiFileModeRead = 0x00;
inline constexpr LONG GuiFileModeWrite = 0x01;  // create or truncate
inline constexpr LONG GuiFileModeAppend = 0x03;
inline constexpr LONG GuiFileModeUpdate = 0x04;  // read and write an existing file
inline constexpr LONG GuiFileModeAppendRead = 0x06;
inline constexpr LONG GuiFileModeWriteRead = 0x0C;  // create or truncate, then read too
inline constexpr LONG GuiFileModeBinary = 0x10;
inline constexpr LONG GuiFileModeText = 0x20;

// The open-file record. A pointer that is not one of the live records, or whose record
// does not hold the magic word, is not an open file.
struct GuiFile {
  ULONG magic;  // GuiFileMagic while open (tested as a 16-bit value)
  FILE* stream;
  ULONG mode;  // the mode code after adjustment (text bit added when neither was given)
};
inline constexpr ULONG GuiFileMagic = 4043;

GuiFileErrorCode GuiFileOpen(const GuiString& name, LONG mode, GuiFile** file);
GuiFileErrorCode GuiFileClose(GuiFile* file);
bool GuiFileEof(GuiFile* file);

// Reads n characters into buffer. In text mode each character may be followed by one
// comma, which is consumed ("%c,"); in binary mode the n bytes are read in one block.
GuiFileErrorCode GuiFileRead(GuiFile* file, char* buffer, SHORT n);

// The next line without its line feed; Nothing at the end of the file or on any error.
GuiString GuiFileLineInput(GuiFile* file);
// Reads n lines into lines[0] to lines[n - 1]. At the end of the file before a line the
// answer is 19 and that element and the later ones stay as they were.
GuiFileErrorCode GuiFileReadLines(GuiFile* file, GuiString* lines, SHORT n);

// Writes at most width characters of the text (the whole text when width is 0 or less)
// and then the separator's first character (a NUL byte for ""; nothing for Nothing).
GuiFileErrorCode GuiFilePrint(GuiFile* file, const GuiString& text, SHORT width = 0,
                              const GuiString& separator = GuiString());
// GuiFilePrint for n texts; widths may be null.
GuiFileErrorCode GuiFilePrintTexts(GuiFile* file, const GuiString* texts, const SHORT* widths,
                                   SHORT n, const GuiString& separator);
// Writes the text and a line end.
GuiFileErrorCode GuiFilePrintLine(GuiFile* file, const GuiString& text);
// GuiFilePrintLine for each of n texts, stopping at the first stream error.
GuiFileErrorCode GuiFilePrintLines(GuiFile* file, const GuiString* texts, SHORT n);

// Flushes every open stream, then answers the file's size (64-bit: sizes of 4 GiB and
// more are real).
GuiFileErrorCode GuiFileLen(const GuiString& name, LONGLONG* length);
bool GuiPathExists(const GuiString& name);
GuiFileErrorCode GuiRename(const GuiString& oldName, const GuiString& newName);

// Option bits of GuiFileCopy.
inline constexpr ULONG GuiCopyAppend = 1;
inline constexpr ULONG GuiCopyReplace = 2;
inline constexpr ULONG GuiCopyFailEAs = 4;
GuiFileErrorCode GuiFileCopy(const GuiString& source, const GuiString& target, ULONG options);

// The code of a stream's state (end of file 19, no error 0), or of the last C runtime
// error when the stream is null or has its error indicator set.
GuiFileErrorCode GuiFileErrorFromErrno(FILE* stream);
// The code of a control-program return code.
GuiFileErrorCode GuiFileErrorFromRc(APIRET rc);
