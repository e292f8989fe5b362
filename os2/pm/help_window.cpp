// The help window: a frame whose client shows a page (the panel's title and its laid-out
// text, links highlighted) above a bar of Back, Contents and Index buttons. Tab and
// Backtab pick a link, Enter or a click follows it, the arrow and page keys scroll,
// Esc puts the window away.
#include <algorithm>

#include "control_paint.h"
#include "help_layout.h"
#include "help_manager.h"
#include "os2.h"
#include "os2/host.h"

namespace os2pm::help {
namespace {

// Shows help pages in a frame window and turns keys, clicks and buttons into scrolling or into
// requests to the help instance. ShowPage makes the frame when needed and hands the page to
// SetPage, which resets the View and lays the page out. PanelWndProc works on that same View for
// every later message. Layout coordinates grow downwards from the top of the page while window
// coordinates grow upwards, so Paint and LinkAt convert between them with the scroll offset.
constexpr char kPanelClass[] = "Os2HelpPanel";
constexpr char kFont[] = "9.WarpSans";
constexpr LONG kBarHeight = 34;
constexpr LONG kButtonWidth = 80;
constexpr LONG kButtonHeight = 24;
// PlaceButtons works out each button's column from its id, so the ids must stay consecutive from
// 1.
constexpr USHORT kBackId = 1, kContentsId = 2, kIndexId = 3;

// The state of one client window, attached to it in WM_CREATE.
struct View {
  HWND instance = NULLHANDLE;
  bool showPanelId = false;
  Page page;
  // Pages to go back to, the latest at the end.
  std::vector<Page> history;
  Layout layout;
  // The width the layout was made for; -1 forces EnsureLayout to do it again.
  LONG laidWidth = -1;
  LONG scroll = 0;
  // Index into layout.links, so it means nothing once another page is laid out; -1 when no link is
  // picked.
  int selected = -1;
};

// The PS's font in one of the emphasis styles (a logical font per style, made as needed).
void UseStyle(HPS hps, uint8_t style) {
  if (style == os2help::kPlain) {
    GpiSetCharSet(hps, LCID_DEFAULT);
    return;
  }
  FATTRS fat{};
  fat.usRecordLength = sizeof fat;
  fat.fsSelection = USHORT(((style & os2help::kBold) ? FATTR_SEL_BOLD : 0) |
                           ((style & os2help::kItalic) ? FATTR_SEL_ITALIC : 0) |
                           ((style & os2help::kUnderline) ? FATTR_SEL_UNDERSCORE : 0));
  // The style value doubles as the font's local id, so each combination of emphasis has its own
  // and LCID_DEFAULT stays with plain text.
  GpiCreateLogFont(hps, nullptr, style, &fat);
  GpiSetCharSet(hps, style);
}

// Leaves the PS in the given style, so callers that draw or query metrics must choose the font
// again.
LONG TextWidth(HPS hps, const std::string& text, uint8_t style) {
  if (text.empty()) return 0;
  UseStyle(hps, style);
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(hps, LONG(text.size()), text.c_str(), TXTBOX_COUNT, box);
  // The concatenation point is where following text would start, so blanks count and neighbouring
  // runs meet exactly.
  return box[TXTBOX_CONCAT].x;
}

struct FontLines {
  LONG height = 16;
  LONG ascent = 12;
};

FontLines LinesOf(HPS hps) {
  GpiSetCharSet(hps, LCID_DEFAULT);
  FONTMETRICS fm{};
  // Without usable metrics the defaults of FontLines apply, which keeps the line height above
  // zero.
  if (!GpiQueryFontMetrics(hps, sizeof fm, &fm) || fm.lMaxBaselineExt <= 0) return {};
  return {fm.lMaxBaselineExt + 2, fm.lMaxAscender + 1};
}

std::shared_ptr<View> ViewOf(HWND client) { return ClassState<View>(client); }

// The client less the button bar at the bottom and the scroll bar strip at the right. Both edges
// are clamped, so a tiny window gives an empty area and not an inverted one.
RECTL TextArea(HWND client) {
  RECTL r{};
  WinQueryWindowRect(client, &r);
  r.yBottom = std::min(r.yTop, r.yBottom + kBarHeight);
  r.xRight = std::max(r.xLeft, r.xRight - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL));
  return r;
}

LONG AreaHeight(HWND client) {
  const RECTL a = TextArea(client);
  return a.yTop - a.yBottom;
}

// Lines depend on the width alone, so a change of height costs nothing here. Before the first page
// arrives there is nothing to lay out.
void EnsureLayout(HWND client, View& view) {
  const RECTL area = TextArea(client);
  const LONG width = area.xRight - area.xLeft;
  if (!view.page || width == view.laidWidth) return;
  const HPS hps = WinGetPS(client);
  Os2GpiSetFontByName(hps, kFont);
  const FontLines metrics = LinesOf(hps);
  // A copy, because the panel id is put before the title and the page itself is shared and const.
  os2help::Panel shown = *view.page;
  if (view.showPanelId && shown.res) shown.title = std::to_string(shown.res) + " " + shown.title;
  view.layout = LayOutPanel(
      shown, width, metrics.height,
      [hps](const std::string& text, uint8_t style) { return TextWidth(hps, text, style); });
  // The measuring function draws on this PS, so it is released only after LayOutPanel returns.
  WinReleasePS(hps);
  view.laidWidth = width;
}

// A page of 900 pels in an area of 400 gives 500; a page that fits gives 0, which keeps the range
// in ScrollTo valid.
LONG MaxScroll(HWND client, const View& view) {
  return std::max<LONG>(0, view.layout.height - AreaHeight(client));
}

void ScrollTo(HWND client, View& view, LONG y) {
  const LONG clamped = std::clamp<LONG>(y, 0, MaxScroll(client, view));
  if (clamped == view.scroll) return;
  view.scroll = clamped;
  WinInvalidateRect(client, nullptr, FALSE);
}

// Scrolls the selected link's first line into view.
void RevealSelection(HWND client, View& view) {
  for (const Line& line : view.layout.lines)
    for (const Run& run : line.runs)
      if (run.link == view.selected) {
        const LONG h = AreaHeight(client);
        // Scrolls no further than needed. With an area of 400, a line height of 18 and scroll 0, a
        // line at 500 ends at 518, so the page moves to 118.
        if (line.top < view.scroll)
          ScrollTo(client, view, line.top);
        else if (line.top + view.layout.lineHeight > view.scroll + h)
          ScrollTo(client, view, line.top + view.layout.lineHeight - h);
        return;
      }
}

void Follow(const View& view, int link) {
  if (link < 0 || link >= int(view.layout.links.size())) return;
  // Copied before sending: if handling the message shows another page, SetPage replaces the layout
  // this entry lives in.
  const LinkTarget target = view.layout.links[link];
  const HWND instance = view.instance;
  if (target.kind == os2help::LinkKind::kInform)
    WinSendMsg(instance, kHelpInformMessage, MPFROMSHORT(target.res), MPVOID);
  else
    WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(target.res), MPFROMSHORT(HM_RESOURCEID));
}

