// Where a notebook puts its parts, and how it draws them: the top page on its binding
// with the edges of the back pages beside it, major tabs on the side the style names
// (the right unless told otherwise), the minor tabs of the top page's section along the
// next side, and at the foot of the page the status line and the page buttons.
#include <algorithm>

#include "control_paint.h"
#include "notebook.h"

namespace os2pm::notebook {

namespace {

// ComputeLayout holds this many pels back on two edges of the book, and Paint divides the same
// number into its three steps, so a change moves both the layout and the drawn edges.
constexpr LONG kBackPages = 6;  // room for the edges of the pages behind
// Pels taken from the book's width before the foot and the page window are placed. ComputeLayout
// picks this or kSpiralBind by BKS_SPIRALBIND.
constexpr LONG kSolidBind = 8;  // the binding strip at the page's inner edge
constexpr LONG kSpiralBind = 14;
constexpr LONG kTabGap = 2;

enum class Side { Right, Left, Top, Bottom };

// The tests run in the order left, top, bottom, so a style with several of these bits gets the
// first that matches. With none of them set the tabs go to the right.
Side MajorSide(ULONG style) {
  if (style & BKS_MAJORTABLEFT) return Side::Left;
  if (style & BKS_MAJORTABTOP) return Side::Top;
  if (style & BKS_MAJORTABBOTTOM) return Side::Bottom;
  return Side::Right;
}

// The indexes of the pages with a major tab, and of the minor tabs of the top's section.
std::vector<int> MajorPages(const State& s) {
  // The result holds indexes into State::pages in book order. They go stale as soon as pages are
  // inserted or deleted, so a layout must be computed again after such a change.
  std::vector<int> out;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    if (s.pages[i].style & BKA_MAJOR) out.push_back(int(i));
  }
  return out;
}

// Collects minor pages from just after the section's major page up to the next major page. With
// pages major, minor, minor, major and the third on top, the section is 0, the scan starts at 1
// and the result is {1, 2}.
std::vector<int> MinorPages(const State& s) {
  std::vector<int> out;
  const int top = IndexOf(s, s.top);
  if (top < 0) return out;
  const int section = SectionOf(s, top);
  // Without a major page before the top page the section is -1, and the scan starts at the first
  // page so that leading minor pages still get tabs.
  for (size_t i = size_t(section < 0 ? 0 : section + 1); i < s.pages.size(); ++i) {
    if (s.pages[i].style & BKA_MAJOR) break;
    if (s.pages[i].style & BKA_MINOR) out.push_back(int(i));
  }
  return out;
}

// Reflects a rectangle within x0..x1. The left and right edges swap roles, which keeps xLeft <=
// xRight: with x0 = 0 and x1 = 100, the span 10..30 becomes 70..90.
RECTL MirrorX(const RECTL& r, LONG x0, LONG x1) {
  return RECTL{x0 + x1 - r.xRight, r.yBottom, x0 + x1 - r.xLeft, r.yTop};
}

// The foot of the page (status line and page buttons) and the page window above it.
void PlaceFoot(Layout& l, const RECTL& area, SIZEL button, LONG textHeight) {
  // The foot is as tall as the larger of button and text with its margin, plus 4 pels of spacing.
  // A 21 pel button with a text height of 12 gives max(21, 16) + 4 = 25.
  const LONG footHeight = std::max(button.cy, textHeight + 4) + 4;
  const LONG y = area.yBottom + 2;
  // Coordinates grow upwards, so the foot starts at yBottom. The parts are placed from the right:
  // next, then previous against its left edge, then the status line in what remains, which is why
  // this order matters.
  l.next = RECTL{area.xRight - 2 - button.cx, y, area.xRight - 2, y + button.cy};
  l.previous = RECTL{l.next.xLeft - button.cx, y, l.next.xLeft, y + button.cy};
  l.status = RECTL{area.xLeft + 4, y, l.previous.xLeft - 4, y + footHeight - 4};
  l.page = RECTL{area.xLeft + 2, area.yBottom + footHeight, area.xRight - 2, area.yTop - 2};
  // In a small notebook the margins and the foot can exceed the area. The page window then shrinks
  // to zero height or width instead of getting a rectangle with its edges crossed.
  if (l.page.yTop < l.page.yBottom) l.page.yTop = l.page.yBottom;
  if (l.page.xRight < l.page.xLeft) l.page.xRight = l.page.xLeft;
}

}  // namespace

