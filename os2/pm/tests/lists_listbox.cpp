// The list box: inserting sorted and deleting, text and search queries, 32-bit indexes
// on a list of 100,000 items, both selection styles by clicks and keys, the cursor,
// type-ahead, scrolling by the scroll bar and the notifications to the owner.
#include <cstdlib>
#include <cstring>

#include "../listbox.h"
#include "lists_fixture.h"

namespace {

using liststest::Fill;
using liststest::GuiThread;
using liststest::ItemText;
using liststest::Selection;
using liststest::Send;
using liststest::TheNotices;

// WinCreateWindow gets this id from Make, and the owner's WM_CONTROL notices carry it, which tells
// this list from a second control with another id.
constexpr USHORT kListId = 10;

// A list box 200 x 162 (ten rows of the default font and the border) at (20, 20).
class ListBox : public ::testing::Test {
 protected:
  // The list is created on the GUI thread, filled by messages, and left until the queue is idle.
  // The notices so far are then dropped, so that Codes() answers for the test's own steps and not
  // for the filling. LS_NOADJUSTPOS holds the height at 162: with 2 pels of border, ten rows of
  // 16.
  HWND Make(ULONG style, std::vector<const char*> items = {}) {
    const HWND list = gui_.Make(WC_LISTBOX, style | LS_NOADJUSTPOS, 20, 20, 200, 162, kListId);
    Fill(list, items);
    EXPECT_TRUE(Os2TestIdle(20000));
    TheNotices().Take();
    return list;
  }
  // Empties the whole record, notices of other messages included, so a second call sees just what
  // came after the first.
  std::vector<USHORT> Codes() { return TheNotices().TakeCodes(WM_CONTROL); }
  GuiThread gui_;
};

// The first letters are all different, so a typed letter has one possible match. Fifteen items in
// ten rows make 5 the last full page's top index; the scrolling tests count on both numbers.
const std::vector<const char*> kLetters = {"alpha",   "bravo", "charlie", "delta",    "echo",
                                           "foxtrot", "golf",  "hotel",   "india",    "juliet",
                                           "kilo",    "lima",  "mike",    "november", "oscar"};

// Reads the list back by messages alone, one query for each text, so the result is what a program
// would see.
std::vector<std::string> Texts(HWND list) {
  std::vector<std::string> out;
  for (LONG i = 0; i < Send(list, LM_QUERYITEMCOUNT); ++i) out.push_back(ItemText(list, i));
  return out;
}

// One value of the insert index and the order of texts it must lead to.
struct InsertCase {
  const char* name;
  LONG where;
  std::vector<std::string> expected;
};

class ListInsert : public ListBox, public ::testing::WithParamInterface<InsertCase> {};

// The same index goes with all five inserts. At index 0 each new text pushes the earlier ones
// down, so the list ends up in reverse order of insertion. The sorted orders ignore case: "Bravo"
// stands after "alpha" and before "charlie", where a comparison of character codes would put the
// capitals first. The second "alpha" shows that a duplicate is kept.
TEST_P(ListInsert, PutsEachItemWhereTheIndexSays) {
  const InsertCase& c = GetParam();
  const HWND list = Make(0);
  std::vector<LONG> answers;
  for (const char* t : {"Delta", "alpha", "charlie", "Bravo", "alpha"})
    answers.push_back(Send(list, LM_INSERTITEM, MPFROMLONG(c.where), MPFROMP(t)));
  // The answers depend on the order asked for, so below they are just checked not to be errors;
  // the texts carry the real test.
  EXPECT_EQ(Texts(list), c.expected);
  for (size_t i = 0; i < answers.size(); ++i) EXPECT_GE(answers[i], 0) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ListInsert,
    ::testing::Values(
        InsertCase{"end", LIT_END, {"Delta", "alpha", "charlie", "Bravo", "alpha"}},
        InsertCase{"front", 0, {"alpha", "Bravo", "charlie", "alpha", "Delta"}},
        InsertCase{"ascending", LIT_SORTASCENDING, {"alpha", "alpha", "Bravo", "charlie", "Delta"}},
        InsertCase{
            "descending", LIT_SORTDESCENDING, {"Delta", "charlie", "Bravo", "alpha", "alpha"}}),
    [](const auto& p) { return std::string(p.param.name); });

// An insert answers the index the item got, a delete the number of items left, and an index
// outside the list gives LIT_ERROR and leaves the list as it was.
TEST_F(ListBox, InsertDeleteAndTheirAnswers) {
  const HWND list = Make(0);
  EXPECT_EQ(Send(list, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP("a")), 0);
  EXPECT_EQ(Send(list, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP("b")), 1);
  EXPECT_EQ(Send(list, LM_INSERTITEM, MPFROMLONG(5), MPFROMP("x")), LIT_ERROR) << "beyond the end";
  EXPECT_EQ(Send(list, LM_INSERTITEM, MPFROMLONG(1), nullptr), 1) << "no text is an empty item";
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "", "b"}));
  // PM's 16-bit form of LIT_END appends too.
  EXPECT_EQ(Send(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("c")), 3);

  // The list is now "a", "", "b", "c", so index 2 is "b". Deleting item 0 leaves three items with
  // "b" at index 1, and the selection has to follow it there.
  Send(list, LM_SELECTITEM, MPFROMLONG(2), MPFROMLONG(TRUE));
  EXPECT_EQ(Send(list, LM_DELETEITEM, MPFROMLONG(0)), 3) << "answers the items left";
  EXPECT_EQ(Selection(list), std::vector<LONG>{1}) << "the selection moves with its item";
  // Three items are left, so 3 is the first index past the end.
  EXPECT_EQ(Send(list, LM_DELETEITEM, MPFROMLONG(3)), LIT_ERROR);
  EXPECT_EQ(Send(list, LM_DELETEITEM, MPFROMLONG(-7)), LIT_ERROR);
  EXPECT_TRUE(Send(list, LM_DELETEALL));
  // After LM_DELETEALL the selection and the top index have no item to name, and both answer
  // LIT_NONE instead of 0.
  EXPECT_EQ(Send(list, LM_QUERYITEMCOUNT), 0);
  EXPECT_EQ(Send(list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)), LIT_NONE);
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), LIT_NONE);
}

