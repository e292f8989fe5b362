// Items of a menu by id and position, through submenus: a pop-up menu built item by item
// with MM_INSERTITEM as a program builds its own, and what each MM_ message answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "os2.h"

namespace {

// kOpen and kNew live in the submenu file_, the other three in popup_ itself. The ids differ
// across both menus, so a search through submenus can match just one item.
constexpr USHORT kFile = 2051, kOpen = 2053, kNew = 2052, kSettings = 2050, kExit = 2080;

MRESULT Send(HWND menu, ULONG msg, MPARAM mp1, MPARAM mp2 = MPVOID) {
  return WinSendMsg(menu, msg, mp1, mp2);
}

// Builds a MENUITEM, sends it and answers the zero-based position given to the item. The cast to
// SHORT makes the reply signed again; as an unsigned word, the negative MIT_ERROR would not
// compare equal. MIT_END appends.
SHORT Insert(HWND menu, USHORT id, PCSZ text, USHORT attr = 0, USHORT style = MIS_TEXT,
             HWND submenu = NULLHANDLE, SHORT position = MIT_END) {
  MENUITEM item{position, style, attr, id, submenu, 0};
  return static_cast<SHORT>(SHORT1FROMMR(Send(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text))));
}

// Answers the bits of mask that are set on the item. With deep left at true, items of file_ are
// reached through popup_.
USHORT Attr(HWND menu, USHORT id, USHORT mask, bool deep = true) {
  return SHORT1FROMMR(Send(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, deep), MPFROMSHORT(mask)));
}

class MenuItems : public ::testing::Test {
 protected:
  // The screen choice must be in the environment before the first WinInitialize, so it is made
  // once ahead of every SetUp.
  static void SetUpTestSuite() { setenv("PM_SCREEN", "headless", 1); }
  // Leaves popup_ with kSettings at 0, a separator at 1, kFile at 2 and kExit at 3, and file_ with
  // kOpen at 0 and kNew at 1. The positions and counts expected in the tests are worked out from
  // this layout.
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    popup_ = WinCreateMenu(HWND_OBJECT, nullptr);
    ASSERT_NE(popup_, NULLHANDLE);
    WinSetWindowUShort(popup_, QWS_ID, 2025);
    file_ = WinCreateMenu(HWND_OBJECT, nullptr);
    WinSetWindowUShort(file_, QWS_ID, kFile);
    ASSERT_EQ(Insert(file_, kOpen, "~Open", MIA_DISABLED | MIA_CHECKED | MIA_HILITED), 0);
    ASSERT_EQ(Insert(file_, kNew, "~New"), 1);
    ASSERT_EQ(Insert(popup_, kSettings, "Se~ttings", MIA_DISABLED), 0);
    ASSERT_EQ(Insert(popup_, USHORT(MID_NONE), nullptr, 0, MIS_SEPARATOR), 1);
    ASSERT_EQ(Insert(popup_, kFile, "~File", 0, MIS_TEXT | MIS_SUBMENU, file_), 2);
    ASSERT_EQ(Insert(popup_, kExit, "E~xit"), 3);
  }
  void TearDown() override {
    // A test may already have destroyed popup_, so the handle is checked first. file_ needs no
    // call of its own, because it goes with the menu that holds it. Windows go before the queue,
    // and the queue before the anchor block.
    if (WinIsWindow(hab_, popup_)) WinDestroyWindow(popup_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND popup_ = NULLHANDLE;
  HWND file_ = NULLHANDLE;
};

TEST_F(MenuItems, IdsAndPositionsAreFoundInSubmenusOnlyWhenAskedFor) {
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_QUERYITEMCOUNT, MPVOID)), 4);
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_ITEMIDFROMPOSITION, MPFROMSHORT(2))), kFile);
  // Four items fill positions 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(popup_, MM_ITEMIDFROMPOSITION, MPFROMSHORT(4)))), MIT_ERROR);
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(popup_, MM_ITEMIDFROMPOSITION, MPFROMSHORT(-2)))), MIT_ERROR);
  // The answer is the position inside the submenu: kNew is item 1 of file_, not of popup_.
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(kNew, TRUE))), 1);
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(popup_, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(kNew, FALSE)))),
            MIT_NONE);

  MENUITEM item{};
  ASSERT_TRUE(Send(popup_, MM_QUERYITEM, MPFROM2SHORT(kFile, FALSE), MPFROMP(&item)));
  EXPECT_EQ(item.iPosition, 2);
  EXPECT_EQ(item.afStyle, MIS_TEXT | MIS_SUBMENU);
  EXPECT_EQ(item.hwndSubMenu, file_);
  // The submenu now belongs to the menu it was inserted into.
  EXPECT_EQ(WinQueryWindow(file_, QW_OWNER), popup_);
  ASSERT_TRUE(Send(popup_, MM_QUERYITEM, MPFROM2SHORT(kOpen, TRUE), MPFROMP(&item)));
  EXPECT_EQ(item.afAttribute, MIA_DISABLED | MIA_CHECKED | MIA_HILITED);
  EXPECT_FALSE(Send(popup_, MM_QUERYITEM, MPFROM2SHORT(kOpen, FALSE), MPFROMP(&item)));
  // The item exists, but there is no MENUITEM to fill, so the query fails.
  EXPECT_FALSE(Send(popup_, MM_QUERYITEM, MPFROM2SHORT(kOpen, TRUE), MPVOID));
}

