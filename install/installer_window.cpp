// The installer's program entry and its window: the dialog of template 100, its
// commands, and its set-up once the window stands.
#include <cstring>

#include "install_ids.h"
#include "installer.h"

namespace {

// Runs the dialog from start to exit: InstallerMain loads it and pumps its messages, and
// InstallerDialogProc turns them into set-up, a worker thread or the end of the process. Set-up
// goes through this posted message, so it runs from the message loop, after WinLoadDlg has
// returned. Install and Remove share StartWorker, which lets one worker run at a time; Close ends
// the process without waiting for it.
constexpr ULONG kInitMessage = WM_USER + 1000;

// Starts a worker unless one runs: the buttons are disabled here, before the thread
// starts, so that a second press meanwhile reaches a disabled button.
void StartWorker(HWND hwnd, void (*worker)(void*)) {
  bool idle = false;
  // The exchange tests and claims the flag in one step. StopFlag is cleared only after it, so a
  // refused press cannot wipe out a running worker's stop.
  if (!WorkerRunning.compare_exchange_strong(idle, true)) return;
  StopFlag = 0;
  InstallerWindow = hwnd;
  EnableButtons(FALSE);
  // With no thread started, the claim has to be undone here; a worker that did start does this
  // itself as it ends, as RemoveThread shows.
  if (_beginthread(worker, nullptr, kWorkerStack, nullptr) == -1) {
    WorkerRunning = false;
    EnableButtons(TRUE);
    QueueFailureBeeps();
  }
}

// The directory of the installer's own program: its full name up to its last "\".
void ProgramDirectory(char* buffer) {
  buffer[0] = '\0';
  if (DosQueryModuleName(0, kPathChars + 1, buffer) != NO_ERROR) {
    buffer[0] = '\0';
    return;
  }
  // "C:\Dist\Install" gives "C:\Dist", and a program in the root gives "C:" without a backslash.
  char* last = std::strrchr(buffer, '\\');
  if (last) *last = '\0';
}

}  // namespace

MRESULT InstallerDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinPostMsg(hwnd, kInitMessage, MPVOID, MPVOID);
      break;
    case kInitMessage:
      InitInstallerDialog(hwnd);
      return MRFROMLONG(1);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDC_INST_INSTALL:
          StartWorker(hwnd, InstallThread);
          return MRFROMLONG(1);
        case IDC_INST_REMOVE:
          StartWorker(hwnd, RemoveThread);
          return MRFROMLONG(1);
        case IDC_INST_CLOSE:
          // The flag goes first, so that a worker testing it can stop while the queue and the
          // child sessions are closed. DosExit then ends the remaining threads, and the return is
          // not reached.
          StopFlag = 1;
          if (TerminationQueue != NULLHANDLE) DosCloseQueue(TerminationQueue);
          DosStopSession(STOP_SESSION_ALL, 0);
          DosExit(EXIT_PROCESS, 0);
          return MRFROMLONG(1);
      }
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void InitInstallerDialog(HWND hwnd) {
  InstallerWindow = hwnd;
  WinSendMsg(hwnd, WM_SETICON,
             MPFROMLONG(LONG(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ID_INST_ICON))), MPVOID);
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
  SWCNTRL entry{};
  entry.hwnd = hwnd;
  entry.idProcess = pib ? pib->pib_ulpid : 0;
  entry.uchVisibility = SWL_VISIBLE;
  entry.fbJump = SWL_JUMPABLE;
  std::strcpy(entry.szSwtitle, "Vel Quillarn Installation");
  WinAddSwitchEntry(&entry);

  WinSendDlgItemMsg(hwnd, IDC_INST_SOURCE, EM_SETTEXTLIMIT, MPFROMSHORT(kPathChars), MPVOID);
  WinSendDlgItemMsg(hwnd, IDC_INST_TARGET, EM_SETTEXTLIMIT, MPFROMSHORT(kPathChars), MPVOID);
  ProgramDirectory(SourceDir);
  WinSetDlgItemText(hwnd, IDC_INST_SOURCE, SourceDir);
  // Offers the directory stored in the profile, or kDefaultTarget when there is no entry.
  PrfQueryProfileString(HINI_USERPROFILE, kProfileApp, kProfileKey, kDefaultTarget, TargetDir,
                        kPathChars + 1);
  TargetDir[kPathChars] = '\0';
  WinSetDlgItemText(hwnd, IDC_INST_TARGET, TargetDir);

  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  // Centres the dialog: a width of 600 on a screen of 1024 gives x = 212. The zero sizes passed to
  // WinSetWindowPos are ignored, as SWP_SIZE is not given.
  const LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2;
  const LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2;
  const HWND target = WinWindowFromID(hwnd, IDC_INST_TARGET);
  WinSetFocus(HWND_DESKTOP, target);
  WinSendMsg(target, EM_SETSEL, MPFROM2SHORT(0, 0), MPVOID);
  WinSendMsg(target, EM_SETINSERTMODE, MPFROMSHORT(TRUE), MPVOID);
  for (ULONG box : {IDC_INST_FILES, IDC_INST_OBJECTS, IDC_INST_PROFILE})
    WinSendDlgItemMsg(hwnd, box, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  WinSetWindowPos(hwnd, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);

  HQUEUE queue = NULLHANDLE;
  // On failure the global stays NULLHANDLE, which Close tests before it closes the queue.
  if (DosCreateQueue(&queue, QUE_FIFO, kQueueName) == NO_ERROR) TerminationQueue = queue;
}

int InstallerMain() {
  InstallerAnchor = WinInitialize(0);
  if (InstallerAnchor == NULLHANDLE) {
    DosBeep(60, 100);
    return 1;
  }
  const HMQ hmq = WinCreateMsgQueue(InstallerAnchor, 0);
  // A message box needs a message queue, so this failure can only be heard.
  if (hmq == NULLHANDLE) {
    QueueFailureBeeps();
    return 1;
  }
  const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, InstallerDialogProc, NULLHANDLE,
                                 DLG_INSTALLER, nullptr);
  if (dialog == NULLHANDLE) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Unable to create main window", "", 1000,
                  MB_OK | MB_ERROR);
  } else {
    // Each message reaches its window once, the dialog's through InstallerDialogProc.
    QMSG qmsg;
    while (WinGetDlgMsg(dialog, &qmsg)) WinDispatchMsg(InstallerAnchor, &qmsg);
    WinDestroyWindow(dialog);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(InstallerAnchor);
  return 0;
}

int main() { return InstallerMain(); }
