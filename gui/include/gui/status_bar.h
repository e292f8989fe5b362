// The status bar ("GUISTATUSBAR") and its status fields ("GUISTATUSFIELD"): a strip that
// keeps itself at the bottom of its parent, with one-line text fields side by side in it.
#pragma once
#include "os2.h"

// Style bits of the bar and the fields (low bits of the window style).
inline constexpr ULONG GUISBS_RAISED = 0x0001;      // raised frame; without it recessed
inline constexpr ULONG GUISBS_NOFRAME = 0x0002;     // no 3-D frame
inline constexpr ULONG GUISBS_FIXEDWIDTH = 0x0004;  // field: the layout keeps its width
inline constexpr ULONG GUISBS_BOTTOMUP = 0x0800;    // bar: fields from the bottom of the z-order

// Window words of both classes: the runtime data at 4, the field's text record at 20.
inline constexpr ULONG GUI_STATUS_WINDOW_WORDS = 24;
inline constexpr LONG GUI_STATUS_DATA_OFFSET = 4;
inline constexpr LONG GUI_STATUS_TEXT_OFFSET = 20;

MRESULT GuiStatusBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT GuiStatusFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Computes the bar's place at the bottom of its parent into pos (x, y, cx, cy) and lays
// the fields out inside it; nothing when pos.cx is 0 or less.
void GuiStatusBarLayout(HWND bar, SWP& pos) noexcept;
