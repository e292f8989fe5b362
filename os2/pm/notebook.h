// What the notebook files share: the pages of a notebook, their order and the layout of
// tabs, page, status line and page buttons.
#pragma once
#include <string>
#include <vector>

#include "kernel.h"
#include "os2/pmctls.h"

namespace os2pm::notebook {

struct Page {
  ULONG id = 0;
  USHORT style = 0;  // BKA_MAJOR, BKA_MINOR, BKA_STATUSTEXTON, BKA_AUTOPAGESIZE
  HWND window = NULLHANDLE;
  ULONG_PTR data = 0;
  std::string tab;
  std::string status;
  HBITMAP bitmap = NULLHANDLE;
};

// The colours BKM_SETNOTEBOOKCOLORS sets; -1 keeps the system colour.
struct Colors {
  LONG page = -1;
  LONG majorBack = -1;
  LONG minorBack = -1;
  LONG majorFore = -1;
  LONG minorFore = -1;
};

struct State {
  std::vector<Page> pages;  // in book order
  ULONG nextId = 1;         // page ids count up per notebook and are never reused
  ULONG top = 0;            // the page shown, 0 when empty
  SIZEL majorTab{80, 24};
  SIZEL minorTab{80, 24};
  SIZEL pageButton{21, 21};
  Colors colors;
  int pressedButton = 0;  // page button held by the mouse: -1 previous, 1 next
};

// Pages (notebook_pages.cpp). Indexes are into State::pages; -1 for none.
int IndexOf(const State& s, ULONG id);
Page* Find(State& s, ULONG id);
// Whether the page matches a BKM_QUERYPAGEID style filter (0: any page).
bool Matches(const Page& p, USHORT style);
// BKM_QUERYPAGEID: the page id, 0 for none, BOOKERR_INVALID_PARAMETERS for a bad request.
LONG QueryPageId(const State& s, ULONG id, USHORT order, USHORT style);
// BKM_QUERYPAGECOUNT from the page (0: the first) to the next page of the kind, or the end.
LONG CountPages(const State& s, ULONG id, USHORT kind);
// Where BKM_INSERTPAGE puts a new page, or -1 when the order or relative page is bad.
int InsertionIndex(const State& s, ULONG relativeId, USHORT order);
// The pages BKM_DELETEPAGE removes, as a range [first, last) of indexes; empty when bad.
std::pair<int, int> DeletionRange(const State& s, ULONG id, USHORT flags);
// The major page whose section holds the page (its minor tabs show), or -1.
int SectionOf(const State& s, int index);

// Layout (notebook_layout.cpp), in the coordinates of the rectangle given.
struct Tab {
  int index;  // the page
  RECTL rect;
};
struct Layout {
  RECTL book;            // the top page with its binding, without back pages and tabs
  RECTL page;            // where the page window goes
  RECTL status;          // the status line
  RECTL previous, next;  // the page buttons
  std::vector<Tab> majorTabs;
  std::vector<Tab> minorTabs;
  RECTL backPages;  // the page edges shown behind the top page
  RECTL binding;
};
Layout ComputeLayout(const State& s, ULONG style, const RECTL& bounds, LONG textHeight);
// The line height of the notebook's font.
LONG TextHeight(HWND hwnd);
void Paint(HWND hwnd, const State& s);

}  // namespace os2pm::notebook
