// The predefined window classes, registered when the kernel starts. A class whose
// procedure is not built yet answers every message with WinDefWindowProc.
#include "kernel.h"

namespace os2pm {

namespace {

// Holds the table of built-in window classes and enters each row in the kernel's class map.
// Registration copies a row into a new WindowClass, marks it as a system class and files it under
// the key that ClassKey makes from its WC_ value.
struct SystemClass {
  PSZ wc;
  PFNWP proc;
  ULONG style;
  ULONG cbWindowData;
};

// The last column must cover the window words the procedure uses: StaticWndProc keeps a ULONG at 0
// and a USHORT at 4, within its 16 bytes.
const SystemClass kSystemClasses[] = {
    {WC_FRAME, FrameWndProc, CS_FRAME | CS_MOVENOTIFY | CS_CLIPSIBLINGS | CS_CLIPCHILDREN,
     FRAME_CLASS_WINDOW_WORDS},
    {WC_TITLEBAR, TitleBarWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_CLIPSIBLINGS, 8},
    {WC_BUTTON, ButtonWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
    {WC_STATIC, StaticWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP | CS_HITTEST, 16},
    {WC_MENU, MenuWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_SAVEBITS, 16},
    {WC_ENTRYFIELD, EntryFieldWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
    {WC_LISTBOX, ListBoxWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
    {WC_COMBOBOX, ComboBoxWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
    {WC_SCROLLBAR, ScrollBarWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
    {WC_MLE, MleWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
    {WC_SPINBUTTON, SpinButtonWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
    {WC_CONTAINER, WinDefWindowProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
    {WC_SLIDER, SliderWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
    {WC_VALUESET, WinDefWindowProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
    {WC_NOTEBOOK, NotebookWndProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_PARENTCLIP, 16},
};

}  // namespace

// Changes K().classes without taking a lock, so the caller must already hold it.
void RegisterSystemClassesLocked() {
  for (const SystemClass& sc : kSystemClasses) {
    auto cls = std::make_shared<WindowClass>();
    cls->name = ClassKey(sc.wc);
    cls->proc = sc.proc;
    cls->style = sc.style;
    cls->cbWindowData = sc.cbWindowData;
    cls->system = true;
    // The name is still readable as the key here, because std::move only casts and the pointer is
    // emptied by the assignment itself.
    K().classes[cls->name] = std::move(cls);
  }
}

}  // namespace os2pm
