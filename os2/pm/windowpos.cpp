// WinStoreWindowPos and WinRestoreWindowPos: a frame's place in the user profile — its
// state (normal, minimized, maximized), its present and restored rectangles, and its own
// presentation parameters (fonts and colours). The value is this layer's own record:
// "WPS1", then little-endian 32-bit fields, then the parameters as id, size, bytes.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "frame.h"
#include "os2/prf.h"

namespace os2pm::frame {

namespace {

constexpr std::array<char, 4> kMagic = {'W', 'P', 'S', '1'};
constexpr ULONG kMaxPresParamBytes = 0x10000;

enum : ULONG { kNormal = 0, kMinimized = 1, kMaximized = 2, kMinimizedFromMaximized = 3 };

struct Placement {
  ULONG state = kNormal;
  RECTL current{};   // x, y, cx, cy of the frame now
  RECTL restored{};  // x, y, cx, cy of its normal state
  std::vector<PresParam> presParams;
};

class Writer {
 public:
  void U32(ULONG v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  void Rect(const RECTL& r) {
    for (LONG v : {r.xLeft, r.yBottom, r.xRight, r.yTop}) U32(static_cast<ULONG>(v));
  }
  void Bytes(const std::vector<BYTE>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void Magic() { bytes_.insert(bytes_.end(), kMagic.begin(), kMagic.end()); }
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

// Reads the record with every length checked against what is there.
class Reader {
 public:
  explicit Reader(const std::vector<BYTE>& b) : bytes_(b) {}
  bool U32(ULONG& v) {
    if (bytes_.size() - pos_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= ULONG{bytes_[pos_++]} << (8 * i);
    return true;
  }
  bool Rect(RECTL& r) {
    ULONG v[4];
    for (ULONG& x : v)
      if (!U32(x)) return false;
    r = RECTL{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]),
              static_cast<LONG>(v[3])};
    return true;
  }
  bool Bytes(ULONG n, std::vector<BYTE>& out) {
    if (bytes_.size() - pos_ < n) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return true;
  }
  bool Magic() {
    if (bytes_.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes_.begin()))
      return false;
    pos_ = kMagic.size();
    return true;
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  const std::vector<BYTE>& bytes_;
  size_t pos_ = 0;
};

std::vector<BYTE> Encode(const Placement& p) {
  Writer w;
  w.Magic();
  w.U32(p.state);
  w.Rect(p.current);
  w.Rect(p.restored);
  w.U32(static_cast<ULONG>(p.presParams.size()));
  for (const PresParam& pp : p.presParams) {
    w.U32(pp.id);
    w.U32(static_cast<ULONG>(pp.value.size()));
    w.Bytes(pp.value);
  }
  return w.bytes();
}

std::optional<Placement> Decode(const std::vector<BYTE>& bytes) {
  Reader r(bytes);
  Placement p;
  ULONG count = 0;
  if (!r.Magic() || !r.U32(p.state) || !r.Rect(p.current) || !r.Rect(p.restored) || !r.U32(count))
    return std::nullopt;
  if (p.state > kMinimizedFromMaximized || p.restored.xRight < 0 || p.restored.yTop < 0)
    return std::nullopt;
  for (ULONG i = 0; i < count; ++i) {
    PresParam pp{};
    ULONG size = 0;
    if (!r.U32(pp.id) || !r.U32(size) || size > kMaxPresParamBytes || !r.Bytes(size, pp.value))
      return std::nullopt;
    p.presParams.push_back(std::move(pp));
  }
  if (!r.AtEnd()) return std::nullopt;
  return p;
}

// Rectangles are kept as x, y, cx, cy in RECTL's four fields.
RECTL AsRect(const SWP& swp) { return RECTL{swp.x, swp.y, swp.cx, swp.cy}; }

std::optional<Placement> Capture(HWND hwnd) {
  Placement p;
  {
    std::lock_guard<std::mutex> lock(K().mutex);
    const Window* w = FindWindow(hwnd);
    if (!w) return std::nullopt;
    p.presParams = w->presParams;
  }
  SWP now{};
  WinQueryWindowPos(hwnd, &now);
  p.current = AsRect(now);
  p.restored = p.current;
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (style & (WS_MINIMIZED | WS_MAXIMIZED)) p.restored = AsRect(QueryRestore(hwnd));
  if (style & WS_MAXIMIZED) p.state = kMaximized;
  if (style & WS_MINIMIZED)
    p.state = (WinQueryWindowUShort(hwnd, kQwsState) & kMaximizedBefore) ? kMinimizedFromMaximized
                                                                         : kMinimized;
  return p;
}

void Apply(HWND hwnd, const Placement& p) {
  for (const PresParam& pp : p.presParams)
    WinSetPresParam(hwnd, pp.id, static_cast<ULONG>(pp.value.size()),
                    const_cast<BYTE*>(pp.value.data()));
  // The saved place stands as stored, even beyond the screen: programs apply their own
  // rule to places off it. First the normal place, then the stored state over it;
  // SWP_SHOW is never given, so a hidden frame stays hidden.
  const RECTL& normal = p.restored;
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED)) {
    SetRestore(hwnd, normal.xLeft, normal.yBottom, normal.xRight, normal.yTop);
    WinSetWindowUShort(hwnd, kQwsState, WinQueryWindowUShort(hwnd, kQwsState) & ~kMaximizedBefore);
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  } else {
    WinSetWindowPos(hwnd, NULLHANDLE, normal.xLeft, normal.yBottom, normal.xRight, normal.yTop,
                    SWP_MOVE | SWP_SIZE);
  }
  if (p.state == kMaximized || p.state == kMinimizedFromMaximized)
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
  if (p.state == kMinimized || p.state == kMinimizedFromMaximized)
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
}

bool ValidNames(PCSZ app, PCSZ key) { return app && *app && key && *key; }

}  // namespace

}  // namespace os2pm::frame

using namespace os2pm;
using namespace os2pm::frame;

BOOL WinStoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd) {
  if (!ValidNames(pszAppName, pszKeyName)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::optional<Placement> placement = Capture(hwnd);
  if (!placement) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  const std::vector<BYTE> bytes = Encode(*placement);
  return PrfWriteProfileData(HINI_USERPROFILE, pszAppName, pszKeyName, bytes.data(),
                             static_cast<ULONG>(bytes.size()));
}

BOOL WinRestoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd) {
  if (!ValidNames(pszAppName, pszKeyName)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!WinIsWindow(NULLHANDLE, hwnd)) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, pszAppName, pszKeyName, &size) || size == 0) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return FALSE;
  }
  std::vector<BYTE> bytes(size);
  if (!PrfQueryProfileData(HINI_USERPROFILE, pszAppName, pszKeyName, bytes.data(), &size)) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return FALSE;
  }
  bytes.resize(size);
  const std::optional<Placement> placement = Decode(bytes);
  if (!placement) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  Apply(hwnd, *placement);
  return TRUE;
}
