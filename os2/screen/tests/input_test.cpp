// The input path: mouse events reach the window under the pointer (or the capture) in
// window coordinates, through hit testing, with double clicks and the translated
// messages; keys reach the focus window as WM_CHAR with PM's flags.
#include <gtest/gtest.h>

#include <vector>

#include "../../pm/input.h"
#include "../screen.h"
#include "os2/pmtest.h"
#include "screen_fixture.h"

namespace {

using os2input::Button;
using screentest::GuiThread;
using screentest::Journal;
using screentest::Received;

// The coordinates are signed because a window with the capture can get points left of or below its
// origin.
struct Expected {
  HWND hwnd;
  ULONG msg;
  SHORT x, y;
};

// The mouse messages received, with their window coordinates.
std::vector<Expected> MouseLog() {
  // Keys are skipped because their mp1 holds flags and a scan code, not a point. For the mouse, x
  // is the low word and y the high word; the cast to SHORT brings back the sign, so that -30 does
  // not read as 65506.
  std::vector<Expected> out;
  for (const Received& r : Journal::Get().Take())
    if (r.msg != WM_CHAR)
      out.push_back({r.hwnd, r.msg, SHORT(SHORT1FROMMP(r.mp1)), SHORT(SHORT2FROMMP(r.mp1))});
  return out;
}

// Compares the whole log in order, so an extra message fails as well as a missing one. The caller
// waits for idle first, or messages still queued would be missed. The size check returns before
// the loop could index past the shorter list, but it leaves only this helper; the calling test
// goes on.
void ExpectLog(const std::vector<Expected>& want) {
  const std::vector<Expected> got = MouseLog();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].hwnd, want[i].hwnd);
    EXPECT_EQ(got[i].msg, want[i].msg);
    EXPECT_EQ(got[i].x, want[i].x);
    EXPECT_EQ(got[i].y, want[i].y);
  }
}

// Moves the pointer there first, then presses and releases at the same point, so that the pair can
// count as a click and not a drag.
void Click(Button button, LONG x, LONG y) {
  os2input::MouseMove(x, y);
  os2input::MouseButton(button, true, x, y);
  os2input::MouseButton(button, false, x, y);
}

// Window a_ covers desktop 100 to 299 both ways, and its child b_ starts at (150, 150) and ends at
// 189; the expected coordinates in the tests follow from these origins. SetUp empties the journal
// after the windows settle, so a test sees just the messages it causes.
class InputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { screentest::SetUpProcess(); }
  void SetUp() override {
    a_ = gui_.Make(HWND_DESKTOP, 100, 100, 200, 200, 0xFF0000);
    b_ = gui_.Make(a_, 50, 50, 40, 40, 0x00FF00);
    ASSERT_TRUE(Os2TestIdle(10000));
    Journal::Get().Take();
  }
  bool Idle() { return Os2TestIdle(10000); }

  GuiThread gui_;
  HWND a_ = NULLHANDLE, b_ = NULLHANDLE;
};

// (160, 170) less b_'s origin (150, 150) gives (10, 20), and (110, 105) less a_'s origin gives
// (10, 5). The click at (20, 20) must leave no entry in the journal.
TEST_F(InputTest, ClickReachesTheWindowUnderThePointerInItsCoordinates) {
  Click(Button::One, 160, 170);
  Click(Button::One, 110, 105);
  Click(Button::One, 20, 20);  // the bare desktop
  ASSERT_TRUE(Idle());
  ExpectLog({{b_, WM_BUTTON1DOWN, 10, 20},
             {b_, WM_BUTTON1UP, 10, 20},
             {b_, WM_BUTTON1CLICK, 10, 20},
             {a_, WM_BUTTON1DOWN, 10, 5},
             {a_, WM_BUTTON1UP, 10, 5},
             {a_, WM_BUTTON1CLICK, 10, 5}});
}

