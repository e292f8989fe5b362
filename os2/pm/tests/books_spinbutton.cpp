// The spin button: numeric ranges with padding and wrapping, arrays of texts, the query
// flags, the arrows by mouse and keys, typing into its entry part, and master/servant.
#include <string>

#include "books_fixture.h"

namespace {

using bookstest::Gui;
using bookstest::Received;
using bookstest::Send;

constexpr USHORT kSpin = 10;
constexpr USHORT kServant = 11;

// Without data the button starts with the control's own limits. Only x varies, and every button is
// 90 wide and 22 high, which the click positions in the tests count on. The cast is needed because
// WinCreateWindow takes a pointer to non-const data.
HWND MakeSpin(HWND owner, USHORT id, ULONG style, LONG x, const SPBCDATA* data = nullptr) {
  return WinCreateWindow(owner, WC_SPINBUTTON, "", WS_VISIBLE | WS_TABSTOP | style, x, 100, 90, 22,
                         owner, HWND_TOP, id, const_cast<SPBCDATA*>(data), nullptr);
}

// Reads the text as it stands in the window, valid or not, while ValueOf asks the control to check
// it.
std::string TextOf(HWND hwnd) {
  char buffer[64] = {};
  WinQueryWindowText(hwnd, sizeof buffer, buffer);
  return buffer;
}

// A buffer size of 0 asks for a number written into value instead of text. A failed query gives
// -999, which lies outside all the limits set in these tests. The default flag leaves the shown
// text alone.
LONG ValueOf(HWND spin, USHORT flag = SPBQ_DONOTUPDATE) {
  LONG value = -999;
  return Send(spin, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, flag)) ? value : -999;
}

TEST(SpinNumeric, LimitsPaddingWrappingAndTheValueQueries) {
  Gui gui([](HWND owner) {
    MakeSpin(owner, kSpin, SPBS_MASTER | SPBS_NUMERICONLY | SPBS_PADWITHZEROS, 10);
  });
  const HWND spin = gui.item(kSpin);
  ASSERT_NE(spin, NULLHANDLE);
  // The upper limit comes first in this message. The value had been below 5, so it rises to 5, and
  // the three digits of 120 set the width of the padding.
  ASSERT_TRUE(Send(spin, SPBM_SETLIMITS, MPFROMLONG(120), MPFROMLONG(5)));
  EXPECT_EQ(TextOf(spin), "005") << "the value moves into the new range, padded to 3 digits";
  // Being moved by new limits counts as a change and tells the owner.
  EXPECT_EQ(Received().Codes(), std::vector<USHORT>{SPBN_CHANGE});

  EXPECT_FALSE(Send(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(121))) << "outside the limits";
  EXPECT_FALSE(Send(spin, SPBM_SETLIMITS, MPFROMLONG(1), MPFROMLONG(9))) << "upper below lower";
  EXPECT_EQ(TextOf(spin), "005");
  EXPECT_TRUE(Received().Codes().empty());

  ASSERT_TRUE(Send(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(119)));
  EXPECT_EQ(ValueOf(spin), 119);
  // Two steps up from 119 pass 120 and arrive at 5; one step down from 5 then gives 120.
  ASSERT_TRUE(Send(spin, SPBM_SPINUP, MPFROMLONG(2)));
  EXPECT_EQ(TextOf(spin), "005") << "past the upper limit it starts again at the lower one";
  ASSERT_TRUE(Send(spin, SPBM_SPINDOWN, MPFROMLONG(1)));
  EXPECT_EQ(ValueOf(spin), 120);
  // One notice for each message, the step of 2 included: setting 119, spinning up and spinning
  // down.
  EXPECT_EQ(Received().Codes(), (std::vector<USHORT>{SPBN_CHANGE, SPBN_CHANGE, SPBN_CHANGE}));

  LONG upper = 0, lower = 0;
  ASSERT_TRUE(Send(spin, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower)));
  EXPECT_EQ(upper, 120);
  EXPECT_EQ(lower, 5);

  char text[8] = {};
  // A size other than 0 asks for text, so the same message that filled a LONG in ValueOf now fills
  // a character buffer.
  ASSERT_TRUE(
      Send(spin, SPBM_QUERYVALUE, MPFROMP(text), MPFROM2SHORT(sizeof text, SPBQ_DONOTUPDATE)));
  EXPECT_STREQ(text, "120");
  char small[3] = {};
  Send(spin, SPBM_QUERYVALUE, MPFROMP(small), MPFROM2SHORT(sizeof small, SPBQ_DONOTUPDATE));
  EXPECT_STREQ(small, "12") << "cut to the buffer, with its zero";

  // An invalid text: the query fails; ALWAYSUPDATE puts the last good value back.
  WinSetWindowText(spin, "500");
  // 500 is above the limit of 120, so both queries fail and ValueOf gives -999. They differ in
  // what they leave behind: the first keeps the wrong text, the second replaces it with 120.
  EXPECT_EQ(ValueOf(spin, SPBQ_UPDATEIFVALID), -999);
  EXPECT_EQ(TextOf(spin), "500");
  EXPECT_EQ(ValueOf(spin, SPBQ_ALWAYSUPDATE), -999);
  EXPECT_EQ(TextOf(spin), "120");
  WinSetWindowText(spin, "42");
  // 42 lies within the limits, so the query accepts it as the current value, and the step up leads
  // to 43 rather than on from 120.
  EXPECT_EQ(ValueOf(spin, SPBQ_UPDATEIFVALID), 42);
  ASSERT_TRUE(Send(spin, SPBM_SPINUP, MPFROMLONG(1)));
  EXPECT_EQ(TextOf(spin), "043") << "a typed value is where the arrows start";
}

