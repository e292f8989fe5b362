// The frame's system menu and min/max control as menus: the system menu's pop-up closes
// the frame, as Alt+F4 and a double click do, its items follow the frame's state, and
// the min/max buttons give their WM_SYSCOMMAND.
#include "menus_fixture.h"

namespace {

using namespace menutest;

constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;

size_t Closes() {
  size_t n = 0;
  for (const Event& e : Log::Get().Take()) n += e.msg == WM_CLOSE;
  return n;
}

USHORT Attr(HWND menu, USHORT id, USHORT mask) {
  return SHORT1FROMMR(
      WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(mask)));
}

class FrameMenus : public ::testing::Test {
 protected:
  Gui gui_{kFlags};
  HWND sys() const { return gui_.Control(FID_SYSMENU); }
  bool Maximized() const {
    return (WinQueryWindowULong(gui_.frame(), QWL_STYLE) & WS_MAXIMIZED) != 0;
  }
};

TEST_F(FrameMenus, CloseFromTheSystemMenuAltF4AndADoubleClickCloseTheFrame) {
  ClickItem(sys(), SC_SYSMENU);
  const HWND popup = Os2TestWait(0, SC_SYSMENU, WC_MENU, nullptr, kTimeoutMs);
  ASSERT_NE(popup, NULLHANDLE);
  for (USHORT id : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
    EXPECT_GE(SHORT(SHORT1FROMMR(
                  WinSendMsg(popup, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(id, FALSE), MPVOID))),
              0)
        << id;
  // A normal frame cannot be restored.
  EXPECT_EQ(Attr(sys(), SC_RESTORE, MIA_DISABLED), MIA_DISABLED);
  EXPECT_EQ(Attr(sys(), SC_MAXIMIZE, MIA_DISABLED), 0);
  ClickItem(popup, SC_CLOSE);
  EXPECT_EQ(Closes(), 1u);

  Key("Alt+F4");
  EXPECT_EQ(Closes(), 1u);

  const POINTL icon = ItemPoint(sys(), SC_SYSMENU);
  ClickAt(icon);
  ClickAt(icon);
  EXPECT_EQ(Closes(), 1u);
  EXPECT_EQ(Showing(SC_SYSMENU), NULLHANDLE);

  Key("Alt+Space");
  EXPECT_NE(Showing(SC_SYSMENU), NULLHANDLE);
  Key("c");
  EXPECT_EQ(Closes(), 1u);
}

TEST_F(FrameMenus, ADisabledCloseItemStopsAltF4) {
  WinSendMsg(sys(), MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
             MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  Key("Alt+F4");
  EXPECT_EQ(Closes(), 0u);
}

TEST_F(FrameMenus, MinMaxButtonsAreMenuItemsThatFollowTheFramesState) {
  const HWND minMax = gui_.Control(FID_MINMAX);
  ASSERT_NE(minMax, NULLHANDLE);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(minMax, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), MPVOID)),
            SC_MAXIMIZE);
  ClickItem(minMax, SC_MAXIMIZE);
  EXPECT_TRUE(Maximized());
  ASSERT_TRUE(Os2TestIdle(kTimeoutMs));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(minMax, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), MPVOID)),
            SC_RESTORE);
  // The system menu's keys follow the new state: Restore works now, Maximize does not.
  Key("Alt+F10");
  EXPECT_TRUE(Maximized());
  Key("Alt+F5");
  EXPECT_FALSE(Maximized());
  // A press that leaves the button before it is released gives nothing.
  Press(ItemPoint(minMax, SC_MAXIMIZE));
  os2input::MouseMove(700, 700);
  Release(POINTL{700, 700});
  EXPECT_FALSE(Maximized());
}

}  // namespace
