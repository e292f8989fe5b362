// The list box's mouse and keys. Single selection: a click or a cursor move selects that
// item. LS_MULTIPLESEL: a click or Space toggles an item, the cursor moves alone.
// LS_EXTENDEDSEL: a click selects one item, Shift+click the range from the anchor,
// Ctrl+click toggles one, dragging extends the range; the cursor keys select as they
// move, with Shift a range, with Ctrl alone. Enter and a double click send LN_ENTER.
#include <algorithm>

#include "dialog.h"
#include "listbox.h"

namespace os2pm {

namespace {

bool Extended(HWND hwnd) { return (StyleOf(hwnd) & LS_EXTENDEDSEL) != 0; }
bool Multiple(HWND hwnd) { return (StyleOf(hwnd) & LS_MULTIPLESEL) != 0; }

// A click on an item with the shift keys given.
void Press(HWND hwnd, ListBoxState& s, LONG index, USHORT kc) {
  if (Extended(hwnd)) {
    if (kc & KC_SHIFT) {
      SelectRange(hwnd, s, s.anchor >= 0 ? s.anchor : index, index);
    } else if ((kc & KC_CTRL) || Multiple(hwnd)) {
      s.anchor = index;
      SelectItem(hwnd, s, index, !s.items.selected(index));
    } else {
      s.anchor = index;
      SelectOnly(hwnd, s, index);
    }
  } else if (Multiple(hwnd)) {
    SelectItem(hwnd, s, index, !s.items.selected(index));
  } else {
    SelectItem(hwnd, s, index, true);
  }
  SetCursor(hwnd, s, index);
}

// The pointer moved with the button down: single selection follows it, an extended
// selection spans from the anchor to it; beyond the area the list scrolls a row.
void Drag(HWND hwnd, ListBoxState& s, LONG y) {
  const LONG index = ItemAt(hwnd, s, y, true);
  if (index < 0 || index == s.cursor) return;
  EnsureVisible(hwnd, s, index);
  if (Extended(hwnd)) {
    SelectRange(hwnd, s, s.anchor >= 0 ? s.anchor : index, index);
  } else if (!Multiple(hwnd)) {
    SelectItem(hwnd, s, index, true);
  }
  SetCursor(hwnd, s, index);
}

// The cursor moved by a key to index.
void MoveCursor(HWND hwnd, ListBoxState& s, LONG index, USHORT kc) {
  index = std::clamp<LONG>(index, 0, s.items.count() - 1);
  EnsureVisible(hwnd, s, index);
  if (Extended(hwnd)) {
    if (kc & KC_SHIFT) {
      SelectRange(hwnd, s, s.anchor >= 0 ? s.anchor : index, index);
    } else if (!(kc & KC_CTRL)) {
      s.anchor = index;
      SelectOnly(hwnd, s, index);
    }
  } else if (!Multiple(hwnd)) {
    SelectItem(hwnd, s, index, true);
  }
  SetCursor(hwnd, s, index);
}

// Type-ahead: the next item after the cursor whose text starts with the letter typed.
bool TypeAhead(HWND hwnd, ListBoxState& s, char ch, USHORT kc) {
  const LONG found = s.items.search(std::string(1, ch), LSS_PREFIX, s.cursor);
  if (found >= 0) MoveCursor(hwnd, s, found, USHORT(kc & ~(KC_SHIFT | KC_CTRL)));
  return true;
}

bool SelectAll(HWND hwnd, ListBoxState& s, bool on) {
  if (!on) return SelectOnly(hwnd, s, -1);
  if (s.items.count() == 0) return false;
  return SelectRange(hwnd, s, 0, s.items.count() - 1);
}

}  // namespace

MRESULT ListBoxMouse(HWND hwnd, ListBoxState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const LONG y = SHORT(SHORT2FROMMP(mp1));
  const USHORT kc = SHORT2FROMMP(mp2);
  switch (msg) {
    case WM_BUTTON1DOWN: {
      if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      if (!s.dropDown) WinSetFocus(HWND_DESKTOP, hwnd);
      const LONG index = ItemAt(hwnd, s, y, false);
      if (index < 0) return MRFROMLONG(TRUE);
      Press(hwnd, s, index, kc);
      s.tracking = true;
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK: {
      const LONG index = ItemAt(hwnd, s, y, false);
      if (index < 0 || !WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      if (!Multiple(hwnd)) Press(hwnd, s, index, 0);
      NotifyOwner(hwnd, LN_ENTER);
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
      if (!s.tracking) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      Drag(hwnd, s, y);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: {
      if (!s.tracking) return MRFROMLONG(TRUE);
      s.tracking = false;
      WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      if (s.dropDown && ItemAt(hwnd, s, y, false) >= 0) NotifyOwner(hwnd, LN_ENTER);
      return MRFROMLONG(TRUE);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

bool ListBoxKey(HWND hwnd, ListBoxState& s, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if (fs & KC_KEYUP) return false;
  const USHORT ch = SHORT1FROMMP(mp2);
  const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
  const USHORT kc = USHORT(fs & (KC_SHIFT | KC_CTRL | KC_ALT));
  if (kc & KC_ALT) return false;
  if (vk == VK_ENTER || vk == VK_NEWLINE) {
    NotifyOwner(hwnd, LN_ENTER);
    return true;
  }
  const LONG n = s.items.count();
  const LONG rows = VisibleRows(hwnd, s);
  const LONG cursor = s.cursor >= 0 ? s.cursor : s.top;
  switch (vk) {
    case VK_UP:
      if (n > 0) MoveCursor(hwnd, s, cursor - 1, kc);
      return true;
    case VK_DOWN:
      if (n > 0) MoveCursor(hwnd, s, s.cursor < 0 ? cursor : cursor + 1, kc);
      return true;
    case VK_PAGEUP:
      if (n > 0) MoveCursor(hwnd, s, cursor - (rows > 1 ? rows - 1 : 1), kc);
      return true;
    case VK_PAGEDOWN:
      if (n > 0) MoveCursor(hwnd, s, cursor + (rows > 1 ? rows - 1 : 1), kc);
      return true;
    case VK_HOME:
      if (n > 0) MoveCursor(hwnd, s, 0, kc);
      return true;
    case VK_END:
      if (n > 0) MoveCursor(hwnd, s, n - 1, kc);
      return true;
    default:
      break;
  }
  const bool space = vk == VK_SPACE || ((fs & KC_CHAR) && ch == ' ');
  if (space) {
    if (n == 0) return true;
    if (Multiple(hwnd) || Extended(hwnd)) {
      s.anchor = cursor;
      SelectItem(hwnd, s, cursor, !s.items.selected(cursor));
    } else {
      SelectItem(hwnd, s, cursor, true);
    }
    SetCursor(hwnd, s, cursor);
    return true;
  }
  if (!(fs & KC_CHAR) || ch <= ' ' || ch > 0xFF) return false;
  if (kc & KC_CTRL) {
    // Ctrl+/ selects every item, Ctrl+\ none, where more than one may be selected.
    if (!(Multiple(hwnd) || Extended(hwnd)) || (ch != '/' && ch != '\\')) return false;
    SelectAll(hwnd, s, ch == '/');
    return true;
  }
  if (n == 0) return true;
  return TypeAhead(hwnd, s, char(ch), kc);
}

}  // namespace os2pm
