// Directory, drive, attribute and path statements over the control program and the
// layer's C runtime.
#include "gui/dir.h"

#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "os2/crt.h"
#include "os2/host.h"

namespace {

constexpr USHORT kAttrNotSettable = GuiAttrDirectory;

struct AttrPair {
  USHORT runtime;
  ULONG os2;
};
constexpr AttrPair kAttrTable[] = {
    {GuiAttrArchive, FILE_ARCHIVED},  {GuiAttrDirectory, FILE_DIRECTORY},
    {GuiAttrSystem, FILE_SYSTEM},     {GuiAttrHidden, FILE_HIDDEN},
    {GuiAttrReadOnly, FILE_READONLY},
};

ULONG Os2Attributes(USHORT bits) {
  ULONG os2 = 0;
  for (const AttrPair& pair : kAttrTable) {
    if ((bits & pair.runtime) != 0) os2 |= pair.os2;
  }
  return os2;
}

USHORT RuntimeAttributes(ULONG os2) {
  USHORT bits = 0;
  for (const AttrPair& pair : kAttrTable) {
    if ((os2 & pair.os2) != 0) bits |= pair.runtime;
  }
  return bits;
}

const char* TextOrEmpty(const GuiString& s) { return s.isNothing() ? "" : s.text(); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The drive number (A = 1) of a path's first letter, 0 when it does not start with one.
ULONG DriveNumber(std::string_view path) {
  const char letter = path.empty() ? '\0' : AsciiUpper(path[0]);
  return letter >= 'A' && letter <= 'Z' ? ULONG(letter - 'A' + 1) : 0;
}

// The directory without separators at its end, except where that would change a root.
std::string WithoutTrailingSeparators(std::string_view directory) {
  const size_t root = directory.size() >= 2 && directory[1] == ':' ? 3 : 1;
  while (directory.size() > root && IsSeparator(directory.back())) directory.remove_suffix(1);
  return std::string(directory);
}

GuiFileErrorCode RemoveLink(const char* name) {
  errno = 0;
  return crt::remove(name) == 0 ? GuiFileOk : GuiFileErrorFromErrno(nullptr);
}

bool Accepted(const FILEFINDBUF3& entry, ULONG wanted) {
  return wanted != 0 ? (entry.attrFile & wanted) != 0 : (entry.attrFile & FILE_DIRECTORY) == 0;
}

std::string_view EntryName(const FILEFINDBUF3& entry) {
  size_t length = entry.cchName;
  if (length >= sizeof entry.achName) length = sizeof entry.achName - 1;
  return std::string_view(entry.achName, length);
}

// From the entry at hand (rc of the call that found it), the first one the filter takes.
APIRET SkipRejected(HDIR handle, ULONG wanted, FILEFINDBUF3& entry, APIRET rc, ULONG count) {
  while (rc == NO_ERROR && count != 0 && !Accepted(entry, wanted)) {
    count = 1;
    rc = DosFindNext(handle, &entry, sizeof entry, &count);
  }
  return rc == NO_ERROR && count == 0 ? ERROR_NO_MORE_FILES : rc;
}

}  // namespace

GuiString GuiDir(const GuiString& pattern, USHORT bits, GuiDirSearch** search) {
  DosError(FERR_DISABLEHARDERR);
  *search = nullptr;
  const ULONG wanted = Os2Attributes(bits);
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 entry{};
  ULONG count = 1;
  APIRET rc = DosFindFirst(TextOrEmpty(pattern), &handle, wanted, &entry, sizeof entry, &count,
                           FIL_STANDARD);
  if (rc != NO_ERROR) return GuiString();
  rc = SkipRejected(handle, wanted, entry, rc, count);
  if (rc != NO_ERROR) {
    DosFindClose(handle);
    return GuiString();
  }
  auto* state = new (std::nothrow) GuiDirSearch{wanted, handle};
  if (state == nullptr) {
    DosFindClose(handle);
    return GuiString();
  }
  *search = state;
  return GuiString(EntryName(entry));
}

GuiString GuiDirNext(GuiDirSearch* search) {
  if (search == nullptr) return GuiString();
  FILEFINDBUF3 entry{};
  ULONG count = 1;
  APIRET rc = DosFindNext(search->handle, &entry, sizeof entry, &count);
  rc = SkipRejected(search->handle, search->wanted, entry, rc, count);
  return rc == NO_ERROR ? GuiString(EntryName(entry)) : GuiString();
}

void GuiDirClose(GuiDirSearch* search) {
  if (search == nullptr) return;
  DosFindClose(search->handle);
  delete search;
}

GuiFileErrorCode GuiKill(const GuiString& name) {
  const char* text = TextOrEmpty(name);
  crt::Stat st{};
  const bool found = crt::lstat(text, &st) == 0;
  // Attributes are those of a link's target: a link is removed without touching them.
  if (found && st.isLink) return RemoveLink(text);
  USHORT bits = 0;
  constexpr USHORT kProtective = GuiAttrHidden | GuiAttrReadOnly;
  if (found && GuiGetAttr(name, &bits) == GuiFileOk && (bits & kProtective) != 0)
    GuiSetAttr(name, USHORT(bits & ~kProtective));
  // A name that is not there is still given to DosDelete, whose code tells a missing file
  // from a missing directory.
  return GuiFileErrorFromRc(DosDelete(text));
}

GuiFileErrorCode GuiMkDir(const GuiString& directory) {
  DosError(FERR_DISABLEHARDERR);
  crt::Stat st{};
  if (crt::stat(TextOrEmpty(directory), &st) == 0)
    return st.isDirectory ? GuiFileOk : GuiFileWrongKind;
  errno = 0;
  if (crt::mkdir(TextOrEmpty(directory)) != 0) return GuiFileErrorFromErrno(nullptr);
  return GuiFileOk;
}

GuiFileErrorCode GuiMkDirPath(GuiString& path) {
  DosError(FERR_DISABLEHARDERR);
  std::string text(path.view());
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  if (!path.isNothing()) path = text.c_str();

  const bool hasDrive = text.find(':') != std::string::npos;
  const size_t firstSeparator = text.find('\\');
  if (hasDrive && firstSeparator == std::string::npos) return GuiMkDir(path);
  const size_t start = hasDrive ? firstSeparator + 1 : 1;
  for (size_t cut = text.find('\\', start); cut != std::string::npos;
       cut = text.find('\\', cut + 1)) {
    const GuiFileErrorCode code = GuiMkDir(text.substr(0, cut).c_str());
    if (code != GuiFileOk) return code;
  }
  return GuiMkDir(path);
}

GuiFileErrorCode GuiRmDir(const GuiString& directory) {
  DosError(FERR_DISABLEHARDERR);
  errno = 0;
  if (crt::rmdir(TextOrEmpty(directory)) != 0) return GuiFileErrorFromErrno(nullptr);
  return GuiFileOk;
}

GuiFileErrorCode GuiRmDirTree(const GuiString& directory) {
  DosError(FERR_DISABLEHARDERR);
  try {
    const std::string top = WithoutTrailingSeparators(directory.view());
    // The walk goes by the open folders, so a tree deeper than a name can reach goes too.
    return GuiFileErrorFromRc(Os2DeleteDirTree(top.c_str()));
  } catch (const std::bad_alloc&) {
    return GuiFileNoMemory;
  }
}

GuiFileErrorCode GuiChDrive(const GuiString& path) {
  DosError(FERR_DISABLEHARDERR);
  const ULONG drive = DriveNumber(path.view());
  return GuiFileErrorFromRc(drive == 0 ? ERROR_INVALID_DRIVE : DosSetDefaultDisk(drive));
}

GuiFileErrorCode GuiChDir(const GuiString& drivePath, const GuiString& directory) {
  const GuiFileErrorCode code = GuiChDrive(drivePath);
  if (code != GuiFileOk) return code;
  return GuiFileErrorFromRc(DosSetCurrentDir(TextOrEmpty(directory)));
}

GuiString GuiCurDrive() {
  ULONG drive = 0;
  ULONG map = 0;
  if (DosQueryCurrentDisk(&drive, &map) != NO_ERROR || drive < 1 || drive > 26) return GuiString();
  const char text[] = {char('A' + drive - 1), ':', '\0'};
  return GuiString(text);
}

GuiString GuiCurDir(const GuiString& path) {
  const ULONG drive = DriveNumber(path.view());
  if (drive == 0) return GuiString();
  BYTE probe = 0;
  ULONG size = 0;
  if (DosQueryCurrentDir(drive, &probe, &size) != ERROR_BUFFER_OVERFLOW || size == 0)
    return GuiString();
  try {
    std::string directory(size, '\0');
    if (DosQueryCurrentDir(drive, reinterpret_cast<PBYTE>(directory.data()), &size) != NO_ERROR)
      return GuiString();
    directory.resize(directory.find('\0') == std::string::npos ? directory.size()
                                                               : directory.find('\0'));
    const std::string full = std::string{char('A' + drive - 1), ':', '\\'} + directory;
    return GuiString(full);
  } catch (const std::bad_alloc&) {
    return GuiString();
  }
}

GuiString GuiDriveList() {
  ULONG drive = 0;
  ULONG map = 0;
  std::string letters;
  if (DosQueryCurrentDisk(&drive, &map) == NO_ERROR) {
    for (int i = 0; i < 26; ++i) {
      if ((map & (1UL << i)) != 0) letters += char('A' + i);
    }
  }
  return GuiString(letters);
}

GuiFileErrorCode GuiGetAttr(const GuiString& name, USHORT* bits) {
  FILESTATUS3 status{};
  const APIRET rc = DosQueryPathInfo(TextOrEmpty(name), FIL_STANDARD, &status, sizeof status);
  if (rc != NO_ERROR) return GuiFileErrorFromRc(rc);
  *bits = RuntimeAttributes(status.attrFile);
  return GuiFileOk;
}

GuiFileErrorCode GuiSetAttr(const GuiString& name, USHORT bits) {
  FILESTATUS3 status{};
  APIRET rc = DosQueryPathInfo(TextOrEmpty(name), FIL_STANDARD, &status, sizeof status);
  if (rc != NO_ERROR) return GuiFileErrorFromRc(rc);
  status.attrFile =
      (status.attrFile & FILE_DIRECTORY) | Os2Attributes(USHORT(bits & ~kAttrNotSettable));
  // Zero stamps leave the file's dates as they are; only the attributes change.
  FILESTATUS3 update{};
  update.attrFile = status.attrFile;
  rc = DosSetPathInfo(TextOrEmpty(name), FIL_STANDARD, &update, sizeof update, 0);
  return GuiFileErrorFromRc(rc);
}

GuiString GuiQueryFullName(const GuiString& path) {
  if (path.isNothing()) return GuiString();
  char full[CCHMAXPATH] = {};
  if (DosQueryPathInfo(path.text(), FIL_QUERYFULLNAME, full, sizeof full) != NO_ERROR)
    return GuiString();
  full[sizeof full - 1] = '\0';
  return GuiString(full);
}

GuiString GuiPathDrive(const GuiString& path) {
  GuiString full = path;
  if (GuiLen(path) < 2 || path.text()[1] != ':') full = GuiQueryFullName(path);
  if (GuiLen(full) == 0) return GuiString();
  const char text[] = {AsciiUpper(full.text()[0]), ':', '\0'};
  return GuiString(text);
}

GuiString GuiPathDirectory(const GuiString& path) {
  const std::string_view given = path.view();
  const bool startsWithDrive =
      given.size() >= 3 && DriveNumber(given) != 0 && given[1] == ':' && IsSeparator(given[2]);
  const GuiString full = startsWithDrive ? path : GuiQueryFullName(path);
  if (full.isNothing()) return GuiString();
  // The last separator of either kind, so that a path that mixes them keeps all of its
  // directory.
  const std::string_view text = full.view();
  const size_t separator = text.find_last_of("/\\");
  if (separator == std::string_view::npos) return GuiString();
  const size_t from = text.size() >= 2 && text[1] == ':' ? 2 : 0;
  if (separator < from) return GuiString();
  return GuiString(text.substr(from, separator - from + 1));
}

GuiString GuiPathFileName(const GuiString& path) {
  if (path.isNothing()) return GuiString();
  const std::string_view text = path.view();
  const size_t last = text.find_last_of("/:\\");
  return GuiString(last == std::string_view::npos ? text : text.substr(last + 1));
}

GuiString GuiPathBaseName(const GuiString& path) {
  const GuiString name = GuiPathFileName(path);
  const std::string_view text = name.view();
  const size_t dot = text.rfind('.');
  return dot == std::string_view::npos ? name : GuiString(text.substr(0, dot));
}

GuiString GuiPathExtension(const GuiString& path) {
  const std::string_view text = path.view();
  const size_t dot = text.rfind('.');
  return dot == std::string_view::npos ? GuiString() : GuiString(text.substr(dot + 1));
}
