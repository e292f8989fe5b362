// Path, drive, program and file utilities over the runtime's file and directory
// statements and a few control-program calls.
#include "app/utilities.h"

#include <ctime>

#include "app/globals.h"
#include "app/trace_log.h"
#include "gui/dir.h"
#include "gui/file.h"
#include "gui/profile.h"
#include "os2/crt.h"

namespace {

// The trace convention of a utility routine: its name in CurrentRoutine while it runs,
// and its argument in the trace log.
struct UtilityCall : TracedRoutine {
  UtilityCall(const char* name, const GuiString& argument) : TracedRoutine(name) {
    LogCall(argument);
  }
};

// A directory without further attributes. The layer sets the archive bit on every entry,
// so that bit says nothing here and is left out of the test.
bool IsPlainDirectory(const GuiString& name) {
  USHORT bits = 0;
  if (GuiGetAttr(name, &bits) != GuiFileOk) return false;
  return (bits & ~GuiAttrArchive) == GuiAttrDirectory;
}

// An existing name that is not a plain directory.
bool NamesFile(const GuiString& name) {
  if (IsBlank(name) || !GuiPathExists(name)) return false;
  USHORT bits = 0;
  if (GuiGetAttr(name, &bits) != GuiFileOk) return false;
  return (bits & ~GuiAttrArchive) != GuiAttrDirectory;
}

// Looks for the program in the current directory, then along PATH, into a buffer of the
// given size: the DosSearchPath code, and the full name when it found one.
APIRET SearchProgram(const GuiString& name, ULONG bufferSize, GuiString& found) {
  char buffer[CCHMAXPATH + 1] = {};
  if (bufferSize > sizeof buffer) bufferSize = sizeof buffer;
  const APIRET rc = DosSearchPath(SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT, "PATH", name.text(),
                                  reinterpret_cast<PBYTE>(buffer), bufferSize);
  buffer[sizeof buffer - 1] = '\0';
  if (rc == NO_ERROR) found = buffer;
  return rc;
}

// One text of the user profile's country settings, "" when the key is missing.
GuiString NationalSetting(const char* key) {
  GuiString value = "";
  GuiProfileReadList(HINI_USERPROFILE, "PM_National", key, &value, 1);
  return value.isNothing() ? GuiString("") : value;
}

GuiString FormatPart(const std::tm& time, const char* format) {
  char buffer[199] = {};
  std::strftime(buffer, sizeof buffer, format, &time);
  return GuiString(buffer);
}

}  // namespace

bool IsBlank(const GuiString& text) { return GuiLen(GuiTrim(text)) == 0; }

void SplitPath(const GuiString& path) {
  UtilityCall call("SplitPath", path);
  if (IsBlank(path)) {
    SplitDrive = SplitDirectory = SplitName = SplitExtension = "";
    return;
  }
  SplitDrive = GuiPathDrive(path);
  SplitDirectory = GuiPathDirectory(path);
  SplitName = GuiPathBaseName(path);
  SplitExtension = GuiPathExtension(path);
}

LONG ChangeDirectory(const GuiString& path) {
  UtilityCall call("ChangeDirectory", path);
  if (IsBlank(path)) return 1;
  return GuiChDir(GuiPathDrive(path), path);
}

LONG ChangeDrive(const GuiString& path) {
  UtilityCall call("ChangeDrive", path);
  if (IsBlank(path)) return -3;
  return GuiChDrive(path);
}

GuiString CreatePath(const GuiString& path) {
  UtilityCall call("CreatePath", path);
  if (GuiLen(path) == 0) return "";
  GuiString created = path;
  return GuiMkDirPath(created) == GuiFileOk ? created : GuiString("");
}

GuiString FullPath(const GuiString& path) {
  UtilityCall call("FullPath", path);
  GuiString probe = path;
  if (GuiRight(probe, 1) != GuiString("\\")) probe += "\\";
  probe += "Null.tmp";
  GuiString name = GuiTrim(GuiQueryFullName(probe));
  if (GuiLen(name) != 0) {
    name = GuiPathDrive(name) + GuiPathDirectory(name);
    if (GuiLen(name) != 3 && GuiRight(name, 1) == GuiString("\\"))
      name = GuiLeft(name, GuiLen(name) - 1);
  }
  return GuiTrim(name);
}

