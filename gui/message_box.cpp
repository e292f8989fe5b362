// Message boxes with default captions, the beep and the alarm.
#include "gui/message_box.h"

#include "gui/app.h"

// Wraps the system's message box, beep and alarm calls. A box's window id and style travel
// together as one pair, and the style also picks the caption when the caller's is empty.
GuiMsgBoxPair GuiMsgBoxStyle(ULONG windowId, ULONG style) noexcept { return {windowId, style}; }

const char* GuiMsgBoxDefaultCaption(ULONG style) noexcept {
  switch (style & MB_ICONMASK) {
    case MB_WARNING:
      return "Warning";
    case MB_ERROR:
      return "Error";
    default:
      return GuiGetApp().title;
  }
}

SHORT GuiMsgBox(const GuiWindowRef& frame, GuiMsgBoxPair pair, GuiString& caption,
                const GuiString& text) {
  const char* shown = GuiStringText(caption);
  if (shown == nullptr || shown[0] == '\0') {
    // The default is stored in the caller's own string, so a later call with the same string finds
    // it filled and keeps that caption whatever its style.
    caption = GuiMsgBoxDefaultCaption(pair.style);
    shown = GuiStringText(caption);
    if (shown == nullptr) shown = GuiMsgBoxDefaultCaption(pair.style);  // no memory for a copy
  }
  const char* body = GuiStringText(text);
  const ULONG answer = WinMessageBox(HWND_DESKTOP, frame.client, body != nullptr ? body : "", shown,
                                     pair.windowId, pair.style);
  return static_cast<SHORT>(answer);
}

void GuiBeep(ULONG frequency, ULONG duration) noexcept { DosBeep(frequency, duration); }

void GuiAlarm(ULONG style) noexcept { WinAlarm(HWND_DESKTOP, style); }
