// The install worker: the program files copied or extracted into the target, the
// desktop objects, and the target recorded in the user profile.
#include <cstdio>
#include <cstring>

#include "created_dirs.h"
#include "file_table.h"
#include "install_ids.h"
#include "installer.h"

namespace {

// Any failure of the query counts as absent, and a plain file of that name counts as present.
bool PathExists(const char* path) {
  FILESTATUS3 status;
  return DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status) == NO_ERROR;
}

// A drive and a directory, as the installer needs them. A double quote can never be
// part of a name, and would end the quoting of the path on UnZip's command line.
bool IsFullPath(const char* path) {
  // The length is tested first so that path[1] can be read. "C:\" passes; a network path such as
  // "\\server\share" fails, its second character being no colon.
  return std::strlen(path) >= 2 && path[1] == ':' && std::strchr(path, '"') == nullptr;
}

// Only sets the flag and the status line. The caller must still leave its own step; the loops and
// the later steps see the flag and do nothing more.
void Stop() {
  SetStatus(kStoppedStatus);
  StopFlag = 1;
}

void CopyErrorBox(APIRET rc, const char* name) {
  const char* title = "Error: File Not Found";
  switch (rc) {
    case ERROR_FILE_NOT_FOUND:
      std::snprintf(MessageText, sizeof MessageText,
                    "A required source file was not found in the Source directory. "
                    "The file is: %s\n\nInstallation stopped.",
                    name);
      break;
    case ERROR_PATH_NOT_FOUND:
      title = "Error: Path Not Found";
      std::snprintf(MessageText, sizeof MessageText,
                    "A required Path was not found. The Path is either\n\n%s\nor\n%s"
                    "\n\nThis error may also be caused by a required file that is missing "
                    "from the Installation Source directory. See file name above."
                    "\n\nInstallation stopped.",
                    CopyFrom, TargetDir);
      break;
    case ERROR_ACCESS_DENIED:
      title = "Error: Access Denied";
      std::snprintf(MessageText, sizeof MessageText,
                    "Access was denied to either the Source or the Target directory or file. "
                    "The Directory is either\n\n%s\nor\n%sThe file is: %s"
                    "\n\nThis error can be caused by insufficient privileges "
                    "on a LAN or by the target file being a read-only file or "
                    "if the target file is currently in use. For example, Quillarn must not "
                    "be running during Installation of an update.\n\nInstallation stopped.",
                    SourceDir, TargetDir, name);
      break;
    case ERROR_DISK_FULL:
      title = "Error: Disk Full";
      std::snprintf(MessageText, sizeof MessageText,
                    "There is insufficient disk space available on the Target disk drive to "
                    "complete the Installation.\n\nInstallation stopped.");
      break;
    case ERROR_DIRECTORY:
      std::snprintf(MessageText, sizeof MessageText,
                    "There is an Error with a Directory name. "
                    "The Directory name which has the problem is either\n\n%s\nor\n%s"
                    "\n\nInstallation stopped.",
                    SourceDir, TargetDir);
      break;
    default:
      std::snprintf(MessageText, sizeof MessageText,
                    "An Error has occurred The Error number is %lu"
                    "\n\nIf you are unable to resolve the cause of the Error, contact Vel "
                    "Software and describe the Error message and the steps you have taken to "
                    "resolve the problem.\n\nInstallation stopped.",
                    static_cast<unsigned long>(rc));
      break;
  }
  ErrorBox(title, MessageText);
}

