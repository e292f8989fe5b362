// The entry mask engine. Each call reads the mask once into a layout of display cells (one
// per display position: its character or placeholder class), and works on display
// positions from there.
#include <array>
#include <cstring>

#include "gui/entry_mask.h"

namespace {

bool IsPlaceholder(char m) noexcept { return m == '#' || m == '&' || m == 'A' || m == '?'; }

// The length of the mask element starting at p: 2 for an escape pair, else 1 (a "\" at
// the very end of the mask stands for itself).
int ElementLength(const char* mask, LONG p) noexcept {
  return mask[p] == '\\' && mask[p + 1] != '\0' ? 2 : 1;
}

struct Cell {
  char ch;           // the literal, or the placeholder class
  bool placeholder;  // a placeholder not escaped
};

class Layout {
 public:
  explicit Layout(const char* mask) noexcept {
    if (!mask) return;
    LONG n = 0;
    for (LONG p = 0; mask[p] != '\0'; p += ElementLength(mask, p)) {
      if (n == GuiMaskMaxPositions) {
        valid_ = false;
        count_ = 0;
        return;
      }
      const bool escaped = ElementLength(mask, p) == 2;
      const char ch = escaped ? mask[p + 1] : mask[p];
      cells_[size_t(n++)] = Cell{ch, !escaped && IsPlaceholder(ch)};
    }
    count_ = n;
  }

  bool valid() const noexcept { return valid_; }
  LONG size() const noexcept { return count_; }
  const Cell& operator[](LONG d) const noexcept { return cells_[size_t(d)]; }
  bool placeholderAt(LONG d) const noexcept {
    return d >= 0 && d < count_ && cells_[size_t(d)].placeholder;
  }

  // The next placeholder at or after d, or size() when none is left.
  LONG nextPlaceholder(LONG d) const noexcept {
    for (d = d < 0 ? 0 : d; d < count_; ++d)
      if (cells_[size_t(d)].placeholder) return d;
    return count_;
  }
  // The last placeholder before d, or -1.
  LONG previousPlaceholder(LONG d) const noexcept {
    for (d = (d > count_ ? count_ : d) - 1; d >= 0; --d)
      if (cells_[size_t(d)].placeholder) return d;
    return -1;
  }
  LONG lastPlaceholder() const noexcept { return previousPlaceholder(count_); }

 private:
  std::array<Cell, GuiMaskMaxPositions> cells_{};
  LONG count_ = 0;
  bool valid_ = true;
};

// A working copy of the display text, as long as the mask (missing characters read NUL).
struct Text {
  std::array<char, GuiMaskMaxPositions + 1> chars{};
  Text(const char* display, LONG n) noexcept {
    const size_t have = strnlen(display, size_t(n));
    std::memcpy(chars.data(), display, have);
  }
  void storeInto(char* display, LONG n) const noexcept {
    std::memcpy(display, chars.data(), size_t(n));
    display[n] = '\0';
  }
};

LONG Clamp(LONG v, LONG lo, LONG hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }

void SetCaret(GuiMaskState& state, LONG d) noexcept { state.selStart = state.selEnd = d; }

// Moves the characters of the placeholders from the one at d to the last one place to the
// left; the last placeholder then shows the prompt. False when a moved character does not
// fit its new place (the text is then partly moved: callers work on a copy).
bool ShiftLeft(const Layout& layout, Text& text, LONG d, CHAR prompt) noexcept {
  for (LONG next = layout.nextPlaceholder(d + 1); next < layout.size();
       d = next, next = layout.nextPlaceholder(next + 1)) {
    const char moved = text.chars[size_t(next)];
    if (!GuiMaskFits(layout[d].ch, moved, prompt)) return false;
    text.chars[size_t(d)] = moved;
  }
  text.chars[size_t(d)] = prompt;
  return true;
}

// Moves the characters of the placeholders from the one at target to the last one place to
// the right, the last one's character dropping out. False when a moved character misfits.
bool ShiftRight(const Layout& layout, Text& text, LONG target, CHAR prompt) noexcept {
  for (LONG d = layout.lastPlaceholder(); d > target;) {
    const LONG before = layout.previousPlaceholder(d);
    const char moved = text.chars[size_t(before)];
    if (!GuiMaskFits(layout[d].ch, moved, prompt)) return false;
    text.chars[size_t(d)] = moved;
    d = before;
  }
  return true;
}

// Deletes at the caret (after the Backspace step) on the given layout.
LONG DeleteAt(const Layout& layout, GuiMaskState& state, bool backspace) noexcept {
  const LONG n = layout.size();
  if (backspace) {
    --state.selStart;
    --state.selEnd;
  }
  LONG caret = state.selStart;
  if (caret < 0 || caret >= n) return GUIMASK_REFUSED;
  if (!layout[caret].placeholder) {
    if (!backspace) return GUIMASK_REFUSED;
    caret = layout.previousPlaceholder(caret);
    if (caret < 0) return GUIMASK_REFUSED;
    SetCaret(state, caret);
  }
  Text copy(state.display, n);
  if (!ShiftLeft(layout, copy, caret, state.prompt)) return GUIMASK_NOSHIFT;
  copy.storeInto(state.display, n);
  return GUIMASK_OK;
}

thread_local char collected[GuiMaskMaxPositions + 1];

}  // namespace

