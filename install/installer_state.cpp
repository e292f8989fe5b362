// The state the installer window and its workers share, and the helpers both use.
#include <cstdio>
#include <cstring>

#include "install_ids.h"
#include "installer.h"

// Window procedure and worker threads meet in these globals: StartWorker records the window and
// clears the stop flag, and the helpers below then reach the dialog's controls through that
// window. The text buffers are plain arrays, which relies on one worker running at a time.
HAB InstallerAnchor = NULLHANDLE;
HWND InstallerWindow = NULLHANDLE;
std::atomic<ULONG> StopFlag{0};
std::atomic<bool> WorkerRunning{false};
HQUEUE TerminationQueue = NULLHANDLE;
std::atomic<ULONG> ChildSession{0};

char SourceDir[kDirChars];
char TargetDir[kDirChars];
char CopyFrom[kNameChars];
char CopyTo[kNameChars];
char MessageText[kMessageChars];
char StatusText[kMessageChars];

void SetStatus(const char* text) {
  // RemoveFile formats straight into StatusText and passes it here; snprintf onto its own source
  // is undefined, so that copy is skipped.
  if (text != StatusText) std::snprintf(StatusText, sizeof StatusText, "%s", text);
  WinSetDlgItemText(InstallerWindow, IDC_INST_STATUS, StatusText);
}

void EnableButtons(BOOL enable) {
  WinEnableWindow(WinWindowFromID(InstallerWindow, IDC_INST_INSTALL), enable);
  WinEnableWindow(WinWindowFromID(InstallerWindow, IDC_INST_REMOVE), enable);
}

void ErrorBox(const char* title, const char* text) {
  WinMessageBox(HWND_DESKTOP, InstallerWindow, text, title, kBoxId, MB_OK | MB_ERROR | MB_MOVEABLE);
}

void InformationBox(const char* title, const char* text) {
  WinMessageBox(HWND_DESKTOP, InstallerWindow, text, title, kBoxId,
                MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

void QueueFailureBeeps() {
  DosBeep(60, 100);
  DosBeep(60, 100);
}

// Leaves a directory that a file name can follow: "C:\Quillarn" becomes "C:\Quillarn\", an empty
// field "\". The buffer needs kPathChars + 2 bytes, for the added backslash and the terminator.
void ReadDirectoryField(ULONG id, char* buffer) {
  buffer[0] = '\0';
  WinQueryDlgItemText(InstallerWindow, id, kPathChars + 1, buffer);
  buffer[kPathChars] = '\0';
  const size_t length = std::strlen(buffer);
  if (length == 0 || buffer[length - 1] != '\\') std::strcat(buffer, "\\");
}

bool JoinName(char (&target)[kNameChars], const char* directory, const char* name) {
  const int length = std::snprintf(target, sizeof target, "%s%s", directory, name);
  // snprintf returns the full length wanted, so a length equal to the array's size already means a
  // cut name.
  return length >= 0 && size_t(length) < sizeof target;
}

bool IsChecked(ULONG id) {
  return SHORT1FROMMR(WinSendDlgItemMsg(InstallerWindow, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
}