// Takes the sizes from the state and the placement from the style, and changes neither. Paint
// calls it afresh on each run, so a rectangle altered here moves what is drawn without any stored
// layout to update.
Layout ComputeLayout(const State& s, ULONG style, const RECTL& bounds, LONG textHeight) {
  Layout l{};
  const Side side = MajorSide(style);
  const LONG bind = (style & BKS_SPIRALBIND) ? kSpiralBind : kSolidBind;
  const std::vector<int> majors = MajorPages(s);
  const std::vector<int> minors = MinorPages(s);
  const LONG x0 = bounds.xLeft, y0 = bounds.yBottom, x1 = bounds.xRight, y1 = bounds.yTop;
  if (side == Side::Right || side == Side::Left) {
    // Laid out for tabs at the right; tabs at the left mirror it.
    const LONG column = s.majorTab.cx;
    // The minor tabs run along the bottom here, so their height sets the strip below the book,
    // while the width of the major tabs sets the column beside it.
    const LONG strip = s.minorTab.cy;
    // With bounds 0..400 by 0..300 and tabs of 80 by 24, the book is 0..314 by 30..300. The 6 pels
    // left free at the right and below are for the back pages.
    l.book = RECTL{x0, y0 + strip + kBackPages, x1 - column - kBackPages, y1};
    l.backPages = RECTL{x0 + kBackPages, y0 + strip, x1 - column, y1 - kBackPages};
    l.binding = RECTL{l.book.xLeft, l.book.yBottom, l.book.xLeft + bind, l.book.yTop};
    const RECTL area{l.binding.xRight, l.book.yBottom, l.book.xRight, l.book.yTop};
    PlaceFoot(l, area, s.pageButton, textHeight);
    // Major tabs stack downwards. With y1 = 300 and tabs 24 high, the first spans 268..292 and the
    // next starts its top at 266, after the gap.
    LONG top = y1 - kBackPages - 2;
    for (int index : majors) {
      l.majorTabs.push_back({index, RECTL{x1 - column, top - s.majorTab.cy, x1, top}});
      top -= s.majorTab.cy + kTabGap;
    }
    LONG left = area.xLeft;
    for (int index : minors) {
      l.minorTabs.push_back({index, RECTL{left, y0, left + s.minorTab.cx, y0 + strip}});
      left += s.minorTab.cx + kTabGap;
    }
    if (side == Side::Left) {
      // The page buttons are missing from this list because they need more than a mirror, as done
      // below.
      for (RECTL* r : {&l.book, &l.backPages, &l.binding, &l.status, &l.page})
        *r = MirrorX(*r, x0, x1);
      // Mirroring alone would put the next button to the left of the previous one. Each therefore
      // takes the other's mirrored place: with bounds 0..100, next at 70..90 and previous at
      // 50..70 become previous at 10..30 and next at 30..50. The first result is kept in a local
      // because l.previous is overwritten before l.next is set.
      const RECTL next = MirrorX(l.previous, x0, x1);
      l.previous = MirrorX(l.next, x0, x1);
      l.next = next;
      for (Tab& t : l.majorTabs) t.rect = MirrorX(t.rect, x0, x1);
      for (Tab& t : l.minorTabs) t.rect = MirrorX(t.rect, x0, x1);
    }
    return l;
  }
  // Tabs along the top or the bottom; the minor tabs run down the right.
  const LONG row = s.majorTab.cy;
  const LONG column = s.minorTab.cx;
  const bool atTop = side == Side::Top;
  // The row of major tabs is taken from the top or the bottom of the book. With bounds 0..400 by
  // 0..300 and tabs of 80 by 24, the book spans 6..276 in height for tabs at the top and 30..300
  // for tabs at the bottom.
  l.book = atTop ? RECTL{x0, y0 + kBackPages, x1 - column - kBackPages, y1 - row}
                 : RECTL{x0, y0 + row + kBackPages, x1 - column - kBackPages, y1};
  // The same size as the book, moved right and down by kBackPages.
  l.backPages = RECTL{l.book.xLeft + kBackPages, l.book.yBottom - kBackPages,
                      l.book.xRight + kBackPages, l.book.yTop - kBackPages};
  l.binding = RECTL{l.book.xLeft, l.book.yBottom, l.book.xLeft + bind, l.book.yTop};
  const RECTL area{l.binding.xRight, l.book.yBottom, l.book.xRight, l.book.yTop};
  PlaceFoot(l, area, s.pageButton, textHeight);
  LONG left = area.xLeft;
  // The bottom edge of the tab row: against the upper bound for tabs at the top, against the lower
  // bound otherwise. The tabs start at area.xLeft, so they clear the binding.
  const LONG tabBottom = atTop ? y1 - row : y0;
  for (int index : majors) {
    l.majorTabs.push_back({index, RECTL{left, tabBottom, left + s.majorTab.cx, tabBottom + row}});
    left += s.majorTab.cx + kTabGap;
  }
  LONG top = l.book.yTop - 2;
  for (int index : minors) {
    l.minorTabs.push_back({index, RECTL{x1 - column, top - s.minorTab.cy, x1, top}});
    top -= s.minorTab.cy + kTabGap;
  }
  return l;
}

