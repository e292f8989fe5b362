// The button and static classes: what a click does for each kind of button, the mouse
// and the Space key, the states and their messages, user buttons, statics and how a
// dialog looks on the screen.
#include <cairo.h>

#include <chrono>
#include <map>

#include "../input.h"
#include "../screen/screen.h"
#include "dialogs_fixture.h"

namespace {

using dlgtest::CheckOf;
using dlgtest::ModalDialog;

// What the owner of the buttons received: WM_COMMAND and WM_CONTROL.
struct Notice {
  // The fields come from different places: WM_COMMAND, WM_SYSCOMMAND and WM_HELP carry the id and
  // the source in the low words of mp1 and mp2, WM_CONTROL has both id and notification in mp1.
  // The defaulted comparison lets tests compare whole lists.
  ULONG msg;
  USHORT id;
  USHORT code;  // WM_COMMAND: the source; WM_CONTROL: the notification
  bool operator==(const Notice&) const = default;
};
// Global because the window procedure gets no pointer to the fixture. SetUp empties both, so no
// test sees what an earlier one left.
std::vector<Notice> gNotices;
std::vector<USERBUTTON> gPaints;

// Sorts what the buttons send: commands, help and control notices go to gNotices, paint requests
// to gPaints. Everything else gets the default handling.
MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND || msg == WM_SYSCOMMAND || msg == WM_HELP) {
    gNotices.push_back({msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2)});
    // WM_SYSCOMMAND and WM_HELP end here, so the default procedure does not act on them.
    // WM_COMMAND goes on to it after being recorded.
    if (msg != WM_COMMAND) return nullptr;
  }
  if (msg == WM_CONTROL) {
    if (SHORT2FROMMP(mp1) == BN_PAINT) {
      // Paint requests are kept apart because their number depends on repainting and would upset
      // the exact comparisons of gNotices. The structure is copied, since the sender's own is only
      // lent for the message.
      gPaints.push_back(*static_cast<USERBUTTON*>(PVOIDFROMMP(mp2)));
    } else {
      gNotices.push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
    }
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Gives each test a message queue and a visible owner window whose procedure records into the two
// lists. The controls are created on the test's own thread, so posted messages wait until Pump
// dispatches them.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the screen is chosen before the first window call, the queue needs the
    // anchor block, and a window needs the queue. The lists are emptied last, after whatever
    // creating the owner brought in.
    dlgtest::UseHeadlessScreen();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "DlgTestOwner", OwnerProc, CS_SIZEREDRAW, 0);
    owner_ = WinCreateWindow(HWND_DESKTOP, "DlgTestOwner", "", WS_VISIBLE, 0, 0, 400, 300,
                             NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    gNotices.clear();
    gPaints.clear();
  }
  void TearDown() override {
    // Undoes SetUp backwards: the window must go before the queue that serves it, and the queue
    // before the anchor block.
    WinDestroyWindow(owner_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  // HWND_BOTTOM puts each new control behind the earlier ones, so the order of creation is the
  // order of the siblings. Radio groups and the overlap test depend on that.
  HWND Make(PSZ cls, ULONG style, PCSZ text, USHORT id, LONG y = 10) {
    return WinCreateWindow(owner_, cls, text, WS_VISIBLE | style, 10, y, 120, 20, owner_,
                           HWND_BOTTOM, id, nullptr, nullptr);
  }
  // Dispatches what is waiting (posted commands).
  void Pump() {
    // WinPeekMsg does not wait, so the loop ends as soon as the queue is empty. WinGetMsg would
    // block there.
    QMSG qmsg;
    while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
  }
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND owner_ = NULLHANDLE;
};

// A button style, its check state before and after one click, and the single notice the owner must
// get.
struct ClickCase {
  const char* kind;
  ULONG style;
  USHORT checkBefore;
  USHORT checkAfter;
  Notice notice;
};

class ButtonClick : public Controls, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClick, ChangesTheCheckStateAndTellsTheOwner) {
  const ClickCase& c = GetParam();
  // WS_GROUP lets the button begin a group of its own, which the automatic radio button needs when
  // it looks for others to uncheck.
  const HWND button = Make(WC_BUTTON, c.style | WS_GROUP, "~Button", 5);
  ASSERT_NE(button, NULLHANDLE);
  WinSendMsg(button, BM_SETCHECK, MPFROMSHORT(c.checkBefore), nullptr);
  WinSendMsg(button, BM_CLICK, nullptr, nullptr);
  // Some notices are posted rather than sent, so they reach OwnerProc only when the queue is
  // dispatched. The comparison must wait for that.
  Pump();
  EXPECT_EQ(CheckOf(button), c.checkAfter);
  // Comparing the whole list also proves that the click is reported just once.
  EXPECT_EQ(gNotices, std::vector<Notice>{c.notice});
}