TEST(SpinNumeric, ControlDataGivesTheLimitsAndTheEntryPartSharesTheId) {
  // The control data names the lower limit before the upper one, the reverse of SPBM_SETLIMITS.
  // The text limit of 3 is just enough for "-10", the value it starts with.
  const SPBCDATA data{sizeof(SPBCDATA), 3, -10, 10, 0, nullptr};
  Gui gui([&data](HWND owner) { MakeSpin(owner, kSpin, SPBS_MASTER, 10, &data); });
  const HWND spin = gui.item(kSpin);
  EXPECT_EQ(TextOf(spin), "-10");
  // Asking the spin button for a child with the button's own id finds the entry field. The typing
  // test uses the same call to reach it.
  const HWND entry = WinWindowFromID(spin, kSpin);
  ASSERT_NE(entry, NULLHANDLE);
  char cls[16] = {};
  WinQueryClassName(entry, sizeof cls, cls);
  EXPECT_STREQ(cls, "#6") << "a WC_ENTRYFIELD child";
  EXPECT_EQ(Send(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(-11)), 0);
}

TEST(SpinArray, ItemsSpinAndAnswerByIndexOrText) {
  static const char* kItems[] = {"Replace", "Update", "Freshen"};
  Gui gui([](HWND owner) { MakeSpin(owner, kSpin, SPBS_MASTER | SPBS_READONLY, 10); });
  const HWND spin = gui.item(kSpin);
  ASSERT_TRUE(Send(spin, SPBM_SETARRAY, MPFROMP(kItems), MPFROMLONG(3)));
  EXPECT_EQ(TextOf(spin), "Replace");
  // Index 0 is the lowest, so one step down wraps to index 2. For an array the value is the index,
  // and the text is the item at it.
  ASSERT_TRUE(Send(spin, SPBM_SPINDOWN, MPFROMLONG(1)));
  EXPECT_EQ(TextOf(spin), "Freshen") << "below the first item comes the last";
  EXPECT_EQ(ValueOf(spin), 2);
  LONG upper = 0, lower = 7;
  // lower starts as 7 so that the 0 expected below must have been written by the query. Three
  // items give the limits 0 to 2.
  Send(spin, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(lower, 0);
  EXPECT_FALSE(Send(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(3)));
  EXPECT_FALSE(Send(spin, SPBM_SETARRAY, MPVOID, MPFROMLONG(2))) << "no items for a count";

  // Read only: typing a letter turns to the next item that starts with it.
  WinSetFocus(HWND_DESKTOP, spin);
  // The small letter finds "Update", so case does not matter. Backspace after it must not shorten
  // the text of a read-only button.
  ASSERT_TRUE(Os2TestType("u"));
  EXPECT_EQ(TextOf(spin), "Update");
  ASSERT_TRUE(Os2TestKey("Backspace"));
  EXPECT_EQ(TextOf(spin), "Update");
}

TEST(SpinInput, ArrowsKeysAndTypingThroughTheInputPath) {
  Gui gui([](HWND owner) { MakeSpin(owner, kSpin, SPBS_MASTER | SPBS_NUMERICONLY, 10); });
  const HWND spin = gui.item(kSpin);
  ASSERT_TRUE(Send(spin, SPBM_SETLIMITS, MPFROMLONG(9), MPFROMLONG(1)));
  ASSERT_TRUE(Send(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(9)));
  // Throws away the notices of the setup, so that the lists below can be compared whole.
  Received().Take();

  WinSetFocus(HWND_DESKTOP, spin);
  // The focus lands on the entry field inside the button, so the test accepts a child of spin
  // instead of comparing with spin itself.
  ASSERT_TRUE(bookstest::WaitUntil([&] { return WinIsChild(WinQueryFocus(HWND_DESKTOP), spin); }));
  EXPECT_EQ(Received().Codes(), std::vector<USHORT>{SPBN_SETFOCUS});
  ASSERT_TRUE(Os2TestKey("Up"));
  EXPECT_EQ(ValueOf(spin), 1) << "Up past 9 wraps to 1";
  ASSERT_TRUE(Os2TestKey("Down"));
  EXPECT_EQ(ValueOf(spin), 9);
  // Each key gives the change, then its arrow, then the end of the spin. The value queries in
  // between add nothing to the list.
  EXPECT_EQ(Received().Codes(), (std::vector<USHORT>{SPBN_CHANGE, SPBN_UPARROW, SPBN_ENDSPIN,
                                                     SPBN_CHANGE, SPBN_DOWNARROW, SPBN_ENDSPIN}));

  // Typing: a letter is refused, digits come in and count once valid.
  Send(WinWindowFromID(spin, kSpin), EM_SETSEL, MPFROM2SHORT(0, 99));
  // The whole text was selected first, so the accepted digit replaces the old 9 instead of joining
  // it. The x is dropped and leaves only "4".
  ASSERT_TRUE(Os2TestType("x4"));
  EXPECT_EQ(TextOf(spin), "4");
  // This flag makes the typed 4 the current value, which the click on the upper arrow then raises
  // to 5.
  EXPECT_EQ(ValueOf(spin, SPBQ_UPDATEIFVALID), 4);
  EXPECT_EQ(Received().Codes().back(), SPBN_CHANGE) << "typing tells the owner";

  // The arrows at the right: the upper half spins up, the lower half down.
  RECTL r;
  WinQueryWindowRect(spin, &r);
  ASSERT_TRUE(bookstest::ClickAt(spin, {r.xRight - 4, r.yTop - 4}));
  EXPECT_EQ(ValueOf(spin), 5);
  // y counts from the bottom, so 3 is in the lower half. Two clicks bring 5 down to 3.
  ASSERT_TRUE(bookstest::ClickAt(spin, {r.xRight - 4, 3}));
  ASSERT_TRUE(bookstest::ClickAt(spin, {r.xRight - 4, 3}));
  EXPECT_EQ(ValueOf(spin), 3);
  const std::vector<USHORT> codes = Received().Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), SPBN_DOWNARROW), 2);
  EXPECT_EQ(codes.back(), SPBN_ENDSPIN);
  bookstest::Screenshot("books_spinbutton");
}

