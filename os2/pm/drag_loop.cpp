// DrgDrag: the modal loop of a drag. The source window takes the pointer; its mouse
// messages are read here instead of being dispatched, every other message goes on as
// usual. The window under the pointer gets DM_DRAGOVER as the pointer or the shift keys
// change, DM_DRAGLEAVE as the pointer leaves it, and DM_DROP when the button is released
// over a window that answered DOR_DROP. A pointer over no window of the program is the
// host's.
#include <mutex>

#include "os2/pmdrag.h"
#include "pm/drag.h"
#include "pm/kernel.h"

namespace os2pm {
namespace {

struct DragHost {
  std::mutex mutex;
  DragHostHooks hooks;
};

DragHost& Host() {
  static auto* host = new DragHost;
  return *host;
}

std::atomic<bool> g_dragging{false};

bool IsMouseMessage(ULONG msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

bool IsButtonUp(ULONG msg) {
  return msg == WM_BUTTON1UP || msg == WM_BUTTON2UP || msg == WM_BUTTON3UP;
}

bool OnDesktop(POINTL pt) {
  return pt.x >= 0 && pt.y >= 0 && pt.x < WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) &&
         pt.y < WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
}

USHORT OperationFromShifts(USHORT kc) {
  const bool ctrl = kc & KC_CTRL;
  const bool shift = kc & KC_SHIFT;
  if (ctrl && shift) return DO_LINK;
  if (ctrl) return DO_COPY;
  if (shift) return DO_MOVE;
  return DO_DEFAULT;
}

class DragLoop {
 public:
  DragLoop(HWND source, PDRAGINFO info) : source_(source), info_(info) {
    std::lock_guard lock(Host().mutex);
    host_ = Host().hooks;
  }

  HWND Run(HAB hab) {
    WinSetCapture(HWND_DESKTOP, source_);
    POINTL pt{};
    WinQueryPointerPos(HWND_DESKTOP, &pt);
    Over(pt);
    QMSG qmsg;
    while (!done_) {
      if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
        Cancel();
        WinPostQueueMsg(HMQ_CURRENT, WM_QUIT, qmsg.mp1, qmsg.mp2);  // for the caller's loop
        break;
      }
      if (qmsg.hwnd == source_ && IsMouseMessage(qmsg.msg)) {
        // The shift keys as they were when the pointer moved or the button came up.
        operation_ = OperationFromShifts(SHORT2FROMMP(qmsg.mp2));
        if (qmsg.msg == WM_MOUSEMOVE) Over(qmsg.ptl);
        if (IsButtonUp(qmsg.msg)) Drop(qmsg.ptl);
        continue;
      }
      if (qmsg.msg == WM_CHAR) {
        Key(qmsg);
        continue;
      }
      WinDispatchMsg(hab, &qmsg);
    }
    if (WinQueryCapture(HWND_DESKTOP) == source_) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    return result_;
  }

 private:
  void Key(const QMSG& qmsg) {
    const USHORT fs = SHORT1FROMMP(qmsg.mp1);
    const USHORT vk = SHORT2FROMMP(qmsg.mp2);
    const bool shiftKey = vk == VK_SHIFT || vk == VK_CTRL;
    if (shiftKey) operation_ = OperationFromShifts(fs);
    if (fs & KC_KEYUP) {
      if (shiftKey) Over(last_);
      return;
    }
    if (vk == VK_ESC) {
      Cancel();
    } else if (vk == VK_F1) {
      if (target_) WinSendMsg(target_, DM_DROPHELP, MPFROMP(info_), MPVOID);
      target_ = NULLHANDLE;
      Cancel();
    } else if (shiftKey) {
      Over(last_);
    }
  }

