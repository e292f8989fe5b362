// Opening an archive: the name rules of MainOpen, and MainOpenBuild with its comment and
// listing runs, the comment reader and the PKZIP listing trimmer.
#include "archiver/open_archive.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/globals.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "archiver/ea_comments.h"
#include "archiver/flavour.h"
#include "archiver/run_prog.h"
#include "archiver/sort_listing.h"
#include "gui/dir.h"
#include "gui/file.h"
#include "qlnls_texts.h"

OpenErrorHandler OpenErrorReporter = nullptr;
GuiString ListingDoubt = "";
MainListing BuiltListing;
bool BuiltListingRead = false;

namespace {

constexpr const char* kPKZIPViewParameters = "/nofix /view=brief ";
constexpr const char* kPKZIPViewingLine = "Viewing .ZIP:";
constexpr const char* kPKZIPHeaderLine = " Length  Method";
constexpr const char* kPKZIPHeaderRule = " ------  ------";
constexpr const char* kPKZIPTotalsRule = " ------          ------ -----";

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
  for (GuiString viewing = LineStartingWith(file, kPKZIPViewingLine); !viewing.isNothing();
       viewing = LineStartingWith(file, kPKZIPViewingLine)) {
    if (const LONG dash = GuiInStr(viewing, " - ", 0); dash >= 0)
      comment = GuiMid(viewing, dash + 3, GuiLen(viewing));
    for (GuiString line = GuiFileLineInput(file);
         !line.isNothing() && !StartsWith(line, kPKZIPHeaderLine); line = GuiFileLineInput(file))
      comment = comment + line;
  }
  return comment;
}

