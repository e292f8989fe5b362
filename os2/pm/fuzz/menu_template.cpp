// Menu templates of any content: the reader accepts a sound template or refuses it,
// never reading outside the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "menu_items.h"

namespace {

size_t CountItems(const std::vector<os2pm::MenuTemplateItem>& items) {
  size_t n = items.size();
  for (const auto& item : items) n += CountItems(item.submenu);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that any read past it is caught.
  std::vector<BYTE> bytes(data, data + size);
  os2pm::MenuTemplate t;
  if (os2pm::ParseMenuTemplate(bytes.data(), bytes.size(), t)) {
    // Every item takes at least its 6-byte header and its NUL.
    if (CountItems(t.items) * 7 > size) std::abort();
  }
  return 0;
}
