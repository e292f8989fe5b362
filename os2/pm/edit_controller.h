// The editing that the entry field and the multi-line entry field share, as one
// controller over the edit buffer: the keys, typing in insert and overwrite mode, the
// selection by keys and by the mouse, the clipboard, the limit and its overflow, the
// focus and the caret. What differs between the two (lines, the notification codes,
// hidden text, line-end conversion) each control gives by the hooks below.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "edit_text.h"

namespace os2pm::edit {

// A control's notification codes (EN_ or MLN_); 0: the control sends none for it.
struct Codes {
  USHORT change;
  USHORT setFocus;
  USHORT killFocus;
  USHORT insertModeToggle;
  USHORT clipboardFail;
};

class Controller {
 public:
  Controller(HWND hwnd, const Codes& codes) : hwnd_(hwnd), codes_(codes) {}
  virtual ~Controller() = default;
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  HWND hwnd() const { return hwnd_; }

  // WM_CHAR, mouse button 1 and the pointer's moves, WM_SETFOCUS, the caret's WM_TIMER and
  // WM_DESTROY: the answer, or nothing when the message goes on to the default procedure.
  std::optional<MRESULT> Input(ULONG msg, MPARAM mp1, MPARAM mp2);

  // Replaces [from, to) by s cut to the limit (an alarm when it is cut); answers the
  // characters put in. typing: s was typed, and may join the typed change before it.
  size_t Replace(size_t from, size_t to, std::string s, bool typing);
  void Delete(size_t from, size_t to);
  // Replaces the whole text (cut to the limit) with the caret at its start.
  void SetText(std::string text);
  void MoveCursor(size_t to, bool extend);
  std::string SelectedText() const;
  bool Copy();
  void Cut();
  void Paste();
  // How many of `wanted` characters fit in place of `removing`; on an overflow the owner
  // is told and may raise the limit meanwhile.
  size_t RoomFor(size_t removing, size_t wanted);
  // After a change of the text: marks it changed, shows the caret and notifies the owner.
  void Changed();

  virtual bool ReadOnly() const = 0;
  // Scrolls the caret into view and redraws.
  virtual void ShowCaret() = 0;
  virtual void Redraw() = 0;

  EditBuffer buf;
  Caret caret;
  bool changed = false;   // a change since the program last asked
  bool tracking = false;  // button 1 is down: moving extends the selection

 protected:
  // Enter types a line end and a line end is never typed over.
  virtual bool Multiline() const { return false; }
  // Tab types a tab (else it goes on to the owner).
  virtual bool TabTypes() const { return false; }
  // Where Home and End go from pos.
  virtual size_t LineStart(size_t) { return 0; }
  virtual size_t LineEnd(size_t) { return buf.size(); }
  // Up, Down, Page Up and Page Down; false leaves the key to the owner.
  virtual bool MoveLines(const Key&) { return false; }
  // The character boundary nearest to a point of the window.
  virtual size_t IndexAt(POINTL pt) = 0;
  // Tells the owner that `missing` characters did not fit; true when it raised the limit.
  virtual bool Overflow(size_t missing) = 0;
  // The selected text as it goes to the clipboard, or nothing when it may not go there.
  virtual std::optional<std::string> ToClipboard(std::string_view selected) const {
    return std::string(selected);
  }
  // The clipboard's text as it goes into the control.
  virtual std::string FromClipboard(std::string text) const { return text; }
  // The text was replaced as a whole (SetText): back to the start of the view.
  virtual void Rewound() {}
  // The text changed, before the caret is shown.
  virtual void TextChanged() {}
  // The caret moved by a key or the mouse.
  virtual void CaretMoved() {}
  // Typed characters went in.
  virtual void Typed() {}

 private:
  MRESULT Char(MPARAM mp1, MPARAM mp2);
  bool VirtualKey(const Key& k);
  bool Type(char c);
  void ToggleInsertMode();
  MRESULT ButtonDown(MPARAM mp1, bool dbl);
  MRESULT MouseMove(MPARAM mp1);
  MRESULT ButtonUp();
  void Focus(bool gained);
  void Notify(USHORT code) const;

  HWND hwnd_;
  Codes codes_;
};

}  // namespace os2pm::edit
