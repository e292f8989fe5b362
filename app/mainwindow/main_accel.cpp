// The main window's accelerator table: Alt, Alt+Shift and Ctrl letters (each letter in
// upper and then lower case), Ctrl+"/" and Ctrl+"\", and F3, each giving a menu command.
#include <cstddef>
#include <cstring>
#include <vector>

#include "app/globals.h"
#include "gui/app.h"
#include "mainwindow/main_menu.h"

namespace {

constexpr USHORT Alt = AF_CHAR | AF_ALT;
constexpr USHORT AltShift = AF_CHAR | AF_ALT | AF_SHIFT;
constexpr USHORT Ctrl = AF_CHAR | AF_CONTROL;

// A letter key with its modifiers; it becomes two entries, upper case first.
struct LetterKey {
  USHORT flags;
  char letter;
  USHORT command;
};

// In the order of the table's first column, then its second.
constexpr LetterKey LetterKeys[] = {
    {Alt, 'A', MenuAdd},
    {AltShift, 'A', MenuSortAscending},
    {Alt, 'C', MenuViewComments},
    {Alt, 'D', MenuDelete},
    {Ctrl, 'D', MenuFileDelete},
    {AltShift, 'D', MenuSortDateNamePath},
    {Alt, 'E', MenuSelectNone},
    {AltShift, 'E', MenuSortExtNameDatePath},
    {Ctrl, 'F', MenuFind},
    {Alt, 'G', MenuSettings},
    {Alt, 'H', MenuHelpContents},
    {Ctrl, 'H', MenuHideButtons},
    {Alt, 'I', MenuExtendedSelection},
    {Alt, 'L', MenuSelectAll},
    {Alt, 'M', MenuAutoComments},
    {Ctrl, 'M', MenuRepository},
    {Alt, 'N', MenuNew},
    {AltShift, 'N', MenuSortNameDatePath},
    {Alt, 'O', MenuOpen},
    {AltShift, 'O', MenuSortNone},
    {Alt, 'P', MenuPrint},
    {AltShift, 'P', MenuSortPathNameDate},
    {Alt, 'Q', MenuTessaly},
    {Alt, 'R', MenuProductInformation},
    {Ctrl, 'R', MenuOptions},
    {Alt, 'S', MenuSearch},
    {AltShift, 'S', MenuSort},
    {Ctrl, 'S', MenuExtract},
    {Alt, 'T', MenuSaveTo},
    {Ctrl, 'T', MenuTest},
    {Alt, 'U', MenuUnZip},
    {Alt, 'V', MenuViewSelected},
    {Ctrl, 'W', MenuLumora},
    {Alt, 'X', MenuExit},
    {Ctrl, 'Z', MenuZip2Exe},
};

constexpr ACCEL OtherKeys[] = {
    {Ctrl, '/', MenuSelectAll},
    {Ctrl, '\\', MenuSelectNone},
    {AF_VIRTUALKEY, VK_F3, MenuExit},
};

constexpr USHORT kCodePage = 850;

std::vector<ACCEL> MainAccelEntries() {
  std::vector<ACCEL> entries;
  for (const LetterKey& key : LetterKeys) {
    entries.push_back({key.flags, USHORT(key.letter), key.command});
    entries.push_back({key.flags, USHORT(key.letter - 'A' + 'a'), key.command});
  }
  entries.insert(entries.end(), std::begin(OtherKeys), std::end(OtherKeys));
  return entries;
}

}  // namespace

void CreateMainAccelTable() {
  CurrentProcedure = "CreateMainAccelTable";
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
