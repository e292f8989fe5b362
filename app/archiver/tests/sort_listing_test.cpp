#include "archiver/sort_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "archiver/listing.h"
#include "gui/window_ref.h"

namespace {

std::string Text(const GuiString& value) { return value.isNothing() ? "<Nothing>" : value.text(); }

// A main-list line with a year-first date.
GuiString Line(const std::string& date, const std::string& time, const std::string& name) {
  return ("      123  " + date + "  " + time + "  " + name).c_str();
}

std::vector<std::string> Names(const std::vector<GuiString>& lines) {
  std::vector<std::string> names;
  for (const auto& line : lines) names.push_back(Text(line).substr(28));
  return names;
}

class SortListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedLinesValid = 0;
    SavedLineCount = 0;
    ActiveFrame = GuiNoWindow();
  }

  std::vector<std::string> Sort(const std::vector<GuiString>& shown, ListingSortOrder order,
                                bool ascending = true) {
    std::vector<GuiString> out;
    EXPECT_TRUE(SortMainListLines(shown, order, ascending, kDateOrderYearMonthDay, out));
    return Names(out);
  }

  const std::vector<GuiString> archiverOrder = {
      Line("01-03-04", "10:00", "src/main.cpp"),    Line("99-12-31", "23:59", "README"),
      Line("99-12-31", "08:00", "docs/a/.profile"), Line("05-01-01", "00:00", "docs/zeta.txt"),
      Line("01-03-04", "09:00", "src/main.cpp"),    Line("80-01-01", "00:00", "Alpha.H"),
  };
};

