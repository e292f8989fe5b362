// What the settings pages and their small windows share: binding their controls by id,
// check states, texts, help, and the dialog procedure's frame around the event dispatch.
#pragma once
#include <span>

#include "app/frame_events.h"
#include "app/globals.h"
#include "app/window_placement.h"
#include "gui/events.h"
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

namespace settings_page {

bool Checked(const GuiWindowRef& frame, LONG id);
void Check(const GuiWindowRef& frame, LONG id, bool on);
void Enable(const GuiWindowRef& frame, LONG id, bool on);
void Show(const GuiWindowRef& frame, LONG id, bool on);
GuiString Text(const GuiWindowRef& frame, LONG id);
// Sets the control's text; an entry field reports the change as typing does.
void SetText(const GuiWindowRef& frame, LONG id, const GuiString& text);

// An option's mask (OptionTable).
ULONG MaskOf(ULONG ProgramSettings::*option);
// Whether the option's word is its mask.
bool IsOn(const ProgramSettings& settings, ULONG ProgramSettings::*option);
// A box that shows an option: checked exactly when the option is on; its click sets the
// working option to the mask when the box is now checked, else to 0.
struct OptionBox {
  LONG id;
  ULONG ProgramSettings::*option;
  const char* name;  // the control's event name ("MinimizeCheck")
};
void ShowOption(const GuiWindowRef& frame, const OptionBox& box, const ProgramSettings& from);
void TakeOption(const GuiWindowRef& frame, const OptionBox& box);
// Sets the box and the working option together.
void SetOption(const GuiWindowRef& frame, const OptionBox& box, bool on);

// Lets the entry fields take a full path instead of an entry field's default 32 characters.
void TakeFullPaths(const GuiWindowRef& frame, std::span<const LONG> ids);

// The application's help library, then the panel.
void ShowHelp(USHORT panel);

// A page's or small window's dialog procedure: commands that have no event are answered
// 0, so neither Enter nor Esc closes anything; on a page, keys the page does not use go to
// the notebook, so the tabs turn from inside a page.
MRESULT Dispatch(GuiFrameEvents& events, bool page, HWND window, ULONG message, MPARAM first,
                 MPARAM second);

}  // namespace settings_page