TEST_F(MenuItems, AttributesChangeUnderTheirMaskOnlyAndUnknownIdsHaveNone) {
  // The first word of mp2 is the mask and the second the new values. Here the mask picks
  // MIA_DISABLED and the value 0 clears it, while the other two bits set by SetUp stay.
  EXPECT_TRUE(
      Send(popup_, MM_SETITEMATTR, MPFROM2SHORT(kOpen, TRUE), MPFROM2SHORT(MIA_DISABLED, 0)));
  EXPECT_EQ(Attr(popup_, kOpen, 0xFFFF), MIA_CHECKED | MIA_HILITED);
  // MIA_DISABLED is among the values but not in the mask, so kNew becomes checked and stays
  // enabled.
  EXPECT_TRUE(Send(popup_, MM_SETITEMATTR, MPFROM2SHORT(kNew, TRUE),
                   MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED | MIA_DISABLED)));
  EXPECT_EQ(Attr(popup_, kNew, 0xFFFF), MIA_CHECKED);
  EXPECT_EQ(Attr(popup_, kNew, MIA_DISABLED), 0);
  // Without the include flag a submenu's item is not touched.
  EXPECT_FALSE(
      Send(popup_, MM_SETITEMATTR, MPFROM2SHORT(kNew, FALSE), MPFROM2SHORT(MIA_CHECKED, 0)));
  EXPECT_EQ(Attr(popup_, kNew, MIA_CHECKED), MIA_CHECKED);
  // An id the menu does not hold answers no attributes: "enabled", "not checked".
  EXPECT_EQ(Attr(popup_, 9999, 0xFFFF), 0);
  EXPECT_FALSE(Send(popup_, MM_SETITEMATTR, MPFROM2SHORT(9999, TRUE), MPFROM2SHORT(0xFFFF, 0)));
  // kSettings was inserted with MIA_DISABLED, which is enough to make it not valid for choosing.
  EXPECT_FALSE(Send(popup_, MM_ISITEMVALID, MPFROM2SHORT(kSettings, TRUE)));
  EXPECT_TRUE(Send(popup_, MM_ISITEMVALID, MPFROM2SHORT(kExit, TRUE)));
}

TEST_F(MenuItems, TextsAreReadAndSetThroughSubmenusWithinTheBuffer) {
  // The tilde counts as a character and the terminator does not: "~Open" is 5.
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_QUERYITEMTEXTLENGTH, MPFROMSHORT(kOpen))), 5);
  char buffer[8] = "zzzzzzz";
  // The second word of mp1 is the buffer size with room for the terminator, so size 4 gives three
  // characters and a null. The answer counts the three.
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_QUERYITEMTEXT, MPFROM2SHORT(kOpen, 4), MPFROMP(buffer))),
            3);
  EXPECT_STREQ(buffer, "~Op");
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_QUERYITEMTEXT, MPFROM2SHORT(kOpen, 0), MPFROMP(buffer))),
            0);
  // This message carries an id and no include flag, yet it reaches kNew inside file_.
  EXPECT_TRUE(Send(popup_, MM_SETITEMTEXT, MPFROMSHORT(kNew), MPFROMP("~Create")));
  // Seven characters and the terminator fill the 8-byte buffer exactly.
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_QUERYITEMTEXT, MPFROM2SHORT(kNew, 8), MPFROMP(buffer))),
            7);
  EXPECT_STREQ(buffer, "~Create");
  EXPECT_FALSE(Send(popup_, MM_SETITEMTEXT, MPFROMSHORT(9999), MPFROMP("x")));
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_QUERYITEMTEXTLENGTH, MPFROMSHORT(9999))), 0);
}