// The plain styles report the click but leave the check to the owner, so 0 stays 0 and 2 stays 2.
// The automatic ones change it themselves: a check box flips, and a three-state button counts up
// and wraps, 1 to 2 and 2 to 0. BS_SYSCOMMAND and BS_HELP change only the message that is sent.
const ClickCase kClicks[] = {
    {"push", BS_PUSHBUTTON, 0, 0, {WM_COMMAND, 5, CMDSRC_PUSHBUTTON}},
    {"user", BS_USERBUTTON, 0, 0, {WM_COMMAND, 5, CMDSRC_PUSHBUTTON}},
    {"check", BS_CHECKBOX, 0, 0, {WM_CONTROL, 5, BN_CLICKED}},
    {"autocheck_on", BS_AUTOCHECKBOX, 0, 1, {WM_CONTROL, 5, BN_CLICKED}},
    {"autocheck_off", BS_AUTOCHECKBOX, 1, 0, {WM_CONTROL, 5, BN_CLICKED}},
    {"three", BS_3STATE, 2, 2, {WM_CONTROL, 5, BN_CLICKED}},
    {"autothree_up", BS_AUTO3STATE, 1, 2, {WM_CONTROL, 5, BN_CLICKED}},
    {"autothree_wrap", BS_AUTO3STATE, 2, 0, {WM_CONTROL, 5, BN_CLICKED}},
    {"radio", BS_RADIOBUTTON, 0, 0, {WM_CONTROL, 5, BN_CLICKED}},
    {"autoradio", BS_AUTORADIOBUTTON, 0, 1, {WM_CONTROL, 5, BN_CLICKED}},
    {"syscommand", BS_PUSHBUTTON | BS_SYSCOMMAND, 0, 0, {WM_SYSCOMMAND, 5, CMDSRC_PUSHBUTTON}},
    {"help", BS_PUSHBUTTON | BS_HELP, 0, 0, {WM_HELP, 5, CMDSRC_PUSHBUTTON}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ButtonClick, ::testing::ValuesIn(kClicks),
                         [](const auto& p) { return std::string(p.param.kind); });

TEST_F(Controls, AnAutomaticRadioButtonUnchecksTheRestOfItsGroupOnly) {
  // WS_GROUP starts a group that lasts until the next sibling with that style. So A, B and C
  // belong together and D begins another.
  const HWND a = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, "A", 1, 10);
  const HWND b = Make(WC_BUTTON, BS_AUTORADIOBUTTON, "B", 2, 40);
  const HWND c = Make(WC_BUTTON, BS_AUTORADIOBUTTON, "C", 3, 70);
  const HWND other = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, "D", 4, 100);
  WinSendMsg(a, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  // The index counts from 0 within the group, whichever member is asked: B answers 0 for A, and
  // after the click A answers 2 for C.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(b, BM_QUERYCHECKINDEX, nullptr, nullptr)), 0u);
  WinSendMsg(c, BM_CLICK, nullptr, nullptr);
  EXPECT_EQ(CheckOf(a), 0);
  EXPECT_EQ(CheckOf(b), 0);
  EXPECT_EQ(CheckOf(c), 1);
  EXPECT_EQ(CheckOf(other), 1) << "another group keeps its check";
  EXPECT_EQ(LONGFROMMR(WinSendMsg(a, BM_QUERYCHECKINDEX, nullptr, nullptr)), 2u);
}

