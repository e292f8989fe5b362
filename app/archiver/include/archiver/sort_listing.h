// Sorting the main list's lines by name, path, date or extension, and back into the
// archiver's order. The lines as the archiver listed them are kept in SavedLines (globals.h)
// while SavedLinesValid is 1, so every sort starts from that order. Each line gets a
// fixed-width key, the keys are sorted without regard to case, and the lines are taken
// back in key order through the index that ends every key.
#pragma once
#include <vector>

#include "gui/string.h"
#include "os2.h"

// 1 while SavedLines holds the main list's lines in the archiver's order; cleared whenever
// the main list is rebuilt or changed.
extern SHORT SavedLinesValid;

// Lets go of the lines SavedLines holds while SavedLinesValid is 0 (they are no longer the
// list's), so that a long list's lines are not kept beside those of the next one; the
// array keeps its starting capacity of Nothing.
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

// The main list's lines after a sort: the lines currently shown are taken into SavedLines
// (without a copy) unless SavedLinesValid is set (the shown lines are then not read); then
// the kept lines come back in the order (None: as the archiver listed them), ascending or
// reversed. False, and nothing changed, when the shown lines to keep are fewer than 2 or
// the search window is the active frame (it keeps its results in SavedLines). The date
// order is the user's (UserDateOrder).
bool SortMainListLines(std::vector<GuiString> shownLines, ListingSortOrder order, bool ascending,
                       std::vector<GuiString>& newLines);
// The same with an explicit date order.
bool SortMainListLines(std::vector<GuiString> shownLines, ListingSortOrder order, bool ascending,
                       LONG dateOrder, std::vector<GuiString>& newLines);
