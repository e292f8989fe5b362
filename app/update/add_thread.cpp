// ThdAddOK: the add requests turned into Zip runs. A request with a wildcard (and, for
// Info-ZIP, one whose name holds a blank, and one that no list line can carry) runs alone;
// plain names with the same directory and options are gathered into one list file and run
// together. Zip is given every name in the host's own bytes. An edited comment is attached
// after the adds, and the archive file's comment attributes are put back with the history
// entry once the archive changed.
#include <string>
#include <vector>

#include "dialogs/main_window_ids.h"
#include "app/error_report.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/settings.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/add_comments_window.h"
#include "archiver/command_line.h"
#include "archiver/flavour.h"
#include "archiver/pipe_readers.h"
#include "archiver/run_prog.h"
#include "archiver/zip_runs.h"
#include "gui/dir.h"
#include "gui/file.h"
#include "os2/host.h"
#include "qlnls_texts.h"
#include "update/add_requests.h"
#include "update/add_window.h"
#include "update/ea_comments_write.h"

namespace {

// The exclusions that keep the archive itself out of a run, in its directory and below.
GuiString InfoZipExclusions(const GuiString& archiveName) {
  const GuiString pattern = ProgramArgument(archiveName, ArgumentUse::FilePattern);
  return " -x " + pattern + " " + GuiString("\"*/") + GuiMid(pattern, 1, GuiLen(pattern));
}

// One add, from its start to its end stage.
class AddRun {
 public:
  explicit AddRun(const AddJob& job) : job_(job), pkzip_(ZipProgramIsPKZIP()) {}

  void Run();
  bool Changed() const { return changed_; }
  bool WriteTrouble() const { return writeTrouble_; }

 private:
  struct Group {
    GuiString directory, options;  // "" when none is pending
    std::vector<GuiString> entries;
    GuiString lastSpec;
  };
  // The name a request gives its group's list file: the file pattern below its base, literally.
  GuiString ListedName(const AddRequest& request) const {
    return pkzip_ ? AddSpecLiteral(request.spec)
                  : AddSpecLiteral(AddSpecBelowBase(request.spec, request.base));
  }

  void Inform(LONG caption, const GuiString& text) { InformBox(job_.owner, caption, text); }
  bool Stopped() const { return StopRequested == 1; }
  // The directory is there to run in; else its box, shown once.
  bool DirectoryUsable(const GuiString& directory) {
    if (QueryPathExists(directory) == 0 && FileDoesExist(directory) == 0) return true;
    Inform(TXT_DIRECTORY_CAPTION, directory + CrLf + WLS(TXT_DIRECTORY));
    return false;
  }
  GuiString RunOptions(const AddRequest& request, bool& hidden) const;
  bool SingleRun(const AddRequest& request, const GuiString& options, const GuiString& directory,
                 bool hidden);
  bool RunGroup();
  LONG Zip(const GuiString& parameters, const GuiString& input, const GuiString& directory,
           LONG literalFrom);
  void Judge(LONG result, const GuiString& spec);
  void CommentRun();