TEST_F(Controls, StatesAnswerTheirMessages) {
  const HWND push = Make(WC_BUTTON, BS_PUSHBUTTON, "~Open", 1);
  // Setting the highlight answers the state before it, so the first call gives 0 and the one that
  // clears it gives 1. BM_SETCHECK below answers in the same way.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(push, BM_SETHILITE, MPFROMSHORT(1), nullptr)), 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(push, BM_QUERYHILITE, nullptr, nullptr)), 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(push, BM_SETHILITE, MPFROMSHORT(0), nullptr)), 1);
  const auto code = [](HWND h) { return LONGFROMMR(WinSendMsg(h, WM_QUERYDLGCODE, 0, 0)); };
  EXPECT_EQ(code(push), ULONG(DLGC_BUTTON | DLGC_PUSHBUTTON));
  ASSERT_TRUE(WinSendMsg(push, BM_SETDEFAULT, MPFROMSHORT(TRUE), nullptr));
  // Being the default is kept as a style bit, and the dialog code follows it: DLGC_DEFAULT takes
  // the place of DLGC_PUSHBUTTON instead of being added.
  EXPECT_TRUE(WinQueryWindowULong(push, QWL_STYLE) & BS_DEFAULT);
  EXPECT_EQ(code(push), ULONG(DLGC_BUTTON | DLGC_DEFAULT));
  WinSendMsg(push, BM_SETDEFAULT, MPFROMSHORT(FALSE), nullptr);
  EXPECT_FALSE(WinQueryWindowULong(push, QWL_STYLE) & BS_DEFAULT);

  const HWND check = Make(WC_BUTTON, BS_AUTOCHECKBOX, "x", 2);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(check, BM_SETCHECK, MPFROMSHORT(1), nullptr)), 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(check, BM_SETCHECK, MPFROMSHORT(0), nullptr)), 1);
  EXPECT_EQ(code(check), ULONG(DLGC_BUTTON | DLGC_CHECKBOX));
  EXPECT_EQ(code(Make(WC_BUTTON, BS_RADIOBUTTON, "r", 3)), ULONG(DLGC_BUTTON | DLGC_RADIOBUTTON));
  EXPECT_EQ(code(Make(WC_STATIC, SS_TEXT, "t", 4)), ULONG(DLGC_STATIC));

  // Mnemonics: the character after "~", either case; "~~" is no mnemonic.
  const auto matches = [](HWND h, char ch) {
    return WinSendMsg(h, WM_MATCHMNEMONIC, MPFROMSHORT(ch), nullptr) != nullptr;
  };
  EXPECT_TRUE(matches(push, 'o'));
  EXPECT_TRUE(matches(push, 'O'));
  EXPECT_FALSE(matches(push, 'p'));
  EXPECT_FALSE(matches(Make(WC_BUTTON, BS_PUSHBUTTON, "A~~B", 5), 'B'));
  EXPECT_TRUE(matches(Make(WC_STATIC, SS_TEXT, "~Name", 6), 'n'));
  EXPECT_FALSE(matches(Make(WC_STATIC, SS_FGNDRECT, "~Name", 7), 'n')) << "a rectangle has none";
}

TEST_F(Controls, AUserButtonIsPaintedByItsOwner) {
  const HWND user = Make(WC_BUTTON, BS_USERBUTTON, "u", 9);
  // WinUpdateWindow has the button painted at once, so the owner's record is there without a call
  // to Pump.
  ASSERT_TRUE(WinUpdateWindow(user));
  ASSERT_FALSE(gPaints.empty());
  EXPECT_EQ(gPaints.back().hwnd, user);
  EXPECT_NE(gPaints.back().hps, 0u);
  EXPECT_EQ(gPaints.back().fsState & BDS_HILITED, 0u);
  WinSendMsg(user, BM_SETHILITE, MPFROMSHORT(1), nullptr);
  WinUpdateWindow(user);
  // The request carries the new state and the one before, which lets an owner see what changed:
  // highlighted now, not highlighted at the last paint.
  EXPECT_NE(gPaints.back().fsState & BDS_HILITED, 0u);
  EXPECT_EQ(gPaints.back().fsStateOld & BDS_HILITED, 0u);
  WinEnableWindow(user, FALSE);
  WinUpdateWindow(user);
  EXPECT_NE(gPaints.back().fsState & BDS_DISABLED, 0u);
}

