// Key names of the test driver and the automation ("Enter", "Alt+X", "Ctrl+Shift+S"...)
// turned into the key the input path is given.
#pragma once
#include <string_view>

#include "os2/pmwin.h"

namespace os2pm {

struct KeyStroke {
  USHORT vk = 0;     // VK_ value, 0 for a plain character
  USHORT ch = 0;     // the character the key gives, 0 for none
  ULONG shifts = 0;  // KC_SHIFT, KC_CTRL, KC_ALT
};

// Modifiers joined by "+" ("Alt", "Ctrl" or "Control", "Shift", in any case) before a
// key: a name of pmtest.h's list (any case) or one character. A letter with modifiers
// gives its lower case unless Shift is among them. False for an unknown name, an empty
// key or a modifier given twice.
bool ParseKeyName(std::string_view name, KeyStroke& stroke);

}  // namespace os2pm
