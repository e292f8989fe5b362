// The main window's accelerator table: Alt, Alt+Shift and Ctrl letters (each letter in
// upper and then lower case), Ctrl+"/" and Ctrl+"\", and F3, each giving a menu command.
#include <cstddef>
#include <cstring>
#include <vector>

#include "app/globals.h"
#include "app/procedure.h"
#include "gui/app.h"
#include "mainwindow/main_menu.h"

namespace {

constexpr USHORT kAlt = AF_CHAR | AF_ALT;
constexpr USHORT kAltShift = AF_CHAR | AF_ALT | AF_SHIFT;
constexpr USHORT kCtrl = AF_CHAR | AF_CONTROL;

// A letter key with its modifiers; it becomes two entries, upper case first.
struct LetterKey {
  USHORT flags;
  char letter;
  USHORT command;
};

// In the order of the table's first column, then its second.
constexpr LetterKey kLetterKeys[] = {
    {kAlt, 'A', MenuAdd},
    {kAltShift, 'A', MenuSortAscending},
    {kAlt, 'C', MenuViewComments},
    {kAlt, 'D', MenuDelete},
    {kCtrl, 'D', MenuFileDelete},
    {kAltShift, 'D', MenuSortDateNamePath},
    {kAlt, 'E', MenuSelectNone},
    {kAltShift, 'E', MenuSortExtNameDatePath},
    {kCtrl, 'F', MenuFind},
    {kAlt, 'G', MenuSettings},
    {kAlt, 'H', MenuHelpContents},
    {kCtrl, 'H', MenuHideButtons},
    {kAlt, 'I', MenuExtendedSelection},
    {kAlt, 'L', MenuSelectAll},
    {kAlt, 'M', MenuAutoComments},
    {kCtrl, 'M', MenuRepository},
    {kAlt, 'N', MenuNew},
    {kAltShift, 'N', MenuSortNameDatePath},
    {kAlt, 'O', MenuOpen},
    {kAltShift, 'O', MenuSortNone},
    {kAlt, 'P', MenuPrint},
    {kAltShift, 'P', MenuSortPathNameDate},
    {kAlt, 'Q', MenuTessaly},
    {kAlt, 'R', MenuProductInformation},
    {kCtrl, 'R', MenuOptions},
    {kAlt, 'S', MenuSearch},
    {kAltShift, 'S', MenuSort},
    {kCtrl, 'S', MenuExtract},
    {kAlt, 'T', MenuSaveTo},
    {kCtrl, 'T', MenuTest},
    {kAlt, 'U', MenuUnZip},
    {kAlt, 'V', MenuViewSelected},
    {kCtrl, 'W', MenuLumora},
    {kAlt, 'X', MenuExit},
    {kCtrl, 'Z', MenuZip2Exe},
};

constexpr ACCEL kOtherKeys[] = {
    {kCtrl, '/', MenuSelectAll},
    {kCtrl, '\\', MenuSelectNone},
    {AF_VIRTUALKEY, VK_F3, MenuExit},
};

constexpr USHORT kCodePage = 850;

std::vector<ACCEL> MainAccelEntries() {
  std::vector<ACCEL> entries;
  for (const LetterKey& key : kLetterKeys) {
    entries.push_back({key.flags, USHORT(key.letter), key.command});
    entries.push_back({key.flags, USHORT(key.letter - 'A' + 'a'), key.command});
  }
  entries.insert(entries.end(), std::begin(kOtherKeys), std::end(kOtherKeys));
  return entries;
}

}  // namespace

void CreateMainAccelTable() {
  EnterProcedure("CreateMainAccelTable");
  // Without the main window the table would become the whole queue's.
  if (MainFrame.window == NULLHANDLE) return;
  const std::vector<ACCEL> entries = MainAccelEntries();
  // The table's header and its entries, laid out as an ACCELTABLE.
  const size_t header = offsetof(ACCELTABLE, aaccel);
  std::vector<ACCEL> storage(1 + (header + entries.size() * sizeof(ACCEL)) / sizeof(ACCEL));
  auto* table = reinterpret_cast<ACCELTABLE*>(storage.data());
  table->cAccel = USHORT(entries.size());
  table->codepage = kCodePage;
  std::memcpy(table->aaccel, entries.data(), entries.size() * sizeof(ACCEL));

  const HAB anchorBlock = GuiGetApp().anchorBlock;
  const HACCEL accel = WinCreateAccelTable(anchorBlock, table);
  const HACCEL previous = WinQueryAccelTable(anchorBlock, MainFrame.window);
  WinSetAccelTable(anchorBlock, NULLHANDLE, MainFrame.window);
  if (previous != NULLHANDLE && previous != accel) WinDestroyAccelTable(previous);
  WinSetAccelTable(anchorBlock, accel, MainFrame.window);
}
