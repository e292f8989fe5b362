// The controls dialog of the demonstration program: one of each standard control class,
// whose effects show in its status text ("spin=7", "page=2", "menu=501" ...).
#pragma once
#include <os2.h>

// Loads the dialog (with its notebook pages, pop-up menu and accelerators) owned by
// owner; NULLHANDLE when its resources are missing. WinDestroyWindow ends all of it.
HWND LoadControlsDialog(HWND owner);