TEST_F(SortListingTest, SplitZipParts) {
  const struct {
    const char *path, *directory, *name, *extension;
  } cases[] = {
      {"a/b/.profile", "a/b", "", "profile"},
      {"a/b/README", "a/b", "README", ""},
      {"x.tar.gz", "", "x.tar", "gz"},
      {"dir/", "dir", "", ""},
      {"d/name.", "d", "name", ""},
      {".", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    SplitZip(c.path);
    EXPECT_EQ(Text(SplitDirectory), c.directory) << c.path;
    EXPECT_EQ(Text(SplitName), c.name) << c.path;
    EXPECT_EQ(Text(SplitExtension), c.extension) << c.path;
  }
  EXPECT_EQ(Text(CurrentRoutine), "");
}

TEST_F(SortListingTest, KeysHaveFixedPartsInTheOrdersSequence) {
  const GuiString line = Line("24-02-29", "23:59", "docs/manual.html");
  const std::string name = "manual      ", ext = "html ", date = "44022923:59 ";
  const std::string path = "docs" + std::string(46, ' '), index = "    7";
  const struct {
    ListingSortOrder order;
    std::string key;
  } cases[] = {
      {ListingSortOrder::NameDatePath, name + ext + date + path + index},
      {ListingSortOrder::PathNameDate, path + name + ext + date + index},
      {ListingSortOrder::DateNamePath, date + name + ext + path + index},
      {ListingSortOrder::ExtNameDatePath, ext + name + date + path + index},
  };
  for (const auto& c : cases) {
    const std::string key = Text(ListingSortKey(line, 7, c.order, kDateOrderYearMonthDay));
    EXPECT_EQ(key, c.key) << SortOrderText(c.order);
    EXPECT_EQ(key.size(), 84u);
  }
  // The date is read by the user's date order.
  const GuiString dayFirst = Line("29.02.24", "23:59", "x");
  EXPECT_EQ(
      Text(ListingSortKey(dayFirst, 0, ListingSortOrder::DateNamePath, kDateOrderDayMonthYear))
          .substr(0, 12),
      "44022923:59 ");
  EXPECT_EQ(SortOrderFromChecks(false, true, true, false), ListingSortOrder::PathNameDate);
  EXPECT_EQ(SortOrderFromChecks(false, false, false, false), ListingSortOrder::None);
  EXPECT_STREQ(SortOrderText(ListingSortOrder::ExtNameDatePath), "endp");
}

TEST_F(SortListingTest, EachOrderAndBackToTheArchiversOrder) {
  std::vector<GuiString> shown;
  ASSERT_TRUE(SortMainListLines(archiverOrder, ListingSortOrder::NameDatePath, true,
                                kDateOrderYearMonthDay, shown));
  EXPECT_EQ(Names(shown),
            (std::vector<std::string>{"docs/a/.profile", "Alpha.H", "src/main.cpp", "src/main.cpp",
                                      "README", "docs/zeta.txt"}));
  // Each sort takes the lines as the one before left them and starts from the archiver's
  // order: dates across 2000 in time order, equal fields keeping the archiver's order.
  std::vector<GuiString> out;
  ASSERT_TRUE(SortMainListLines(shown, ListingSortOrder::DateNamePath, true,
                                kDateOrderYearMonthDay, out));
  EXPECT_EQ(Names(out),
            (std::vector<std::string>{"Alpha.H", "docs/a/.profile", "README", "src/main.cpp",
                                      "src/main.cpp", "docs/zeta.txt"}));
  EXPECT_EQ(Text(out[3]), Text(archiverOrder[4]));
  EXPECT_EQ(Text(out[4]), Text(archiverOrder[0]));
  // Root members (blank path) come first under path order.
  ASSERT_TRUE(SortMainListLines(out, ListingSortOrder::PathNameDate, true,
                                kDateOrderYearMonthDay, shown));
  EXPECT_EQ(Names(shown),
            (std::vector<std::string>{"Alpha.H", "README", "docs/zeta.txt", "docs/a/.profile",
                                      "src/main.cpp", "src/main.cpp"}));
  ASSERT_TRUE(SortMainListLines(shown, ListingSortOrder::ExtNameDatePath, true,
                                kDateOrderYearMonthDay, out));
  EXPECT_EQ(Names(out),
            (std::vector<std::string>{"README", "src/main.cpp", "src/main.cpp", "Alpha.H",
                                      "docs/a/.profile", "docs/zeta.txt"}));
  ASSERT_TRUE(SortMainListLines(out, ListingSortOrder::None, false, 2, shown));
  std::vector<std::string> lines, archiverLines;
  for (size_t i = 0; i < shown.size(); ++i) lines.push_back(Text(shown[i]));
  for (const GuiString& line : archiverOrder) archiverLines.push_back(Text(line));
  EXPECT_EQ(lines, archiverLines) << "none gives back the archiver's order, either way";
  EXPECT_EQ(SavedLinesValid, 1);
}

TEST_F(SortListingTest, DescendingReversesTiesToo) {
  auto up = Sort(archiverOrder, ListingSortOrder::NameDatePath);
  std::vector<GuiString> out;
  ASSERT_TRUE(SortMainListLines(archiverOrder, ListingSortOrder::NameDatePath, false,
                                kDateOrderYearMonthDay, out));
  std::vector<std::string> lines, upLines;
  for (const auto& l : out) lines.push_back(Text(l));
  SavedLinesValid = 0;
  std::vector<GuiString> ascending;
  ASSERT_TRUE(SortMainListLines(archiverOrder, ListingSortOrder::NameDatePath, true,
                                kDateOrderYearMonthDay, ascending));
  for (const auto& l : ascending) upLines.push_back(Text(l));
  std::reverse(upLines.begin(), upLines.end());
  EXPECT_EQ(lines, upLines);
  // The two src/main.cpp lines differ only in time: 09:00 sorts first ascending.
  EXPECT_EQ(Text(ascending[2]), Text(archiverOrder[4]));
}

TEST_F(SortListingTest, RefusalsGiveTheLinesBackAndAnOtherListIsTakenAfresh) {
  std::vector<GuiString> out = {"not the list's"};
  EXPECT_FALSE(SortMainListLines({}, ListingSortOrder::NameDatePath, true, 2, out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(SortMainListLines({archiverOrder[0]}, ListingSortOrder::NameDatePath, true, 2, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(Text(out[0]), Text(archiverOrder[0]));
  EXPECT_EQ(SavedLinesValid, 0);

  SearchFrame.id = 3130;
  SearchFrame.window = 77;
  ActiveFrame = SearchFrame;
  SavedLines[0] = "search result";
  EXPECT_FALSE(SortMainListLines(archiverOrder, ListingSortOrder::NameDatePath, true, 2, out));
  EXPECT_EQ(Names(out), Names(archiverOrder));
  EXPECT_EQ(Text(SavedLines[0]), "search result");
  ActiveFrame = GuiNoWindow();

  // A list of another length than the one the order was recorded for is the archiver's
  // order as it stands.
  ASSERT_TRUE(SortMainListLines(archiverOrder, ListingSortOrder::NameDatePath, true, 2, out));
  const std::vector<GuiString> other = {archiverOrder[3], archiverOrder[1], archiverOrder[2]};
  ASSERT_TRUE(SortMainListLines(other, ListingSortOrder::None, true, 2, out));
  EXPECT_EQ(Names(out), Names(other));
}

// Every order equals the order of the lines' upper-cased keys, whatever the lines hold:
// short and empty lines, mixed case, long paths that the key cuts, and bytes above 127.
TEST_F(SortListingTest, EveryOrderIsTheOrderOfTheLinesKeys) {
  const std::vector<GuiString> lines = {
      Line("01-03-04", "10:00", "src/Main.cpp"),
      Line("01-03-04", "10:00", "src/main.CPP"),
      "",
      GuiString(),
      "      123  01-03",
      Line("99-12-31", "23:59", std::string(60, 'p') + "/deep/b.txt"),
      Line("99-12-31", "23:59", std::string(60, 'p') + "/deep/a.txt"),
      Line("05-01-01", "00:00", "\xC4rger/\xE9t\xE9.doc"),
      Line("05-01-01", "00:00", "Arger/ete.doc"),
      Line("80-01-01", "00:00", "a"),
      Line("80-01-01", "00:00", "a"),
  };
  for (const ListingSortOrder order :
       {ListingSortOrder::NameDatePath, ListingSortOrder::PathNameDate,
        ListingSortOrder::DateNamePath, ListingSortOrder::ExtNameDatePath}) {
    std::vector<LONG> want(lines.size());
    for (size_t i = 0; i < want.size(); ++i) want[i] = LONG(i);
    std::sort(want.begin(), want.end(), [&](LONG a, LONG b) {
      return GuiUCase(ListingSortKey(lines[size_t(a)], a, order, kDateOrderYearMonthDay)) <
             GuiUCase(ListingSortKey(lines[size_t(b)], b, order, kDateOrderYearMonthDay));
    });
    for (const bool ascending : {true, false}) {
      SavedLinesValid = 0;
      std::vector<GuiString> out;
      ASSERT_TRUE(SortMainListLines(lines, order, ascending, kDateOrderYearMonthDay, out));
      ASSERT_EQ(out.size(), lines.size());
      for (size_t n = 0; n < out.size(); ++n) {
        const size_t from = size_t(ascending ? want[n] : want[want.size() - 1 - n]);
        EXPECT_EQ(Text(out[n]), Text(lines[from])) << SortOrderText(order) << " line " << n;
      }
      // The order recorded leads back to the shown lines, in their order.
      std::vector<GuiString> back;
      ASSERT_TRUE(SortMainListLines(out, ListingSortOrder::None, true, kDateOrderYearMonthDay, back));
      for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(Text(back[i]), Text(lines[i]));
    }
  }
}

TEST_F(SortListingTest, TheOrderGoesOnlyOnceTheListIsAnotherOne) {
  std::vector<GuiString> out;
  ASSERT_TRUE(SortMainListLines(archiverOrder, ListingSortOrder::NameDatePath, true, 2, out));
  ForgetSavedLines();  // still the list's: kept
  ASSERT_EQ(SavedLineOrder.size(), archiverOrder.size());
  std::vector<GuiString> back;
  ASSERT_TRUE(SortMainListLines(out, ListingSortOrder::None, true, 2, back));
  EXPECT_EQ(Names(back), Names(archiverOrder));

  SavedLinesValid = 0;  // another list is shown
  ForgetSavedLines();
  EXPECT_TRUE(SavedLineOrder.empty());
  EXPECT_EQ(SavedLines.size(), size_t(kSavedLinesCapacity));
  EXPECT_TRUE(SavedLines[0].isNothing());
  EXPECT_TRUE(SavedLines[5].isNothing());
  // The lines shown now are the archiver's order as they stand.
  ASSERT_TRUE(SortMainListLines(out, ListingSortOrder::None, true, 2, back));
  EXPECT_EQ(Names(back), Names(out));
}

TEST_F(SortListingTest, LargeListsKeepEveryLineOnce) {
  std::vector<GuiString> shown;
  const int count = 120000;
  for (int i = 0; i < count; ++i)
    shown.push_back(
        Line("20-01-02", "03:04", "d" + std::to_string(i % 97) + "/f" + std::to_string(i)));
  std::vector<GuiString> out;
  ASSERT_TRUE(SortMainListLines(shown, ListingSortOrder::PathNameDate, true, 2, out));
  ASSERT_EQ(out.size(), shown.size());
  std::vector<std::string> got = Names(out), want = Names(shown);
  EXPECT_TRUE(
      std::is_sorted(got.begin(), got.end(), [](const std::string& a, const std::string& b) {
        return a.substr(0, a.find('/')) < b.substr(0, b.find('/'));
      }));
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

}  // namespace
