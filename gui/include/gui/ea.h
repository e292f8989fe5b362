// Extended attributes and file dates: single extended attributes of a file read by name
// and decoded into typed values, and the date and time of a file's last access, creation
// and last write (the desktop's date attributes first, then the file system's stamps).
#pragma once
#include <cstddef>
#include <vector>

#include "gui/file.h"
#include "gui/string.h"
#include "os2.h"

// Value kinds, from the attribute's type (for a multi-value attribute, its element type),
// and what each stores into one element of the caller's array.
enum GuiEAKind : LONG {
  GuiEAByte = 0,      // binary with items of 1 byte: BYTE
  GuiEAWord = 1,      // binary with items of 2 bytes: USHORT
  GuiEALong = 2,      // binary with items of 4 bytes: ULONG
  GuiEALongPair = 3,  // binary with items of 8 bytes: two ULONGs
  GuiEAText = 4,      // text: GuiString
  GuiEAOther = 6,     // any other type; never matches a request
};

// The raw value (type word, then its data) of the attribute whose name equals the given
// one without regard to case. 0, 23 (no such attribute, or it could not be read) or 8.
GuiFileErrorCode GuiReadEA(const GuiString& fileName, const GuiString& attributeName,
                           std::vector<BYTE>* value);

// Decodes the first n values of a raw attribute value of the wanted kind into values (an
// array of the kind's element type). Every length and count is checked against the real
// size: a value that runs short of them answers 20 and leaves the array as it was. A value
// of another kind answers 25, one with fewer than n values 24, a text that cannot be
// copied 8.
GuiFileErrorCode GuiDecodeEABytes(const BYTE* value, size_t size, void* values, LONG kind, LONG n);

// GuiReadEA, then GuiDecodeEABytes of its value.
GuiFileErrorCode GuiDecodeEAValue(const GuiString& fileName, const GuiString& attributeName,
                                  void* values, LONG kind, LONG n);
// The attribute as one text; Nothing on any failure.
GuiString GuiReadTextEA(const GuiString& fileName, const GuiString& attributeName);

// Kinds of GuiFileDateTime.
enum GuiFileStamp : LONG {
  GuiStampAccessDate = 0,
  GuiStampAccessTime = 1,
  GuiStampCreateDate = 2,
  GuiStampCreateTime = 3,
  GuiStampWriteDate = 4,
  GuiStampWriteTime = 5,
};

// A date as year, month, day or a time as hours, minutes, seconds. Access and creation
// come from the ".jot%..." date attributes when the file has them. A kind above 5 answers
// 0 and leaves the three values unchanged.
GuiFileErrorCode GuiFileDateTime(const GuiString& fileName, LONG kind, USHORT* a, USHORT* b,
                                 USHORT* c);
// The last-write date and time.
GuiFileErrorCode GuiFileDate(const GuiString& fileName, USHORT* year, USHORT* month, USHORT* day);
GuiFileErrorCode GuiFileTime(const GuiString& fileName, USHORT* hours, USHORT* minutes,
                             USHORT* seconds);
