// The versions and release dates of the configured archivers.
#include "archiver/versions.h"

#include "app/globals.h"
#include "app/trace_log.h"
#include "archiver/flavour.h"
#include "archiver/run_prog.h"
#include "gui/decimal.h"
#include "gui/file.h"
#include "gui/thread.h"

namespace {

constexpr LONG kRest = 0x7FFFFFFF;

bool Contains(const GuiString& text, const char* part) { return GuiInStr(text, part, 0) >= 0; }

// The text up to the first blank (all of it when there is none).
GuiString FirstWord(const GuiString& text) {
  const LONG blank = GuiInStr(text, " ", 0);
  return blank < 0 ? text : GuiLeft(text, blank);
}

// The text after the first occurrence of the marker, "" when it does not occur.
GuiString After(const GuiString& text, const char* marker) {
  const LONG at = GuiInStr(text, marker, 0);
  return at < 0 ? GuiString("") : GuiMid(text, at + GuiLen(marker), kRest);
}

void DeleteWorkFile(const GuiString& file) { DosDelete(file.text()); }

// Runs a PKZIP program's "/version" into the work file and reads its banner.
void PkzipVersion(const GuiString& program, const GuiString& workFile, GuiString& version,
                  GuiString& date) {
  DeleteWorkFile(workFile);
  RunProg(program, "/version", "", workFile, "nul");
  LONG fullEdition = PKZIPFullEdition;
  if (ReadPkzipBanner(workFile, version, date, fullEdition)) PKZIPFullEdition = fullEdition;
  DeleteWorkFile(workFile);
}

// Runs an Info-ZIP program into the work file, calls afterRun (when given), and gives the
// file's lines to the reader until it takes one.
template <typename Reader>
void InfoZipVersion(const GuiString& program, const GuiString& parameters,
                    const GuiString& workFile, Reader read, void (*afterRun)() = nullptr) {
  DeleteWorkFile(workFile);
  RunProg(program, parameters, "", workFile, "nul");
  if (afterRun != nullptr) afterRun();
  GuiFile* file = nullptr;
  if (GuiFileOpen(workFile, GuiFileModeRead, &file) == GuiFileOk) {
    for (GuiString line = GuiFileLineInput(file); !line.isNothing(); line = GuiFileLineInput(file))
      if (read(line)) break;
    GuiFileClose(file);
  }
  DeleteWorkFile(workFile);
}

}  // namespace

bool ReadUnZipBanner(const GuiString& line, GuiString& version, GuiString& date) {
  if (GuiLen(line) < 11 || GuiLeft(line, 5) != GuiString("UnZip")) return false;
  const LONG blank = GuiInStr(line, " ", 0);
  if (blank < 0) return false;
  version = FirstWord(GuiMid(line, blank + 1, kRest)) + " (UnZip)";
  const GuiString afterOf = After(line, "of ");
  const LONG comma = GuiInStr(afterOf, ",", 0);
  date = comma < 0 ? afterOf : GuiLeft(afterOf, comma);
  return true;
}

bool ReadZipVersionLine(const GuiString& line, GuiString& version, GuiString& date) {
  if (GuiLeft(line, 12) != GuiString("This is Zip ")) return false;
  const GuiString rest = GuiMid(line, 12, kRest);
  version = FirstWord(rest) + " (Zip)";
  const LONG open = GuiInStr(rest, "(", 0);
  const LONG close = open < 0 ? -1 : GuiInStr(rest, ")", open);
  date = close < 0 ? GuiString("") : GuiMid(rest, open + 1, close - open - 1);
  return true;
}

bool ReadPkzipBanner(const GuiString& fileName, GuiString& version, GuiString& date,
                     LONG& fullEdition) {
  GuiFile* file = nullptr;
  if (GuiFileOpen(fileName, GuiFileModeRead, &file) != GuiFileOk) return false;
  bool found = false;
  fullEdition = 0;
  GuiString number, released;
  for (GuiString line = GuiFileLineInput(file); !line.isNothing(); line = GuiFileLineInput(file)) {
    if (Contains(line, "Registered Version")) {
      fullEdition = 1;
      break;
    }
    if (Contains(line, "Shareware Version")) break;
    if (GuiLen(line) < 11 || GuiLeft(line, 5) != GuiString("PKZIP")) continue;
    number = FirstWord(GuiLeft(After(line, "Version "), 999));
    released = GuiTrim(GuiLeft(After(line, "OS/2 "), 999));
    found = true;
  }
  GuiFileClose(file);
  // Without a banner line nothing changes, so repeated runs never stack edition suffixes.
  if (!found) return false;
  version = number + " (PKZIP" + (fullEdition ? "-registered)" : "-shareware)");
  date = released;
  return true;
}

void GetUnZipVerDate() {
  TracedRoutine routine("GetUnZipVerDate");
  LogCall();
  const GuiString program = CommittedSettings.UnZipProgram;
  const GuiString workFile = WorkDirectory + "\\~guzvd.tmp";
  if (UnZipProgramIsPKZIP()) {
    PkzipVersion(program, workFile, UnZipVersion, UnZipDate);
    return;
  }
  InfoZipVersion(program, "", workFile, [](const GuiString& line) {
    GuiString version, date;
    if (!ReadUnZipBanner(line, version, date)) return false;
    UnZipVersion = version;
    UnZipDate = date;
    return true;
  });
}

void GetZipVerDate() {
  TracedRoutine routine("GetZipVerDate");
  LogCall();
  const auto lower = [] { DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, PRTYD_MAXIMUM, 0); };
  const GuiString program = CommittedSettings.ZipProgram;
  if (ZipProgramIsPKZIP()) {
    if (ZipVersionOption != 1) lower();
    if (UnZipProgramIsPKZIP()) {
      ZipVersion = UnZipVersion;
      ZipDate = UnZipDate;
    } else {
      GuiString version = ZipVersion, date = ZipDate;
      PkzipVersion(program, WorkDirectory + "\\~gzvd.tmp", version, date);
      ZipVersion = version;
      ZipDate = date;
    }
    return;
  }
  // Info-ZIP Zip's "-v" answer stands for a scan of its program file, which takes no lock.
  // The run holds RunProgLock, and a child started at idle time runs at idle time too: under
  // load every other run would wait behind it. So the thread runs it at its own priority,
  // which is over in a few milliseconds, and reads the answer at idle priority.
  InfoZipVersion(
      program, "-v", WorkDirectory + "\\~gzvd.tmp",
      [](const GuiString& line) {
        GuiString version, date;
        if (!ReadZipVersionLine(line, version, date)) return false;
        ZipVersion = version;
        ZipDate = date;
        return true;
      },
      ZipVersionOption != 1 ? +lower : nullptr);
}

namespace {
// Set while the Zip version thread waits for the start-up's first open.
bool ZipVerDateHeld = false;
}  // namespace

void StartGetZipVerDate() {
  ZipVerDateHeld = false;
  ZipVersion = "Unk";
  ZipDate = "Unk";
  if (ZipVersionOption == 2) return;
  GetZipVerDateHandle = GuiThreadStart(GetZipVerDate, ThreadStackSize, MainFrame);
}

void HoldGetZipVerDate() {
  ZipVersion = "Unk";
  ZipDate = "Unk";
  ZipVerDateHeld = true;
}

void StartHeldGetZipVerDate() {
  if (ZipVerDateHeld) StartGetZipVerDate();
}

bool UnZipVersionFrom512(const GuiString& version) {
  const GuiString trimmed = GuiTrim(version);
  return GuiDecimalParse(trimmed.isNothing() ? "" : trimmed.text()) >= GuiDecimal("5.12");
}
