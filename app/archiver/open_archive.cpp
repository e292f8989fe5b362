// Opening an archive: the name rules of MainOpen, and MainOpenBuild with its comment and
// listing runs, the comment reader and the PKZIP listing trimmer.
#include "archiver/open_archive.h"

#include "app/globals.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "archiver/command_line.h"
#include "archiver/ea_comments.h"
#include "archiver/flavour.h"
#include "archiver/run_prog.h"
#include "archiver/sort_listing.h"
#include "gui/dir.h"
#include "gui/file.h"

OpenErrorHandler OpenErrorReporter = nullptr;

namespace {

constexpr const char* PKZIPViewParameters = "/nofix /view=brief ";
constexpr const char* PKZIPViewingLine = "Viewing .ZIP:";
constexpr const char* PKZIPHeaderLine = " Length  Method";
constexpr const char* PKZIPHeaderRule = " ------  ------";
constexpr const char* PKZIPTotalsRule = " ------          ------ -----";

// The open dialog's answer waiting for the next MainOpen; set and consumed on the thread
// that runs the open.
GuiString ChosenArchive;

bool StartsWith(const GuiString& line, const char* prefix) {
  return GuiInStr(line, prefix, 0) == 0;
}

// Owner of a file opened with the runtime's file statements.
class OpenedFile {
 public:
  OpenedFile(const GuiString& name, LONG mode) {
    if (GuiFileOpen(name, mode, &file_) != GuiFileOk) file_ = nullptr;
  }
  ~OpenedFile() {
    if (file_) GuiFileClose(file_);
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  GuiFile* get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }

 private:
  GuiFile* file_ = nullptr;
};

// Lines are read until one begins with the prefix (answered) or the file ends (Nothing).
GuiString LineStartingWith(GuiFile* file, const char* prefix) {
  for (GuiString line = GuiFileLineInput(file); !line.isNothing(); line = GuiFileLineInput(file))
    if (StartsWith(line, prefix)) return line;
  return GuiString();
}

GuiString InfoZipComment(GuiFile* file) {
  GuiString line = GuiFileLineInput(file);
  while (!line.isNothing() &&
         (StartsWith(line, "Archive:") || GuiLen(line) == 0 || line == GuiString("\\000")))
    line = GuiFileLineInput(file);
  GuiString comment("");
  for (; !line.isNothing(); line = GuiFileLineInput(file)) comment = comment + line + CrLf;
  return comment;
}

GuiString PKZIPComment(GuiFile* file) {
  GuiString comment("");
  for (GuiString viewing = LineStartingWith(file, PKZIPViewingLine); !viewing.isNothing();
       viewing = LineStartingWith(file, PKZIPViewingLine)) {
    if (const LONG dash = GuiInStr(viewing, " - ", 0); dash >= 0)
      comment = GuiMid(viewing, dash + 3, GuiLen(viewing));
    for (GuiString line = GuiFileLineInput(file);
         !line.isNothing() && !StartsWith(line, PKZIPHeaderLine); line = GuiFileLineInput(file))
      comment = comment + line;
  }
  return comment;
}

// Copies the member lines of a "/view=brief" output: the lines between the rule under the
// header and the rule over the totals.
void CopyPKZIPMemberLines(GuiFile* in, GuiFile* out) {
  while (!LineStartingWith(in, PKZIPHeaderLine).isNothing()) {
    const GuiString rule = GuiFileLineInput(in);
    if (rule.isNothing()) return;
    if (!StartsWith(rule, PKZIPHeaderRule)) continue;
    for (GuiString line = GuiFileLineInput(in); !line.isNothing(); line = GuiFileLineInput(in)) {
      if (StartsWith(line, PKZIPTotalsRule)) return;
      GuiFilePrintLine(out, line);
    }
    return;
  }
}

// The archive comment read from the comments file into the globals.
void TakeArchiveComment(const GuiString& commentsFile) {
  ArchiveComment = readCommentsFromFile(commentsFile);
  if (GuiLen(ArchiveComment) > 0) HasComment = 1;
}

// The one PKZIP run serves both needs: its output becomes the other work file as well.
void CopyOutputOver(const GuiString& from, const GuiString& to) {
  GuiKill(to);
  GuiFileCopy(from, to, GuiCopyReplace);
}

LONG RunUnZip(const char* infoZipParameters, const GuiString& outputFile) {
  ErrorProgram = CommittedSettings.UnZipProgram;
  const bool pkzip = UnZipProgramIsPKZIP();
  const GuiString archive = CommandLineArgument(
      CurrentArchive, pkzip ? ArgumentUse::ZipArchive : ArgumentUse::Archive);
  GuiKill(outputFile);
  if (archive.isNothing()) return RunProgSetupFailed + ERROR_INVALID_NAME;
  const GuiString parameters =
      GuiString(pkzip ? PKZIPViewParameters : infoZipParameters) + archive;
  return RunProg(CommittedSettings.UnZipProgram, parameters, "", outputFile, ErrorFile);
}

}  // namespace

void ReportOpenError(LONG result) {
  LogWrite(GuiString("ErrorMessage(") + GuiStr(result) + ")");
  if (OpenErrorReporter) OpenErrorReporter(result);
}