template <size_t N>
void CopyGroup(const char (&names)[N][13]) {
  // The flag is tested before each file, so a Close during the copying takes effect once the
  // current file is done.
  for (size_t i = 0; i < N && !StopFlag; ++i) {
    std::snprintf(StatusText, sizeof StatusText, "Copying %s", names[i]);
    SetStatus(StatusText);
    // Both names are built in globals because CopyErrorBox shows CopyFrom in its path message. A
    // name that does not fit is reported before anything is copied.
    if (!JoinName(CopyFrom, SourceDir, names[i]) || !JoinName(CopyTo, TargetDir, names[i])) {
      CopyErrorBox(ERROR_FILENAME_EXCED_RANGE, names[i]);
      Stop();
      break;
    }
    // The copy goes through a new file that replaces the old one only when complete,
    // so copying a file onto itself keeps it.
    if (const APIRET rc = DosCopy(CopyFrom, CopyTo, DCPY_EXISTING); rc != NO_ERROR) {
      CopyErrorBox(rc, names[i]);
      Stop();
    }
  }
}

// Creates the target and every missing parent, and records those it created.
void CreateTargetDirectories() {
  // The earlier record is read first, so that an update adds to the directories of previous
  // installations and does not forget them.
  ReadCreatedDirs(TargetDir);
  const int known = CreatedDirCount;
  char prefix[kDirChars];
  for (size_t n = 0; TargetDir[n] != '\0' && !StopFlag; ++n) {
    // Each "\" after the drive root ends one directory to create. "C:\A\B\" has them at 2, 4 and
    // 6: the first is skipped, the others give "C:\A" and "C:\A\B". Without the trailing "\" the
    // last directory would be missed.
    if (TargetDir[n] != '\\' || n < 3) continue;
    std::memcpy(prefix, TargetDir, n);
    prefix[n] = '\0';
    // A directory that already stood is not recorded here, so Remove will not take it for one of
    // the installer's own.
    if (PathExists(prefix)) continue;
    SetStatus("Creating target directory . . .");
    if (DosCreateDir(prefix, nullptr) != NO_ERROR) {
      ErrorBox("Error: Create Target Directory",
               "The Target directory could not be created.\n\nInstallation stopped.");
      Stop();
      break;
    }
    AddCreatedDir(prefix);
  }
  // Written after the loop because the record lies in the target itself, which may not exist
  // earlier, and only when a directory was added.
  if (CreatedDirCount != known) WriteCreatedDirs(TargetDir);
}

void ExtractArchive() {
  SetStatus("Extracting the product files. Please wait . . .");
  char program[kNameChars];
  std::snprintf(program, sizeof program, "%sUnZip", SourceDir);
  // The target without its trailing "\" (a drive root keeps "\." after it), each path
  // in double quotes, so that blanks in them stay inside one argument.
  char target[kDirChars + 2];
  std::snprintf(target, sizeof target, "%s", TargetDir);
  const size_t length = std::strlen(target);
  // A "\" just before the closing quote can be taken as escaping it, hence the change:
  // "C:\Quillarn\" becomes "C:\Quillarn", and "C:\" becomes "C:\.".
  if (length == 3)
    std::strcat(target, ".");
  else
    target[length - 1] = '\0';
  // The option o overwrites without asking, which matters because nobody could answer a question
  // in an invisible session; qq keeps UnZip quiet and d names the target.
  std::snprintf(MessageText, sizeof MessageText, "-oqq \"%s%s\" -d \"%s\"", SourceDir, kArchiveName,
                target);
  const USHORT rc = RunInstallSession(program, MessageText);
  // After a Close the child's result no longer matters, so no error box is shown. Otherwise a
  // nonzero rc is either UnZip's own code or the error of starting it.
  if (rc == 0 || StopFlag) return;
  std::snprintf(MessageText, sizeof MessageText,
                "Unable to extract product files from the QlarnIns.zip file. The error "
                "reported by UnZip.exe was %u.\n\nInstallation stopped.",
                unsigned(rc));
  ErrorBox("Error: Extraction", MessageText);
  Stop();
}

