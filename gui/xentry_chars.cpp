// The extended entry field's character rules: case conversion and the table of valid
// characters built from its list text.
#include <cctype>
#include <new>
#include <string>

#include "xentry_internal.h"

void GuiXEntryBuildCharTable(GuiXEntryCharTable& table, const char* list, USHORT sense) noexcept {
  const BYTE named = sense != 0 ? 1 : 0;
  table.fill(sense != 0 ? 0 : 1);
  if (list == nullptr) return;
  const auto* text = reinterpret_cast<const unsigned char*>(list);
  bool itemStart = true;
  for (size_t i = 0; text[i] != '\0'; ++i) {
    const unsigned char c = text[i];
    if (itemStart) {
      table[c] = named;  // any first character of an item names itself, "," and "-" too
      itemStart = false;
    } else if (c == ',') {
      itemStart = true;
    } else if (c == '-') {
      // The characters strictly between the neighbours; the neighbours name themselves.
      const unsigned char before = text[i - 1];
      const unsigned char after = text[i + 1];
      for (unsigned v = unsigned(before) + 1; after != '\0' && v < after; ++v) table[v] = named;
    } else {
      table[c] = named;
    }
  }
}

namespace guixentry {

CHAR ConvertCase(const GuiXEntryData& data, CHAR c) noexcept {
  const USHORT conversion = data.options().caseConversion;
  auto u = static_cast<unsigned char>(c);
  if (conversion & GUIXC_LOWER) u = static_cast<unsigned char>(std::tolower(u));
  if (conversion & GUIXC_UPPER) u = static_cast<unsigned char>(std::toupper(u));
  return static_cast<CHAR>(u);
}

GuiString ConvertCase(const GuiXEntryData& data, const GuiString& text) {
  if (text.isNothing()) return GuiString("");
  std::string converted(text.text());
  for (char& c : converted) c = ConvertCase(data, c);
  return GuiString(converted);
}

bool Allowed(const GuiXEntryData& data, CHAR c) noexcept {
  return !data.validTable || (*data.validTable)[static_cast<unsigned char>(c)] != 0;
}

void RebuildCharTable(GuiXEntryData& data) {
  if (data.validChars.isNothing()) {
    data.validTable.reset();
    return;
  }
  if (!data.validTable) data.validTable.reset(new (std::nothrow) GuiXEntryCharTable);
  if (data.validTable) {
    GuiXEntryBuildCharTable(*data.validTable, data.validChars.text(), data.options().validSense);
  }
}

}  // namespace guixentry