bool GuiMaskFits(CHAR m, CHAR c, CHAR e) noexcept {
  if (c == e || c == '\0') return true;
  const bool digit = c >= '0' && c <= '9';
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  switch (m) {
    case '#':
      return digit || c == '.';
    case '&':
      return true;
    case 'A':
      return digit || letter;
    case '?':
      return letter;
    default:
      return false;
  }
}

LONG GuiMaskDisplayLength(const char* mask) noexcept {
  const Layout layout(mask);
  return layout.size();
}

LONG GuiMaskDisplayPosition(const char* mask, LONG maskPos) noexcept {
  if (!mask) return 0;
  LONG d = 0, p = 0;
  while (p < maskPos && mask[p] != '\0') {
    p += ElementLength(mask, p);
    ++d;
  }
  return d;
}

LONG GuiMaskMaskPosition(const char* mask, LONG displayPos) noexcept {
  if (!mask) return 0;
  LONG p = 0;
  for (LONG d = 0; d < displayPos && mask[p] != '\0'; ++d) p += ElementLength(mask, p);
  return p;
}

LONG GuiMaskNextPlaceholder(const char* mask, LONG maskPos) noexcept {
  if (!mask) return 0;
  const LONG length = LONG(std::strlen(mask));
  for (LONG p = Clamp(maskPos, 0, length); p < length; p += ElementLength(mask, p))
    if (mask[p] != '\\' && IsPlaceholder(mask[p])) return p;
  return length;
}

LONG GuiMaskRender(GuiMaskState& state) noexcept {
  const Layout layout(state.mask.text());
  const LONG n = layout.size();
  const char* value = state.value.text() ? state.value.text() : "";
  LONG d = 0;
  // Fill while both mask and value have characters left.
  for (; d < n && *value != '\0'; ++d) {
    const Cell& cell = layout[d];
    if (!cell.placeholder) {
      state.display[d] = cell.ch;
      continue;
    }
    while (*value != '\0' && !GuiMaskFits(cell.ch, *value, state.prompt)) ++value;
    if (*value == '\0') break;
    state.display[d] = *value++;
  }
  const LONG stopped = d;
  for (; d < n; ++d) state.display[d] = layout[d].placeholder ? state.prompt : layout[d].ch;
  state.display[n] = '\0';
  SetCaret(state, layout.nextPlaceholder(stopped));
  return layout.valid() ? GUIMASK_OK : GUIMASK_REFUSED;
}

const char* GuiMaskValue(const GuiMaskState& state) noexcept {
  const Layout layout(state.mask.text());
  const LONG n = LONG(strnlen(state.display, size_t(layout.size())));
  size_t out = 0;
  for (LONG d = 0; d < n; ++d)
    if (layout[d].placeholder && state.display[d] != state.prompt)
      collected[out++] = state.display[d];
  collected[out] = '\0';
  return collected;
}

LONG GuiMaskInsert(GuiMaskState& state) noexcept {
  const Layout layout(state.mask.text());
  const LONG n = layout.size();
  if (n == 0 || state.current == '\0') return GUIMASK_REFUSED;
  const LONG start = Clamp(state.selStart, 0, n);
  const LONG end = Clamp(state.selEnd, 0, n);
  bool overwrite = false;
  if (start < end) {
    // The selection goes; with more than one character the last one is overwritten.
    overwrite = end - start > 1;
    for (LONG d = overwrite ? end - 2 : start; d >= start; --d) {
      SetCaret(state, d);
      DeleteAt(layout, state, false);
    }
  }
  SetCaret(state, start);
  const LONG target = layout.nextPlaceholder(start);
  if (target >= n) return GUIMASK_REFUSED;
  Text copy(state.display, n);
  if (!overwrite) {
    if (copy.chars[size_t(layout.lastPlaceholder())] != state.prompt) return GUIMASK_FULL;
    if (!ShiftRight(layout, copy, target, state.prompt)) return GUIMASK_FULL;
  }
  // The typed character has no exemption: the prompt is refused where it does not fit.
  if (!GuiMaskFits(layout[target].ch, state.current, '\0')) return GUIMASK_REFUSED;
  copy.chars[size_t(target)] = state.current;
  copy.storeInto(state.display, n);
  SetCaret(state, layout.nextPlaceholder(target + 1));
  return GUIMASK_OK;
}

LONG GuiMaskDelete(GuiMaskState& state, bool backspace) noexcept {
  const Layout layout(state.mask.text());
  return DeleteAt(layout, state, backspace);
}

LONG GuiMaskDeleteRange(GuiMaskState& state, bool backspace) noexcept {
  const Layout layout(state.mask.text());
  if (state.selStart >= state.selEnd) return DeleteAt(layout, state, backspace);
  const LONG n = layout.size();
  const LONG start = Clamp(state.selStart, 0, n);
  for (LONG d = Clamp(state.selEnd, 0, n) - 1; d >= start; --d) {
    SetCaret(state, d);
    DeleteAt(layout, state, false);
  }
  SetCaret(state, start);
  return GUIMASK_OK;
}
