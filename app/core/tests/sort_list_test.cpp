/*
 * Checks sorting and directory gathering on the global SortList and its SortListCount. The tests
 * load entries with Fill or Dir2SortList, run the code and copy the result out through Entries to
 * compare it. Order is judged on upper-cased text, so spellings that differ only in case may come
 * out either way round. The list outlives each test, so a test relies only on entries it has just
 * put there.
 */
#include "app/sort_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/globals.h"
#include "testsupport/drive_test.h"

namespace {

// The cast keeps a char above 127 from reaching toupper as a negative number, which it does not
// accept.
std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Writes by index and never grows the list, so SortList must already hold at least as many
// elements as entries.
void Fill(const std::vector<std::string>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) SortList[i] = entries[i].c_str();
  SortListCount = LONG(entries.size());
}

std::vector<std::string> Entries(LONG count) {
  std::vector<std::string> out;
  for (LONG i = 0; i < count; ++i) out.emplace_back(SortList[size_t(i)].text());
  return out;
}

TEST(QuickSortList, OrdersWithoutRegardToCase) {
  Fill({"readme", "Alpha", "beta", "ALPHA"});
  QuickSortList(0, 3);
  const auto sorted = Entries(4);
  EXPECT_EQ(Upper(sorted[0]), "ALPHA");
  EXPECT_EQ(Upper(sorted[1]), "ALPHA");
  // The two spellings compare equal without case, so their order stays open; this shows that
  // neither was lost or doubled.
  EXPECT_NE(sorted[0], sorted[1]);
  EXPECT_EQ(sorted[2], "beta");
  EXPECT_EQ(sorted[3], "readme");
}

// The outer "z" and "a" would both move if the sort strayed beyond positions 1 to 3.
TEST(QuickSortList, SortsOnlyTheGivenRange) {
  Fill({"z", "d", "c", "b", "a"});
  QuickSortList(1, 3);
  EXPECT_EQ(Entries(5), (std::vector<std::string>{"z", "b", "c", "d", "a"}));
}

TEST(QuickSortList, RangeOutsideTheListSortsNothing) {
  Fill({"b", "a"});
  QuickSortList(-1, 1);
  QuickSortList(0, LONG(SortList.size()));
  EXPECT_EQ(Entries(2), (std::vector<std::string>{"b", "a"}));
}

// Four entries are at most "M" without case (m, a, M, b), so the split index c comes out as 3,
// with "Z" and "q" to its right.
TEST(QuickSortSplit, PartitionsAroundTheFirstEntry) {
  Fill({"m", "Z", "a", "M", "q", "b"});
  const LONG c = QuickSortSplit(0, 5);
  const auto parts = Entries(6);
  EXPECT_EQ(Upper(parts[size_t(c)]), "M");
  for (LONG i = 0; i < 6; ++i) {
    if (i < c) {
      EXPECT_LE(Upper(parts[size_t(i)]), "M");
    } else if (i > c) {
      EXPECT_GT(Upper(parts[size_t(i)]), "M");
    }
  }
}

// Full-capacity lists in the orders that make a first-entry quicksort degenerate.
TEST(QuickSortList, FullListInEveryStartingOrder) {
  std::vector<std::string> keys;
  std::mt19937 random(7);
  for (int i = 0; i < kSortListCapacity; ++i) {
    std::string key = "name" + std::to_string(random() % 1000000);
    if (i % 2) key = Upper(key);
    keys.push_back(key);
  }
  auto byUpper = [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); };
  std::vector<std::string> ascending = keys;
  std::stable_sort(ascending.begin(), ascending.end(), byUpper);
  std::vector<std::string> descending(ascending.rbegin(), ascending.rend());

  for (const auto* input : {&keys, &ascending, &descending}) {
    Fill(*input);
    QuickSortList(0, kSortListCapacity - 1);
    const auto sorted = Entries(kSortListCapacity);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), byUpper));
    // Plain byte order on both copies compares them as multisets, which catches an entry dropped
    // or duplicated by the sort.
    auto a = sorted, b = *input;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
  }
}

class Dir2SortListTest : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    std::filesystem::create_directory(Host("sub"));
    WriteHostFile("a.txt", "a");
    WriteHostFile(".hidden", "h");
    WriteHostFile("ro.txt", "r");
    ::chmod(Host("ro.txt").c_str(), 0444);
  }

  std::vector<std::string> Gathered(const char* pattern, const char* letters) {
    Dir2SortList(pattern, letters);
    auto names = Entries(SortListCount);
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Dir2SortListTest, LettersChooseTheKindsOfEntry) {
  using Names = std::vector<std::string>;
  const struct {
    const char* letters;
    Names names;
  } cases[] = {
      {"", {"a.txt", "ro.txt"}},          {"D", {"sub"}},
      {"DF", {"a.txt", "ro.txt", "sub"}}, {"H", {".hidden", "a.txt", "ro.txt"}},
      {"d", {"a.txt", "ro.txt"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Gathered("C:\\*", c.letters), c.names) << c.letters;
}

// The first call leaves three entries, so the empty results after it prove that the count is
// reset.
TEST_F(Dir2SortListTest, PatternWithoutMatchEmptiesTheList) {
  EXPECT_EQ(Gathered("*", "DF").size(), 3u);
  EXPECT_TRUE(Gathered("C:\\*.none", "DF").empty());
  EXPECT_TRUE(Gathered("C:\\missing\\*", "DF").empty());
}

TEST_F(Dir2SortListTest, GrowsTheListWhenItIsFull) {
  // The list is global, so its full size is put back for tests that fill it by index.
  const std::vector<GuiString> saved = SortList;
  SortList.resize(1);
  EXPECT_EQ(Gathered("*", "DF"), (std::vector<std::string>{"a.txt", "ro.txt", "sub"}));
  SortList = saved;
}

}  // namespace
