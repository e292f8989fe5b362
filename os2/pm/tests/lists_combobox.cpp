// The combination box in its three styles: a choice by the mouse and by the keys, the
// drop-down list opening and closing (a choice, Esc, a press outside), the field showing
// the choice, the list messages passed on, and the notifications to the owner.
#include "../listbox.h"
#include "lists_fixture.h"
#include "screen/backend.h"
#include "screen/window_system.h"
#include "screen_pel.h"
#include "testsupport/pels.h"

namespace {

using liststest::Fill;
using liststest::GuiThread;
using pmtest::ScreenPel;
using liststest::Selection;
using liststest::Send;
using liststest::TheNotices;

constexpr USHORT kComboId = 30;
const std::vector<const char*> kDrives = {"A:", "C:", "D:", "E:", "Z:"};

class ComboBox : public ::testing::Test {
 protected:
  // 150 wide; the template's 120 pels of height hold the field and the list.
  HWND Make(ULONG style) {
    const HWND combo = gui_.Make(WC_COMBOBOX, style | WS_TABSTOP, 20, 150, 150, 120, kComboId);
    Fill(combo, kDrives);
    EXPECT_TRUE(Os2TestIdle(20000));
    TheNotices().Take();
    return combo;
  }
  static bool Showing(HWND combo) { return Send(combo, CBM_ISLISTSHOWING) != 0; }
  static HWND ListOf(HWND combo) {
    return HWND(ULONG_PTR(WinSendMsg(combo, os2pm::kCbQueryList, nullptr, nullptr)));
  }
  std::vector<USHORT> Codes() { return TheNotices().TakeCodes(WM_CONTROL); }
  static std::string Text(HWND hwnd) {
    char buffer[64] = {};
    WinQueryWindowText(hwnd, sizeof buffer, buffer);
    return buffer;
  }
  GuiThread gui_;
};

TEST_F(ComboBox, ADropDownListChosenByTheMouse) {
  const HWND combo = Make(CBS_DROPDOWNLIST);
  SWP swp{};
  WinQueryWindowPos(combo, &swp);
  EXPECT_EQ(swp.y + swp.cy, 270) << "the field keeps the template's top edge";
  EXPECT_LT(swp.cy, 120);
  EXPECT_EQ(Send(combo, LM_QUERYITEMCOUNT), 5) << "list messages reach the list";
  EXPECT_FALSE(Showing(combo));

  ASSERT_TRUE(Os2TestSelect(combo, {2}));
  EXPECT_EQ(Text(combo), "D:");
  EXPECT_FALSE(Showing(combo)) << "a choice closes the list";
  EXPECT_EQ(Send(combo, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)), 2);
  EXPECT_EQ(Codes(), (std::vector<USHORT>{CBN_SHOWLIST, CBN_LBSELECT, CBN_ENTER}));
  EXPECT_FALSE(WinIsWindowVisible(ListOf(combo)));

  // A click on the field opens the list below it, a press elsewhere closes it.
  ASSERT_TRUE(Os2TestClick(combo));
  ASSERT_TRUE(Showing(combo));
  SWP list{};
  WinQueryWindowPos(ListOf(combo), &list);
  const POINTL corner = liststest::OnDesktop(gui_.owner(), swp.x, swp.y);
  EXPECT_EQ(list.y + list.cy, corner.y);
  EXPECT_EQ(list.x, corner.x);
  const POINTL outside = liststest::OnDesktop(gui_.owner(), 500, 50);
  liststest::ClickAt(outside.x, outside.y);
  EXPECT_FALSE(Showing(combo));
  EXPECT_EQ(Text(combo), "D:") << "closing without a choice keeps the choice";
}

TEST_F(ComboBox, ADropDownListChosenByKeys) {
  const HWND combo = Make(CBS_DROPDOWNLIST);
  WinSetFocus(HWND_DESKTOP, combo);
  ASSERT_TRUE(Os2TestKey("Down"));
  EXPECT_EQ(Text(combo), "A:") << "the arrows choose with the list closed";
  ASSERT_TRUE(Os2TestKey("Down"));
  EXPECT_EQ(Text(combo), "C:");
  ASSERT_TRUE(Os2TestKey("z"));
  EXPECT_EQ(Text(combo), "Z:") << "a letter finds its item";
  ASSERT_TRUE(Os2TestKey("Alt+Down"));
  ASSERT_TRUE(Showing(combo));
  ASSERT_TRUE(Os2TestKey("Up"));
  ASSERT_TRUE(Os2TestKey("Enter"));
  EXPECT_FALSE(Showing(combo));
  EXPECT_EQ(Text(combo), "E:");
  const std::vector<USHORT> codes = Codes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), CBN_ENTER);
  ASSERT_TRUE(Os2TestKey("F4"));
  ASSERT_TRUE(Showing(combo));
  ASSERT_TRUE(Os2TestKey("Esc"));
  EXPECT_FALSE(Showing(combo));
  EXPECT_EQ(Text(combo), "E:");
}

