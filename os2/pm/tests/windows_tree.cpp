// The window tree: z-order and enumeration, relations, reparenting, lookups by id and
// point, and point mapping.
#include "windows_fixture.h"

using namespace wintest;

namespace {

// Builds small window trees and checks sibling order, parent and owner links, lookups and point
// mapping through the public Win calls. Children drains one enumeration into a vector, so a test
// can compare the whole z-order, topmost first, in one step. The first two tests go on changing
// the tree they built, so their later expectations depend on the earlier calls having succeeded.
class Tree : public WindowsTest {
 protected:
  std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    HENUM henum = WinBeginEnumWindows(parent);
    // NULLHANDLE ends the walk, so the enumeration handle is still open here and has to be ended
    // separately.
    for (HWND h; (h = WinGetNextWindow(henum)) != NULLHANDLE;) out.push_back(h);
    WinEndEnumWindows(henum);
    return out;
  }
};

TEST_F(Tree, ZOrderAndEnumeration) {
  HWND parent = Make(HWND_OBJECT, 0, 0, 100, 100, 0);
  HWND a = Make(parent, 0, 0, 10, 10);
  HWND b = Make(parent, 0, 0, 10, 10);
  // HWND_BOTTOM puts c last, and d names b as the sibling to go behind. The list grows as [a], [b,
  // a], [b, a, c], [b, d, a, c].
  HWND c = WinCreateWindow(parent, kClass, "", 0, 0, 0, 0, 0, 0, HWND_BOTTOM, 0, nullptr, nullptr);
  HWND d = WinCreateWindow(parent, kClass, "", 0, 0, 0, 0, 0, 0, b, 0, nullptr, nullptr);
  made_.insert(made_.end(), {c, d});
  EXPECT_EQ(Children(parent), (std::vector<HWND>{b, d, a, c}));  // topmost first
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), b);
  EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), c);
  EXPECT_EQ(WinQueryWindow(d, QW_NEXT), a);
  EXPECT_EQ(WinQueryWindow(d, QW_PREV), b);
  EXPECT_EQ(WinQueryWindow(b, QW_PREV), NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(c, QW_NEXT), NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(a, QW_PARENT), parent);
  EXPECT_EQ(WinQueryWindow(a, 99), NULLHANDLE);

  // From [b, d, a, c], raising c gives [c, b, d, a], lowering b gives [c, d, a, b], and placing a
  // behind c gives [c, a, d, b].
  ASSERT_TRUE(WinSetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
  ASSERT_TRUE(WinSetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER));
  ASSERT_TRUE(WinSetWindowPos(a, c, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(Children(parent), (std::vector<HWND>{c, a, d, b}));

  // An enumeration is a snapshot that skips windows destroyed meanwhile.
  HENUM henum = WinBeginEnumWindows(parent);
  EXPECT_EQ(WinGetNextWindow(henum), c);
  WinDestroyWindow(a);
  EXPECT_EQ(WinGetNextWindow(henum), d);
  EXPECT_EQ(WinGetNextWindow(henum), b);
  EXPECT_EQ(WinGetNextWindow(henum), NULLHANDLE);
  EXPECT_TRUE(WinEndEnumWindows(henum));
  // The first end erased the handle, so a second end fails and a further read finds nothing.
  EXPECT_FALSE(WinEndEnumWindows(henum));
  EXPECT_EQ(WinGetNextWindow(henum), NULLHANDLE);
}

TEST_F(Tree, ParentsOwnersAndIds) {
  HWND top = Make(HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = Make(top, 0, 0, 10, 10, WS_VISIBLE, NULLHANDLE, 7);
  HWND grandchild = Make(child, 0, 0, 5, 5, WS_VISIBLE, NULLHANDLE, 8);
  // Parent and owner differ here: other is a sibling of top but is owned by child, one level
  // further down.
  HWND other = Make(HWND_DESKTOP, 0, 0, 10, 10, WS_VISIBLE, child);
  EXPECT_EQ(WinWindowFromID(top, 7), child);
  EXPECT_EQ(WinWindowFromID(top, 8), NULLHANDLE);  // children only
  EXPECT_TRUE(WinIsChild(grandchild, top));
  EXPECT_TRUE(WinIsChild(top, top));
  EXPECT_FALSE(WinIsChild(top, grandchild));
  EXPECT_EQ(WinQueryWindow(other, QW_OWNER), child);
  EXPECT_EQ(WinQueryWindow(other, QW_FRAMEOWNER), top);  // the owner's ancestor at its level

  // A window cannot become its own descendant's child; an owner chain cannot loop.
  EXPECT_FALSE(WinSetParent(top, grandchild, FALSE));
  // The new owner's chain runs from other back to child, which would close a loop.
  EXPECT_FALSE(WinSetOwner(child, other));
  ASSERT_TRUE(WinSetParent(grandchild, HWND_OBJECT, FALSE));
  // The parent is stored as a real handle, so it is compared with the queried object window and
  // not with the HWND_OBJECT constant.
  EXPECT_EQ(WinQueryWindow(grandchild, QW_PARENT), WinQueryObjectWindow(HWND_DESKTOP));
  EXPECT_FALSE(WinIsWindowShowing(grandchild));
  ASSERT_TRUE(WinSetOwner(other, NULLHANDLE));
  EXPECT_EQ(WinQueryWindow(other, QW_OWNER), NULLHANDLE);
}

TEST_F(Tree, WindowFromPointAndMapping) {
  HWND top = Make(HWND_DESKTOP, 100, 200, 300, 200);
  HWND left = Make(top, 10, 10, 100, 100);
  HWND inner = Make(left, 20, 20, 30, 30);
  HWND over = Make(top, 50, 50, 100, 100);  // above left where they overlap
  Make(top, 250, 0, 40, 40, 0);             // hidden: never found
  // Points are relative to top. There left covers 10 to 109, inner 30 to 59 and over 50 to 149 on
  // both axes, so (60, 60) lies in both left and over, and over wins. With x = 300 the point is
  // just outside, as the right edge is exclusive.
  struct Case {
    POINTL pt;
    BOOL children;
    HWND expected;
  };
  const Case cases[] = {
      {{15, 15}, FALSE, left},       {{35, 35}, TRUE, inner},      {{35, 35}, FALSE, left},
      {{60, 60}, TRUE, over},        {{260, 10}, TRUE, top},       {{5, 5}, TRUE, top},
      {{300, 10}, TRUE, NULLHANDLE}, {{-1, 10}, TRUE, NULLHANDLE},
  };
  for (const Case& c : cases) {
    POINTL pt = c.pt;
    EXPECT_EQ(WinWindowFromPoint(top, &pt, c.children), c.expected) << c.pt.x << "," << c.pt.y;
  }
  POINTL pts[2] = {{0, 0}, {5, -5}};
  // The origin of inner on the desktop is 100 + 10 + 20 = 130 across and 200 + 10 + 20 = 230 up.
  ASSERT_TRUE(WinMapWindowPoints(inner, HWND_DESKTOP, pts, 2));
  EXPECT_EQ(pts[0].x, 130);
  EXPECT_EQ(pts[0].y, 230);
  EXPECT_EQ(pts[1].x, 135);
  EXPECT_EQ(pts[1].y, 225);
  // Only the first point is mapped back. The origin of over is (150, 250), so (130, 230) becomes
  // (-20, -20); points outside the target window are valid results.
  ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, over, pts, 1));
  EXPECT_EQ(pts[0].x, -20);
  EXPECT_EQ(pts[0].y, -20);
  EXPECT_FALSE(WinMapWindowPoints(inner, over, pts, -1));
}

}  // namespace
