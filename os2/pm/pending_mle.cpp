// The WC_MLE class until its own procedure is written: every message has its default.
#include "kernel.h"

MRESULT os2pm::MleWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
