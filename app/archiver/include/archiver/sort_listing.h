// Sorting the main list's lines by name, path, date or extension, and back into the
// archiver's order. A sort takes the list's lines out, puts them in the archiver's order in
// SavedLines (globals.h), and hands them back to the list in the new order, recording that
// order in SavedLineOrder while SavedLinesValid is 1, so every sort starts from the
// archiver's order and the lines are never copied. Each line gets a fixed-width key, the
// keys are sorted without regard to case, and ties keep the archiver's order.
#pragma once
#include <vector>

#include "gui/string.h"
#include "os2.h"

// 1 while SavedLineOrder records the main list's lines against the archiver's order; cleared
// whenever the main list is rebuilt or changed.
extern SHORT SavedLinesValid;
// While SavedLinesValid is 1: line i of the main list is line SavedLineOrder[i] of the
// archiver's order.
extern std::vector<LONG> SavedLineOrder;

// Lets go of the recorded order and of any lines SavedLines holds while SavedLinesValid is 0
// (they are no longer the list's); the array keeps its starting capacity of Nothing.
void ForgetSavedLines();

enum class ListingSortOrder { None, NameDatePath, PathNameDate, DateNamePath, ExtNameDatePath };

// The order from the check marks of the sort menu, tested in this order: name-date-path,
// path-name-date, date-name-path, extension-name-date-path; none of them checked: None.
ListingSortOrder SortOrderFromChecks(bool nameDatePath, bool pathNameDate, bool dateNamePath,
                                     bool extNameDatePath);
// The order's text: "ndp", "pnd", "dnp", "endp" or "none".
const char* SortOrderText(ListingSortOrder order);

// Splits a member path at its last "/" into SplitDirectory (without that "/") and the file
// name, and the file name at its last "." into SplitName and SplitExtension (without the
// dot). A name whose only dot is its first character has the name "" and the rest as
// extension; a name without a dot has the extension "".
void SplitZip(const GuiString& path);

// Widths of the key parts and where the index starts in every key.
inline constexpr LONG kSortKeyNameWidth = 12, kSortKeyExtensionWidth = 5, kSortKeyDateWidth = 12,
                      kSortKeyPathWidth = 50, kSortKeyIndexWidth = 5;
inline constexpr LONG kSortKeyIndexColumn =
    kSortKeyNameWidth + kSortKeyExtensionWidth + kSortKeyDateWidth + kSortKeyPathWidth;

// The sort key of one main-list line: the name, extension, date and path parts in the
// order's sequence, then the index right-aligned in indexWidth characters (at least 5;
// wider for lists that need more digits). The date part is the date read by the user's
// date order (listing.h) as year, month and day, then the 6 characters of the time column.
// The two-digit year is read in the window of archive dates, 1980 to 2079, so that
// members of 2001 sort after members of 1999.
GuiString ListingSortKey(const GuiString& line, LONG index, ListingSortOrder order, LONG dateOrder,
                         LONG indexWidth = kSortKeyIndexWidth);

// The main list's lines after a sort. shownLines are the lines the list shows, taken out of
// it: in the archiver's order unless SavedLinesValid is set, and then in the order the last
// sort made, which SavedLineOrder records. They come back in newLines, without a copy, in the
// order (None: as the archiver listed them), ascending or reversed. False, with the shown
// lines as they came in newLines and nothing else changed, when they are fewer than 2 or the
// search window is the active frame (it keeps its results in SavedLines). The date order is
// the user's (UserDateOrder).
bool SortMainListLines(std::vector<GuiString> shownLines, ListingSortOrder order, bool ascending,
                       std::vector<GuiString>& newLines);
// The same with an explicit date order.
bool SortMainListLines(std::vector<GuiString> shownLines, ListingSortOrder order, bool ascending,
                       LONG dateOrder, std::vector<GuiString>& newLines);
