// The test driver over real windows on the headless screen: the window list, finding,
// clicking, typing and selecting list items.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>

#include "automation_fixture.h"

using namespace automation_test;

namespace {

// A list box with items of its own (the list box class answers nothing yet): it keeps
// the items and the selection and answers the messages the driver sends.
struct FakeList {
  // The index in this vector is the item index that the messages carry, so the valid indexes are 0
  // to 2.
  std::vector<std::string> items{"alpha", "beta", "gamma"};
  // A std::set keeps the indexes ascending and free of duplicates, which LM_QUERYSELECTION relies
  // on to walk forward.
  std::set<LONG> selected;
  // Decides only how LM_SELECTITEM treats earlier selections. The driver doesn't see it; it goes
  // by the window's LS_MULTIPLESEL style, so a test must set both.
  bool multiple = false;
};
// The window procedure is a plain function with no object to hold its state, so it reaches the
// list through this static. It is built once per process and SetUp does not reset it: selection
// and mode carry over between tests that run in one process.
FakeList& TheList() {
  static FakeList list;
  return list;
}

// Takes the place of the list box's own procedure and runs on the thread that owns the window. It
// answers just enough for the driver to read items one by one and to select through LM_SELECTITEM.
MRESULT FakeListProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FakeList& l = TheList();
  switch (msg) {
    case LM_QUERYITEMCOUNT:
      return MRFROMLONG(l.items.size());
    case LM_QUERYITEMTEXTLENGTH:
      return MRFROMLONG(l.items.at(LONGFROMMP(mp1)).size());
    case LM_QUERYITEMTEXT: {
      const std::string& item = l.items.at(SHORT1FROMMP(mp1));
      // The upper half of mp1 is the buffer size with room for the terminator. For "alpha" the
      // driver asks the length, 5, and passes 6, so n is min(5, 6 - 1) = 5 and the terminator
      // lands at position 5. The size must be at least 1, or the subtraction goes below zero.
      const size_t n = std::min<size_t>(item.size(), SHORT2FROMMP(mp1) - 1);
      std::memcpy(PVOIDFROMMP(mp2), item.data(), n);
      static_cast<char*>(PVOIDFROMMP(mp2))[n] = '\0';
      return MRFROMLONG(n);
    }
    case LM_QUERYSELECTION: {
      // The first selected index beyond the one given, which is how the driver steps through a
      // selection. With {0, 2} selected, LIT_FIRST (-1) gives 0, then 0 gives 2, then 2 gives
      // LIT_NONE, whose negative value ends the driver's loop.
      auto it = l.selected.upper_bound(static_cast<LONG>(LONGFROMMP(mp1)));
      return MRFROMLONG(it == l.selected.end() ? LIT_NONE : *it);
    }
    case LM_SELECTITEM: {
      const LONG index = static_cast<LONG>(LONGFROMMP(mp1));
      // LIT_NONE as the index means no item at all: the driver sends it to empty a list of several
      // selections before it selects the new items.
      if (index == LIT_NONE) {
        l.selected.clear();
      } else if (LONGFROMMP(mp2)) {
        // With a single selection the new item replaces the old one, so selecting 2 and then 1
        // leaves {1}.
        if (!l.multiple) l.selected.clear();
        l.selected.insert(index);
      } else {
        l.selected.erase(index);
      }
      return MRFROMLONG(TRUE);
    }
  }
  // The default procedure, not the list box's former one, gets the rest, and it answers zero to
  // messages it does not know. So LM_VISITITEMS makes the driver fall back to one message an item,
  // and the unanswered item rectangle makes it select by LM_SELECTITEM instead of by clicks.
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A right click on the client counts its WM_CONTEXTMENU and opens a pop-up menu with an
// enabled, a disabled and a checked item there.
std::atomic<int> contextMenus{0};
// The client's procedure from before the subclassing. It must go on getting the other messages,
// since the tests read the client's WM_CHAR and WM_COMMAND from the recorder.
PFNWP clientProc = nullptr;
HWND popupMenu = NULLHANDLE;
MRESULT PopupClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_CONTEXTMENU) return clientProc(hwnd, msg, mp1, mp2);
  ++contextMenus;
  // The message's point is passed on as the menu's position relative to the client. The client is
  // also the owner, so the command of a chosen item is sent to it. PU_MOUSEBUTTON1 lets button 1
  // choose, the button Os2TestMenuSelect clicks with.
  WinPopupMenu(hwnd, hwnd, popupMenu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), 0, PU_MOUSEBUTTON1);
  return MRFROMLONG(TRUE);
}
HWND MakePopupMenu() {
  // Created under the object window, so it stays out of the desktop's window list until it is
  // popped up.
  HWND menu = WinCreateMenu(HWND_OBJECT, nullptr);
  const struct {
    USHORT id;
    USHORT attribute;
    const char* text;
  } items[] = {{11, 0, "~Copy"}, {12, MIA_DISABLED, "~Paste"}, {13, MIA_CHECKED, "~Wrap"}};
  for (const auto& i : items) {
    MENUITEM item{};
    // MIT_END appends, so the items keep the order of the array and the tests can address them by
    // position: 0 is Copy, 1 is Paste, 2 is Wrap.
    item.iPosition = MIT_END;
    item.afStyle = MIS_TEXT;
    item.afAttribute = i.attribute;
    item.id = i.id;
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(i.text));
  }
  return menu;
}

