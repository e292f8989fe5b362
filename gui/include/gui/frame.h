// Frames: preparing, loading from a dialog template, running modally, dismissing and
// destroying them; binding controls by id; describing any window as a reference; and the
// small window statements on a reference.
#pragma once
#include "os2.h"

#include "gui/image_list.h"
#include "gui/window_ref.h"

// The runtime data of a loaded frame, stored as the frame window's pointer 0.
struct GuiFrameData {
  PFNWP oldProcedure = nullptr;  // the frame window's procedure before subclassing
  USHORT id = 0;
  GuiImage* pointer = nullptr;  // property 14, null until set
};
GuiFrameData* GuiQueryFrameData(HWND frame) noexcept;

void GuiDefineFrame(GuiWindowRef& frame, LONG id, const char* kind, PFNWP procedure,
                    HMODULE module) noexcept;
// 1 when loaded; 0 when a WM_QUIT waits (no error shown) or the load failed (error 3).
LONG GuiLoadWindow(GuiWindowRef& frame, const GuiWindowRef& owner) noexcept;
SHORT GuiProcessDialog(GuiWindowRef& frame) noexcept;
// Load, run and destroy; -1 when the load failed.
SHORT GuiShowModal(GuiWindowRef& frame, const GuiWindowRef& owner) noexcept;
LONG GuiDismissDialog(GuiWindowRef& frame, SHORT result) noexcept;
LONG GuiDestroyWindow(GuiWindowRef& frame) noexcept;
GuiWindowRef& GuiControlFromId(const GuiWindowRef& frame, GuiWindowRef& control, LONG id,
                               const char* kind) noexcept;
void GuiDescribeWindow(GuiWindowRef& target, HWND window) noexcept;

LONG GuiSetFocus(const GuiWindowRef& reference) noexcept;
LONG GuiActivate(const GuiWindowRef& reference) noexcept;
LONG GuiRestore(const GuiWindowRef& reference) noexcept;
LONG GuiMinimize(const GuiWindowRef& reference) noexcept;
LONG GuiFrameRect(const GuiWindowRef& reference, LONG* x, LONG* y, LONG* width,
                  LONG* height) noexcept;

HWND GuiOwnerAncestor(HWND a, HWND b) noexcept;
BOOL GuiSetPointer(HWND window, HPOINTER pointer) noexcept;

MRESULT GuiFrameSubclassProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;
// Switches the presentation space to RGB and fills the window with its background colour.
void GuiPaintBackground(HWND window, HPS hps) noexcept;
