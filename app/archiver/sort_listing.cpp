// Sorting the main list's lines by keys of fixed width.
#include "archiver/sort_listing.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "app/trace_log.h"
#include "archiver/listing.h"
#include "gui/window_ref.h"

SHORT SavedLinesValid = 0;

void ForgetSavedLines() {
  if (SavedLinesValid != 0) return;
  if (SavedLineCount == 0 && SavedLines.size() == static_cast<size_t>(kSavedLinesCapacity)) return;
  std::vector<GuiString>(static_cast<size_t>(kSavedLinesCapacity)).swap(SavedLines);
  SavedLineCount = 0;
}

namespace {

// The text padded with blanks or cut to the width.
void AppendFixed(std::string& key, std::string_view text, size_t width) {
  const size_t n = std::min(text.size(), width);
  key.append(text.data(), n).append(width - n, ' ');
}

// At most n characters of the line from the column on ("" beyond its end).
std::string_view Columns(std::string_view line, size_t column, size_t n) {
  return column > line.size() ? std::string_view() : line.substr(column, n);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two-digit years 80-99 are 1980-1999 and 00-79 are 2000-2079: as years since 1980 they
// keep two digits and sort in time order.
void AppendYearSince1980(std::string& key, std::string_view year) {
  if (year.size() != 2 || !IsDigit(year[0]) || !IsDigit(year[1])) return AppendFixed(key, year, 2);
  const int yy = (year[0] - '0') * 10 + (year[1] - '0');
  const int since = yy >= 80 ? yy - 80 : yy + 20;
  key.push_back(static_cast<char>('0' + since / 10));
  key.push_back(static_cast<char>('0' + since % 10));
}

void AppendDatePart(std::string& key, std::string_view line, LONG dateOrder) {
  const std::string_view first = Columns(line, kMainListDateColumn, 2);
  const std::string_view second = Columns(line, kMainListDateColumn + 3, 2);
  const std::string_view third = Columns(line, kMainListDateColumn + 6, 2);
  std::string_view year, month, day;
  switch (dateOrder) {
    case kDateOrderMonthDayYear:
      month = first, day = second, year = third;
      break;
    case kDateOrderDayMonthYear:
      day = first, month = second, year = third;
      break;
    default:
      year = first, month = second, day = third;
  }
  AppendYearSince1980(key, year);
  AppendFixed(key, month, 2);
  AppendFixed(key, day, 2);
  AppendFixed(key, Columns(line, 21, 6), 6);
}

// The member name of a main-list line: the text from the name column on, trimmed; Nothing
// for a line that ends before that column.
GuiString MemberName(std::string_view line) {
  if (line.size() < static_cast<size_t>(kMainListNameColumn)) return GuiString();
  std::string_view name = Columns(line, kMainListNameColumn, std::string_view::npos);
  const size_t first = name.find_first_not_of(' ');
  name = first == std::string_view::npos
             ? std::string_view()
             : name.substr(first, name.find_last_not_of(' ') - first + 1);
  return GuiStringFromBuffer(name.data(), static_cast<LONG>(name.size()));
}

bool SearchWindowActive() { return ActiveFrame != GuiNoWindow() && ActiveFrame == SearchFrame; }

// The shown lines become the kept lines without a copy; the array keeps at least its
// starting capacity, as other users of SavedLines expect.
void KeepShownLines(std::vector<GuiString>&& shownLines) {
  SavedLineCount = static_cast<LONG>(shownLines.size());
  SavedLines = std::move(shownLines);
  if (SavedLines.size() < static_cast<size_t>(kSavedLinesCapacity))
    SavedLines.resize(kSavedLinesCapacity);
}

// Appends the sort key of the line (ListingSortKey) to the text.
void AppendSortKey(std::string& key, std::string_view text, LONG index, ListingSortOrder order,
                   LONG dateOrder, LONG indexWidth) {
  SplitZip(MemberName(text));
  const auto name = [&] { AppendFixed(key, SplitName.view(), kSortKeyNameWidth); };
  const auto extension = [&] { AppendFixed(key, SplitExtension.view(), kSortKeyExtensionWidth); };
  const auto path = [&] { AppendFixed(key, SplitDirectory.view(), kSortKeyPathWidth); };
  const auto date = [&] { AppendDatePart(key, text, dateOrder); };
  switch (order) {
    case ListingSortOrder::PathNameDate:
      path(), name(), extension(), date();
      break;
    case ListingSortOrder::DateNamePath:
      date(), name(), extension(), path();
      break;
    case ListingSortOrder::ExtNameDatePath:
      extension(), name(), date(), path();
      break;
    default:
      name(), extension(), date(), path();
  }
  // The index right-aligned in its width; a wider number keeps its last digits.
  const std::string number = std::to_string(index);
  const size_t width = static_cast<size_t>(std::max<LONG>(indexWidth, 0));
  if (number.size() < width) key.append(width - number.size(), ' ');
  key.append(number, number.size() > width ? number.size() - width : 0, std::string::npos);
}

// The lines' indexes in ascending order of their upper-cased keys. The keys have one width
// and each ends in its own index, so no two are equal and the order is the only one there
// is. They stand upper-cased side by side in one block, compared as bytes, and are released
// before the sorted lines are made, so a long list's keys never stay beside its lines.
std::vector<LONG> KeyOrder(const std::vector<GuiString>& lines, LONG count,
                           ListingSortOrder order, LONG dateOrder) {
  const LONG indexWidth =
      std::max<LONG>(kSortKeyIndexWidth, GuiLen(GuiStr(static_cast<LONG>(count - 1))));
  const size_t width = static_cast<size_t>(kSortKeyIndexColumn + indexWidth);
  std::string keys;
  keys.reserve(width * static_cast<size_t>(count));
  for (LONG i = 0; i < count; ++i) {
    const size_t start = keys.size();
    AppendSortKey(keys, lines[static_cast<size_t>(i)].view(), i, order, dateOrder, indexWidth);
    keys.resize(start + width, ' ');
    for (size_t k = start; k < keys.size(); ++k)
      keys[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(keys[k])));
  }
  std::vector<LONG> sorted(static_cast<size_t>(count));
  std::iota(sorted.begin(), sorted.end(), 0);
  const char* base = keys.data();
  std::sort(sorted.begin(), sorted.end(), [&](LONG a, LONG b) {
    return std::memcmp(base + width * size_t(a), base + width * size_t(b), width) < 0;
  });
  return sorted;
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
  const std::string p(path.view());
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
  std::string key;
  key.reserve(kSortKeyIndexColumn + std::max<LONG>(indexWidth, 0) + 1);
  AppendSortKey(key, line.view(), index, order, dateOrder, indexWidth);
  return GuiString(key);
}

bool SortMainListLines(std::vector<GuiString> shownLines, ListingSortOrder order, bool ascending,
                       std::vector<GuiString>& newLines) {
  return SortMainListLines(std::move(shownLines), order, ascending, UserDateOrder(), newLines);
}

bool SortMainListLines(std::vector<GuiString> shownLines, ListingSortOrder order, bool ascending,
                       LONG dateOrder, std::vector<GuiString>& newLines) {
  if ((SavedLinesValid == 0 && shownLines.size() < 2) || SearchWindowActive()) return false;
  TracedRoutine routine("MainSort");
  if (SavedLinesValid == 0) KeepShownLines(std::move(shownLines));
  newLines.clear();
  if (SavedLineCount < 2) {
    SavedLinesValid = 0;
    return true;
  }
  const LONG count = SavedLineCount;
  if (order == ListingSortOrder::None) {
    newLines.assign(SavedLines.begin(), SavedLines.begin() + count);
  } else {
    const std::vector<LONG> sorted = KeyOrder(SavedLines, count, order, dateOrder);
    newLines.reserve(count);
    for (LONG n = 0; n < count; ++n)
      newLines.push_back(SavedLines[sorted[ascending ? n : count - 1 - n]]);
  }
  SavedLinesValid = 1;
  return true;
}
