// The system's Window List: a frame that lists the programs of the switch list. Enter or
// a double click on a line brings that program's window back, shown, restored when it
// was minimized and active; Esc or the close puts the list away.
#include <memory>
#include <string>
#include <vector>

#include "frame.h"
#include "os2.h"

namespace os2pm::frame {

namespace {

constexpr PCSZ kClientClass = "Os2WindowList";
constexpr USHORT kListId = 1;
constexpr LONG kWidth = 320, kHeight = 220;

// The windows of the lines, in the list's order; kept in the client's window words.
struct Lines {
  // Entry i belongs to line i of the list box, so the two must be filled in step.
  std::vector<HWND> windows;
};

// Null once WM_DESTROY has cleared the word.
Lines* LinesOf(HWND client) { return static_cast<Lines*>(WinQueryWindowPtr(client, QWL_USER)); }

HWND FrameOf(HWND client) { return WinQueryWindow(client, QW_PARENT); }

void BringBack(HWND client) {
  const Lines* lines = LinesOf(client);
  const LONG index = LONGFROMMR(WinSendMsg(WinWindowFromID(client, kListId), LM_QUERYSELECTION,
                                           MPFROMLONG(LIT_FIRST), MPVOID));
  // The handle is copied out before the frame goes, because destroying the client frees Lines. A
  // negative index means that no line is selected.
  const HWND target = lines != nullptr && index >= 0 && size_t(index) < lines->windows.size()
                          ? lines->windows[size_t(index)]
                          : NULLHANDLE;
  WinDestroyWindow(FrameOf(client));
  // The program's window may have gone since the list was filled.
  if (target == NULLHANDLE || !WinIsWindow(NULLHANDLE, target)) return;
  const bool minimized = (WinQueryWindowULong(target, QWL_STYLE) & WS_MINIMIZED) != 0;
  // Without SWP_MOVE and SWP_SIZE the zeros are ignored. SWP_RESTORE is kept to minimized windows,
  // so a maximized one stays maximized.
  WinSetWindowPos(target, HWND_TOP, 0, 0, 0, 0,
                  SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE | (minimized ? SWP_RESTORE : 0));
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SIZE: {
      RECTL r{};
      WinQueryWindowRect(hwnd, &r);
      // Leaves a margin of 4 on each side: a client 300 wide gives a list 292 wide. The list box
      // is created with no size and gets it here.
      WinSetWindowPos(WinWindowFromID(hwnd, kListId), NULLHANDLE, 4, 4, r.xRight - 8,
                      r.yTop - 8, SWP_MOVE | SWP_SIZE);
      return nullptr;
    }
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kListId && SHORT2FROMMP(mp1) == LN_ENTER) BringBack(hwnd);
      return nullptr;
    case WM_CHAR:
      // Both bits are masked but only KC_VIRTUALKEY may be set, so Esc acts on the press and not
      // on the release.
      if ((SHORT1FROMMP(mp1) & (KC_VIRTUALKEY | KC_KEYUP)) == KC_VIRTUALKEY &&
          SHORT2FROMMP(mp2) == VK_ESC) {
        WinDestroyWindow(FrameOf(hwnd));
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_CLOSE:
      WinDestroyWindow(FrameOf(hwnd));
      return nullptr;
    case WM_PAINT: {
      RECTL r{};
      const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_DESTROY:
      // The client owns its Lines. Clearing the word afterwards keeps later messages from finding
      // a freed pointer.
      delete LinesOf(hwnd);
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      break;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void ShowWindowList() {
  // One Window List at a time: a second Ctrl+Esc brings the one there forward.
  if (HWND open = WinWindowFromID(HWND_DESKTOP, kWindowListId)) {
    WinSetWindowPos(open, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    return;
  }
  const HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  // The extra window bytes hold the one pointer stored at QWL_USER.
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, sizeof(PVOID));
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
  HWND client = NULLHANDLE;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, "Window List", 0,
                                        NULLHANDLE, kWindowListId, &client);
  if (frame == NULLHANDLE || client == NULLHANDLE) return;
  auto lines = std::make_unique<Lines>();
  // The client is the owner as well as the parent, since a list box sends its WM_CONTROL
  // notifications to its owner.
  const HWND list = WinCreateWindow(client, WC_LISTBOX, "", WS_VISIBLE | LS_NOADJUSTPOS, 0, 0, 0,
                                    0, client, HWND_TOP, kListId, nullptr, nullptr);
  for (const SWCNTRL& entry : SwitchEntriesToShow()) {
    // Skipping before both additions keeps the handles and the lines at the same index.
    if (!WinIsWindow(NULLHANDLE, entry.hwnd)) continue;
    lines->windows.push_back(entry.hwnd);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(entry.szSwtitle));
  }
  // Ownership passes to the client here, and WM_DESTROY deletes the record.
  WinSetWindowPtr(client, QWL_USER, lines.release());
  SWP desktop{};
  WinQueryWindowPos(HWND_DESKTOP, &desktop);
  // Centres the frame, which was created without WS_VISIBLE and shows only now, filled: on a 1024
  // by 768 desktop it lands at 352, 274.
  WinSetWindowPos(frame, HWND_TOP, (desktop.cx - kWidth) / 2, (desktop.cy - kHeight) / 2, kWidth,
                  kHeight, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  // With the first line selected and the focus on the list, Enter works at once.
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  WinSetFocus(HWND_DESKTOP, list);
}

}  // namespace os2pm::frame
