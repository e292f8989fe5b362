// What the extended entry field's source files share: the record's access, the two forms of
// its text, the notifications and the keyboard and property handlers.
#pragma once
#include <string>

#include "gui/xentry.h"

namespace guixentry {

// The window-word size of WC_ENTRYFIELD, after which the class keeps its own words.
ULONG EntryFieldWords(HWND window) noexcept;
// WC_ENTRYFIELD's window procedure.
PFNWP EntryFieldProc(HWND window) noexcept;

// The common procedure with the standard entry field as base.
MRESULT PassOn(HWND window, const GuiXEntryData& data, ULONG message, MPARAM first,
               MPARAM second) noexcept;

// Sends WM_CONTROL with the code to the owner; the owner's answer.
MRESULT Notify(HWND window, USHORT code) noexcept;

// The character after the field's case conversion.
CHAR ConvertCase(const GuiXEntryData& data, CHAR c) noexcept;
// The text after the field's case conversion.
GuiString ConvertCase(const GuiXEntryData& data, const GuiString& text);
// Whether the valid-character table (when there is one) allows the character.
bool Allowed(const GuiXEntryData& data, CHAR c) noexcept;
// Rebuilds the table from the valid-character text; without one the table goes.
void RebuildCharTable(GuiXEntryData& data);

// Brings the display text up to date: the display form when forced or when the field lacks
// the focus, else the edit form; the checks run with notify in the display form.
void Refresh(HWND window, GuiXEntryData& data, bool forceDisplay, bool notify);
// Shows a text in the window, marked as the field's own.
void SetText(HWND window, GuiXEntryData& data, const GuiString& text);
// Shows the display text.
void ShowDisplay(HWND window, GuiXEntryData& data);
// The window's text.
std::string WindowText(HWND window);

// The system's insert mode.
bool InsertMode() noexcept;
// The selection kept in the mask state, set on the window.
void ApplySelection(HWND window, const GuiXEntryData& data) noexcept;
// Moves the first visible character back so that the caret shows.
void ScrollStep(HWND window, const GuiXEntryData& data) noexcept;
// Lets the standard field show its overwrite cursor at the caret.
void OverwriteStep(HWND window, const GuiXEntryData& data) noexcept;

MRESULT Focus(HWND window, GuiXEntryData& data, MPARAM first, MPARAM second);
MRESULT Char(HWND window, GuiXEntryData& data, MPARAM first, MPARAM second);
MRESULT GetProperty(HWND window, GuiXEntryData& data, MPARAM first, MPARAM second);
MRESULT SetProperty(HWND window, GuiXEntryData& data, MPARAM first, MPARAM second);

// Puts the text on the clipboard in a giveable shared block; false when it cannot.
bool PutClipboardText(HAB anchorBlock, const std::string& text) noexcept;

}  // namespace guixentry