  const AddJob& job_;
  const bool pkzip_;
  GuiString temp_, archive_, archiveName_;
  GuiString runFolderExclusion_;  // the run folder kept out of a tree that holds it
  const ArchiveRunFolder* folder_ = nullptr;
  Group group_;
  SHORT errorCount_ = 0;
  bool writeTrouble_ = false, changed_ = false;
  bool endNow_ = false;  // a group's directory failed: no further run at all
};

// The options as the run gives them: PKZIP's with " /nofix " and the date and password
// switches; Info-ZIP's letters behind "-" with "o" and "e" before an after date. The
// Info-ZIP "S" is no option of this Zip: it asks for hidden entries in the expansion.
GuiString AddRun::RunOptions(const AddRequest& request, bool& hidden) const {
  GuiString text = request.options;
  hidden = false;
  if (pkzip_) {
    hidden = GuiInStr(text, "/attr", 0) >= 0;
    GuiString o = text + " /nofix ";
    if (job_.zipDateLatest) o += "/zipdate=newest ";
    if (job_.encrypt && GuiLen(Password) > 0) o += "/pass=" + Password + " ";
    return o;
  }
  const LONG blank = GuiInStr(text, " ", 0);
  const GuiString letters = blank >= 0 ? GuiLeft(text, blank) : text;
  const GuiString date = blank >= 0 ? GuiMid(text, blank, 999) : GuiString("");
  std::string kept;
  for (char c : letters.view()) {
    if (c == 'S') {
      hidden = true;
      continue;
    }
    kept += c;
  }
  return InfoZipRunOptions(GuiString(kept) + date, job_.zipDateLatest, job_.encrypt);
}

LONG AddRun::Zip(const GuiString& parameters, const GuiString& input, const GuiString& directory,
                 LONG literalFrom) {
  RunProgStart start;
  start.directory = directory;
  start.literalFrom = literalFrom;
  const LONG result = RunProg(job_.program, parameters, input, OutputFile, ErrorFile, start);
  if (result == 0) changed_ = true;
  return result;
}

// The names a wildcard file pattern stands for in the directory, as Zip reads them below it:
// folders first as the file system lists them, hidden entries only when asked for. Last come
// the entries that DosFindFirst leaves out as too long in drive form: their drive form still
// gives Zip their bytes.
std::vector<GuiString> ExpandedNames(const GuiString& directory, const GuiString& spec,
                                     bool hidden) {
  const std::string s(spec.view());
  const size_t cut = s.rfind('/');
  const std::string folder = cut == std::string::npos ? "" : s.substr(0, cut);
  const GuiString pattern = GuiString(s.substr(cut == std::string::npos ? 0 : cut + 1));
  std::string hostFolder = folder;
  for (char& c : hostFolder)
    if (c == '/') c = '\\';
  GuiString search = directory;
  if (GuiRight(search, 1) != GuiString("\\")) search += "\\";
  if (!hostFolder.empty()) search += GuiString(hostFolder) + "\\";
  search += "*";
  std::vector<GuiString> names;
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 entry{};
  ULONG count = 1;
  APIRET rc = DosFindFirst(search.text(), &handle,
                           FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED |
                               FILE_READONLY,
                           &entry, sizeof entry, &count, FIL_STANDARD);
  while (rc == NO_ERROR && count == 1) {
    const std::string name(entry.achName, entry.cchName);
    const bool dots = name == "." || name == "..";
    if (!dots && (hidden || name.front() != '.') && WildcardMatches(pattern, GuiString(name)))
      names.push_back(GuiString((folder.empty() ? name : folder + "/" + name)));
    count = 1;
    rc = DosFindNext(handle, &entry, sizeof entry, &count);
  }
  if (handle != HDIR_CREATE) DosFindClose(handle);
  std::vector<std::string> tooLong;
  const GuiString searched = GuiLeft(search, GuiLen(search) - 2);  // without "\*"
  Os2NamesTooLong((GuiLen(searched) > 2 ? searched : searched + "\\").text(), tooLong);
  for (const std::string& name : tooLong)
    if ((hidden || name.front() != '.') && WildcardMatches(pattern, GuiString(name)))
      names.push_back(GuiString((folder.empty() ? name : folder + "/" + name)));
  return names;
}

// The levels of the folder that do not exist yet, the deepest first.
std::vector<GuiString> MissingLevels(GuiString folder) {
  std::vector<GuiString> missing;
  while (GuiLen(folder) > 3 && QueryPathExists(folder) != 0) {
    missing.push_back(folder);
    const GuiString parent = FullPath(GuiPathDrive(folder) + GuiPathDirectory(folder));
    if (parent == folder) break;
    folder = parent;
  }
  return missing;
}

// Writes the lines anew; false when the file could not be written whole.
bool WriteLines(const GuiString& file, const std::vector<GuiString>& lines) {
  GuiKill(file);
  GuiFile* out = nullptr;
  if (GuiFileOpen(file, GuiFileModeWrite | GuiFileModeText, &out) != GuiFileOk) return false;
  bool ok = true;
  for (const GuiString& line : lines) ok = GuiFilePrintLine(out, line) == GuiFileOk && ok;
  return GuiFileClose(out) == GuiFileOk && ok;
}

// The names of a run: as lines of its list file, or, for a name that no line can carry (a
// line end), as arguments on its command line.
struct RunNames {
  std::vector<GuiString> lines;
  GuiString arguments;
  void Add(const GuiString& name) {
    const GuiString line = ListFileEntry(name, ArgumentUse::File);
    if (line.isNothing())
      arguments += " " + ProgramArgument(name, ArgumentUse::File);
    else
      lines.push_back(line);
  }
};

bool AddRun::SingleRun(const AddRequest& request, const GuiString& options,
                       const GuiString& directory, bool hidden) {
  if (!DirectoryUsable(directory)) return false;
  if (Stopped()) return false;
  GuiString parameters, input;
  LONG literalFrom = 0;
  if (pkzip_) {
    GuiString comment;
    if (CommentChanged != 0) {
      CommentChanged = 0;
      CommentsNeeded = 1;
      comment = ProgramArgument(CommentsFile, ArgumentUse::Text);
    }
    const GuiString head = PKZIPSingleParameters(options + runFolderExclusion_, temp_, archive_,
                                                 "", archiveName_, comment);
    const GuiString spec = AddSpecIsWildcard(request.spec)
                               ? ProgramArgument(request.spec, ArgumentUse::Text)
                               : ProgramArgument(AddSpecLiteral(request.spec), ArgumentUse::File);
    if (spec.isNothing()) {
      Inform(TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(request.spec));
      return true;
    }
    parameters = head + spec;
    literalFrom = GuiLen(head);
  } else {
    const GuiString below = AddSpecBelowBase(request.spec, request.base);
    GuiString names;
    if (AddSpecIsWildcard(below)) {
      RunNames found;
      for (const GuiString& name : ExpandedNames(directory, below, hidden)) found.Add(name);
      input = NextTempFile();
      if (!WriteLines(input, found.lines)) {
        Inform(TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(request.spec));
        return true;
      }
      names = "-@" + found.arguments;
    } else {
      names = ProgramArgument(AddSpecLiteral(below), ArgumentUse::File);
      if (names.isNothing()) {
        Inform(TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(request.spec));
        return true;
      }
    }
    const GuiString head = options + " " + temp_ + " " + archive_ + " ";
    // The run folder's pattern joins the exclusions that end the parameters; not without
    // stored paths, where Zip matches a pattern's path as "*" and would exclude every name.
    const LONG blank = GuiInStr(options, " ", 0);
    const bool junkPaths = GuiInStr(blank >= 0 ? GuiLeft(options, blank) : options, "j", 0) >= 0;
    parameters = InfoZipSingleParameters(options, temp_, archive_, names, archiveName_) +
                 (junkPaths ? GuiString("") : runFolderExclusion_);
    literalFrom = GuiLen(head);
  }
  ErrorActivity = GuiString("*adding files*");
  Judge(Zip(parameters, input, directory, literalFrom), request.spec);
  if (!input.isNothing()) GuiKill(input);
  return true;
}

// Runs the pending group, if any; false when the reading must end.
bool AddRun::RunGroup() {
  if (GuiLen(group_.directory) == 0 && GuiLen(group_.options) == 0) return true;
  Group group = std::move(group_);
  group_ = Group{};
  if (group.entries.empty()) return true;
  if (!DirectoryUsable(group.directory)) {
    endNow_ = true;
    return false;
  }
  if (Stopped()) return false;
  const GuiString listFile = NextTempFile();
  if (!WriteLines(listFile, group.entries)) {
    Inform(TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(group.lastSpec));
    GuiKill(listFile);
    return true;
  }
  GuiString parameters, input;
  if (pkzip_) {
    GuiString comment;
    if (CommentChanged != 0) {
      CommentChanged = 0;
      CommentsNeeded = 1;
      comment = ProgramArgument(CommentsFile, ArgumentUse::Text);
    }
    parameters = PKZIPListParameters(group.options, temp_, archive_,
                                     ProgramArgument(listFile, ArgumentUse::Text), comment);
  } else {
    parameters = InfoZipListParameters(group.options, temp_, archive_);
    input = listFile;
  }
  Judge(Zip(parameters, input, group.directory, 0), group.lastSpec);
  GuiKill(listFile);
  return errorCount_ == 0;
}

void AddRun::Judge(LONG result, const GuiString& spec) {
  if (result == 0) return;
  if (folder_ != nullptr) folder_->PutBackAfterFailure();
  if ((!pkzip_ && result == 14) || (pkzip_ && result == 11)) writeTrouble_ = true;
  if (Stopped()) return;
  NoteRunFailure();
  AppendOutputToErrorFile();
  if (TellArchiveNotWritten(job_.owner, job_.archive)) {
    ++errorCount_;
    return;
  }
  if (!pkzip_ && result == 16) {
    GuiString text;
    GuiFile* in = nullptr;
    if (GuiFileOpen(ErrorFile, GuiFileModeRead | GuiFileModeText, &in) == GuiFileOk) {
      while (!GuiFileEof(in)) {
        const GuiString line = GuiFileLineInput(in);
        if (line.isNothing()) break;
        text += line;
      }
      GuiFileClose(in);
    }
    if (GuiInStr(text, "cannot repeat names", 0) >= 0) {
      Inform(TXT_ADD_REPEAT_CAPTION, spec + CrLf + WLS(TXT_ADD_REPEAT_1) + "  " +
                                         WLS(TXT_ADD_REPEAT_2) + CrLf + WLS(TXT_ADD_REPEAT_3));
      ++errorCount_;
      return;
    }
    if (GuiInStr(text, "encryption not supported", 0) >= 0) {
      Inform(TXT_ADD_NO_ENCRYPTION_CAPTION, WLS(TXT_ADD_NO_ENCRYPTION));
      ++errorCount_;
      return;
    }
  }
  ErrorMessage(job_.owner, result);
}

void AddRun::CommentRun() {
  if (CommentChanged == 0) return;
  CommentChanged = 0;
  CommentsNeeded = 1;
  if (Stopped()) return;
  const GuiString parameters =
      CommentRunParameters(pkzip_, temp_, job_.zipDateLatest,
                           ProgramArgument(CommentsFile, ArgumentUse::Text), archive_);
  const LONG result = Zip(parameters, pkzip_ ? GuiString("") : CommentsFile, GuiString(), 0);
  if (result != 0 && folder_ != nullptr) folder_->PutBackAfterFailure();
  if (result != 0 && !Stopped()) {
    AppendOutputToErrorFile();
    if (!TellArchiveNotWritten(job_.owner, job_.archive)) ErrorMessage(job_.owner, result);
  }
}

void AddRun::Run() {
  archive_ = ProgramArgument(job_.archive, ArgumentUse::ZipArchive);
  archiveName_ = GuiPathFileName(job_.archive);
  if (archive_.isNothing()) {
    Inform(TXT_COMMAND_LINE_REFUSAL_CAPTION, CommandLineRefusal(job_.archive));
    return;
  }
  const GuiString work = FullPath(WorkDirectory);
  if (GuiLen(work) == 0 || QueryPathExists(work) != 0) {
    Inform(TXT_WORK_DIRECTORY_STOP_CAPTION,
           WLS(TXT_WORK_DIRECTORY_STOP) + " " + WLS(TXT_ADD_FILES_TITLE));
    return;
  }
  const ArchiveRunFolder folder(job_.archive);
  if (!folder.Ready()) {
    folder.TellNotReady(job_.owner);
    return;
  }
  folder_ = &folder;
  const GuiString quotedFolder = ProgramArgument(folder.Folder(), ArgumentUse::File);
  temp_ = pkzip_ ? "/temp=" + quotedFolder + " " : "-b " + quotedFolder;
  runFolderExclusion_ =
      pkzip_ ? " /exclude=" + ProgramArgument("*\\" + folder.Name() + "\\*", ArgumentUse::Text)
             : " " + ProgramArgument("*" + folder.Name() + "/*", ArgumentUse::Text);

  if (!job_.requests.empty() || job_.dropMode) {
    ErrorActivity = GuiString("*adding files*");
    for (const GuiString& line : job_.requests) {
      AddRequest request;
      if (!ParseAddRequest(line, request)) break;
      bool hidden = false;
      const GuiString options = RunOptions(request, hidden);
      const GuiString directory = AddRunDirectory(request.base);
      const bool single = AddSpecIsWildcard(request.spec) ||
                          (!pkzip_ && GuiInStr(request.spec, " ", 0) >= 0) ||
                          ListFileEntry(ListedName(request), ArgumentUse::File).isNothing();
      if (single) {
        if (!SingleRun(request, options, directory, hidden) || Stopped()) break;
        continue;
      }
      if (directory != group_.directory || options != group_.options) {
        if (!RunGroup()) break;
        group_.directory = directory;
        group_.options = options;
      }
      group_.entries.push_back(ListFileEntry(ListedName(request), ArgumentUse::File));
      group_.lastSpec = request.spec;
      if (errorCount_ != 0 || Stopped()) break;
    }
    if (!endNow_ && errorCount_ == 0 && !Stopped()) RunGroup();
  }
  if (!endNow_ && errorCount_ == 0) CommentRun();
}

}  // namespace