// The page must not be null. The old width, scroll and selection belong to the previous page, and
// laidWidth has to be reset before EnsureLayout, which would otherwise keep the old lines.
void SetPage(HWND client, View& view, Page page) {
  view.page = std::move(page);
  view.laidWidth = -1;
  view.scroll = 0;
  view.selected = -1;
  WinSetWindowText(client, view.page->title.c_str());
  EnsureLayout(client, view);
  WinInvalidateRect(client, nullptr, TRUE);
}

void Paint(HWND client, View& view) {
  EnsureLayout(client, view);
  PaintScope paint(client);
  const HPS hps = paint.hps();
  const RECTL& all = paint.bounds();
  const RECTL area = TextArea(client);
  FillRect(hps, RECTL{all.xLeft, all.yBottom, all.xRight, area.yBottom},
           SysColor(SYSCLR_DIALOGBACKGROUND));
  FillRect(hps, RECTL{all.xLeft, area.yBottom, all.xRight, area.yBottom + 1},
           SysColor(SYSCLR_BUTTONDARK));
  FillRect(hps, RECTL{area.xLeft, area.yBottom + 1, area.xRight, area.yTop},
           SysColor(SYSCLR_HELPBACKGROUND));
  Os2GpiSetFontByName(hps, kFont);
  const FontLines metrics = LinesOf(hps);
  const LONG text = SysColor(SYSCLR_HELPTEXT), hilite = SysColor(SYSCLR_HELPHILITE);
  const LONG back = SysColor(SYSCLR_HELPBACKGROUND);
  // The clip lasts until the matching restore, so half-visible lines cannot run into the button
  // bar, and the scroll bar can be drawn afterwards.
  GpiSavePS(hps);
  const RECTL clip{area.xLeft, area.yBottom + 1, area.xRight, area.yTop};
  GpiIntersectClipRectangle(hps, &clip);
  const LONG h = view.layout.lineHeight;
  // Only the lines in view are drawn.
  auto first = std::lower_bound(view.layout.lines.begin(), view.layout.lines.end(), view.scroll - h,
                                [](const Line& l, LONG y) { return l.top < y; });
  // Starting one line height above the scroll position catches a line cut by the top edge: with
  // scroll 100 and height 18, a line at 90 is still drawn. The binary search relies on ascending
  // tops.
  for (auto line = first;
       line != view.layout.lines.end() && line->top < view.scroll + AreaHeight(client); ++line) {
    // With the area's top at 500 and scroll 100, a line at 130 has its upper edge at 470.
    const LONG top = area.yTop - (line->top - view.scroll);
    for (const Run& run : line->runs) {
      // The test for a link is needed because plain runs carry -1, the same value as no selection.
      const bool selected = run.link >= 0 && run.link == view.selected;
      if (selected) FillRect(hps, RECTL{run.x, top - h, run.x + run.width, top}, hilite);
      GpiSetColor(hps, selected ? back : run.link >= 0 ? hilite : text);
      UseStyle(hps, run.link >= 0 ? uint8_t(run.style | os2help::kUnderline) : run.style);
      const POINTL at{run.x, top - metrics.ascent};
      GpiCharStringAt(hps, &at, LONG(run.text.size()), run.text.c_str());
    }
  }
  GpiRestorePS(hps, -1);
  // A scroll bar of the page's own along the right edge.
  const RECTL trough{area.xRight, area.yBottom + 1, all.xRight, area.yTop};
  FillRect(hps, trough, SysColor(SYSCLR_SCROLLBAR));
  // A positive maxScroll also means a positive page height, so neither division below can be by
  // zero.
  if (const LONG maxScroll = MaxScroll(client, view); maxScroll > 0) {
    const LONG troughH = trough.yTop - trough.yBottom;
    const LONG thumbH = std::max<LONG>(12, troughH * AreaHeight(client) / view.layout.height);
    // The thumb travels only the part of the trough it does not cover. With a trough of 400, a
    // thumb of 160 and scroll 300 of 600, it sits 240 * 300 / 600 = 120 below the top.
    const LONG thumbTop = trough.yTop - (troughH - thumbH) * view.scroll / maxScroll;
    const RECTL thumb{trough.xLeft, thumbTop - thumbH, trough.xRight, thumbTop};
    FillRect(hps, thumb, SysColor(SYSCLR_BUTTONMIDDLE));
    Frame3D(hps, thumb, SysColor(SYSCLR_BUTTONLIGHT), SysColor(SYSCLR_BUTTONDARK));
  }
}

