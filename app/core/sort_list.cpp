// The sort list's quicksort and its filling from a directory search.
#include "app/sort_list.h"

#include <cstring>
#include <new>
#include <utility>

#include "app/globals.h"
#include "app/trace_log.h"

namespace {

bool HasLetter(const GuiString& letters, char letter) {
  return !letters.isNothing() && std::strchr(letters.text(), letter) != nullptr;
}

ULONG SearchAttributes(const GuiString& letters) {
  ULONG attributes = FILE_ARCHIVED | FILE_READONLY;
  if (HasLetter(letters, 'S')) attributes |= FILE_SYSTEM;
  if (HasLetter(letters, 'H')) attributes |= FILE_HIDDEN;
  if (HasLetter(letters, 'D')) {
    attributes |= FILE_DIRECTORY;
    if (!HasLetter(letters, 'F')) attributes |= MUST_HAVE_DIRECTORY;
  }
  return attributes;
}

// Puts the name into the next slot, growing the list when it is full: false when memory
// is exhausted.
bool AppendEntry(GuiString name) {
  try {
    if (SortListCount < LONG(SortList.size()))
      SortList[size_t(SortListCount)] = std::move(name);
    else
      SortList.push_back(std::move(name));
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++SortListCount;
  return true;
}

// Moves the median of three entries, a quarter, a half and three quarters into the range,
// to the front, where the split takes it as its pivot. Input that is already in order, in
// reverse, or in the nearly ordered runs a split leaves behind, then divides evenly
// instead of one entry at a time.
void MedianToFront(LONG first, LONG last) {
  const LONG quarter = (last - first) / 4;
  const LONG indexes[3] = {first + quarter, first + (last - first) / 2, last - quarter};
  const GuiString a = GuiUCase(SortList[size_t(indexes[0])]);
  const GuiString b = GuiUCase(SortList[size_t(indexes[1])]);
  const GuiString c = GuiUCase(SortList[size_t(indexes[2])]);
  LONG median = indexes[0];
  if ((a <= b) == (b <= c))
    median = indexes[1];
  else if ((b <= c) == (c <= a))
    median = indexes[2];
  std::swap(SortList[size_t(first)], SortList[size_t(median)]);
}

}  // namespace

LONG QuickSortSplit(LONG first, LONG last) {
  const GuiString pivot = GuiUCase(SortList[size_t(first)]);
  LONG i = first;
  LONG j = last + 1;
  // The pivot sits at i throughout; a smaller entry moves in front of it, a greater one
  // goes to the back part that starts at j.
  for (LONG k = i + 1; k < j; k = i + 1) {
    if (GuiStringLessEqual(GuiUCase(SortList[size_t(k)]), pivot)) {
      std::swap(SortList[size_t(i)], SortList[size_t(k)]);
      ++i;
    } else {
      --j;
      std::swap(SortList[size_t(k)], SortList[size_t(j)]);
    }
  }
  return i;
}

void QuickSortList(LONG first, LONG last) {
  if (first < 0 || last >= LONG(SortList.size())) return;
  while (first < last) {
    if (last - first >= 2) MedianToFront(first, last);
    const LONG c = QuickSortSplit(first, last);
    if (c - first < last - c) {
      QuickSortList(first, c - 1);
      first = c + 1;
    } else {
      QuickSortList(c + 1, last);
      last = c - 1;
    }
  }
}

void Dir2SortList(const GuiString& pattern, const GuiString& letters) {
  TracedRoutine routine("Dir2SortList");
  LogCall(pattern, letters);
  SortListCount = 0;

  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 found{};
  ULONG count = 1;
  APIRET rc = DosFindFirst(pattern.isNothing() ? "" : pattern.text(), &handle,
                           SearchAttributes(letters), &found, sizeof found, &count, FIL_STANDARD);
  if (rc != NO_ERROR) return;
  while (rc == NO_ERROR) {
    const GuiString name = GuiTrim(
        GuiStringFromBuffer(found.achName, LONG(strnlen(found.achName, sizeof found.achName))));
    if (name != GuiString(".") && name != GuiString("..") && !AppendEntry(name)) break;
    count = 1;
    rc = DosFindNext(handle, &found, sizeof found, &count);
  }
  DosFindClose(handle);
}
