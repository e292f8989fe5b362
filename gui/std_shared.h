// What the runtime's button, static, entry field, MLE and spin button share: the property
// number of a property message, the owner's resource module, the image a template names,
// the background rule of buttons and statics, and colour conversions in a control's
// presentation space.
#pragma once
#include "os2.h"

// The property number that WM_GUIGETPROPERTY and WM_GUISETPROPERTY carry in their first
// parameter's high word.
inline USHORT GuiPropertyNumber(MPARAM first) noexcept { return SHORT2FROMMP(first); }

// The resource module of the window, as its description (WM_GUIGETWINDOW) gives it; 0
// (the program) when the window describes itself without one.
HMODULE GuiOwnerModule(HWND owner) noexcept;

// The image number a template gives as the text of an icon or bitmap control: the decimal
// number after its first character ("#12"); 0 when there is none.
ULONG GuiImageIdOfText(PCSZ text) noexcept;

// An icon (WinLoadPointer) or a bitmap at its own size (GpiLoadBitmap in a presentation
// space of the desktop) from the module; 0 when it is not there.
LHANDLE GuiLoadControlImage(HMODULE module, ULONG id, bool icon) noexcept;

// Buttons and statics post themselves WM_GUITHREADENDED once after creation; on it, a
// control whose parent and own chains give no PP_BACKGROUNDCOLOR takes the dialog
// background colour index.
void GuiPostBackgroundRule(HWND control) noexcept;
void GuiApplyBackgroundRule(HWND control) noexcept;

// The colour index nearest the RGB value, the realized RGB value of a colour index, and
// the nearest colour the device shows, each in a presentation space of the window.
LONG GuiColorIndexIn(HWND window, LONG rgb) noexcept;
LONG GuiRgbOfIndexIn(HWND window, LONG index) noexcept;
LONG GuiNearestColorIn(HWND window, LONG rgb) noexcept;
