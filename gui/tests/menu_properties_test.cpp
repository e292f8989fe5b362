// A loaded frame's menu answers for its items (searched in the submenus) through the
// numbered properties, describes itself as a menu bar, and a frame's resize reaches its
// controls as WM_GUIPARENTRESIZED.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/menus/menus_ids.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "gui/std_controls.h"

namespace {

GuiWindowRef MenuFrame;
int resizesHeard = 0;

MRESULT MenuFrameProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  static GuiFrameEvents events(MenuFrame, "MenuFrame");
  return events.dispatch(window, message, first, second);
}

// The list box's procedure with an ear for its parent's resizes.
MRESULT ListenerProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  if (message == WM_GUIPARENTRESIZED) ++resizesHeard;
  return GuiListBoxProc(window, message, first, second);
}

class MenuPropertiesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("PM_SCREEN", "headless", 1);
    GuiAppInit("MenuTest", "Menu test");
    GuiAppStart(GuiGetApp());
    GuiRegisterClasses();
    CLASSINFO list{};
    WinQueryClassInfo(GuiGetApp().anchorBlock, "GUILISTBOX", &list);
    WinRegisterClass(GuiGetApp().anchorBlock, "GUILISTBOX", ListenerProc, list.flClassStyle,
                     list.cbWindowData);
  }
  void SetUp() override {
    GuiDefineFrame(MenuFrame, DLG_MENUS, "Dialog", MenuFrameProc, 0);
    ASSERT_EQ(GuiLoadWindow(MenuFrame, GuiDesktop()), 1);
    // Items are reached through a menu-bar binding whose id is the item's.
    GuiControlFromId(MenuFrame, item_, 0, "Menu Bar");
  }
  void TearDown() override {
    if (MenuFrame.window != 0) GuiDestroyWindow(MenuFrame);
  }
  GuiWindowRef& Item(USHORT id) {
    item_.id = id;
    return item_;
  }
  GuiWindowRef item_;
};

TEST_F(MenuPropertiesTest, ItemsAreReadAndSetByIdInAnySubmenu) {
  const struct {
    USHORT id;
    SHORT enabled, checked;
    const char* text;
  } initial[] = {{IDM_OPEN, 1, 0, "~Open"}, {IDM_SAVE, 0, 0, "~Save"}, {IDM_WRAP, 1, 1, "~Wrap"}};
  for (const auto& c : initial) {
    EXPECT_EQ(GuiGetProperty(Item(c.id), GUIPROP_ENABLED), c.enabled) << c.id;
    EXPECT_EQ(GuiGetProperty(Item(c.id), GUIPROP_CHECKED), c.checked) << c.id;
    EXPECT_STREQ(GuiGetPropertyText(Item(c.id), GUIPROP_TEXT).text(), c.text) << c.id;
  }
  GuiSetProperty(Item(IDM_OPEN), GUIPROP_ENABLED, 0);  // greyed
  GuiSetProperty(Item(IDM_SAVE), GUIPROP_ENABLED, 1);
  GuiSetProperty(Item(IDM_WRAP), GUIPROP_CHECKED, 0);
  GuiSetProperty(Item(IDM_OPEN), GUIPROP_CHECKED, 7);  // any non-zero value checks
  GuiSetPropertyText(Item(IDM_SAVE), GUIPROP_TEXT, "Save ~as");
  EXPECT_EQ(GuiGetProperty(Item(IDM_OPEN), GUIPROP_ENABLED), 0);
  EXPECT_EQ(GuiGetProperty(Item(IDM_SAVE), GUIPROP_ENABLED), 1);
  EXPECT_EQ(GuiGetProperty(Item(IDM_WRAP), GUIPROP_CHECKED), 0);
  EXPECT_EQ(GuiGetProperty(Item(IDM_OPEN), GUIPROP_CHECKED), 1);
  EXPECT_STREQ(GuiGetPropertyText(Item(IDM_SAVE), GUIPROP_TEXT).text(), "Save ~as");
  EXPECT_EQ(GuiGetProperty(Item(IDM_OPEN), GUIPROP_X), 0);  // no such property of items
}

TEST_F(MenuPropertiesTest, TheMenuBarDescribesItself) {
  GuiWindowRef bar;
  GuiControlFromId(MenuFrame, bar, FID_MENU, "Menu Bar");
  ASSERT_NE(bar.window, 0u);
  GuiWindowRef described;
  GuiSendMsg(bar.window, WM_GUIGETWINDOW, MPVOID, MPFROMP(&described));
  EXPECT_STREQ(described.kind, "Menu Bar");
  EXPECT_EQ(described.procedure, GuiMenuProc);
  EXPECT_EQ(GuiDataIndex(bar.window), 0xFFFF);  // no runtime data, as frames
}

TEST_F(MenuPropertiesTest, AResizeOfTheFrameReachesItsControls) {
  resizesHeard = 0;
  WinSetWindowPos(MenuFrame.window, NULLHANDLE, 0, 0, 400, 300, SWP_SIZE);
  EXPECT_GE(resizesHeard, 1);
  const int afterSize = resizesHeard;
  WinSetWindowPos(MenuFrame.window, NULLHANDLE, 50, 50, 0, 0, SWP_MOVE);
  EXPECT_EQ(resizesHeard, afterSize);  // a move alone is no resize
}

}  // namespace
