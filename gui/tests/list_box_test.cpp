// The runtime's list box and combination box on a loaded frame: how they describe
// themselves, their properties, and the list statements on single and multiple
// selection lists and a combination box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/list_box/list_box_ids.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/runtime_error.h"
#include "gui/std_controls.h"

namespace {

// Runtime error texts caught by Capture. TearDown expects none, so a test that provokes a report
// has to clear it before it ends.
std::vector<std::string> reports;
void Capture(const char*, const char* text) { reports.emplace_back(text); }

GuiWindowRef ListFrame;
// The names of the event handlers that ran, in the order they ran.
std::vector<std::string> ran;

GuiFrameEvents& ListEvents() {
  // Built once, at the first message ListProc receives, and kept for the whole run, although each
  // test loads the frame anew. That works because the tests all use the one ListFrame binding.
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(ListFrame, "ListFrame");
    // The names given here become the middle part of the event names: IDC_SINGLE as "Single" is
    // what makes "ListFrame.Single.Select" reach its handler.
    e.control(IDC_SINGLE, "Single").control(IDC_COMBO, "Choice");
    // The handlers keep only the pointer to the name, which stays valid after the loop because the
    // names are string literals.
    for (const char* name : {"ListFrame.Single.Select", "ListFrame.Choice.Select"})
      e.on(name, [name](GuiEvent&) {
        ran.emplace_back(name);
        return 0;
      });
    return e;
  }();
  return events;
}

MRESULT ListProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return ListEvents().dispatch(window, message, first, second);
}

// Gives the runtime class its procedure, keeping the style and words it was registered with.
void UseProcedure(GuiStdClass cls, PFNWP procedure) {
  CLASSINFO info{};
  const HAB anchorBlock = GuiGetApp().anchorBlock;
  ASSERT_TRUE(WinQueryClassInfo(anchorBlock, GuiStdClassName(cls), &info));
  // Registering the name again replaces the class's procedure for windows created later, so this
  // has to run before SetUp loads the frame. The window words must keep their size, since the
  // runtime's data lives in them.
  ASSERT_TRUE(WinRegisterClass(anchorBlock, GuiStdClassName(cls), procedure, info.flClassStyle,
                               info.cbWindowData));
}

// Answers how many bytes of window words the system's own class uses; the runtime's data is
// expected to start right behind them.
ULONG StandardWords(PCSZ standardClass) {
  CLASSINFO info{};
  WinQueryClassInfo(GuiGetApp().anchorBlock, standardClass, &info);
  return info.cbWindowData;
}

// The indexes a selection walk finds, LIT_NONE included.
std::vector<LONG> Walk(const GuiWindowRef& list) {
  std::vector<LONG> found;
  LONG index = LIT_FIRST;
  // LIT_NONE is appended before the loop ends, so a test also sees how the walk finished:
  // selections 2 and 5 give {2, 5, LIT_NONE}. The limit of 100 stops a walk that never reaches
  // LIT_NONE.
  do {
    index = GuiListNextSelected(list, index);
    found.push_back(index);
  } while (index != LIT_NONE && found.size() < 100);
  return found;
}

std::vector<std::string> Items(const GuiWindowRef& list) {
  std::vector<std::string> items;
  const LONG count = GuiGetPropertyLong(list, GUIPROP_LISTCOUNT);
  for (LONG i = 0; i < count; ++i) {
    GuiString text = GuiListItemText(list, i);
    // An empty item reads back as Nothing, so "<Nothing>" stands for both in the expected lists.
    items.emplace_back(text.isNothing() ? "<Nothing>" : text.text());
  }
  return items;
}

