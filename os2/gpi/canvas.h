// Drawing surfaces shared by the window manager, the screens and GPI: every window draws
// into a canvas of its own size; the window manager composes the canvases into the
// desktop's picture, which a screen shows.
#pragma once
#include <cairo.h>

#include <memory>
#include <mutex>
#include <string>

#include "os2/pmgpi.h"

namespace os2gpi {

// The largest side of a canvas, in pels: 64 MiB at most, room for any desktop. A window
// (or bitmap) asking for more gets a canvas of this side that keeps its lower left part.
constexpr LONG kMaxCanvasSide = 4096;

// A 32-bit image (CAIRO_FORMAT_ARGB32, premultiplied) with PM's coordinates: pel (x, y)
// counts from the lower left. A new canvas is transparent, so the parent shows through
// what a window does not paint. Each side is cut to kMaxCanvasSide.
class Canvas {
 public:
  static std::shared_ptr<Canvas> Create(LONG cx, LONG cy);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  LONG width() const;
  LONG height() const;

  // Changes the size; the pels that stay inside keep their place relative to the lower
  // left corner, new pels are transparent.
  void Resize(LONG cx, LONG cy);

  // A reference to the current surface (cairo_surface_destroy when done). Drawing and
  // reading take the surface under lock() so a resize never frees it in between.
  cairo_surface_t* AcquireSurface();
  std::mutex& lock();

 private:
  Canvas() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A presentation space drawing into a window's canvas. clip (window coordinates) limits
// the drawing (WinBeginPaint's update area); null: the whole canvas. font is "size.face"
// ("8.Helv"); colours are the PS's initial foreground and background (RGB values).
HPS CreateWindowPS(std::shared_ptr<Canvas> canvas, HWND hwnd, const RECTL* clip,
                   const std::string& font, LONG rgbFore, LONG rgbBack);
// The PS over the whole desktop canvas, drawn above every window (WinGetScreenPS).
HPS CreateScreenPS(std::shared_ptr<Canvas> overlay);
// Ends a PS made by CreateWindowPS or CreateScreenPS (WinReleasePS, WinEndPaint).
bool DestroyWindowPS(HPS hps);
// The window a PS draws for (NULLHANDLE for memory and screen PSs).
HWND WindowOfPS(HPS hps);

// A pointer's picture for the screens: a surface reference (cairo_surface_destroy when
// done) and its hot spot from the lower left; nullptr for an unknown handle.
cairo_surface_t* PointerImage(HPOINTER hptr, LONG* xHot, LONG* yHot);
// The pointer the screen shows now (WinSetPointer), SPTR_ARROW's at start.
HPOINTER CurrentPointer();

// Font metrics of "size.face" in pels (dialog units and the text layout of the window
// manager use these without a PS).
struct FontSize {
  LONG aveCharWidth;
  LONG maxBaselineExt;  // ascent + descent
  LONG maxAscender;
  LONG maxDescender;
};
FontSize MeasureFont(const std::string& sizeFace);
// Width in pels of the text in that font.
LONG TextWidth(const std::string& sizeFace, const std::string& text);

}  // namespace os2gpi
