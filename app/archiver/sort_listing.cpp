// Sorting the main list's lines by keys of fixed width.
#include "archiver/sort_listing.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "app/trace_log.h"
#include "archiver/listing.h"
#include "gui/window_ref.h"

SHORT SavedLinesValid = 0;
std::vector<LONG> SavedLineOrder;

void ForgetSavedLines() {
  if (SavedLinesValid != 0) return;
  std::vector<LONG>().swap(SavedLineOrder);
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

// The member name of a main-list line: the text from the name column on, trimmed of
// blanks; empty for a line that ends before that column.
std::string_view MemberName(std::string_view line) {
  if (line.size() < static_cast<size_t>(kMainListNameColumn)) return {};
  std::string_view name = Columns(line, kMainListNameColumn, std::string_view::npos);
  const size_t first = name.find_first_not_of(' ');
  return first == std::string_view::npos
             ? std::string_view()
             : name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// A member path's parts by SplitZip's rule.
struct MemberParts {
  std::string_view directory, name, extension;
};
MemberParts SplitMemberPath(std::string_view path) {
  MemberParts parts;
  const size_t slash = path.rfind('/');
  std::string_view name = path;
  if (slash != std::string_view::npos) {
    parts.directory = path.substr(0, slash);
    name = path.substr(slash + 1);
  }
  const size_t dot = name.rfind('.');
  parts.name = name.substr(0, dot);
  if (dot != std::string_view::npos) parts.extension = name.substr(dot + 1);
  return parts;
}

// The widths of the name, extension and path parts of a key.
struct PartWidths {
  size_t name = kSortKeyNameWidth, extension = kSortKeyExtensionWidth, path = kSortKeyPathWidth;
};

bool SearchWindowActive() { return ActiveFrame != GuiNoWindow() && ActiveFrame == SearchFrame; }

// Appends the name, extension, date and path parts of the line's sort key (ListingSortKey)
// in the order's sequence, each part in its width.
void AppendSortKeyParts(std::string& key, std::string_view text, ListingSortOrder order,
                        LONG dateOrder, const PartWidths& widths) {
  const std::string_view member = MemberName(text);
  // The trace shows each member split, as it would for every other path.
  if (LogEnabled == 1) SplitZip(GuiStringFromBuffer(member.data(), LONG(member.size())));
  const MemberParts parts = SplitMemberPath(member);
  const auto name = [&] { AppendFixed(key, parts.name, widths.name); };
  const auto extension = [&] { AppendFixed(key, parts.extension, widths.extension); };
  const auto path = [&] { AppendFixed(key, parts.directory, widths.path); };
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
}

// The lines' indexes in ascending order of their upper-cased keys (ListingSortKey). Every
// key ends in its own index, so none are equal and the order is the only one there is. Here
// the index is the tie-break of keys equal in their other parts, and each part is only as
// wide as the longest text it holds among these lines: the columns cut are blanks in every
// key, so the order stays the same. The keys stand upper-cased side by side in one block,
// compared as bytes, and are released before the sorted lines are made.
std::vector<LONG> KeyOrder(const std::vector<GuiString>& lines, LONG count,
                           ListingSortOrder order, LONG dateOrder) {
  PartWidths widths{0, 0, 0};
  for (LONG i = 0; i < count; ++i) {
    const MemberParts parts = SplitMemberPath(MemberName(lines[size_t(i)].view()));
    widths.name = std::max(widths.name, std::min<size_t>(parts.name.size(), kSortKeyNameWidth));
    widths.extension =
        std::max(widths.extension, std::min<size_t>(parts.extension.size(), kSortKeyExtensionWidth));
    widths.path =
        std::max(widths.path, std::min<size_t>(parts.directory.size(), kSortKeyPathWidth));
  }
  const size_t width = widths.name + widths.extension + kSortKeyDateWidth + widths.path;
  unsigned char upper[256];
  for (int c = 0; c < 256; ++c) upper[c] = static_cast<unsigned char>(std::toupper(c));
  std::unique_ptr<char[]> keys(new char[width * static_cast<size_t>(count)]);
  // Each line's first sixteen key bytes as two numbers that order as they do, beside its
  // index: most comparisons end there, without a look into the block of keys.
  struct Entry {
    std::uint64_t first, second;
    LONG index;
  };
  std::vector<Entry> entries(static_cast<size_t>(count));
  std::string key;
  key.reserve(width + 8);
  for (LONG i = 0; i < count; ++i) {
    key.clear();
    AppendSortKeyParts(key, lines[size_t(i)].view(), order, dateOrder, widths);
    char* to = keys.get() + width * size_t(i);
    std::uint64_t prefix[2] = {0, 0};
    for (size_t k = 0; k < width; ++k) {
      const unsigned char c = upper[static_cast<unsigned char>(key[k])];
      to[k] = static_cast<char>(c);
      if (k < 16) prefix[k / 8] |= std::uint64_t(c) << (56 - 8 * (k % 8));
    }
    entries[size_t(i)] = {prefix[0], prefix[1], i};
  }
  const char* base = keys.get();
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    const int compared =
        std::memcmp(base + width * size_t(a.index), base + width * size_t(b.index), width);
    return compared != 0 ? compared < 0 : a.index < b.index;
  });
  std::vector<LONG> sorted;
  sorted.reserve(entries.size());
  for (const Entry& entry : entries) sorted.push_back(entry.index);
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
  const MemberParts parts = SplitMemberPath(path.view());
  SplitDirectory = GuiString(parts.directory);
  SplitName = GuiString(parts.name);
  SplitExtension = GuiString(parts.extension);
}

