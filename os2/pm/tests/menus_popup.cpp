// Pop-up menus: opened by the client at WM_CONTEXTMENU with WinPopupMenu, chosen by a
// click or closed by Esc with nothing chosen, shown above every window without taking
// the activation, and kept on the desktop.
#include "menus_fixture.h"

namespace {

using namespace menutest;

constexpr USHORT kPopupId = 2025, kCopy = 2060, kPaste = 2061, kMore = 2062, kDeep = 2063;

class Popup : public ::testing::Test {
 protected:
  void SetUp() override {
    gui_.Call([] {
      const HWND popup = WinCreateMenu(HWND_OBJECT, nullptr);
      WinSetWindowUShort(popup, QWS_ID, kPopupId);
      const HWND more = WinCreateMenu(HWND_OBJECT, nullptr);
      WinSetWindowUShort(more, QWS_ID, kMore);
      MENUITEM deep{MIT_END, MIS_TEXT, 0, kDeep, NULLHANDLE, 0};
      WinSendMsg(more, MM_INSERTITEM, MPFROMP(&deep), MPFROMP("~Deep"));
      MENUITEM items[] = {{MIT_END, MIS_TEXT, 0, kCopy, NULLHANDLE, 0},
                          {MIT_END, MIS_TEXT, MIA_DISABLED, kPaste, NULLHANDLE, 0},
                          {MIT_END, MIS_TEXT | MIS_SUBMENU, 0, kMore, more, 0}};
      PCSZ texts[] = {"~Copy", "~Paste", "~More"};
      for (int i = 0; i < 3; ++i)
        WinSendMsg(popup, MM_INSERTITEM, MPFROMP(&items[i]), MPFROMP(texts[i]));
      Settings().popup = popup;
    });
  }
  // A right-button click in the client's middle.
  HWND OpenByRightClick() {
    SWP swp{};
    WinQueryWindowPos(gui_.client(), &swp);
    POINTL p{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(gui_.client(), HWND_DESKTOP, &p, 1);
    pointer_ = p;
    ClickAt(p, os2input::Button::Two);
    return Os2TestWait(0, kPopupId, WC_MENU, nullptr, kTimeoutMs);
  }
  Gui gui_{FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER};
  POINTL pointer_{};
};

TEST_F(Popup, AClickOnAnItemGivesItsCommandAndTheFrameStaysActive) {
  const HWND popup = OpenByRightClick();
  ASSERT_NE(popup, NULLHANDLE);
  SWP swp{};
  WinQueryWindowPos(popup, &swp);
  EXPECT_EQ(POINTL(swp.x, swp.y).x, pointer_.x);  // its lower left corner at the pointer
  EXPECT_EQ(swp.y, pointer_.y);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), popup);
  ClickItem(popup, kPaste);  // disabled: nothing, and the menu stays
  EXPECT_NE(Showing(kPopupId), NULLHANDLE);
  ClickItem(popup, kCopy);
  EXPECT_EQ(Log::Get().Take({WM_INITMENU, WM_MENUEND, WM_COMMAND}),
            (std::vector<Event>{{WM_INITMENU, kPopupId, 0},
                                {WM_MENUEND, kPopupId, 0},
                                {WM_COMMAND, kCopy, CMDSRC_MENU}}));
  EXPECT_EQ(Showing(kPopupId), NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(popup, QW_PARENT), WinQueryObjectWindow(HWND_DESKTOP));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), gui_.frame());
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), gui_.client());
}

TEST_F(Popup, EscClosesWithNothingChosenAndKeysReachItsSubmenus) {
  ASSERT_NE(OpenByRightClick(), NULLHANDLE);
  Key("Esc");
  EXPECT_EQ(Showing(kPopupId), NULLHANDLE);
  EXPECT_TRUE(Commands(Log::Get().Take()).empty());

  // The second button chooses too (PU_MOUSEBUTTON2); keys walk into the submenu.
  ASSERT_NE(OpenByRightClick(), NULLHANDLE);
  Key("m");
  ASSERT_NE(Os2TestWait(0, kMore, WC_MENU, nullptr, kTimeoutMs), NULLHANDLE);
  Key("Esc");  // the submenu closes, the pop-up stays
  EXPECT_EQ(Showing(kMore), NULLHANDLE);
  EXPECT_NE(Showing(kPopupId), NULLHANDLE);
  Key("Right");  // the selection is still on More: it opens again
  const HWND more = Os2TestWait(0, kMore, WC_MENU, nullptr, kTimeoutMs);
  ASSERT_NE(more, NULLHANDLE);
  ClickAt(ItemPoint(more, kDeep), os2input::Button::Two);
  EXPECT_EQ(Commands(Log::Get().Take()), std::vector<USHORT>{kDeep});
  EXPECT_EQ(Showing(kPopupId), NULLHANDLE);
}

TEST_F(Popup, ConstrainedPopupStaysOnTheDesktopAndBadHandlesAreRefused) {
  BOOL shown = FALSE;
  gui_.Call([&] {
    shown = WinPopupMenu(gui_.client(), gui_.client(), Settings().popup, 5000, 5000, kCopy,
                         kPopupFlags | PU_SELECTITEM);
  });
  ASSERT_TRUE(shown);
  const HWND popup = Os2TestWait(0, kPopupId, WC_MENU, nullptr, kTimeoutMs);
  ASSERT_NE(popup, NULLHANDLE);
  SWP swp{};
  WinQueryWindowPos(popup, &swp);
  RECTL desktop{};
  WinQueryWindowRect(HWND_DESKTOP, &desktop);
  EXPECT_EQ(swp.x + swp.cx, desktop.xRight);
  EXPECT_EQ(swp.y + swp.cy, desktop.yTop);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(popup, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE), MPVOID)),
            kCopy);
  Key("Enter");
  EXPECT_EQ(Commands(Log::Get().Take()), std::vector<USHORT>{kCopy});

  gui_.Call([&] {
    shown = WinPopupMenu(gui_.client(), gui_.client(), gui_.client(), 0, 0, 0, kPopupFlags) ||
            WinPopupMenu(HWND(0x8FFFFFF0), gui_.client(), Settings().popup, 0, 0, 0, 0);
  });
  EXPECT_FALSE(shown);
  // From a thread that does not own the menu.
  EXPECT_FALSE(WinPopupMenu(HWND_DESKTOP, gui_.client(), Settings().popup, 0, 0, 0, 0));
  EXPECT_EQ(Showing(kPopupId), NULLHANDLE);
}

}  // namespace
