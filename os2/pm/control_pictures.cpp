// What the picture buttons and statics share: the "#id" text that names a resource and
// the size of a bitmap.
#include <cstdlib>

#include "control_paint.h"

namespace os2pm {

ULONG PictureResourceId(const char* text) {
  if (text == nullptr || text[0] != '#' || text[1] < '0' || text[1] > '9') return 0;
  char* end = nullptr;
  const unsigned long id = std::strtoul(text + 1, &end, 10);
  return (*end == '\0' && id <= 0xFFFF) ? ULONG(id) : 0;
}

SIZEL PictureBitmapSize(HBITMAP hbm) {
  BITMAPINFOHEADER2 info{};
  info.cbFix = sizeof info;
  if (!GpiQueryBitmapInfoHeader(hbm, &info)) return {0, 0};
  return {LONG(info.cx), LONG(info.cy)};
}

}  // namespace os2pm
