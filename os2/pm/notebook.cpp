// The notebook class (WC_NOTEBOOK): pages in order, each with an optional major or minor
// tab, a status line text, application data and a page window, which the notebook makes
// its child and shows, sized to the page, while its page is on top. Pages turn by a click
// on a tab or a page button, by Alt+PageUp/PageDown (any page), Ctrl+PageUp/PageDown
// (major tabs) and, with the focus on the tabs, the arrow keys; the owner hears of each
// turn (BKN_PAGESELECTEDPENDING, which may refuse it, then BKN_PAGESELECTED).
#include <algorithm>
#include <cstring>

#include "control_paint.h"
#include "dialog.h"
#include "notebook.h"

namespace os2pm {

namespace {

using notebook::Page;
using notebook::State;

// Callers hold their own reference, so the state outlives a notification in which the owner
// destroys the notebook. Null when the window has no state.
std::shared_ptr<State> StateOf(HWND hwnd) { return ClassState<State>(hwnd); }

USHORT IdOf(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }

// The message is sent, not posted: the owner may insert, delete or turn pages before this returns.
// Code after a call must look pages up again and not rely on older Page pointers or indexes.
void Notify(HWND hwnd, USHORT code, MPARAM mp2) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (owner != NULLHANDLE) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(IdOf(hwnd), code), mp2);
}

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Computed afresh from the present size, style and pages, so placing windows and testing mouse
// clicks work from the same geometry without a cache to invalidate.
notebook::Layout CurrentLayout(HWND hwnd, const State& s) {
  RECTL bounds;
  WinQueryWindowRect(hwnd, &bounds);
  return notebook::ComputeLayout(s, StyleOf(hwnd), bounds, notebook::TextHeight(hwnd));
}

// Puts the top page's window on the page: sized to it with BKA_AUTOPAGESIZE, else with
// its own size at the page's upper left.
void PlaceTopWindow(HWND hwnd, State& s) {
  Page* page = notebook::Find(s, s.top);
  // Covers an empty notebook, whose top is 0, as well as a page that has no window yet.
  if (page == nullptr || page->window == NULLHANDLE) return;
  const RECTL r = CurrentLayout(hwnd, s).page;
  const HWND window = page->window;
  if (page->style & BKA_AUTOPAGESIZE) {
    WinSetWindowPos(window, HWND_TOP, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                    SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
  } else {
    SWP swp{};
    WinQueryWindowPos(window, &swp);
    // Coordinates grow upwards, so the window's height is taken off the page's top: 300 less 120
    // puts it at 180. Without SWP_SIZE the zero sizes are ignored.
    WinSetWindowPos(window, HWND_TOP, r.xLeft, r.yTop - swp.cy, 0, 0,
                    SWP_MOVE | SWP_ZORDER | SWP_SHOW);
  }
}

void HideWindowOf(State& s, ULONG id) {
  if (const Page* page = notebook::Find(s, id); page != nullptr && page->window != NULLHANDLE)
    WinShowWindow(page->window, FALSE);
}

// Turns to the page; the owner may refuse while the turn is pending.
bool TurnTo(HWND hwnd, ULONG id) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || notebook::IndexOf(*s, id) < 0) return false;
  // Turning to the page already on top succeeds without telling the owner.
  if (id == s->top) return true;
  PAGESELECTNOTIFY pending{hwnd, s->top, id};
  Notify(hwnd, BKN_PAGESELECTEDPENDING, MPFROMP(&pending));
  // The owner refuses by setting the new id to 0; another id put there is not followed. It may
  // also have deleted the page while handling the message, so the id is looked up a second time.
  if (pending.ulPageIdNew == 0 || notebook::IndexOf(*s, id) < 0) return false;
  // Read after the pending notification, since the owner may have turned the notebook itself
  // meanwhile.
  const ULONG previous = s->top;
  HideWindowOf(*s, previous);
  s->top = id;
  PlaceTopWindow(hwnd, *s);
  Redraw(hwnd);
  PAGESELECTNOTIFY selected{hwnd, previous, id};
  Notify(hwnd, BKN_PAGESELECTED, MPFROMP(&selected));
  return true;
}

