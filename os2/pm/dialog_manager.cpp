// The dialog manager: WinDefDlgProc moves the focus with Tab, Backtab and the arrows,
// finds mnemonics, presses the default push button on Enter and cancels on Esc;
// WinEnumDlgItem walks the dialog's items.
//
// The items of a dialog are its descendants in z-order, parents before children; a
// window with WS_TABSTOP is one item (its own children are its business), other windows
// (group boxes, the client) also hold items. The frame controls are no items.
#include <cctype>
#include <vector>

#include "dialog.h"
#include "window_ops.h"
#include "os2/pmctls.h"

namespace os2pm {

namespace {

struct DialogItem {
  HWND hwnd;
  ULONG style;
  bool usable;  // visible and enabled, its ancestors in the dialog too
};

bool IsFrameControl(USHORT id) { return id >= FID_SYSMENU && id <= FID_HORZSCROLL; }

void CollectItemsLocked(const Window& parent, bool usable, std::vector<DialogItem>& out) {
  for (HWND child : parent.children) {
    const Window* w = FindWindow(child);
    if (w == nullptr || IsFrameControl(w->id)) continue;
    const bool u = usable && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
    out.push_back({w->hwnd, w->style, u});
    if (!(w->style & WS_TABSTOP)) CollectItemsLocked(*w, u, out);
  }
}

std::vector<DialogItem> ItemsOf(HWND dlg) {
  std::vector<DialogItem> items;
  std::lock_guard lock(K().mutex);
  if (const Window* d = FindWindow(dlg)) CollectItemsLocked(*d, true, items);
  return items;
}

// Position of hwnd in the items, or of the item that holds it; -1 when none does.
int IndexOf(const std::vector<DialogItem>& items, HWND hwnd) {
  std::lock_guard lock(K().mutex);
  for (const Window* w = FindWindow(hwnd); w != nullptr; w = FindWindow(w->parent)) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].hwnd == w->hwnd) return int(i);
    }
  }
  return -1;
}

bool IsTabItem(const DialogItem& item) { return item.usable && (item.style & WS_TABSTOP); }

// The next (or previous) tab item after position `from`, wrapping around.
HWND StepTabItem(const std::vector<DialogItem>& items, int from, bool forward) {
  const int n = int(items.size());
  for (int k = 1; k <= n; ++k) {
    const int i = ((from + (forward ? k : -k)) % n + n) % n;
    if (IsTabItem(items[i])) return items[i].hwnd;
  }
  return NULLHANDLE;
}

HWND EnumTabItem(HWND dlg, HWND hwnd, ULONG code) {
  const std::vector<DialogItem> items = ItemsOf(dlg);
  if (items.empty()) return NULLHANDLE;
  const int n = int(items.size());
  const int at = hwnd != NULLHANDLE ? IndexOf(items, hwnd) : -1;
  switch (code) {
    case EDI_FIRSTTABITEM:
      return StepTabItem(items, n - 1, true);
    case EDI_LASTTABITEM:
      return StepTabItem(items, 0, false);
    case EDI_NEXTTABITEM:
      return StepTabItem(items, at >= 0 ? at : n - 1, true);
    default:  // EDI_PREVTABITEM
      return StepTabItem(items, at >= 0 ? at : 0, false);
  }
}

bool UsableInDialog(HWND hwnd, HWND dlg) {
  std::lock_guard lock(K().mutex);
  for (const Window* w = FindWindow(hwnd); w != nullptr; w = FindWindow(w->parent)) {
    if (w->hwnd == RealHandle(dlg)) return true;
    if (!(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) return false;
  }
  return false;
}

HWND EnumGroupItem(HWND dlg, HWND hwnd, ULONG code) {
  const std::vector<HWND> group = GroupOf(hwnd);
  std::vector<HWND> usable;
  for (HWND g : group) {
    if (UsableInDialog(g, dlg)) usable.push_back(g);
  }
  if (usable.empty()) return NULLHANDLE;
  if (code == EDI_FIRSTGROUPITEM) return usable.front();
  if (code == EDI_LASTGROUPITEM) return usable.back();
  // Next or previous after hwnd's place in the whole group, wrapping.
  const int n = int(group.size());
  int at = 0;
  while (at < n && group[at] != hwnd) ++at;
  for (int k = 1; k <= n; ++k) {
    const int i = ((at + (code == EDI_NEXTGROUPITEM ? k : -k)) % n + n) % n;
    if (UsableInDialog(group[i], dlg)) return group[i];
  }
  return NULLHANDLE;
}

ULONG DlgCode(HWND hwnd) {
  return hwnd ? LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID)) : 0;
}

