// Start-up without windows: the program directory and the per-copy work directory.
#include "app/startup.h"

#include <atomic>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "gui/dir.h"
#include "os2/host.h"

ULONG InstanceNumber = 0;
HFILE WorkDirectoryOwner = 0;

GuiString InstanceText(ULONG number) {
  const std::string text = std::to_string(number);
  return text.size() > 3 ? text.substr(text.size() - 3).c_str() : text.c_str();
}

void QueryModulePath() {
  // The buffer starts as blanks, as the name's space is reserved before the query.
  const size_t size = size_t(MaxPathLength) + 1;
  std::string buffer(size, ' ');
  buffer.push_back('\0');
  PTIB thread = nullptr;
  PPIB process = nullptr;
  HMODULE module = 0;
  if (DosGetInfoBlocks(&thread, &process) == NO_ERROR && process != nullptr)
    module = process->pib_hmte;
  DosQueryModuleName(module, ULONG(size), buffer.data());
  ProgramPath = buffer.c_str();
}

void ChangeToProdDir() {
  EnterTracedProcedure("ChangeToProdDir");
  if (StartDirectory.isNothing() || StartDirectory == GuiString(""))
    StartDirectory = GuiCurDir(GuiCurDrive());
  if (!ProgramDirectory.isNothing() && ProgramDirectory != GuiString("")) return;

  QueryModulePath();
  SplitPath(ProgramPath);
  ProgramDirectory = FullPath(SplitDrive + SplitDirectory);
  if (ProgramDirectory.isNothing()) ProgramDirectory = "";
  if (GuiRight(ProgramDirectory, 1) != GuiString("\\")) ProgramDirectory += "\\";
  // A program file without an extension (the host's form) keeps its name as it is.
  ProgramPath = ProgramDirectory + SplitName;
  if (!SplitExtension.isNothing()) ProgramPath = ProgramPath + "." + SplitExtension;
  if (GuiLen(ProgramDirectory) > 1)
    ChangeDirectory(GuiLeft(ProgramDirectory, GuiLen(ProgramDirectory) - 1));
}

