// Painting helpers shared by the runtime's own controls: the colour of a window from its
// presentation parameters, and the one-pixel 3-D frame of status bars, gauges and buttons.
#pragma once
#include "os2.h"

// The RGB colour of a window: its own or inherited presentation parameter (colour or
// index kind), else the system colour when the default is a system index (-50 to -10),
// else the default taken as a colour of the window's logical colour table (the default
// itself when that query fails).
LONG GuiPresColor(HWND window, ULONG colorAttr, ULONG indexAttr, LONG defaultColor) noexcept;

// A one-pixel frame just inside the rectangle: recessed draws the top and left edges
// dark and the bottom and right edges light, raised the reverse. The current colour of
// the presentation space is kept.
void GuiDrawFrame3D(HPS hps, const RECTL& rect, bool recessed) noexcept;

// Lines in the current colour: from the current position, and from one point to another.
void GuiLineTo(HPS hps, LONG x, LONG y) noexcept;
void GuiDrawLine(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2) noexcept;
