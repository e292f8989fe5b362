// The remove worker: the product's files and the directories the installer created, the
// desktop folder with its objects, and the user-profile entry.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "created_dirs.h"
#include "file_table.h"
#include "install_ids.h"
#include "installer.h"

namespace {

void RemoveFile(const char* name) {
  if (!JoinName(CopyTo, TargetDir, name)) return;  // no name of the target's can be that long
  std::snprintf(StatusText, sizeof StatusText, "Removing %s", CopyTo);
  SetStatus(StatusText);
  DosDelete(CopyTo);  // a file that is not there is no failure
}

template <size_t N>
void RemoveGroup(const char (&names)[N][13]) {
  for (size_t i = 0; i < N && !StopFlag; ++i) RemoveFile(names[i]);
}

// Whether dir is the target (without its "\") or one of its parents.
bool HoldsTarget(const char* dir) {
  const size_t length = std::strlen(dir);
  return length >= 3 && std::strncmp(TargetDir, dir, length) == 0 && TargetDir[length] == '\\';
}

// The directories the installer created, deepest first: the target when it made it, then
// each parent it made while it is empty. A directory that stood before is never touched.
void RemoveCreatedDirectories() {
  int order[kMaxCreatedDirs];
  for (int i = 0; i < CreatedDirCount; ++i) order[i] = i;
  std::sort(order, order + CreatedDirCount,
            [](int a, int b) { return std::strlen(CreatedDirs[a]) > std::strlen(CreatedDirs[b]); });
  const size_t targetLength = std::strlen(TargetDir) - 1;
  for (int i = 0; i < CreatedDirCount && !StopFlag; ++i) {
    const char* dir = CreatedDirs[order[i]];
    if (!HoldsTarget(dir) || DosDeleteDir(dir) == NO_ERROR) continue;
    // A parent that now holds something of the user's stays as it is.
    if (std::strlen(dir) != targetLength) continue;
    InformationBox("Error: Can Not Remove Directory",
                   "The Quillarn directory can not be deleted. This "
                   "is probably due to a file or subdirectory in the Quillarn "
                   "directory which was not put there by the Quillarn Installation "
                   "program.\n\n The Installation program REMOVE button only removes files "
                   "placed there by the Quillarn Installation program.\n\n Either remove "
                   "the extra files manually and re-run the REMOVE feature of the Install "
                   "program OR manually remove the files AND the Quillarn directory(ies)");
    SetStatus("Incomplete Quillarn REMOVAL.");
    StopFlag = 1;
  }
}

void RemoveProgramFiles() {
  SetStatus("Removing Quillarn program files . . .");
  ReadDirectoryField(IDC_INST_TARGET, TargetDir);
  ReadCreatedDirs(TargetDir);
  RemoveFile(kSettingsFile);
  RemoveGroup(kGroupA);
  RemoveGroup(kGroupB);
  RemoveGroup(kGroupC);
  if (!StopFlag) RemoveFile(kCreatedDirsFile);
  RemoveCreatedDirectories();
}

}  // namespace

void RemoveThread(void*) {
  const HMQ hmq = WinCreateMsgQueue(InstallerAnchor, 0);
  if (hmq == NULLHANDLE) {
    QueueFailureBeeps();
    StopFlag = 1;
  } else {
    EnableButtons(FALSE);
    SetStatus("Removing Quillarn . . .");
    if (IsChecked(IDC_INST_FILES)) RemoveProgramFiles();
    if (!StopFlag && IsChecked(IDC_INST_OBJECTS)) {
      SetStatus("Removing Quillarn Desktop objects . . .");
      if (const HOBJECT folder = WinQueryObject("<QuillarnFolder>"); folder != NULLHANDLE)
        WinDestroyObject(folder);
    }
    if (!StopFlag && IsChecked(IDC_INST_PROFILE)) {
      SetStatus("Removing Quillarn entry(ies) from OS2.INI file . . .");
      PrfWriteProfileString(HINI_USERPROFILE, kProfileApp, kProfileKey, nullptr);
    }
    if (!StopFlag) SetStatus("Quillarn REMOVAL Completed.");
  }
  WorkerRunning = false;
  EnableButtons(TRUE);
  if (hmq != NULLHANDLE) WinDestroyMsgQueue(hmq);
}
