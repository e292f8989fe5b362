// A small program of the window system: a frame with a client and a dialog from the
// program's resources whose status text tells what the last click or key did, and beside
// them a dialog with every standard control class (controls_dialog.cpp). It runs
// until WM_QUIT (its Quit button, or the shutdown quit on SIGTERM) and then exits 0; its
// Exit button ends the process at once, in the middle of the click's message.
#include <os2.h>

#include <cctype>
#include <string>

#include "controls_dialog.h"
#include "pmdemo_ids.h"

namespace {

const char kClientClass[] = "PmDemoClient";

struct DemoState {
  int hellos = 0;
  std::string typed;
};

DemoState& State() {
  static DemoState state;
  return state;
}

void SetStatus(HWND hwndDlg, const std::string& text) {
  WinSetDlgItemText(hwndDlg, ID_STATUS, text.c_str());
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    WinQueryWindowRect(hwnd, &rcl);
    WinFillRect(hps, &rcl, CLR_PALEGRAY);
    WinDrawText(hps, -1, "Quillarn layer demonstration", &rcl, CLR_BLACK, CLR_PALEGRAY,
                DT_CENTER | DT_VCENTER);
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT DialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case ID_HELLO:
          SetStatus(hwnd, "Hello pressed " + std::to_string(++State().hellos));
          return nullptr;
        case ID_QUIT:
          WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
          return nullptr;
        case ID_EXIT:
          DosExit(EXIT_PROCESS, 0);
          return nullptr;
        case DID_CANCEL:
          SetStatus(hwnd, "Cancel pressed");
          return nullptr;
      }
      return nullptr;
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == BN_CLICKED) {
        const HWND item = WinWindowFromID(hwnd, SHORT1FROMMP(mp1));
        const bool on = SHORT1FROMMR(WinSendMsg(item, BM_QUERYCHECK, nullptr, nullptr)) != 0;
        switch (SHORT1FROMMP(mp1)) {
          case ID_LOUD:
            SetStatus(hwnd, on ? "Loud on" : "Loud off");
            break;
          case ID_RED:
            SetStatus(hwnd, "Colour red");
            break;
          case ID_BLUE:
            SetStatus(hwnd, "Colour blue");
            break;
        }
      }
      return nullptr;
    case WM_CHAR: {
      // Keys the dialog manager does not use are typed into the status text.
      MRESULT handled = WinDefDlgProc(hwnd, msg, mp1, mp2);
      const USHORT flags = SHORT1FROMMP(mp1);
      const USHORT ch = SHORT1FROMMP(mp2);
      if (handled == nullptr && (flags & KC_CHAR) && !(flags & (KC_KEYUP | KC_CTRL | KC_ALT)) &&
          ch >= 0x20 && ch < 0x7F) {
        State().typed += static_cast<char>(ch);
        SetStatus(hwnd, "Typed: " + State().typed);
        return MRFROMLONG(TRUE);
      }
      return handled;
    }
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main() {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (hmq == NULLHANDLE) return 1;
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, "Layer demonstration", 0,
                                  NULLHANDLE, ID_DEMO_FRAME, &client);
  if (frame == NULLHANDLE) return 1;
  WinSetWindowPos(frame, HWND_TOP, 40, 380, 440, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  HWND dialog = WinLoadDlg(HWND_DESKTOP, frame, DialogProc, NULLHANDLE, DLG_DEMO, nullptr);
  if (dialog == NULLHANDLE) return 1;
  HWND controls = LoadControlsDialog(frame);
  if (controls == NULLHANDLE) return 1;
  WinSetActiveWindow(HWND_DESKTOP, dialog);

  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

  WinDestroyWindow(controls);
  WinDestroyWindow(dialog);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
