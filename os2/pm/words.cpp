// Window words: the class's bytes by offset (little-endian), the reserved words below 0,
// and whole pointers kept beside the words they overlay.
#include "window_ops.h"

namespace os2pm {

namespace {

// The window for a word call, with the error set when it is not valid.
Window* WordWindowLocked(HWND hwnd) {
  // Called with K().mutex held, as each entry point locks before the lookup and keeps the lock
  // while it uses the window.
  Window* w = FindWindow(hwnd);
  if (w == nullptr) SetLastError(PMERR_INVALID_HWND);
  return w;
}

// Whether size bytes at index lie inside the window's words.
bool InWords(const Window& w, LONG index, size_t size) {
  // The sign is tested first, since a negative index cast to size_t would become huge. With 8
  // bytes of words, a 4-byte access at 4 passes (8 > 8 is false) and one at 5 fails.
  if (index < 0 || static_cast<size_t>(index) + size > w.words.size()) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return false;
  }
  return true;
}

// The caller must have passed InWords, as nothing is checked here. Bytes 0x34, 0x12 read with size
// 2 give 0x1234.
ULONG ReadBytes(const Window& w, LONG index, size_t size) {
  ULONG value = 0;
  for (size_t i = 0; i < size; ++i) value |= ULONG{w.words[index + i]} << (8 * i);
  return value;
}

// Writes the bytes; a whole pointer stored over any of them is given up.
void WriteBytes(Window& w, LONG index, size_t size, ULONG value) {
  for (size_t i = 0; i < size; ++i) w.words[index + i] = static_cast<BYTE>(value >> (8 * i));
  for (auto it = w.wordPointers.begin(); it != w.wordPointers.end();) {
    // Both ranges are half-open, and a pointer covers 4 bytes. For one at 4, a 2-byte write at 6
    // overlaps (4 < 8 and 6 < 8), while a write at 8 does not (8 < 8 fails).
    const bool overlaps = it->first < index + static_cast<LONG>(size) && index < it->first + 4;
    it = overlaps ? w.wordPointers.erase(it) : std::next(it);
  }
}

// QWL_STYLE is the one negative index that can be set here; the others set the range error and
// change nothing.
bool SetULongLocked(Window& w, LONG index, ULONG value) {
  if (index == QWL_STYLE) {
    w.style = value;
    return true;
  }
  if (index < 0) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return false;
  }
  if (!InWords(w, index, 4)) return false;
  WriteBytes(w, index, 4, value);
  return true;
}

bool QueryULongLocked(const Window& w, LONG index, ULONG* value) {
  switch (index) {
    case QWL_STYLE:
      *value = w.style;
      return true;
    case QWL_HMQ:
      *value = w.queue != nullptr ? w.queue->hmq : NULLHANDLE;
      return true;
    case QWS_ID:
      *value = w.id;
      return true;
    default:
      if (!InWords(w, index, 4)) return false;
      *value = ReadBytes(w, index, 4);
      return true;
  }
}

}  // namespace

}  // namespace os2pm

using namespace os2pm;

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  std::lock_guard lock(K().mutex);
  Window* w = WordWindowLocked(hwnd);
  if (w == nullptr) return FALSE;
  if (index == QWS_ID) {
    w->id = us;
    return TRUE;
  }
  if (!InWords(*w, index, 2)) return FALSE;
  WriteBytes(*w, index, 2, us);
  return TRUE;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  std::lock_guard lock(K().mutex);
  const Window* w = WordWindowLocked(hwnd);
  if (w == nullptr) return 0;
  if (index == QWS_ID) return w->id;
  if (!InWords(*w, index, 2)) return 0;
  return static_cast<USHORT>(ReadBytes(*w, index, 2));
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  std::lock_guard lock(K().mutex);
  Window* w = WordWindowLocked(hwnd);
  return w != nullptr && SetULongLocked(*w, index, ul) ? TRUE : FALSE;
}

// A result of 0 can be a stored zero as well as a failure.
ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  std::lock_guard lock(K().mutex);
  const Window* w = WordWindowLocked(hwnd);
  ULONG value = 0;
  return w != nullptr && QueryULongLocked(*w, index, &value) ? value : 0;
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
  std::lock_guard lock(K().mutex);
  Window* w = WordWindowLocked(hwnd);
  ULONG value = 0;
  if (w == nullptr || index == QWL_HMQ || !QueryULongLocked(*w, index, &value)) return FALSE;
  // Query and store run under one lock, so no other word call can slip between them. Bits outside
  // the mask stay: value 0xF0, data 0x0F and mask 0x3C give 0xC0 | 0x0C = 0xCC.
  return SetULongLocked(*w, index, (value & ~flMask) | (flData & flMask)) ? TRUE : FALSE;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  std::lock_guard lock(K().mutex);
  Window* w = WordWindowLocked(hwnd);
  if (w == nullptr) return FALSE;
  if (index == QWP_PFNWP) {
    if (p == nullptr) {
      SetLastError(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    w->proc = reinterpret_cast<PFNWP>(p);
    return TRUE;
  }
  if (!InWords(*w, index, 4)) return FALSE;
  WriteBytes(*w, index, 4, static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(p)));
  // This must follow WriteBytes, which drops any pointer overlapping these bytes, including an
  // earlier one at the same index. The bytes hold only the low 32 bits; the map keeps the full
  // pointer.
  w->wordPointers[index] = p;
  return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  std::lock_guard lock(K().mutex);
  const Window* w = WordWindowLocked(hwnd);
  if (w == nullptr) return nullptr;
  if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
  if (!InWords(*w, index, 4)) return nullptr;
  // Only a pointer stored at exactly this index is found. Otherwise, as after a ULONG was written
  // over it, the four bytes are widened with zeros.
  auto it = w->wordPointers.find(index);
  if (it != w->wordPointers.end()) return it->second;
  return reinterpret_cast<PVOID>(static_cast<ULONG_PTR>(ReadBytes(*w, index, 4)));
}
