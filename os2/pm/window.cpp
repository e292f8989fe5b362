// Creating and destroying windows, subclassing, validity and the window text functions.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "window_ops.h"

namespace os2pm {

namespace {

// The class styles that are window styles too: a window of the class has them.
constexpr ULONG kClassWindowStyles =
    CS_SYNCPAINT | CS_SAVEBITS | CS_PARENTCLIP | CS_CLIPSIBLINGS | CS_CLIPCHILDREN;

// Reads a PRESPARAMS block (cb, then PARAMs of id, cb, bytes); false when a parameter
// runs past the block's length.
bool ParsePresParams(const void* block, std::vector<PresParam>& out) {
  if (block == nullptr) return true;
  const auto* bytes = static_cast<const BYTE*>(block);
  ULONG cb = 0;
  std::memcpy(&cb, bytes, sizeof cb);
  const BYTE* data = bytes + sizeof cb;
  ULONG off = 0;
  while (off < cb) {
    if (cb - off < 2 * sizeof(ULONG)) return false;
    ULONG id = 0;
    ULONG len = 0;
    std::memcpy(&id, data + off, sizeof id);
    std::memcpy(&len, data + off + sizeof id, sizeof len);
    off += 2 * sizeof(ULONG);
    if (len > cb - off) return false;
    std::vector<BYTE> value(data + off, data + off + len);
    off += len;
    auto same =
        std::find_if(out.begin(), out.end(), [id](const PresParam& p) { return p.id == id; });
    if (same != out.end()) {
      same->value = std::move(value);
    } else {
      out.push_back({id, std::move(value)});
    }
  }
  return true;
}

// Makes the window record and links it in; NULLHANDLE with the error set when a handle
// or the class is not valid.
HWND NewWindowLocked(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pPresParams,
                     MessageQueue* queue) {
  Kernel& k = K();
  Window* parent = FindWindow(hwndParent);
  if (parent == nullptr || (hwndOwner != NULLHANDLE && FindWindow(hwndOwner) == nullptr)) {
    SetLastError(PMERR_INVALID_HWND);
    return NULLHANDLE;
  }
  const WindowClass* cls = FindClassLocked(pszClass);
  if (cls == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  auto w = std::make_shared<Window>();
  if (!ParsePresParams(pPresParams, w->presParams)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  w->hwnd = k.nextHandle++;
  w->cls = cls;
  w->proc = cls->proc;
  // Shown after WM_CREATE and the first sizing, as WS_VISIBLE asks.
  w->style = (flStyle & ~WS_VISIBLE) | (cls->style & kClassWindowStyles);
  w->id = static_cast<USHORT>(id);
  w->parent = parent->hwnd;
  w->owner = RealHandle(hwndOwner);
  w->x = x;
  w->y = y;
  w->text = pszName != nullptr ? pszName : "";
  w->words.assign(cls->cbWindowData, 0);
  w->queue = queue;
  const HWND hwnd = w->hwnd;
  k.windows[hwnd] = std::move(w);
  InsertChildLocked(*parent, hwnd, hwndInsertBehind);
  return hwnd;
}

// The windows owned by hwnd that are not its descendants.
std::vector<HWND> OwnedWindowsLocked(HWND hwnd) {
  std::vector<HWND> owned;
  for (const auto& [h, w] : K().windows) {
    if (w->owner == hwnd && !w->destroying && !IsSelfOrDescendantLocked(h, hwnd))
      owned.push_back(h);
  }
  std::sort(owned.begin(), owned.end());  // creation order
  return owned;
}

// Unlinks a window whose WM_DESTROY and descendants are done; its handle stays invalid.
void FinishDestroyLocked(Window& w) {
  Kernel& k = K();
  w.destroyed = true;
  if (Window* parent = FindWindow(w.parent)) RemoveChildLocked(*parent, w.hwnd);
  PurgeWindowLocked(w.hwnd);
  w.canvas.reset();
  if (k.focus == w.hwnd) k.focus = NULLHANDLE;
  if (k.active == w.hwnd) k.active = NULLHANDLE;
  if (k.capture == w.hwnd) k.capture = NULLHANDLE;
  k.windows.erase(w.hwnd);
}

// WM_DESTROY to the window, then its children and owned windows, then it goes.
void DestroyTree(const std::shared_ptr<Window>& w) {
  {
    std::lock_guard lock(K().mutex);
    w->destroying = true;
  }
  WinSendMsg(w->hwnd, WM_DESTROY, MPVOID, MPVOID);
  std::vector<HWND> children;
  std::vector<HWND> owned;
  {
    std::lock_guard lock(K().mutex);
    children = w->children;
    owned = OwnedWindowsLocked(w->hwnd);
  }
  for (HWND child : children) {
    std::shared_ptr<Window> c;
    {
      std::lock_guard lock(K().mutex);
      c = FindWindowShared(child);
      if (c == nullptr || c->destroying) continue;
    }
    DestroyTree(c);
  }
  for (HWND h : owned) WinDestroyWindow(h);
  std::lock_guard lock(K().mutex);
  FinishDestroyLocked(*w);
}

// Sends WM_SETWINDOWPARAMS or WM_QUERYWINDOWPARAMS, failing for a handle that is not valid.
bool SendWindowParams(HWND hwnd, ULONG msg, WNDPARAMS& wp) {
  {
    std::lock_guard lock(K().mutex);
    if (FindWindow(hwnd) == nullptr) {
      SetLastError(PMERR_INVALID_HWND);
      return false;
    }
  }
  return WinSendMsg(hwnd, msg, MPFROMP(&wp), MPVOID) != nullptr;
}

HWND DlgItem(HWND hwndDlg, ULONG idItem) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (item == NULLHANDLE) SetLastError(PMERR_INVALID_HWND);
  return item;
}

}  // namespace

}  // namespace os2pm

using namespace os2pm;

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams) {
  MessageQueue* queue = CurrentQueue();
  if (queue == nullptr) {
    SetLastError(PMERR_NO_MSG_QUEUE);
    return NULLHANDLE;
  }
  HWND hwnd = NULLHANDLE;
  CREATESTRUCT cs{};
  {
    std::lock_guard lock(K().mutex);
    hwnd = NewWindowLocked(hwndParent, pszClass, pszName, flStyle, x, y, hwndOwner,
                           hwndInsertBehind, id, pPresParams, queue);
    if (hwnd == NULLHANDLE) return NULLHANDLE;
    const Window& w = *FindWindow(hwnd);
    cs = CREATESTRUCT{pPresParams,
                      pCtlData,
                      id,
                      hwndInsertBehind,
                      w.owner,
                      cy,
                      cx,
                      y,
                      x,
                      flStyle,
                      const_cast<PSZ>(pszName),
                      const_cast<PSZ>(pszClass),
                      w.parent};
  }
  // A TRUE answer to WM_CREATE refuses the window.
  if (WinSendMsg(hwnd, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&cs)) != nullptr) {
    WinDestroyWindow(hwnd);
    return NULLHANDLE;
  }
  if (cx != 0 || cy != 0) WinSetWindowPos(hwnd, NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
  if (flStyle & WS_VISIBLE) WinShowWindow(hwnd, TRUE);
  if (!WinIsWindow(NULLHANDLE, hwnd)) return NULLHANDLE;  // destroyed while it was made
  return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd) {
  std::shared_ptr<Window> w;
  MessageQueue* queue = nullptr;
  bool wasShowing = false;
  RECTL place{};
  {
    std::lock_guard lock(K().mutex);
    w = FindWindowShared(hwnd);
    if (w == nullptr || w->hwnd == K().desktop || w->hwnd == K().object) {
      SetLastError(PMERR_INVALID_HWND);
      return FALSE;
    }
    if (w->destroying) return TRUE;
    queue = w->queue;
    wasShowing = ShowingLocked(*w);
    place = DesktopRectLocked(*w);
  }
  // Windows are destroyed by the thread that owns them.
  if (queue != nullptr && queue != CurrentQueue()) {
    WinSendMsg(w->hwnd, kDestroyWindowMessage, MPVOID, MPVOID);
    std::lock_guard lock(K().mutex);
    return FindWindow(w->hwnd) == nullptr ? TRUE : FALSE;
  }
  MoveFocusAway(w->hwnd);
  {
    std::lock_guard lock(K().mutex);
    w->style &= ~WS_VISIBLE;
  }
  if (wasShowing) DesktopChanged(place);
  DestroyTree(w);
  return TRUE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  std::lock_guard lock(K().mutex);
  Window* w = FindWindowOrErrorLocked(hwnd);
  if (w == nullptr) return nullptr;
  if (pfnwp == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  PFNWP old = w->proc;
  w->proc = pfnwp;
  return old;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
  std::lock_guard lock(K().mutex);
  return FindWindow(hwnd) != nullptr ? TRUE : FALSE;
}

HWND WinQueryDesktopWindow(HAB, ULONG) { return K().desktop; }

HWND WinQueryObjectWindow(HWND) { return K().object; }

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  const char* text = pszText != nullptr ? pszText : "";
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.cchText = static_cast<ULONG>(std::strlen(text));
  wp.pszText = const_cast<PSZ>(text);
  return SendWindowParams(hwnd, WM_SETWINDOWPARAMS, wp) ? TRUE : FALSE;
}

