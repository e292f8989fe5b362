// Help tables: which help panel belongs to which frame and control, read from the
// RT_HELPTABLE and RT_HELPSUBTABLE resources of a module or from a program's arrays.
#include <cstring>

#include "help_manager.h"
#include "os2.h"

namespace os2pm::help {
namespace {

// A resource as 16-bit words (the copy DosGetResource makes, freed here).
bool ResourceWords(HMODULE hmod, ULONG type, USHORT id, std::vector<USHORT>& words) {
  ULONG cb = 0;
  PVOID data = nullptr;
  if (DosQueryResourceSize(hmod, type, id, &cb) != NO_ERROR ||
      DosGetResource(hmod, type, id, &data) != NO_ERROR)
    return false;
  words.assign(cb / sizeof(USHORT), 0);
  std::memcpy(words.data(), data, words.size() * sizeof(USHORT));
  DosFreeResource(data);
  return true;
}

// A subtable's words: n, entries of n words, a 0 word (or the end of the data).
ULONG ReadSubtable(const USHORT* words, size_t count, TableEntry& entry) {
  if (count == 0) return NO_ERROR;
  const USHORT n = words[0];
  if (n < 2) return HMERR_INVALID_HELPSUBITEM_SIZE;
  for (size_t i = 1; i + n <= count && words[i] != 0; i += n)
    entry.subitems.emplace_back(words[i], words[i + 1]);
  return NO_ERROR;
}

}  // namespace

ULONG LoadResourceTable(HMODULE hmod, USHORT id, HelpTable& out) {
  std::vector<USHORT> words;
  if (!ResourceWords(hmod, RT_HELPTABLE, id, words)) return HMERR_HELPTABLE_UNDEFINE;
  HelpTable table;
  for (size_t i = 0; i + 4 <= words.size() && words[i] != 0; i += 4) {
    TableEntry entry;
    entry.frameId = words[i];
    entry.extPanel = words[i + 3];
    // A subtable the module lacks leaves the frame with its extended help only.
    std::vector<USHORT> sub;
    if (ResourceWords(hmod, RT_HELPSUBTABLE, words[i + 1], sub))
      if (ULONG rc = ReadSubtable(sub.data(), sub.size(), entry)) return rc;
    table.push_back(std::move(entry));
  }
  out = std::move(table);
  return NO_ERROR;
}

ULONG ReadMemoryTable(const HELPTABLE* entries, HelpTable& out) {
  if (!entries) return HMERR_HELPTABLE_UNDEFINE;
  HelpTable table;
  for (const HELPTABLE* e = entries; e->idAppWindow != 0; ++e) {
    TableEntry entry;
    entry.frameId = e->idAppWindow;
    entry.extPanel = e->idExtPanel;
    if (const USHORT* sub = e->phstHelpSubTable) {
      const USHORT n = sub[0];
      if (n < 2) return HMERR_INVALID_HELPSUBITEM_SIZE;
      for (const USHORT* item = sub + 1; item[0] != 0; item += n)
        entry.subitems.emplace_back(item[0], item[1]);
    }
    table.push_back(std::move(entry));
  }
  out = std::move(table);
  return NO_ERROR;
}

const TableEntry* FindEntry(const HelpTable& table, USHORT frameId) {
  for (const TableEntry& e : table)
    if (e.frameId == frameId) return &e;
  return nullptr;
}

}  // namespace os2pm::help