LONG QueryExists(const GuiString& name) {
  UtilityCall call("QueryExists", name);
  return NamesFile(name) ? 0 : -2;
}

LONG FileDoesExist(const GuiString& name) {
  UtilityCall call("FileDoesExist", name);
  return NamesFile(name) ? GuiTrue() : 0;
}

void DeleteTempFile(const GuiString& entry) {
  UtilityCall call("DeleteTempFile", entry);
  USHORT bits = 0;
  if (GuiGetAttr(entry, &bits) == GuiFileOk && (bits & GuiAttrDirectory) != 0)
    GuiRmDirTree(entry);
  else
    GuiKill(entry);
}

LONG QueryPathExists(const GuiString& path) {
  UtilityCall call("QueryPathExists", path);
  const GuiString trimmed = GuiTrim(path);
  if (GuiLen(trimmed) == 0) return -3;
  FILESTATUS3 status{};
  return LONG(DosQueryPathInfo(trimmed.text(), FIL_STANDARD, &status, sizeof status));
}

LONG SearchPath(const GuiString& name) {
  UtilityCall call("SearchPath", name);
  const GuiString trimmed = GuiTrim(name);
  if (GuiLen(trimmed) == 0) return -3;
  GuiString found;
  const APIRET rc = SearchProgram(trimmed, 261, found);
  if (rc == NO_ERROR && IsPlainDirectory(found)) return -3;
  return LONG(rc);
}

GuiString SearchPathResult(const GuiString& name) {
  UtilityCall call("SearchPathResult", name);
  const GuiString trimmed = GuiTrim(name);
  if (GuiLen(trimmed) == 0) return "";
  GuiString found;
  if (SearchProgram(trimmed, 260, found) != NO_ERROR || IsPlainDirectory(found)) return "";
  return found;
}

LONGLONG QueryFileSize(const GuiString& name) {
  UtilityCall call("QueryFileSize", name);
  const GuiString trimmed = GuiTrim(name);
  if (GuiLen(trimmed) == 0) return 0;
  LONGLONG length = 0;
  return GuiFileLen(trimmed, &length) == GuiFileOk ? length : 0;
}

GuiString QueryFileDateTime(const GuiString& name) {
  UtilityCall call("QueryFileDateTime", name);
  const GuiString dateOrder = NationalSetting("iDate");
  const GuiString dateSeparator = NationalSetting("sDate");
  const GuiString clock = NationalSetting("iTime");
  const GuiString timeSeparator = NationalSetting("sTime");
  const GuiString morning = NationalSetting("s1159");
  const GuiString afternoon = NationalSetting("s2359");

  FILESTATUS3 status{};
  if (name.isNothing() ||
      DosQueryPathInfo(name.text(), FIL_STANDARD, &status, sizeof status) != NO_ERROR)
    return "";

  // Only the fields the formats below read are filled; the rest stay zero.
  std::tm time{};
  time.tm_sec = status.ftimeLastWrite.twosecs * 2;
  time.tm_min = status.ftimeLastWrite.minutes;
  time.tm_hour = status.ftimeLastWrite.hours;
  time.tm_mday = status.fdateLastWrite.day;
  time.tm_mon = status.fdateLastWrite.month - 1;
  time.tm_year = status.fdateLastWrite.year + 1980 - 1900;
  time.tm_isdst = -1;

  const GuiString month = FormatPart(time, "%m");
  const GuiString day = FormatPart(time, "%d");
  const GuiString year = FormatPart(time, "%Y");
  GuiString date;
  if (dateOrder == GuiString("0"))
    date = month + dateSeparator + day + dateSeparator + year;
  else if (dateOrder == GuiString("1"))
    date = day + dateSeparator + month + dateSeparator + year;
  else
    date = year + dateSeparator + month + dateSeparator + day;

  const bool twelveHour = clock == GuiString("0");
  GuiString result = date + FormatPart(time, twelveHour ? " %I" : " %H") + timeSeparator +
                     FormatPart(time, "%M") + timeSeparator + FormatPart(time, "%S");
  if (twelveHour && GuiLen(morning) != 0 && GuiLen(afternoon) != 0)
    result += GuiString(" ") + (time.tm_hour >= 12 ? afternoon : morning);
  return result;
}

LONG System(const GuiString& command) {
  UtilityCall call("System", command);
  return crt::system(command.isNothing() ? "" : command.text());
}
