// The status of a host file as OS/2 describes it: read-only is the lack of the owner's
// write bit, hidden a name starting with ".", archive always set, system for a host special
// file (a FIFO, socket or device), which no program can read as a file; the
// three dates are local FDATE/FTIME pairs (creation is the birth time where the file
// system keeps one, else the last write).
#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "os2/dosfile.h"

namespace os2 {

// What the layer takes from a host file's status.
struct HostStatus {
  bool isDirectory = false;
  bool isSpecial = false;  // neither a regular file, a directory nor a link
  unsigned mode = 0;  // host permission bits
  unsigned long long size = 0;
  unsigned long long allocated = 0;  // bytes the file takes on disk
  timespec lastWrite{};
  timespec lastAccess{};
  timespec creation{};
};

// Status of a host path, following symbolic links; a dangling link (or a loop of links)
// reads as an empty normal file with the link's own dates. 0 or the errno value.
int StatHostPath(const std::string& hostPath, HostStatus& out);
// The same for a path taken relative to an open host directory (AT_FDCWD for none).
int StatHostAt(int dirFd, const char* path, HostStatus& out);
// Status of an open host descriptor. 0 or the errno value.
int StatHostFd(int fd, HostStatus& out);

// The OS/2 attributes of a file with this status and this name (its last component;
// "" for a drive root, which is never hidden).
ULONG AttributesOf(const HostStatus& st, std::string_view name);

// A host time as a local OS/2 date and time: zero before 1980, the last representable
// moment after 2107.
void PackDateTime(const timespec& t, FDATE& date, FTIME& time);
// The host time of a local OS/2 date and time; false for a date or time that cannot be.
bool UnpackDateTime(FDATE date, FTIME time, timespec& out);
// Whether both words are zero (OS/2's "leave this date unchanged").
bool IsZeroDateTime(FDATE date, FTIME time);

// FIL_STANDARD sizes saturate at 0xFFFFFFFF; directories have size 0.
void FillStatus(const HostStatus& st, std::string_view name, FILESTATUS3& out);
void FillStatus(const HostStatus& st, std::string_view name, FILESTATUS3L& out);

// The status at level FIL_STANDARD or FIL_STANDARDL written into a caller's buffer of
// cb bytes: ERROR_INVALID_LEVEL for another level, ERROR_BUFFER_OVERFLOW when it does
// not fit. DosQueryPathInfo and DosQueryFileInfo both answer through it.
APIRET StatusToBuffer(const HostStatus& st, std::string_view name, ULONG level, PVOID buf,
                      ULONG cb);

// Applies the writable part of a FILESTATUS3 to a host path (following links): the
// read-only attribute through the owner's write bit (setting it clears every write bit,
// clearing it gives the owner's back), non-zero last-write and last-access dates to
// mtime and atime. Hidden, system, archive and the creation date change nothing.
// ERROR_INVALID_PARAMETER for an impossible date (then nothing is changed).
APIRET ApplyStatus(const std::string& hostPath, const FILESTATUS3& fs);

}  // namespace os2
