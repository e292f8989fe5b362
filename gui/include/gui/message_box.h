// The statements that talk to the user without a frame of their own: the message box with
// its default captions, the beep and the alarm.
#pragma once
#include "os2.h"

#include "gui/string.h"
#include "gui/window_ref.h"

// The window id and style of a message box, passed to GuiMsgBox as one value.
struct GuiMsgBoxPair {
  ULONG windowId = 0;
  ULONG style = 0;
};

GuiMsgBoxPair GuiMsgBoxStyle(ULONG windowId, ULONG style) noexcept;

// The caption a box with this style gets when the caller gives none: "Warning" for the
// warning icon, "Error" for the error icon, otherwise the application title.
const char* GuiMsgBoxDefaultCaption(ULONG style) noexcept;

// Shows the box on the desktop, owned by the frame's client, and answers the pressed button
// (MBID_...). An empty caption (Nothing or "") is replaced, in the caller's variable, by the
// default caption of the style.
SHORT GuiMsgBox(const GuiWindowRef& frame, GuiMsgBoxPair pair, GuiString& caption,
                const GuiString& text);

// DosBeep with the frequency (Hz) and duration (ms).
void GuiBeep(ULONG frequency, ULONG duration) noexcept;
// WinAlarm on the desktop with the alarm style (WA_...).
void GuiAlarm(ULONG style) noexcept;