// The link under a point of the client, or -1.
int LinkAt(HWND client, const View& view, POINTL pt) {
  const RECTL area = TextArea(client);
  if (pt.y < area.yBottom || pt.y >= area.yTop || pt.x >= area.xRight) return -1;
  // The reverse of the conversion in Paint. Points in the gaps between blocks match no line and
  // give -1.
  const LONG y = area.yTop - pt.y + view.scroll;
  for (const Line& line : view.layout.lines) {
    if (y < line.top || y >= line.top + view.layout.lineHeight) continue;
    for (const Run& run : line.runs)
      if (run.link >= 0 && pt.x >= run.x && pt.x < run.x + run.width) return run.link;
  }
  return -1;
}

void Click(HWND client, View& view, POINTL pt) {
  WinSetFocus(HWND_DESKTOP, client);
  const RECTL area = TextArea(client);
  if (pt.x >= area.xRight && pt.y >= area.yBottom) {
    // In the scroll bar: a page towards the pointer's side of the middle.
    const LONG page = AreaHeight(client) - view.layout.lineHeight;
    // Window y grows upwards, so a point below the middle has the smaller y and moves the page
    // forward.
    ScrollTo(client, view, view.scroll + (pt.y < (area.yBottom + area.yTop) / 2 ? page : -page));
    return;
  }
  const int link = LinkAt(client, view, pt);
  if (link >= 0) {
    // Set before following, because a new page resets the selection; the other way round would
    // mark a link on that new page.
    view.selected = link;
    Follow(view, link);
  }
}