GuiString ListingSortKey(const GuiString& line, LONG index, ListingSortOrder order, LONG dateOrder,
                         LONG indexWidth) {
  std::string key;
  key.reserve(kSortKeyIndexColumn + std::max<LONG>(indexWidth, 0) + 1);
  AppendSortKeyParts(key, line.view(), order, dateOrder, PartWidths{});
  // The index right-aligned in its width; a wider number keeps its last digits.
  const std::string number = std::to_string(index);
  const size_t width = static_cast<size_t>(std::max<LONG>(indexWidth, 0));
  if (number.size() < width) key.append(width - number.size(), ' ');
  key.append(number, number.size() > width ? number.size() - width : 0, std::string::npos);
  return GuiString(key);
}

bool SortMainListLines(std::vector<GuiString> shownLines, ListingSortOrder order, bool ascending,
                       std::vector<GuiString>& newLines) {
  return SortMainListLines(std::move(shownLines), order, ascending, UserDateOrder(), newLines);
}

bool SortMainListLines(std::vector<GuiString> shownLines, ListingSortOrder order, bool ascending,
                       LONG dateOrder, std::vector<GuiString>& newLines) {
  const LONG count = static_cast<LONG>(shownLines.size());
  if (count < 2 || SearchWindowActive()) {
    newLines = std::move(shownLines);
    return false;
  }
  TracedRoutine routine("MainSort");
  // The shown lines in the archiver's order: as they stand for a list not sorted since it
  // was built, else back through the order the last sort recorded.
  if (SavedLines.size() < static_cast<size_t>(count)) SavedLines.resize(static_cast<size_t>(count));
  const bool recorded = SavedLinesValid != 0 && SavedLineOrder.size() == shownLines.size();
  for (LONG p = 0; p < count; ++p)
    SavedLines[static_cast<size_t>(recorded ? SavedLineOrder[size_t(p)] : p)] =
        std::move(shownLines[static_cast<size_t>(p)]);
  SavedLineCount = count;
  std::vector<LONG> sorted;
  if (order == ListingSortOrder::None) {
    sorted.resize(static_cast<size_t>(count));
    std::iota(sorted.begin(), sorted.end(), 0);
  } else {
    sorted = KeyOrder(SavedLines, count, order, dateOrder);
    if (!ascending) std::reverse(sorted.begin(), sorted.end());
  }
  // The lines go to the list in the new order, without a copy; the order they came in is
  // kept for the next sort.
  newLines.clear();
  newLines.reserve(static_cast<size_t>(count));
  for (const LONG index : sorted) newLines.push_back(std::move(SavedLines[size_t(index)]));
  SavedLineOrder = std::move(sorted);
  if (SavedLines.size() > static_cast<size_t>(kSavedLinesCapacity)) {
    SavedLines.resize(static_cast<size_t>(kSavedLinesCapacity));
    SavedLines.shrink_to_fit();
  }
  SavedLinesValid = 1;
  return true;
}
