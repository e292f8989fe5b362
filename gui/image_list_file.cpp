// Image files: a bitmap, icon or pointer file, or a bitmap array holding one per display,
// read whole and turned into a window-system bitmap or pointer. Every offset and size in
// the file is checked against the file's size before it is used.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "gui/image_list.h"

namespace {

constexpr ULONG kFileHeaderSize = 14;   // type, size, hot spot x and y, offset of the bits
constexpr ULONG kArrayHeaderSize = 14;  // type, size, next entry, display width and height
constexpr ULONG kMinimumFileSize = 26;
constexpr ULONG kLongInfoHeader = 64;
constexpr ULONG kShortInfoHeader = 12;

// Bounds-checked little-endian reads of the file's bytes.
class Bytes {
 public:
  Bytes(const BYTE* data, ULONG size) noexcept : data_(data), size_(size) {}
  bool has(uint64_t offset, uint64_t length) const noexcept {
    return offset <= size_ && length <= size_ - offset;
  }
  std::optional<ULONG> u16(uint64_t offset) const noexcept {
    if (!has(offset, 2)) return std::nullopt;
    return ULONG(data_[offset]) | ULONG(data_[offset + 1]) << 8;
  }
  std::optional<ULONG> u32(uint64_t offset) const noexcept {
    if (!has(offset, 4)) return std::nullopt;
    ULONG v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | data_[offset + ULONG(i)];
    return v;
  }
  bool typeIs(uint64_t offset, const char* type) const noexcept {
    return has(offset, 2) && std::memcmp(data_ + offset, type, 2) == 0;
  }
  const BYTE* at(uint64_t offset) const noexcept { return data_ + offset; }
  ULONG size() const noexcept { return size_; }

