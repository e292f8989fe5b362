// What the drawing layer keeps for the whole system and the window manager reads and
// sets through it: the calling thread's last error, the system colours, and a notice
// when the pointer to show changes. The drawing layer names nothing above it.
#pragma once
#include <utility>
#include <vector>

#include "os2/pmgpi.h"

namespace os2gpi {

// The calling thread's last error (WinGetLastError): set by every failing call of the
// drawing layer and of the window manager; TakeLastError answers it and clears it.
void SetLastError(ULONG code, ULONG severity = SEVERITY_ERROR);
ERRORID TakeLastError();

// The system colours (SYSCLR_ values): the RGB value of one, RGB_ERROR for a value that
// is none. SetSystemColors applies (SYSCLR_ value, RGB) pairs already checked, after
// going back to the defaults when reset.
bool IsSystemColor(LONG clr);
LONG SystemColor(LONG clr);
void SetSystemColors(bool reset, const std::vector<std::pair<LONG, LONG>>& changes);

// Called, with no lock held, when the pointer to show (CurrentPointer) changes; the
// screen sets it as it starts.
void SetPointerChangedHandler(void (*handler)());

}  // namespace os2gpi
