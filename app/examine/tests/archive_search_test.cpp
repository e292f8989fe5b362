#include "examine/archive_search.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "testsupport/drive_test.h"

namespace {

namespace fs = std::filesystem;

const FoundDateFormat YearFirst{2, '-'};

FDATE Date(int year, int month, int day) {
  FDATE d{};
  d.year = USHORT(year - 1980), d.month = USHORT(month), d.day = USHORT(day);
  return d;
}
FTIME Time(int hours, int minutes) {
  FTIME t{};
  t.hours = USHORT(hours), t.minutes = USHORT(minutes);
  return t;
}

class ArchiveSearchTest : public DriveTest {
 protected:
  // A file of size bytes whose last write is the local time given.
  void File(const std::string& relative, size_t size, int year, int month, int day, int hour,
            int minute) {
    fs::create_directories(fs::path(Host(relative)).parent_path());
    WriteHostFile(relative, std::string(size, 'z'));
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
    tm.tm_hour = hour, tm.tm_min = minute, tm.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Host(relative).c_str(), times, 0), 0);
  }
  std::vector<std::string> Walk(const std::function<bool()>& stop = [] { return false; }) {
    std::vector<std::string> lines;
    EXPECT_TRUE(SearchDriveForArchives("D:\\", YearFirst, stop, lines));
    return lines;
  }
};