bool UnZipRunFailed(LONG result) {
  return UnZipProgramIsPKZIP() ? result != 0 : result > CommittedSettings.MinimumOkUnZipError;
}

GuiString FixedUpDirectory(const GuiString& directory) {
  const LONG length = GuiLen(directory);
  if (length == 0) return GuiString("");
  const GuiString last = GuiRight(directory, 1);
  if (last == GuiString("\\") || last == GuiString(":")) return directory;
  return directory + "\\";
}

GuiString DriveRootOf(const GuiString& directory) {
  return GuiPathDrive(FixedUpDirectory(directory) + "nul.tmp") + "\\";
}

GuiString ArchiveNameWithZipRule(const GuiString& name) {
  if (!FileDoesExist(name) && GuiInStr(name, ".", 0) < 0) return name + ".zip";
  return name;
}

void MainOpenChosenArchive(const GuiString& name) { ChosenArchive = name; }

GuiString MainOpenDialogName() {
  return FixedUpDirectory(CurrentZipDirectory) + "*." + DefaultExtension;
}

MainOpenResult MainOpen(ArchiveChooser choose, GuiString* checkedName) {
  CurrentProcedure = "MainOpen";
  LogCall();
  ErrorAction = "Open";
  ErrorOrigin = "Main";
  ErrorProgram = CommittedSettings.UnZipProgram;
  if (ActiveFrame.window == 0 || ActiveFrame.window != SearchFrame.window) SavedLinesValid = 0;
  ChangeDirectory(DriveRootOf(CommittedSettings.DefaultZipLocation));
  if (QueryExists(CommittedSettings.UnZipProgram) != 0 &&
      SearchPath(CommittedSettings.UnZipProgram) != 0)
    return MainOpenResult::UnZipProgramMissing;

  GuiString name;
  if (GuiLen(ArchiveToOpen) > 0) {
    name = ArchiveToOpen;
    ArchiveToOpen = "";
  } else {
    if (choose != nullptr) {
      name = choose();
    } else {
      name = ChosenArchive;
      ChosenArchive = GuiString();
    }
    if (!name.isNothing()) DefaultExtension = GuiPathExtension(name);
  }
  if (name.isNothing()) return MainOpenResult::Cancelled;
  name = ArchiveNameWithZipRule(name);
  if (checkedName != nullptr) *checkedName = name;
  if (!FileDoesExist(name)) return MainOpenResult::ArchiveMissing;

  CurrentArchive = name;
  CommentsNeeded = 1;
  ListingNeeded = 1;
  EACommentsNeeded = 1;
  return MainOpenResult::Started;
}

LONG MainOpenBuild() {
  CurrentProcedure = "MainOpenBuild";
  LogCall();
  ErrorAction = "Open";
  ErrorOrigin = "Main";
  ErrorProgram = CommittedSettings.UnZipProgram;
  GuiKill(ErrorFile);
  SplitPath(CurrentArchive);
  CurrentZipDirectory = SplitDrive + SplitDirectory;

  if (ExtractAndSetCommentsPresent() == 0) {
    if (ListingNeeded) {
      ErrorActivity = "*build list of files*";
      const LONG result = CreateFileListFile(ListingFile);
      if (UnZipRunFailed(result)) ReportOpenError(result);
    }
    return 0;
  }
  return UnZipMode ? -1 : 0;
}

LONG CreateCommentsFile(const GuiString& commentsFile) {
  TracedRoutine routine("CreateCommentsFile");
  LogCall();
  const LONG result = RunUnZip("-z ", commentsFile);
  if (UnZipProgramIsPKZIP() && ListingNeeded) {
    CopyOutputOver(commentsFile, ListingFile);
    TrimPKZIPListing(ListingFile);
    ListingNeeded = 0;
  }
  TakeArchiveComment(commentsFile);
  CommentsNeeded = 0;
  return result;
}

LONG CreateFileListFile(const GuiString& listingFile) {
  TracedRoutine routine("CreateFileListFile");
  LogCall();
  const LONG result = RunUnZip("-lqq ", listingFile);
  if (UnZipProgramIsPKZIP()) {
    if (CommentsNeeded) {
      CopyOutputOver(listingFile, CommentsFile);
      CommentsNeeded = 0;
      TakeArchiveComment(CommentsFile);
    }
    TrimPKZIPListing(listingFile);
  }
  ListingNeeded = 0;
  return result;
}

GuiString readCommentsFromFile(const GuiString& file) {
  TracedRoutine routine("readCommentsFromFile");
  LogCall();
  OpenedFile in(file, GuiFileModeRead);
  if (!in) return GuiString("");
  return UnZipProgramIsPKZIP() ? PKZIPComment(in.get()) : InfoZipComment(in.get());
}

void TrimPKZIPListing(const GuiString& file) {
  const GuiString work = GuiLeft(file, GuiLen(file) - 1);
  GuiKill(work);
  if (UnZipProgramIsPKZIP()) {
    OpenedFile in(file, GuiFileModeRead);
    OpenedFile out(work, GuiFileModeWrite);
    if (in && out) CopyPKZIPMemberLines(in.get(), out.get());
  }
  if (GuiPathExists(work)) {
    GuiKill(file);
    GuiRename(work, file);
  }
}
