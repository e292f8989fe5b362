// GuiWindowRef: the reference by which application code names a window: a frame (one
// global record per frame), a control bound to a frame for one use, or one of the fixed
// references for the desktop, the object window and no window. Every reference stands in
// one process-wide list, guarded by a mutex semaphore, from construction to destruction.
#pragma once
#include "os2.h"

struct GuiWindowRef {
  static constexpr int KindLength = 20;
  char kind[KindLength + 1] = "";  // "Dialog", "Frame", a control kind, "Desktop", ... or ""
  LONG id = 0;                     // template id of a frame, or the control id
  HWND window = 0;                 // 0 while not loaded or after destruction
  HWND client = 0;                 // the window that parents the controls
  HWND parent = 0;
  PFNWP procedure = nullptr;  // the frame's dialog procedure
  HMODULE module = 0;         // module of the frame's resources (0 = the program)

  // Construction clears every field and enters the reference in the list; a copy is a
  // reference of its own with the same fields. Assignment copies the fields only.
  GuiWindowRef() noexcept;
  GuiWindowRef(const GuiWindowRef& other) noexcept;
  GuiWindowRef& operator=(const GuiWindowRef& other) noexcept;
  ~GuiWindowRef();
};

// Frame references are compared as a whole.
bool operator==(const GuiWindowRef& a, const GuiWindowRef& b) noexcept;
inline bool operator!=(const GuiWindowRef& a, const GuiWindowRef& b) noexcept { return !(a == b); }

// Stores the kind text, cut to KindLength characters.
void GuiSetKind(GuiWindowRef& reference, const char* kind) noexcept;

// The fixed references, constructed before main and filled by GuiAppStart.
extern GuiWindowRef GuiDesktopWindow;
extern GuiWindowRef GuiObjectWindow;
extern GuiWindowRef GuiEmptyWindow;

// The empty reference: no window at all.
const GuiWindowRef& GuiNoWindow() noexcept;

// The list. Every call takes the list's mutex; a lookup that cannot take it finds nothing.
// Whether the reference has an entry in the list.
bool GuiWindowListContains(const GuiWindowRef* reference) noexcept;
// The saved focus window of the first entry whose reference's window is frame (0: none).
HWND GuiWindowListSavedFocus(HWND frame) noexcept;
// Keeps focus as the saved focus window of the first entry whose window is frame.
bool GuiWindowListSaveFocus(HWND frame, HWND focus) noexcept;
// Unlinks every entry made by the thread (the references themselves stay valid).
void GuiWindowListRemoveThread(TID thread) noexcept;
