// WLS: a text of the language library by number; the captions and boxes made of them.
#include "app/globals.h"
#include "app/window_placement.h"
#include "gui/app.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/message_box.h"
#include "gui/properties.h"

GuiString WLS(LONG number) {
  // 2048 characters and room for the terminating zero: no text of the library is longer.
  if (LanguageModule == 0) return GuiString("");  // module 0 would be the program's own
  char buffer[2048 + 4] = {};
  const HAB anchorBlock = WinQueryAnchorBlock(GuiGetApp().mainFrame);
  const LONG length =
      WinLoadString(anchorBlock, LanguageModule, static_cast<ULONG>(number), 2048, buffer);
  return length != 0 ? GuiString(buffer) : GuiString("");
}

void SetCaptions(const GuiWindowRef& frame, std::span<const Caption> captions) {
  for (const Caption& c : captions) {
    GuiWindowRef control;
    GuiSetPropertyText(GuiControlFromId(frame, control, c.id, c.kind), GUIPROP_TEXT, WLS(c.text));
  }
}

SHORT LanguageTextBox(const GuiWindowRef& owner, ULONG id, ULONG style, LONG caption,
                      const GuiString& text) {
  GuiSetHelpLibrary(nullptr, 0);
  GuiString title = WLS(caption);
  return GuiMsgBox(owner, GuiMsgBoxStyle(id, style), title, text);
}

void InformBox(const GuiWindowRef& owner, LONG caption, const GuiString& text) {
  LanguageTextBox(owner, 5, MB_OK | MB_INFORMATION | MB_MOVEABLE, caption, text);
}