class ListBoxTest : public ::testing::Test {
 protected:
  // The order matters: the screen is chosen before the application starts, and the runtime's
  // classes must be registered before UseProcedure can query them.
  static void SetUpTestSuite() {
    ::setenv("PM_SCREEN", "headless", 1);
    GuiAppInit("Quillarn", "Quillarn test");
    GuiAppStart(GuiGetApp());
    GuiRegisterClasses();
    UseProcedure(GuiStdClass::ListBox, GuiListBoxProc);
    UseProcedure(GuiStdClass::ComboBox, GuiComboBoxProc);
    GuiSetRuntimeErrorReporter(Capture);
  }
  void SetUp() override {
    reports.clear();
    ran.clear();
    // The frame is defined before it is loaded, and the controls can be looked up by id only once
    // the loaded frame has its windows.
    GuiDefineFrame(ListFrame, DLG_LISTS, "Dialog", ListProc, 0);
    ASSERT_EQ(GuiLoadWindow(ListFrame, GuiDesktop()), 1);
    GuiControlFromId(ListFrame, single, IDC_SINGLE, "Listbox");
    GuiControlFromId(ListFrame, multiple, IDC_MULTIPLE, "Listbox");
    GuiControlFromId(ListFrame, combo, IDC_COMBO, "Combobox");
    ASSERT_NE(single.window, 0u);
    ASSERT_NE(multiple.window, 0u);
    ASSERT_NE(combo.window, 0u);
  }
  void TearDown() override {
    if (ListFrame.window != 0) GuiDestroyWindow(ListFrame);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(reports.empty()) << reports.front();
  }
  static void Fill(const GuiWindowRef& list, std::initializer_list<const char*> items) {
    // An insert answers the new item's index, and a negative number is an error. A failed ASSERT
    // leaves only Fill; the calling test goes on.
    for (const char* item : items) ASSERT_GE(GuiListInsert(list, LIT_END, item), 0);
  }

  GuiWindowRef single, multiple, combo;
};

TEST_F(ListBoxTest, ClassesDescribeThemselvesAndKeepTheRuntimeData) {
  struct Case {
    const GuiWindowRef* control;
    PFNWP procedure;
    PCSZ standardClass;
    const char* kind;
  };
  for (const Case& c : {Case{&single, GuiListBoxProc, WC_LISTBOX, "Listbox"},
                        Case{&combo, GuiComboBoxProc, WC_COMBOBOX, "Combobox"}}) {
    const HWND window = c.control->window;
    // The low word is the offset of the runtime's data, just past the standard class's own words,
    // and the high word is 1. With 4 bytes of standard words the answer would be 0x00010004.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(window, WM_GUIDATAINDEX, MPVOID, MPVOID)),
              MAKEULONG(StandardWords(c.standardClass), 1))
        << c.kind;

    GuiWindowRef described;
    // Filled in beforehand so that the check on kind proves the message overwrote it.
    GuiSetKind(described, "before");
    WinSendMsg(window, WM_GUIGETWINDOW, MPVOID, MPFROMP(&described));
    EXPECT_STREQ(described.kind, c.kind);
    EXPECT_EQ(described.procedure, c.procedure) << c.kind;
    EXPECT_EQ(described.window, window);
    // A control has no separate client window, so it names itself.
    EXPECT_EQ(described.client, window);
    EXPECT_EQ(described.parent, WinQueryWindow(window, QW_PARENT));
    EXPECT_EQ(described.id, c.control->id);

    GuiRuntimeData data;
    ASSERT_TRUE(GuiGetRuntimeData(window, data)) << c.kind;
    SWP position{};
    WinQueryWindowPos(window, &position);
    // The position kept in the runtime's data has to agree with what the system reports for the
    // window.
    EXPECT_EQ(data.x, position.x) << c.kind;
    EXPECT_EQ(data.cx, position.cx) << c.kind;

    // The common properties still answer; numbers the classes do not own answer 0.
    EXPECT_EQ(GuiGetProperty(*c.control, GUIPROP_ID), c.control->id);
    EXPECT_EQ(GuiGetPropertyLong(*c.control, 18), 0);
    // The count can be read through this number but not set: a write answers 0.
    EXPECT_EQ(GuiSetPropertyLong(*c.control, GUIPROP_LISTCOUNT, 7), 0);
  }
}