// The page's scroll commands (the mouse wheel sends them).
void Scroll(HWND client, View& view, USHORT command) {
  const LONG line = view.layout.lineHeight;
  // One line of the old view stays visible: an area of 400 with lines of 18 moves by 382. A very
  // low window still moves by a whole line.
  const LONG page = std::max<LONG>(line, AreaHeight(client) - line);
  switch (command) {
    case SB_LINEUP:
      ScrollTo(client, view, view.scroll - line);
      break;
    case SB_LINEDOWN:
      ScrollTo(client, view, view.scroll + line);
      break;
    case SB_PAGEUP:
      ScrollTo(client, view, view.scroll - page);
      break;
    case SB_PAGEDOWN:
      ScrollTo(client, view, view.scroll + page);
      break;
    default:
      break;
  }
}

// Returns whether the key was used; anything else, key releases included, goes on to the default
// procedure.
bool Key(HWND client, View& view, USHORT flags, USHORT vk) {
  if (!(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP)) return false;
  const int links = int(view.layout.links.size());
  switch (vk) {
    case VK_ESC:
      WinShowWindow(WinQueryWindow(client, QW_PARENT), FALSE);
      return true;
    case VK_TAB:
    case VK_BACKTAB:
      // Also keeps the remainder below from dividing by zero.
      if (links == 0) return true;
      // From no selection, Tab picks the first link and Backtab the last. With three links, Tab
      // goes from 2 to 0 and Backtab from 0 to 2.
      view.selected = vk == VK_TAB ? (view.selected + 1) % links
                                   : (view.selected <= 0 ? links - 1 : view.selected - 1);
      RevealSelection(client, view);
      WinInvalidateRect(client, nullptr, FALSE);
      return true;
    case VK_NEWLINE:
    case VK_ENTER:
      Follow(view, view.selected);
      return true;
    case VK_BACKSPACE:
      // Posted as the Back button's own command, so both take the same path through Command.
      WinPostMsg(client, WM_COMMAND, MPFROMSHORT(kBackId), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return true;
    case VK_UP:
      Scroll(client, view, SB_LINEUP);
      return true;
    case VK_DOWN:
      Scroll(client, view, SB_LINEDOWN);
      return true;
    case VK_PAGEUP:
      Scroll(client, view, SB_PAGEUP);
      return true;
    case VK_PAGEDOWN:
      Scroll(client, view, SB_PAGEDOWN);
      return true;
    case VK_HOME:
      ScrollTo(client, view, 0);
      return true;
    case VK_END:
      ScrollTo(client, view, MaxScroll(client, view));
      return true;
    default:
      return false;
  }
}

void Command(HWND client, View& view, USHORT id) {
  switch (id) {
    case kBackId:
      if (!view.history.empty()) {
        Page previous = std::move(view.history.back());
        view.history.pop_back();
        // Goes to SetPage and not through ShowPage, which would put the page being left back on
        // the history.
        SetPage(client, view, std::move(previous));
      }
      break;
    case kContentsId:
      // The view holds no libraries, so the contents and index are asked of the instance.
      WinSendMsg(view.instance, HM_HELP_CONTENTS, MPVOID, MPVOID);
      break;
    case kIndexId:
      WinSendMsg(view.instance, HM_HELP_INDEX, MPVOID, MPVOID);
      break;
    default:
      break;
  }
}

// The buttons are created without size and get it here on WM_SIZE. Ids 1, 2 and 3 land at x 8, 94
// and 180.
void PlaceButtons(HWND client) {
  const LONG y = (kBarHeight - kButtonHeight) / 2;
  for (USHORT id : {kBackId, kContentsId, kIndexId})
    WinSetWindowPos(WinWindowFromID(client, id), HWND_TOP, 8 + (id - 1) * (kButtonWidth + 6), y,
                    kButtonWidth, kButtonHeight, SWP_MOVE | SWP_SIZE);
}

MRESULT PanelWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    {
      std::lock_guard lock(K().mutex);
      // The kernel lock covers only this assignment and is released before the buttons are
      // created, since creating windows sends messages.
      if (Window* w = FindWindow(hwnd)) w->classState = std::make_shared<View>();
    }
    const std::pair<USHORT, const char*> buttons[] = {
        {kBackId, "Back"}, {kContentsId, "Contents"}, {kIndexId, "Index"}};
    for (const auto& [id, text] : buttons)
      WinCreateWindow(hwnd, WC_BUTTON, text, WS_VISIBLE | BS_PUSHBUTTON | BS_NOPOINTERFOCUS, 0, 0,
                      0, 0, hwnd, HWND_TOP, id, nullptr, nullptr);
    return MRFROMLONG(FALSE);
  }
  // This reference keeps the View alive until the message is finished, even if the window is
  // destroyed meanwhile.
  const std::shared_ptr<View> view = ViewOf(hwnd);
  if (!view) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SIZE:
      PlaceButtons(hwnd);
      EnsureLayout(hwnd, *view);
      // A taller window or wider lines can shorten the scroll range, so the offset is clamped,
      // after the layout that decides the new range.
      view->scroll = std::min(view->scroll, MaxScroll(hwnd, *view));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_PAINT:
      Paint(hwnd, *view);
      return nullptr;
    case WM_CHAR:
      if (Key(hwnd, *view, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
      break;
    case WM_VSCROLL:
      Scroll(hwnd, *view, SHORT2FROMMP(mp2));
      return nullptr;
    case WM_BUTTON1DOWN:
      // The casts to SHORT keep the sign of coordinates outside the client.
      Click(hwnd, *view, POINTL{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))});
      return MRFROMLONG(TRUE);
    case WM_COMMAND:
      Command(hwnd, *view, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CLOSE:
      // Closing only hides the frame, so the page and history survive until DestroyHelpWindow.
      WinShowWindow(WinQueryWindow(hwnd, QW_PARENT), FALSE);
      return nullptr;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND ClientOf(const Instance& inst) {
  return inst.frame ? WinWindowFromID(inst.frame, FID_CLIENT) : NULLHANDLE;
}

HWND MakeWindow(Instance& inst) {
  WinRegisterClass(WinQueryAnchorBlock(inst.hwnd), kPanelClass, PanelWndProc, CS_SIZEREDRAW, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;
  HWND client = NULLHANDLE;
  // Created hidden and without a size; the placement below sends the first WM_SIZE, and ShowPage
  // makes it visible once it has a page.
  inst.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kPanelClass, inst.title.c_str(), 0,
                                  NULLHANDLE, 0, &client);
  if (!inst.frame) return NULLHANDLE;
  const LONG cx = 500, cy = 540;
  // On a 1024 by 768 screen this gives x 508 and y 114, near the right edge and centred in height.
  const LONG x = std::max<LONG>(0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - cx - 16);
  const LONG y = std::max<LONG>(0, (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - cy) / 2);
  WinSetWindowPos(inst.frame, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
  return client;
}

}  // namespace

void ShowPage(Instance& inst, Page page) {
  if (!page) return;
  // The frame may have been destroyed without DestroyHelpWindow, so a dead handle is dropped and a
  // new window made.
  if (inst.frame && !WinIsWindow(NULLHANDLE, inst.frame)) inst.frame = NULLHANDLE;
  const HWND client = inst.frame ? ClientOf(inst) : MakeWindow(inst);
  const std::shared_ptr<View> view = client ? ViewOf(client) : nullptr;
  if (!view) return;
  view->instance = inst.hwnd;
  view->showPanelId = inst.showPanelId;
  // Has to run before SetPage replaces the page. A page left in a hidden window is not added to
  // the history.
  if (view->page && WinIsWindowVisible(inst.frame)) view->history.push_back(view->page);
  SetPage(client, *view, std::move(page));
  WinSetWindowPos(inst.frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  WinSetFocus(HWND_DESKTOP, client);
}

void HideHelpWindow(const Instance& inst) {
  if (inst.frame) WinShowWindow(inst.frame, FALSE);
}

void DestroyHelpWindow(Instance& inst) {
  if (inst.frame) WinDestroyWindow(inst.frame);
  // Cleared so that the next ShowPage builds a new window.
  inst.frame = NULLHANDLE;
}

void RetitleHelpWindow(const Instance& inst) {
  if (inst.frame) WinSetWindowText(inst.frame, inst.title.c_str());
  if (const HWND client = ClientOf(inst))
    if (const auto view = ViewOf(client); view && view->showPanelId != inst.showPanelId) {
      view->showPanelId = inst.showPanelId;
      // The panel id is part of the laid-out title, so the next paint has to lay the page out
      // again although the width is the same.
      view->laidWidth = -1;
      WinInvalidateRect(client, nullptr, FALSE);
    }
}

}  // namespace os2pm::help