// Sends one LM_INSERTMULTITEMS for the run. The LBOXINFO can live on the stack because WinSendMsg
// returns after the message has been handled.
LONG InsertMany(HWND list, LONG where, ULONG count, const PCSZ* texts) {
  LBOXINFO info{where, count, 0, 0};
  return Send(list, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(texts));
}

// The answer is the number of items put in, 0 when the run is refused. "b" is selected beforehand
// at index 1, so the expected selection shows how far the run moved it: three items put in at
// index 1 take it to 4, while a run at the end leaves it at 1.
TEST_F(ListBox, InsertMultItemsPutsTheRunWhereTheIndexSays) {
  // The null in the middle stands for an empty item. In the sorted case it goes to the front,
  // which moves "b" from 1 to 2.
  const PCSZ run[] = {"x", nullptr, "y"};
  const struct {
    const char* name;
    // The 16-bit case passes LIT_END cut to a USHORT, 65535 as a LONG. A list of two items has no
    // such index, so it is read as the end.
    LONG where;
    const PCSZ* texts;
    ULONG count;
    LONG answer;
    std::vector<std::string> expected;
    std::vector<LONG> selection;  // "b" was selected before
  } cases[] = {
      {"end", LIT_END, run, 3, 3, {"a", "b", "x", "", "y"}, {1}},
      {"middle", 1, run, 3, 3, {"a", "x", "", "y", "b"}, {4}},
      {"16-bit LIT_END", LONG(USHORT(LIT_END)), run, 1, 1, {"a", "b", "x"}, {1}},
      {"ascending", LIT_SORTASCENDING, run, 3, 3, {"", "a", "b", "x", "y"}, {2}},
      {"no texts: empty items", 0, nullptr, 2, 2, {"", "", "a", "b"}, {3}},
      {"beyond the end", 3, run, 3, 0, {"a", "b"}, {1}},
      {"none", LIT_END, run, 0, 0, {"a", "b"}, {1}},
  };
  // A new list for each case, since the selection and the texts of one case would spoil the next.
  for (const auto& c : cases) {
    const HWND list = Make(LS_MULTIPLESEL, {"a", "b"});
    Send(list, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
    EXPECT_EQ(InsertMany(list, c.where, c.count, c.texts), c.answer) << c.name;
    EXPECT_EQ(Texts(list), c.expected) << c.name;
    EXPECT_EQ(Selection(list), c.selection) << c.name;
    WinDestroyWindow(list);
  }
  // Without an LBOXINFO there is neither an index nor a count, so nothing is put in.
  EXPECT_EQ(Send(Make(0), LM_INSERTMULTITEMS, nullptr, MPFROMP(run)), 0) << "no LBOXINFO";
}

// The list keeps the blocks it is handed, setting each to null, or takes none at all.
TEST_F(ListBox, InsertTakenItemsKeepsTheBlocksOrTakesNone) {
  // The answer is the number of blocks taken. Sorted inserting is refused here, unlike with
  // LM_INSERTMULTITEMS, and a refused run leaves both the list and the array alone.
  const struct {
    const char* name;
    LONG where;
    ULONG count;
    LONG answer;
    std::vector<std::string> expected;
    std::vector<LONG> selection;  // "b" was selected before
  } cases[] = {
      {"end", LIT_END, 3, 3, {"a", "b", "x", "", "y"}, {1}},
      {"middle", 1, 3, 3, {"a", "x", "", "y", "b"}, {4}},
      {"first", 0, 1, 1, {"x", "a", "b"}, {2}},
      {"sorted: none taken", LIT_SORTASCENDING, 3, 0, {"a", "b"}, {1}},
      {"beyond the end", 3, 3, 0, {"a", "b"}, {1}},
      {"none", LIT_END, 0, 0, {"a", "b"}, {1}},
  };
  for (const auto& c : cases) {
    const HWND list = Make(LS_MULTIPLESEL, {"a", "b"});
    Send(list, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
    // The texts are heap blocks because the list becomes their owner when it takes them; a string
    // literal could not be handed over. The null is an empty item, as in the copied run.
    char* blocks[] = {strdup("x"), nullptr, strdup("y")};
    LBOXINFO info{c.where, c.count, 0, 0};
    EXPECT_EQ(Send(list, LM_INSERTTAKENITEMS, MPFROMP(&info), MPFROMP(blocks)), c.answer)
        << c.name;
    EXPECT_EQ(Texts(list), c.expected) << c.name;
    EXPECT_EQ(Selection(list), c.selection) << c.name;
    // Just the first count entries are handed over. In the case "first" that is one block, and the
    // "y" at index 2 stays with the test.
    for (ULONG i = 0; i < c.count && c.answer > 0; ++i) EXPECT_EQ(blocks[i], nullptr) << c.name;
    if (c.answer == 0) {
      EXPECT_NE(blocks[0], nullptr) << c.name << ": still the caller's";
    }
    // Entries the list took are null by now, and free does nothing with null, so this releases
    // exactly the blocks that stayed with the caller.
    for (char* block : blocks) std::free(block);
    WinDestroyWindow(list);
  }
}

// The texts given to the caller empty the list; a count that is not the list's takes none.
TEST_F(ListBox, TakeItemsGivesEveryTextOrNone) {
  // Holds an empty text between two others, and a selection, to show that both come through or go
  // away as they should.
  const HWND list = Make(LS_MULTIPLESEL, {"alpha", "", "charlie"});
  Send(list, LM_SELECTITEM, MPFROMLONG(2), MPFROMLONG(TRUE));
  char* blocks[3] = {};
  // One less and one more than the three items: the count must match exactly, so that the caller's
  // array is neither too short nor left partly unfilled.
  for (ULONG wrong : {2u, 4u}) {
    LBOXINFO info{0, wrong, 0, 0};
    EXPECT_EQ(Send(list, LM_TAKEITEMS, MPFROMP(&info), MPFROMP(blocks)), LIT_ERROR) << wrong;
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"alpha", "", "charlie"})) << wrong;
  }
  LBOXINFO info{0, 3, 0, 0};
  EXPECT_EQ(Send(list, LM_TAKEITEMS, MPFROMP(&info), nullptr), LIT_ERROR) << "no array";
  // From here the blocks belong to the test. The checks that follow need all three entries, so the
  // test stops if they were not given.
  ASSERT_EQ(Send(list, LM_TAKEITEMS, MPFROMP(&info), MPFROMP(blocks)), 3);
  EXPECT_STREQ(blocks[0], "alpha");
  // An empty item comes out as null, the same form LM_INSERTTAKENITEMS reads as an empty item, so
  // the array can go back unchanged.
  EXPECT_EQ(blocks[1], nullptr) << "the empty text";
  EXPECT_STREQ(blocks[2], "charlie");
  EXPECT_EQ(Send(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID), 0);
  EXPECT_EQ(Send(list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), MPVOID), LIT_NONE);

  // Put back without a copy, they are the list's again.
  LBOXINFO back{LIT_END, 3, 0, 0};
  // This hands the ownership back, so the test has nothing to free afterwards.
  EXPECT_EQ(Send(list, LM_INSERTTAKENITEMS, MPFROMP(&back), MPFROMP(blocks)), 3);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"alpha", "", "charlie"}));
  WinDestroyWindow(list);
}

