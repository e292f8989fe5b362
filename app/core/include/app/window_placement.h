// Language texts by number, the captions of controls and message boxes taken from them,
// window titles, and where each window opens: restored from the user profile with its
// off-screen correction, or at one of five fixed places.
#pragma once
#include <span>

#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// The text of the number in the language library, at most 2047 characters; "" when the
// library or the text is missing. Any thread.
GuiString WLS(LONG number);

// A control whose text comes from the language library when its window opens.
struct Caption {
  LONG id;
  const char* kind;
  LONG text;
};
void SetCaptions(const GuiWindowRef& frame, std::span<const Caption> captions);

// A message box over the owner with the language text caption as its title, whose Help
// shows the program's own help; the answer of GuiMsgBox. InformBox is the moveable
// information box (window id 5).
SHORT LanguageTextBox(const GuiWindowRef& owner, ULONG id, ULONG style, LONG caption,
                      const GuiString& text);
void InformBox(const GuiWindowRef& owner, LONG caption, const GuiString& text);

// Sets the frame's title to ProductTitle, or ProductTitle + " - " + text when text is
// neither Nothing nor "".
void SetFrameTitle(const GuiWindowRef& frame, const GuiString& text);

// Restores the frame's place saved under key (application "Quillarn" of the user
// profile): the template's size is kept (but for the main window without buttons), a
// place beyond the screen is centred, a corrected entry is stored again.
void RestoreWindowSettings(const GuiWindowRef& frame, HWND window, const GuiString& key);

// Below this height a frame counts as minimized.
inline constexpr LONG kMinimizedHeight = 100;
// Whether the frame is minimized: the window system's own state, or a height below
// kMinimizedHeight.
bool FrameMinimized(const GuiWindowRef& frame);

// The fixed places (halves cut toward zero).
void CenterFrame(const GuiWindowRef& frame);
void CenterTopFrame(const GuiWindowRef& frame);
void CenterBottomFrame(const GuiWindowRef& frame);
void TopRightFrame(const GuiWindowRef& frame);
void TopLeftFrame(const GuiWindowRef& frame);
