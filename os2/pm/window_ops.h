// Helpers shared by the window files of the kernel (window, tree, geometry, paint, focus).
// Functions ending in Locked expect K().mutex held.
#pragma once
#include <vector>

#include "../gpi/rects.h"
#include "kernel.h"

namespace os2pm {

// The class a name or WC_ value stands for, or nullptr.
const WindowClass* FindClassLocked(PCSZ pszClassName);

// Whether hwnd is ancestor or one of its descendants.
bool IsSelfOrDescendantLocked(HWND hwnd, HWND ancestor);
// The window's ancestor that is a child of the desktop or of the object window (the
// window itself when it is one); NULLHANDLE for the desktop, the object window and
// handles that are not valid.
HWND TopLevelLocked(HWND hwnd);
// Links a child into its parent's z-order: behind is HWND_TOP, HWND_BOTTOM or a sibling
// (a handle that is not a sibling counts as HWND_TOP).
void InsertChildLocked(Window& parent, HWND child, HWND behind);
void RemoveChildLocked(Window& parent, HWND child);

// The drawing layer's rectangle helpers (right and top exclusive).
using os2gpi::Intersect;
using os2gpi::IsEmpty;
using os2gpi::Offset;
using os2gpi::Union;

// Whether the window and its ancestors have updating enabled (WinEnableWindowUpdate).
bool UpdateEnabledLocked(const Window& w);
// Adds the rectangle (window coordinates; null: the whole window) to the update area, of
// the descendants too when children is true, and wakes the queues that must paint.
// Answers the windows that paint synchronously (CS_SYNCPAINT) on the calling thread.
std::vector<HWND> InvalidateLocked(Window& w, const RECTL* rcl, bool children);
// Sends WM_PAINT now to those of the windows that still need it (no lock held).
void PaintNow(const std::vector<HWND>& windows);

// Whether the window could take the focus: enabled and showing, its ancestors enabled.
bool CanTakeFocusLocked(const Window& w);
// Moves the focus and the activation out of the window and its descendants, before the
// window is hidden or destroyed (no lock held).
void MoveFocusAway(HWND hwnd);

}  // namespace os2pm