namespace {

// How many suffixes are tried before the work directory is given up: every three-digit text.
constexpr ULONG kSuffixAttempts = 1000;

// The base of the work directory's name, "~ZipWork" under the work location.
GuiString WorkDirectoryBase() {
  const GuiString location = WorkLocation.isNothing() ? GuiString("") : WorkLocation;
  if (location == GuiString("")) return "~ZipWork";
  if (GuiRight(location, 1) == GuiString("\\")) return location + "~ZipWork";
  return location + "\\~ZipWork";
}

// Creates the directory, claiming it for this copy alone: "" when it exists already (try
// the next name), the directory when it was made, Nothing when it cannot be made at all.
// Only this user may enter it: other users of the host cannot read the files it holds.
GuiString ClaimDirectory(const GuiString& directory) {
  APIRET rc = Os2CreatePrivateDir(directory.text());
  if (rc == ERROR_PATH_NOT_FOUND) {
    // The levels above are missing: nobody can be using the name yet.
    SplitPath(directory);
    if (CreatePath(SplitDrive + SplitDirectory) == GuiString("")) return GuiNothing();
    rc = Os2CreatePrivateDir(directory.text());
  }
  if (rc == NO_ERROR) return directory;
  if (QueryPathExists(directory) == 0) return "";
  return GuiNothing();
}

// The owner file of a work directory: locked by the running copy that made the directory
// for as long as it runs, so the lock ends with the copy however it ends.
GuiString OwnerFileOf(const GuiString& directory) { return directory + "\\~owner.tmp"; }

FILELOCK WholeOwnerFile() { return FILELOCK{0, 1}; }

HFILE OpenOwnerFile(const GuiString& name, ULONG openFlags) {
  HFILE file = 0;
  ULONG action = 0;
  const APIRET rc = DosOpen(name.text(), &file, &action, 0, FILE_NORMAL, openFlags,
                            OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT,
                            nullptr);
  return rc == NO_ERROR ? file : 0;
}

// Locks the owner file under a name of its own, then gives it its name: a sweeping copy
// never finds an owner file that is not locked yet.
void HoldWorkDirectory(const GuiString& directory) {
  const GuiString fresh = directory + "\\~owner.new";
  HFILE file = OpenOwnerFile(fresh, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS);
  if (file == 0) return;
  FILELOCK lock = WholeOwnerFile();
  if (DosSetFileLocks(file, nullptr, &lock, 0, 0) != NO_ERROR ||
      DosMove(fresh.text(), OwnerFileOf(directory).text()) != NO_ERROR) {
    DosClose(file);
    DosDelete(fresh.text());
    return;
  }
  WorkDirectoryOwner = file;
}

// Whether the copy that made the directory has ended: its owner file is there and can be
// locked. A directory without one (being made, or another user's) is left alone.
bool OwnerIsGone(const GuiString& directory) {
  const HFILE file = OpenOwnerFile(OwnerFileOf(directory), OPEN_ACTION_FAIL_IF_NEW |
                                                               OPEN_ACTION_OPEN_IF_EXISTS);
  if (file == 0) return false;
  FILELOCK lock = WholeOwnerFile();
  const bool gone = DosSetFileLocks(file, nullptr, &lock, 0, 0) == NO_ERROR;
  DosClose(file);
  return gone;
}

// Whether a work directory is what an ended copy left of it: its owner file went with
// its exit, but an evaluation directory that the exit could not remove is still there. A
// running copy keeps its owner file, and one that is starting has made no evaluation
// directory yet.
bool HoldsLeftEvaluation(const GuiString& directory) {
  if (QueryPathExists(OwnerFileOf(directory)) == 0 ||
      QueryPathExists(directory + "\\~owner.new") == 0)
    return false;
  GuiDirSearch* search = nullptr;
  const GuiString found = GuiDir(directory + "\\~Delete.*", GuiAttrDirectory, &search);
  if (search != nullptr) GuiDirClose(search);
  return !found.isNothing() && found != GuiString("");
}

// The notes of the run folders made beside archives (the one shared word of their names,
// and the note files in the work directory).
constexpr const char* kRunFolderStem = ".~QlRun.";
constexpr const char* kRunFolderNotes = "~RunDir*.tmp";
constexpr ULONG kLongestNote = 4096;

// The folder a note names; "" when the note cannot be read or names no folder of ours.
GuiString NotedRunFolder(const GuiString& note) {
  HFILE file = 0;
  ULONG action = 0;
  if (DosOpen(note.text(), &file, &action, 0, FILE_NORMAL,
              OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
              OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT,
              nullptr) != NO_ERROR)
    return "";
  std::string text(kLongestNote, '\0');
  ULONG read = 0;
  const APIRET rc = DosRead(file, text.data(), kLongestNote, &read);
  DosClose(file);
  if (rc != NO_ERROR) return "";
  text.resize(read);
  const GuiString folder(text);
  return GuiInStr(GuiPathFileName(folder), kRunFolderStem, 0) == 0 ? folder : GuiString("");
}

// Removes every run folder noted in the work directory, then its note.
void RemoveNotedRunFolders(const GuiString& directory) {
  std::vector<GuiString> notes;
  GuiDirSearch* search = nullptr;
  for (GuiString name = GuiDir(directory + "\\" + kRunFolderNotes, 0, &search);
       !name.isNothing() && name != GuiString(""); name = GuiDirNext(search))
    notes.push_back(directory + "\\" + name);
  if (search != nullptr) GuiDirClose(search);
  for (const GuiString& note : notes) {
    const GuiString folder = NotedRunFolder(note);
    if (GuiLen(folder) > 0) GuiRmDirTree(folder);
    GuiKill(note);
  }
}

// Removes the work directories beside ours that copies which ended without their exit
// (killed, or a crash) left behind, with the run folders they noted.
void SweepWorkDirectories(const GuiString& base) {
  SplitPath(base);
  const GuiString parent = SplitDrive + SplitDirectory;
  std::vector<GuiString> gone;
  GuiDirSearch* search = nullptr;
  for (GuiString name = GuiDir(base + ".*", GuiAttrDirectory, &search);
       !name.isNothing() && name != GuiString(""); name = GuiDirNext(search)) {
    if (OwnerIsGone(parent + name) || HoldsLeftEvaluation(parent + name))
      gone.push_back(parent + name);
  }
  if (search != nullptr) GuiDirClose(search);
  for (const GuiString& directory : gone) {
    RemoveNotedRunFolders(directory);
    GuiRmDirTree(directory);
  }
}

GuiString MakeWorkDirectory() {
  const GuiString base = FullPath(WorkDirectoryBase());
  if (base.isNothing() || base == GuiString("")) return "";
  SweepWorkDirectories(base);
  for (ULONG attempt = 0; attempt < kSuffixAttempts; ++attempt) {
    const GuiString claimed = ClaimDirectory(base + "." + InstanceText(InstanceNumber + attempt));
    if (claimed.isNothing()) return "";
    if (claimed != GuiString("")) return claimed;
  }
  return "";
}

}  // namespace

void SetUpWorkDirectory() {
  WorkDirectory = MakeWorkDirectory();
  if (WorkDirectory != GuiString("")) HoldWorkDirectory(WorkDirectory);
  ErrorFile = WorkDirectory + "\\~error.tmp";
  OutputFile = WorkDirectory + "\\~output.tmp";
  ListingFile = WorkDirectory + "\\~queue.tmp";
  CommentsFile = WorkDirectory + "\\~comment.tmp";
  ScanReportFile = WorkDirectory + "\\~QLScan.tmp";
  EvalDirectory = WorkDirectory + "\\~Delete." + InstanceText(InstanceNumber);
  DragListFile = WorkDirectory + "\\~DrgList.tmp";
}