 private:
  const BYTE* data_;
  ULONG size_;
};

// One bitmap of the file: its file header at `header`, the information header after it,
// checked to lie inside the file with its colour table and bits.
struct BitmapPart {
  uint64_t info = 0;  // offset of the information header
  uint64_t next = 0;  // offset just past the colour table
  uint64_t bits = 0;  // offset of the bits
};

std::optional<BitmapPart> ReadBitmapPart(const Bytes& file, uint64_t header) noexcept {
  BitmapPart part;
  part.info = header + kFileHeaderSize;
  const auto offBits = file.u32(header + 10);
  const auto cbFix = file.u32(part.info);
  if (!offBits || !cbFix) return std::nullopt;
  const bool shortForm = *cbFix == kShortInfoHeader;
  if (!shortForm && (*cbFix < 16 || *cbFix > kLongInfoHeader)) return std::nullopt;
  if (!file.has(part.info, *cbFix)) return std::nullopt;
  const auto field = [&](ULONG shortAt, ULONG longAt, bool wide) -> uint64_t {
    const uint64_t at = part.info + (shortForm ? shortAt : longAt);
    if (shortForm || !wide) return file.u16(at).value_or(0);
    return file.u32(at).value_or(0);
  };
  const uint64_t cx = field(4, 4, true), cy = field(6, 8, true);
  const uint64_t planes = field(8, 12, false), bitCount = field(10, 14, false);
  if (bitCount == 0 || bitCount > 32) return std::nullopt;
  const uint64_t used = *cbFix >= 36 ? file.u32(part.info + 32).value_or(0) : 0;
  const uint64_t important = *cbFix >= 40 ? file.u32(part.info + 36).value_or(0) : 0;
  // The colour table: 2^bits entries of 4 bytes (3 in the short form), none for 24 bits.
  uint64_t table = 0;
  const bool trueColour = bitCount * planes == 24;
  if (shortForm)
    table = trueColour ? 0 : (uint64_t(1) << bitCount) * 3;
  else
    table = trueColour && used == 0 && important == 0 ? 0 : (uint64_t(1) << bitCount) * 4;
  part.next = part.info + *cbFix + table;
  if (!file.has(part.info, *cbFix + table)) return std::nullopt;
  // The bits: what the bitmap reads, and the image size the long form declares.
  const uint64_t computed = cy * ((bitCount * cx + 31) / 32 * 4);
  const uint64_t declared =
      *cbFix == kLongInfoHeader ? file.u32(part.info + 20).value_or(0) : computed;
  part.bits = *offBits;
  if (part.bits >= file.size() || !file.has(part.bits, computed) || !file.has(part.bits, declared))
    return std::nullopt;
  return part;
}

// A bitmap made with the bits of a checked part; 0 when it cannot be made.
HBITMAP CreateBitmap(HPS hps, const Bytes& file, const BitmapPart& part) noexcept {
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER2*>(file.at(part.info));
  const auto* table = reinterpret_cast<const BITMAPINFO2*>(file.at(part.info));
  const HBITMAP hbm = GpiCreateBitmap(hps, header, CBM_INIT, file.at(part.bits), table);
  return hbm == HBITMAP(HBM_ERROR) ? 0 : hbm;
}

// Runs make(hps) with the desktop's presentation space.
template <typename Make>
LHANDLE WithDesktopPS(Make make) noexcept {
  const HPS hps = WinGetPS(HWND_DESKTOP);
  if (!hps) return 0;
  const LHANDLE handle = make(hps);
  WinReleasePS(hps);
  return handle;
}

// The offset of the file header to use: the file itself, or in a bitmap array the entry
// made for the screen's size, else the first entry.
std::optional<uint64_t> ChooseHeader(const Bytes& file, LONG screenCx, LONG screenCy) noexcept {
  if (!file.typeIs(0, "BA")) return 0;
  std::optional<uint64_t> first;
  for (uint64_t entry = 0;;) {
    const auto next = file.u32(entry + 6);
    const auto cx = file.u16(entry + 10), cy = file.u16(entry + 12);
    if (!next || !cx || !cy || !file.has(entry + kArrayHeaderSize, kFileHeaderSize)) break;
    if (!first) first = entry + kArrayHeaderSize;
    if (LONG(*cx) == screenCx && LONG(*cy) == screenCy) return entry + kArrayHeaderSize;
    // The entries lie one after another; an offset that does not move forward ends the walk.
    if (*next == 0 || *next <= entry) break;
    entry = *next;
  }
  return first;
}

// Reads a whole file into a heap block; empty when it cannot be read or is too small.
std::unique_ptr<BYTE[]> ReadWholeFile(const char* name, ULONG* size) noexcept {
  HFILE file = 0;
  ULONG action = 0;
  if (DosOpen(name, &file, &action, 0, FILE_NORMAL,
              OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
              OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
    return nullptr;
  std::unique_ptr<BYTE[]> block;
  FILESTATUS3 status{};
  if (DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
      status.cbFile >= kMinimumFileSize) {
    block.reset(new (std::nothrow) BYTE[status.cbFile]);
    ULONG read = 0;
    if (block &&
        (DosRead(file, block.get(), status.cbFile, &read) != NO_ERROR || read != status.cbFile))
      block.reset();
    *size = status.cbFile;
  }
  DosClose(file);
  return block;
}

}  // namespace

HPOINTER GuiPointerFromIconData(const BYTE* data, ULONG size, ULONG offset, BOOL pointer) noexcept {
  if (!data) return 0;
  const Bytes file(data, size);
  const auto mask = ReadBitmapPart(file, offset);
  if (!mask) return 0;
  const auto colour = ReadBitmapPart(file, mask->next);
  if (!colour) return 0;
  return WithDesktopPS([&](HPS hps) -> LHANDLE {
    const HBITMAP hbmMask = CreateBitmap(hps, file, *mask);
    if (!hbmMask) return 0;
    const HBITMAP hbmColour = CreateBitmap(hps, file, *colour);
    if (!hbmColour) {
      GpiDeleteBitmap(hbmMask);
      return 0;
    }
    POINTERINFO info{};
    info.fPointer = pointer ? TRUE : FALSE;
    info.hbmPointer = hbmMask;
    info.hbmColor = hbmColour;
    const HPOINTER hptr = WinCreatePointerIndirect(HWND_DESKTOP, &info);
    GpiDeleteBitmap(hbmMask);
    GpiDeleteBitmap(hbmColour);
    return hptr;
  });
}

ULONG GuiImageFromFileData(const BYTE* data, ULONG size, LONG screenWidth, LONG screenHeight,
                           LHANDLE* handle) noexcept {
  *handle = 0;
  if (!data || size < kMinimumFileSize) return GUIIMAGE_NONE;
  const Bytes file(data, size);
  const auto header = ChooseHeader(file, screenWidth, screenHeight);
  if (!header) return GUIIMAGE_NONE;
  ULONG kind = GUIIMAGE_NONE;
  if (file.typeIs(*header, "IC") || file.typeIs(*header, "CI")) {
    kind = GUIIMAGE_ICON;
    *handle = GuiPointerFromIconData(data, size, ULONG(*header), FALSE);
  } else if (file.typeIs(*header, "PT") || file.typeIs(*header, "CP")) {
    kind = GUIIMAGE_POINTER;
    *handle = GuiPointerFromIconData(data, size, ULONG(*header), file.typeIs(*header, "PT"));
  } else if (file.typeIs(*header, "BM")) {
    kind = GUIIMAGE_BITMAP;
    if (const auto part = ReadBitmapPart(file, *header))
      *handle = WithDesktopPS([&](HPS hps) -> LHANDLE { return CreateBitmap(hps, file, *part); });
  }
  return *handle != 0 ? kind : GUIIMAGE_NONE;
}

ULONG GuiImageFileRead(const GuiString& fileName, LHANDLE* handle) noexcept {
  *handle = 0;
  ULONG size = 0;
  const auto block = fileName.isNothing() ? nullptr : ReadWholeFile(fileName.text(), &size);
  if (!block) return GUIIMAGE_NONE;
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  return GuiImageFromFileData(block.get(), size, cx, cy, handle);
}
