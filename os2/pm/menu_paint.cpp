// Painting a menu: the grey face, each item's text (its accelerator text right-aligned),
// picture, check mark, submenu arrow and separator, the selected item highlighted and
// disabled items greyed; a pull-down has a raised edge.
#include "control_paint.h"
#include "menu_class.h"

namespace os2pm::menu {

namespace {

// Pull-down items keep this many pixels free at the left for the check mark; their text and
// pictures start right after it. Action bar items leave out both areas.
constexpr LONG kCheckArea = 16;
constexpr LONG kArrowArea = 16;

struct Colors {
  LONG face, text, hiliteFace, hiliteText, disabledText, light, dark;
};

Colors ColorsOf(HWND menu) {
  return Colors{
      ControlColor(menu, PP_MENUBACKGROUNDCOLOR, PP_MENUBACKGROUNDCOLORINDEX, SYSCLR_MENU),
      ControlColor(menu, PP_MENUFOREGROUNDCOLOR, PP_MENUFOREGROUNDCOLORINDEX, SYSCLR_MENUTEXT),
      ControlColor(menu, PP_MENUHILITEBGNDCOLOR, PP_MENUHILITEBGNDCOLORINDEX,
                   SYSCLR_MENUHILITEBGND),
      ControlColor(menu, PP_MENUHILITEFGNDCOLOR, PP_MENUHILITEFGNDCOLORINDEX, SYSCLR_MENUHILITE),
      ControlColor(menu, PP_MENUDISABLEDFGNDCOLOR, PP_MENUDISABLEDFGNDCOLORINDEX,
                   SYSCLR_MENUDISABLEDTEXT),
      SysColor(SYSCLR_BUTTONLIGHT),
      SysColor(SYSCLR_BUTTONDARK),
  };
}

// A system picture centred vertically at x (left edge) in the rectangle.
void DrawSysBitmap(HPS hps, ULONG id, LONG x, const RECTL& r, LONG fore, LONG back) {
  const HBITMAP hbm = WinGetSysBitmap(HWND_DESKTOP, id);
  if (hbm == NULLHANDLE) return;
  BITMAPINFOHEADER2 info{};
  info.cbFix = sizeof info;
  GpiQueryBitmapParameters(hbm, &info);
  // Window y grows upwards, so the offset counts from yBottom: a picture 12 high in a cell from 10
  // to 30 lands at 10 + (20 - 12) / 2 = 14. The cast keeps the subtraction signed, so a picture
  // taller than the cell gets a small negative offset and not a huge one.
  const POINTL at{x, r.yBottom + (r.yTop - r.yBottom - LONG(info.cy)) / 2};
  WinDrawBitmap(hps, hbm, nullptr, &at, fore, back, DBM_IMAGEATTRS);
}

// The submenu's arrow pointing right, in the item's text colour.
void DrawArrow(HPS hps, const RECTL& r, LONG rgb) {
  const LONG x = r.xRight - kArrowArea + 5;
  const LONG middle = (r.yBottom + r.yTop) / 2;
  // Four one-pixel columns, 7, 5, 3 and 1 high around the middle, make the triangle; they run from
  // xRight - 11 to xRight - 8.
  for (LONG i = 0; i < 4; ++i)
    FillRect(hps, RECTL{x + i, middle - 3 + i, x + i + 1, middle + 4 - i}, rgb);
}

void DrawSeparator(HPS hps, const RECTL& r, const Colors& c) {
  const LONG y = (r.yBottom + r.yTop) / 2;
  FillRect(hps, RECTL{r.xLeft + 2, y, r.xRight - 2, y + 1}, c.dark);
  FillRect(hps, RECTL{r.xLeft + 2, y - 1, r.xRight - 2, y}, c.light);
}

void DrawPicture(HPS hps, const MenuItemData& item, const RECTL& r, bool selected, bool bar,
                 const Colors& c) {
  BITMAPINFOHEADER2 info{};
  info.cbFix = sizeof info;
  if (item.hItem == 0 || !GpiQueryBitmapParameters(item.hItem, &info)) return;
  // A picture without a usable size cannot be stretched, so it falls through to the unscaled
  // drawing below.
  if (bar && info.cx > 0 && info.cy > 0) {
    // A picture of an action bar fills its cell, pressed in while selected.
    const RECTL cell = selected ? RECTL{r.xLeft + 1, r.yBottom, r.xRight, r.yTop - 1} : r;
    // With DBM_STRETCH the destination is read as a whole rectangle, though the parameter is a
    // POINTL pointer; hence the cast.
    WinDrawBitmap(hps, item.hItem, nullptr, reinterpret_cast<const POINTL*>(&cell), c.text, c.face,
                  DBM_STRETCH | DBM_IMAGEATTRS);
    // The edge comes after the picture, which would otherwise paint over it. The colours are
    // swapped against those of the raised edge in Paint, so the cell looks sunken.
    if (selected) Frame3D(hps, r, c.dark, c.light);
    return;
  }
  const POINTL at{r.xLeft + kCheckArea, r.yBottom + (r.yTop - r.yBottom - LONG(info.cy)) / 2};
  WinDrawBitmap(hps, item.hItem, nullptr, &at, c.text, c.face, DBM_IMAGEATTRS);
}

void DrawText(HPS hps, const MenuItemData& item, const RECTL& r, bool bar, LONG fore, LONG back) {
  // "Open\tCtrl+O" gives the text "Open" and the accelerator "Ctrl+O". Without a tab, find gives
  // npos and substr takes the whole string. An action bar drops the part after the tab.
  const size_t tab = item.text.find('\t');
  const std::string text = item.text.substr(0, tab);
  const ULONG flags = DT_VCENTER | DT_MNEMONIC;
  if (bar) {
    RECTL box = r;
    WinDrawText(hps, -1, text.c_str(), &box, fore, back, DT_CENTER | flags);
    return;
  }
  RECTL box{r.xLeft + kCheckArea, r.yBottom, r.xRight - kArrowArea, r.yTop};
  WinDrawText(hps, -1, text.c_str(), &box, fore, back, DT_LEFT | flags);
  if (tab != std::string::npos) {
    const std::string accel = item.text.substr(tab + 1);
    box = RECTL{r.xLeft + kCheckArea, r.yBottom, r.xRight - kArrowArea, r.yTop};
    WinDrawText(hps, -1, accel.c_str(), &box, fore, back, DT_RIGHT | flags);
  }
}

void DrawItem(HPS hps, const MenuItemData& item, const RECTL& r, bool selected, bool bar,
              const Colors& c) {
  // Separators return before the attributes are looked at, so being checked, framed or disabled
  // has no effect on them; in an action bar they leave blank space.
  if (item.style & MIS_SEPARATOR) {
    if (!bar) DrawSeparator(hps, r, c);
    return;
  }
  const bool disabled = (item.attribute & MIA_DISABLED) != 0;
  // Picture items get no highlight fill; DrawPicture shows their selection in an action bar by
  // sinking the cell.
  const bool hilite = (selected || (item.attribute & MIA_HILITED)) && !(item.style & MIS_BITMAP);
  const LONG back = hilite ? c.hiliteFace : c.face;
  // Disabled wins over highlighted: a selected disabled item has the highlight background but grey
  // text.
  const LONG fore = disabled ? c.disabledText : hilite ? c.hiliteText : c.text;
  if (hilite) FillRect(hps, r, back);
  if (item.style & MIS_BITMAP) {
    DrawPicture(hps, item, r, selected, bar, c);
  } else {
    DrawText(hps, item, r, bar, fore, back);
  }
  if (!bar && (item.attribute & MIA_CHECKED))
    DrawSysBitmap(hps, SBMP_MENUCHECK, r.xLeft + 2, r, fore, back);
  if (!bar && item.submenu != NULLHANDLE) DrawArrow(hps, r, fore);
  // Drawn last so that neither the fill nor the picture covers the frame.
  if (item.attribute & MIA_FRAMED) FrameRect(hps, r, fore);
}

}  // namespace

// Paints back to front: the face over the whole window, the edge of a pull-down, then the items.
// DrawItem relies on the face being there and fills just highlighted cells.
void Paint(HWND menu) {
  PaintScope paint(menu);
  const HPS hps = paint.hps();
  if (hps == NULLHANDLE) return;
  const Colors c = ColorsOf(menu);
  const bool bar = IsActionBar(menu);
  FillRect(hps, paint.bounds(), c.face);
  if (!bar) {
    Frame3D(hps, paint.bounds(), c.light, c.dark);
    Frame3D(hps, Inset(paint.bounds(), 1, 1), c.light, c.dark);
  }
  const std::vector<MenuItemData> items = ItemsOf(menu);
  const Geometry g = Measure(menu);
  const auto state = StateOf(menu);
  const int selected = state ? state->selected : -1;
  // Items and geometry come from two separate calls and may differ in length, so the loop stops at
  // the shorter. A menu without state has selected -1, which matches no index.
  for (size_t i = 0; i < items.size() && i < g.items.size(); ++i)
    DrawItem(hps, items[i], g.items[i], static_cast<int>(i) == selected, bar, c);
}

}  // namespace os2pm::menu