TEST_F(Controls, StaticsKeepTheHandleTheyAreGiven) {
  // For an icon static the text names the resource by number. With none of that number the window
  // is still created, only without a handle.
  const HWND icon = Make(WC_STATIC, SS_ICON, "#999", 1);
  ASSERT_NE(icon, NULLHANDLE);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(icon, SM_QUERYHANDLE, nullptr, nullptr)), 0u)
      << "no such icon: nothing loaded";
  // FALSE asks for the system's own pointer and not a copy, so there is nothing for the test to
  // destroy.
  const HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  ASSERT_TRUE(WinSendMsg(icon, SM_SETHANDLE, MPFROMLONG(arrow), nullptr));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(icon, SM_QUERYHANDLE, nullptr, nullptr)), arrow);
  // A given handle stays the caller's: destroying the static leaves it alone.
  WinDestroyWindow(icon);
  // The query works only on a pointer that still exists, so its success shows that the static did
  // not take the pointer along.
  POINTERINFO info{};
  EXPECT_TRUE(WinQueryPointerInfo(arrow, &info));
  // Every kind paints without trouble, also with a text that needs breaking.
  for (ULONG kind : {SS_TEXT | DT_WORDBREAK, SS_GROUPBOX, SS_FGNDRECT, SS_HALFTONERECT,
                     SS_BKGNDRECT, SS_FGNDFRAME, SS_HALFTONEFRAME, SS_BKGNDFRAME, SS_BITMAP}) {
    // Each static is destroyed before the next is made, so all of them can share one id and place.
    // The long text cannot fit into 120 pels and forces the word breaking.
    const HWND s = Make(WC_STATIC, kind, "Some words that do not fit on one line", 2);
    ASSERT_NE(s, NULLHANDLE);
    EXPECT_TRUE(WinUpdateWindow(s));
    WinDestroyWindow(s);
  }
}

// The middle of a window in desktop coordinates.
POINTL MiddleOf(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // The middle is found in the window's own coordinates and then mapped to the desktop, since the
  // mouse input below is given in desktop positions. A control of 120 by 20 gives (60, 10) before
  // the mapping.
  POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  return p;
}

// A group box made before the button it frames lies above it, as in a dialog; a click on
// the button still reaches the button, and one on a text goes to the window below it.
TEST_F(Controls, StaticsLetTheMouseThroughToTheWindowBelow) {
  // The group box is made first, and Make puts the button behind it. The box covers 5 to 205
  // across and 5 to 105 up, and the button lies inside it at 10 to 130 and 20 to 40, so each pel
  // of the button has the box above it.
  const HWND group = WinCreateWindow(owner_, WC_STATIC, "Group", WS_VISIBLE | SS_GROUPBOX, 5, 5,
                                     200, 100, owner_, HWND_BOTTOM, 7, nullptr, nullptr);
  const HWND button = Make(WC_BUTTON, BS_PUSHBUTTON, "~Button", 5, 20);
  ASSERT_TRUE(group && button);
  const POINTL at = MiddleOf(button);
  os2input::MouseMove(at.x, at.y);
  os2input::MouseButton(os2input::Button::One, true, at.x, at.y);
  os2input::MouseButton(os2input::Button::One, false, at.x, at.y);
  // The click may need some time to arrive, so the queue is pumped until a notice is there. The
  // deadline turns a lost click into a failed comparison instead of an endless loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (gNotices.empty() && std::chrono::steady_clock::now() < deadline) Pump();
  EXPECT_EQ(gNotices, (std::vector<Notice>{{WM_COMMAND, 5, CMDSRC_PUSHBUTTON}}));
  // HT_TRANSPARENT is negative while LONGFROMMR gives an unsigned value, so the cast back to LONG
  // is needed for them to compare equal.
  EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(group, WM_HITTEST, MPFROM2SHORT(1, 1), nullptr))),
            HT_TRANSPARENT);
}

TEST(ButtonInput, PressHighlightsAndOnlyAReleaseOverTheButtonClicks) {
  ModalDialog dlg(DLG_MAIN);
  ASSERT_TRUE(dlg.WaitRunning());
  const HWND check = dlg.item(IDC_CHECK);
  const POINTL at = MiddleOf(check);
  const auto hilite = [check] {
    return SHORT1FROMMR(WinSendMsg(check, BM_QUERYHILITE, nullptr, nullptr));
  };

  os2input::MouseMove(at.x, at.y);
  os2input::MouseButton(os2input::Button::One, true, at.x, at.y);
  // Waits until the input has been worked off; reading the highlight sooner could still show the
  // old state. Every mouse step in this test is followed by the same wait.
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(hilite(), 1);
  os2input::MouseButton(os2input::Button::One, false, at.x, at.y);
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(hilite(), 0);
  EXPECT_EQ(CheckOf(check), 1);

  // Pressed, then moved away and released: the highlight follows, no click.
  os2input::MouseButton(os2input::Button::One, true, at.x, at.y);
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(hilite(), 1);
  // This point is well outside the check box with the button still held, so the highlight must go
  // before the release.
  os2input::MouseMove(at.x + 400, at.y + 200);
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(hilite(), 0);
  os2input::MouseButton(os2input::Button::One, false, at.x + 400, at.y + 200);
  ASSERT_TRUE(Os2TestIdle(20000));
  // Still 1 from the first click: a second click would have turned this automatic check box back
  // to 0.
  EXPECT_EQ(CheckOf(check), 1);

  // Space on the focus button clicks it as the key goes up.
  WinSetFocus(HWND_DESKTOP, check);
  ASSERT_TRUE(Os2TestKey("Space"));
  EXPECT_EQ(CheckOf(check), 0);
}

