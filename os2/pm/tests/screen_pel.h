// The composed desktop's pels, as the screen shows them, for the tests of os2/pm.
#pragma once
#include <cairo.h>

#include <cstdint>

#include "../screen/screen.h"

namespace pmtest {

// The RGB value of the composed desktop at (x, y), counted from the lower left.
inline LONG ScreenPel(LONG x, LONG y) {
  cairo_surface_t* s = os2screen::Compose();
  cairo_surface_flush(s);
  const int row = cairo_image_surface_get_height(s) - 1 - static_cast<int>(y);
  const auto* line = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                       row * cairo_image_surface_get_stride(s));
  const LONG rgb = static_cast<LONG>(line[x] & 0xFFFFFF);
  cairo_surface_destroy(s);
  return rgb;
}

}  // namespace pmtest