// Returns the id of the new page, or 0 if it could not be inserted.
MRESULT InsertPage(HWND hwnd, ULONG relativeId, USHORT style, USHORT order) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return MRFROMLONG(0);
  const int at = notebook::InsertionIndex(*s, relativeId, order);
  // Id 0 means no page, so once the counter has wrapped round to 0 no more pages are accepted and
  // no id is given out twice.
  if (at < 0 || s->nextId == 0) return MRFROMLONG(0);
  Page page;
  page.id = s->nextId++;
  // Other bits of the style word are dropped and do not show up in BKM_QUERYPAGESTYLE.
  page.style = style & (BKA_MAJOR | BKA_MINOR | BKA_STATUSTEXTON | BKA_AUTOPAGESIZE);
  // Inserting may move the pages in memory, so Page pointers from before this line are no longer
  // valid.
  s->pages.insert(s->pages.begin() + at, page);
  Redraw(hwnd);
  if (s->top == 0) {
    // The first page comes on top by itself.
    s->top = page.id;
    // The previous id is 0, as there was no top page. The new page has no window yet, so there is
    // nothing to place.
    PAGESELECTNOTIFY selected{hwnd, 0, page.id};
    Notify(hwnd, BKN_PAGESELECTED, MPFROMP(&selected));
  }
  return MRFROMLONG(page.id);
}

// Removes the pages first and tells the owner afterwards, so that its handler sees a notebook that
// is already consistent.
MRESULT DeletePage(HWND hwnd, ULONG id, USHORT flags) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return MRFROMLONG(FALSE);
  const auto [first, last] = notebook::DeletionRange(*s, id, flags);
  // Deleting all pages of an empty notebook succeeds; any other empty range is a failure.
  if (first >= last) return MRFROMLONG(flags & BKA_ALL ? TRUE : FALSE);
  const int topIndex = notebook::IndexOf(*s, s->top);
  // Has to be settled before the erase, which shifts the indexes.
  const bool topGoes = topIndex >= first && topIndex < last;
  // The copies keep window, data and bitmap for the notifications, and the owner may change the
  // page list while they are being sent.
  std::vector<Page> gone(s->pages.begin() + first, s->pages.begin() + last);
  s->pages.erase(s->pages.begin() + first, s->pages.begin() + last);
  if (topGoes) {
    // The page after the deleted ones comes on top, else the one before.
    const size_t n = s->pages.size();
    // After the erase, index first holds the page that followed. Of five pages, deleting indexes 1
    // and 2 leaves the old index 3 at 1; deleting 3 and 4 leaves three pages, so min(3, 2) picks
    // the one before.
    s->top = n == 0 ? 0 : s->pages[std::min(size_t(first), n - 1)].id;
  }
  for (const Page& page : gone) {
    // Page windows are hidden but not destroyed; BKN_PAGEDELETED hands their handles to the owner.
    if (page.window != NULLHANDLE) WinShowWindow(page.window, FALSE);
  }
  Redraw(hwnd);
  for (const Page& page : gone) {
    DELETENOTIFY deleted{hwnd, page.window, page.data, page.bitmap};
    Notify(hwnd, BKN_PAGEDELETED, MPFROMP(&deleted));
  }
  // The top is tested again because the owner may have emptied the notebook during the
  // notifications. No pending message is sent, and the previous id is 0 since that page is gone.
  if (topGoes && s->top != 0) {
    PlaceTopWindow(hwnd, *s);
    PAGESELECTNOTIFY selected{hwnd, 0, s->top};
    Notify(hwnd, BKN_PAGESELECTED, MPFROMP(&selected));
  }
  return MRFROMLONG(TRUE);
}

