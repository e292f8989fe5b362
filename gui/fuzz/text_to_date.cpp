// Feeds arbitrary text to the text-to-date parser with a fixed present moment.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gui/diagnostics.h"
#include "gui/text_to_date.h"

// Runs the text-to-date parser on arbitrary text against a fixed moment, so that an input repeats
// exactly. It traps on an unlisted return code or a nonempty error buffer, which the parser must
// terminate itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const GuiDateValue now = GuiDateSerial(2026, 12, 19, 13, 40, 31, 0);
  std::string text(reinterpret_cast<const char*>(data), size);
  GuiDateValue value = 0.0;
  char error[4];
  LONG rc = GuiTextToDateAt(now, text.c_str(), &value, nullptr, error, sizeof error);
  if (rc != A2D_OK && rc != A2D_IGNORED_NUMBER && rc != A2D_NOT_A_DATE && rc != A2D_NO_MEMORY)
    __builtin_trap();
  if (error[0] != '\0') __builtin_trap();
  return 0;
}
