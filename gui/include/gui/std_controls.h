// The nine runtime classes over window-system standard controls ("GUIBUTTON" over
// WC_BUTTON ... "GUISLIDER" over WC_SLIDER): the record each keeps of its standard class,
// the answers all nine share, and their window procedures.
#pragma once
#include "os2.h"
#include "gui/window_ref.h"

enum class GuiStdClass : int {
  Button,
  EntryField,
  Mle,
  ListBox,
  ComboBox,
  Static,
  SpinButton,
  Notebook,
  Slider,
};
inline constexpr int GUI_STD_CLASS_COUNT = 9;

// The classes' own properties (numbers from 15 on, beside the common ones).
// Buttons: a check box's or radio button's check state, a push button's default emphasis.
inline constexpr USHORT GUIPROP_CHECKSTATE = 15;
inline constexpr USHORT GUIPROP_DEFAULTSTATE = 17;
// Entry fields, MLEs and spin buttons: the text limit; entry fields and MLEs: the selection.
inline constexpr USHORT GUIPROP_TEXTLIMIT = 15;
inline constexpr USHORT GUIPROP_SELECTIONSTART = 16;
inline constexpr USHORT GUIPROP_SELECTIONEND = 17;
// Spin buttons: the limits, the master and the value.
inline constexpr USHORT GUIPROP_SPINLOWER = 16;
inline constexpr USHORT GUIPROP_SPINUPPER = 17;
inline constexpr USHORT GUIPROP_SPINMASTER = 18;
inline constexpr USHORT GUIPROP_SPINVALUE = 19;

// The standard class as WinQueryClassInfo describes it.
struct GuiBaseClass {
  ULONG style = 0;
  PFNWP procedure = nullptr;
  ULONG windowWords = 0;  // also the offset of the runtime's 16 bytes
};

// The runtime's class name ("GUIBUTTON") and its standard class (WC_BUTTON).
PCSZ GuiStdClassName(GuiStdClass cls) noexcept;
PCSZ GuiStdBaseClassName(GuiStdClass cls) noexcept;
// A copy of the class's record; empty until it was first refreshed.
GuiBaseClass GuiBaseClassOf(GuiStdClass cls) noexcept;
// Fills the record again with WinQueryClassInfo of the standard class (any thread; two
// threads at once write the same values).
void GuiRefreshBaseClass(GuiStdClass cls) noexcept;

// The answers every one of the nine gives itself: WM_GUIDATAINDEX (MAKELONG(standard
// window-word size, 1)) and WM_GUIGETWINDOW (kind, id, the control as window and client,
// its parent, ownProc as procedure; a null kind keeps the caller's). True when the
// message was one of them; result holds the answer.
bool GuiStdControlAnswer(GuiStdClass cls, PFNWP ownProc, PCSZ kind, HWND window, ULONG message,
                         MPARAM second, MRESULT& result) noexcept;
// Everything a class does not answer itself: GuiControlProc with the standard procedure.
MRESULT GuiStdControlDefault(GuiStdClass cls, HWND window, ULONG message, MPARAM first,
                             MPARAM second) noexcept;

// The classes' window procedures.
MRESULT GuiButtonProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;
MRESULT GuiStaticProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;
MRESULT GuiEntryFieldProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;
MRESULT GuiMleProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;
MRESULT GuiSpinButtonProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;
MRESULT GuiListBoxProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;
MRESULT GuiComboBoxProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;
MRESULT GuiNotebookProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;
MRESULT GuiSliderProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept;

// The colour statements on bound control references: attribute PP_FOREGROUNDCOLOR (1)
// or PP_BACKGROUNDCOLOR (3); colour as RGB, -1 for the default.
void GuiSetColor(const GuiWindowRef& control, ULONG attribute, LONG color) noexcept;
LONG GuiGetColor(const GuiWindowRef& control, ULONG attribute) noexcept;
// The RGB value of a system colour (SYSCLR_...).
LONG GuiSysColor(LONG index) noexcept;
