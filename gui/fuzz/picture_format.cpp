// Lays out random values through random pictures: every call answers a known code, and every
// text it hands out is NUL-terminated and no longer than the maximum asked for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "gui/picture_format.h"

namespace {

void CheckText(const char* text, LONG maxLength) {
  size_t limit = static_cast<size_t>(maxLength < GUIFMT_MAX_LENGTH ? maxLength : GUIFMT_MAX_LENGTH);
  if (maxLength >= 1 && std::strlen(text) > limit) __builtin_trap();
}

void CheckHeapResult(LONG rc, char* out, LONG maxLength) {
  if (rc == GUIFMT_NOMEMORY) {
    if (out != nullptr) __builtin_trap();
    return;
  }
  if (rc != GUIFMT_OK || out == nullptr) __builtin_trap();
  CheckText(out, maxLength);
  GuiHeapText owned(out);
}

}  // namespace

// Input: a kind byte, a flag byte, eight value bytes, then the picture, a NUL and the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  static const LONG kKinds[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, -1};
  LONG kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
  BOOL absent = (data[1] & 1) != 0;
  static const LONG kMaxima[] = {0, 1, 4, 12, 256, 600};
  LONG maxLength = kMaxima[(data[1] >> 1) % (sizeof kMaxima / sizeof kMaxima[0])];
  double number = 0;
  std::memcpy(&number, data + 2, sizeof number);
  std::string rest(reinterpret_cast<const char*>(data) + 10, size - 10);
  size_t split = rest.find('\0');
  std::string picture = rest.substr(0, split);
  std::string text = split == std::string::npos ? std::string() : rest.substr(split + 1);
  text = text.substr(0, text.find('\0'));

  char* out = nullptr;
  CheckHeapResult(GuiFormat(&out, maxLength, picture.c_str(), kind, number, absent), out,
                  maxLength);
  out = nullptr;
  CheckHeapResult(GuiFormat(&out, maxLength, picture.c_str(), GuiDecimal(text.c_str()), absent),
                  out, maxLength);
  out = nullptr;
  CheckHeapResult(GuiFormatTextPicture(&out, maxLength, picture.c_str(), text.c_str()), out,
                  maxLength);
  if ((data[1] & 0x80) != 0) {
    GuiString value = GuiFormatValueText(picture.c_str(), maxLength, text.c_str());
    if (!value.isNothing()) CheckText(value.text(), maxLength);
  }
  GuiString number7 = GuiFormatNumberText(picture.c_str(), maxLength, text.c_str());
  if (number7.isNothing()) __builtin_trap();
  return 0;
}