  void Over(POINTL pt) {
    last_ = pt;
    info_->usOperation = operation_;
    info_->xDrop = SHORT(pt.x);
    info_->yDrop = SHORT(pt.y);
    POINTL at = pt;
    HWND target = OnDesktop(pt) ? WinWindowFromPoint(HWND_DESKTOP, &at, TRUE) : NULLHANDLE;
    if (target == RealHandle(HWND_DESKTOP)) target = NULLHANDLE;
    // Over no window of the program (outside the desktop, or where no window shows on a
    // screen of host windows) the pointer is over the host's.
    if (!target && host_.over) {
      Leave();
      overHost_ = true;
      reply_ = host_.over(info_, pt.x, pt.y);
      return;
    }
    if (overHost_) LeaveHost();
    if (target != target_) {
      Leave();
      target_ = target;
    }
    reply_ = target_ ? WinSendMsg(target_, DM_DRAGOVER, MPFROMP(info_),
                                  MPFROM2SHORT(SHORT(pt.x), SHORT(pt.y)))
                     : MRFROMSHORT(DOR_NODROP);
  }

  void Drop(POINTL pt) {
    Over(pt);
    done_ = true;
    const bool accepted = SHORT1FROMMR(reply_) == DOR_DROP;
    if (overHost_) {
      if (accepted && host_.drop && host_.drop(info_)) {
        result_ = RealHandle(HWND_DESKTOP);  // a host window took it
        overHost_ = false;
      } else {
        LeaveHost();
      }
      return;
    }
    if (target_ && accepted) {
      result_ = target_;
      WinSendMsg(target_, DM_DROP, MPFROMP(info_), MPVOID);
    } else {
      Leave();
    }
  }

  void Cancel() {
    done_ = true;
    Leave();
    if (overHost_) LeaveHost();
  }

  void Leave() {
    if (target_) WinSendMsg(target_, DM_DRAGLEAVE, MPFROMP(info_), MPVOID);
    target_ = NULLHANDLE;
  }

  void LeaveHost() {
    overHost_ = false;
    if (host_.leave) host_.leave();
  }

  const HWND source_;
  const PDRAGINFO info_;
  DragHostHooks host_;
  HWND target_ = NULLHANDLE;
  bool overHost_ = false;
  MRESULT reply_ = MRFROMSHORT(DOR_NODROP);
  POINTL last_{0, 0};
  USHORT operation_ = DragOperationFromKeys();
  bool done_ = false;
  HWND result_ = NULLHANDLE;
};

}  // namespace

void SetDragHostHooks(const DragHostHooks& hooks) {
  std::lock_guard lock(Host().mutex);
  Host().hooks = hooks;
}

USHORT DragOperationFromKeys() {
  USHORT kc = 0;
  if (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) kc |= KC_CTRL;
  if (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) kc |= KC_SHIFT;
  return OperationFromShifts(kc);
}

}  // namespace os2pm

using namespace os2pm;

HWND DrgDrag(HWND hwndSource, PDRAGINFO pdinfo, PDRAGIMAGE, ULONG, LONG, PVOID) {
  HAB hab = WinQueryAnchorBlock(hwndSource);
  if (!hab) return NULLHANDLE;
  {
    std::lock_guard lock(K().mutex);
    const Window* w = FindWindow(hwndSource);
    if (!w || w->queue != CurrentQueue()) {
      SetLastError(PMERR_WINDOW_NOT_OWNED);
      return NULLHANDLE;
    }
  }
  if (!HoldDraginfo(pdinfo)) return NULLHANDLE;
  if (g_dragging.exchange(true)) {
    DrgFreeDraginfo(pdinfo);
    SetLastError(PMERR_DRAG_IN_PROGRESS);
    return NULLHANDLE;
  }
  pdinfo->hwndSource = RealHandle(hwndSource);
  const HWND target = DragLoop(hwndSource, pdinfo).Run(hab);
  g_dragging = false;
  DrgFreeDraginfo(pdinfo);
  return target;
}

HPS DrgGetPS(HWND hwnd) { return WinGetPS(hwnd); }

BOOL DrgReleasePS(HPS hps) { return WinReleasePS(hps); }
