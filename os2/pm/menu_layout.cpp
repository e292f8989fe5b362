// The geometry of a menu's items: one row across an action bar, columns of items down a
// pull-down or pop-up menu, measured in the menu's own font.
#include <algorithm>

#include "menu_class.h"

namespace os2pm::menu {

namespace {

constexpr LONG kBarPadX = 6;     // either side of an action bar item's text
constexpr LONG kBorder = 2;      // the raised edge round a pull-down
constexpr LONG kCheckArea = 16;  // left of a pull-down item's text: its check mark
constexpr LONG kArrowArea = 16;  // right of it: a submenu's arrow
constexpr LONG kAccelGap = 16;   // between the text and its accelerator text
constexpr LONG kItemPadY = 4;    // above and below a line of text
constexpr LONG kSeparatorCy = 6;

// Measures texts with a PS of the menu (its font), released at the end.
class Measurer {
 public:
  explicit Measurer(HWND menu) : hps_(WinGetPS(menu)) {
    FONTMETRICS fm{};
    if (hps_ != NULLHANDLE && GpiQueryFontMetrics(hps_, sizeof fm, &fm) && fm.lMaxBaselineExt > 0)
      lineCy_ = fm.lMaxBaselineExt;
  }
  ~Measurer() {
    if (hps_ != NULLHANDLE) WinReleasePS(hps_);
  }
  Measurer(const Measurer&) = delete;
  Measurer& operator=(const Measurer&) = delete;

  LONG Width(const std::string& text) const {
    if (text.empty() || hps_ == NULLHANDLE) return 0;
    RECTL r{0, 0, 0x7FFF, lineCy_};
    WinDrawText(hps_, static_cast<LONG>(text.size()), text.c_str(), &r, 0, 0,
                DT_LEFT | DT_BOTTOM | DT_MNEMONIC | DT_QUERYEXTENT);
    return r.xRight - r.xLeft;
  }
  LONG LineCy() const { return lineCy_; }

 private:
  HPS hps_;
  LONG lineCy_ = 14;
};

SIZEL BitmapSize(ULONG hbm) {
  BITMAPINFOHEADER2 info{};
  info.cbFix = sizeof info;
  if (hbm != 0 && GpiQueryBitmapParameters(hbm, &info)) return SIZEL{LONG(info.cx), LONG(info.cy)};
  return SIZEL{16, 16};
}

// The text before a tab and the accelerator text after it.
std::pair<std::string, std::string> SplitAtTab(const std::string& text) {
  const size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

bool PicturesOnly(const std::vector<MenuItemData>& items) {
  return !items.empty() && std::all_of(items.begin(), items.end(), [](const MenuItemData& i) {
    return (i.style & MIS_BITMAP) != 0;
  });
}

Geometry MeasureBar(HWND menu, const std::vector<MenuItemData>& items) {
  Geometry g;
  RECTL bounds{};
  WinQueryWindowRect(menu, &bounds);
  const LONG cy = bounds.yTop;
  if (PicturesOnly(items)) {
    const LONG count = static_cast<LONG>(items.size());
    const LONG cell = std::max<LONG>(1, bounds.xRight / count);
    for (LONG i = 0; i < count; ++i)
      g.items.push_back(RECTL{i * cell, 0, i == count - 1 ? bounds.xRight : (i + 1) * cell, cy});
    g.size = SIZEL{bounds.xRight, cy};
    return g;
  }
  const Measurer m(menu);
  LONG x = 0;
  for (const MenuItemData& item : items) {
    LONG cx = (item.style & MIS_BITMAP)      ? BitmapSize(item.hItem).cx
              : (item.style & MIS_SEPARATOR) ? 0
                                             : m.Width(SplitAtTab(item.text).first);
    cx += 2 * kBarPadX;
    g.items.push_back(RECTL{x, 0, x + cx, cy});
    x += cx;
  }
  g.size = SIZEL{x, cy > 0 ? cy : m.LineCy() + 2 * kItemPadY};
  return g;
}

Geometry MeasureColumns(HWND menu, const std::vector<MenuItemData>& items) {
  const Measurer m(menu);
  struct Cell {
    LONG cx, cy;
    size_t column;
  };
  std::vector<Cell> cells;
  std::vector<LONG> columnCx{0};
  std::vector<LONG> columnCy{0};
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItemData& item = items[i];
    if (i > 0 && (item.style & (MIS_BREAK | MIS_BREAKSEPARATOR))) {
      columnCx.push_back(0);
      columnCy.push_back(0);
    }
    LONG cx = 0, cy = 0;
    if (item.style & MIS_SEPARATOR) {
      cy = kSeparatorCy;
    } else if (item.style & MIS_BITMAP) {
      const SIZEL size = BitmapSize(item.hItem);
      cx = kCheckArea + size.cx + kArrowArea;
      cy = size.cy + kItemPadY;
    } else {
      const auto [text, accel] = SplitAtTab(item.text);
      cx = kCheckArea + m.Width(text) + (accel.empty() ? 0 : kAccelGap + m.Width(accel)) +
           kArrowArea;
      cy = m.LineCy() + kItemPadY;
    }
    const size_t column = columnCx.size() - 1;
    columnCx[column] = std::max(columnCx[column], cx);
    columnCy[column] += cy;
    cells.push_back(Cell{cx, cy, column});
  }
  Geometry g;
  const LONG height = *std::max_element(columnCy.begin(), columnCy.end());
  g.size.cy = height + 2 * kBorder;
  std::vector<LONG> columnX{kBorder};
  for (size_t c = 0; c + 1 < columnCx.size(); ++c) columnX.push_back(columnX.back() + columnCx[c]);
  g.size.cx = columnX.back() + columnCx.back() + kBorder;
  std::vector<LONG> top(columnCx.size(), g.size.cy - kBorder);
  for (const Cell& cell : cells) {
    const LONG x = columnX[cell.column];
    LONG& t = top[cell.column];
    g.items.push_back(RECTL{x, t - cell.cy, x + columnCx[cell.column], t});
    t -= cell.cy;
  }
  return g;
}

}  // namespace

Geometry Measure(HWND menu) {
  const std::vector<MenuItemData> items = ItemsOf(menu);
  return IsActionBar(menu) ? MeasureBar(menu, items) : MeasureColumns(menu, items);
}

int ItemAt(const Geometry& g, POINTL pt) {
  for (size_t i = 0; i < g.items.size(); ++i) {
    const RECTL& r = g.items[i];
    if (pt.x >= r.xLeft && pt.x < r.xRight && pt.y >= r.yBottom && pt.y < r.yTop)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace os2pm::menu
