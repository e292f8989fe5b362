// Building the desktop picture from the window tree: a display list taken under the
// kernel's lock, drawn afterwards without it, for the screen (os2screen::WindowSystem).
#pragma once
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "os2/pmgpi.h"
#include "os2/pmwin.h"

namespace os2gpi {
class Canvas;
}

namespace os2pm {

struct Window;

// One thing to draw: a window's canvas, or a minimized frame shown as its icon and title.
struct DisplayItem {
  HWND hwnd = NULLHANDLE;
  std::shared_ptr<os2gpi::Canvas> canvas;  // null for a minimized frame
  RECTL rect{};                            // the window on the desktop
  RECTL clip{};                            // rect within its ancestors and the area asked for
  bool minimized = false;
  std::string title;           // minimized frames
  HPOINTER icon = NULLHANDLE;  // minimized frames
};

// A minimized window shows as its icon with its title below, in a slot along the bottom
// of its parent (the desktop for frames), slots in the order the windows were made.
constexpr LONG kIconSize = 32;
constexpr LONG kIconSlotWidth = 80;
constexpr LONG kIconSlotHeight = 56;
// With the kernel's lock held: the desktop rectangle of a minimized window's slot.
RECTL MinimizedSlotLocked(const Window& w);
// The strip along the bottom of the desktop where the slots of minimized frames lie.
RECTL IconStrip(LONG desktopWidth);

// What one composition draws: the items in order, the screen PS's canvas above them
// (may be null) and the system's colours and icon size.
struct Scene {
  std::vector<DisplayItem> items;
  std::shared_ptr<os2gpi::Canvas> overlay;
  LONG rgbBackground = 0;
  LONG rgbIconText = 0;
};

// The showing windows that touch area (desktop coordinates), parents before children,
// siblings bottom to top, and the rest of the scene. Asks minimized frames for their
// icon (WM_QUERYICON), so the caller holds no lock.
Scene BuildScene(const RECTL& area, std::shared_ptr<os2gpi::Canvas> overlay);

// Draws area of the desktop into picture (an image surface of the desktop's size).
void DrawDesktop(cairo_surface_t* picture, const RECTL& area, const Scene& scene);

}  // namespace os2pm