AddJob PendingAdd;

GuiString InfoZipSingleParameters(const GuiString& options, const GuiString& temp,
                                  const GuiString& archive, const GuiString& names,
                                  const GuiString& archiveName) {
  return options + " " + temp + " " + archive + " " + names + InfoZipExclusions(archiveName);
}

GuiString InfoZipListParameters(const GuiString& options, const GuiString& temp,
                                const GuiString& archive) {
  return options + " -@ " + temp + " " + archive;
}

GuiString PKZIPSingleParameters(const GuiString& options, const GuiString& temp,
                                const GuiString& archive, const GuiString& spec,
                                const GuiString& archiveName, const GuiString& commentFile) {
  GuiString p = GuiTrim(options) +
                " /exclude=" + ProgramArgument(archiveName, ArgumentUse::Text) + " /exclude=*" +
                ProgramArgument("\\" + archiveName, ArgumentUse::Text);
  if (GuiLen(commentFile) > 0) p += " /header=@" + commentFile;
  return p + " " + GuiTrim(temp) + " " + archive + " " + spec;
}

GuiString PKZIPListParameters(const GuiString& options, const GuiString& temp,
                              const GuiString& archive, const GuiString& listFile,
                              const GuiString& commentFile) {
  GuiString p = GuiTrim(options);
  if (GuiLen(commentFile) > 0) p = GuiTrim(p) + " /header=@" + commentFile + " ";
  return GuiTrim(p) + " " + GuiTrim(temp) + " " + archive + " @" + listFile + " ";
}