TEST_F(ListBoxTest, InsertDeleteAndClearOnBothClasses) {
  for (const GuiWindowRef* list : {&single, &combo}) {
    SCOPED_TRACE(list->kind);
    EXPECT_EQ(GuiListInsert(*list, LIT_END, "b"), 0);
    EXPECT_EQ(GuiListInsert(*list, LIT_END, "d"), 1);
    EXPECT_EQ(GuiListInsert(*list, 0, "a"), 0);
    // Among "a", "b", "d" the sorted place for "c" is index 2, and that is the answer.
    EXPECT_EQ(GuiListInsert(*list, LIT_SORTASCENDING, "c"), 2);
    EXPECT_LT(GuiListInsert(*list, 9, "far past the end"), 0);
    EXPECT_EQ(Items(*list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(GuiGetProperty(*list, GUIPROP_LISTCOUNT), 4);

    // A delete answers how many items are left, here 3 of 4. The indexes then run from 0 to 2, so
    // deleting 3 next is an error.
    EXPECT_EQ(GuiListDelete(*list, 1), 3);
    EXPECT_EQ(GuiListDelete(*list, 3), LIT_ERROR);
    EXPECT_EQ(Items(*list), (std::vector<std::string>{"a", "c", "d"}));

    EXPECT_EQ(GuiListClear(*list), TRUE);
    EXPECT_EQ(GuiGetProperty(*list, GUIPROP_LISTCOUNT), 0);
    EXPECT_EQ(GuiListInsert(*list, LIT_END, "again"), 0);
  }
}

// The list keeps the texts' own blocks, which leaves them Nothing; where it takes none (a
// sorted insert) it gets copies and the texts stay.
TEST_F(ListBoxTest, TakeManyHandsTheTextsOverOrCopiesThem) {
  for (const GuiWindowRef* list : {&single, &combo}) {
    SCOPED_TRACE(list->kind);
    Fill(*list, {"a", "m"});
    std::vector<GuiString> sorted = {"n", "b"};
    // The answer is the number of texts inserted. The list now reads a, b, m, n, and the texts are
    // still the caller's.
    EXPECT_EQ(GuiListTakeMany(*list, LIT_SORTASCENDING, sorted), 2);
    EXPECT_STREQ(sorted[0].text(), "n");
    EXPECT_STREQ(sorted[1].text(), "b");
    std::vector<GuiString> texts = {"x", GuiString(), "c"};
    // The three texts go in as a block from index 1, in their own order, between "a" and "b". The
    // middle one is Nothing and still takes up an item.
    EXPECT_EQ(GuiListTakeMany(*list, 1, texts), 3);
    for (const GuiString& text : texts) EXPECT_TRUE(text.isNothing());
    EXPECT_EQ(Items(*list),
              (std::vector<std::string>{"a", "x", "<Nothing>", "c", "b", "m", "n"}));
    std::vector<GuiString> none;
    EXPECT_EQ(GuiListTakeMany(*list, LIT_END, none), 0);
  }
}

// Taken out, the texts leave the list empty, and put back they are the same list again.
TEST_F(ListBoxTest, TakeTextsEmptiesTheListAndTakeManyPutsThemBack) {
  for (const GuiWindowRef* list : {&single, &combo}) {
    SCOPED_TRACE(list->kind);
    Fill(*list, {"a", "", "c"});
    std::vector<GuiString> texts = GuiListTakeTexts(*list);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_STREQ(texts[0].text(), "a");
    // An empty item comes out as Nothing, not as an empty text.
    EXPECT_TRUE(texts[1].isNothing());
    EXPECT_STREQ(texts[2].text(), "c");
    EXPECT_EQ(GuiGetProperty(*list, GUIPROP_LISTCOUNT), 0);
    // Taking from an empty list gives an empty vector, not an error.
    EXPECT_TRUE(GuiListTakeTexts(*list).empty());
    EXPECT_EQ(GuiListTakeMany(*list, LIT_END, texts), 3);
    EXPECT_EQ(Items(*list), (std::vector<std::string>{"a", "<Nothing>", "c"}));
  }
}

TEST_F(ListBoxTest, ItemTextIsNothingForEmptyItemsAndIndexesThatDoNotExist) {
  Fill(single, {"abc", ""});
  ASSERT_EQ(GuiListInsert(single, LIT_END, GuiString()), 2);  // Nothing becomes ""
  struct Case {
    LONG index;
    const char* expected;  // null: Nothing
  };
  // Only 0 has a text to give: 1 and 2 are empty items, 3 is one past the end. 0x10000 has a low
  // word of 0, so an index cut to 16 bits would wrongly answer "abc".
  for (Case c : {Case{0, "abc"}, Case{1, nullptr}, Case{2, nullptr}, Case{3, nullptr},
                 Case{LIT_FIRST, nullptr}, Case{LIT_ERROR, nullptr}, Case{0x10000, nullptr}}) {
    GuiString text = GuiListItemText(single, c.index);
    if (c.expected == nullptr)
      EXPECT_TRUE(text.isNothing()) << c.index << ": " << text.text();
    else
      EXPECT_STREQ(text.text(), c.expected) << c.index;
  }
}

TEST_F(ListBoxTest, SelectionWalkOverAMultipleSelectionList) {
  Fill(multiple, {"zero", "one", "two", "three", "four", "five", "six"});
  EXPECT_EQ(Walk(multiple), std::vector<LONG>{LIT_NONE});
  EXPECT_EQ(GuiListSelect(multiple, 2, 1), TRUE);
  EXPECT_EQ(GuiListSelect(multiple, 5, 1), TRUE);
  // Seven items end at index 6, so 7 is refused, and the walk below shows that the selection did
  // not change.
  EXPECT_EQ(GuiListSelect(multiple, 7, 1), FALSE);
  EXPECT_EQ(Walk(multiple), (std::vector<LONG>{2, 5, LIT_NONE}));
  // The walk looks behind the index it is given: from 2 it finds 5, not 2 again.
  EXPECT_STREQ(GuiListItemText(multiple, GuiListNextSelected(multiple, 2)).text(), "five");
  // With several items selected, the selection and text properties answer for the lowest index.
  EXPECT_EQ(GuiGetProperty(multiple, GUIPROP_LISTSELECTION), 2);
  EXPECT_STREQ(GuiGetPropertyText(multiple, GUIPROP_TEXT).text(), "two");

  // A last argument of 0 takes the selection away, so item 5 becomes the first selected one.
  EXPECT_EQ(GuiListSelect(multiple, 2, 0), TRUE);
  EXPECT_EQ(Walk(multiple), (std::vector<LONG>{5, LIT_NONE}));
  EXPECT_STREQ(GuiGetPropertyText(multiple, GUIPROP_TEXT).text(), "five");
}

TEST_F(ListBoxTest, ListBoxTextIsTheFirstSelectedItem) {
  Fill(single, {"abc", "", "xyz"});
  // Nothing selected: the answer is a null text, not an empty one.
  EXPECT_EQ(GuiGetPropertyPointer(single, GUIPROP_TEXT), nullptr);
  EXPECT_TRUE(GuiGetPropertyText(single, GUIPROP_TEXT).isNothing());
  EXPECT_EQ(GuiGetProperty(single, GUIPROP_LISTSELECTION), LIT_NONE);

  GuiListSelect(single, 0, 1);
  EXPECT_STREQ(GuiGetPropertyText(single, GUIPROP_TEXT).text(), "abc");
  // A raw answer is a heap text of its own that the caller frees.
  auto* raw = static_cast<char*>(GuiGetPropertyPointer(single, GUIPROP_TEXT));
  ASSERT_NE(raw, nullptr);
  EXPECT_STREQ(raw, "abc");
  std::free(raw);
  // The item survives the free above, which shows that the raw text was a copy and not the list's
  // own block.
  EXPECT_STREQ(GuiListItemText(single, 0).text(), "abc");

  // On a single selection list this replaces the selection of item 0, so the property answers 1.
  GuiListSelect(single, 1, 1);
  EXPECT_EQ(GuiGetProperty(single, GUIPROP_LISTSELECTION), 1);
  // Item 1 is selected but empty, and its text reads as Nothing just as when no item is selected.
  // Only the selection property tells the two cases apart.
  EXPECT_TRUE(GuiGetPropertyText(single, GUIPROP_TEXT).isNothing());

  // Writing the text is the common window text, not an item.
  GuiSetPropertyText(single, GUIPROP_TEXT, "title");
  EXPECT_EQ(Items(single), (std::vector<std::string>{"abc", "<Nothing>", "xyz"}));
}

TEST_F(ListBoxTest, CombinationBoxSelectionAndText) {
  Fill(combo, {"red", "green", "blue"});
  EXPECT_EQ(GuiGetProperty(combo, GUIPROP_LISTSELECTION), LIT_NONE);
  EXPECT_EQ(GuiListNextSelected(combo, LIT_FIRST), LIT_NONE);
  GuiSetPropertyText(combo, GUIPROP_TEXT, "typed");
  // Unlike the list box, a combination box answers its text with what was written to it, even
  // while no item is selected.
  EXPECT_STREQ(GuiGetPropertyText(combo, GUIPROP_TEXT).text(), "typed");

  EXPECT_EQ(GuiListSelect(combo, 1, 1), TRUE);
  EXPECT_EQ(GuiGetProperty(combo, GUIPROP_LISTSELECTION), 1);
  // A combination box has at most one selected item, so asking again from index 1 has to answer
  // LIT_NONE or the walk would never end.
  EXPECT_EQ(Walk(combo), (std::vector<LONG>{1, LIT_NONE}));
  EXPECT_STREQ(GuiListItemText(combo, 1).text(), "green");
}

TEST_F(ListBoxTest, TopIndexProperty) {
  for (const GuiWindowRef* list : {&single, &combo}) {
    SCOPED_TRACE(list->kind);
    // Twenty items give indexes 0 to 19, which makes 20 the first one that does not exist.
    for (int i = 0; i < 20; ++i) GuiListInsert(*list, LIT_END, GuiStr(LONG(i)));
    EXPECT_EQ(GuiGetProperty(*list, GUIPROP_LISTTOP), 0);
    EXPECT_EQ(GuiSetProperty(*list, GUIPROP_LISTTOP, 3), TRUE);
    EXPECT_EQ(GuiGetProperty(*list, GUIPROP_LISTTOP), 3);
    // An index that does not exist: the list's FALSE, and the top stays.
    EXPECT_EQ(GuiSetProperty(*list, GUIPROP_LISTTOP, 20), FALSE);
    EXPECT_EQ(GuiSetProperty(*list, GUIPROP_LISTTOP, -1), FALSE);
    EXPECT_EQ(GuiGetProperty(*list, GUIPROP_LISTTOP), 3);
  }
}

TEST_F(ListBoxTest, SelectionStillNotifiesTheFrame) {
  Fill(single, {"a", "b"});
  Fill(combo, {"a", "b"});
  GuiListSelect(single, 1, 1);
  GuiListSelect(combo, 0, 1);
  // The test runs no message loop, so both handlers must have run before the select calls
  // returned, in the order of those calls.
  EXPECT_EQ(ran, (std::vector<std::string>{"ListFrame.Single.Select", "ListFrame.Choice.Select"}));
}

TEST_F(ListBoxTest, StatementsWithoutAWindowAnswerZeroAndReportNothing) {
  const GuiWindowRef& none = GuiNoWindow();
  EXPECT_EQ(GuiListClear(none), 0);
  EXPECT_EQ(GuiListInsert(none, LIT_END, "x"), 0);
  EXPECT_EQ(GuiListDelete(none, 0), 0);
  EXPECT_EQ(GuiListSelect(none, 0, 1), 0);
  // The answer is 0 here and not LIT_NONE, so a caller's loop cannot rely on LIT_NONE to stop when
  // the control has no window.
  EXPECT_EQ(GuiListNextSelected(none, LIT_FIRST), 0);
  EXPECT_TRUE(GuiListItemText(none, 0).isNothing());
  EXPECT_TRUE(reports.empty());

  // The property route refuses the reference instead.
  EXPECT_EQ(GuiGetProperty(none, GUIPROP_LISTCOUNT), 0);
  // Must be an ASSERT, because the next line reads reports[0].
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Window not created"), std::string::npos);
  // This report was expected; left in place it would fail the check in TearDown.
  reports.clear();
}

// The main list holds a whole listing: indexes past 32,767 (and 65,535 for the top
// index) are inserted, selected, walked, read and scrolled to like the first ones.
TEST_F(ListBoxTest, IndexesBeyondSixteenBits) {
  // More than 65,535, so an index cut to 16 bits anywhere on the way gives a wrong answer.
  constexpr LONG kCount = 70000;
  LONG last = -1;
  for (LONG i = 0; i < kCount; ++i) last = GuiListInsert(multiple, LIT_END, GuiStr(i));
  EXPECT_EQ(last, kCount - 1);
  EXPECT_EQ(GuiGetPropertyLong(multiple, GUIPROP_LISTCOUNT), kCount);

  // As a signed 16-bit number 40000 would turn negative (-25536), and 66000 cut to 16 bits would
  // be 464. The pair thus catches both kinds of loss.
  EXPECT_EQ(GuiListSelect(multiple, 40000, 1), TRUE);
  EXPECT_EQ(GuiListSelect(multiple, 66000, 1), TRUE);
  EXPECT_EQ(Walk(multiple), (std::vector<LONG>{40000, 66000, LIT_NONE}));
  EXPECT_STREQ(GuiListItemText(multiple, 66000).text(), "66000");
  EXPECT_EQ(GuiGetPropertyLong(multiple, GUIPROP_LISTSELECTION), 40000);
  EXPECT_STREQ(GuiGetPropertyText(multiple, GUIPROP_TEXT).text(), "40000");

  // Cut to 16 bits, 65540 would be 4, and reading the property back would show it.
  EXPECT_EQ(GuiSetPropertyLong(multiple, GUIPROP_LISTTOP, 65540), TRUE);
  EXPECT_EQ(GuiGetPropertyLong(multiple, GUIPROP_LISTTOP), 65540);
  // The deleted item takes its selection with it, and the items behind it move down by one, so the
  // selection at 66000 is found at 65999.
  EXPECT_EQ(GuiListDelete(multiple, 40000), kCount - 1);
  EXPECT_EQ(Walk(multiple), (std::vector<LONG>{65999, LIT_NONE}));
}

}  // namespace