// Copies the member lines of a "/view=brief" output: the lines between the rule under the
// header and the rule over the totals.
void CopyPKZIPMemberLines(GuiFile* in, GuiFile* out) {
  while (!LineStartingWith(in, kPKZIPHeaderLine).isNothing()) {
    const GuiString rule = GuiFileLineInput(in);
    if (rule.isNothing()) return;
    if (!StartsWith(rule, kPKZIPHeaderRule)) continue;
    for (GuiString line = GuiFileLineInput(in); !line.isNothing(); line = GuiFileLineInput(in)) {
      if (StartsWith(line, kPKZIPTotalsRule)) return;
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

std::uint32_t Little(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// A file opened for reading with the system's calls (the archive may be larger than the
// runtime's file statements reach).
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const GuiString& name) {
    ULONG action = 0;
    if (DosOpen(name.text(), &handle_, &action, 0, FILE_NORMAL,
                OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
      handle_ = 0;
  }
  ~ReadOnlyFile() {
    if (handle_) DosClose(handle_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  explicit operator bool() const { return handle_ != 0; }
  // Reads up to n bytes from the position (DosSetFilePtr's method); the number read, 0 on
  // any failure.
  ULONG ReadAt(LONG position, ULONG method, void* buffer, ULONG n) const {
    ULONG at = 0, got = 0;
    if (DosSetFilePtr(handle_, position, method, &at) != NO_ERROR) return 0;
    return DosRead(handle_, buffer, n, &got) == NO_ERROR ? got : 0;
  }
  ULONG Read(void* buffer, ULONG n) const {
    ULONG got = 0;
    return DosRead(handle_, buffer, n, &got) == NO_ERROR ? got : 0;
  }

 private:
  HFILE handle_ = 0;
};

// What the archive's end record says of its central directory and of the comment.
struct CentralDirectory {
  LONGLONG entries = -1;  // -1 when no end record can be read
  LONGLONG start = -1;    // where the directory's first entry is in the file; -1 beyond reach
  LONGLONG size = 0;
  LONG commentLength = -1;  // the archive comment's length; -1 when no end record is found
};

// The archive's end record, 64-bit form included. A record is taken only where its comment
// length ends it at the end of the file, so a signature inside the comment is never
// mistaken for it. The directory's start is found back from the record, so data before the
// archive (a self-extractor's stub) does not shift it.
CentralDirectory FindCentralDirectory(const ReadOnlyFile& in, LONGLONG fileSize) {
  CentralDirectory found;
  if (!in || fileSize < 22) return found;
  const LONG tail = static_cast<LONG>(std::min<LONGLONG>(fileSize, 22 + 65535 + 20));
  std::vector<unsigned char> bytes(static_cast<size_t>(tail));
  if (in.ReadAt(-tail, FILE_END, bytes.data(), ULONG(tail)) != ULONG(tail)) return found;
  for (LONG at = tail - 22; at >= 0; --at) {
    const unsigned char* p = bytes.data() + at;
    if (Little(p, 4) != 0x06054b50 || at + 22 + LONG(Little(p + 20, 2)) != tail) continue;
    const LONGLONG recordAt = fileSize - tail + at;
    found.commentLength = LONG(Little(p + 20, 2));
    const std::uint32_t entries = Little(p + 10, 2);
    if (entries != 0xFFFF) {
      found.entries = entries;
      found.size = Little(p + 12, 4);
      if (found.size <= recordAt) found.start = recordAt - found.size;
      return found;
    }
    // The 64-bit end record, found through its locator just before the end record.
    if (at < 20 || Little(p - 20, 4) != 0x07064b50 || Little(p - 20 + 12, 4) != 0) return found;
    const std::uint32_t offset = Little(p - 20 + 8, 4);
    unsigned char record[56];
    if (offset > 0x7FFFFFFF ||
        in.ReadAt(LONG(offset), FILE_BEGIN, record, sizeof record) != sizeof record ||
        Little(record, 4) != 0x06064b50)
      return found;
    const auto Little64 = [&](int at64) {
      return static_cast<LONGLONG>(Little(record + at64, 4) |
                                   static_cast<std::uint64_t>(Little(record + at64 + 4, 4)) << 32);
    };
    found.entries = Little64(32);
    found.size = Little64(40);
    if (found.size >= 0 && found.size <= LONGLONG(offset)) found.start = offset - found.size;
    return found;
  }
  return found;
}

// The number of entries the archive's end record gives; -1 when it cannot be read.
LONGLONG ArchiveEntryCount(const GuiString& archive) {
  return FindCentralDirectory(ReadOnlyFile(archive), QueryFileSize(archive)).entries;
}

// Whether an entry of the archive's central directory has a name of no characters. UnZip
// reports such an entry under the name of the entry before it and writes its data over that
// member's file. A directory that cannot be read or walked whole answers no: UnZip reports
// what is wrong with it.
bool HasNamelessMember(const GuiString& archive) {
  bool nameless = false;
  VisitStoredNames(archive, [&](std::string_view name) {
    nameless = name.empty();
    return !nameless;
  });
  return nameless;
}

// The doubt about an Info-ZIP listing run that ended with the result, from the lines of the
// listing file as read (none when it could not be read).
GuiString DoubtOfListing(LONG result, const MainListing& listing) {
  if (UnZipRunFailed(result))
    return WLS(TXT_LISTING_DOUBT) + " " + WLS(TXT_LISTING_FAILED_RUN) + " " + GuiStr(result) + ".";
  const LONGLONG lines = listing.fileLines;
  const LONGLONG entries = ArchiveEntryCount(CurrentArchive);
  if (listing.endsWithLineEnd && (entries < 0 || lines >= entries)) return "";
  return WLS(TXT_LISTING_DOUBT) + " " + GuiString(std::to_string(lines)) + " " +
         WLS(TXT_LISTING_COUNT_OF) + " " +
         GuiString(std::to_string(std::max<LONGLONG>(entries, lines))) + " " +
         WLS(TXT_LISTING_FEWER_LINES);
}

// Reads the listing file while UnZip writes it, so that its lines are built while the run
// goes on, and what is left once the run has ended.
class ListingFollower {
 public:
  ListingFollower(const GuiString& file, const ListingFormat& format)
      : file_(file), reader_(format) {}
  // Reads what the file holds beyond what was read before, a block at most, while the run
  // goes on; whether the block came whole, so that more may be waiting at once. Otherwise
  // the run awaits the child's end a little before the next read: reading whatever little
  // UnZip has just written would keep a processor busy beside it.
  bool FollowWhileRunning() { return Follow() == kBlockSize; }
  // The whole file read into the listing; false when it cannot be opened.
  bool Finish(MainListing& listing) {
    while (Follow() > 0) {
    }
    if (!in_) return false;
    listing = reader_.Finish();
    return true;
  }

 private:
  // Reads what the file holds beyond what was read before, a block at most; the bytes read.
  ULONG Follow() {
    if (!in_ && !in_.emplace(file_)) in_.reset();
    if (!in_) return 0;
    const ULONG n = in_->Read(block_.get(), kBlockSize);
    if (n > 0) reader_.Feed(std::string_view(block_.get(), n));
    return n;
  }

  const GuiString file_;
  MainListingReader reader_;
  std::optional<ReadOnlyFile> in_;
  // Left uninitialized: setting a quarter of a MiB to zero would delay the listing run's
  // start, and only what a read put in is looked at.
  static constexpr ULONG kBlockSize = ULONG(1) << 18;
  std::unique_ptr<char[]> block_ = std::unique_ptr<char[]>(new char[kBlockSize]);
};

LONG RunUnZip(const char* infoZipParameters, const GuiString& outputFile,
              const std::function<bool()>& whileRunning = {}) {
  ErrorProgram = CommittedSettings.UnZipProgram;
  const bool pkzip = UnZipProgramIsPKZIP();
  const GuiString archive =
      CommandLineArgument(CurrentArchive, pkzip ? ArgumentUse::ZipArchive : ArgumentUse::Archive);
  GuiKill(outputFile);
  if (archive.isNothing()) return kRunProgSetupFailed + ERROR_INVALID_NAME;
  const GuiString parameters =
      GuiString(pkzip ? kPKZIPViewParameters : infoZipParameters) + archive;
  RunProgStart start;
  start.whileRunning = whileRunning;
  return RunProg(CommittedSettings.UnZipProgram, parameters, "", outputFile, ErrorFile, start);
}

}  // namespace

bool VisitStoredNames(const GuiString& archive,
                      const std::function<bool(std::string_view name)>& visit) {
  ReadOnlyFile in(archive);
  const CentralDirectory directory = FindCentralDirectory(in, QueryFileSize(archive));
  if (directory.start < 0 || directory.start + directory.size > 0x7FFFFFFF) return false;
  constexpr LONG kHeaderSize = 46;
  // At most 1 MiB, the whole directory when it is smaller; left uninitialized, as only the
  // bytes read into it are looked at.
  const LONG windowSize = LONG(std::min<LONGLONG>(directory.size, LONGLONG(1) << 20));
  const std::unique_ptr<unsigned char[]> window(new unsigned char[size_t(windowSize)]);
  LONG windowAt = 0, windowLength = 0;  // the bytes of the file that the window holds
  const auto holds = [&](LONG at, LONG bytes) {
    return at >= windowAt && at + bytes <= windowAt + windowLength;
  };
  const LONG end = LONG(directory.start + directory.size);
  for (LONG at = LONG(directory.start); at + kHeaderSize <= end;) {
    // The window holds the entry's header and its name.
    if (!holds(at, kHeaderSize) ||
        !holds(at, kHeaderSize + LONG(Little(window.get() + (at - windowAt) + 28, 2)))) {
      windowAt = at;
      windowLength = LONG(
          in.ReadAt(at, FILE_BEGIN, window.get(), ULONG(std::min<LONG>(end - at, windowSize))));
      if (windowLength < kHeaderSize) return false;
    }
    const unsigned char* p = window.get() + (at - windowAt);
    if (Little(p, 4) != 0x02014b50) return false;
    const LONG nameLength = LONG(Little(p + 28, 2));
    if (!holds(at, kHeaderSize + nameLength)) return false;
    if (!visit(
            std::string_view(reinterpret_cast<const char*>(p + kHeaderSize), size_t(nameLength))))
      return true;
    at += kHeaderSize + nameLength + LONG(Little(p + 30, 2)) + LONG(Little(p + 32, 2));
  }
  return true;
}

LONG ArchiveCommentLength(const GuiString& archive) {
  const CentralDirectory directory =
      FindCentralDirectory(ReadOnlyFile(archive), QueryFileSize(archive));
  return directory.entries < 0 ? -1 : directory.commentLength;
}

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
  EnterTracedProcedure("MainOpen");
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
  // A FIFO would hold every reader of it until something writes to it.
  if (USHORT bits = 0; GuiGetAttr(name, &bits) == GuiFileOk && (bits & GuiAttrSystem) != 0)
    return MainOpenResult::NotAFile;
  if (!UnZipProgramIsPKZIP() && HasNamelessMember(name)) return MainOpenResult::NamelessMember;

  CurrentArchive = name;
  CommentsNeeded = 1;
  ListingNeeded = 1;
  EACommentsNeeded = 1;
  return MainOpenResult::Started;
}

LONG MainOpenBuild() {
  EnterTracedProcedure("MainOpenBuild");
  ErrorAction = "Open";
  ErrorOrigin = "Main";
  ErrorProgram = CommittedSettings.UnZipProgram;
  GuiKill(ErrorFile);
  if (ListingNeeded) GuiKill(ListingFile);
  if (CommentsNeeded) GuiKill(CommentsFile);
  ListingDoubt = "";
  SplitPath(CurrentArchive);
  CurrentZipDirectory = SplitDrive + SplitDirectory;

  const bool commentsRead = ExtractAndSetCommentsPresent() == 0;
  LONG listingRun = 0;
  const bool listed = commentsRead && ListingNeeded;
  // The listing file is read whichever run made it: PKZIP's comment run makes it too, and
  // its listing run rewrites it, so only Info-ZIP's is read while it runs.
  ListingFollower follower(ListingFile, CurrentListingFormat());
  if (listed) {
    ErrorActivity = "*build list of files*";
    listingRun =
        UnZipProgramIsPKZIP()
            ? CreateFileListFile(ListingFile)
            : CreateFileListFile(ListingFile, [&] { return follower.FollowWhileRunning(); });
  }
  BuiltListingRead = follower.Finish(BuiltListing);
  if (listed) {
    if (!UnZipProgramIsPKZIP()) ListingDoubt = DoubtOfListing(listingRun, BuiltListing);
    if (UnZipRunFailed(listingRun)) ReportOpenError(listingRun);
  }
  return commentsRead || !UnZipMode ? 0 : -1;
}

LONG CreateCommentsFile(const GuiString& commentsFile) {
  TracedRoutine routine("CreateCommentsFile");
  LogCall();
  // Info-ZIP's UnZip lists no comment and answers 0 for an archive whose end record gives
  // none, so that run is left out; PKZIP's run is the listing as well.
  if (!UnZipProgramIsPKZIP() && ArchiveCommentLength(CurrentArchive) == 0) {
    ErrorProgram = CommittedSettings.UnZipProgram;
    GuiKill(commentsFile);
    ArchiveComment = "";
    CommentsNeeded = 0;
    return 0;
  }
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

LONG CreateFileListFile(const GuiString& listingFile, const std::function<bool()>& whileRunning) {
  TracedRoutine routine("CreateFileListFile");
  LogCall();
  const LONG result = RunUnZip("-lqq ", listingFile, whileRunning);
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