GuiString CommentRunParameters(bool pkzip, const GuiString& temp, bool zipDateLatest,
                               const GuiString& commentFile, const GuiString& archive) {
  GuiString p = pkzip ? "/nofix " + GuiTrim(temp) + " /header=@" + commentFile + " "
                      : temp + " -z " + (zipDateLatest ? "-o" : "");
  return GuiTrim(p) + " " + archive;
}

void ThdAddOK() {
  EnterTracedProcedure("ThdAddOK");
  AddJob job;
  if (DragListMode != 0) {
    job.dropMode = true;
    job.owner = MainFrame;
    job.zipDateLatest = CommittedSettings.OptZipDateLatest != 0;
    job.program = CommittedSettings.ZipProgram;
    job.archive = CurrentArchive;
    job.eaText = ArchiveEAText;
    GuiFile* in = nullptr;
    if (GuiFileOpen(DragListFile, GuiFileModeRead | GuiFileModeText, &in) == GuiFileOk) {
      while (!GuiFileEof(in)) {
        const GuiString line = GuiFileLineInput(in);
        if (line.isNothing()) break;
        job.requests.push_back(line);
      }
      GuiFileClose(in);
    }
  } else {
    job = PendingAdd;
  }
  MainWindow().SetStatusFieldText(
      IDC_MAIN_STATUS_ACTIVITY, WLS(TXT_ADDED_TO) + " " + GuiPathFileName(job.archive) + " . . .");
  MainWindow().SaveStatusField1();
  const GuiString folder = FullPath(GuiPathDrive(job.archive) + GuiPathDirectory(job.archive));
  const std::vector<GuiString> madeLevels = MissingLevels(folder);
  if (!madeLevels.empty()) CreatePath(folder);
  PendingDiskText = "";
  InsertDiskText = "";
  ErrorAction = "OK";
  ErrorOrigin = "Add";
  ErrorProgram = job.program;
  GuiKill(ErrorFile);
  // Zip writes a new archive file, which has none of the old one's attributes.
  const StoredEAs kept = KeepStoredEAs(job.archive);
  AddRun run(job);
  run.Run();
  if (FileDoesExist(job.archive) != 0 && run.Changed()) {
    const APIRET rc = CommentsPutEAsAfterChange(job.eaText, kept);
    if (rc != NO_ERROR) ReportCommentEAsNotKept(job.owner, rc);
  }
  // A new archive that was not made leaves no folders made for it.
  if (FileDoesExist(job.archive) == 0)
    for (const GuiString& level : madeLevels) GuiRmDir(level);
  if (job.dropMode) {
    GuiKill(DragListFile);
    // A write failure may have left the list drawn over by its box.
    if (run.WriteTrouble()) WinInvalidateRect(WinWindowFromID(MainFrame.window, IDC_MAIN_LIST), nullptr, FALSE);
  }
  Password = "";
  ListingNeeded = 1;
}