MRESULT SetPageWindow(HWND hwnd, ULONG id, HWND window) {
  const auto s = StateOf(hwnd);
  Page* page = s ? notebook::Find(*s, id) : nullptr;
  // Refuses the notebook itself, handles that are no window, and a window that contains the
  // notebook, which would make the parent chain a loop. NULLHANDLE is allowed and detaches the
  // page's window.
  if (page == nullptr || window == hwnd ||
      (window != NULLHANDLE && (!WinIsWindow(NULLHANDLE, window) || WinIsChild(hwnd, window))))
    return MRFROMLONG(FALSE);
  const HWND old = page->window;
  page->window = window;
  if (old != NULLHANDLE && old != window) WinShowWindow(old, FALSE);
  if (window != NULLHANDLE) {
    // Hidden before it changes parent, so it does not appear at its old position inside the
    // notebook. PlaceTopWindow shows it if its page is on top; otherwise it waits for TurnTo.
    WinShowWindow(window, FALSE);
    WinSetParent(window, hwnd, FALSE);
    if (id == s->top) PlaceTopWindow(hwnd, *s);
  }
  return MRFROMLONG(TRUE);
}

// Sets the tab text or the status line, as the flag says; a null text clears it.
MRESULT SetText(HWND hwnd, ULONG id, PCSZ text, bool tab) {
  const auto s = StateOf(hwnd);
  Page* page = s ? notebook::Find(*s, id) : nullptr;
  if (page == nullptr) return MRFROMLONG(FALSE);
  (tab ? page->tab : page->status) = text != nullptr ? text : "";
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT QueryText(HWND hwnd, ULONG id, BOOKTEXT* out, bool tab) {
  const auto s = StateOf(hwnd);
  const Page* page = s ? notebook::Find(*s, id) : nullptr;
  if (page == nullptr || out == nullptr) return MRFROMLONG(BOOKERR_INVALID_PARAMETERS);
  const std::string& text = tab ? page->tab : page->status;
  // Without a buffer the full length is returned, so that a caller can ask first and allocate
  // length + 1 bytes.
  if (out->pString == nullptr || out->textLen == 0) return MRFROMLONG(LONG(text.size()));
  // One byte is kept for the terminator: a text of 10 characters with textLen 5 copies 4 and
  // returns 4.
  const size_t n = std::min<size_t>(text.size(), out->textLen - 1);
  std::memcpy(out->pString, text.data(), n);
  out->pString[n] = '\0';
  return MRFROMLONG(LONG(n));
}

// The attribute is compared as a whole, so a call sets one kind of size. Tab and button sizes can
// change the page area, hence the top window is placed again.
MRESULT SetDimensions(HWND hwnd, USHORT cx, USHORT cy, USHORT which) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || cx == 0 || cy == 0) return MRFROMLONG(FALSE);
  SIZEL* target = which == BKA_MAJORTAB     ? &s->majorTab
                  : which == BKA_MINORTAB   ? &s->minorTab
                  : which == BKA_PAGEBUTTON ? &s->pageButton
                                            : nullptr;
  if (target == nullptr) return MRFROMLONG(FALSE);
  *target = SIZEL{cx, cy};
  PlaceTopWindow(hwnd, *s);
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT SetColors(HWND hwnd, LONG color, USHORT which) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || which < BKA_BACKGROUNDPAGECOLORINDEX || which > BKA_FOREGROUNDMINORCOLOR)
    return MRFROMLONG(FALSE);
  // The odd attributes give a colour index; only the system colours are indexes here.
  const bool index = (which % 2) == 1;
  // The system colours are negative numbers, from SYSCLR_SHADOWHILITEBGND up to SYSCLR_HELPHILITE.
  if (index && (color > SYSCLR_HELPHILITE || color < SYSCLR_SHADOWHILITEBGND))
    return MRFROMLONG(FALSE);
  const LONG rgb = index ? SysColor(color) : (color & 0x00FFFFFF);
  // The attributes come in pairs, index form then RGB form, in the order of these slots: 1 and 2
  // give slot 0, 9 and 10 give slot 4. The range test above keeps the index within the array.
  LONG* slots[] = {&s->colors.page, &s->colors.majorBack, &s->colors.minorBack,
                   &s->colors.majorFore, &s->colors.minorFore};
  *slots[(which - 1) / 2] = rgb;
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