bool IsInDialog(HWND hwnd, HWND dlg) {
  std::lock_guard lock(K().mutex);
  const HWND real = RealHandle(dlg);
  return hwnd != NULLHANDLE && hwnd != real && IsSelfOrDescendantLocked(hwnd, real);
}

HWND DialogFocus(HWND dlg) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  return IsInDialog(focus, dlg) ? focus : NULLHANDLE;
}

void Focus(HWND hwnd) {
  if (hwnd != NULLHANDLE) WinSetFocus(HWND_DESKTOP, hwnd);
}

// Tabbing into a radio group lands on its checked button.
HWND CheckedRadioOf(HWND dlg, HWND target) {
  if (!(DlgCode(target) & DLGC_RADIOBUTTON)) return target;
  for (HWND g : GroupOf(target)) {
    if (UsableInDialog(g, dlg) && (DlgCode(g) & DLGC_RADIOBUTTON) &&
        SHORT1FROMMR(WinSendMsg(g, BM_QUERYCHECK, MPVOID, MPVOID)) != 0)
      return g;
  }
  return target;
}

void Tab(HWND dlg, HWND focus, bool forward) {
  const ULONG code = focus ? (forward ? EDI_NEXTTABITEM : EDI_PREVTABITEM)
                           : (forward ? EDI_FIRSTTABITEM : EDI_LASTTABITEM);
  HWND next = WinEnumDlgItem(dlg, focus, code);
  if (next != NULLHANDLE) Focus(CheckedRadioOf(dlg, next));
}

// Moves the focus to the next control of the group that is not a static; an automatic
// radio button is checked as the focus reaches it.
void Arrow(HWND dlg, HWND focus, bool forward) {
  if (focus == NULLHANDLE) return;
  const size_t tries = GroupOf(focus).size();
  HWND cur = focus;
  for (size_t i = 0; i < tries; ++i) {
    cur = WinEnumDlgItem(dlg, cur, forward ? EDI_NEXTGROUPITEM : EDI_PREVGROUPITEM);
    if (cur == NULLHANDLE || cur == focus) return;
    const ULONG code = DlgCode(cur);
    if (code & DLGC_STATIC) continue;
    Focus(cur);
    if ((code & DLGC_RADIOBUTTON) && (StyleOf(cur) & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON)
      WinSendMsg(cur, BM_CLICK, MPVOID, MPVOID);
    return;
  }
}

// Enter: the focus push button, else the default push button.
void PressDefault(HWND dlg, HWND focus) {
  if (focus && (DlgCode(focus) & (DLGC_PUSHBUTTON | DLGC_DEFAULT))) {
    WinSendMsg(focus, BM_CLICK, MPVOID, MPVOID);
    return;
  }
  for (const DialogItem& item : ItemsOf(dlg)) {
    if (item.usable && (DlgCode(item.hwnd) & DLGC_DEFAULT)) {
      WinSendMsg(item.hwnd, BM_CLICK, MPVOID, MPVOID);
      return;
    }
  }
}

// A control whose mnemonic matched: a text passes the focus on to the next tab stop, a
// button is pressed, anything else takes the focus.
void SelectMnemonic(HWND dlg, HWND hwnd) {
  const ULONG code = DlgCode(hwnd);
  if (code & DLGC_STATIC) {
    Focus(CheckedRadioOf(dlg, WinEnumDlgItem(dlg, hwnd, EDI_NEXTTABITEM)));
  } else if (code & DLGC_BUTTON) {
    Focus(hwnd);
    WinSendMsg(hwnd, BM_CLICK, MPVOID, MPVOID);
  } else {
    Focus(hwnd);
  }
}

bool Mnemonic(HWND dlg, HWND focus, USHORT ch) {
  const std::vector<DialogItem> items = ItemsOf(dlg);
  const int n = int(items.size());
  const int at = focus ? IndexOf(items, focus) : -1;
  for (int k = 1; k <= n; ++k) {
    const DialogItem& item = items[(at + k + n) % n];
    if (!item.usable) continue;
    if (WinSendMsg(item.hwnd, WM_MATCHMNEMONIC, MPFROMSHORT(ch), MPVOID)) {
      SelectMnemonic(dlg, item.hwnd);
      return true;
    }
  }
  return false;
}

MRESULT DialogChar(HWND dlg, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if (fs & KC_KEYUP) return MRFROMLONG(FALSE);
  const USHORT ch = SHORT1FROMMP(mp2);
  const USHORT vk = SHORT2FROMMP(mp2);
  const HWND focus = DialogFocus(dlg);
  if (fs & KC_VIRTUALKEY) {
    switch (vk) {
      case VK_TAB:
        Tab(dlg, focus, !(fs & KC_SHIFT));
        return MRFROMLONG(TRUE);
      case VK_BACKTAB:
        Tab(dlg, focus, false);
        return MRFROMLONG(TRUE);
      case VK_LEFT:
      case VK_UP:
        Arrow(dlg, focus, false);
        return MRFROMLONG(TRUE);
      case VK_RIGHT:
      case VK_DOWN:
        Arrow(dlg, focus, true);
        return MRFROMLONG(TRUE);
      case VK_ENTER:
      case VK_NEWLINE:
        PressDefault(dlg, focus);
        return MRFROMLONG(TRUE);
      case VK_ESC:
        WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return MRFROMLONG(TRUE);
      default:
        break;
    }
  }
  // A mnemonic: with Alt, or alone when the focus control does not take characters.
  if (ch == 0 || ch == ' ' || (fs & KC_CTRL)) return MRFROMLONG(FALSE);
  if (!(fs & KC_ALT)) {
    if (!(fs & KC_CHAR)) return MRFROMLONG(FALSE);
    if (DlgCode(focus) & (DLGC_ENTRYFIELD | DLGC_MLE)) return MRFROMLONG(FALSE);
  }
  return MRFROMLONG(Mnemonic(dlg, focus, ch) ? TRUE : FALSE);
}

}  // namespace