// (400, 120) lies outside both windows, yet b_ gets it as (250, -30), counted from its origin
// (150, 150). The test waits for idle before it gives up the capture, so the first click is
// handled while the capture still holds.
TEST_F(InputTest, CaptureTakesTheMouseEverywhere) {
  gui_.Run([&] { WinSetCapture(HWND_DESKTOP, b_); });
  Click(Button::One, 400, 120);
  ASSERT_TRUE(Idle());
  gui_.Run([&] { WinSetCapture(HWND_DESKTOP, NULLHANDLE); });
  Click(Button::One, 110, 110);
  ASSERT_TRUE(Idle());
  ExpectLog({{b_, WM_BUTTON1DOWN, 250, -30},
             {b_, WM_BUTTON1UP, 250, -30},
             {b_, WM_BUTTON1CLICK, 250, -30},
             {a_, WM_BUTTON1DOWN, 10, 10},
             {a_, WM_BUTTON1UP, 10, 10},
             {a_, WM_BUTTON1CLICK, 10, 10}});
}

TEST_F(InputTest, HitTestAnswersRouteOrDropTheClick) {
  struct Case {
    LONG hit;
    bool reachesBelow;
    ULONG bells;
  };
  // The window over covers desktop 200 to 249, so (210, 220) hits it. A transparent answer passes
  // the press to a_ as (110, 120); discard and error drop it, and error also rings the bell.
  for (const Case& c :
       {Case{HT_TRANSPARENT, true, 0}, Case{HT_DISCARD, false, 0}, Case{HT_ERROR, false, 1}}) {
    SCOPED_TRACE(c.hit);
    HWND over = gui_.Make(a_, 100, 100, 50, 50, 0x0000FF, WS_VISIBLE, c.hit);
    ASSERT_TRUE(Idle());
    // The counter runs on for the whole process, so the test compares the difference and not the
    // count itself.
    const ULONG bellsBefore = os2screen::BellCount();
    os2input::MouseButton(Button::One, true, 210, 220);
    ASSERT_TRUE(Idle());
    if (c.reachesBelow) {
      ExpectLog({{a_, WM_BUTTON1DOWN, 110, 120}});
    } else {
      ExpectLog({});
    }
    EXPECT_EQ(os2screen::BellCount() - bellsBefore, c.bells);
    // Releases the button so that the next pass starts with it up; what the release and the
    // destroyed window cause is thrown away below.
    os2input::MouseButton(Button::One, false, 210, 220);
    gui_.Run([&] { WinDestroyWindow(over); });
    ASSERT_TRUE(Idle());
    Journal::Get().Take();
  }
}

// The second press is one pel off and still makes a double click. The third is on the spot again
// but starts a new sequence, and the fourth, 40 pels away, is a plain press.
TEST_F(InputTest, DoubleClicksNeedTheSameSpot) {
  Click(Button::One, 110, 110);
  Click(Button::One, 110, 111);
  Click(Button::One, 110, 110);  // a third press starts over
  Click(Button::One, 150, 150);  // too far for a double click
  ASSERT_TRUE(Idle());
  const std::vector<Expected> got = MouseLog();
  std::vector<ULONG> presses;
  for (const Expected& e : got)
    if (e.msg == WM_BUTTON1DOWN || e.msg == WM_BUTTON1DBLCLK) presses.push_back(e.msg);
  EXPECT_EQ(presses,
            (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1DBLCLK, WM_BUTTON1DOWN, WM_BUTTON1DOWN}));
}