// The page rectangle of a notebook rectangle (fPage TRUE), or the other way round.
MRESULT CalcPageRect(HWND hwnd, RECTL* r, bool toPage) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || r == nullptr) return MRFROMLONG(FALSE);
  const ULONG style = StyleOf(hwnd);
  const LONG text = notebook::TextHeight(hwnd);
  if (toPage) {
    *r = notebook::ComputeLayout(*s, style, *r, text).page;
    return MRFROMLONG(TRUE);
  }
  // The margins are the same whatever the size: measure them on a large notebook.
  const RECTL probe{0, 0, 4000, 4000};
  // If the page spans 10 to 3920 of the 4000 pels, the margins are 10 and 80, and a page from 100
  // to 300 needs a notebook from 90 to 380.
  const RECTL page = notebook::ComputeLayout(*s, style, probe, text).page;
  *r = RECTL{r->xLeft - page.xLeft, r->yBottom - page.yBottom,
             r->xRight + (probe.xRight - page.xRight), r->yTop + (probe.yTop - page.yTop)};
  return MRFROMLONG(TRUE);
}

// The right and top edges lie outside, so rectangles that touch do not share a pel.
bool Inside(const RECTL& r, LONG x, LONG y) {
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

// The page next to the top one (direction -1 or 1) that matches the style filter.
ULONG Neighbour(const State& s, int direction, USHORT style) {
  // Values that are not positive, for no such page or an error, become 0, which the callers take
  // as nowhere to turn.
  const LONG id = notebook::QueryPageId(s, s.top, direction > 0 ? BKA_NEXT : BKA_PREV, style);
  return id > 0 ? ULONG(id) : 0;
}

// A page that carries a tab, for the arrow keys on the tabs.
ULONG NeighbourTab(const State& s, int direction) {
  return Neighbour(s, direction, BKA_MAJOR | BKA_MINOR);
}

MRESULT MouseDown(HWND hwnd, MPARAM mp1) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || !WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  // The cast to SHORT keeps the sign of the coordinates, which can be negative.
  const LONG x = SHORT(SHORT1FROMMP(mp1));
  const LONG y = SHORT(SHORT2FROMMP(mp1));
  const notebook::Layout l = CurrentLayout(hwnd, *s);
  for (const auto* tabs : {&l.majorTabs, &l.minorTabs}) {
    for (const notebook::Tab& t : *tabs) {
      if (!Inside(t.rect, x, y)) continue;
      // A click on a tab takes the focus, after which the arrow keys work on the tabs. The page
      // buttons below leave the focus alone.
      WinSetFocus(HWND_DESKTOP, hwnd);
      TurnTo(hwnd, s->pages[size_t(t.index)].id);
      // The layout was computed before the turn, in which the owner may have changed the pages, so
      // nothing more is tested against it.
      return MRFROMLONG(TRUE);
    }
  }
  for (int direction : {-1, 1}) {
    if (!Inside(direction < 0 ? l.previous : l.next, x, y)) continue;
    // The press is recorded and the mouse captured before the turn, so that MouseUp gets the
    // release even when the pointer has left the button. At the first or last page the press
    // counts but no page turns.
    s->pressedButton = direction;
    Redraw(hwnd);
    WinSetCapture(HWND_DESKTOP, hwnd);
    if (const ULONG id = Neighbour(*s, direction, 0)) TurnTo(hwnd, id);
    return MRFROMLONG(TRUE);
  }
  return MRFROMLONG(TRUE);
}