// Builds the dialog on a GUI thread of its own while the test body drives it from the test's
// thread, as the driver's sent messages and input need a thread that takes them.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheRecorder().Clear();
    gui_ = std::make_unique<GuiThread>([this](GuiThread& gui, HAB hab) {
      dlg_.Create(hab);
      gui.DestroyAtEnd(dlg_.frame);
      ok_ = dlg_.AddControl(WC_BUTTON, "~OK", BS_PUSHBUTTON, 10, 20, 80, 30, 1);
      check_ = dlg_.AddControl(WC_BUTTON, "Say \"hi\"", BS_AUTOCHECKBOX, 10, 60, 120, 20, 2);
      // Checked in advance, so the window list has a button whose check state is not zero.
      WinSendMsg(check_, BM_SETCHECK, MPFROMSHORT(1), nullptr);
      label_ = dlg_.AddControl(WC_STATIC, "Label", SS_TEXT, 150, 20, 100, 20, 3);
      disabled_ =
          dlg_.AddControl(WC_BUTTON, "Off", BS_PUSHBUTTON | WS_DISABLED, 150, 60, 60, 20, 4);
      // Made directly and without WS_VISIBLE, so that it exists in the list but does not show
      // until a test shows it.
      hidden_ = WinCreateWindow(dlg_.client, WC_STATIC, "Hidden", SS_TEXT, 10, 100, 50, 20,
                                dlg_.client, HWND_TOP, 5, nullptr, nullptr);
      list_ = dlg_.AddControl(WC_LISTBOX, "", 0, 150, 100, 100, 80, 6);
      // Subclassing swaps the procedure but keeps the class, so the driver still sees WC_LISTBOX
      // and treats the window as a list without asking it.
      WinSubclassWindow(list_, FakeListProc);
      clientProc = WinSubclassWindow(dlg_.client, PopupClientProc);
      popupMenu = MakePopupMenu();
      gui.DestroyAtEnd(popupMenu);
      // Typed keys go to the focus window; with the client focused they end up in the recorder.
      WinSetFocus(HWND_DESKTOP, dlg_.client);
    });
  }
  // Releases the GUI thread object ahead of the other members, because its lambda holds this and
  // works on dlg_.
  void TearDown() override { gui_.reset(); }

  // The pointer refers into the given vector and is valid only as long as that is; null means the
  // window is not listed.
  static const Os2WindowInfo* Info(const std::vector<Os2WindowInfo>& all, HWND hwnd) {
    for (const Os2WindowInfo& w : all) {
      if (w.hwnd == hwnd) return &w;
    }
    return nullptr;
  }

  TestEnvironment env_;
  TestDialog dlg_;
  HWND ok_ = NULLHANDLE, check_ = NULLHANDLE, label_ = NULLHANDLE, disabled_ = NULLHANDLE,
       hidden_ = NULLHANDLE, list_ = NULLHANDLE;
  std::unique_ptr<GuiThread> gui_;
};

