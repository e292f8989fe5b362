// Sorting the main list's lines by keys of fixed width.
#include "archiver/sort_listing.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "app/sort_list.h"
#include "app/trace_log.h"
#include "archiver/listing.h"
#include "gui/window_ref.h"

SHORT SavedLinesValid = 0;

namespace {

constexpr LONG Rest = 0x7FFFFFFF;

GuiString Fixed(const GuiString& text, LONG width) {
  const GuiString value = text.isNothing() ? GuiString("") : text;
  return GuiLeft(value + GuiRepeatChar(width, " "), width);
}

// Two-digit years 80-99 are 1980-1999 and 00-79 are 2000-2079: as years since 1980 they
// keep two digits and sort in time order.
GuiString YearSince1980(const GuiString& year) {
  const std::string text = year.isNothing() ? "" : year.text();
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
    return Fixed(year, 2);
  const int yy = (text[0] - '0') * 10 + (text[1] - '0');
  const int since = yy >= 80 ? yy - 80 : yy + 20;
  const char digits[3] = {static_cast<char>('0' + since / 10), static_cast<char>('0' + since % 10),
                          '\0'};
  return digits;
}

GuiString DatePart(const GuiString& line, LONG dateOrder) {
  const GuiString first = GuiMid(line, MainListDateColumn, 2);
  const GuiString second = GuiMid(line, MainListDateColumn + 3, 2);
  const GuiString third = GuiMid(line, MainListDateColumn + 6, 2);
  GuiString year, month, day;
  switch (dateOrder) {
    case DateOrderMonthDayYear:
      month = first, day = second, year = third;
      break;
    case DateOrderDayMonthYear:
      day = first, month = second, year = third;
      break;
    default:
      year = first, month = second, day = third;
  }
  return YearSince1980(year) + Fixed(month, 2) + Fixed(day, 2) + Fixed(GuiMid(line, 21, 6), 6);
}

bool SearchWindowActive() { return ActiveFrame != GuiNoWindow() && ActiveFrame == SearchFrame; }

void KeepShownLines(const std::vector<GuiString>& shownLines) {
  SavedLineCount = static_cast<LONG>(shownLines.size());
  if (SavedLines.size() < shownLines.size()) SavedLines.resize(shownLines.size());
  std::copy(shownLines.begin(), shownLines.end(), SavedLines.begin());
}

}  // namespace

ListingSortOrder SortOrderFromChecks(bool nameDatePath, bool pathNameDate, bool dateNamePath,
                                     bool extNameDatePath) {
  if (nameDatePath) return ListingSortOrder::NameDatePath;
  if (pathNameDate) return ListingSortOrder::PathNameDate;
  if (dateNamePath) return ListingSortOrder::DateNamePath;
  if (extNameDatePath) return ListingSortOrder::ExtNameDatePath;
  return ListingSortOrder::None;
}

const char* SortOrderText(ListingSortOrder order) {
  switch (order) {
    case ListingSortOrder::NameDatePath:
      return "ndp";
    case ListingSortOrder::PathNameDate:
      return "pnd";
    case ListingSortOrder::DateNamePath:
      return "dnp";
    case ListingSortOrder::ExtNameDatePath:
      return "endp";
    case ListingSortOrder::None:
      break;
  }
  return "none";
}

void SplitZip(const GuiString& path) {
  TracedRoutine routine("SplitZip");
  LogCall(path);
  const std::string p = path.isNothing() ? "" : path.text();
  const size_t slash = p.rfind('/');
  const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  SplitDirectory = slash == std::string::npos ? "" : p.substr(0, slash).c_str();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    SplitName = name.c_str();
    SplitExtension = "";
    return;
  }
  SplitName = name.substr(0, dot).c_str();
  SplitExtension = name.substr(dot + 1).c_str();
}

GuiString ListingSortKey(const GuiString& line, LONG index, ListingSortOrder order, LONG dateOrder,
                         LONG indexWidth) {
  SplitZip(GuiTrim(GuiMid(line, MainListNameColumn, Rest)));
  const GuiString name = Fixed(SplitName, SortKeyNameWidth);
  const GuiString extension = Fixed(SplitExtension, SortKeyExtensionWidth);
  const GuiString path = Fixed(SplitDirectory, SortKeyPathWidth);
  const GuiString date = DatePart(line, dateOrder);
  const GuiString number = GuiRight(GuiRepeatChar(indexWidth, " ") + GuiStr(index), indexWidth);
  switch (order) {
    case ListingSortOrder::PathNameDate:
      return path + name + extension + date + number;
    case ListingSortOrder::DateNamePath:
      return date + name + extension + path + number;
    case ListingSortOrder::ExtNameDatePath:
      return extension + name + date + path + number;
    default:
      return name + extension + date + path + number;
  }
}

bool SortMainListLines(const std::vector<GuiString>& shownLines, ListingSortOrder order,
                       bool ascending, std::vector<GuiString>& newLines) {
  return SortMainListLines(shownLines, order, ascending, UserDateOrder(), newLines);
}

bool SortMainListLines(const std::vector<GuiString>& shownLines, ListingSortOrder order,
                       bool ascending, LONG dateOrder, std::vector<GuiString>& newLines) {
  if (shownLines.size() < 2 || SearchWindowActive()) return false;
  TracedRoutine routine("MainSort");
  if (SavedLinesValid == 0) KeepShownLines(shownLines);
  newLines.clear();
  if (SavedLineCount < 2) {
    SavedLinesValid = 0;
    return true;
  }
  const LONG count = SavedLineCount;
  if (order == ListingSortOrder::None) {
    newLines.assign(SavedLines.begin(), SavedLines.begin() + count);
  } else {
    const LONG indexWidth =
        std::max<LONG>(SortKeyIndexWidth, GuiLen(GuiStr(static_cast<LONG>(count - 1))));
    if (static_cast<LONG>(SortList.size()) < count) SortList.resize(count);
    for (LONG i = 0; i < count; ++i)
      SortList[i] = ListingSortKey(SavedLines[i], i, order, dateOrder, indexWidth);
    SortListCount = count;
    QuickSortList(0, count - 1);
    newLines.reserve(count);
    for (LONG n = 0; n < count; ++n) {
      const LONG slot = ascending ? n : count - 1 - n;
      const LONG index =
          std::atol(GuiTrim(GuiMid(SortList[slot], SortKeyIndexColumn, Rest)).text());
      newLines.push_back(SavedLines[index]);
    }
  }
  SavedLinesValid = 1;
  return true;
}
