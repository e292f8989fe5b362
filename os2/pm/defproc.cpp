// WinDefWindowProc: what a window does with the messages its procedure leaves alone.
#include <algorithm>

#include "window_ops.h"

namespace os2pm {

namespace {

struct WindowFacts {
  bool valid = false;
  HWND owner = NULLHANDLE;
  HWND parent = NULLHANDLE;  // NULLHANDLE for a top-level window
  USHORT id = 0;
  bool disabled = false;
};

WindowFacts FactsOf(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindow(hwnd);
  if (w == nullptr) return {};
  const bool topLevel = w->parent == K().desktop || w->parent == K().object;
  return {true, FindWindow(w->owner) != nullptr ? w->owner : NULLHANDLE,
          topLevel ? NULLHANDLE : w->parent, w->id, (w->style & WS_DISABLED) != 0};
}

// Passes the message on to the owner; without one the answer is dflt.
MRESULT ToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT dflt = nullptr) {
  const HWND owner = FactsOf(hwnd).owner;
  return owner != NULLHANDLE ? WinSendMsg(owner, msg, mp1, mp2) : dflt;
}

MRESULT SetWindowParams(HWND hwnd, const WNDPARAMS* wp) {
  if (wp == nullptr) return MRFROMSHORT(FALSE);
  if (wp->fsStatus & WPM_TEXT) {
    const char* text = wp->pszText != nullptr ? wp->pszText : "";
    std::string value(text, strnlen(text, wp->cchText));
    {
      std::lock_guard lock(K().mutex);
      Window* w = FindWindow(hwnd);
      if (w == nullptr) return MRFROMSHORT(FALSE);
      w->text = std::move(value);
    }
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
  return MRFROMSHORT(TRUE);
}

MRESULT QueryWindowParams(HWND hwnd, WNDPARAMS* wp) {
  if (wp == nullptr) return MRFROMSHORT(FALSE);
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindow(hwnd);
  if (w == nullptr) return MRFROMSHORT(FALSE);
  const std::string text = WindowTextLocked(*w);
  if (wp->fsStatus & WPM_TEXT) {
    // cchText comes in as the buffer's size and goes out as the characters copied.
    ULONG n = 0;
    if (wp->pszText != nullptr && wp->cchText > 0) {
      n = std::min<ULONG>(static_cast<ULONG>(text.size()), wp->cchText - 1);
      std::memcpy(wp->pszText, text.data(), n);
      wp->pszText[n] = '\0';
    }
    wp->cchText = n;
  } else if (wp->fsStatus & WPM_CCHTEXT) {
    wp->cchText = static_cast<ULONG>(text.size());
  }
  if (wp->fsStatus & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
  if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
  return MRFROMSHORT(TRUE);
}

// The pointer over a window: the arrow, or what the owner answers to WM_CONTROLPOINTER.
MRESULT MouseMove(HWND hwnd) {
  const WindowFacts facts = FactsOf(hwnd);
  HPOINTER pointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  if (facts.owner != NULLHANDLE) {
    const MRESULT answer =
        WinSendMsg(facts.owner, WM_CONTROLPOINTER, MPFROMSHORT(facts.id), MPFROMLONG(pointer));
    if (answer != nullptr) pointer = LONGFROMMR(answer);
  }
  WinSetPointer(HWND_DESKTOP, pointer);
  return MRFROMSHORT(TRUE);
}

}  // namespace

}  // namespace os2pm

using namespace os2pm;

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
      return nullptr;
    case WM_SETWINDOWPARAMS:
      return SetWindowParams(hwnd, static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_QUERYWINDOWPARAMS:
      return QueryWindowParams(hwnd, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_PAINT:
      // Validated so that a window that draws nothing is not asked again.
      WinValidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_CHAR:
    case WM_HELP:
    case WM_CONTEXTMENU:  // a control's owner offers the pop-up menu
      return ToOwner(hwnd, msg, mp1, mp2);
    case WM_CONTROLPOINTER:
      return ToOwner(hwnd, msg, mp1, mp2, mp2);
    case WM_TRANSLATEACCEL: {
      // Up the parent chain until a frame translates the key.
      const HWND parent = FactsOf(hwnd).parent;
      return parent != NULLHANDLE ? WinSendMsg(parent, msg, mp1, mp2) : MRFROMSHORT(FALSE);
    }
    case WM_MOUSEMOVE:
      return MouseMove(hwnd);
    case WM_HITTEST:
      return MRFROMLONG(FactsOf(hwnd).disabled ? HT_ERROR : HT_NORMAL);
    case WM_QUERYDLGCODE:
    case WM_ERASEBACKGROUND:
      return nullptr;
    default:
      if (msg == kDestroyWindowMessage) {
        WinDestroyWindow(hwnd);
        return MRFROMSHORT(TRUE);
      }
      return nullptr;
  }
}
