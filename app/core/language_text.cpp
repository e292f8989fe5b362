// WLS: a text of the language library by number.
#include "app/globals.h"
#include "app/window_placement.h"
#include "gui/app.h"

GuiString WLS(LONG number) {
  // 2048 characters and room for the terminating zero: no text of the library is longer.
  if (LanguageModule == 0) return GuiString("");  // module 0 would be the program's own
  char buffer[2048 + 4] = {};
  const HAB anchorBlock = WinQueryAnchorBlock(GuiGetApp().mainFrame);
  const LONG length =
      WinLoadString(anchorBlock, LanguageModule, static_cast<ULONG>(number), 2048, buffer);
  return length != 0 ? GuiString(buffer) : GuiString("");
}
