// DosQueryPathInfo, DosSetPathInfo and DosEnumAttribute: status, full names and extended
// attributes of files named by path (and, for the enumeration, by handle); and the
// identity of the file a name reaches.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "dos/drive_table.h"
#include "dos/ea.h"
#include "dos/file_status.h"
#include "dos/handle_table.h"
#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "os2/dosfile.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace os2 {
namespace {

// A file named by the caller, found on the host, with the name that decides "hidden".
struct NamedFile {
  std::string hostPath;
  std::string name;  // last component; "" at a drive root
};

// The null test comes first because ResolveOs2Name takes a string_view, which must not be built
// from a null pointer.
APIRET FindFile(PCSZ os2Name, NamedFile& out) {
  if (!os2Name) return ERROR_INVALID_PARAMETER;
  ResolvedName resolved;
  if (APIRET rc = ResolveOs2Name(os2Name, resolved); rc != NO_ERROR) return rc;
  out.hostPath = std::move(resolved.hostPath);
  out.name = resolved.components.empty() ? std::string() : resolved.components.back();
  return NO_ERROR;
}

// The full OS/2 name of a name: drive and current directory filled in, "." and ".."
// folded (never above the root), whether the file exists or not. Wildcards may stand
// in the name.
APIRET FullName(PCSZ name, std::string& out) {
  Os2Name parsed;
  if (APIRET rc = SplitOs2Name(name, parsed, true); rc != NO_ERROR) return rc;
  DriveTable& table = DriveTable::Instance();
  // SplitOs2Name leaves drive 0 when the name gives none.
  const int drive = parsed.drive ? parsed.drive : table.CurrentDrive();
  std::optional<DriveEntry> entry = table.Drive(drive);
  if (!entry) return ERROR_INVALID_DRIVE;
  std::vector<std::string> components;
  // A relative name starts from the current directory of its own drive, even when another drive is
  // current. The table keeps host names there, so each is turned into drive form to match the
  // parsed components.
  if (!parsed.absolute)
    for (const std::string& c : entry->currentDir) components.push_back(Os2NameOfHost(c));
  // With C:\a\b current, "..\c" starts as {a, b}, loses b and gains c, giving "C:\a\c". At the
  // root ".." finds nothing to pop and is dropped.
  for (auto& c : parsed.components) {
    if (c == "..") {
      if (!components.empty()) components.pop_back();
    } else if (c != ".") {
      components.push_back(std::move(c));
    }
  }
  out = JoinOs2Name(drive, components);
  // SplitOs2Name limits the name as given, but the current directory can lengthen it, so the
  // joined result is measured again.
  return out.size() > kMaxPathChars ? ERROR_FILENAME_EXCED_RANGE : NO_ERROR;
}

// Fills the matching level 3 structure through FillStatus, copies it field by field and adds
// cbList, the attributes' size as an FEA2LIST. The caller's buffer is written only once everything
// has succeeded.
template <typename Status4, typename Status3>
APIRET StatusWithEaSize(const NamedFile& file, const HostStatus& st, PVOID buf, ULONG cb) {
  if (cb < sizeof(Status4)) return ERROR_BUFFER_OVERFLOW;
  std::vector<Ea> eas;
  if (APIRET rc = ReadEas(EaFile::Path(file.hostPath), eas); rc != NO_ERROR) return rc;
  Status3 s3;
  FillStatus(st, file.name, s3);
  Status4 s4{};
  s4.fdateCreation = s3.fdateCreation;
  s4.ftimeCreation = s3.ftimeCreation;
  s4.fdateLastAccess = s3.fdateLastAccess;
  s4.ftimeLastAccess = s3.ftimeLastAccess;
  s4.fdateLastWrite = s3.fdateLastWrite;
  s4.ftimeLastWrite = s3.ftimeLastWrite;
  s4.cbFile = s3.cbFile;
  s4.cbFileAlloc = s3.cbFileAlloc;
  s4.attrFile = s3.attrFile;
  s4.cbList = ULONG(Fea2ListSize(eas));
  std::memcpy(buf, &s4, sizeof s4);
  return NO_ERROR;
}

// Reads the byte count that opens a GEA2LIST or FEA2LIST. It is copied out because the caller's
// list need not be aligned.
ULONG ListLength(const void* list) {
  ULONG cbList;
  std::memcpy(&cbList, list, sizeof cbList);
  return cbList;
}

// FIL_QUERYEASFROMLIST: each EA of the GEA2LIST, by the name asked for, into the
// FEA2LIST; an absent one with no value.
APIRET QueryEasFromList(const NamedFile& file, PVOID buf, ULONG cb) {
  if (cb < sizeof(EAOP2)) return ERROR_BUFFER_OVERFLOW;
  EAOP2 op;
  std::memcpy(&op, buf, sizeof op);
  if (!op.fpGEA2List || !op.fpFEA2List) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> names;
  APIRET rc = ParseGea2List(op.fpGEA2List, ListLength(op.fpGEA2List), names, &op.oError);
  std::vector<Ea> eas;
  // The first failure ends the loop and skips the build below.
  for (size_t i = 0; rc == NO_ERROR && i < names.size(); ++i) {
    bool found = false;
    Ea ea{names[i], {}};
    // The found flag is not tested: an absent attribute still takes its place in the result, in
    // the order asked for.
    rc = FindEa(EaFile::Path(file.hostPath), ea.name, found, ea.value);
    eas.push_back(std::move(ea));
  }
  if (rc == NO_ERROR) rc = BuildFea2List(eas, op.fpFEA2List, ListLength(op.fpFEA2List));
  // Copied back on failure too, so that an oError set while parsing reaches the caller.
  std::memcpy(buf, &op, sizeof op);
  return rc;
}

// Reduces both levels to a FILESTATUS3 for ApplyStatus.
APIRET SetStandard(const NamedFile& file, ULONG level, PVOID buf, ULONG cb) {
  FILESTATUS3 fs;
  if (level == FIL_STANDARD) {
    if (cb < sizeof fs) return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(&fs, buf, sizeof fs);
  } else {
    FILESTATUS3L wide;
    if (cb < sizeof wide) return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(&wide, buf, sizeof wide);
    // The order must follow FILESTATUS3's members. The two zeros stand in for the file sizes, so
    // the wide sizes are not carried over.
    fs = FILESTATUS3{wide.fdateCreation,
                     wide.ftimeCreation,
                     wide.fdateLastAccess,
                     wide.ftimeLastAccess,
                     wide.fdateLastWrite,
                     wide.ftimeLastWrite,
                     0,
                     0,
                     wide.attrFile};
  }
  return ApplyStatus(file.hostPath, fs);
}

APIRET SetEas(const NamedFile& file, PVOID buf, ULONG cb) {
  if (cb < sizeof(EAOP2)) return ERROR_INSUFFICIENT_BUFFER;
  EAOP2 op;
  std::memcpy(&op, buf, sizeof op);
  if (!op.fpFEA2List) return ERROR_INVALID_PARAMETER;
  // The attribute list is applied from the local copy of the EAOP2, which goes back to the caller
  // whatever the result.
  APIRET rc = WriteEaop2(EaFile::Path(file.hostPath), op);
  std::memcpy(buf, &op, sizeof op);
  return rc;
}

// DENA2 records (FEA2 without the value) of eas[first..], as many as *count asks and
// the buffer holds; entries 4-byte aligned and chained.
APIRET FillDena2(const std::vector<Ea>& eas, size_t first, unsigned char* out, ULONG cb,
                 ULONG& count) {
  // Link to the next record (4 bytes), flags (1), name length (1) and value length (2); the name
  // and its NUL follow.
  constexpr size_t kFixed = 8;
  ULONG written = 0;
  size_t offset = 0, previous = 0;
  for (size_t i = first; i < eas.size() && written < count; ++i) {
    const Ea& ea = eas[i];
    const size_t size = kFixed + ea.name.size() + 1;
    // A first record that does not fit is an error and leaves count unchanged; a later one just
    // ends the list early.
    if (offset + size > cb) {
      if (written == 0) return ERROR_BUFFER_OVERFLOW;
      break;
    }
    const ULONG next = 0;
    const USHORT cbValue = static_cast<USHORT>(ea.value.size());
    std::memcpy(out + offset, &next, 4);
    out[offset + 4] = 0;
    out[offset + 5] = static_cast<unsigned char>(ea.name.size());
    std::memcpy(out + offset + 6, &cbValue, 2);
    std::memcpy(out + offset + kFixed, ea.name.c_str(), ea.name.size() + 1);
    // Each record is written with link 0, which marks the last one. Only when another follows is
    // the earlier link patched to the distance between them.
    if (written) {
      const ULONG link = ULONG(offset - previous);
      std::memcpy(out + previous, &link, 4);
    }
    previous = offset;
    // A four-letter name takes 8 + 4 + 1 = 13 bytes, so the next record starts at 16.
    offset = (offset + size + 3) & ~size_t(3);
    ++written;
  }
  // Starting past the last attribute gives count 0 with NO_ERROR, which tells the caller that the
  // enumeration is over.
  count = written;
  return NO_ERROR;
}

}  // namespace
}  // namespace os2

APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
  using namespace os2;
  if (!pszPathName || !pInfoBuf) return ERROR_INVALID_PARAMETER;
  // Answered before any file lookup, since the name need not exist and may hold wildcards.
  if (ulInfoLevel == FIL_QUERYFULLNAME) {
    std::string full;
    if (APIRET rc = FullName(pszPathName, full); rc != NO_ERROR) return rc;
    if (full.size() + 1 > cbInfoBuf) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pInfoBuf, full.c_str(), full.size() + 1);
    return NO_ERROR;
  }
  if (ulInfoLevel != FIL_STANDARD && ulInfoLevel != FIL_STANDARDL &&
      ulInfoLevel != FIL_QUERYEASIZE && ulInfoLevel != FIL_QUERYEASIZEL &&
      ulInfoLevel != FIL_QUERYEASFROMLIST)
    return ERROR_INVALID_LEVEL;
  NamedFile file;
  if (APIRET rc = FindFile(pszPathName, file); rc != NO_ERROR) return rc;
  HostStatus st;
  // Also makes a missing file fail here for the attribute levels, before their lists are looked
  // at.
  if (int err = StatHostPath(file.hostPath, st)) return ApiretFromErrno(err);
  switch (ulInfoLevel) {
    case FIL_QUERYEASIZE:
      return StatusWithEaSize<FILESTATUS4, FILESTATUS3>(file, st, pInfoBuf, cbInfoBuf);
    case FIL_QUERYEASIZEL:
      return StatusWithEaSize<FILESTATUS4L, FILESTATUS3L>(file, st, pInfoBuf, cbInfoBuf);
    case FIL_QUERYEASFROMLIST:
      return QueryEasFromList(file, pInfoBuf, cbInfoBuf);
    // Only FIL_STANDARD and FIL_STANDARDL get here, as the level was checked above.
    default:
      return StatusToBuffer(st, file.name, ulInfoLevel, pInfoBuf, cbInfoBuf);
  }
}

