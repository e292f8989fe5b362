// What the entry field and the multi-line entry field share: the text with its selection,
// limit and undo record, character widths for caret placement and hit tests, keys, the
// caret's blinking, colours, notifications and the clipboard's text.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kernel.h"

namespace os2pm::edit {

// Per-byte advances of a font ("size.face"), measured once per font, so positions in a long
// text cost no drawing calls. Tabs advance to the next multiple of tabStop pels.
class FontWidths {
 public:
  static std::shared_ptr<const FontWidths> For(const std::string& sizeFace);
  double Advance(unsigned char c) const { return advance_[c]; }
  // The x offset of character n of s from the start of s (tabs measured from x0).
  LONG XOf(std::string_view s, size_t n, LONG tabStop = 0, double x0 = 0) const;
  // The character boundary of s nearest to x.
  size_t IndexAt(std::string_view s, LONG x, LONG tabStop = 0) const;
  LONG ascent = 0;
  LONG descent = 0;
  LONG aveChar = 0;
  LONG height() const { return ascent + descent; }

 private:
  double Step(double x, unsigned char c, LONG tabStop) const;
  double advance_[256] = {};
};

// The window's font: its PP_FONTNAMESIZE (own or inherited), else "8.Helv".
std::string FontOf(HWND hwnd);

// The text of a field with its selection (anchor and cursor; the cursor is the caret), its
// limit and a one-step undo record that a second undo reverts (redo).
class EditBuffer {
 public:
  static constexpr size_t kNoLimit = static_cast<size_t>(-1);

  const std::string& text() const { return text_; }
  size_t size() const { return text_.size(); }
  size_t anchor() const { return anchor_; }
  size_t cursor() const { return cursor_; }
  size_t selMin() const { return std::min(anchor_, cursor_); }
  size_t selMax() const { return std::max(anchor_, cursor_); }
  bool hasSelection() const { return anchor_ != cursor_; }

  size_t limit() const { return limit_; }
  void setLimit(size_t limit) { limit_ = limit; }
  // How many characters fit after removing `removing` of them.
  size_t Room(size_t removing) const;

  void Select(size_t anchor, size_t cursor);
  // Replaces [from, to) by s (not checked against the limit) and puts the caret after it.
  // typing: the change may join the previous typed change in the undo record.
  void Replace(size_t from, size_t to, std::string_view s, bool typing = false);
  // Replaces the whole text; nothing to undo afterwards.
  void Reset(std::string text);

  void setUndoEnabled(bool on);
  bool canUndo() const { return undo_.has_value(); }
  void ResetUndo() { undo_.reset(); }
  bool Undo();

 private:
  struct Change {
    size_t pos;
    std::string removed;
    std::string inserted;
    size_t anchor;  // the selection before the change
    size_t cursor;
    bool typing;
  };
  std::string text_;
  size_t anchor_ = 0;
  size_t cursor_ = 0;
  size_t limit_ = kNoLimit;
  bool undoEnabled_ = true;
  std::optional<Change> undo_;
};

// Word boundaries for Ctrl+Left and Ctrl+Right and the double click: a word is a run of
// characters that are not blanks or line ends.
size_t WordLeft(std::string_view s, size_t pos);
size_t WordRight(std::string_view s, size_t pos);
// The word around pos as [first, second).
std::pair<size_t, size_t> WordAt(std::string_view s, size_t pos);

// A WM_CHAR message taken apart.
struct Key {
  USHORT fs;
  USHORT ch;
  USHORT vk;
  bool up() const { return fs & KC_KEYUP; }
  bool shift() const { return fs & KC_SHIFT; }
  bool ctrl() const { return fs & KC_CTRL; }
  bool alt() const { return fs & KC_ALT; }
  bool virtualKey() const { return (fs & KC_VIRTUALKEY) && vk != VK_SPACE; }
  // A character to put into the text (a press without Ctrl or Alt).
  bool typed() const;
};
Key KeyOf(MPARAM mp1, MPARAM mp2);
// Whether the key would change the text (a read-only field refuses these; its program
// still changes the text by messages). tabTypes: Tab goes into the text; enterTypes:
// Enter does (else both go on to the owner, as in any field).
bool EditsText(const Key& k, bool tabTypes, bool enterTypes);

// Mouse positions of WM_BUTTON1DOWN and WM_MOUSEMOVE (window coordinates).
POINTL PointOf(MPARAM mp1);

// WM_CONTROL to the owner: MPFROM2SHORT(id, code) and mp2 (the control's handle by default).
MRESULT Notify(HWND hwnd, USHORT code, MPARAM mp2 = nullptr);

// The caret blinks by a timer while the field has the focus; on() says whether it shows now.
class Caret {
 public:
  void Start(HWND hwnd);
  void Stop(HWND hwnd);
  // On the timer's tick: flips the caret; answers TRUE when the tick was the caret's.
  bool Tick(HWND hwnd, MPARAM mp1);
  // Shows the caret at once (after a move), so it never vanishes while the user types.
  void Restart(HWND hwnd);
  bool on() const { return active_ && on_; }

 private:
  bool active_ = false;
  bool on_ = false;
};

// The colours of a field: presentation parameters, else the system colours given.
struct EditColors {
  LONG fore;
  LONG back;
  LONG hiliteFore;
  LONG hiliteBack;
};
EditColors ColorsOf(HWND hwnd, LONG sysBack, bool enabled);

// Draws the characters [from, to) of s with its left edge at x (position of s's start)
// on the baseline y, the selected part [selFrom, selTo) in the highlight colours over
// the row [rowBottom, rowTop). Tabs and CR show as blanks.
void DrawRun(HPS hps, const FontWidths& fw, std::string_view s, size_t from, size_t to, LONG x,
             LONG y, LONG tabStop, size_t selFrom, size_t selTo, const EditColors& colors,
             LONG rowBottom, LONG rowTop);

// The clipboard's CF_TEXT, or nothing when it cannot be opened or has none.
std::optional<std::string> ClipboardText(HWND hwnd);
// Puts text on the clipboard as CF_TEXT; false when it cannot be opened.
bool SetClipboardText(HWND hwnd, const std::string& text);

// Answers WM_QUERYWINDOWPARAMS with the text (WPM_TEXT: cchText in is the buffer size,
// out the characters copied; WPM_CCHTEXT: the length).
MRESULT AnswerWindowParams(WNDPARAMS* wp, const std::string& text);

// The insert mode of the system (SV_INSERTMODE): characters typed go in before the caret
// rather than over the character at the caret.
bool InsertMode();

}  // namespace os2pm::edit