// The list calls a function for its items and answers how many it visited. The flag LBV_SELECTED
// leaves out the unselected ones, and without a function the message just counts.
TEST_F(ListBox, VisitItemsHandsOverTextsAndSelectionInOneMessage) {
  const HWND list = Make(LS_MULTIPLESEL, {"alpha", "", "charlie", "delta"});
  Send(list, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
  Send(list, LM_SELECTITEM, MPFROMLONG(3), MPFROMLONG(TRUE));
  // What one visit collects. The default of 100 is more than the four items, so a visit ends early
  // just where a test lowers it.
  struct Seen {
    std::vector<std::string> lines;
    LONG stopAfter = 100;
  };
  // A lambda without captures, since it has to become a plain function pointer; its state comes
  // through the user pointer. The length it is given leaves out the NUL. A line is the index, "*"
  // for a selected item or a blank, and the text, so the empty selected item 1 gives "1*".
  const PFNLBVISIT record = [](PVOID user, LONG index, PCSZ text, ULONG n, BOOL selected) -> BOOL {
    auto& seen = *static_cast<Seen*>(user);
    EXPECT_EQ(std::strlen(text), n);
    seen.lines.push_back(std::to_string(index) + (selected ? "*" : " ") + text);
    // With stopAfter at 2 the first call answers 1 < 2 and goes on, and the second answers 2 < 2,
    // which is FALSE. The item that ended the visit is counted, so the message answers 2.
    return LONG(seen.lines.size()) < seen.stopAfter;
  };
  Seen all, selected, first2;
  first2.stopAfter = 2;
  LBVISIT visitAll{record, &all, 0}, visitSelected{record, &selected, LBV_SELECTED},
      visitTwo{record, &first2, 0}, count{nullptr, nullptr, LBV_SELECTED};
  EXPECT_EQ(Send(list, LM_VISITITEMS, MPFROMP(&visitAll)), 4);
  EXPECT_EQ(all.lines, (std::vector<std::string>{"0 alpha", "1*", "2 charlie", "3*delta"}));
  // The indexes handed over are those of the list, 1 and 3, and not a numbering of the selected
  // items.
  EXPECT_EQ(Send(list, LM_VISITITEMS, MPFROMP(&visitSelected)), 2);
  EXPECT_EQ(selected.lines, (std::vector<std::string>{"1*", "3*delta"}));
  EXPECT_EQ(Send(list, LM_VISITITEMS, MPFROMP(&visitTwo)), 2) << "FALSE ends the visit";
  EXPECT_EQ(first2.lines.size(), 2u);
  EXPECT_EQ(Send(list, LM_VISITITEMS, MPFROMP(&count)), 2) << "no function: a count";
  // No LBVISIT at all is answered with 0, as for a visit that reached nothing.
  EXPECT_EQ(Send(list, LM_VISITITEMS, nullptr), 0);
}

// "second item" has 11 characters, and the length query leaves out the NUL, so a caller needs one
// byte more than the answer.
TEST_F(ListBox, TextsHandlesAndTheirErrors) {
  const HWND list = Make(0, {"first", "second item"});
  EXPECT_EQ(Send(list, LM_QUERYITEMTEXTLENGTH, MPFROMLONG(1)), 11);
  EXPECT_EQ(Send(list, LM_QUERYITEMTEXTLENGTH, MPFROMLONG(2)), LIT_ERROR);
  // Filled with "x" and without a NUL, so the string checks below pass just because the list ends
  // the text itself. Four bytes hold three characters and the NUL: "sec".
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(Send(list, LM_QUERYITEMTEXT, MPFROM2SHORT(1, sizeof small), small), 3);
  EXPECT_STREQ(small, "sec") << "cut to the buffer, with its NUL";
  // For an index outside the list the buffer still becomes an empty string, so a caller that
  // ignores the answer does not read the old text.
  EXPECT_EQ(Send(list, LM_QUERYITEMTEXT, MPFROM2SHORT(9, sizeof small), small), 0);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(Send(list, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 0), small), 0) << "no room at all";

  EXPECT_TRUE(Send(list, LM_SETITEMTEXT, MPFROMLONG(0), MPFROMP("renamed")));
  EXPECT_FALSE(Send(list, LM_SETITEMTEXT, MPFROMLONG(5), MPFROMP("x")));
  EXPECT_EQ(ItemText(list, 0), "renamed");

  // The value needs more than 32 bits, so a handle cut to a ULONG on its way would not compare
  // equal.
  const auto handle = reinterpret_cast<MPARAM>(ULONG_PTR(0x123456789A));
  EXPECT_TRUE(Send(list, LM_SETITEMHANDLE, MPFROMLONG(1), handle));
  // WinSendMsg directly, because the fixture's Send narrows the answer to a LONG and would lose
  // the upper bits. An item whose handle was not set answers null.
  EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMLONG(1), nullptr), handle);
  EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMLONG(0), nullptr), nullptr);
  EXPECT_FALSE(Send(list, LM_SETITEMHANDLE, MPFROMLONG(2), handle));
}