MRESULT MouseUp(HWND hwnd) {
  const auto s = StateOf(hwnd);
  // The capture is released only if a page button took it.
  if (s == nullptr || s->pressedButton == 0) return MRFROMLONG(TRUE);
  s->pressedButton = 0;
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

// Returns whether the key belongs to the notebook; the window procedure passes the others on to
// the default processing.
bool Key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if (!(fs & KC_VIRTUALKEY)) return false;
  const auto s = StateOf(hwnd);
  if (s == nullptr) return false;
  const USHORT vk = SHORT2FROMMP(mp2);
  const bool alt = (fs & KC_ALT) != 0;
  const bool ctrl = (fs & KC_CTRL) != 0;
  const bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
  ULONG target = 0;
  bool ours = false;
  if (vk == VK_PAGEUP || vk == VK_PAGEDOWN) {
    const int direction = vk == VK_PAGEDOWN ? 1 : -1;
    // The Alt and Ctrl forms do not ask for the focus, so they also serve keys that arrive from a
    // page's window. With both held the key is left alone, and plain page keys need the focus on
    // the notebook.
    if (alt && !ctrl) {
      ours = true;
      target = Neighbour(*s, direction, 0);
    } else if (ctrl && !alt) {
      ours = true;
      target = Neighbour(*s, direction, BKA_MAJOR);
    } else if (!alt && focused) {
      ours = true;
      target = Neighbour(*s, direction, 0);
    }
  } else if (focused && !alt && !ctrl &&
             (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN)) {
    ours = true;
    target = NeighbourTab(*s, vk == VK_RIGHT || vk == VK_DOWN ? 1 : -1);
  } else if (focused && !alt && !ctrl && (vk == VK_HOME || vk == VK_END)) {
    ours = true;
    // Home and End go to the first and last page of the whole notebook, with or without a tab.
    const LONG id = notebook::QueryPageId(*s, 0, vk == VK_HOME ? BKA_FIRST : BKA_LAST, 0);
    target = id > 0 ? ULONG(id) : 0;
  }
  if (!ours) return false;
  // The release of the key is taken too but turns nothing, which makes one turn per press. At
  // either end the target is 0 and the key is still used up.
  if (!(fs & KC_KEYUP) && target != 0) TurnTo(hwnd, target);
  return true;
}

// TRUE stops the creation of the window. The state is built before the lock is taken, so the
// kernel's mutex is held just for the lookup and the store.
MRESULT Create(HWND hwnd) {
  auto state = std::make_shared<State>();
  std::lock_guard lock(K().mutex);
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return MRFROMLONG(TRUE);
  w->classState = std::move(state);
  return MRFROMLONG(FALSE);
}

// Query messages on a page: its field, or BOOKERR_INVALID_PARAMETERS for a bad id.
template <class Field>
MRESULT QueryPage(HWND hwnd, ULONG id, Field field) {
  const auto s = StateOf(hwnd);
  // The callback gets the page itself and not a copy, so the messages that set data or a bitmap
  // use this path as well.
  Page* page = s ? notebook::Find(*s, id) : nullptr;
  return page == nullptr ? MRFROMLONG(BOOKERR_INVALID_PARAMETERS) : field(*page);
}

}  // namespace

