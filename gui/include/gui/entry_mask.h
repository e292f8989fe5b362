// Entry masks: a mask text of literals and placeholders ("#" digit or ".", "&" any
// character, "A" letter or digit, "?" letter, "\" escaping the next character as a
// literal), and the engine that lays a value into the mask, collects it back, and types,
// deletes and backspaces on the masked text with the caret stepping over the literals.
#pragma once
#include "os2.h"

#include "gui/string.h"

// A masked text has at most this many display positions. A longer mask is refused as a
// whole: it renders as "", collects as "" and answers 1 to typing and deleting.
inline constexpr LONG GuiMaskMaxPositions = 255;

// The record an entry field fills before each call. The display text is written in place;
// it always ends with a NUL inside its buffer.
struct GuiMaskState {
  GuiString mask;
  GuiString value;
  char display[GuiMaskMaxPositions + 1] = "";
  CHAR prompt = '_';  // what an empty placeholder shows
  CHAR current = 0;   // the character being typed
  LONG selStart = 0;  // display positions; the caret is the selection start
  LONG selEnd = 0;
};

// Answers of the typing and deleting operations.
inline constexpr LONG GUIMASK_OK = 0;
inline constexpr LONG GUIMASK_REFUSED = 1;  // nothing to type into or delete, or a misfit
inline constexpr LONG GUIMASK_FULL = 2;     // typing: the last placeholder is taken
inline constexpr LONG GUIMASK_NOSHIFT = 3;  // deleting: a moved character misfits

// Whether c may stand at a mask character m; the exempt character e and NUL always may.
bool GuiMaskFits(CHAR m, CHAR c, CHAR e) noexcept;

// Positions: the number of display positions of a mask, the display position of a mask
// position, the mask position of a display position, and the mask position of the next
// placeholder at or after a mask position (the mask's length when none is left).
LONG GuiMaskDisplayLength(const char* mask) noexcept;
LONG GuiMaskDisplayPosition(const char* mask, LONG maskPos) noexcept;
LONG GuiMaskMaskPosition(const char* mask, LONG displayPos) noexcept;
LONG GuiMaskNextPlaceholder(const char* mask, LONG maskPos) noexcept;

// Lays state.value into state.mask with state.prompt: writes the display text and puts the
// caret on the first placeholder left empty. Answers 0 (1 for a refused mask).
LONG GuiMaskRender(GuiMaskState& state) noexcept;

// The value standing in a display text: the characters of the placeholders that do not
// show the prompt. The text lies in a buffer of the runtime (one per thread), overwritten
// by the next collection on the same thread.
const char* GuiMaskValue(const GuiMaskState& state) noexcept;

// Types state.current at the caret (replacing a selection).
LONG GuiMaskInsert(GuiMaskState& state) noexcept;
// Deletes the placeholder character at the caret, or the one before it for Backspace.
LONG GuiMaskDelete(GuiMaskState& state, bool backspace) noexcept;
// Deletes the selection, or as GuiMaskDelete when there is none.
LONG GuiMaskDeleteRange(GuiMaskState& state, bool backspace) noexcept;