TEST_F(InputTest, ButtonTwoGivesContextMenuOrDrag) {
  Click(Button::Two, 120, 130);
  ASSERT_TRUE(Idle());
  ExpectLog({{a_, WM_BUTTON2DOWN, 20, 30},
             {a_, WM_BUTTON2UP, 20, 30},
             {a_, WM_BUTTON2CLICK, 20, 30},
             {a_, WM_CONTEXTMENU, 20, 30}});

  // Elsewhere, so that the press is no double click.
  os2input::MouseButton(Button::Two, true, 160, 130);
  // Three pels from the press do not start a drag; 20 do. WM_BEGINDRAG carries the point of the
  // press, 160 - 100 = 60, not where the pointer had got to, while the release reports 80. After a
  // drag there is neither a click nor a context menu.
  os2input::MouseMove(163, 130);  // within the motion threshold
  os2input::MouseMove(180, 130);
  os2input::MouseButton(Button::Two, false, 180, 130);
  ASSERT_TRUE(Idle());
  ExpectLog({{a_, WM_BUTTON2DOWN, 60, 30}, {a_, WM_BEGINDRAG, 60, 30}, {a_, WM_BUTTON2UP, 80, 30}});
}

// In the first part the click on the disabled b_ must not fall through to its enabled parent a_
// either, hence the empty log.
TEST_F(InputTest, DisabledWindowsGetNoMouseButTheirModalDialogComesForward) {
  gui_.Run([&] { WinEnableWindow(b_, FALSE); });
  Click(Button::One, 160, 160);
  ASSERT_TRUE(Idle());
  ExpectLog({});

  // A frame disabled by its dialog: a click on it brings the dialog to the top.
  HWND dialog = NULLHANDLE;
  // The dialog is owned by a_, which is then raised above it; without that the dialog would be on
  // top already and the check of QW_TOP would prove nothing.
  gui_.Run([&] {
    dialog = screentest::MakeWindow(HWND_DESKTOP, 500, 500, 100, 100, 0x0000FF);
    WinSetOwner(dialog, a_);
    WinSetWindowPos(a_, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinEnableWindow(a_, FALSE);
  });
  ASSERT_TRUE(Idle());
  const ULONG bellsBefore = os2screen::BellCount();
  Click(Button::One, 110, 110);
  ASSERT_TRUE(Idle());
  ExpectLog({});
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), dialog);
  EXPECT_EQ(os2screen::BellCount() - bellsBefore, 1u);
  gui_.Run([&] {
    WinEnableWindow(a_, TRUE);
    WinDestroyWindow(dialog);
  });
}

// Another window is made active first, so that a_ really is inactive. The press lands on b_: its
// top-level window a_ becomes active, but the focus goes to b_ itself.
TEST_F(InputTest, PressOnAnInactiveWindowActivatesItAndFocusesTheControl) {
  HWND other = gui_.Make(HWND_DESKTOP, 400, 400, 100, 100, 0x0000FF);
  gui_.Run([&] { WinSetActiveWindow(HWND_DESKTOP, other); });
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
  Click(Button::One, 160, 160);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a_);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b_);
  Journal::Get().Take();
}

// WM_CHAR unpacked: mp1 holds the flags in its low word, then the repeat count and the scan code
// in a byte each; mp2 holds the character and the virtual key.
struct Char {
  USHORT fs;
  UCHAR repeat;
  UCHAR scan;
  USHORT ch;
  USHORT vk;
};

// Gives back in target the window of the last key read; target keeps its value when no key
// arrived.
std::vector<Char> CharLog(HWND* target = nullptr) {
  std::vector<Char> out;
  for (const Received& r : Journal::Get().Take()) {
    if (r.msg != WM_CHAR) continue;
    if (target) *target = r.hwnd;
    out.push_back({SHORT1FROMMP(r.mp1), CHAR3FROMMP(r.mp1), CHAR4FROMMP(r.mp1), SHORT1FROMMP(r.mp2),
                   SHORT2FROMMP(r.mp2)});
  }
  return out;
}

