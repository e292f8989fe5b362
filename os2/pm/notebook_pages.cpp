// The order of a notebook's pages: finding, counting, inserting and deleting by page id
// and by the BKA_ orders and styles.
#include "notebook.h"

namespace os2pm::notebook {

// Zero is refused before the search because it stands for no page, both in State::top and in
// requests. The search is linear, and the other functions here find a page by id through it.
int IndexOf(const State& s, ULONG id) {
  if (id == 0) return -1;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    if (s.pages[i].id == id) return int(i);
  }
  return -1;
}

// The pointer goes into State::pages, so inserting or deleting pages can invalidate it. Use it at
// once and do not store it.
Page* Find(State& s, ULONG id) {
  const int i = IndexOf(s, id);
  return i < 0 ? nullptr : &s.pages[size_t(i)];
}

// Other style bits in the filter are ignored. A filter with both kinds accepts a page that has
// either.
bool Matches(const Page& p, USHORT style) {
  const USHORT kinds = style & (BKA_MAJOR | BKA_MINOR);
  return kinds == 0 || (p.style & kinds) != 0;
}

LONG QueryPageId(const State& s, ULONG id, USHORT order, USHORT style) {
  const int n = int(s.pages.size());
  // Returns the first match from the start index in the given direction, or 0 when it runs off
  // either end. That covers an empty notebook, where BKA_LAST starts at -1.
  const auto scan = [&](int from, int step) -> LONG {
    for (int i = from; i >= 0 && i < n; i += step) {
      if (Matches(s.pages[size_t(i)], style)) return LONG(s.pages[size_t(i)].id);
    }
    return 0;
  };
  switch (order) {
    case BKA_TOP:
      return LONG(s.top);
    case BKA_FIRST:
      return scan(0, 1);
    case BKA_LAST:
      return scan(n - 1, -1);
    case BKA_NEXT:
    case BKA_PREV: {
      const int at = IndexOf(s, id);
      if (at < 0) return BOOKERR_INVALID_PARAMETERS;
      // Starts beside the given page, so the page itself is not returned.
      return order == BKA_NEXT ? scan(at + 1, 1) : scan(at - 1, -1);
    }
    default:
      return BOOKERR_INVALID_PARAMETERS;
  }
}

LONG CountPages(const State& s, ULONG id, USHORT kind) {
  int start = 0;
  if (id != 0) {
    start = IndexOf(s, id);
    if (start < 0) return BOOKERR_INVALID_PARAMETERS;
  }
  USHORT stopAt = 0;
  if (kind & BKA_MAJOR) stopAt = BKA_MAJOR;
  // A major page also ends a run of minor ones. BKA_END alone leaves stopAt at 0, which counts to
  // the end.
  if (kind & BKA_MINOR) stopAt = BKA_MAJOR | BKA_MINOR;
  if (stopAt == 0 && !(kind & BKA_END)) return BOOKERR_INVALID_PARAMETERS;
  LONG count = 0;
  for (size_t i = size_t(start); i < s.pages.size(); ++i) {
    // The starting page is counted whatever its kind. For major, minor, minor, major from the
    // first page, BKA_MAJOR gives 3 and BKA_MINOR gives 1.
    if (count > 0 && (s.pages[i].style & stopAt)) break;
    ++count;
  }
  return count;
}

int InsertionIndex(const State& s, ULONG relativeId, USHORT order) {
  switch (order) {
    case BKA_FIRST:
      return 0;
    case BKA_LAST:
      return int(s.pages.size());
    case BKA_NEXT:
    case BKA_PREV: {
      const int at = IndexOf(s, relativeId);
      if (at < 0) return -1;
      // The new page takes the relative page's own index for BKA_PREV, pushing that page back.
      // BKA_NEXT after the last page yields the size, a valid place to insert.
      return order == BKA_NEXT ? at + 1 : at;
    }
    default:
      return -1;
  }
}

std::pair<int, int> DeletionRange(const State& s, ULONG id, USHORT flags) {
  const int n = int(s.pages.size());
  // Tested before the id is looked up, so BKA_ALL works with any id.
  if (flags & BKA_ALL) return {0, n};
  const int at = IndexOf(s, id);
  if (at < 0) return {0, 0};
  if (flags & BKA_SINGLE) return {at, at + 1};
  if (flags & BKA_TAB) {
    // The page and those after it up to the next tab of its own rank or above.
    const USHORT rank = s.pages[size_t(at)].style;
    const USHORT stopAt = (rank & BKA_MAJOR)   ? BKA_MAJOR
                          : (rank & BKA_MINOR) ? BKA_MAJOR | BKA_MINOR
                                               : 0;
    // For major, minor, plain, minor, major, BKA_TAB on index 1 gives [1, 3) and on index 0 gives
    // [0, 4). A page of neither rank goes alone.
    int end = at + 1;
    if (stopAt != 0) {
      while (end < n && !(s.pages[size_t(end)].style & stopAt)) ++end;
    }
    return {at, end};
  }
  return {0, 0};
}

int SectionOf(const State& s, int index) {
  // Starts at the page itself, so a major page is its own section; a negative index gives -1.
  for (int i = index; i >= 0; --i) {
    if (s.pages[size_t(i)].style & BKA_MAJOR) return i;
  }
  return -1;
}

}  // namespace os2pm::notebook
