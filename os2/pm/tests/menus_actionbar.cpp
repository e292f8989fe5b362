// A frame's action bar from the resources, driven as a person would: by the mouse and by
// keys, the notifications in their order, disabled items that cannot be chosen, and
// accelerators tried before mnemonics.
#include "menus_fixture.h"

namespace {

using namespace menutest;

constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_ACCELTABLE | FCF_SIZEBORDER;

class ActionBar : public ::testing::Test {
 protected:
  Gui gui_{kFlags};
  HWND bar() const { return gui_.Control(FID_MENU); }
};

TEST_F(ActionBar, ClickingAnItemOfASubmenuGivesItsCommandAfterTheNotifications) {
  ClickItem(bar(), IDM_FILE);
  const HWND file = Os2TestWait(0, IDM_FILE, WC_MENU, nullptr, kTimeoutMs);
  ASSERT_NE(file, NULLHANDLE);
  // The submenu drops below its item, above every window of the desktop.
  EXPECT_EQ(WinQueryWindow(file, QW_PARENT), WinQueryDesktopWindow(NULLHANDLE, 0));
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), file);
  ClickItem(file, IDM_OPEN);

  const std::vector<Event> expected = {
      {WM_INITMENU, FID_MENU, 0},      {WM_MENUSELECT, IDM_FILE, FALSE},
      {WM_INITMENU, IDM_FILE, 0},      {WM_MENUSELECT, IDM_OPEN, FALSE},
      {WM_MENUSELECT, IDM_OPEN, TRUE}, {WM_MENUEND, IDM_FILE, 0},
      {WM_MENUEND, FID_MENU, 0},       {WM_COMMAND, IDM_OPEN, CMDSRC_MENU},
  };
  EXPECT_EQ(Log::Get().Take(), expected);
  EXPECT_EQ(Showing(IDM_FILE), NULLHANDLE);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), gui_.frame());
}

TEST_F(ActionBar, DraggingFromTheBarToAnItemChoosesItOnRelease) {
  Press(ItemPoint(bar(), IDM_FILE));
  const HWND file = Os2TestWait(0, IDM_FILE, WC_MENU, nullptr, kTimeoutMs);
  ASSERT_NE(file, NULLHANDLE);
  const POINTL exit = ItemPoint(file, IDM_EXIT);
  os2input::MouseMove(exit.x, exit.y);
  Release(exit);
  EXPECT_EQ(Commands(Log::Get().Take()), std::vector<USHORT>{IDM_EXIT});
}

TEST_F(ActionBar, DisabledItemsAndClicksOutsideChooseNothing) {
  ClickItem(bar(), IDM_FILE);
  const HWND file = Os2TestWait(0, IDM_FILE, WC_MENU, nullptr, kTimeoutMs);
  ASSERT_NE(file, NULLHANDLE);
  ClickItem(file, IDM_SAVE);  // disabled in the script
  EXPECT_NE(Showing(IDM_FILE), NULLHANDLE);
  Key("s");  // its mnemonic
  EXPECT_NE(Showing(IDM_FILE), NULLHANDLE);
  ClickAt(POINTL{700, 700});  // on the desktop, outside every menu
  EXPECT_EQ(Showing(IDM_FILE), NULLHANDLE);
  EXPECT_TRUE(Commands(Log::Get().Take()).empty());

  // An owner may disable an item as its submenu opens.
  Settings().disableOnInit = IDM_OPEN;
  Key("Alt+F");
  Key("Enter");
  Key("Esc");
  Key("Esc");
  EXPECT_TRUE(Commands(Log::Get().Take()).empty());
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar(), MM_QUERYITEMATTR, MPFROM2SHORT(IDM_OPEN, TRUE),
                                    MPFROM2SHORT(MIA_DISABLED, 0))),
            MIA_DISABLED);
}

