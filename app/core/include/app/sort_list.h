// The sort list: SortList (globals.h) filled from slot 0 to SortListCount - 1 with
// directory listings or sort keys, and ordered in place without regard to letter case.
#pragma once
#include "gui/string.h"
#include "os2.h"

// Sorts SortList[first] to SortList[last] (both included) ascending by their upper-cased
// text. Entries equal apart from case end up in an order that depends on where they
// started. The recursion goes into the smaller part only, so its depth stays below
// log2 of the entry count whatever the input. A range outside the list sorts nothing.
void QuickSortList(LONG first, LONG last);

// One partition step with SortList[first] as the pivot: afterwards the entries before the
// answered index are not greater than the pivot, the pivot is at that index, and the
// entries after it are greater. first and last must lie within the list.
LONG QuickSortSplit(LONG first, LONG last);

// Empties the list and gathers the names that match the pattern (a path with
// wildcards), trimmed, "." and ".." left out; SortListCount is their number. Letters
// (case-sensitive): "D" directories too, "F" with "D" files too (without "F", "D" means
// directories only), "H" hidden entries, "S" system entries. The list grows beyond its
// starting capacity when more names match.
void Dir2SortList(const GuiString& pattern, const GuiString& letters);