MRESULT NotebookWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Read for every message, but it is a page id just for the messages that carry one;
  // BKM_SETDIMENSIONS, BKM_SETNOTEBOOKCOLORS and BKM_CALCPAGERECT unpack mp1 in their own way.
  const ULONG page = LONGFROMMP(mp1);
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd);
    case WM_PAINT:
      if (const auto s = StateOf(hwnd)) {
        notebook::Paint(hwnd, *s);
        return MRFROMLONG(0);
      }
      break;
    case WM_SIZE:
      if (const auto s = StateOf(hwnd)) {
        PlaceTopWindow(hwnd, *s);
        Redraw(hwnd);
        // Sent after the top window has been placed, so an owner that sizes page windows itself
        // can have the last word.
        Notify(hwnd, BKN_NEWPAGESIZE, MPFROMHWND(hwnd));
      }
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    // A quick second click arrives as a double click; treating it as a press turns a page for each
    // click on a page button.
    case WM_BUTTON1DBLCLK:
      return MouseDown(hwnd, mp1);
    case WM_BUTTON1UP:
      return MouseUp(hwnd);
    case WM_CHAR:
      if (Key(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_SETFOCUS:
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      Redraw(hwnd);
      // After the redraw is requested these messages still go through the default processing.
      break;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_TABONCLICK);
    case BKM_INSERTPAGE:
      return InsertPage(hwnd, page, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case BKM_DELETEPAGE:
      return DeletePage(hwnd, page, SHORT1FROMMP(mp2));
    case BKM_TURNTOPAGE:
      return MRFROMLONG(TurnTo(hwnd, page));
    case BKM_QUERYPAGEID: {
      const auto s = StateOf(hwnd);
      return MRFROMLONG(s ? notebook::QueryPageId(*s, page, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))
                          : BOOKERR_INVALID_PARAMETERS);
    }
    case BKM_QUERYPAGECOUNT: {
      const auto s = StateOf(hwnd);
      return MRFROMLONG(s ? notebook::CountPages(*s, page, SHORT1FROMMP(mp2))
                          : BOOKERR_INVALID_PARAMETERS);
    }
    case BKM_SETPAGEWINDOWHWND:
      return SetPageWindow(hwnd, page, HWNDFROMMP(mp2));
    case BKM_QUERYPAGEWINDOWHWND:
      return QueryPage(hwnd, page, [](Page& p) { return MRFROMLONG(p.window); });
    case BKM_SETPAGEDATA:
      return QueryPage(hwnd, page, [mp2](Page& p) {
        p.data = reinterpret_cast<ULONG_PTR>(mp2);
        return MRFROMLONG(TRUE);
      });
    case BKM_QUERYPAGEDATA:
      return QueryPage(hwnd, page, [](Page& p) { return MRESULT(p.data); });
    case BKM_QUERYPAGESTYLE:
      return QueryPage(hwnd, page, [](Page& p) { return MRFROMLONG(p.style); });
    case BKM_SETTABBITMAP:
      return QueryPage(hwnd, page, [hwnd, mp2](Page& p) {
        p.bitmap = LONGFROMMP(mp2);
        Redraw(hwnd);
        return MRFROMLONG(TRUE);
      });
    case BKM_QUERYTABBITMAP:
      return QueryPage(hwnd, page, [](Page& p) { return MRFROMLONG(p.bitmap); });
    case BKM_SETTABTEXT:
    case BKM_SETSTATUSLINETEXT:
      return SetText(hwnd, page, static_cast<PCSZ>(PVOIDFROMMP(mp2)), msg == BKM_SETTABTEXT);
    case BKM_QUERYTABTEXT:
    case BKM_QUERYSTATUSLINETEXT:
      return QueryText(hwnd, page, static_cast<BOOKTEXT*>(PVOIDFROMMP(mp2)),
                       msg == BKM_QUERYTABTEXT);
    case BKM_SETDIMENSIONS:
      return SetDimensions(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), SHORT1FROMMP(mp2));
    case BKM_SETNOTEBOOKCOLORS:
      return SetColors(hwnd, LONG(LONGFROMMP(mp1)), SHORT1FROMMP(mp2));
    case BKM_CALCPAGERECT:
      return CalcPageRect(hwnd, static_cast<RECTL*>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2) != 0);
    case BKM_INVALIDATETABS:
      Redraw(hwnd);
      return MRFROMLONG(TRUE);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