// WM_QUERYWINDOWPARAMS with WPM_TEXT gets the buffer's size in cchText and answers the
// count of characters copied (at most cchText - 1, then a NUL) in cchText.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer) {
  if (pchBuffer == nullptr || cchBufferMax <= 0) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  pchBuffer[0] = '\0';
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.cchText = static_cast<ULONG>(cchBufferMax);
  wp.pszText = pchBuffer;
  if (!SendWindowParams(hwnd, WM_QUERYWINDOWPARAMS, wp)) return 0;
  const LONG n = std::min<LONG>(static_cast<LONG>(wp.cchText), cchBufferMax - 1);
  pchBuffer[n] = '\0';
  return n;
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  WNDPARAMS wp{};
  wp.fsStatus = WPM_CCHTEXT;
  if (!SendWindowParams(hwnd, WM_QUERYWINDOWPARAMS, wp)) return 0;
  return static_cast<LONG>(wp.cchText);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  HWND item = DlgItem(hwndDlg, idItem);
  return item != NULLHANDLE ? WinSetWindowText(item, pszText) : FALSE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  if (pchBuffer != nullptr && cchBufferMax > 0) pchBuffer[0] = '\0';
  HWND item = DlgItem(hwndDlg, idItem);
  if (item == NULLHANDLE) return 0;
  return static_cast<ULONG>(WinQueryWindowText(item, cchBufferMax, pchBuffer));
}

BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  char text[8];
  if (fSigned) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<SHORT>(usValue)));
  } else {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(usValue));
  }
  return WinSetDlgItemText(hwndDlg, idItem, text);
}

// The item's text as a number: blanks around it allowed, a sign only when signed, and
// the value within a SHORT (signed) or a USHORT.
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
  if (pResult == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  char text[64];
  if (WinQueryDlgItemText(hwndDlg, idItem, sizeof text, text) == 0) return FALSE;
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    if (!fSigned) return FALSE;
    negative = *p == '-';
    ++p;
  }
  if (*p < '0' || *p > '9') return FALSE;
  long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 0xFFFF) return FALSE;
  }
  while (*p == ' ') ++p;
  if (*p != '\0') return FALSE;
  if (negative) value = -value;
  if (fSigned ? (value < -32768 || value > 32767) : value > 0xFFFF) return FALSE;
  *pResult = static_cast<SHORT>(value);
  return TRUE;
}
