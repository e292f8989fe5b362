// Menus from templates: the items record of the menu windows, submenus owned by their
// menu, and templates that are not sound making no window at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "menu_items.h"
#include "os2.h"

namespace {

using os2pm::MenuData;
using os2pm::MenuItemData;

// Feeds menu templates to WinLoadMenu and WinCreateMenu and reads back the item records kept for
// the resulting windows. Templates come from the program's resources or are written byte by byte
// with a small builder, whose output the failure cases then damage at fixed offsets. The records
// are copied out under the library's mutex, and the submenu handle in an item leads to the record
// of the next level. A change to the layout the builder writes also moves the offsets edited in
// the last test.
constexpr ULONG kMenuId = 300;

// A little-endian template writer.
struct Bytes {
  std::vector<BYTE> b;
  // Low byte first. Returning the writer lets the fields of an item be chained in the order they
  // are stored.
  Bytes& w(USHORT v) { return b.push_back(BYTE(v)), b.push_back(BYTE(v >> 8)), *this; }
  // Low half first, so the four bytes come out little-endian as well.
  Bytes& l(ULONG v) { return w(USHORT(v)).w(USHORT(v >> 16)); }
  // The NUL is part of the stored text, so "Open" takes five bytes and an empty string takes one.
  Bytes& s(const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return *this;
  }
  Bytes& add(const Bytes& o) { return b.insert(b.end(), o.b.begin(), o.b.end()), *this; }
};

// One level: its header, then the items written by `items`.
Bytes Level(USHORT count, const Bytes& items) {
  Bytes level;
  // The length covers the header itself: 4 + 2 + 2 + 2 = 10 bytes, plus the items. One item "Open"
  // takes 6 + 5 = 11 bytes, so its level has length 21. The count is written as given and is not
  // compared with the items.
  level.l(ULONG(10 + items.b.size())).w(850).w(0).w(count).add(items);
  return level;
}

MenuData Items(HWND menu) {
  std::lock_guard lock(os2pm::K().mutex);
  // The record is copied while the mutex is held, so callers can examine it after the lock is
  // gone. Without a record the result has no items, and items.at(0) on it throws instead of
  // reading past the end.
  const MenuData* data = os2pm::MenuDataLocked(menu);
  return data ? *data : MenuData{};
}

// Counts the windows in the library's table; taken before and after failing calls, it shows
// whether one of them left a window behind.
size_t WindowCount() {
  std::lock_guard lock(os2pm::K().mutex);
  return os2pm::K().windows.size();
}

class Menus : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("PM_SCREEN", "headless", 1); }
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
    frame_ = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Menus", 0, 10, 10, 300, 200, NULLHANDLE,
                             HWND_TOP, 77, nullptr, nullptr);
    ASSERT_NE(frame_, NULLHANDLE);
  }
  void TearDown() override {
    // The frame goes first, while the queue it was created on still exists.
    WinDestroyWindow(frame_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND frame_ = NULLHANDLE;
};

TEST_F(Menus, ResourceMenuBecomesTheFramesActionBarWithItsItems) {
  const HWND menu = WinLoadMenu(frame_, 0, kMenuId);
  ASSERT_NE(menu, NULLHANDLE);
  EXPECT_EQ(WinWindowFromID(frame_, FID_MENU), menu);
  EXPECT_EQ(WinQueryWindow(menu, QW_OWNER), frame_);
  EXPECT_EQ(WinQueryWindow(menu, QW_PARENT), frame_);
  EXPECT_EQ(WinQueryWindowULong(menu, QWL_STYLE) & MS_ACTIONBAR, ULONG(MS_ACTIONBAR));

  const MenuData top = Items(menu);
  EXPECT_EQ(top.codepage, 850);
  ASSERT_EQ(top.items.size(), 4u);
  // The ids are 16 bits wide, hence the cast of MID_NONE. The order is that of the template, and
  // just the third item has a submenu.
  const struct {
    USHORT style, attribute, id;
    const char* text;
  } expected[] = {
      {MIS_TEXT, MIA_DISABLED, 2050, "~Settings..."},
      {MIS_SEPARATOR, 0, USHORT(MID_NONE), ""},
      {MIS_TEXT | MIS_SUBMENU, 0, 2051, "~File"},
      {MIS_TEXT | MIS_SYSCOMMAND, 0, 2080, "E~xit"},
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(top.items[i].style, expected[i].style);
    EXPECT_EQ(top.items[i].attribute, expected[i].attribute);
    EXPECT_EQ(top.items[i].id, expected[i].id);
    EXPECT_EQ(top.items[i].text, expected[i].text);
    EXPECT_EQ(top.items[i].submenu != NULLHANDLE, i == 2);
  }

  // Each submenu is a menu window of its own, with the item's id, owned by its menu.
  const HWND file = top.items[2].submenu;
  EXPECT_EQ(WinQueryWindowUShort(file, QWS_ID), 2051);
  EXPECT_EQ(WinQueryWindow(file, QW_OWNER), menu);
  EXPECT_FALSE(WinIsWindowVisible(file));
  const MenuData fileItems = Items(file);
  ASSERT_EQ(fileItems.items.size(), 2u);
  EXPECT_EQ(fileItems.items[0].attribute, MIA_DISABLED | MIA_CHECKED | MIA_HILITED);
  EXPECT_EQ(fileItems.items[0].text, "~Open");
  const HWND recent = fileItems.items[1].submenu;
  ASSERT_NE(recent, NULLHANDLE);
  // The second level of nesting: the menu holds "~File", whose second item holds this one.
  EXPECT_EQ(Items(recent).items.at(0).id, 2061);
  EXPECT_EQ(Items(recent).items.at(0).text, "One");

  // The submenus go with their menu.
  EXPECT_TRUE(WinDestroyWindow(menu));
  EXPECT_FALSE(WinIsWindow(hab_, file));
  EXPECT_FALSE(WinIsWindow(hab_, recent));
}

TEST_F(Menus, TemplatesInMemoryAndEmptyMenus) {
  Bytes sub = Level(1, Bytes().w(MIS_TEXT).w(0).w(11).s("Inner"));
  Bytes items;
  items.w(MIS_TEXT).w(MIA_CHECKED).w(10).s("Outer");
  // A submenu's template follows directly after the NUL of its item's text, and its bytes count
  // towards the length of the level around it.
  items.w(MIS_TEXT | MIS_SUBMENU).w(0).w(12).s("More").add(sub);
  Bytes mt = Level(2, items);
  const HWND popup = WinCreateMenu(HWND_OBJECT, mt.b.data());
  ASSERT_NE(popup, NULLHANDLE);
  EXPECT_EQ(WinQueryWindowUShort(popup, QWS_ID), FID_MENU);
  // Without a frame as parent the menu is neither an action bar nor visible.
  EXPECT_EQ(WinQueryWindowULong(popup, QWL_STYLE) & (MS_ACTIONBAR | WS_VISIBLE), 0u);
  const MenuData data = Items(popup);
  ASSERT_EQ(data.items.size(), 2u);
  EXPECT_EQ(data.items[0].text, "Outer");
  EXPECT_EQ(data.items[0].attribute, MIA_CHECKED);
  EXPECT_EQ(Items(data.items[1].submenu).items.at(0).text, "Inner");

  // No template: an empty menu that items are inserted into later.
  const HWND empty = WinCreateMenu(HWND_OBJECT, nullptr);
  ASSERT_NE(empty, NULLHANDLE);
  EXPECT_TRUE(Items(empty).items.empty());
  EXPECT_TRUE(WinDestroyWindow(empty));
  EXPECT_TRUE(WinDestroyWindow(popup));
}

TEST_F(Menus, TemplatesThatAreNotSoundMakeNoWindow) {
  // These are 21 bytes: length at 0, item count at 8, then the item's style at 10, attribute at
  // 12, id at 14 and text from 16 to 20. The edits below rely on these offsets, and on the length
  // being under 256 so that changing b[0] is enough.
  const Bytes good = Level(1, Bytes().w(MIS_TEXT).w(0).w(1).s("Open"));
  using Edit = std::function<void(std::vector<BYTE>&)>;
  // Each edit breaks one rule. Where the length grows from 21 to 25, four bytes are added too, so
  // the memory is really there and the fault is just that the items end early.
  const struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"length shorter than the header", [](auto& b) { b[0] = 9; }},
      {"length beyond the items", [](auto& b) { b[0] = BYTE(b[0] + 4), b.resize(b.size() + 4); }},
      {"length short of the items", [](auto& b) { b[0] = BYTE(b[0] - 2); }},
      {"more items than bytes", [](auto& b) { b[8] = 2; }},
      {"a text without its NUL", [](auto& b) { b.back() = 'x'; }},
      {"a submenu without its template", [](auto& b) { b[10] = MIS_TEXT | MIS_SUBMENU; }},
  };
  const size_t before = WindowCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so the edits do not add up.
    std::vector<BYTE> bytes = good.b;
    c.edit(bytes);
    EXPECT_EQ(WinCreateMenu(HWND_OBJECT, bytes.data()), NULLHANDLE);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_PARAMETER);
  }
  // A submenu whose length runs past its parent.
  Bytes inner = Level(1, Bytes().w(MIS_TEXT).w(0).w(2).s("In"));
  Bytes items;
  items.w(MIS_TEXT | MIS_SUBMENU).w(0).w(1).s("Sub").add(inner);
  std::vector<BYTE> nested = Level(1, items).b;
  // Offset 20 is the low length byte of the inner level: 10 bytes of outer header, 6 of item
  // fields and 4 for "Sub" with its NUL. The inner level is 19 bytes long and ends where the outer
  // one does, so claiming 20 runs one byte past it.
  nested[10 + 6 + 4] = BYTE(nested[10 + 6 + 4] + 1);
  EXPECT_EQ(WinCreateMenu(HWND_OBJECT, nested.data()), NULLHANDLE);
  // Submenus nested deeper than any script writes.
  Bytes deep = Level(1, Bytes().w(MIS_TEXT).w(0).w(1).s("x"));
  // Wraps the innermost level kMaxMenuDepth + 1 times, which gives kMaxMenuDepth + 2 levels in
  // all.
  for (int depth = 0; depth <= os2pm::kMaxMenuDepth; ++depth)
    deep = Level(1, Bytes().w(MIS_TEXT | MIS_SUBMENU).w(0).w(1).s("x").add(deep));
  EXPECT_EQ(WinCreateMenu(HWND_OBJECT, deep.b.data()), NULLHANDLE);
  EXPECT_EQ(WindowCount(), before) << "nothing is left behind";

  EXPECT_EQ(WinLoadMenu(frame_, 0, 999), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(WinLoadMenu(0x80FFFFFF, 0, kMenuId), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
  // The failed loads have not left an action bar on the frame.
  EXPECT_EQ(WinWindowFromID(frame_, FID_MENU), NULLHANDLE);
}

}  // namespace