// Returns at least 1 when the metrics can be read, and 12 when there is no PS or the query fails.
// The PS is released before the result is looked at, so both outcomes give it back.
LONG TextHeight(HWND hwnd) {
  const HPS hps = WinGetPS(hwnd);
  if (hps == NULLHANDLE) return 12;
  FONTMETRICS fm{};
  const bool ok = GpiQueryFontMetrics(hps, sizeof fm, &fm) != FALSE;
  WinReleasePS(hps);
  return ok ? std::max<LONG>(fm.lMaxBaselineExt, 1) : 12;
}

namespace {

// Any negative value selects the system colour, not just the -1 that Colors starts with. Zero is a
// real colour, black, and is kept.
LONG Chosen(LONG set, LONG sysColor) { return set >= 0 ? set : SysColor(sysColor); }

// Centre is tested before right, and neither bit means left. The caller passes the pair of bits,
// so tabs and status text share this choice.
ULONG TextAlignment(ULONG style, ULONG center, ULONG right) {
  if (style & center) return DT_CENTER;
  if (style & right) return DT_RIGHT;
  return DT_LEFT;
}

void PaintTab(HPS hps, const Page& page, const RECTL& r, bool top, bool focus, LONG back, LONG fore,
              ULONG style) {
  const LONG light = SysColor(SYSCLR_BUTTONLIGHT);
  const LONG dark = SysColor(SYSCLR_BUTTONDARK);
  FillRect(hps, r, back);
  Frame3D(hps, r, light, dark);
  if (top) FrameRect(hps, Inset(r, 1, 1), light);
  RECTL text = Inset(r, 4, 2);
  if (page.bitmap != NULLHANDLE) {
    // With DBM_STRETCH, WinDrawBitmap reads a whole RECTL through the POINTL pointer, hence the
    // cast. Without that flag it would take just the lower left corner. A bitmap takes precedence
    // over the tab text.
    WinDrawBitmap(hps, page.bitmap, nullptr, reinterpret_cast<const POINTL*>(&text), fore, back,
                  DBM_STRETCH);
  } else if (!page.tab.empty()) {
    WinDrawText(
        hps, -1, page.tab.c_str(), &text, fore, back,
        TextAlignment(style, BKS_TABTEXTCENTER, BKS_TABTEXTRIGHT) | DT_VCENTER | DT_MNEMONIC);
  }
  if (focus) DottedFrame(hps, Inset(r, 2, 2), fore);
}

void PaintBinding(HPS hps, const RECTL& r, ULONG style) {
  const LONG dark = SysColor(SYSCLR_BUTTONDARK);
  if (!(style & BKS_SPIRALBIND)) {
    FillRect(hps, r, dark);
    return;
  }
  // Rings of the spiral, one every eight pels down the binding.
  GpiSetColor(hps, SysColor(SYSCLR_WINDOWTEXT));
  // Stops short of the lower end so that a ring is not drawn across it. For a binding from 80 to
  // 100 the rings start at y = 94 and 86, and 78 fails the test.
  for (LONG y = r.yTop - 6; y > r.yBottom + 2; y -= 8) {
    const POINTL from{r.xLeft, y};
    const POINTL to{r.xRight - 2, y + 2};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    const POINTL hole{r.xRight - 2, y + 1};
    GpiSetPel(hps, &hole);
  }
}

}  // namespace

