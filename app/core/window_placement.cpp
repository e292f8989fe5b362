// Window titles and where each window opens: restored from the user profile with its
// size and off-screen corrections, or at one of five fixed places on the screen.
#include "app/window_placement.h"

#include "app/globals.h"
#include "app/trace_log.h"
#include "gui/frame.h"
#include "gui/properties.h"

namespace {

// The application under which every window's place is kept in the user profile.
constexpr const char* kPlacementApplication = "Quillarn";
// A frame may stand this many pels beyond each edge of the screen before it is centred.
constexpr LONG kOffScreenTolerance = 5;

struct ScreenSize {
  LONG width;
  LONG height;
};

ScreenSize QueryScreen() {
  return {WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
}

struct FrameBox {
  LONG x, y, width, height;
};

FrameBox QueryBox(const GuiWindowRef& frame) {
  return {GuiGetProperty(frame, GUIPROP_X), GuiGetProperty(frame, GUIPROP_Y),
          GuiGetProperty(frame, GUIPROP_WIDTH), GuiGetProperty(frame, GUIPROP_HEIGHT)};
}

bool BeyondScreen(const FrameBox& box, const ScreenSize& screen) {
  return box.x + box.width > screen.width + kOffScreenTolerance ||
         box.y + box.height > screen.height + kOffScreenTolerance || box.x < -kOffScreenTolerance ||
         box.y < -kOffScreenTolerance;
}

// Where a frame goes along one axis, given the room the screen leaves beside it.
enum class Edge { Start, Middle, End };

LONG Along(Edge edge, LONG room) {
  switch (edge) {
    case Edge::Start:
      return 0;
    case Edge::Middle:
      return room / 2;  // integer division cuts toward zero, also for a negative room
    case Edge::End:
      return room;
  }
  return 0;
}

void PlaceFrame(const char* routineName, const GuiWindowRef& frame, Edge horizontal,
                Edge vertical) {
  TracedRoutine routine(routineName);
  LogCall();
  const ScreenSize screen = QueryScreen();
  const FrameBox box = QueryBox(frame);
  GuiSetProperty(frame, GUIPROP_X, static_cast<SHORT>(Along(horizontal, screen.width - box.width)));
  GuiSetProperty(frame, GUIPROP_Y, static_cast<SHORT>(Along(vertical, screen.height - box.height)));
}

// The main window without its buttons is the one frame whose size the user chooses.
bool KeepsRestoredSize(const GuiWindowRef& frame) {
  return frame.window != 0 && frame == MainFrame && MainButtonsShown == 0;
}

}  // namespace

void SetFrameTitle(const GuiWindowRef& frame, const GuiString& text) {
  TracedRoutine routine("SetFrameTitle");
  LogCall(text);
  const bool hasText = !text.isNothing() && GuiLen(text) > 0;
  GuiSetPropertyText(frame, GUIPROP_TEXT,
                     hasText ? ProductTitle + GuiString(" - ") + text : ProductTitle);
}

void RestoreWindowSettings(const GuiWindowRef& frame, HWND window, const GuiString& key) {
  TracedRoutine routine("RestoreWindowSettings");
  LogCall(key);
  const LONG templateWidth = GuiGetProperty(frame, GUIPROP_WIDTH);
  const LONG templateHeight = GuiGetProperty(frame, GUIPROP_HEIGHT);
  const ScreenSize screen = QueryScreen();

  const bool restored =
      !key.isNothing() && WinRestoreWindowPos(kPlacementApplication, key.text(), window) != FALSE;
  // The rules below judge the normal place: a frame saved minimized or maximized is
  // brought back to it first, so that its size is checked and it never opens minimized.
  if (restored) GuiRestore(frame);

  bool centre = !restored;
  bool store = false;
  if (restored && !KeepsRestoredSize(frame)) {
    if (GuiGetProperty(frame, GUIPROP_WIDTH) != templateWidth) {
      GuiSetProperty(frame, GUIPROP_WIDTH, static_cast<SHORT>(templateWidth));
      store = true;
    }
    if (GuiGetProperty(frame, GUIPROP_HEIGHT) != templateHeight) {
      GuiSetProperty(frame, GUIPROP_HEIGHT, static_cast<SHORT>(templateHeight));
      store = true;
    }
  }
  if (BeyondScreen(QueryBox(frame), screen)) centre = store = true;

  if (centre) CenterFrame(frame);
  GuiRestore(frame);
  if (store && !key.isNothing()) WinStoreWindowPos(kPlacementApplication, key.text(), window);
}

void CenterFrame(const GuiWindowRef& frame) {
  PlaceFrame("CenterFrame", frame, Edge::Middle, Edge::Middle);
}

void CenterTopFrame(const GuiWindowRef& frame) {
  PlaceFrame("CenterTopFrame", frame, Edge::Middle, Edge::End);
}

void CenterBottomFrame(const GuiWindowRef& frame) {
  PlaceFrame("CenterBottomFrame", frame, Edge::Middle, Edge::Start);
}

void TopRightFrame(const GuiWindowRef& frame) {
  PlaceFrame("TopRightFrame", frame, Edge::End, Edge::End);
}

void TopLeftFrame(const GuiWindowRef& frame) {
  PlaceFrame("TopLeftFrame", frame, Edge::Start, Edge::End);
}

bool FrameMinimized(const GuiWindowRef& frame) {
  if (frame.window == 0) return false;
  if (WinQueryWindowULong(frame.window, QWL_STYLE) & WS_MINIMIZED) return true;
  return GuiGetPropertyLong(frame, GUIPROP_HEIGHT) < kMinimizedHeight;
}