// A search by LM_SEARCHSTRING: the LSS_ flags, the item to start after, the text, and the index
// found, LIT_NONE for no match or LIT_ERROR for a bad start.
struct SearchCase {
  const char* name;
  ULONG flags;
  LONG start;
  const char* what;
  LONG expected;
};

class ListSearch : public ListBox, public ::testing::WithParamInterface<SearchCase> {};

// The search begins with the item after the start and goes round the end. "apple" matches "Apple"
// at 0 from LIT_FIRST, but from 0 it finds the one at 4, and from 4 it wraps back to 0. Case
// counts just with LSS_CASESENSITIVE: the prefix "ap" then passes over "Apple" and finds "apricot"
// at 2.
TEST_P(ListSearch, FindsTheNextMatchAndWraps) {
  const SearchCase& c = GetParam();
  const HWND list = Make(0, {"Apple", "banana", "apricot", "Cherry", "apple"});
  EXPECT_EQ(Send(list, LM_SEARCHSTRING, MPFROMSEARCH(c.flags, c.start), MPFROMP(c.what)),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ListSearch,
    ::testing::Values(SearchCase{"whole", 0, LIT_FIRST, "apple", 0},
                      SearchCase{"whole_after", 0, 0, "apple", 4},
                      SearchCase{"whole_wraps", 0, 4, "APPLE", 0},
                      SearchCase{"whole_is_not_prefix", 0, LIT_FIRST, "app", LIT_NONE},
                      SearchCase{"prefix", LSS_PREFIX, 0, "ap", 2},
                      SearchCase{"case_sensitive", LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "ap",
                                 2},
                      SearchCase{"substring", LSS_SUBSTRING, LIT_FIRST, "ERR", 3},
                      SearchCase{"none", LSS_SUBSTRING, LIT_FIRST, "zzz", LIT_NONE},
                      SearchCase{"bad_start", 0, 17, "apple", LIT_ERROR}),
    [](const auto& p) { return std::string(p.param.name); });

// 65535 is the largest index a USHORT holds, so a place that still packs an index in 16 bits would
// answer for the wrong item or read a LIT_ value. The items used lie on and above that limit.
TEST_F(ListBox, AHundredThousandItemsKeepTheirIndexesAbove65535) {
  const HWND list = Make(LS_MULTIPLESEL);
  // Updating is off while the list fills, so the inserts do not each cause painting.
  WinEnableWindowUpdate(list, FALSE);
  // The whole loop runs in one call on the GUI thread; sending each insert from the test's thread
  // would cost a switch between threads for every item. The text dies at the end of each round, so
  // the list has to keep a copy.
  gui_.Run([&] {
    for (int i = 0; i < 100000; ++i) {
      const std::string text = "item " + std::to_string(i);
      WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(text.c_str()));
    }
  });
  WinEnableWindowUpdate(list, TRUE);
  ASSERT_EQ(Send(list, LM_QUERYITEMCOUNT), 100000);
  EXPECT_EQ(Send(list, LM_QUERYITEMTEXTLENGTH, MPFROMLONG(70000)), 10);
  EXPECT_EQ(ItemText(list, 70000), "item 70000");
  EXPECT_EQ(ItemText(list, 65535), "item 65535") << "not read as LIT_FIRST in a long list";
  // The start index does not fit 16 bits either; MPFROMSEARCH has to carry it whole beside the
  // flags.
  EXPECT_EQ(Send(list, LM_SEARCHSTRING, MPFROMSEARCH(0, 66000), MPFROMP("item 99999")), 99999);
  EXPECT_EQ(Send(list, LM_SEARCHSTRING, MPFROMSEARCH(0, LIT_FIRST), MPFROMP("item 3")), 3);

  Send(list, LM_SELECTITEM, MPFROMLONG(65535), MPFROMLONG(TRUE));
  Send(list, LM_SELECTITEM, MPFROMLONG(70000), MPFROMLONG(TRUE));
  Send(list, LM_SELECTITEM, MPFROMLONG(99999), MPFROMLONG(TRUE));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{65535, 70000, 99999}));
  // Removing item 100 moves all later items up by one, so each selected index drops by one. The
  // first goes from 65535 to 65534, across the 16-bit limit.
  EXPECT_EQ(Send(list, LM_DELETEITEM, MPFROMLONG(100)), 99999);
  EXPECT_EQ(Selection(list), (std::vector<LONG>{65534, 69999, 99998}));

  EXPECT_TRUE(Send(list, LM_SETTOPINDEX, MPFROMLONG(80000)));
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 80000);
  ASSERT_TRUE(Os2TestIdle(20000));
  // The scroll bar's 16-bit range covers the list in steps.
  const HWND bar = WinWindowFromID(list, FID_VERTSCROLL);
  // The range answers its first position in the low half and its last in the high half, each a
  // signed 16-bit number, too small to give every item a position.
  const LONG range = Send(bar, SBM_QUERYRANGE);
  EXPECT_EQ(SHORT(LOUSHORT(range)), 0);
  EXPECT_GT(SHORT(HIUSHORT(range)), 20000);
  const LONG pos = SHORT(Send(bar, SBM_QUERYPOS));
  // 99,999 items less the ten rows that show make 99,989 the last top index. The thumb must stand
  // at the same share of its range, about 0.80. With more than 20,000 positions one step is under
  // 0.00005 of the range, well inside the tolerance.
  EXPECT_NEAR(double(pos) / SHORT(HIUSHORT(range)), 80000.0 / 99989, 0.001);

  // The test driver reads every item and the selection above 65,535.
  Os2WindowInfo info{};
  for (Os2WindowInfo& w : Os2TestWindows())
    if (w.hwnd == list) info = std::move(w);
  // If the driver did not list the window, info is still empty and the test stops here, before the
  // item below is read.
  ASSERT_EQ(info.items.size(), 99999u);
  // Item 100 is gone, so the text "item 99999" now stands at index 99998.
  EXPECT_EQ(info.items[99998], "item 99999");
  EXPECT_EQ(info.selected, (std::vector<LONG>{65534, 69999, 99998}));
}