TEST_F(DriverTest, ListsTheDialogWithItsFields) {
  const std::vector<Os2WindowInfo> all = Os2TestWindows();
  const Os2WindowInfo* frame = Info(all, dlg_.frame);
  const Os2WindowInfo* client = Info(all, dlg_.client);
  const Os2WindowInfo* ok = Info(all, ok_);
  ASSERT_TRUE(frame && client && ok);
  // Parents come before their children.
  EXPECT_LT(frame - all.data(), client - all.data());
  // Both pointers lie in one vector, so comparing their offsets compares positions in the list.
  EXPECT_LT(client - all.data(), ok - all.data());

  EXPECT_EQ(frame->className, "WC_FRAME");
  EXPECT_EQ(frame->id, TestDialog::kFrameId);
  EXPECT_EQ(frame->text, "Test dialog");
  EXPECT_EQ(client->className, kRecordingClass);

  EXPECT_EQ(ok->className, "WC_BUTTON");
  EXPECT_EQ(ok->parent, dlg_.client);
  EXPECT_EQ(ok->owner, dlg_.client);
  EXPECT_EQ(ok->id, 1u);
  EXPECT_EQ(ok->text, "~OK");
  EXPECT_TRUE(ok->visible);
  EXPECT_TRUE(ok->enabled);
  EXPECT_EQ(ok->x, 110);  // desktop coordinates: the frame is at 100, 100
  EXPECT_EQ(ok->y, 120);
  EXPECT_EQ(ok->cx, 80);
  EXPECT_EQ(ok->cy, 30);
  // A push button answers the check query with 0; -1 is kept for windows that are no buttons, such
  // as the label below.
  EXPECT_EQ(ok->checked, 0);
  EXPECT_FALSE(ok->hasItems);

  EXPECT_EQ(Info(all, check_)->checked, 1);
  EXPECT_EQ(Info(all, label_)->className, "WC_STATIC");
  EXPECT_EQ(Info(all, label_)->checked, -1);
  EXPECT_FALSE(Info(all, disabled_)->enabled);
  // A hidden window is still listed, only marked as not visible.
  EXPECT_FALSE(Info(all, hidden_)->visible);

  const Os2WindowInfo* list = Info(all, list_);
  ASSERT_TRUE(list->hasItems);
  EXPECT_EQ(list->items, (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_TRUE(list->selected.empty());
}

TEST_F(DriverTest, JsonLinesCarryEveryField) {
  const std::string json = Os2TestWindowsJson();
  // The handles differ from run to run, so the expected line is put together here. Its end right
  // after "checked" also pins that a window without items gets no item fields.
  const std::string okLine =
      "{\"hwnd\":" + std::to_string(ok_) + ",\"parent\":" + std::to_string(dlg_.client) +
      ",\"owner\":" + std::to_string(dlg_.client) +
      ",\"class\":\"WC_BUTTON\",\"id\":1,\"text\":\"~OK\",\"visible\":true,"
      "\"enabled\":true,\"x\":110,\"y\":120,\"cx\":80,\"cy\":30,\"checked\":0}\n";
  EXPECT_NE(json.find(okLine), std::string::npos) << json;
  EXPECT_NE(json.find("\"text\":\"Say \\\"hi\\\"\""), std::string::npos);
  EXPECT_NE(json.find("\"items\":[\"alpha\",\"beta\",\"gamma\"],\"selected\":[]"),
            std::string::npos);
  // One object per line, one line per window.
  size_t lines = 0;
  for (char c : json) lines += c == '\n';
  EXPECT_EQ(lines, Os2TestWindows().size());
}

TEST_F(DriverTest, FindsShowingWindowsByFrameIdClassAndText) {
  // With a frame id and no window id, the frame itself is the match.
  EXPECT_EQ(Os2TestFind(TestDialog::kFrameId, 0, nullptr, nullptr), dlg_.frame);
  EXPECT_EQ(Os2TestFind(TestDialog::kFrameId, 1, nullptr, nullptr), ok_);
  EXPECT_EQ(Os2TestFind(0, 3, nullptr, nullptr), label_);
  // WC_BUTTON is a class number in pointer form, while the next call passes the name as a string;
  // both ways must match. A disabled window is found too, since only showing counts.
  EXPECT_EQ(Os2TestFind(0, 0, WC_BUTTON, "Off"), disabled_);
  EXPECT_EQ(Os2TestFind(0, 0, "WC_STATIC", "Label"), label_);
  // A text matches as given and as shown, without the mnemonic's "~".
  EXPECT_EQ(Os2TestFind(0, 0, WC_BUTTON, "~OK"), ok_);
  EXPECT_EQ(Os2TestFind(0, 0, WC_BUTTON, "OK"), ok_);
  EXPECT_EQ(Os2TestFind(0, 0, kRecordingClass, nullptr), dlg_.client);
  // A window with id 1 exists, but not inside a frame of this id.
  EXPECT_EQ(Os2TestFind(TestDialog::kFrameId + 1, 1, nullptr, nullptr), NULLHANDLE);
  EXPECT_EQ(Os2TestFind(TestDialog::kFrameId, 5, nullptr, nullptr), NULLHANDLE);  // hidden
  EXPECT_EQ(Os2TestFind(0, 1, WC_STATIC, nullptr), NULLHANDLE);

  const auto start = std::chrono::steady_clock::now();
  // The hidden window never matches, so this wait must use up its whole time.
  EXPECT_EQ(Os2TestWait(0, 5, nullptr, nullptr, 200), NULLHANDLE);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(DriverTest, WaitSeesAWindowThatAppearsLater) {
  std::thread shower([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    WinShowWindow(hidden_, TRUE);
  });
  // An EXPECT, not an ASSERT, so that a failure still reaches the join: destroying a std::thread
  // that was not joined ends the program.
  EXPECT_EQ(Os2TestWait(TestDialog::kFrameId, 5, nullptr, nullptr, 10000), hidden_);
  shower.join();
}

TEST_F(DriverTest, ClickPressesAButton) {
  ASSERT_TRUE(Os2TestClick(ok_));
  EXPECT_TRUE(TheRecorder().WaitFor([](const std::vector<Recorded>& m) {
    for (const Recorded& r : m) {
      if (r.msg == WM_COMMAND && SHORT1FROMMP(r.mp1) == 1 &&
          SHORT1FROMMP(r.mp2) == CMDSRC_PUSHBUTTON) {
        return true;
      }
    }
    return false;
  }));
}

TEST_F(DriverTest, ClickRefusesWindowsThatCannotBeClicked) {
  EXPECT_FALSE(Os2TestClick(hidden_));
  EXPECT_FALSE(Os2TestClick(0x7FFFFFF0));
  // The error belongs to the second click, whose handle names no window. The hidden window is
  // refused with PMERR_INVALID_PARAMETER instead.
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(NULLHANDLE)), PMERR_INVALID_HWND);
}

TEST_F(DriverTest, TypeSendsEachCharacterToTheFocusWindow) {
  ASSERT_TRUE(Os2TestType("aB1 ~"));
  std::string typed;
  for (const Recorded& r : TheRecorder().Messages()) {
    // Each key is pressed and released, and shifted characters involve more than the character
    // alone; KC_CHAR keeps the messages that carry one.
    if (r.msg == WM_CHAR && r.hwnd == dlg_.client && (SHORT1FROMMP(r.mp1) & KC_CHAR)) {
      typed += static_cast<char>(SHORT1FROMMP(r.mp2));
    }
  }
  EXPECT_EQ(typed, "aB1 ~");

  // A text with a character no key gives types nothing.
  TheRecorder().Clear();
  EXPECT_FALSE(Os2TestType("ok\x01"));
  EXPECT_FALSE(Os2TestType(nullptr));
  // Lets any key that did go out arrive first, so that an empty recorder proves something.
  ASSERT_TRUE(Os2TestIdle(10000));
  EXPECT_TRUE(TheRecorder().Messages().empty());
}

TEST_F(DriverTest, SelectSetsTheListSelection) {
  ASSERT_TRUE(Os2TestSelect(list_, {2}));
  ASSERT_TRUE(Os2TestSelect(list_, {1}));
  EXPECT_EQ(TheList().selected, (std::set<LONG>{1}));
  EXPECT_EQ(Info(Os2TestWindows(), list_)->selected, (std::vector<LONG>{1}));

  // Three items make 2 the last valid index. The refusals here come before anything is sent to
  // change the list, which the check after them confirms.
  EXPECT_FALSE(Os2TestSelect(list_, {3}));  // beyond the last item
  EXPECT_FALSE(Os2TestSelect(list_, {}));
  EXPECT_FALSE(Os2TestSelect(ok_, {0}));  // not a list
  EXPECT_FALSE(Os2TestSelect(0x7FFFFFF0, {0}));
  EXPECT_EQ(TheList().selected, (std::set<LONG>{1}));

  // In a list of several selections the given items replace the earlier ones.
  WinSetWindowBits(list_, QWL_STYLE, LS_MULTIPLESEL, LS_MULTIPLESEL);
  // The style makes the driver clear the list first, and this flag makes the list keep what it
  // has: {1} becomes empty, then {0}, then {0, 2}. Without the flag it would end as {2}.
  TheList().multiple = true;
  ASSERT_TRUE(Os2TestSelect(list_, {0, 2}));
  EXPECT_EQ(Info(Os2TestWindows(), list_)->selected, (std::vector<LONG>{0, 2}));
}

TEST_F(DriverTest, RightClickAndMenuItemsAsAPersonChoosesThem) {
  const HWND menu = popupMenu;
  EXPECT_FALSE(Os2TestMenuSelect(11));  // nothing shows the menu yet
  // Not showing, the menu is among the object window's, with the states of its items.
  EXPECT_EQ(Info(Os2TestWindows(), menu), nullptr);
  const std::vector<Os2WindowInfo> kept = Os2TestObjectMenus();
  const Os2WindowInfo* hidden = Info(kept, menu);
  ASSERT_TRUE(hidden && hidden->isMenu && !hidden->visible);
  ASSERT_EQ(hidden->menuItems.size(), 3u);
  EXPECT_FALSE(hidden->menuItems[1].enabled);
  EXPECT_TRUE(hidden->menuItems[2].checked);
  // The object window's menus are in the JSON only when asked for.
  EXPECT_EQ(Os2TestWindowsJson().find("~Paste"), std::string::npos);
  EXPECT_NE(Os2TestWindowsJson(true).find("~Paste"), std::string::npos);

  EXPECT_FALSE(Os2TestClick(ok_, 4));
  EXPECT_FALSE(Os2TestClickAt(ok_, 1, 500, 5));  // outside the button
  contextMenus = 0;
  // Button 2 at (5, 5) of the client, clear of the controls, which start at x = 10. The click
  // returns once the input is handled, so the count can be read at once.
  ASSERT_TRUE(Os2TestClickAt(dlg_.client, 2, 5, 5));
  EXPECT_EQ(contextMenus.load(), 1);

  const std::vector<Os2WindowInfo> all = Os2TestWindows();
  const Os2WindowInfo* info = Info(all, menu);
  ASSERT_TRUE(info && info->isMenu && info->visible);
  ASSERT_EQ(info->menuItems.size(), 3u);
  EXPECT_EQ(info->menuItems[1].text, "~Paste");
  EXPECT_FALSE(info->menuItems[1].enabled);
  EXPECT_TRUE(info->menuItems[2].checked);
  EXPECT_NE(Os2TestWindowsJson().find("\"menuitems\":[{\"id\":11,\"text\":\"~Copy\",\"enabled\":"
                                      "true,\"checked\":false,\"submenu\":false},"),
            std::string::npos);

  TheRecorder().Clear();
  // Refused before any click is made, so the menu stays open for the valid choice below.
  EXPECT_FALSE(Os2TestMenuSelect(12));  // disabled
  EXPECT_FALSE(Os2TestMenuSelect(99));  // no such item
  ASSERT_TRUE(Os2TestMenuSelect(13));
  EXPECT_TRUE(TheRecorder().WaitFor([](const std::vector<Recorded>& m) {
    return std::any_of(m.begin(), m.end(), [](const Recorded& r) {
      return r.msg == WM_COMMAND && SHORT1FROMMP(r.mp1) == 13 && SHORT1FROMMP(r.mp2) == CMDSRC_MENU;
    });
  }));
  for (const Recorded& r : TheRecorder().Messages())
    EXPECT_FALSE(r.msg == WM_COMMAND && SHORT1FROMMP(r.mp1) == 12);
  // The chosen item closed the menu.
  const std::vector<Os2WindowInfo> after = Os2TestWindows();
  // The menu may leave the desktop's list or stay there hidden; either counts as closed.
  EXPECT_TRUE(Info(after, menu) == nullptr || !Info(after, menu)->visible);
}

}  // namespace