void Paint(HWND hwnd, const State& s) {
  PaintScope paint(hwnd);
  const HPS hps = paint.hps();
  if (hps == NULLHANDLE) return;
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  // Computed before any drawing from the current bounds, style and font, so that the parts drawn
  // below agree with each other.
  const Layout l = ComputeLayout(s, style, paint.bounds(), TextHeight(hwnd));
  const LONG dialog =
      ControlColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
  const LONG pageColor = Chosen(s.colors.page, SYSCLR_PAGEBACKGROUND);
  const LONG fore =
      ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT);
  const LONG dark = SysColor(SYSCLR_BUTTONDARK);
  const LONG light = SysColor(SYSCLR_BUTTONLIGHT);
  FillRect(hps, paint.bounds(), dialog);
  // The back pages: page edges stepping out from under the top page.
  for (LONG k = 3; k >= 1; --k) {
    const LONG d = kBackPages * k / 3;
    const RECTL edge{l.book.xLeft + d, l.book.yBottom - d, l.book.xRight + d, l.book.yTop - d};
    FillRect(hps, edge, pageColor);
    FrameRect(hps, edge, dark);
  }
  FillRect(hps, l.book, pageColor);
  Frame3D(hps, l.book, light, dark);
  PaintBinding(hps, l.binding, style);
  const bool focus = WinQueryFocus(HWND_DESKTOP) == hwnd;
  const int topIndex = IndexOf(s, s.top);
  // The top page may be a minor or plain page. Its section's major tab is then drawn as top, while
  // the focus frame needs the tab's own page to be the top page.
  const int section = topIndex < 0 ? -1 : SectionOf(s, topIndex);
  for (const Tab& t : l.majorTabs) {
    const bool top = t.index == section;
    // The tab in front gets the page's colour so that it looks joined to the page. The indexes are
    // valid because the layout was made from this same state.
    PaintTab(hps, s.pages[size_t(t.index)], t.rect, top, focus && t.index == topIndex,
             top ? pageColor : Chosen(s.colors.majorBack, SYSCLR_BUTTONMIDDLE),
             Chosen(s.colors.majorFore, SYSCLR_WINDOWTEXT), style);
  }
  for (const Tab& t : l.minorTabs) {
    const bool top = t.index == topIndex;
    PaintTab(hps, s.pages[size_t(t.index)], t.rect, top, focus && top,
             top ? pageColor : Chosen(s.colors.minorBack, SYSCLR_BUTTONMIDDLE),
             Chosen(s.colors.minorFore, SYSCLR_WINDOWTEXT), style);
  }
  if (topIndex >= 0) {
    const Page& page = s.pages[size_t(topIndex)];
    // Both the style bit and a text are needed; a page with status text but without
    // BKA_STATUSTEXTON shows none.
    if ((page.style & BKA_STATUSTEXTON) && !page.status.empty()) {
      RECTL status = l.status;
      WinDrawText(hps, -1, page.status.c_str(), &status, fore, pageColor,
                  TextAlignment(style, BKS_STATUSTEXTCENTER, BKS_STATUSTEXTRIGHT) | DT_VCENTER);
    }
  }
  // An empty notebook has topIndex -1, which turns both buttons off. The cast is reached just when
  // topIndex is not negative, so the unsigned comparison holds.
  const bool hasPrevious = topIndex > 0;
  const bool hasNext = topIndex >= 0 && size_t(topIndex) + 1 < s.pages.size();
  ArrowButton(hps, l.previous, ArrowDirection::Left, s.pressedButton < 0, hasPrevious);
  ArrowButton(hps, l.next, ArrowDirection::Right, s.pressedButton > 0, hasNext);
}

}  // namespace os2pm::notebook