// Two names that reach the same file give equal volume and file numbers. On failure identity is
// left untouched.
APIRET Os2QueryFileIdentity(PCSZ os2Name, Os2FileIdentity& identity) {
  using namespace os2;
  NamedFile file;
  if (APIRET rc = FindFile(os2Name, file); rc != NO_ERROR) return rc;
  struct statx sx;
  // Flags 0 make statx follow symbolic links, so the identity is that of the target.
  if (statx(AT_FDCWD, file.hostPath.c_str(), 0, STATX_BASIC_STATS, &sx) != 0)
    return ApiretFromErrno(errno);
  identity.volume = ULONGLONG(makedev(sx.stx_dev_major, sx.stx_dev_minor));
  identity.file = sx.stx_ino;
  identity.size = sx.stx_size;
  identity.writtenSeconds = sx.stx_mtime.tv_sec;
  identity.writtenNanoseconds = sx.stx_mtime.tv_nsec;
  return NO_ERROR;
}

APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf,
                      ULONG flOptions) {
  using namespace os2;
  if (!pszPathName || !pInfoBuf || (flOptions & ~ULONG(DSPI_WRTTHRU)))
    return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != FIL_STANDARD && ulInfoLevel != FIL_STANDARDL && ulInfoLevel != FIL_QUERYEASIZE)
    return ERROR_INVALID_LEVEL;
  NamedFile file;
  if (APIRET rc = FindFile(pszPathName, file); rc != NO_ERROR) return rc;
  // For setting, this level takes an EAOP2 whose FEA2LIST holds the attributes to write, not a
  // status structure.
  if (ulInfoLevel == FIL_QUERYEASIZE) return SetEas(file, pInfoBuf, cbInfoBuf);
  return SetStandard(file, ulInfoLevel, pInfoBuf, cbInfoBuf);
}

// *pulCount is the number of records wanted on entry and the number returned on exit; the next
// call starts at ulEntry plus that number. The attributes are read afresh each time, so positions
// can shift if the set changes between calls.
APIRET DosEnumAttribute(ULONG ulRefType, PVOID pvFile, ULONG ulEntry, PVOID pvBuf, ULONG cbBuf,
                        PULONG pulCount, ULONG ulInfoLevel) {
  using namespace os2;
  if (ulInfoLevel != ENUMEA_LEVEL_NO_VALUE) return ERROR_INVALID_LEVEL;
  // Entries count from 1; refusing 0 keeps ulEntry - 1 below from wrapping around.
  if (!pvFile || !pvBuf || !pulCount || ulEntry == 0) return ERROR_INVALID_PARAMETER;
  std::vector<Ea> eas;
  APIRET rc = NO_ERROR;
  if (ulRefType == ENUMEA_REFTYPE_PATH) {
    NamedFile file;
    if (rc = FindFile(static_cast<PCSZ>(pvFile), file); rc != NO_ERROR) return rc;
    rc = ReadEas(EaFile::Path(file.hostPath), eas);
  } else if (ulRefType == ENUMEA_REFTYPE_FHANDLE) {
    HFILE handle;
    // For this reference type pvFile points to the handle, rather than being a name.
    std::memcpy(&handle, pvFile, sizeof handle);
    const int fd = HostDescriptorOf(handle);
    if (fd < 0) return ERROR_INVALID_HANDLE;
    rc = ReadEas(EaFile::Descriptor(fd), eas);
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  if (rc != NO_ERROR) return rc;
  return FillDena2(eas, ulEntry - 1, static_cast<unsigned char*>(pvBuf), cbBuf, *pulCount);
}