// The cursor and the selection move together in this style: a click or an arrow key replaces the
// selected item. The steps build on each other, so the expected indexes follow from where the last
// one left the cursor.
TEST_F(ListBox, SingleSelectionByClicksAndKeys) {
  const HWND list = Make(0, kLetters);
  ASSERT_TRUE(Os2TestSelect(list, {2}));
  EXPECT_EQ(Selection(list), std::vector<LONG>{2});
  // The first click also brings the focus, and that notice comes before the one for the selection.
  EXPECT_EQ(Codes(), (std::vector<USHORT>{LN_SETFOCUS, LN_SELECT}));
  ASSERT_TRUE(Os2TestSelect(list, {4}));
  EXPECT_EQ(Selection(list), std::vector<LONG>{4}) << "one item at a time";
  ASSERT_TRUE(Os2TestKey("Down"));
  EXPECT_EQ(Selection(list), std::vector<LONG>{5});
  ASSERT_TRUE(Os2TestKey("Up"));
  ASSERT_TRUE(Os2TestKey("Up"));
  EXPECT_EQ(Selection(list), std::vector<LONG>{3});
  TheNotices().Take();
  // The cursor goes to item 14. For it to be the last of ten rows the top must be 14 - 9 = 5, and
  // the owner hears of the scrolling before the selection.
  ASSERT_TRUE(Os2TestKey("End"));
  EXPECT_EQ(Selection(list), std::vector<LONG>{14});
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 5) << "the cursor item scrolled into view";
  EXPECT_EQ(Codes(), (std::vector<USHORT>{LN_SCROLL, LN_SELECT}));
  ASSERT_TRUE(Os2TestKey("Home"));
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 0);
  // From item 0 at the top a page goes to the last row that shows, item 9, and not ten items on.
  ASSERT_TRUE(Os2TestKey("PageDown"));
  EXPECT_EQ(Selection(list), std::vector<LONG>{9});
  EXPECT_EQ(Send(list, LM_QUERYSELECTION, MPFROMLONG(LIT_CURSOR)), 9);
  // Type-ahead: the next item with that first letter, again and again.
  ASSERT_TRUE(Os2TestKey("m"));
  EXPECT_EQ(Selection(list), std::vector<LONG>{12});
  // The search starts after the cursor at 12, finds no "d" up to 14 and goes on from the start to
  // "delta" at 3. The capital letter makes no difference.
  ASSERT_TRUE(Os2TestKey("D"));
  EXPECT_EQ(Selection(list), std::vector<LONG>{3}) << "wraps to the start";
  // Messages follow the same rule; LIT_NONE clears.
  Send(list, LM_SELECTITEM, MPFROMLONG(7), MPFROMLONG(TRUE));
  EXPECT_EQ(Selection(list), std::vector<LONG>{7});
  Send(list, LM_SELECTITEM, MPFROMLONG(LIT_NONE), MPFROMLONG(FALSE));
  EXPECT_TRUE(Selection(list).empty());
  EXPECT_FALSE(Send(list, LM_SELECTITEM, MPFROMLONG(15), MPFROMLONG(TRUE)));
}