bool MatchesMnemonic(const std::string& text, USHORT ch) {
  if (ch == 0 || ch > 0xFF) return false;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '~') continue;
    if (text[i + 1] == '~') {  // "~~" is a tilde of the text
      ++i;
      continue;
    }
    return std::toupper(static_cast<unsigned char>(text[i + 1])) == std::toupper(ch);
  }
  return false;
}

std::string TextOf(HWND hwnd) {
  const LONG n = WinQueryWindowTextLength(hwnd);
  if (n <= 0) return {};
  std::string text(size_t(n) + 1, '\0');
  const LONG got = WinQueryWindowText(hwnd, n + 1, text.data());
  text.resize(got > 0 ? size_t(got) : 0);
  return text;
}

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

std::vector<HWND> GroupOf(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindow(hwnd);
  const Window* parent = w ? FindWindow(w->parent) : nullptr;
  if (parent == nullptr) return {};
  std::vector<const Window*> siblings;
  for (HWND s : parent->children) {
    const Window* sw = FindWindow(s);
    if (sw != nullptr && !IsFrameControl(sw->id)) siblings.push_back(sw);
  }
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != w) ++at;
  if (at == siblings.size()) return {};
  size_t first = at;
  while (first > 0 && !(siblings[first]->style & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < siblings.size() && !(siblings[end]->style & WS_GROUP)) ++end;
  std::vector<HWND> group;
  for (size_t i = first; i < end; ++i) group.push_back(siblings[i]->hwnd);
  return group;
}

PFNWP ClassProcOf(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  const Window* w = FindWindow(hwnd);
  return w && w->cls ? w->cls->proc : nullptr;
}

}  // namespace os2pm

using namespace os2pm;

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);  // the dialog manager sets the focus
    case WM_CHAR:
      return DialogChar(hwndDlg, mp1, mp2);
    case WM_COMMAND:
      WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_CLOSE:
      WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return MRFROMLONG(0);
    case WM_CONTROL:
      return MRFROMLONG(0);
    default:
      break;
  }
  PFNWP frameProc = ClassProcOf(hwndDlg);
  if (frameProc == nullptr || frameProc == WinDefDlgProc) frameProc = WinDefWindowProc;
  return frameProc(hwndDlg, msg, mp1, mp2);
}

HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code) {
  if (!WinIsWindow(NULLHANDLE, hwndDlg)) {
    SetLastError(PMERR_INVALID_HWND);
    return NULLHANDLE;
  }
  switch (code) {
    case EDI_FIRSTTABITEM:
    case EDI_LASTTABITEM:
    case EDI_NEXTTABITEM:
    case EDI_PREVTABITEM:
      return EnumTabItem(hwndDlg, hwnd, code);
    case EDI_FIRSTGROUPITEM:
    case EDI_LASTGROUPITEM:
    case EDI_NEXTGROUPITEM:
    case EDI_PREVGROUPITEM:
      if (!IsInDialog(hwnd, hwndDlg)) {
        SetLastError(PMERR_INVALID_HWND);
        return NULLHANDLE;
      }
      return EnumGroupItem(hwndDlg, hwnd, code);
    default:
      SetLastError(PMERR_INVALID_FLAG);
      return NULLHANDLE;
  }
}