TEST_F(ComboBox, ADropDownHasAnEntryFieldAndADropButton) {
  const HWND combo = Make(CBS_DROPDOWN);
  const HWND entry = WinWindowFromID(combo, CBID_EDIT);
  ASSERT_NE(entry, NULLHANDLE);
  SWP swp{};
  WinQueryWindowPos(combo, &swp);
  const POINTL button = liststest::OnDesktop(combo, swp.cx - 5, swp.cy / 2);
  liststest::ClickAt(button.x, button.y);
  ASSERT_TRUE(Showing(combo));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
  ASSERT_TRUE(Os2TestSelect(combo, {4}));
  EXPECT_EQ(Text(entry), "Z:");
  EXPECT_EQ(Text(combo), "Z:") << "the box's text is its entry field's";
  EXPECT_FALSE(Showing(combo));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
  ASSERT_TRUE(Os2TestKey("Up"));
  EXPECT_EQ(Text(combo), "E:");
  EXPECT_TRUE(WinSetWindowText(combo, "typed"));
  EXPECT_EQ(Text(entry), "typed");
  EXPECT_EQ(Send(combo, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)), 3);
}

TEST_F(ComboBox, ASimpleBoxShowsItsListAlways) {
  const HWND combo = Make(CBS_SIMPLE);
  EXPECT_TRUE(Showing(combo));
  const HWND list = ListOf(combo);
  EXPECT_TRUE(WinIsChild(list, combo));
  EXPECT_TRUE(WinIsWindowShowing(list));
  ASSERT_TRUE(Os2TestSelect(combo, {1}));
  EXPECT_EQ(Text(combo), "C:");
  EXPECT_EQ(Codes(), (std::vector<USHORT>{CBN_EFCHANGE, CBN_LBSELECT})) << "the field changed";
  ASSERT_TRUE(Os2TestKey("Down"));
  EXPECT_EQ(Text(combo), "D:");
  ASSERT_TRUE(Os2TestKey("Alt+Down"));
  EXPECT_TRUE(WinIsWindowShowing(list));
}

TEST_F(ComboBox, TheDroppedListGoesWithTheBox) {
  const HWND combo = Make(CBS_DROPDOWNLIST);
  const HWND list = ListOf(combo);
  Send(combo, CBM_SHOWLIST, MPFROMLONG(TRUE));
  ASSERT_TRUE(Showing(combo));
  gui_.Run([&] { WinDestroyWindow(combo); });
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, list));
  // A press after the box is gone reaches the window under it as usual.
  const POINTL p = liststest::OnDesktop(gui_.owner(), 500, 50);
  liststest::ClickAt(p.x, p.y);
}

// A list that reaches below the owner window shows whole as a pop-up of the desktop, below
// the field, or above it where the desktop has no room below; the host sees it as a pop-up
// of the owner while it shows.
TEST_F(ComboBox, TheDroppedListIsAPopUpOfTheDesktop) {
  struct Case {
    LONG y;      // the box's place in the owner (at 50 on the desktop)
    bool below;  // where the list opens
  };
  for (const Case c : {Case{-30, true}, Case{-150, false}}) {
    const HWND combo = gui_.Make(WC_COMBOBOX, CBS_DROPDOWNLIST, 20, c.y, 150, 120, kComboId);
    Fill(combo, kDrives);
    ASSERT_TRUE(Os2TestIdle(20000));
    Send(combo, LM_SELECTITEM, MPFROMLONG(4), MPFROMLONG(TRUE));
    Send(combo, CBM_SHOWLIST, MPFROMLONG(TRUE));
    ASSERT_TRUE(Os2TestIdle(20000));
    const HWND list = ListOf(combo);
    SWP field{}, at{};
    WinQueryWindowPos(combo, &field);
    WinQueryWindowPos(list, &at);
    const POINTL corner = liststest::OnDesktop(gui_.owner(), field.x, field.y);
    EXPECT_EQ(at.x, corner.x) << c.y;
    EXPECT_EQ(c.below ? at.y + at.cy : at.y, c.below ? corner.y : corner.y + field.cy) << c.y;
    EXPECT_GE(at.y, 0) << c.y;
    // The chosen item at the list's bottom shows on the screen as in the list.
    const LONG x = at.cx / 2, y = 4;
    EXPECT_EQ(ScreenPel(at.x + x, at.y + y), testsupport::PelAt(list, x, y)) << c.y;
    EXPECT_NE(ScreenPel(at.x + x, at.y + y), ScreenPel(5, 5)) << c.y;
    const auto tops = os2screen::RegisteredWindowSystem()->QueryTopLevels();
    auto it = std::find_if(tops.begin(), tops.end(),
                           [&](const os2screen::TopLevel& t) { return t.hwnd == list; });
    ASSERT_NE(it, tops.end()) << c.y;
    EXPECT_TRUE(it->popup);
    EXPECT_EQ(it->owner, gui_.owner());
    EXPECT_EQ(it->rect.yBottom, at.y);
    // A press outside every window closes it, and it is no window of the desktop any more.
    liststest::ClickAt(5, 5);
    EXPECT_FALSE(Showing(combo));
    const auto after = os2screen::RegisteredWindowSystem()->QueryTopLevels();
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
                             [&](const os2screen::TopLevel& t) { return t.hwnd == list; }));
    gui_.Run([&] { WinDestroyWindow(combo); });
  }
}

}  // namespace
