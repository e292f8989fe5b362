// The folder of Zip's new archive, the temporary list files of the Zip runs and the error
// text of a failed run.
#include "archiver/zip_runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "gui/dir.h"
#include "gui/file.h"
#include "gui/frame.h"
#include "os2/host.h"
#include "qlnls_texts.h"

namespace {

// The archive's folder as a box names it.
GuiString FolderOf(const GuiString& archive) {
  return FullPath(GuiPathDrive(archive) + GuiPathDirectory(archive));
}

// Whether ErrorFile holds the words.
bool ErrorTextHolds(const char* words) {
  GuiFile* in = nullptr;
  if (GuiFileOpen(ErrorFile, GuiFileModeRead | GuiFileModeText, &in) != GuiFileOk) return false;
  bool found = false;
  while (!found && !GuiFileEof(in)) {
    const GuiString line = GuiFileLineInput(in);
    if (line.isNothing()) break;
    found = GuiInStr(line, words, 0) >= 0;
  }
  GuiFileClose(in);
  return found;
}

// The names of the kept copy of a linked archive, and of the second name of its file.
constexpr const char* kKeptName = "Kept.zip";
constexpr const char* kKeptLink = "Kept.lnk";

// Whether the two files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  if (!x || !y) return false;
  std::vector<char> p(1 << 16), q(1 << 16);
  for (;;) {
    x.read(p.data(), std::streamsize(p.size()));
    y.read(q.data(), std::streamsize(q.size()));
    if (x.gcount() != y.gcount()) return false;
    if (x.gcount() == 0) return true;
    if (!std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
  }
}

// Writes the bytes of the file into the other one, which keeps its identity; false on a
// failed write.
bool CopyBytesInto(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool whole = out >= 0;
  std::vector<char> block(1 << 16);
  while (whole) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    for (ssize_t done = 0; whole && done < n;) {
      const ssize_t w = ::write(out, block.data() + done, size_t(n - done));
      whole = w > 0;
      if (whole) done += w;
    }
  }
  if (out >= 0 && ::close(out) != 0) whole = false;
  ::close(in);
  return whole;
}

}  // namespace

ArchiveRunFolder::ArchiveRunFolder(const GuiString& archive, bool keepLinked)
    : directory_(FolderOf(archive)) {
  rc_ = GuiLen(directory_) == 0 ? ERROR_PATH_NOT_FOUND : MakeRunFolder(directory_, made_);
  if (rc_ != NO_ERROR) return;
  quoted_ = CommandLineArgument(made_.folder, ArgumentUse::File);
  if (quoted_.isNothing()) {
    RemoveRunFolder(made_);
    rc_ = ERROR_INVALID_NAME;
    return;
  }
  if (keepLinked && Os2HostPath(archive.text(), hostArchive_) == NO_ERROR && !KeepLinked())
    RemoveRunFolder(made_);
}

bool ArchiveRunFolder::KeepLinked() {
  struct stat st {};
  if (::lstat(hostArchive_.c_str(), &st) != 0) return true;  // a new archive
  if (S_ISLNK(st.st_mode)) {
    std::error_code error;
    linkTarget_ = std::filesystem::read_symlink(hostArchive_, error).string();
    if (error) linkTarget_.clear();
  } else if (!S_ISREG(st.st_mode) || st.st_nlink < 2) {
    return true;
  }
  std::string folder;
  if (Os2HostPath(made_.folder.text(), folder) != NO_ERROR) {
    rc_ = ERROR_PATH_NOT_FOUND;
    return false;
  }
  std::error_code error;
  std::filesystem::copy_file(hostArchive_, folder + "/" + kKeptName, error);
  if (error) {
    rc_ = error.value() == ENOSPC || error.value() == EDQUOT ? ERROR_DISK_FULL : ERROR_CANNOT_MAKE;
    return false;
  }
  // A second name of the file itself, should Zip take the archive's name away.
  if (!S_ISLNK(st.st_mode)) ::link(hostArchive_.c_str(), (folder + "/" + kKeptLink).c_str());
  kept_ = true;
  return true;
}

void ArchiveRunFolder::PutBackAfterFailure() const {
  if (!kept_) return;
  std::string folder;
  if (Os2HostPath(made_.folder.text(), folder) != NO_ERROR) return;
  const std::string copy = folder + "/" + kKeptName, link = folder + "/" + kKeptLink;
  std::error_code error;
  // Zip's new archive, left in the folder, holds the room that the bytes need back.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name != kKeptName && name != kKeptLink) std::filesystem::remove_all(entry.path(), error);
  }
  struct stat st {};
  if (::lstat(hostArchive_.c_str(), &st) != 0) {
    if (!linkTarget_.empty())
      ::symlink(linkTarget_.c_str(), hostArchive_.c_str());
    else
      ::link(link.c_str(), hostArchive_.c_str());
  }
  if (SameBytes(copy, hostArchive_)) return;
  // Written into the file itself (through the link), so that every name of it has it back.
  if (!CopyBytesInto(copy, hostArchive_)) LogWrite("the kept archive could not be put back");
}

