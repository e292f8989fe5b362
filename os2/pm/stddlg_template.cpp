// Dialog templates built in memory: header, item records, then the texts, the font's
// presentation parameters and the frame's FRAMECDATA in the data area.
#include "stddlg_template.h"

#include <algorithm>

#include "kernel.h"
#include "os2/resources.h"

namespace os2pm {

namespace {

// Turns a dialog description into one contiguous byte buffer, and sizes and places the finished
// dialog window. Add only collects items; Build lays out a header and one fixed-size record per
// window, then appends texts and other variable data behind them and writes their offsets back
// into the records. Offsets count from the start of the buffer and are 16 bits wide, so a whole
// template has to fit in 64 KB.
constexpr size_t kHeaderSize = 14;
constexpr size_t kItemSize = 30;
constexpr USHORT kNone = 0xFFFF;

class Writer {
 public:
  explicit Writer(size_t size) : bytes_(size, 0) {}
  // Overwrites two existing bytes, low byte first: 0x1234 becomes 34 12. The position must lie
  // inside the buffer, which Put16 never grows.
  void Put16(size_t at, USHORT v) {
    bytes_[at] = BYTE(v);
    bytes_[at + 1] = BYTE(v >> 8);
  }
  void Put32(size_t at, ULONG v) {
    Put16(at, USHORT(v));
    Put16(at + 2, USHORT(v >> 16));
  }
  // Appends bytes to the data area and answers their offset.
  USHORT Append(const void* data, size_t n) {
    // Taken before the insert, because the old end is where the new data starts.
    const size_t at = bytes_.size();
    const auto* p = static_cast<const BYTE*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
    return USHORT(at);
  }
  USHORT AppendText(const std::string& s) { return Append(s.c_str(), s.size() + 1); }
  void Align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  void Append32(ULONG v) {
    const BYTE b[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
    Append(b, sizeof b);
  }
  size_t size() const { return bytes_.size(); }
  std::vector<BYTE> Take() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
};

}  // namespace

DialogTemplateBuilder::DialogTemplateBuilder(const std::string& title, ULONG style, ULONG fcf,
                                             SHORT x, SHORT y, SHORT cx, SHORT cy,
                                             const std::string& font)
    : frame_{{}, USHORT(LOUSHORT(ULONG_PTR(WC_FRAME))), title, style, x, y, cx, cy, 0},
      fcf_(fcf),
      font_(font) {}

void DialogTemplateBuilder::Add(PCSZ windowClass, const std::string& text, ULONG style, SHORT x,
                                SHORT y, SHORT cx, SHORT cy, USHORT id) {
  Item item;
  const auto value = ULONG_PTR(windowClass);
  // A WC_ value is a number in pointer form, so it must not be read as a string: 0xFFFF0005 gives
  // class number 5. Any other value has to point to a NUL-terminated name.
  if (HIUSHORT(ULONG(value)) == 0xFFFF && (value >> 32) == 0) {
    item.classNumber = LOUSHORT(ULONG(value));
  } else {
    item.className = windowClass;
  }
  item.text = text;
  item.style = style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.id = id;
  items_.push_back(std::move(item));
}

std::vector<BYTE> DialogTemplateBuilder::Build() const {
  const size_t count = items_.size() + 1;
  Writer w(kHeaderSize + count * kItemSize);
  w.Put16(6, USHORT(kHeaderSize));
  w.Put16(10, kNone);
  // Record 0 is the dialog itself and control i is record i + 1, so field(1, 8) is 14 + 30 + 8 =
  // 52.
  auto field = [](size_t item, size_t offset) { return kHeaderSize + item * kItemSize + offset; };
  auto put = [&](size_t i, const Item& item, USHORT children) {
    w.Put16(field(i, 2), children);
    // With a class number the name length at offset 4 stays 0, which tells the number at offset 6
    // from a text offset.
    if (item.className.empty()) {
      w.Put16(field(i, 6), item.classNumber);
    } else {
      w.Put16(field(i, 4), USHORT(item.className.size()));
      w.Put16(field(i, 6), w.AppendText(item.className));
    }
    w.Put16(field(i, 8), USHORT(item.text.size()));
    w.Put16(field(i, 10), w.AppendText(item.text));
    w.Put32(field(i, 12), item.style);
    w.Put16(field(i, 16), USHORT(item.x));
    w.Put16(field(i, 18), USHORT(item.y));
    w.Put16(field(i, 20), USHORT(item.cx));
    w.Put16(field(i, 22), USHORT(item.cy));
    w.Put16(field(i, 24), item.id);
    // These two stay unset for controls; the dialog's own are overwritten below, so put(0, ...)
    // has to run first.
    w.Put16(field(i, 26), kNone);
    w.Put16(field(i, 28), kNone);
  };
  put(0, frame_, USHORT(items_.size()));
  for (size_t i = 0; i < items_.size(); ++i) put(i + 1, items_[i], 0);

  // The font for the whole dialog.
  w.Align();
  const USHORT pp = USHORT(w.size());
  // The leading count covers what follows it: two 4-byte fields and the text with its NUL. A
  // six-character font name gives 8 + 7 = 15.
  w.Append32(ULONG(8 + font_.size() + 1));
  w.Append32(PP_FONTNAMESIZE);
  w.Append32(ULONG(font_.size() + 1));
  w.AppendText(font_);
  w.Put16(field(0, 26), pp);

  w.Align();
  FRAMECDATA data{sizeof(FRAMECDATA), fcf_, 0, 0};
  w.Put16(field(0, 28), w.Append(&data, sizeof data));
  // The total size is known only after the last append.
  w.Put16(0, USHORT(w.size()));
  return w.Take();
}

namespace {

bool IsRealOwner(HWND owner) {
  return owner != NULLHANDLE && RealHandle(owner) != RealHandle(HWND_DESKTOP) &&
         WinIsWindow(NULLHANDLE, owner);
}

// The owner's frame: the top-level window it lies in.
HWND TopLevel(HWND hwnd) {
  // Both sides go through RealHandle, since HWND_DESKTOP and the desktop's actual handle can
  // differ in value.
  const HWND desktop = RealHandle(HWND_DESKTOP);
  for (HWND parent = WinQueryWindow(hwnd, QW_PARENT); parent && RealHandle(parent) != desktop;
       parent = WinQueryWindow(hwnd, QW_PARENT))
    hwnd = parent;
  return hwnd;
}

}  // namespace

void CentreDialog(HWND dlg, HWND owner, LONG cx, LONG cy) {
  const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  RECTL around{0, 0, screenCx, screenCy};
  if (IsRealOwner(owner) && WinIsWindowShowing(TopLevel(owner))) {
    const HWND top = TopLevel(owner);
    WinQueryWindowRect(top, &around);
    // A RECTL is mapped as two points, lower left and upper right.
    WinMapWindowPoints(top, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&around), 2);
  }
  POINTL at{around.xLeft + (around.xRight - around.xLeft - cx) / 2,
            around.yBottom + (around.yTop - around.yBottom - cy) / 2};
  // The lower bound is applied last, so a dialog wider than the screen starts at 0: with 640 and
  // 800 the inner minimum is at most -160.
  at.x = std::max(LONG(0), std::min(at.x, screenCx - cx));
  at.y = std::max(LONG(0), std::min(at.y, screenCy - cy));
  // The dialog's coordinates count from its parent's lower left.
  WinMapWindowPoints(HWND_DESKTOP, WinQueryWindow(dlg, QW_PARENT), &at, 1);
  WinSetWindowPos(dlg, NULLHANDLE, at.x, at.y, cx, cy, SWP_MOVE | SWP_SIZE);
}

POINTL ClientOffset(HWND frame) {
  // Treated as a client rectangle, its lower left moves out by the border widths; a left border of
  // 4 gives xLeft -4 and an offset of 4. The 100s don't affect the result.
  RECTL r{0, 0, 100, 100};
  WinCalcFrameRect(frame, &r, FALSE);
  return POINTL{-r.xLeft, -r.yBottom};
}

}  // namespace os2pm