TEST_F(InputTest, KeysReachTheFocusWindowWithTheirFlags) {
  gui_.Run([&] { WinSetFocus(HWND_DESKTOP, b_); });
  os2input::Key(0, 'a', 0x1E, 0, true);
  // A second press with no release between arrives as a message of its own with KC_PREVDOWN, not
  // as a repeat count of 2.
  os2input::Key(0, 'a', 0x1E, 0, true);  // held: a repeat
  os2input::Key(0, 'a', 0x1E, 0, false);
  // Tab with Shift arrives as VK_BACKTAB, though the character stays a tab.
  os2input::Key(VK_TAB, '\t', 0x0F, KC_SHIFT, true);
  // The flags passed in are those before the key, so Shift's press is given 0 but arrives with
  // KC_SHIFT. Its release carries KC_LONEKEY only when no other key came between, which the B
  // below prevents the second time.
  os2input::Key(VK_SHIFT, 0, 0x2A, 0, true);  // alone
  os2input::Key(VK_SHIFT, 0, 0x2A, KC_SHIFT, false);
  os2input::Key(VK_SHIFT, 0, 0x2A, 0, true);  // with a key between
  os2input::Key(0, 'B', 0x30, KC_SHIFT, true);
  os2input::Key(VK_SHIFT, 0, 0x2A, KC_SHIFT, false);
  ASSERT_TRUE(Idle());
  HWND target = NULLHANDLE;
  const std::vector<Char> got = CharLog(&target);
  EXPECT_EQ(target, b_);
  const std::vector<Char> want = {
      {KC_CHAR | KC_SCANCODE, 1, 0x1E, 'a', 0},
      {KC_CHAR | KC_SCANCODE | KC_PREVDOWN, 1, 0x1E, 'a', 0},
      {KC_CHAR | KC_SCANCODE | KC_KEYUP, 1, 0x1E, 'a', 0},
      {KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT, 1, 0x0F, '\t', VK_BACKTAB},
      {KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT, 1, 0x2A, 0, VK_SHIFT},
      {KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT | KC_KEYUP | KC_LONEKEY, 1, 0x2A, 0, VK_SHIFT},
      {KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT, 1, 0x2A, 0, VK_SHIFT},
      {KC_CHAR | KC_SCANCODE | KC_SHIFT, 1, 0x30, 'B', 0},
      {KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT | KC_KEYUP, 1, 0x2A, 0, VK_SHIFT},
  };
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].fs, want[i].fs);
    EXPECT_EQ(got[i].repeat, want[i].repeat);
    EXPECT_EQ(got[i].scan, want[i].scan);
    EXPECT_EQ(got[i].ch, want[i].ch);
    EXPECT_EQ(got[i].vk, want[i].vk);
  }
  // Bit 0x8000 of KeyState is set while the key is down; Shift was released last, so it must be
  // clear.
  EXPECT_EQ(os2input::KeyState(VK_SHIFT) & 0x8000, 0);
  os2input::Key(VK_CTRL, 0, 0x1D, 0, true);
  EXPECT_NE(os2input::KeyState(VK_CTRL) & 0x8000, 0);
  os2input::Key(VK_CTRL, 0, 0x1D, KC_CTRL, false);
  EXPECT_EQ(os2input::KeyState(VK_CTRL) & 0x8000, 0);
}

// Keys typed ahead follow the focus as it moves while they wait in the queue.
TEST_F(InputTest, KeysTypedAheadFollowTheFocus) {
  // Only the address of this function is posted, so it has to outlive the message; the wait for
  // idle below sees to that before the test returns.
  std::function<void()> moveFocus = [this] { WinSetFocus(HWND_DESKTOP, a_); };
  // One job on the windows' own thread, so neither message is read before both are queued. When
  // the key is given b_ has the focus, but a_ has it by the time the key is read, and a_ must get
  // it.
  gui_.Run([&] {
    WinSetFocus(HWND_DESKTOP, b_);
    // Posted before the key: the focus moves on before the key is read.
    WinPostMsg(b_, screentest::WM_RUN, MPFROMP(&moveFocus), nullptr);
    os2input::Key(0, 'x', 0x2D, 0, true);
  });
  ASSERT_TRUE(Idle());
  HWND target = NULLHANDLE;
  ASSERT_EQ(CharLog(&target).size(), 1u);
  EXPECT_EQ(target, a_);
}

}  // namespace