// This style keeps an anchor beside the cursor. A plain click or arrow key sets both, Shift spans
// from the anchor to the cursor, and Ctrl with an arrow moves the cursor without touching the
// selection.
TEST_F(ListBox, ExtendedSelectionByClicksShiftCtrlAndDrag) {
  const HWND list = Make(LS_EXTENDEDSEL, kLetters);
  ASSERT_TRUE(Os2TestSelect(list, {1, 3, 5}));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{1, 3, 5})) << "Ctrl+click adds";
  ASSERT_TRUE(Os2TestSelect(list, {2}));
  EXPECT_EQ(Selection(list), std::vector<LONG>{2}) << "a plain click starts afresh";
  ASSERT_TRUE(Os2TestKey("Shift+Down"));
  ASSERT_TRUE(Os2TestKey("Shift+Down"));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{2, 3, 4}));
  // The cursor goes from 4 to 6. Space then adds item 6 and leaves 5 out, which shows that the
  // cursor really moved.
  ASSERT_TRUE(Os2TestKey("Ctrl+Down"));
  ASSERT_TRUE(Os2TestKey("Ctrl+Down"));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{2, 3, 4})) << "Ctrl moves the cursor alone";
  ASSERT_TRUE(Os2TestKey("Space"));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{2, 3, 4, 6}));
  // A plain arrow drops the selection and takes item 7 alone, which becomes the anchor for the
  // Shift+click below.
  ASSERT_TRUE(Os2TestKey("Down"));
  EXPECT_EQ(Selection(list), std::vector<LONG>{7});

  // Shift+click spans from the anchor; a drag spans from where it went down.
  RECTL r1{}, r4{};
  // The rectangles are in the list's own coordinates. The middle of a row is mapped to the
  // desktop, because the input functions take desktop points.
  WinSendMsg(list, os2pm::kLmQueryItemRect, MPFROMLONG(1), &r1);
  WinSendMsg(list, os2pm::kLmQueryItemRect, MPFROMLONG(4), &r4);
  const POINTL p1 = liststest::OnDesktop(list, 40, (r1.yBottom + r1.yTop) / 2);
  const POINTL p4 = liststest::OnDesktop(list, 60, (r4.yBottom + r4.yTop) / 2);
  // Shift is held down by hand around the click, since ClickAt sends the mouse events alone. It
  // has to be released before the drag, or the drag would extend the old span.
  os2input::Key(VK_SHIFT, 0, 0, 0, true);
  liststest::ClickAt(p1.x, p1.y);
  os2input::Key(VK_SHIFT, 0, 0, KC_SHIFT, false);
  EXPECT_EQ(Selection(list), (std::vector<LONG>{1, 2, 3, 4, 5, 6, 7}));
  // The button goes down on item 4 and up on item 1, so the span runs upwards. The earlier
  // selection of 5 to 7 is gone, because a press without Shift or Ctrl starts a new one.
  os2input::MouseMove(p4.x + 20, p4.y);
  os2input::MouseButton(os2input::Button::One, true, p4.x + 20, p4.y);
  os2input::MouseMove(p1.x + 20, p1.y);
  os2input::MouseButton(os2input::Button::One, false, p1.x + 20, p1.y);
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{1, 2, 3, 4}));

  ASSERT_TRUE(Os2TestKey("Ctrl+/"));
  EXPECT_EQ(Selection(list).size(), kLetters.size());
  ASSERT_TRUE(Os2TestKey("Ctrl+\\"));
  EXPECT_TRUE(Selection(list).empty());
}

// Here a click or Space turns one item over and leaves the others alone. After the clicks the
// cursor stands on item 2, so Down brings it to 3, which Space turns on and then off again.
TEST_F(ListBox, MultipleSelectionTogglesByClickAndSpace) {
  const HWND list = Make(LS_MULTIPLESEL, kLetters);
  ASSERT_TRUE(Os2TestSelect(list, {0, 2}));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{0, 2}));
  ASSERT_TRUE(Os2TestKey("Down"));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{0, 2})) << "the cursor moves alone";
  ASSERT_TRUE(Os2TestKey("Space"));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{0, 2, 3}));
  ASSERT_TRUE(Os2TestKey("Space"));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{0, 2}));
  Send(list, LM_SELECTITEM, MPFROMLONG(9), MPFROMLONG(TRUE));
  Send(list, LM_SELECTITEM, MPFROMLONG(0), MPFROMLONG(FALSE));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{2, 9}));
  // A walk from an item that is not selected, and PM's 16-bit LIT_FIRST.
  EXPECT_EQ(Send(list, LM_QUERYSELECTION, MPFROMLONG(3)), 9);
  EXPECT_EQ(Send(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), 2);
  // After the last selected item the answer is LIT_NONE, which is what ends the walk in
  // Selection().
  EXPECT_EQ(Send(list, LM_QUERYSELECTION, MPFROMLONG(9)), LIT_NONE);
}