TEST_F(MenuItems, InsertPlacesItemsAndRefusesWhatIsNotSound) {
  // Inserting at 0 moves the four existing items up by one.
  EXPECT_EQ(Insert(popup_, 3000, "First", 0, MIS_TEXT, NULLHANDLE, 0), 0);
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0))), 3000);
  // With five items present, position 200 is taken as the end, which is 5.
  EXPECT_EQ(Insert(popup_, 3001, "Far", 0, MIS_TEXT, NULLHANDLE, 200), 5);  // past the end
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(popup_, MM_INSERTITEM, MPVOID, MPFROMP("x")))), MIT_ERROR);
  // MIS_SUBMENU needs a handle of a real window; this one names none.
  EXPECT_EQ(Insert(popup_, 3002, "Sub", 0, MIS_SUBMENU, HWND(0x8FFFFFF0)), MIT_ERROR);
  // Four items from SetUp and the two accepted here; the refused inserts left nothing behind.
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_QUERYITEMCOUNT, MPVOID)), 6);

  MENUITEM item{};
  ASSERT_TRUE(Send(popup_, MM_QUERYITEM, MPFROM2SHORT(kExit, FALSE), MPFROMP(&item)));
  item.afAttribute = MIA_CHECKED;
  // The item is found by the id inside the MENUITEM, which the query above filled with kExit. The
  // id word of mp1 is 0 and plays no part.
  EXPECT_TRUE(Send(popup_, MM_SETITEM, MPFROM2SHORT(0, FALSE), MPFROMP(&item)));
  EXPECT_EQ(Attr(popup_, kExit, MIA_CHECKED), MIA_CHECKED);
}

TEST_F(MenuItems, DeleteDestroysTheSubmenuAndRemoveKeepsIt) {
  const HWND kept = WinCreateMenu(HWND_OBJECT, nullptr);
  ASSERT_EQ(Insert(popup_, 4000, "~Kept", 0, MIS_TEXT | MIS_SUBMENU, kept), 4);
  // The reply is the number of items left, not a position: five less one.
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_REMOVEITEM, MPFROM2SHORT(4000, FALSE))), 4);
  EXPECT_TRUE(WinIsWindow(hab_, kept));
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_DELETEITEM, MPFROM2SHORT(kFile, FALSE))), 3);
  EXPECT_FALSE(WinIsWindow(hab_, file_));
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(popup_, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(kOpen, TRUE)))),
            MIT_NONE);
  // An item of a submenu goes from its own menu; the answer counts that menu's items.
  const HWND sub = WinCreateMenu(HWND_OBJECT, nullptr);
  // sub is filled before it is attached, and its two items give the count checked below.
  Insert(sub, 4101, "a");
  Insert(sub, 4102, "b");
  Insert(popup_, 4100, "~Sub", 0, MIS_TEXT | MIS_SUBMENU, sub);
  // One item is left in sub, although popup_ itself holds four at this point.
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_DELETEITEM, MPFROM2SHORT(4102, TRUE))), 1);
  // Once removed, this submenu belongs to no menu, so destroying popup_ would not take it along.
  WinDestroyWindow(kept);
  // Destroying the menu takes the submenus it holds with it.
  WinDestroyWindow(popup_);
  EXPECT_FALSE(WinIsWindow(hab_, sub));
}

TEST_F(MenuItems, SelectionIsReportedForTheMenuAndItsOpenSubmenus) {
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(popup_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE)))), MIT_NONE);
  // Selecting only moves the selection; the item is not chosen and the menu stays usable for the
  // queries below.
  EXPECT_TRUE(Send(popup_, MM_SELECTITEM, MPFROM2SHORT(kExit, FALSE), MPFROM2SHORT(0, FALSE)));
  EXPECT_EQ(SHORT1FROMMR(Send(popup_, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE))), kExit);
  // An unknown id is refused, whereas MIT_NONE in the next call is a valid request that clears the
  // selection.
  EXPECT_FALSE(Send(popup_, MM_SELECTITEM, MPFROM2SHORT(9999, TRUE), MPVOID));
  EXPECT_TRUE(Send(popup_, MM_SELECTITEM, MPFROM2SHORT(USHORT(MIT_NONE), FALSE), MPVOID));
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(popup_, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE)))), MIT_NONE);
}

}  // namespace
