// Drawing surfaces: a Cairo image surface behind a lock, sized in pels.
#include "canvas.h"

#include <algorithm>

namespace os2gpi {

namespace {

cairo_surface_t* NewSurface(LONG cx, LONG cy) {
  cx = std::clamp<LONG>(cx, 0, kMaxCanvasSide);
  cy = std::clamp<LONG>(cy, 0, kMaxCanvasSide);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
  }
  return s;
}

}  // namespace

// draw is the lock of lock(), held by whoever draws or reads; mutex guards the surface
// pointer itself, so AcquireSurface works with or without draw held.
struct Canvas::Impl {
  std::mutex draw;
  std::mutex mutex;
  cairo_surface_t* surface = nullptr;
};

std::shared_ptr<Canvas> Canvas::Create(LONG cx, LONG cy) {
  std::shared_ptr<Canvas> canvas(new Canvas());
  canvas->impl_ = std::make_unique<Impl>();
  canvas->impl_->surface = NewSurface(cx, cy);
  return canvas;
}

Canvas::~Canvas() {
  if (impl_) cairo_surface_destroy(impl_->surface);
}

LONG Canvas::width() const {
  std::lock_guard guard(impl_->mutex);
  return cairo_image_surface_get_width(impl_->surface);
}

LONG Canvas::height() const {
  std::lock_guard guard(impl_->mutex);
  return cairo_image_surface_get_height(impl_->surface);
}

void Canvas::Resize(LONG cx, LONG cy) {
  std::lock_guard drawing(impl_->draw);
  std::lock_guard guard(impl_->mutex);
  cairo_surface_t* old = impl_->surface;
  LONG oldCy = cairo_image_surface_get_height(old);
  cairo_surface_t* s = NewSurface(cx, cy);
  if (cairo_image_surface_get_width(s) == cairo_image_surface_get_width(old) &&
      cairo_image_surface_get_height(s) == oldCy) {
    cairo_surface_destroy(s);
    return;
  }
  // Cairo counts rows from the top: the lower left stays put when the old picture
  // moves down by the growth in height.
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, old, 0, cairo_image_surface_get_height(s) - oldCy);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  impl_->surface = s;
  cairo_surface_destroy(old);
}

cairo_surface_t* Canvas::AcquireSurface() {
  std::lock_guard guard(impl_->mutex);
  return cairo_surface_reference(impl_->surface);
}

std::mutex& Canvas::lock() { return impl_->draw; }

}  // namespace os2gpi