void ArchiveRunFolder::TellNotReady(const GuiWindowRef& owner) const {
  if (made_.noteFailed) {
    InformBox(owner, TXT_WORK_DIRECTORY_STOP_CAPTION,
              WLS(TXT_RUN_NOTE_FAILED) + " " + GuiStr(LONG(rc_)) + ":" + CrLf + WorkDirectory);
    return;
  }
  LONG text = TXT_RUN_FOLDER_FAILED;
  if (rc_ == ERROR_ACCESS_DENIED || rc_ == ERROR_WRITE_PROTECT) text = TXT_RUN_FOLDER_READ_ONLY;
  if (rc_ == ERROR_DISK_FULL) text = TXT_ARCHIVE_DRIVE_FULL;
  GuiString words = WLS(text);
  if (text == TXT_RUN_FOLDER_FAILED) words += " " + GuiStr(LONG(rc_)) + ":";
  InformBox(owner, TXT_ARCHIVE_NOT_WRITTEN_CAPTION,
            words + CrLf + directory_ + CrLf + WLS(TXT_ARCHIVE_NOT_CHANGED));
}

bool TellArchiveNotWritten(const GuiWindowRef& owner, const GuiString& archive) {
  LONG text = 0;
  if (ErrorTextHolds("No space left on device"))
    text = TXT_ARCHIVE_DRIVE_FULL;
  else if (ErrorTextHolds("Disk quota exceeded"))
    text = TXT_ARCHIVE_QUOTA_FULL;
  if (text == 0) return false;
  const LONG outcome = FileDoesExist(archive) != 0 ? TXT_ARCHIVE_NOT_CHANGED : TXT_ARCHIVE_NOT_MADE;
  InformBox(owner, TXT_ARCHIVE_NOT_WRITTEN_CAPTION,
            WLS(text) + CrLf + FolderOf(archive) + CrLf + WLS(outcome));
  return true;
}

APIRET PutArchiveInPlace(const GuiString& built, const GuiString& archive) {
  std::string from, to;
  if (const APIRET rc = Os2HostPath(built.text(), from); rc != NO_ERROR) return rc;
  if (const APIRET rc = Os2HostPath(archive.text(), to, true); rc != NO_ERROR) return rc;
  // rename() replaces the old name's file at once: there is never a moment without one.
  if (::rename(from.c_str(), to.c_str()) != 0) return errno == EXDEV ? ERROR_NOT_SAME_DEVICE
                                                                     : ERROR_ACCESS_DENIED;
  return NO_ERROR;
}

void TellArchiveNotPut(const GuiWindowRef& owner, const GuiString& archive, APIRET rc) {
  InformBox(owner, TXT_ARCHIVE_NOT_WRITTEN_CAPTION,
            WLS(TXT_ARCHIVE_NOT_PUT) + " " + GuiStr(LONG(rc)) + ":" + CrLf + archive + CrLf +
                WLS(FileDoesExist(archive) != 0 ? TXT_ARCHIVE_NOT_CHANGED : TXT_ARCHIVE_NOT_MADE));
}

GuiString NextTempFile() {
  if (TempFileCount < kTempFileSlots - 1) TempFileCount = SHORT(TempFileCount + 1);
  TempFiles[TempFileCount] =
      WorkDirectory + "\\~QL" + GuiString(std::to_string(TempFileCount)) + ".tmp";
  return TempFiles[TempFileCount];
}

void AppendOutputToErrorFile() {
  GuiFile* from = nullptr;
  if (GuiFileOpen(OutputFile, GuiFileModeRead | GuiFileModeText, &from) != GuiFileOk) return;
  GuiFile* to = nullptr;
  if (GuiFileOpen(ErrorFile, GuiFileModeAppend | GuiFileModeText, &to) == GuiFileOk) {
    while (!GuiFileEof(from)) {
      const GuiString line = GuiFileLineInput(from);
      if (line.isNothing()) break;
      GuiFilePrintLine(to, line);
    }
    GuiFileClose(to);
  }
  GuiFileClose(from);
}

void CloseEndedProgressFrame() {
  if (ProgressFrame.window != 0) GuiDismissDialog(ProgressFrame, 0);
}
