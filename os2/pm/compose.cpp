// The desktop picture from the window tree. The list is taken under the kernel's lock;
// the canvases are read afterwards, each under its own lock, so painting windows and
// composing never wait on each other for long.
#include "compose.h"

#include <algorithm>

#include "gpi/canvas.h"
#include "kernel.h"
#include "screen/screen.h"

namespace os2pm {

using os2gpi::Intersect;
using os2gpi::IsEmpty;

// Turns the window tree into a bottom-to-top list of clipped items and paints that list onto a
// cairo surface. BuildScene fills a Scene: CollectLocked walks the tree, and icons and colours are
// added once the kernel's mutex is free. DrawDesktop then works from the Scene without touching
// the tree, and the items share ownership of their canvases, so a canvas outlives a window
// destroyed in between. Rectangles keep their origin at the bottom left until the drawing
// functions flip them.
RECTL IconStrip(LONG desktopWidth) { return {0, 0, desktopWidth, kIconSlotHeight}; }

// Slots fill left to right, then upwards, ranked by handle so that a change of stacking order
// moves no icon. In a parent 640 pels wide, 8 fit a row, so index 9 lands in column 1 of row 1, at
// x 80 and y 56 from the parent's lower left corner.
RECTL MinimizedSlotLocked(const Window& w) {
  const Window* parent = FindWindow(w.parent);
  if (!parent) return DesktopRectLocked(w);
  LONG index = 0;
  for (HWND sibling : parent->children) {
    const Window* s = FindWindow(sibling);
    if (s && s->hwnd < w.hwnd && (s->style & WS_VISIBLE) && (s->style & WS_MINIMIZED)) ++index;
  }
  const RECTL area = DesktopRectLocked(*parent);
  // At least one slot per row, or a parent narrower than a slot would cause a division by zero
  // below.
  const LONG perRow = std::max<LONG>(1, (area.xRight - area.xLeft) / kIconSlotWidth);
  const LONG x = area.xLeft + (index % perRow) * kIconSlotWidth;
  const LONG y = area.yBottom + (index / perRow) * kIconSlotHeight;
  return {x, y, x + kIconSlotWidth, y + kIconSlotHeight};
}

namespace {

void CollectLocked(const Window& w, const RECTL& ancestorsClip,
                   std::vector<DisplayItem>& items) {
  if (w.destroyed || !(w.style & WS_VISIBLE)) return;
  if (w.style & WS_MINIMIZED) {
    const RECTL slot = MinimizedSlotLocked(w);
    const RECTL clip = Intersect(slot, ancestorsClip);
    if (!IsEmpty(clip))
      items.push_back({w.hwnd, nullptr, slot, clip, true, WindowTextLocked(w)});
    return;
  }
  const RECTL rect = DesktopRectLocked(w);
  RECTL clip = Intersect(rect, ancestorsClip);
  if (IsEmpty(clip)) return;  // children are clipped to it as well
  if (w.canvas) items.push_back({w.hwnd, w.canvas, rect, clip, false, {}});
  // Children are stored topmost first; walking them backwards lets higher siblings paint over
  // lower ones.
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
    if (const Window* child = FindWindow(*it)) CollectLocked(*child, clip, items);
  }
}

struct Rgb {
  double r, g, b;
};
Rgb ToRgb(LONG rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// Cairo works top down; a desktop rectangle becomes a cairo rectangle.
void CairoRect(cairo_t* cr, const RECTL& r, LONG desktopHeight) {
  // With a desktop 600 high, yBottom 100 and yTop 150 become a cairo y of 450 and a height of 50.
  cairo_rectangle(cr, r.xLeft, desktopHeight - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom);
}

void DrawCanvas(cairo_t* cr, const DisplayItem& item, LONG desktopHeight) {
  cairo_surface_t* surface = item.canvas->AcquireSurface();
  if (!surface) return;
  {
    std::lock_guard<std::mutex> hold(item.canvas->lock());
    cairo_surface_flush(surface);
    // The canvas keeps its lower left corner at the window's, whatever its size now.
    const int surfaceHeight = cairo_image_surface_get_height(surface);
    cairo_save(cr);
    CairoRect(cr, item.clip, desktopHeight);
    cairo_clip(cr);
    // A surface 200 high with yBottom 100 on a desktop 600 high starts at cairo y 300. If the
    // window is now taller than its surface, the part above stays unpainted.
    cairo_set_source_surface(cr, surface, item.rect.xLeft,
                             desktopHeight - item.rect.yBottom - surfaceHeight);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_surface_destroy(surface);
}

// A minimized frame as PM shows it: its icon, and its title centred below it.
void DrawMinimized(cairo_t* cr, const DisplayItem& item, LONG desktopHeight,
                   const Rgb& textColour) {
  constexpr LONG iconSize = kIconSize;
  const HPOINTER icon = item.icon;
  cairo_save(cr);
  CairoRect(cr, item.clip, desktopHeight);
  cairo_clip(cr);
  const double centre = (item.rect.xLeft + item.rect.xRight) / 2.0;
  const double top = desktopHeight - item.rect.yTop + 2;
  LONG xHot = 0, yHot = 0;
  if (cairo_surface_t* image = icon ? os2gpi::PointerImage(icon, &xHot, &yHot) : nullptr) {
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    if (w > 0 && h > 0) {
      cairo_save(cr);
      cairo_translate(cr, centre - iconSize / 2.0, top);
      // A 64-pel image is scaled by 0.5 to fill the 32-pel icon; the size check above keeps zero
      // out of the division.
      cairo_scale(cr, double(iconSize) / w, double(iconSize) / h);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_surface_destroy(image);
  }
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 8.0 * 96.0 / 72.0);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, item.title.c_str(), &extents);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_set_source_rgb(cr, textColour.r, textColour.g, textColour.b);
  // Cairo places text by its baseline, so the ascent is added to bring the title's top below the
  // icon. A title wider than the slot is cut at both sides by the clip.
  cairo_move_to(cr, centre - extents.x_advance / 2.0, top + iconSize + 2 + font.ascent);
  cairo_show_text(cr, item.title.c_str());
  cairo_restore(cr);
}

std::vector<DisplayItem> DisplayListLocked(const RECTL& area) {
  std::vector<DisplayItem> items;
  // The desktop is handled here rather than by CollectLocked, so its own style bits are not
  // tested.
  if (const Window* desktop = FindWindow(HWND_DESKTOP)) {
    const RECTL rect = DesktopRectLocked(*desktop);
    const RECTL clip = Intersect(rect, area);
    if (desktop->canvas) items.push_back({desktop->hwnd, desktop->canvas, rect, clip, false, {}});
    for (auto it = desktop->children.rbegin(); it != desktop->children.rend(); ++it) {
      if (const Window* child = FindWindow(*it)) CollectLocked(*child, clip, items);
    }
  }
  return items;
}

}  // namespace

Scene BuildScene(const RECTL& area, std::shared_ptr<os2gpi::Canvas> overlay) {
  Scene scene;
  {
    std::lock_guard<std::mutex> lock(K().mutex);
    scene.items = DisplayListLocked(area);
  }
  for (DisplayItem& item : scene.items) {
    if (!item.minimized) continue;
    // Sending runs the window's procedure, which may take the kernel's mutex itself, as
    // WinDefWindowProc does for text queries; holding it here could deadlock.
    item.icon = LONGFROMMR(WinSendMsg(item.hwnd, WM_QUERYICON, MPVOID, MPVOID));
    if (item.icon == NULLHANDLE) item.icon = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
  }
  scene.overlay = std::move(overlay);
  scene.rgbBackground = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0);
  scene.rgbIconText = WinQuerySysColor(HWND_DESKTOP, SYSCLR_ICONTEXT, 0);
  return scene;
}

void DrawDesktop(cairo_surface_t* picture, const RECTL& area, const Scene& scene) {
  // Flipping uses the picture's height, so the picture must be as tall as the desktop even when
  // area is small.
  const LONG height = cairo_image_surface_get_height(picture);
  const Rgb background = ToRgb(scene.rgbBackground);
  const Rgb iconText = ToRgb(scene.rgbIconText);

  cairo_t* cr = cairo_create(picture);
  CairoRect(cr, area, height);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, background.r, background.g, background.b);
  cairo_paint(cr);
  for (const DisplayItem& item : scene.items) {
    if (item.minimized) {
      DrawMinimized(cr, item, height, iconText);
    } else {
      DrawCanvas(cr, item, height);
    }
  }
  if (const auto& overlay = scene.overlay) {
    const RECTL whole{0, 0, overlay->width(), overlay->height()};
    DrawCanvas(cr, DisplayItem{NULLHANDLE, overlay, whole, Intersect(whole, area), false, {}},
               height);
  }
  cairo_destroy(cr);
  cairo_surface_flush(picture);
}

}  // namespace os2pm