// The run is added to what is selected: item 1 outside it stays, and item 5, already selected
// inside it, stays on. The owner gets one notice for the whole run, not one for each item.
TEST_F(ListBox, SelectRangeSelectsARunWithOneNotice) {
  const HWND list = Make(LS_MULTIPLESEL, kLetters);
  Send(list, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
  Send(list, LM_SELECTITEM, MPFROMLONG(5), MPFROMLONG(TRUE));
  Codes();
  EXPECT_TRUE(Send(list, LM_SELECTRANGE, MPFROMLONG(3), MPFROMLONG(12)));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(Codes(), (std::vector<USHORT>{LN_SELECT}));
  EXPECT_EQ(Send(list, LM_QUERYSELECTION, MPFROMLONG(LIT_CURSOR)), 12) << "the cursor at the last";
  EXPECT_TRUE(Send(list, LM_SELECTRANGE, MPFROMLONG(4), MPFROMLONG(6)));
  EXPECT_EQ(Codes(), std::vector<USHORT>{}) << "nothing changed: no notice";
  // A run that ends before it starts, one that begins before the list, and one that ends at 15,
  // one past the last item. All are refused whole, without selecting the part that would fit.
  for (auto [first, last] : std::initializer_list<std::pair<LONG, LONG>>{{5, 2}, {-1, 3}, {3, 15}})
    EXPECT_FALSE(Send(list, LM_SELECTRANGE, MPFROMLONG(first), MPFROMLONG(last))) << first;
  EXPECT_TRUE(Send(list, LM_SELECTRANGE, MPFROMLONG(0), MPFROMLONG(14)));
  EXPECT_EQ(Selection(list).size(), kLetters.size());
  EXPECT_TRUE(Send(list, LM_SELECTITEM, MPFROMLONG(LIT_NONE), MPFROMLONG(FALSE)));
  EXPECT_EQ(Selection(list), std::vector<LONG>{});
  // One notice for the run over the whole list and one for the clearing. The refused runs sent
  // none.
  EXPECT_EQ(Codes(), (std::vector<USHORT>{LN_SELECT, LN_SELECT}));

  // A list of single selection takes a run of one item only.
  const HWND single = Make(0, kLetters);
  EXPECT_FALSE(Send(single, LM_SELECTRANGE, MPFROMLONG(2), MPFROMLONG(4)));
  EXPECT_TRUE(Send(single, LM_SELECTRANGE, MPFROMLONG(4), MPFROMLONG(4)));
  EXPECT_EQ(Selection(single), (std::vector<LONG>{4}));
}

// The test driver selects exactly the asked items in any order, wherever the list stands
// scrolled and however far it must scroll to reach each; asked again, it starts afresh.
TEST_F(ListBox, TheDriverSelectsExactlyTheAskedItemsOfAScrolledList) {
  // All the names are built before a pointer is taken, as a growing vector moves its strings and
  // would leave earlier pointers dangling. The names must also outlive the lists filled from them.
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("item " + std::to_string(i));
  std::vector<const char*> items;
  for (const std::string& name : names) items.push_back(name.c_str());
  // The selected indexes are written in list order, whatever the order asked. A top of 20 is the
  // last full page of 40 items in 20 rows, so items near the start have to be scrolled to.
  struct Case {
    const char* name;
    ULONG style;
    size_t count;  // of the items above
    LONG top;      // the first row shown before the selection
    std::vector<LONG> asked, selected;
  };
  const Case cases[] = {
      {"extended, down the list", LS_EXTENDEDSEL, 40, 0, {6, 29}, {6, 29}},
      {"extended, up the list", LS_EXTENDEDSEL, 40, 0, {29, 6}, {6, 29}},
      {"extended, from the end", LS_EXTENDEDSEL, 40, 20, {0, 39, 15}, {0, 15, 39}},
      {"multiple", LS_MULTIPLESEL, 40, 0, {29, 6}, {6, 29}},
      {"single, below", 0, 40, 0, {33}, {33}},
      {"single, above", 0, 40, 20, {2}, {2}},
      {"small, extended", LS_EXTENDEDSEL, 3, 0, {2, 0}, {0, 2}},
      {"small, multiple", LS_MULTIPLESEL, 3, 0, {1, 2}, {1, 2}},
      {"small, single", 0, 3, 0, {1}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Twenty rows show: 322 pels are twenty rows of the default font and the border.
    const HWND list = gui_.Make(WC_LISTBOX, c.style | LS_NOADJUSTPOS, 20, 20, 200, 322, kListId);
    Fill(list, {items.begin(), items.begin() + LONG(c.count)});
    Send(list, LM_SETTOPINDEX, MPFROMLONG(c.top));
    ASSERT_TRUE(Os2TestIdle(20000));
    // The second round asks for the same items in reverse on a list where they are already
    // selected. In the multiple style a click turns an item off again, so a driver that just
    // clicked would end with none of them.
    for (int round = 0; round < 2; ++round) {
      std::vector<LONG> asked = c.asked, answered;
      if (round == 1) std::reverse(asked.begin(), asked.end());
      ASSERT_TRUE(Os2TestSelect(list, asked, &answered)) << round;
      EXPECT_EQ(Selection(list), c.selected) << round;
      // The driver's own account must agree with what the list answers.
      EXPECT_EQ(answered, c.selected) << round;
    }
    // The next case makes a list of the same id in the same place, so this one goes first, on the
    // thread that created it.
    gui_.Run([list] { WinDestroyWindow(list); });
  }
}

// Enter and a double click both mean that the item is chosen, and both reach the owner as
// LN_ENTER.
TEST_F(ListBox, EnterAndDoubleClickSendLnEnter) {
  const HWND list = Make(0, kLetters);
  ASSERT_TRUE(Os2TestSelect(list, {1}));
  TheNotices().Take();
  ASSERT_TRUE(Os2TestKey("Enter"));
  EXPECT_EQ(Codes(), std::vector<USHORT>{LN_ENTER});
  RECTL r{};
  WinSendMsg(list, os2pm::kLmQueryItemRect, MPFROMLONG(3), &r);
  const POINTL p = liststest::OnDesktop(list, 30, (r.yBottom + r.yTop) / 2);
  // Two clicks at one point make the double click. The first selects item 3, and the second sends
  // LN_ENTER without another LN_SELECT, as the selection is the same.
  liststest::ClickAt(p.x, p.y);
  liststest::ClickAt(p.x, p.y);
  EXPECT_EQ(Selection(list), std::vector<LONG>{3});
  EXPECT_EQ(Codes(), (std::vector<USHORT>{LN_SELECT, LN_ENTER}));
  // The focus leaving tells the owner.
  const HWND other = gui_.Make(WC_LISTBOX, 0, 300, 20, 100, 100, 11);
  ASSERT_TRUE(Os2TestClick(other));
  // Whole notices instead of codes, because the id shows which of the two lists spoke: the one
  // losing the focus comes first.
  const std::vector<liststest::Notice> n = TheNotices().Take();
  ASSERT_GE(n.size(), 2u);
  EXPECT_EQ(n[0], (liststest::Notice{WM_CONTROL, kListId, LN_KILLFOCUS, 0}));
  EXPECT_EQ(n[1], (liststest::Notice{WM_CONTROL, 11, LN_SETFOCUS, 0}));
}

// The bar's position is the top index, from 0 to 15 - 10 = 5. Clicks on the bar move the list, and
// a top index set by message moves the bar.
TEST_F(ListBox, TheScrollBarScrollsAndFollowsTheTopIndex) {
  const HWND list = Make(0, kLetters);
  const HWND bar = WinWindowFromID(list, FID_VERTSCROLL);
  ASSERT_NE(bar, NULLHANDLE);
  EXPECT_EQ(Send(bar, SBM_QUERYRANGE), LONG(MAKELONG(0, 5))) << "15 items, 10 rows";
  SWP swp{};
  WinQueryWindowPos(bar, &swp);
  // The down arrow at the bottom of the bar: one line per click.
  const POINTL down = liststest::OnDesktop(bar, swp.cx / 2, 3);
  liststest::ClickAt(down.x, down.y);
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 1);
  EXPECT_EQ(Codes(), std::vector<USHORT>{LN_SCROLL});
  EXPECT_EQ(SHORT(Send(bar, SBM_QUERYPOS)), 1);
  // Below the thumb: a page.
  const POINTL page = liststest::OnDesktop(bar, swp.cx / 2, 20);
  liststest::ClickAt(page.x, page.y);
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 5) << "a page, stopped at the last full page";
  EXPECT_TRUE(Send(list, LM_SETTOPINDEX, MPFROMLONG(3)));
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 3);
  // The bar is read again once the queue is idle, so that it has had time to follow the new top
  // index.
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(SHORT(Send(bar, SBM_QUERYPOS)), 3);
  EXPECT_FALSE(Send(list, LM_SETTOPINDEX, MPFROMLONG(15)));
  // Deleting items keeps the top within the list.
  for (int i = 0; i < 10; ++i) Send(list, LM_DELETEITEM, MPFROMLONG(0));
  // The top stood at 3. Five items are left, which all fit in ten rows, so the list has to go back
  // to 0.
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 0);
}

