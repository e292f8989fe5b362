// The numbered properties of runtime windows, their statements, and the runtime window
// data that every runtime control keeps in its window words.
#pragma once
#include "os2.h"

#include "gui/image_list.h"
#include "gui/string.h"
#include "gui/window_ref.h"

// The common properties; numbers from 15 on belong to each class.
enum GuiProperty : USHORT {
  GUIPROP_ID = 1,
  GUIPROP_PARENT = 2,
  GUIPROP_OWNER = 3,
  GUIPROP_X = 4,
  GUIPROP_Y = 5,
  GUIPROP_WIDTH = 6,
  GUIPROP_HEIGHT = 7,
  GUIPROP_TEXT = 10,
  GUIPROP_VISIBLE = 11,
  GUIPROP_ENABLED = 12,
  GUIPROP_UPDATE = 13,
  GUIPROP_POINTER = 14,
  GUIPROP_CHECKED = 20,  // menu items
};

// The 16 bytes of runtime data: creation position and size, and the mouse-pointer image
// (a heap GuiImage owned by the control, null when none).
inline constexpr LONG GUI_RUNTIME_DATA_SIZE = 16;
struct GuiRuntimeData {
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  GuiImage* pointer = nullptr;
};
// Reads and writes the data at the window's data index; false when it has none.
bool GuiGetRuntimeData(HWND window, GuiRuntimeData& data) noexcept;
bool GuiSetRuntimeData(HWND window, const GuiRuntimeData& data) noexcept;

// The first parameter of the property messages.
inline MPARAM GuiPropertyParam(const GuiWindowRef& reference, USHORT property) noexcept {
  return MPFROM2SHORT(static_cast<USHORT>(reference.id), property);
}

// Each sends WM_GUIGETPROPERTY or WM_GUISETPROPERTY to the reference's window; without a
// window runtime error 4 and 0 (Nothing for the text getter).
SHORT GuiGetProperty(const GuiWindowRef& reference, USHORT property) noexcept;
LONG GuiGetPropertyLong(const GuiWindowRef& reference, USHORT property) noexcept;
GuiString GuiGetPropertyText(const GuiWindowRef& reference, USHORT property);
LONG GuiSetProperty(const GuiWindowRef& reference, USHORT property, SHORT value) noexcept;
LONG GuiSetPropertyLong(const GuiWindowRef& reference, USHORT property, LONG value) noexcept;
LONG GuiSetPropertyText(const GuiWindowRef& reference, USHORT property, const GuiString& value);
// Properties 2 and 3: the getter fills target with a description of the parent or owner.
LONG GuiGetPropertyWindow(const GuiWindowRef& reference, USHORT property,
                          GuiWindowRef& target) noexcept;
LONG GuiSetPropertyWindow(const GuiWindowRef& reference, USHORT property,
                          const GuiWindowRef& value) noexcept;
// Property 14 (and any pointer answer): the raw answer.
PVOID GuiGetPropertyPointer(const GuiWindowRef& reference, USHORT property) noexcept;
// Property 14: the image is copied by the window.
LONG GuiSetPropertyImage(const GuiWindowRef& reference, USHORT property,
                         const GuiImage& value) noexcept;

// Text answers of property getters are allocated with std::malloc and freed by the caller.
char* GuiAllocWindowText(HWND window) noexcept;

// The common properties 1 to 14 of any window (the work of GuiControlProc).
MRESULT GuiCommonGetProperty(HWND window, USHORT property, MPARAM second) noexcept;
MRESULT GuiCommonSetProperty(HWND window, USHORT property, MPARAM second) noexcept;
