// The Window List: Ctrl+Esc lists the programs of the switch list, and Enter on one brings
// its window back from minimized and hidden, shown and active.
#include "../frame.h"
#include "lists_fixture.h"

namespace {

TEST(WindowList, CtrlEscListsTheProgramsAndEnterBringsOneBack) {
  liststest::GuiThread gui;
  HWND frame = NULLHANDLE;
  gui.Run([&] {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_TASKLIST;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, "Quillarn test", 0,
                               NULLHANDLE, 77, nullptr);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    WinShowWindow(frame, FALSE);  // as a program hides its minimized window
    WinSetFocus(HWND_DESKTOP, NULLHANDLE);  // no window has the focus
  });
  ASSERT_NE(frame, NULLHANDLE);
  ASSERT_TRUE(Os2TestIdle(20000));
  ASSERT_EQ(Os2TestFind(77, 0, "WC_FRAME", nullptr), NULLHANDLE);

  ASSERT_TRUE(Os2TestKey("Ctrl+Esc"));
  const HWND list =
      Os2TestWait(os2pm::frame::kWindowListId, 0, "WC_FRAME", "Window List", 10000);
  ASSERT_NE(list, NULLHANDLE);
  bool listed = false;
  for (const Os2WindowInfo& w : Os2TestWindows())
    if (w.className == "WC_LISTBOX" && w.visible && w.focus)
      listed = w.items == std::vector<std::string>{"Quillarn test"} && w.selected == std::vector<LONG>{0};
  EXPECT_TRUE(listed) << Os2TestWindowsJson();

  ASSERT_TRUE(Os2TestKey("Enter"));
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(Os2TestFind(os2pm::frame::kWindowListId, 0, "WC_FRAME", nullptr), NULLHANDLE);
  EXPECT_EQ(Os2TestFind(77, 0, "WC_FRAME", nullptr), frame) << "shown again";
  EXPECT_EQ(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED, 0u);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);

  // Esc puts the list away and changes nothing else.
  ASSERT_TRUE(Os2TestKey("Ctrl+Esc"));
  ASSERT_NE(Os2TestWait(os2pm::frame::kWindowListId, 0, "WC_FRAME", nullptr, 10000), NULLHANDLE);
  ASSERT_TRUE(Os2TestKey("Esc"));
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(Os2TestFind(os2pm::frame::kWindowListId, 0, "WC_FRAME", nullptr), NULLHANDLE);
  gui.Run([&] { WinDestroyWindow(frame); });
}

}  // namespace
