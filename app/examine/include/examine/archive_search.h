// The archive search: every "*.zip" file (without regard to case) below a drive's root,
// one found line per archive, and the order of the found lines by one of three keys.
//
// A found line:
//   columns 0-7   the last-write date: three two-digit fields in the user's date order,
//                 joined by the date separator (the year by its last two digits)
//   columns 10-14 the time: the hour right-aligned in two, ":", the minutes
//   columns 18-25 the size in bytes, right-aligned; a size of more than eight digits is
//                 shown in K, M, G or T (of 1024) so that the path keeps its column
//   column 28 on  the full path, drive, directories and name as the walk found them
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "os2.h"

// Column where the path starts in every found line.
inline constexpr size_t kFoundLinePathColumn = 28;

// The date order (0 month-day-year, 1 day-month-year, 2 year-month-day, as the main list
// reads "iDate") and the one separator character of the found lines.
struct FoundDateFormat {
  LONG order = 2;
  char separator = '-';
};
// The user's format from "PM_National" of the user profile, as the main list uses it.
FoundDateFormat CurrentFoundDateFormat();

std::string FoundLine(const FDATE& date, const FTIME& time, std::uint64_t size,
                      const std::string& path, const FoundDateFormat& format);

// The three key orders of the search window: name, date, path; path, name, date; date,
// name, path.
enum class SearchKeyOrder { NameDatePath, PathNameDate, DateNamePath };

// The sort key of the found line at index: the name field (the file name, 12 characters),
// the date field (four-digit year, month, day, then the time columns of the line, 14
// characters), the path field (drive and directory without the final "\", 50
// characters), in the key order, then the index right-aligned in indexWidth characters.
// Letters are upper-cased, so that keys compare without regard to case.
std::string FoundLineKey(const std::string& line, size_t index, size_t indexWidth,
                         SearchKeyOrder order, const FoundDateFormat& format);

// The indexes of the lines in key order, ascending or descending. Empty when stop()
// answered true on the way.
std::vector<size_t> SortFoundLines(const std::vector<std::string>& lines, SearchKeyOrder order,
                                   bool ascending, const FoundDateFormat& format,
                                   const std::function<bool()>& stop);

// Walks the drive's root ("D:\") breadth first: the root, its directories in the order
// the file system lists them, then theirs, level by level. The archives of each directory
// are appended to lines in that order. Hidden and system entries are not looked at, a
// directory that cannot be read is passed over, and a directory reached a second time
// (through a symbolic link) is not walked again. stop() is asked between directories and
// between entries; false when it stopped the walk.
bool SearchDriveForArchives(const std::string& root, const FoundDateFormat& format,
                            const std::function<bool()>& stop, std::vector<std::string>& lines);
