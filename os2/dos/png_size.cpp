// The size of a PNG image from its signature and IHDR chunk, which is all the layer
// checks of an image resource before drawing code decodes it.
#include <array>
#include <cstdint>
#include <cstring>

#include "os2/resources.h"
#include "os2/host.h"

namespace {

constexpr BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr ULONG kHeaderEnd = 8 + 4 + 4 + 13 + 4;  // signature, length, type, data, CRC

uint32_t BigEndian32(const BYTE* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t Crc32(const BYTE* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Bit depths that the colour type allows.
bool ValidDepth(BYTE colourType, BYTE depth) {
  switch (colourType) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

}  // namespace

BOOL Os2PngSize(const void* data, ULONG cb, PULONG pcx, PULONG pcy) {
  if (!data || cb < kHeaderEnd) return FALSE;
  const BYTE* p = static_cast<const BYTE*>(data);
  if (std::memcmp(p, kSignature, sizeof kSignature) != 0) return FALSE;
  const BYTE* chunk = p + 8;
  if (BigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return FALSE;
  const BYTE* ihdr = chunk + 8;
  if (Crc32(chunk + 4, 4 + 13) != BigEndian32(ihdr + 13)) return FALSE;
  uint32_t width = BigEndian32(ihdr);
  uint32_t height = BigEndian32(ihdr + 4);
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return FALSE;
  if (!ValidDepth(ihdr[9], ihdr[8]) || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1) return FALSE;
  if (pcx) *pcx = width;
  if (pcy) *pcy = height;
  return TRUE;
}