TEST(FoundLineTest, ColumnsForEachDateOrderAndLargeSizes) {
  const struct {
    FoundDateFormat format;
    std::uint64_t size;
    int hour;
    const char* line;
  } cases[] = {
      {{0, '/'}, 1234, 9, "02/03/01   9:05       1234  D:\\a.zip"},
      {{1, '.'}, 1234, 14, "03.02.01  14:05       1234  D:\\a.zip"},
      {{2, '-'}, 0, 0, "01-02-03   0:05          0  D:\\a.zip"},
      {{2, '-'}, 99999999, 23, "01-02-03  23:05   99999999  D:\\a.zip"},
      // Too many digits for the column: scaled, the path keeps its column.
      {{2, '-'}, 123456789, 1, "01-02-03   1:05    120563K  D:\\a.zip"},
      {{2, '-'}, 5ull << 40, 1, "01-02-03   1:05   5242880M  D:\\a.zip"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FoundLine(Date(2001, 2, 3), Time(c.hour, 5), c.size, "D:\\a.zip", c.format), c.line);
}

// Three archives that differ in name, date and folder, so that every key order gives
// another sequence.
TEST(SortFoundLinesTest, EachKeyOrderBothWays) {
  const std::vector<std::string> lines = {
      FoundLine(Date(2003, 1, 1), Time(10, 0), 1, "D:\\b\\alpha.zip", YearFirst),
      FoundLine(Date(2001, 1, 1), Time(10, 0), 1, "D:\\c\\beta.zip", YearFirst),
      FoundLine(Date(2002, 1, 1), Time(10, 0), 1, "D:\\a\\gamma.zip", YearFirst),
  };
  const struct {
    SearchKeyOrder order;
    std::vector<size_t> ascending;
  } cases[] = {
      {SearchKeyOrder::NameDatePath, {0, 1, 2}},
      {SearchKeyOrder::PathNameDate, {2, 0, 1}},
      {SearchKeyOrder::DateNamePath, {1, 2, 0}},
  };
  const auto never = [] { return false; };
  for (const auto& c : cases) {
    EXPECT_EQ(SortFoundLines(lines, c.order, true, YearFirst, never), c.ascending);
    const std::vector<size_t> descending(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(SortFoundLines(lines, c.order, false, YearFirst, never), descending);
  }
}

TEST(SortFoundLinesTest, KeyFieldsRules) {
  const auto never = [] { return false; };
  // Day first in the lines: the date still sorts by year, month, day, then the time; and
  // a year 2000 file comes after a 1999 one.
  const FoundDateFormat dayFirst{1, '.'};
  const std::vector<std::string> dated = {
      FoundLine(Date(2000, 1, 1), Time(9, 0), 1, "D:\\n.zip", dayFirst),
      FoundLine(Date(1999, 12, 31), Time(23, 59), 1, "D:\\n.zip", dayFirst),
      FoundLine(Date(2000, 1, 1), Time(10, 0), 1, "D:\\n.zip", dayFirst),
      FoundLine(Date(1999, 2, 28), Time(8, 0), 1, "D:\\n.zip", dayFirst),
  };
  EXPECT_EQ(SortFoundLines(dated, SearchKeyOrder::DateNamePath, true, dayFirst, never),
            (std::vector<size_t>{3, 1, 0, 2}));

  // Names compare on their first 12 characters, without regard to case; equal ones by
  // the fields that follow (here the date, then the path).
  const std::vector<std::string> named = {
      FoundLine(Date(2005, 1, 1), Time(1, 0), 1, "D:\\x\\longnamezzzz-2.zip", YearFirst),
      FoundLine(Date(2004, 1, 1), Time(1, 0), 1, "D:\\x\\LONGNAMEZZZZ-1.zip", YearFirst),
      FoundLine(Date(2004, 1, 1), Time(1, 0), 1, "D:\\a\\longnamezzzz-3.zip", YearFirst),
      FoundLine(Date(2004, 1, 1), Time(1, 0), 1, "D:\\m.zip", YearFirst),
  };
  EXPECT_EQ(SortFoundLines(named, SearchKeyOrder::NameDatePath, true, YearFirst, never),
            (std::vector<size_t>{2, 1, 0, 3}));
  // A root's archives have the drive alone as their path, which sorts first.
  EXPECT_EQ(SortFoundLines(named, SearchKeyOrder::PathNameDate, true, YearFirst, never),
            (std::vector<size_t>{3, 2, 1, 0}));
  // More lines than the four digits of the index field count.
  std::vector<std::string> many;
  for (int i = 0; i < 10005; ++i)
    many.push_back(FoundLine(Date(2004, 1, 1), Time(1, 0), 1, "D:\\same.zip", YearFirst));
  const std::vector<size_t> order =
      SortFoundLines(many, SearchKeyOrder::NameDatePath, true, YearFirst, never);
  ASSERT_EQ(order.size(), many.size());
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  // A stop while the keys are built gives no order.
  EXPECT_TRUE(SortFoundLines(many, SearchKeyOrder::NameDatePath, true, YearFirst, [] {
                return true;
              }).empty());
}

// The walk: breadth first in the order the drive lists its folders (bytes above 127
// before letters), "*.zip" in any case, names with blanks and non-ASCII letters, hidden
// folders left out, and no link to a folder entered: not one back up the tree, not one to a
// folder beside it, not one out of the drive.
TEST_F(ArchiveSearchTest, WalksTheTreeLevelByLevelAndEntersNoLink) {
  File("tree/top.zip", 10, 2001, 2, 3, 4, 5);
  File("tree/Upper.ZIP", 11, 2002, 3, 4, 15, 6);
  File("tree/notes.txt", 12, 2002, 3, 4, 15, 6);
  File("tree/zip", 1, 2002, 3, 4, 15, 6);
  File("tree/a/nested.zip", 13, 2003, 4, 5, 6, 7);
  File("tree/a/b/deep.Zip", 14, 2004, 5, 6, 7, 8);
  File("tree/with blank/x y.zip", 15, 2005, 6, 7, 8, 9);
  File("tree/\xC3\xBC dir/\xC3\xA4.zip", 16, 2006, 7, 8, 9, 10);
  File("tree/.hidden/h.zip", 17, 2006, 7, 8, 9, 10);
  File("tree/.h.zip", 17, 2006, 7, 8, 9, 10);
  fs::create_directories(Host("tree/fake.zip"));
  File("outside/away.zip", 18, 2006, 7, 8, 9, 10);
  fs::create_directory_symlink(".", Host("tree/loop"));
  fs::create_directory_symlink("..", Host("tree/a/back"));
  fs::create_directory_symlink("b", Host("tree/a/again"));
  fs::create_directory_symlink(Host("outside"), Host("tree/out"));
  UseDrives("D:=" + Host("tree"));

  EXPECT_EQ(Walk(), (std::vector<std::string>{
                        "01-02-03   4:05         10  D:\\top.zip",
                        "02-03-04  15:06         11  D:\\Upper.ZIP",
                        "06-07-08   9:10         16  D:\\\xC3\xBC dir\\\xC3\xA4.zip",
                        "03-04-05   6:07         13  D:\\a\\nested.zip",
                        "05-06-07   8:09         15  D:\\with blank\\x y.zip",
                        "04-05-06   7:08         14  D:\\a\\b\\deep.Zip",
                    }));
}

TEST_F(ArchiveSearchTest, AStopEndsTheWalkAndAMissingRootFindsNothing) {
  File("tree/a/one.zip", 1, 2001, 1, 1, 1, 1);
  File("tree/b/two.zip", 1, 2001, 1, 1, 1, 1);
  UseDrives("D:=" + Host("tree") + ";E:=" + Host("gone"));
  int asked = 0;
  std::vector<std::string> lines;
  EXPECT_FALSE(SearchDriveForArchives("D:\\", YearFirst, [&] { return ++asked > 2; }, lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(SearchDriveForArchives("E:\\", YearFirst, [] { return false; }, lines));
  EXPECT_TRUE(lines.empty());
}

}  // namespace