TEST_F(ActionBar, KeysWalkTheMenusAndChooseByEnterOrMnemonic) {
  const struct {
    std::vector<std::string> keys;
    std::vector<USHORT> commands;
  } cases[] = {
      {{"F10", "Down", "Enter"}, {IDM_OPEN}},
      {{"LoneAlt", "Right", "Right", "Enter"}, {IDM_HELPITEM}},
      {{"Alt+F", "x"}, {IDM_EXIT}},
      {{"Alt+F", "Down", "Down", "Enter"}, {IDM_EXIT}},              // the separator is skipped
      {{"Alt+F", "Right", "Down", "Right", "Enter"}, {IDM_BYNAME}},  // into a nested submenu
      {{"Alt+h"}, {IDM_HELPITEM}},
      {{"Alt+F", "Esc", "Esc", "Alt+F", "Up", "Enter"}, {IDM_EXIT}},
      {{"F10", "F10"}, {}},
      {{"Alt+F", "Left", "Left", "Esc"}, {}},  // Left wraps to Help, then to Options
  };
  for (const auto& c : cases) {
    std::string keys;
    for (const std::string& k : c.keys) {
      keys += k + " ";
      Key(k);
    }
    EXPECT_EQ(Commands(Log::Get().Take()), c.commands) << keys;
    // Menu mode has ended: no submenu shows and the keys reach the client again.
    EXPECT_EQ(Showing(IDM_FILE), NULLHANDLE) << keys;
    EXPECT_EQ(Showing(IDM_OPTIONS), NULLHANDLE) << keys;
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar(), MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE), MPVOID)),
              USHORT(MIT_NONE))
        << keys;
  }
}

TEST_F(ActionBar, AnAcceleratorWinsOverTheMnemonicOfTheSameKey) {
  Key("Alt+O");
  const std::vector<Event> events = Log::Get().Take({WM_COMMAND, WM_INITMENU});
  EXPECT_EQ(events, (std::vector<Event>{{WM_COMMAND, IDM_ACCEL_O, CMDSRC_ACCELERATOR}}));
  EXPECT_EQ(Showing(IDM_OPTIONS), NULLHANDLE);
}

TEST_F(ActionBar, ACheckedItemKeepsItsMarkAndAnOpenSubmenuIsDrawnAboveTheFrame) {
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar(), MM_QUERYITEMATTR, MPFROM2SHORT(IDM_WRAP, TRUE),
                                    MPFROMSHORT(MIA_CHECKED))),
            MIA_CHECKED);
  Key("Alt+O");  // the accelerator: nothing opens
  ClickItem(bar(), IDM_OPTIONS);
  const HWND options = Os2TestWait(0, IDM_OPTIONS, WC_MENU, nullptr, kTimeoutMs);
  ASSERT_NE(options, NULLHANDLE);
  os2input::MouseMove(ItemPoint(options, IDM_SORT).x, ItemPoint(options, IDM_SORT).y);
  ASSERT_TRUE(Os2TestIdle(kTimeoutMs));
  const HWND sort = Os2TestWait(0, IDM_SORT, WC_MENU, nullptr, kTimeoutMs);
  ASSERT_NE(sort, NULLHANDLE);
  // The nested submenu opens beside its item.
  SWP o{}, s{};
  WinQueryWindowPos(options, &o);
  WinQueryWindowPos(sort, &s);
  EXPECT_GE(s.x, o.x + o.cx - 4);
  const std::string shot = testsupport::ProcessHome("menus") + "/menus.png";
  ASSERT_TRUE(Os2TestScreenshot(shot.c_str()));
  if (const char* keep = getenv("MENUS_SCREENSHOT"))
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  Key("Esc");
  Key("Esc");
  Key("Esc");
  EXPECT_EQ(Showing(IDM_OPTIONS), NULLHANDLE);
  EXPECT_EQ(Commands(Log::Get().Take()), std::vector<USHORT>{IDM_ACCEL_O});
}

}  // namespace
