// Feeds arbitrary bytes to the extended-attribute value decoder: the first byte picks the
// wanted kind, the second the count of values, the rest is the raw value.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/ea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const LONG kind = data[0] % 8;
  const LONG n = data[1];
  const BYTE* value = data + 2;
  const size_t valueSize = size - 2;

  switch (kind) {
    case GuiEAText: {
      std::vector<GuiString> texts(size_t(n) + 1);
      GuiDecodeEABytes(value, valueSize, texts.data(), kind, n);
      break;
    }
    default: {
      // Two 32-bit values per element is the widest binary kind.
      std::vector<ULONG> elements(2 * (size_t(n) + 1));
      GuiDecodeEABytes(value, valueSize, elements.data(), kind, n);
      break;
    }
  }
  return 0;
}