void InstallProgramFiles() {
  char archive[kNameChars];
  std::snprintf(archive, sizeof archive, "%s%s", SourceDir, kArchiveName);
  const bool archivePresent = PathExists(archive);
  // The directories come first, since both the copying and the extraction write into the target.
  CreateTargetDirectories();
  CopyGroup(kGroupA);
  if (StopFlag) return;
  if (archivePresent) {
    ExtractArchive();
  } else {
    CopyGroup(kGroupB);
    CopyGroup(kGroupC);
  }
}

// A setup string with every "%T" replaced by the target.
void ExpandSetup(const char* setup, char* out, size_t size) {
  size_t used = 0;
  for (const char* p = setup; *p != '\0' && used + 1 < size; ++p) {
    if (p[0] == '%' && p[1] == 'T') {
      used += size_t(std::snprintf(out + used, size - used, "%s", TargetDir));
      // snprintf answers the length it wanted, not what it wrote. With size 10, used 6 and a
      // target of 12 characters, used becomes 18 and is cut back to 9, the place of the
      // terminating zero.
      if (used >= size) used = size - 1;
      // Steps over the "T"; the loop's own step then leaves the pair behind.
      ++p;
    } else {
      out[used++] = *p;
    }
  }
  out[used] = '\0';
}

void CreateDesktopObjects() {
  SetStatus("Adding Quillarn Desktop objects . . .");
  for (const DesktopObject& object : kDesktopObjects) {
    ExpandSetup(object.setup, MessageText, sizeof MessageText);
    // An object whose OBJECTID already exists is updated, so a second installation makes no
    // duplicates. The table lists each folder before the objects placed in it, and this order must
    // be kept.
    WinCreateObject(object.className, object.title, MessageText, object.location,
                    CO_UPDATEIFEXISTS);
  }
}

void WriteProfileEntry() {
  const size_t length = std::strlen(TargetDir);
  // Drops the trailing "\" except for a drive root such as "C:\". This changes the shared
  // TargetDir, which the other steps need with its "\", so this step must come last.
  if (length != 3 && length > 0 && TargetDir[length - 1] == '\\') TargetDir[length - 1] = '\0';
  if (TargetDir[0] == '\0') return;
  SetStatus("Adding entry to OS2.INI . . .");
  PrfWriteProfileString(HINI_USERPROFILE, kProfileApp, kProfileKey, TargetDir);
}

}  // namespace

void InstallThread(void*) {
  // The thread needs a message queue of its own before it can send messages to the window or show
  // message boxes.
  const HMQ hmq = WinCreateMsgQueue(InstallerAnchor, 0);
  if (hmq == NULLHANDLE) {
    QueueFailureBeeps();
    StopFlag = 1;
  }
  if (!StopFlag) {
    EnableButtons(FALSE);
    SetStatus("Installing Quillarn . . .");
    // The fields are read anew on each run, which also restores the "\" that WriteProfileEntry may
    // have cut off.
    ReadDirectoryField(IDC_INST_SOURCE, SourceDir);
    ReadDirectoryField(IDC_INST_TARGET, TargetDir);
    if (!IsFullPath(SourceDir) || !IsFullPath(TargetDir)) {
      ErrorBox("Error: Improperly Formed Path",
               "Full Path (both Drive and Directory) required for Source "
               "and Target installation paths.\n\nInstallation stopped.");
      StopFlag = 1;
    }
  }
  if (!StopFlag && IsChecked(IDC_INST_FILES)) InstallProgramFiles();
  if (!StopFlag && IsChecked(IDC_INST_OBJECTS)) CreateDesktopObjects();
  if (!StopFlag && IsChecked(IDC_INST_PROFILE)) WriteProfileEntry();
  SetStatus(StopFlag ? kStoppedStatus : "Quillarn Installation Completed.");
  // Cleared before the buttons are enabled, so that a press right afterwards is not turned away as
  // a second worker.
  WorkerRunning = false;
  EnableButtons(TRUE);
  // Destroyed last, as the status line and the buttons are still reached by messages above.
  if (hmq != NULLHANDLE) WinDestroyMsgQueue(hmq);
}
