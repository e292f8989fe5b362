// The scale-text and control-data work of "GUISLIDER", shared by its procedure and its
// scale texts.
#pragma once
#include <optional>

#include "os2.h"

// The standard slider's control data as the window holds it (WM_QUERYWINDOWPARAMS);
// empty when the query fails.
std::optional<SLDCDATA> GuiSliderQueryCtlData(HWND slider) noexcept;
// Writes the control data back (WM_SETWINDOWPARAMS).
void GuiSliderSetCtlData(HWND slider, const SLDCDATA& data) noexcept;
// The increments of the primary scale: scale 2 with SLS_PRIMARYSCALE2, else scale 1.
USHORT GuiSliderPositions(HWND slider, const SLDCDATA& data) noexcept;

// Gives the primary scale's positions the ";"-separated pieces of text in order (an
// empty piece, pieces beyond the last position and a null text leave no text); every
// position without a piece is cleared.
void GuiSliderSetScaleTexts(HWND slider, PCSZ text, const SLDCDATA& data) noexcept;
// The primary scale's texts joined with ";", as a std::malloc text the caller frees;
// null when the control data cannot be read or the text cannot be allocated.
char* GuiSliderScaleTexts(HWND slider) noexcept;
