// Random masks, values and key sequences on the entry mask engine. The input is: the
// prompt byte, the mask up to a 0x01 byte, the value up to the next 0x01 byte, then
// operations of four bytes (what, caret, selection length, character). After each step
// the literals stand unchanged, every filled placeholder holds a character of its class,
// the caret of a successful step lies on a placeholder or at the end, and the value can
// be collected.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "gui/entry_mask.h"

namespace {

bool IsPlaceholderClass(char c) { return c == '#' || c == '&' || c == 'A' || c == '?'; }

struct Cell {
  char ch;
  bool placeholder;
};

std::string Take(const uint8_t*& p, const uint8_t* end) {
  std::string s;
  while (p < end && *p != 1) s += char(*p++);
  if (p < end) ++p;
  return s;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  const char prompt = *p ? char(*p) : '_';
  ++p;
  const std::string mask = Take(p, end);
  const std::string value = Take(p, end);
  if (mask.find('\0') != std::string::npos || value.find('\0') != std::string::npos) return 0;

  // The expected layout, read independently of the engine.
  std::string cellsText;
  std::basic_string<bool> placeholder;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '\\' && i + 1 < mask.size()) {
      cellsText += mask[++i];
      placeholder += false;
    } else {
      cellsText += mask[i];
      placeholder += IsPlaceholderClass(mask[i]);
    }
  }
  const bool refused = cellsText.size() > size_t(GuiMaskMaxPositions);
  const LONG n = refused ? 0 : LONG(cellsText.size());

  GuiMaskState state;
  state.mask = mask.c_str();
  state.value = value.c_str();
  state.prompt = prompt;
  const auto caretPlaced = [&] {
    return state.selStart == state.selEnd &&
           (state.selStart == n ||
            (state.selStart >= 0 && state.selStart < n && placeholder[size_t(state.selStart)]));
  };
  const auto checkText = [&] {
    Check(std::strlen(state.display) == size_t(n));
    for (LONG d = 0; d < n; ++d) {
      const char c = state.display[d];
      if (placeholder[size_t(d)])
        Check(GuiMaskFits(cellsText[size_t(d)], c, prompt));
      else
        Check(c == cellsText[size_t(d)]);
    }
    const char* collected = GuiMaskValue(state);
    Check(std::strlen(collected) <= size_t(n));
  };

  Check(GuiMaskRender(state) == (refused ? GUIMASK_REFUSED : GUIMASK_OK));
  Check(caretPlaced());
  checkText();

  for (; end - p >= 4; p += 4) {
    state.selStart = LONG(p[1] % (n + 3)) - 1;
    state.selEnd = state.selStart + LONG(p[2] % 4);
    LONG answer = 0;
    switch (p[0] % 4) {
      case 0:
        state.current = char(p[3]);
        answer = GuiMaskInsert(state);
        Check(answer >= GUIMASK_OK && answer <= GUIMASK_FULL);
        if (answer == GUIMASK_OK) Check(caretPlaced());
        break;
      case 1:
      case 2:
        answer = GuiMaskDelete(state, p[0] % 4 == 2);
        Check(answer == GUIMASK_OK || answer == GUIMASK_REFUSED || answer == GUIMASK_NOSHIFT);
        if (answer == GUIMASK_OK)
          Check(state.selStart >= 0 && state.selStart < n && placeholder[size_t(state.selStart)]);
        break;
      default:
        answer = GuiMaskDeleteRange(state, p[3] & 1);
        Check(answer == GUIMASK_OK || answer == GUIMASK_REFUSED || answer == GUIMASK_NOSHIFT);
        break;
    }
    checkText();
  }
  return 0;
}
