// The editing of the entry field and the multi-line entry field over their edit buffer.
#include "edit_controller.h"

#include <algorithm>
#include <utility>

namespace os2pm::edit {

// Turns keyboard, mouse, focus and timer messages into edits and selection moves on the buffer; an
// empty result leaves the message to the caller. Text changes go through Replace, Delete or
// SetText, and each ends in Changed, which updates the display state before it notifies. Replace
// and SetText first ask RoomFor how much text fits. The mouse messages share the tracking flag:
// ButtonDown sets it, MouseMove extends the selection while it is set, and ButtonUp clears it.
std::optional<MRESULT> Controller::Input(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CHAR:
      return Char(mp1, mp2);
    case WM_BUTTON1DOWN:
      return ButtonDown(mp1, false);
    case WM_BUTTON1DBLCLK:
      return ButtonDown(mp1, true);
    case WM_BUTTON1UP:
      return ButtonUp();
    case WM_MOUSEMOVE:
      return MouseMove(mp1);
    case WM_SETFOCUS:
      Focus(SHORT1FROMMP(mp2) != 0);
      return MRFROMLONG(0);
    case WM_TIMER:
      if (!caret.Tick(hwnd_, mp1)) return std::nullopt;
      Redraw();
      return MRFROMLONG(0);
    case WM_DESTROY:
      caret.Stop(hwnd_);
      // The caret is stopped here, but the empty result still lets the caller do its own work for
      // the message.
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void Controller::Notify(USHORT code) const {
  // A code of 0 stands for no notification, so callers can pass a code without testing it.
  if (code != 0) edit::Notify(hwnd_, code);
}

// Answers how many of the wanted characters fit once removing characters are gone. When room is
// short, Overflow gets the shortfall and may make more, so room is then measured again. With 10
// wanted and room for 6, Overflow is asked for 4; if it refuses, the answer is 6.
size_t Controller::RoomFor(size_t removing, size_t wanted) {
  size_t room = buf.Room(removing);
  if (room >= wanted) return wanted;
  if (Overflow(wanted - room)) room = buf.Room(removing);
  return std::min(room, wanted);
}

void Controller::Changed() {
  changed = true;
  TextChanged();
  ShowCaret();
  // Notification comes last, after the flag, the text and the caret have been brought up to date.
  Notify(codes_.change);
}

// Inserts as much of the start of s as fits and returns that count, with an alarm if some was cut.
// If nothing of a non-empty s fits, it returns 0 and the old range stays in place.
size_t Controller::Replace(size_t from, size_t to, std::string s, bool typing) {
  const size_t fits = RoomFor(to - from, s.size());
  if (fits < s.size()) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    if (fits == 0) return 0;
    s.resize(fits);
  }
  buf.Replace(from, to, s, typing);
  Changed();
  return s.size();
}

void Controller::Delete(size_t from, size_t to) {
  // An empty range returns before Changed, so deleting nothing sends no change notification.
  if (to <= from) return;
  buf.Replace(from, to, {});
  Changed();
}

void Controller::SetText(std::string text) {
  // The whole old text counts as removed when room is measured. Text that does not fit is cut
  // without the alarm that Replace gives.
  text.resize(RoomFor(buf.size(), text.size()));
  buf.Reset(std::move(text));
  Rewound();
  Changed();
}

void Controller::MoveCursor(size_t to, bool extend) {
  // Extending keeps the anchor and moves only the cursor end; otherwise both ends meet at the new
  // position and the selection is gone.
  buf.Select(extend ? buf.anchor() : to, to);
  CaretMoved();
  ShowCaret();
}

std::string Controller::SelectedText() const {
  return buf.text().substr(buf.selMin(), buf.selMax() - buf.selMin());
}

bool Controller::Copy() {
  if (!buf.hasSelection()) return false;
  const std::optional<std::string> text = ToClipboard(SelectedText());
  // Text that ToClipboard declines ends the copy without a notification; only a failed clipboard
  // write sends one.
  if (!text) return false;
  const bool done = SetClipboardText(hwnd_, *text);
  if (!done) Notify(codes_.clipboardFail);
  return done;
}

void Controller::Cut() {
  // The selection is deleted only after a successful copy, so a clipboard failure loses no text.
  if (Copy()) Delete(buf.selMin(), buf.selMax());
}

void Controller::Paste() {
  std::optional<std::string> text = ClipboardText(hwnd_);
  if (!text) {
    Notify(codes_.clipboardFail);
    return;
  }
  Replace(buf.selMin(), buf.selMax(), FromClipboard(std::move(*text)), false);
}

// A typed character replaces the selection; in overwrite mode it replaces the character
// at the caret, but never a line end.
bool Controller::Type(char c) {
  size_t from = buf.selMin(), to = buf.selMax();
  const std::string& text = buf.text();
  // Typing X in overwrite mode with the caret at 1 in "abc" replaces 1 to 2 and gives "aXc". At
  // the end of the text, or for a typed line end, the range stays empty and the character is
  // inserted.
  if (from == to && !InsertMode() && from < text.size() && text[from] != '\n' && c != '\n')
    to = from + 1;
  // Typed is skipped when the character found no room.
  if (Replace(from, to, std::string(1, c), true) == 0) return false;
  Typed();
  return true;
}

void Controller::ToggleInsertMode() {
  WinSetSysValue(HWND_DESKTOP, SV_INSERTMODE, InsertMode() ? FALSE : TRUE);
  caret.Restart(hwnd_);
  Redraw();
  Notify(codes_.insertModeToggle);
}

// The keys of the control itself; the others go on to the owner (the dialog manager).
bool Controller::VirtualKey(const Key& k) {
  const std::string& text = buf.text();
  const size_t cursor = buf.cursor();
  switch (k.vk) {
    case VK_LEFT:
      // A selection collapses to its start, unless the key extends it or moves by words.
      if (!k.shift() && !k.ctrl() && buf.hasSelection()) {
        MoveCursor(buf.selMin(), false);
      } else {
        // The comparison yields 1 or 0, so the cursor stops at 0 instead of wrapping the unsigned
        // index.
        MoveCursor(k.ctrl() ? WordLeft(text, cursor) : cursor - (cursor > 0), k.shift());
      }
      return true;
    case VK_RIGHT:
      if (!k.shift() && !k.ctrl() && buf.hasSelection()) {
        MoveCursor(buf.selMax(), false);
      } else {
        MoveCursor(k.ctrl() ? WordRight(text, cursor) : cursor + (cursor < text.size()), k.shift());
      }
      return true;
    case VK_HOME:
      MoveCursor(k.ctrl() ? 0 : LineStart(cursor), k.shift());
      return true;
    case VK_END:
      MoveCursor(k.ctrl() ? text.size() : LineEnd(cursor), k.shift());
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PAGEUP:
    case VK_PAGEDOWN:
      return MoveLines(k);
    case VK_NEWLINE:
    case VK_ENTER:
      // Returning false lets Char pass the key on, so it can still reach a dialog's default
      // handling.
      if (!Multiline()) return false;
      // The result is ignored: the key counts as handled even when the line end did not fit.
      Type('\n');
      return true;
    case VK_TAB:
      if (!TabTypes() || k.ctrl()) return false;
      Type('\t');
      return true;
    case VK_BACKSPACE:
      if (buf.hasSelection()) {
        Delete(buf.selMin(), buf.selMax());
      } else if (cursor > 0) {
        Delete(cursor - 1, cursor);
      }
      return true;
    case VK_DELETE:
      if (k.shift()) {
        Cut();
      } else if (buf.hasSelection()) {
        Delete(buf.selMin(), buf.selMax());
      } else {
        // At the end of the text both bounds are equal, and Delete does nothing.
        Delete(cursor, std::min(cursor + 1, text.size()));
      }
      return true;
    case VK_INSERT:
      if (k.shift()) {
        Paste();
      } else if (k.ctrl()) {
        Copy();
      } else {
        ToggleInsertMode();
      }
      return true;
    default:
      return false;
  }
}

MRESULT Controller::Char(MPARAM mp1, MPARAM mp2) {
  const Key k = KeyOf(mp1, mp2);
  if (!k.up()) {
    // This test precedes both editing paths, so a read-only field refuses editing keys and typed
    // characters alike, while other keys go on.
    if (ReadOnly() && EditsText(k, TabTypes(), Multiline())) {
      WinAlarm(HWND_DESKTOP, WA_WARNING);
      return MRFROMLONG(TRUE);
    }
    // Virtual keys are tried before typed characters; one that VirtualKey declines, or one with
    // Alt, can still be typed or reach the default procedure.
    if (k.virtualKey() && !k.alt() && VirtualKey(k)) return MRFROMLONG(TRUE);
    if (k.typed()) {
      Type(static_cast<char>(k.ch));
      return MRFROMLONG(TRUE);
    }
  }
  return WinDefWindowProc(hwnd_, WM_CHAR, mp1, mp2);
}

MRESULT Controller::ButtonDown(MPARAM mp1, bool dbl) {
  if (!WinIsWindowEnabled(hwnd_)) return MRFROMLONG(TRUE);
  if (WinQueryFocus(HWND_DESKTOP) != hwnd_) WinSetFocus(HWND_DESKTOP, hwnd_);
  const size_t at = IndexAt(PointOf(mp1));
  // A double click selects the word and returns before tracking starts, so moving the mouse
  // afterwards does not alter that selection.
  if (dbl) {
    const auto [first, last] = WordAt(buf.text(), at);
    buf.Select(first, last);
    ShowCaret();
    return MRFROMLONG(TRUE);
  }
  MoveCursor(at, (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) != 0);
  tracking = true;
  WinSetCapture(HWND_DESKTOP, hwnd_);
  return MRFROMLONG(TRUE);
}

MRESULT Controller::MouseMove(MPARAM mp1) {
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
  // Extends from the anchor that ButtonDown left, so the selection follows the pointer in either
  // direction.
  if (tracking) MoveCursor(IndexAt(PointOf(mp1)), true);
  return MRFROMLONG(TRUE);
}

MRESULT Controller::ButtonUp() {
  if (tracking) {
    tracking = false;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  }
  return MRFROMLONG(TRUE);
}

void Controller::Focus(bool gained) {
  if (gained) {
    caret.Start(hwnd_);
  } else {
    caret.Stop(hwnd_);
    tracking = false;
  }
  Redraw();
  Notify(gained ? codes_.setFocus : codes_.killFocus);
}

}  // namespace os2pm::edit