// A pel of the composed desktop as 0x00RRGGBB (y counted from the bottom).
LONG PelAt(cairo_surface_t* s, LONG x, LONG y) {
  // The pixels are read straight from memory, so drawing that cairo still holds back must be
  // written out first.
  cairo_surface_flush(s);
  // Cairo stores the top row first while y counts from the bottom, so the row is h - 1 - y: with a
  // height of 480, y 0 is row 479. The stride is used because rows can be longer than their
  // visible pixels.
  const int h = cairo_image_surface_get_height(s);
  const auto* row =
      cairo_image_surface_get_data(s) + (h - 1 - y) * cairo_image_surface_get_stride(s);
  // The mask removes the top byte, so the result can be compared directly with what
  // WinQuerySysColor gives.
  return LONG(reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF);
}

TEST(ButtonLook, PushButtonsShowTheButtonColoursAndTheDefaultBorder) {
  ModalDialog dlg(DLG_MAIN);
  ASSERT_TRUE(dlg.WaitRunning());
  ASSERT_TRUE(Os2TestIdle(20000));
  const HWND ok = dlg.item(DID_OK);
  const HWND cancel = dlg.item(DID_CANCEL);
  POINTL okAt{0, 0};
  POINTL cancelAt{0, 0};
  // Mapping (0, 0) gives each button's lower left corner on the desktop, from which the pels below
  // are counted.
  WinMapWindowPoints(ok, HWND_DESKTOP, &okAt, 1);
  WinMapWindowPoints(cancel, HWND_DESKTOP, &cancelAt, 1);
  cairo_surface_t* screen = os2screen::Compose();
  ASSERT_NE(screen, nullptr);
  const LONG middle = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0);
  // The outermost pel of the default button shows the default border. Three pels further in, both
  // buttons show the same face colour.
  EXPECT_EQ(PelAt(screen, okAt.x, okAt.y), WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDEFAULT, 0));
  EXPECT_EQ(PelAt(screen, okAt.x + 3, okAt.y + 3), middle);
  EXPECT_EQ(PelAt(screen, cancelAt.x + 3, cancelAt.y + 3), middle);
  // A plain button's lower left pel is its dark edge.
  EXPECT_EQ(PelAt(screen, cancelAt.x + 1, cancelAt.y),
            WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
  cairo_surface_destroy(screen);
}

}  // namespace

namespace {

// A program's class that extends the button: everything goes to the button's procedure.
PFNWP buttonProcedure = nullptr;
// Forwards through the pointer taken from the class data, which must be set before the first
// window of this class exists, because creating a window already sends it messages.
MRESULT ProgramButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return buttonProcedure(hwnd, msg, mp1, mp2);
}

TEST_F(Controls, TheTestDriverReadsTheCheckOfAClassThatExtendsTheButton) {
  CLASSINFO info{};
  ASSERT_TRUE(WinQueryClassInfo(NULLHANDLE, WC_BUTTON, &info));
  buttonProcedure = info.pfnWindowProc;
  // The new class keeps the button's window data size, as the button's procedure stores its state
  // there. CS_PUBLIC is taken out because this class is registered for the program alone.
  ASSERT_TRUE(WinRegisterClass(hab_, "ProgramButton", ProgramButtonProc,
                               info.flClassStyle & ~CS_PUBLIC, info.cbWindowData));
  const HWND box = Make(const_cast<PSZ>("ProgramButton"), BS_AUTOCHECKBOX, "~Box", 5);
  const HWND text = Make(WC_STATIC, SS_TEXT, "Text", 6, 40);
  ASSERT_TRUE(box && text);
  WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  // Collects the check state by window. A window absent from the list would read as 0 here, which
  // matches neither the 1 expected for the box nor the -1 expected for the text, so it cannot pass
  // unnoticed.
  std::map<HWND, int> checked;
  for (const Os2WindowInfo& w : Os2TestWindows()) checked[w.hwnd] = w.checked;
  EXPECT_EQ(checked[box], 1);
  EXPECT_EQ(checked[text], -1);
}

}  // namespace
