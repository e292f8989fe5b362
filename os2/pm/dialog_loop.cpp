// Modal dialogs: WinProcessDlg runs the dialog's loop on the calling thread with the
// owner chain disabled, WinDismissDlg ends it with a result, WinDlgBox does both around
// WinLoadDlg.
#include <algorithm>
#include <vector>

#include "dialog.h"
#include "window_ops.h"

namespace os2pm {

namespace {

bool OwnedByThisThread(HWND hwnd) {
  MessageQueue* mine = CurrentQueue();
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindow(hwnd);
  return w != nullptr && mine != nullptr && w->queue == mine;
}

HWND TopLevelOf(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  return TopLevelLocked(hwnd);
}

bool IsRoot(HWND hwnd) {
  const HWND real = RealHandle(hwnd);
  return real == RealHandle(HWND_DESKTOP) || real == RealHandle(HWND_OBJECT);
}

// Disables the top-level windows along the dialog's owner chain while it runs modally,
// and enables again exactly those it disabled (an outer modal dialog keeps its own).
class OwnerChainDisabled {
 public:
  explicit OwnerChainDisabled(HWND dlg) {
    std::vector<HWND> seen{TopLevelOf(dlg)};
    for (HWND owner = WinQueryWindow(dlg, QW_OWNER); owner && !IsRoot(owner);) {
      const HWND top = TopLevelOf(owner);
      if (top == NULLHANDLE || std::find(seen.begin(), seen.end(), top) != seen.end()) break;
      seen.push_back(top);
      // WinEnableWindow of another thread's window is a send: that thread answers it.
      if (WinIsWindowEnabled(top) && WinEnableWindow(top, FALSE)) disabled_.push_back(top);
      owner = WinQueryWindow(top, QW_OWNER);
    }
  }
  ~OwnerChainDisabled() {
    for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it) WinEnableWindow(*it, TRUE);
  }
  OwnerChainDisabled(const OwnerChainDisabled&) = delete;
  OwnerChainDisabled& operator=(const OwnerChainDisabled&) = delete;

  // The nearest window the dialog's owner chain disabled: it becomes active again.
  HWND nearest() const { return disabled_.empty() ? NULLHANDLE : disabled_.front(); }

 private:
  std::vector<HWND> disabled_;
};

// Counts the dialog's modal loop while it runs (the host shows the dialog modal).
class ModalLoopMark {
 public:
  explicit ModalLoopMark(HWND dlg) : dlg_(dlg) { Add(1); }
  ~ModalLoopMark() { Add(-1); }
  ModalLoopMark(const ModalLoopMark&) = delete;
  ModalLoopMark& operator=(const ModalLoopMark&) = delete;

 private:
  void Add(int n) {
    std::lock_guard lock(K().mutex);
    if (Window* w = FindWindow(dlg_)) w->modalLoops += n;
  }
  HWND dlg_;
};

USHORT FrameFlags(HWND dlg) { return WinQueryWindowUShort(dlg, QWS_FLAGS); }

bool Dismissed(HWND dlg) { return (FrameFlags(dlg) & FF_DLGDISMISSED) != 0; }

bool FocusInside(HWND dlg) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  return focus != NULLHANDLE && (focus == dlg || WinIsChild(focus, dlg));
}

// Shows and activates the dialog; the focus goes to the window the dialog keeps for it,
// else to its first tab stop, unless it already lies inside the dialog.
void ShowAndActivate(HWND dlg) {
  WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  if (FocusInside(dlg)) return;
  HWND focus = WinQueryWindowULong(dlg, QWL_HWNDFOCUSSAVE);
  if (focus == NULLHANDLE || !WinIsChild(focus, dlg))
    focus = WinEnumDlgItem(dlg, NULLHANDLE, EDI_FIRSTTABITEM);
  WinSetFocus(HWND_DESKTOP, focus != NULLHANDLE ? focus : dlg);
}

}  // namespace

}  // namespace os2pm

using namespace os2pm;

ULONG WinProcessDlg(HWND hwndDlg) { return os2pm::ProcessDialog(hwndDlg, MSGF_DIALOGBOX); }

ULONG os2pm::ProcessDialog(HWND hwndDlg, ULONG msgf) {
  if (!WinIsWindow(NULLHANDLE, hwndDlg)) {
    SetLastError(PMERR_INVALID_HWND);
    return DID_ERROR;
  }
  if (!OwnedByThisThread(hwndDlg)) {
    SetLastError(PMERR_WINDOW_NOT_OWNED);
    return DID_ERROR;
  }
  MessageQueue* queue = CurrentQueue();
  const HAB hab = queue->hab;
  const HMQ hmq = queue->hmq;
  ULONG result = DID_ERROR;
  HWND reactivate = NULLHANDLE;
  {
    OwnerChainDisabled modal(hwndDlg);
    ModalLoopMark mark(hwndDlg);
    // A dialog dismissed while it initialised never runs.
    if (!Dismissed(hwndDlg)) ShowAndActivate(hwndDlg);
    QMSG qmsg{};
    bool alive = true;
    while (alive && !Dismissed(hwndDlg)) {
      const BOOL more = WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0);
      if (WinCallMsgFilter(hab, &qmsg, msgf)) continue;
      if (!more) {
        // The quit belongs to the loop outside this one: ask again, end as cancelled.
        WinPostQueueMsg(hmq, WM_QUIT, qmsg.mp1, qmsg.mp2);
        result = DID_CANCEL;
        break;
      }
      WinDispatchMsg(hab, &qmsg);
      alive = WinIsWindow(NULLHANDLE, hwndDlg);
    }
    if (alive && Dismissed(hwndDlg)) result = WinQueryWindowUShort(hwndDlg, QWS_RESULT);
    const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (!alive || active == NULLHANDLE || active == hwndDlg) reactivate = modal.nearest();
  }
  // The owners are enabled again; the nearest takes the activation back.
  if (reactivate != NULLHANDLE) WinSetActiveWindow(HWND_DESKTOP, reactivate);
  return result;
}

BOOL WinGetDlgMsg(HWND hwndDlg, PQMSG pqmsg) {
  if (!pqmsg || !WinIsWindow(NULLHANDLE, hwndDlg) || Dismissed(hwndDlg)) return FALSE;
  MessageQueue* queue = CurrentQueue();
  if (queue == nullptr) return FALSE;
  for (;;) {
    const BOOL more = WinGetMsg(queue->hab, pqmsg, NULLHANDLE, 0, 0);
    if (WinCallMsgFilter(queue->hab, pqmsg, MSGF_DIALOGBOX)) continue;
    return more;
  }
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  if (!WinIsWindow(NULLHANDLE, hwndDlg)) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  WinSetWindowUShort(hwndDlg, QWS_RESULT, USHORT(usResult));
  WinSetWindowUShort(hwndDlg, QWS_FLAGS, USHORT(FrameFlags(hwndDlg) | FF_DLGDISMISSED));
  WinShowWindow(hwndDlg, FALSE);
  // The modal loop of another thread may be waiting for a message: wake it.
  if (!OwnedByThisThread(hwndDlg)) WinPostMsg(hwndDlg, WM_NULL, MPVOID, MPVOID);
  return TRUE;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  const HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (dlg == NULLHANDLE) return DID_ERROR;
  const ULONG result = WinProcessDlg(dlg);
  WinDestroyWindow(dlg);
  return result;
}