TEST(SpinMaster, TheMastersArrowsTurnTheServantWithTheFocus) {
  // At x 100 and 200 with a width of 90 the two do not overlap, so each click reaches the intended
  // window.
  Gui gui([](HWND owner) {
    MakeSpin(owner, kSpin, SPBS_MASTER, 200);
    MakeSpin(owner, kServant, SPBS_SERVANT, 100);
  });
  const HWND master = gui.item(kSpin);
  const HWND servant = gui.item(kServant);
  Send(master, SPBM_SETLIMITS, MPFROMLONG(59), MPFROMLONG(0));
  Send(servant, SPBM_SETLIMITS, MPFROMLONG(23), MPFROMLONG(0));
  ASSERT_TRUE(Send(servant, SPBM_SETMASTER, MPFROMHWND(master)));
  // A handle that names no window is refused, and the master set before stays, as the click below
  // shows.
  EXPECT_FALSE(Send(servant, SPBM_SETMASTER, MPFROMHWND(0x7FFFFFF0)));
  WinSetFocus(HWND_DESKTOP, servant);
  RECTL r;
  WinQueryWindowRect(master, &r);
  // The click goes to the master's lower arrow while the servant has the focus: the servant wraps
  // from 0 to its upper limit 23 and the master keeps its 0.
  ASSERT_TRUE(bookstest::ClickAt(master, {r.xRight - 4, 3}));
  EXPECT_EQ(ValueOf(servant), 23);
  EXPECT_EQ(ValueOf(master), 0);
  // x 88 of 90 is where a button with arrows would spin. Here the value must stay 23.
  ASSERT_TRUE(bookstest::ClickAt(servant, {88, 10})) << "a servant has no arrows";
  EXPECT_EQ(ValueOf(servant), 23);
}

}  // namespace
