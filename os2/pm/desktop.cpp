// The window manager's side of the screen: the window system it registers with the
// screen, which composes the desktop from the windows and takes the host window's input,
// and the invalidation of the desktop as windows change.
#include <algorithm>
#include <memory>

#include "compose.h"
#include "drag.h"
#include "frame.h"
#include "input.h"
#include "kernel.h"
#include "screen/host_exchange.h"
#include "screen/screen.h"
#include "screen/window_system.h"
#include "top_levels.h"

namespace os2pm {

namespace {

using os2gpi::Intersect;
using os2gpi::IsEmpty;
using os2gpi::Union;

// The area asked for, and the strip of minimized frames' icons with it: the icons move
// when any frame is minimized or restored, which invalidates only that frame's own place,
// so their strip is composed with every change.
class DesktopComposition final : public os2screen::Composition {
 public:
  DesktopComposition(const RECTL& area, const std::shared_ptr<os2gpi::Canvas>& overlay)
      : first_(area), strip_(IconStrip(os2screen::Width())) {
    if (!IsEmpty(Intersect(strip_, area))) {
      first_ = Union(area, strip_);
      strip_ = {0, 0, 0, 0};
    }
    scene_ = BuildScene(first_, overlay);
    if (!IsEmpty(strip_)) stripScene_ = BuildScene(strip_, overlay);
  }

  RECTL Area() const override { return Union(first_, strip_); }

  void Draw(cairo_surface_t* picture) const override {
    DrawDesktop(picture, first_, scene_);
    if (!IsEmpty(strip_)) DrawDesktop(picture, strip_, stripScene_);
  }

 private:
  RECTL first_;
  RECTL strip_;
  Scene scene_, stripScene_;
};

class Desktop final : public os2screen::WindowSystem {
 public:
  std::unique_ptr<os2screen::Composition> Compose(
      const RECTL& area, std::shared_ptr<os2gpi::Canvas> overlay) override {
    return std::make_unique<DesktopComposition>(area, overlay);
  }

  void MouseMove(LONG x, LONG y) override { os2input::MouseMove(x, y); }
  void MouseButton(int button, bool down, LONG x, LONG y) override {
    os2input::MouseButton(os2input::Button(button), down, x, y);
  }
  void MouseWheel(int notches, LONG x, LONG y) override { os2input::MouseWheel(notches, x, y); }
  void Key(USHORT vk, USHORT ch, UCHAR scan, ULONG kcShifts, bool down) override {
    os2input::Key(vk, ch, scan, kcShifts, down);
  }
  void ContextMenuKey() override { os2input::ContextMenuKey(); }
  void ShiftKeysReleased(ULONG kcShifts) override { os2input::ShiftKeysReleased(kcShifts); }

  void CloseRequested() override { RequestShutdown(); }
  os2screen::DesktopFrames QueryDesktopFrames() override { return frame::QueryDesktopFrames(); }
  void RestoreMinimizedFrames() override { frame::RestoreMinimizedFrames(); }

  std::vector<os2screen::TopLevel> QueryTopLevels() override { return os2pm::QueryTopLevels(); }
  void HostChanged(HWND hwnd, os2screen::HostChange change, const RECTL& rect) override {
    os2pm::HostChanged(hwnd, change, rect);
  }
  void DesktopResized(LONG cx, LONG cy) override { os2pm::DesktopResized(cx, cy); }

  std::unique_ptr<os2screen::HostDragSite> MakeHostDragSite() override {
    return os2pm::MakeHostDragSite();
  }
  void SetHostExchange(std::weak_ptr<os2screen::HostExchange> exchange) override {
    ConnectHostExchange(exchange);
  }
};

}  // namespace

void ConnectScreen() {
  static Desktop* const desktop = new Desktop;  // the screen's threads use it until exit
  os2screen::SetWindowSystem(desktop);
}

void DesktopChanged(const RECTL& rcl) { os2screen::Invalidate(rcl); }

// The screen's picture and the desktop window differ in size for a moment as the screen
// resizes: the larger of each side is taken.
void DesktopChangedAll() {
  os2screen::Invalidate({0, 0, std::max<LONG>(os2screen::Width(), K().desktopCx),
                         std::max<LONG>(os2screen::Height(), K().desktopCy)});
}

}  // namespace os2pm