APIRET MakeRunFolder(const GuiString& directory, RunFolder& made) {
  made = RunFolder{};
  if (GuiLen(WorkDirectory) == 0) return ERROR_PATH_NOT_FOUND;
  static std::atomic<ULONG> notes{0};
  const GuiString note =
      WorkDirectory + "\\~RunDir" + GuiString(std::to_string(++notes)) + ".tmp";
  const GuiString stem = (GuiRight(directory, 1) == GuiString("\\") ? directory : directory + "\\") +
                         kRunFolderStem + InstanceText(InstanceNumber) + ".";
  for (ULONG attempt = 1; attempt <= kSuffixAttempts; ++attempt) {
    const GuiString folder = stem + GuiString(std::to_string(attempt));
    // The note stands before the folder does, so that no folder is ever left unnoted.
    HFILE file = 0;
    ULONG action = 0, written = 0;
    APIRET rc = DosOpen(note.text(), &file, &action, 0, FILE_NORMAL,
                        OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                        OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT,
                        nullptr);
    if (rc == NO_ERROR) {
      rc = DosWrite(file, folder.text(), ULONG(GuiLen(folder)), &written);
      const APIRET closed = DosClose(file);
      if (rc == NO_ERROR) rc = closed;
    }
    if (rc != NO_ERROR) {
      GuiKill(note);
      made.noteFailed = true;
      return rc;
    }
    rc = Os2CreatePrivateDir(folder.text());
    if (rc == NO_ERROR) {
      made.folder = folder;
      made.note = note;
      return NO_ERROR;
    }
    // A name taken (by a copy that ended without its exit) gives way to the next one.
    if (QueryPathExists(folder) != 0) {
      GuiKill(note);
      return rc;
    }
  }
  GuiKill(note);
  return ERROR_CANNOT_MAKE;
}

void RemoveRunFolder(RunFolder& made) {
  if (GuiLen(made.folder) > 0) GuiRmDirTree(made.folder);
  if (GuiLen(made.note) > 0) GuiKill(made.note);
  made = RunFolder{};
}

void DoNothing() {}

void BumpAtomCount() {
  TracedRoutine routine("BumpAtomCount");
  LogCall();
  const HATOMTBL table = WinQuerySystemAtomTable();
  InstanceNumber = WinQueryAtomUsage(table, WinAddAtom(table, "Quillarn"));
}

namespace {

// Whether nothing but the owner file (or not even that) is left in the directory.
bool HoldsOnlyOwnerFile(const GuiString& directory) {
  bool only = true;
  GuiDirSearch* search = nullptr;
  const USHORT every = GuiAttrDirectory | GuiAttrHidden | GuiAttrSystem | GuiAttrReadOnly;
  for (GuiString name = GuiDir(directory + "\\*", every, &search);
       only && !name.isNothing() && name != GuiString(""); name = GuiDirNext(search))
    only = name == GuiString(".") || name == GuiString("..") || name == GuiString("~owner.tmp");
  if (search != nullptr) GuiDirClose(search);
  return only;
}

// Deletes every normal file of the work directory that matches the pattern.
void DeleteMatching(const char* pattern) {
  GuiDirSearch* search = nullptr;
  for (GuiString name = GuiDir(WorkDirectory + "\\" + pattern, 0, &search);
       !name.isNothing() && name != GuiString(""); name = GuiDirNext(search))
    GuiKill(WorkDirectory + "\\" + name);
  if (search != nullptr) GuiDirClose(search);
}

}  // namespace

void RemoveWorkFiles() {
  // Without a work directory the patterns would reach the current directory's files.
  if (WorkDirectory.isNothing() || WorkDirectory == GuiString("")) return;
  DeleteMatching("_Z*.");          // Info-ZIP
  DeleteMatching("PKTMP???.TMP");  // PKZIP
  for (; TempFileCount > 0; --TempFileCount) {
    if (TempFileCount < kTempFileSlots) DeleteTempFile(TempFiles[TempFileCount]);
  }
  RemoveNotedRunFolders(WorkDirectory);
  ChangeDirectory(StartDirectory);
  GuiChDir(WorkDirectory, "\\");
  ChangeDirectory(StartDirectory);
  // The evaluation directory goes with the work directory, while the owner file still
  // keeps other copies' sweeps away.
  GuiRmDirTree(EvalDirectory);
  for (const GuiString* file :
       {&ErrorFile, &OutputFile, &ListingFile, &CommentsFile, &ScanReportFile, &DragListFile})
    GuiKill(*file);
  // The owner file goes last, and only with the directory: what stays in it (an evaluation
  // directory) is swept with it by the next start, which finds the owner file unlocked.
  const bool onlyOwnerLeft = HoldsOnlyOwnerFile(WorkDirectory);
  if (WorkDirectoryOwner != 0) {
    DosClose(WorkDirectoryOwner);
    WorkDirectoryOwner = 0;
  }
  if (!onlyOwnerLeft) return;
  GuiKill(OwnerFileOf(WorkDirectory));
  GuiRmDir(WorkDirectory);
}