// A notch of the wheel scrolls three lines, over the items or over the scroll bar, and
// stops at the ends.
TEST_F(ListBox, TheWheelScrollsThreeLinesANotch) {
  // The top index goes 0, 3, then 5 where 6 would be past the last full page, then 5 - 3 = 2, and
  // five notches up, 15 lines, stop at 0.
  const HWND list = Make(0, kLetters);
  ASSERT_TRUE(Os2TestWheel(list, -1));
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 3);
  ASSERT_TRUE(Os2TestWheel(WinWindowFromID(list, FID_VERTSCROLL), -1));
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 5) << "stopped at the last full page";
  ASSERT_TRUE(Os2TestWheel(list, 1));
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 2);
  ASSERT_TRUE(Os2TestWheel(list, 5));
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), 0);
  EXPECT_TRUE(Selection(list).empty()) << "the wheel selects nothing";
}

// Compares two lists of the same asked height, 100: one may round it down to whole rows, the other
// has LS_NOADJUSTPOS and must keep it.
TEST_F(ListBox, WithoutNoAdjustPosTheHeightIsWholeRows) {
  const HWND adjusted = gui_.Make(WC_LISTBOX, 0, 300, 20, 120, 100, 12);
  Fill(adjusted, {"one"});
  RECTL row{};
  WinSendMsg(adjusted, os2pm::kLmQueryItemRect, MPFROMLONG(0), &row);
  // The row height is measured from an item, so the test does not depend on the size of the font.
  // It is checked before use, as the remainder below divides by it.
  const LONG rowHeight = row.yTop - row.yBottom;
  ASSERT_GT(rowHeight, 8);
  const HWND kept = gui_.Make(WC_LISTBOX, LS_NOADJUSTPOS, 300, 150, 120, 100, 13);
  // Sets the asked size once more, so the rounding is tested on a change of size as well and
  // starts from the full 100.
  gui_.Run([&] { WinSetWindowPos(adjusted, NULLHANDLE, 300, 20, 120, 100, SWP_SIZE | SWP_MOVE); });
  SWP a{}, k{};
  WinQueryWindowPos(adjusted, &a);
  WinQueryWindowPos(kept, &k);
  EXPECT_EQ(k.cy, 100);
  EXPECT_LE(a.cy, 100);
  EXPECT_EQ(a.y + a.cy, 120) << "the top edge stays";
  // The border takes 2 pels. With rows of 16, 98 pels hold six rows, so the height is 6 * 16 + 2 =
  // 98 and the bottom edge rises from 20 to 22.
  EXPECT_EQ((a.cy - 2) % rowHeight, 0) << a.cy;
  // Less than one row may be lost: 98 passes, while five rows, 82 pels, would be too few.
  EXPECT_GT(a.cy, 100 - rowHeight);
}

}  // namespace

namespace {

// A program's class that extends the list box: everything goes to the list box's own
// procedure.
PFNWP listBoxProcedure = nullptr;
// Calls through the pointer the test fills in, which must be set before a window of the class is
// made, since creating one already sends messages here.
MRESULT ProgramListProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return listBoxProcedure(hwnd, msg, mp1, mp2);
}

// The driver must recognise such a window by how it behaves, as its class name is not that of the
// list box.
TEST_F(ListBox, TheTestDriverKnowsAClassThatExtendsTheListBox) {
  gui_.Run([] {
    CLASSINFO info{};
    // An ASSERT inside the lambda leaves the lambda alone, not the test. The procedure is stored
    // before the class is registered, so no window can find it null.
    ASSERT_TRUE(WinQueryClassInfo(NULLHANDLE, WC_LISTBOX, &info));
    listBoxProcedure = info.pfnWindowProc;
    // The class is the program's own, so it drops CS_PUBLIC. It keeps the size of the window data,
    // because the list box's procedure stores its own state there.
    ASSERT_TRUE(WinRegisterClass(NULLHANDLE, "ProgramList", ProgramListProc,
                                 info.flClassStyle & ~CS_PUBLIC, info.cbWindowData));
  });
  const HWND list = gui_.Make(const_cast<PSZ>("ProgramList"), LS_MULTIPLESEL | LS_NOADJUSTPOS, 20,
                              20, 200, 162, kListId);
  Fill(list, kLetters);
  ASSERT_TRUE(Os2TestIdle(20000));
  ASSERT_TRUE(Os2TestSelect(list, {1, 3}));
  EXPECT_EQ(Selection(list), (std::vector<LONG>{1, 3}));
  // The checks in the loop run just for this window; without the flag, a driver that did not list
  // it would let the test pass.
  bool listed = false;
  for (const Os2WindowInfo& w : Os2TestWindows()) {
    if (w.hwnd != list) continue;
    listed = true;
    EXPECT_EQ(w.className, "ProgramList");
    EXPECT_TRUE(w.hasItems);
    EXPECT_EQ(w.items.size(), kLetters.size());
    EXPECT_EQ(w.selected, (std::vector<LONG>{1, 3}));
  }
  EXPECT_TRUE(listed);
}

}  // namespace
