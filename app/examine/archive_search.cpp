// The archive search's walk over a drive, its found lines and their sort keys.
#include "examine/archive_search.h"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "archiver/listing.h"
#include "gui/profile.h"
#include "os2/host.h"

namespace {

// Walks a drive folder by folder, turns each archive it finds into one line of fixed columns, and
// sorts such lines by keys cut back out of those columns. SearchDriveForArchives fills the list
// through FoundLine; SortFoundLines builds a FoundLineKey for each line and answers an order of
// indexes, leaving the lines where they are. Only the text joins the two halves, so both need the
// same FoundDateFormat, and the columns of FoundLine and DateField must change together.
constexpr size_t kNameWidth = 12, kPathWidth = 50, kSizeWidth = 8;

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool EndsWithZip(const char* name, size_t length) {
  static constexpr char kSuffix[] = ".ZIP";
  // The length is unsigned, so for a shorter name length - 4 would wrap and the loop would read
  // outside the name.
  if (length < 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if (AsciiUpper(name[length - 4 + i]) != kSuffix[i]) return false;
  return true;
}

void AppendTwoDigits(std::string& out, unsigned value) {
  out += char('0' + value / 10 % 10);
  out += char('0' + value % 10);
}

// The size right-aligned in eight columns; scaled by 1024 while it has more digits.
void AppendSize(std::string& out, std::uint64_t size) {
  std::string digits = std::to_string(size);
  static constexpr char kUnits[] = "KMGTP";
  // The unit letter counts toward the eight columns. 123456789 becomes " 120563K"; 10240000000
  // first gives "10000000K", still nine characters, and so goes on to "    9765M".
  for (const char* unit = kUnits; digits.size() > kSizeWidth && *unit != '\0'; ++unit) {
    size /= 1024;
    digits = std::to_string(size) + *unit;
  }
  out.append(kSizeWidth - std::min(digits.size(), kSizeWidth), ' ').append(digits);
}

// Padded with blanks or cut to the width.
void AppendField(std::string& out, const std::string& text, size_t width) {
  out.append(text, 0, width);
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// The directory ("D:\a\" of "D:\a\b.zip") and the name after it.
std::pair<std::string, std::string> SplitFoundPath(const std::string& path) {
  const size_t cut = path.find_last_of("\\");
  if (cut == std::string::npos) return {"", path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

// The key's date field from the line: year with its century (the dates a file can have
// run from 1980, so 80 to 99 are 19xx), month, day, and the time columns.
std::string DateField(const std::string& line, const FoundDateFormat& format) {
  std::string head = line.substr(0, 16);
  // A line shorter than 16 characters is filled with blanks, which keeps the substr calls below
  // within range.
  head.resize(16, ' ');
  std::string yy, mm, dd;
  switch (format.order) {
    case kDateOrderMonthDayYear:
      mm = head.substr(0, 2), dd = head.substr(3, 2), yy = head.substr(6, 2);
      break;
    case kDateOrderDayMonthYear:
      dd = head.substr(0, 2), mm = head.substr(3, 2), yy = head.substr(6, 2);
      break;
    default:
      yy = head.substr(0, 2), mm = head.substr(3, 2), dd = head.substr(6, 2);
      break;
  }
  // Two digits compare correctly as text: "97" gives 1997 and "24" gives 2024. With the month
  // first, "03-09-24   9:05" becomes "20240309 9:05 ", and the blank before a one-digit hour sorts
  // it ahead of 10:00.
  const bool lastCentury = yy >= "80";
  return (lastCentury ? "19" : "20") + yy + mm + dd + head.substr(10, 6);
}

}  // namespace

FoundDateFormat CurrentFoundDateFormat() {
  FoundDateFormat format;
  format.order = UserDateOrder();
  GuiString sDate;
  GuiProfileReadList(HINI_USERPROFILE, "PM_National", "sDate", &sDate, 1);
  // Only one character is taken, because DateField finds the date's parts at fixed offsets.
  format.separator = UserDateSeparator(sDate).text()[0];
  return format;
}

std::string FoundLine(const FDATE& date, const FTIME& time, std::uint64_t size,
                      const std::string& path, const FoundDateFormat& format) {
  const unsigned year = (1980u + date.year) % 100u, month = date.month, day = date.day;
  unsigned first = year, second = month, third = day;
  if (format.order == kDateOrderMonthDayYear) first = month, second = day, third = year;
  if (format.order == kDateOrderDayMonthYear) first = day, second = month, third = year;
  std::string line;
  line.reserve(kFoundLinePathColumn + path.size());
  AppendTwoDigits(line, first);
  line += format.separator;
  AppendTwoDigits(line, second);
  line += format.separator;
  AppendTwoDigits(line, third);
  line += "  ";
  line += time.hours >= 10 ? char('0' + time.hours / 10) : ' ';
  line += char('0' + time.hours % 10);
  line += ':';
  AppendTwoDigits(line, time.minutes);
  line += "   ";
  AppendSize(line, size);
  line += "  ";
  // The path starts at offset 28 (8 date, 2 blanks, 5 time, 3 blanks, 8 size, 2 blanks);
  // kFoundLinePathColumn has to agree, since FoundLineKey cuts there.
  line += path;
  return line;
}

std::string FoundLineKey(const std::string& line, size_t index, size_t indexWidth,
                         SearchKeyOrder order, const FoundDateFormat& format) {
  const std::string path =
      line.size() > kFoundLinePathColumn ? line.substr(kFoundLinePathColumn) : "";
  auto [directory, name] = SplitFoundPath(path);
  // "D:\a\" becomes "D:\a" here, while the root "D:\" is left for the next line. The blanks that
  // pad "D:" sort before a backslash, so the root's archives come ahead of those in its folders.
  if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
  if (directory.size() == 3 && directory[1] == ':') directory.pop_back();  // "D:" for a root
  std::string nameField, pathField;
  AppendField(nameField, name, kNameWidth);
  AppendField(pathField, directory, kPathWidth);
  const std::string dateField = DateField(line, format);
  std::string key;
  // Each field has a fixed width, so comparing whole keys as text compares field by field. Names
  // beyond 12 characters and paths beyond 50 are cut, and lines that differ only in the cut part
  // fall back on the index.
  switch (order) {
    case SearchKeyOrder::NameDatePath:
      key = nameField + dateField + pathField;
      break;
    case SearchKeyOrder::PathNameDate:
      key = pathField + nameField + dateField;
      break;
    case SearchKeyOrder::DateNamePath:
      key = dateField + nameField + pathField;
      break;
  }
  const std::string number = std::to_string(index);
  // The index is padded on the left because a blank sorts before a digit: "   9" comes before "
  // 10", where "9" would come after "10".
  key.append(indexWidth > number.size() ? indexWidth - number.size() : 0, ' ').append(number);
  std::transform(key.begin(), key.end(), key.begin(), AsciiUpper);
  return key;
}

std::vector<size_t> SortFoundLines(const std::vector<std::string>& lines, SearchKeyOrder order,
                                   bool ascending, const FoundDateFormat& format,
                                   const std::function<bool()>& stop) {
  // The width fits the highest index: 10001 lines end at index 10000 and need five columns.
  const size_t width = std::max<size_t>(4, std::to_string(lines.empty() ? 0 : lines.size() - 1).size());
  std::vector<std::string> keys;
  keys.reserve(lines.size());
  for (size_t n = 0; n < lines.size(); ++n) {
    // A stop is heeded only while keys are built, not during the sort. The empty answer looks the
    // same as the one for no lines, so a caller must know itself whether it stopped.
    if (stop()) return {};
    keys.push_back(FoundLineKey(lines[n], n, width, order, format));
  }
  std::vector<size_t> indexes(lines.size());
  for (size_t n = 0; n < indexes.size(); ++n) indexes[n] = n;
  // The index ends every key, so no two keys are equal and the order is fully given.
  std::sort(indexes.begin(), indexes.end(),
            [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  if (!ascending) std::reverse(indexes.begin(), indexes.end());
  return indexes;
}

bool SearchDriveForArchives(const std::string& root, const FoundDateFormat& format,
                            const std::function<bool()>& stop, std::vector<std::string>& lines) {
  std::deque<Os2Folder> pending(1);
  // Without the backslash, "D:" would mean the drive's current directory and not its root.
  const std::string start = root.empty() || root.back() == '\\' ? root : root + "\\";
  // A root that cannot be located counts as a finished search with nothing added; only a stop
  // answers false, and the lines found up to then stay in the list.
  if (Os2Folder::Locate(start.c_str(), pending.front()) != NO_ERROR) return true;
  std::set<std::pair<ULONGLONG, ULONGLONG>> seen;
  std::vector<Os2FolderEntry> entries;
  while (!pending.empty()) {
    if (stop()) return false;
    Os2Folder folder = std::move(pending.front());
    pending.pop_front();
    ULONGLONG volume = 0, file = 0;
    // A folder that was already read, known by its volume and file numbers, is passed over, so a
    // link back to a parent cannot make the walk endless. A folder that does not open is skipped
    // without ending the search.
    if (folder.Open(&volume, &file) != NO_ERROR || !seen.emplace(volume, file).second) continue;
    // One reading of the folder; only the archives' status is read, for their lines.
    if (folder.List(FILE_DIRECTORY, entries) != NO_ERROR) continue;
    for (const Os2FolderEntry& entry : entries) {
      if (stop()) return false;
      // Directories are tested first, so a folder named "x.zip" is queued for the walk and not
      // listed as an archive.
      if (entry.attrFile & FILE_DIRECTORY) {
        if (Os2Folder sub; folder.Sub(entry.name, sub) == NO_ERROR)
          pending.push_back(std::move(sub));
      } else if (EndsWithZip(entry.name.data(), entry.name.size())) {
        FILESTATUS3L status;
        if (folder.QueryEntry(entry.name, status) == NO_ERROR)
          lines.push_back(FoundLine(status.fdateLastWrite, status.ftimeLastWrite,
                                    std::uint64_t(status.cbFile), folder.name() + entry.name,
                                    format));
      }
    }
  }
  return true;
}
