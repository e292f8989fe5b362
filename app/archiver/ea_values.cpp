// One attribute value at a time through DosQueryPathInfo and DosSetPathInfo, and the names
// a file holds through DosEnumAttribute.
#include "archiver/ea_values.h"

#include <algorithm>
#include <cstring>

namespace {

void PutLong(EaBytes& out, size_t at, ULONG value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}
ULONG LongAt(const unsigned char* p) {
  ULONG value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

bool UsableName(const GuiString& file, std::string_view name) {
  return !file.isNothing() && !name.empty() && name.size() <= 255;
}

}  // namespace

void PutEaWord(EaBytes& out, size_t at, USHORT word) {
  out[at] = static_cast<unsigned char>(word & 0xFF);
  out[at + 1] = static_cast<unsigned char>(word >> 8);
}

std::optional<USHORT> EaWordAt(const EaBytes& in, size_t at) {
  if (at + 2 > in.size()) return std::nullopt;
  return static_cast<USHORT>(in[at] | (in[at + 1] << 8));
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A level-2 size query, then a level-3 query of a one-name GEA2LIST into an FEA2LIST
// behind the EAOP2.
APIRET QueryEaValue(const GuiString& file, std::string_view name, EaBytes& value) {
  value.clear();
  if (!UsableName(file, name)) return ERROR_INVALID_PARAMETER;
  FILESTATUS4 status{};
  if (APIRET rc = DosQueryPathInfo(file.text(), FIL_QUERYEASIZE, &status, sizeof status)) return rc;

  EaBytes gea(name.size() + 10, 0);
  PutLong(gea, 0, ULONG(gea.size()));
  gea[8] = static_cast<unsigned char>(name.size());
  std::memcpy(gea.data() + 9, name.data(), name.size());

  // Room for the file's whole list, and at least for this one entry (an absent attribute
  // still comes back as an entry with its name).
  const size_t listRoom = std::max<size_t>(status.cbList, 4 + 8 + name.size() + 1) + 4;
  EaBytes block(sizeof(EAOP2) + listRoom, 0);
  unsigned char* list = block.data() + sizeof(EAOP2);
  EaBytes listLength(4);
  PutLong(listLength, 0, ULONG(listRoom));
  std::memcpy(list, listLength.data(), 4);
  EAOP2 op{reinterpret_cast<PGEA2LIST>(gea.data()), reinterpret_cast<PFEA2LIST>(list), 0};
  std::memcpy(block.data(), &op, sizeof op);
  if (APIRET rc =
          DosQueryPathInfo(file.text(), FIL_QUERYEASFROMLIST, block.data(), ULONG(block.size())))
    return rc;

  // One FEA2 at offset 4: next offset, flags, name length, value length, name, NUL, value.
  const size_t returned = std::min<size_t>(LongAt(list), listRoom);
  if (returned < 4 + 8) return ERROR_EA_LIST_INCONSISTENT;
  const unsigned char* fea = list + 4;
  const size_t nameLength = fea[5];
  const size_t valueLength = size_t(fea[6]) | (size_t(fea[7]) << 8);
  const size_t valueStart = 4 + 8 + nameLength + 1;
  if (valueStart + valueLength > returned) return ERROR_EA_LIST_INCONSISTENT;
  value.assign(list + valueStart, list + valueStart + valueLength);
  return NO_ERROR;
}

// An FEA2LIST of one entry through DosSetPathInfo.
APIRET SetEaValue(const GuiString& file, std::string_view name, const EaBytes& value) {
  if (!UsableName(file, name)) return ERROR_INVALID_PARAMETER;
  if (value.size() > kMaxEaValueLength) return ERROR_EAS_DIDNT_FIT;
  EaBytes list(13 + name.size() + value.size(), 0);
  PutLong(list, 0, ULONG(list.size()));
  list[9] = static_cast<unsigned char>(name.size());
  PutEaWord(list, 10, USHORT(value.size()));
  std::memcpy(list.data() + 12, name.data(), name.size());
  if (!value.empty()) std::memcpy(list.data() + 13 + name.size(), value.data(), value.size());
  EAOP2 op{nullptr, reinterpret_cast<PFEA2LIST>(list.data()), 0};
  return DosSetPathInfo(file.text(), FIL_QUERYEASIZE, &op, sizeof op, DSPI_WRTTHRU);
}

APIRET ListEaNames(const GuiString& file, std::vector<std::string>& names) {
  names.clear();
  if (file.isNothing()) return ERROR_INVALID_PARAMETER;
  // Each entry is an FEA2 without its value: at most 8 + 255 + 1 bytes, aligned to 4.
  constexpr ULONG kBatch = 64;
  EaBytes buffer(kBatch * 264);
  for (ULONG entry = 1;;) {
    ULONG count = kBatch;
    if (APIRET rc = DosEnumAttribute(ENUMEA_REFTYPE_PATH, const_cast<char*>(file.text()), entry,
                                     buffer.data(), ULONG(buffer.size()), &count,
                                     ENUMEA_LEVEL_NO_VALUE))
      return rc;
    size_t at = 0;
    for (ULONG i = 0; i < count; ++i) {
      if (at + 8 > buffer.size()) return ERROR_EA_LIST_INCONSISTENT;
      const size_t nameLength = buffer[at + 5];
      if (at + 8 + nameLength > buffer.size()) return ERROR_EA_LIST_INCONSISTENT;
      names.emplace_back(reinterpret_cast<const char*>(buffer.data() + at + 8), nameLength);
      at += LongAt(buffer.data() + at);
    }
    if (count < kBatch) return NO_ERROR;
    entry += count;
  }
}
