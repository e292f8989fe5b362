// The frame controls: which ones a frame has, where they go, and creating them (with the
// menu, icon and accelerator table) from the frame's FCF_ flags.
#include <algorithm>

#include "frame.h"
#include "os2/pmgpi.h"

namespace os2pm::frame {

namespace {

LONG SysValue(LONG id) { return WinQuerySysValue(HWND_DESKTOP, id); }

bool HasChild(HWND hwnd, ULONG id) { return WinWindowFromID(hwnd, id) != NULLHANDLE; }

// One of the three is enough to reserve the full height of the row.
bool HasTitleRow(const Parts& parts) { return parts.sysMenu || parts.titleBar || parts.minMax; }

// A rectangle whose right and top never fall below its left and bottom.
RECTL Ordered(LONG left, LONG bottom, LONG right, LONG top) {
  // In a frame too small for its parts a rectangle becomes empty instead of inverted: left 40 and
  // right 25 give 40 to 40.
  return RECTL{left, bottom, std::max(left, right), std::max(bottom, top)};
}

// FS_ style bits that stand for FCF_ creation flags.
constexpr struct {
  // CreateControls sets fs in the window style for each fcf bit it finds. Flags that make a child
  // window, such as FCF_TITLEBAR, have no row, as QueryParts finds those by the child itself.
  ULONG fcf;
  ULONG fs;
} kStyleOfFlag[] = {
    {FCF_SIZEBORDER, FS_SIZEBORDER},
    {FCF_DLGBORDER, FS_DLGBORDER},
    {FCF_BORDER, FS_BORDER},
    {FCF_ICON, FS_ICON},
    {FCF_ACCELTABLE, FS_ACCELTABLE},
    {FCF_SHELLPOSITION, FS_SHELLPOSITION},
    {FCF_TASKLIST, FS_TASKLIST},
    {FCF_NOBYTEALIGN, FS_NOBYTEALIGN},
    {FCF_NOMOVEWITHOWNER, FS_NOMOVEWITHOWNER},
    {FCF_SYSMODAL, FS_SYSMODAL},
    {FCF_SCREENALIGN, FS_SCREENALIGN},
    {FCF_MOUSEALIGN, FS_MOUSEALIGN},
    {FCF_AUTOICON, FS_AUTOICON},
};

HWND CreateControl(HWND frame, PCSZ cls, ULONG style, ULONG id) {
  return WinCreateWindow(frame, cls, "", style | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, id,
                         nullptr, nullptr);
}

}  // namespace

// The first match wins, so a sizing border takes precedence over a dialog border, and that over a
// thin one.
POINTL StyleBorderSize(ULONG style) {
  if (style & FS_SIZEBORDER) return {SysValue(SV_CXSIZEBORDER), SysValue(SV_CYSIZEBORDER)};
  if (style & FS_DLGBORDER) return {SysValue(SV_CXDLGFRAME), SysValue(SV_CYDLGFRAME)};
  if (style & FS_BORDER) return {SysValue(SV_CXBORDER), SysValue(SV_CYBORDER)};
  return {0, 0};
}

// Looks at the children present now, not at the creation flags, so a control added or removed
// later changes the next layout.
Parts QueryParts(HWND hwnd) {
  Parts parts;
  parts.sysMenu = HasChild(hwnd, FID_SYSMENU);
  parts.titleBar = HasChild(hwnd, FID_TITLEBAR);
  parts.minMax = HasChild(hwnd, FID_MINMAX);
  parts.menu = HasChild(hwnd, FID_MENU);
  parts.vertScroll = HasChild(hwnd, FID_VERTSCROLL);
  parts.horzScroll = HasChild(hwnd, FID_HORZSCROLL);
  if (parts.minMax) parts.minMaxButtons = static_cast<LONG>(MinMaxCommands(hwnd).size());
  return parts;
}

// The border comes from QueryBorderSize, the WM_QUERYBORDERSIZE handler. The other sizes are
// filled in even for parts the frame lacks; ClientInsets and ComputeLayout decide which of them
// count.
Metrics QueryMetrics(HWND hwnd) {
  Metrics m;
  POINTL border{0, 0};
  QueryBorderSize(hwnd, &border);
  m.cxBorder = border.x;
  m.cyBorder = border.y;
  m.cyTitleBar = SysValue(SV_CYTITLEBAR);
  m.cxMinMaxButton = SysValue(SV_CXMINMAXBUTTON);
  m.cyMenu = SysValue(SV_CYMENU);
  m.cxVertScroll = SysValue(SV_CXVSCROLL);
  m.cyHorzScroll = SysValue(SV_CYHSCROLL);
  return m;
}

// With a border of 4, a title row of 20, a menu of 18 and a vertical scroll bar of 16, the insets
// are left 4, bottom 4, right 20 and top 42.
Insets ClientInsets(const Parts& parts, const Metrics& m) {
  Insets in;
  in.left = m.cxBorder;
  in.right = m.cxBorder + (parts.vertScroll ? m.cxVertScroll : 0);
  in.bottom = m.cyBorder + (parts.horzScroll ? m.cyHorzScroll : 0);
  in.top = m.cyBorder + (HasTitleRow(parts) ? m.cyTitleBar : 0) + (parts.menu ? m.cyMenu : 0);
  return in;
}

// Title row along the top inside the border (system menu left, min/max right, title bar
// between), the menu below it, the scroll bars along the client's right and bottom edges.
Layout ComputeLayout(LONG cx, LONG cy, const Parts& parts, const Metrics& m) {
  Layout l;
  // y grows upward, so the rows are taken downward from top, and below holds the lower edge of
  // what is already placed.
  const LONG left = m.cxBorder, right = cx - m.cxBorder, top = cy - m.cyBorder;
  LONG below = top;
  if (HasTitleRow(parts)) {
    const LONG bottom = top - m.cyTitleBar;
    LONG titleLeft = left, titleRight = right;
    if (parts.sysMenu) {
      // The system menu is a square as wide as the title row is high.
      l.sysMenu = Ordered(left, bottom, left + m.cyTitleBar, top);
      titleLeft = l.sysMenu.xRight;
    }
    if (parts.minMax) {
      // With right at 196 and two buttons of 20 the control covers 156 to 196. The title bar gets
      // what lies between its neighbours.
      l.minMax = Ordered(right - parts.minMaxButtons * m.cxMinMaxButton, bottom, right, top);
      titleRight = l.minMax.xLeft;
    }
    if (parts.titleBar) l.titleBar = Ordered(titleLeft, bottom, titleRight, top);
    below = bottom;
  }
  if (parts.menu) l.menu = Ordered(left, below - m.cyMenu, right, below);

  // The insets repeat the sums made above, so the client's top meets the menu's bottom. A frame
  // 200 by 150 with the sizes given at ClientInsets has its title row at 126 to 146, its menu at
  // 108 to 126 and its client from 4,4 to 180,108.
  const Insets in = ClientInsets(parts, m);
  l.client = Ordered(in.left, in.bottom, cx - in.right, cy - in.top);
  // The bars are placed from the client, not from the frame, and span only its height or width.
  // With both present the corner between them stays free.
  if (parts.vertScroll)
    l.vertScroll =
        Ordered(l.client.xRight, l.client.yBottom, l.client.xRight + m.cxVertScroll, l.client.yTop);
  if (parts.horzScroll)
    l.horzScroll = Ordered(l.client.xLeft, l.client.yBottom - m.cyHorzScroll, l.client.xRight,
                           l.client.yBottom);
  return l;
}

FrameData ReadFrameData(const void* pCtlData) {
  FrameData data;
  if (!pCtlData) return data;
  const auto* bytes = static_cast<const BYTE*>(pCtlData);
  // Puts the value together from its lowest byte up, so the data needs no alignment and no
  // matching struct: the bytes 34 12 (hex) read as 0x1234.
  auto read = [bytes](size_t offset, size_t size) {
    ULONG value = 0;
    for (size_t i = 0; i < size; ++i) value |= ULONG{bytes[offset + i]} << (8 * i);
    return value;
  };
  const ULONG cb = read(0, 2);
  // Each limit is the end of its field, 2 + 4, 6 + 2 and 8 + 2. Data with a cb of 8 gives flags
  // and module, and idResources stays 0.
  if (cb >= 6) data.flCreateFlags = read(2, 4);
  if (cb >= 8) data.hmodResources = read(6, 2);
  if (cb >= kFrameDataSize) data.idResources = read(8, 2);
  return data;
}

// The inverse of ReadFrameData. Module and id have two bytes each, so only their low 16 bits are
// kept.
void WriteFrameData(const FrameData& data, BYTE (&out)[kFrameDataSize]) {
  auto write = [&out](size_t offset, size_t size, ULONG value) {
    for (size_t i = 0; i < size; ++i) out[offset + i] = static_cast<BYTE>(value >> (8 * i));
  };
  write(0, 2, kFrameDataSize);
  write(2, 4, data.flCreateFlags);
  write(6, 2, data.hmodResources);
  write(8, 2, data.idResources);
}

void CreateControls(HWND hwnd, const FrameData& data) {
  const ULONG fcf = data.flCreateFlags;
  // Without flags the frame gets no controls or resources, and its style and private words stay as
  // they are.
  if (!fcf) return;
  // Must come before CreateMinMax, which reads these flags back through MinMaxCommands to choose
  // its buttons.
  WinSetWindowULong(hwnd, kQwlCreateFlags, fcf);

  ULONG fs = 0;
  for (const auto& map : kStyleOfFlag)
    if (fcf & map.fcf) fs |= map.fs;
  // The mask equals the value, so bits are only added and the rest of the style is kept.
  if (fs) WinSetWindowBits(hwnd, QWL_STYLE, fs, fs);

  if (fcf & FCF_SYSMENU) CreateSysMenu(hwnd);
  if (fcf & FCF_TITLEBAR) CreateControl(hwnd, WC_TITLEBAR, 0, FID_TITLEBAR);
  if (fcf & (FCF_MINBUTTON | FCF_MAXBUTTON | FCF_HIDEBUTTON | FCF_CLOSEBUTTON)) CreateMinMax(hwnd);
  if (fcf & FCF_VERTSCROLL) CreateControl(hwnd, WC_SCROLLBAR, SBS_VERT, FID_VERTSCROLL);
  if (fcf & FCF_HORZSCROLL) CreateControl(hwnd, WC_SCROLLBAR, SBS_HORZ, FID_HORZSCROLL);
  LoadResources(hwnd, fcf, data.hmodResources, data.idResources);
}

void LoadResources(HWND hwnd, ULONG fcf, HMODULE hmod, ULONG id) {
  const ULONG resourceFlags = fcf & (FCF_MENU | FCF_ICON | FCF_ACCELTABLE);
  if (!resourceFlags) return;
  // Adds the resource flags to the stored ones, so they are recorded even when the caller is not
  // CreateControls.
  WinSetWindowBits(hwnd, kQwlCreateFlags, resourceFlags, resourceFlags);
  // Each resource is optional: a frame whose module lacks one simply goes without it.
  if (fcf & FCF_MENU) WinLoadMenu(hwnd, hmod, id);
  if (fcf & FCF_ICON) {
    if (HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, id)) {
      // kQwlOwnedIcon records what must be freed, kQwlIcon what is in use. They part when the
      // program sets an icon of its own with WM_SETICON.
      WinSetWindowULong(hwnd, kQwlOwnedIcon, icon);
      WinSendMsg(hwnd, WM_SETICON, MPFROMLONG(icon), MPVOID);
    }
  }
  if (fcf & FCF_ACCELTABLE) {
    const HAB hab = AnchorOf(hwnd);
    if (HACCEL accel = WinLoadAccelTable(hab, hmod, id)) {
      WinSetWindowULong(hwnd, kQwlOwnedAccel, accel);
      WinSetAccelTable(hab, accel, hwnd);
    }
  }
}

// Frees only what LoadResources loaded. A table or icon the program put in its place stays set and
// is not destroyed.
void ReleaseResources(HWND hwnd) {
  if (HACCEL accel = WinQueryWindowULong(hwnd, kQwlOwnedAccel)) {
    const HAB hab = AnchorOf(hwnd);
    // Detached before it is destroyed, so the frame never refers to a table that is gone.
    if (WinQueryAccelTable(hab, hwnd) == accel) WinSetAccelTable(hab, NULLHANDLE, hwnd);
    WinDestroyAccelTable(accel);
    // Cleared so that a second call finds nothing left to free.
    WinSetWindowULong(hwnd, kQwlOwnedAccel, 0);
  }
  if (HPOINTER icon = WinQueryWindowULong(hwnd, kQwlOwnedIcon)) {
    // Writes the word directly instead of sending WM_SETICON, which would also report a changed
    // icon while the frame is being destroyed.
    if (WinQueryWindowULong(hwnd, kQwlIcon) == icon) WinSetWindowULong(hwnd, kQwlIcon, 0);
    WinDestroyPointer(icon);
    WinSetWindowULong(hwnd, kQwlOwnedIcon, 0);
  }
}

}  // namespace os2pm::frame
