// The message box: run on a worker thread whose owner frame lives on the GUI thread, it
// shows the buttons of its style with the right default, answers the button the test
// clicks or the key it presses, disables the owner meanwhile, is seen by the message
// filter hook as a message box, and is sized to its text and centred on its owner.
#include <algorithm>
#include <vector>

#include "stddlg_fixture.h"
#include "testsupport/temp_dir.h"

namespace {

using stddlgtest::GuiOwner;
using stddlgtest::WaitUntil;
using stddlgtest::Worker;

// WinMessageBox blocks its caller, so the tests run it on a Worker and drive the box from the test
// thread. They find the frame by the id below, read its buttons from the window list, press a key
// or click, and take the answer from Wait. In most tests a GuiOwner supplies an owner window on a
// third thread, and it is declared before the worker so that it outlives the call. Variables the
// worker captures by reference must live until Wait has returned.
constexpr ULONG kBoxId = 77;

// The box's buttons, left to right.
std::vector<Os2WindowInfo> ButtonsOf(HWND box) {
  std::vector<Os2WindowInfo> buttons;
  // The order of the window list is not relied on; sorting by x gives the order the user sees, so
  // the ids can be compared as a sequence.
  for (const Os2WindowInfo& w : Os2TestWindows())
    if (w.parent == box && w.className == "WC_BUTTON") buttons.push_back(w);
  std::sort(buttons.begin(), buttons.end(),
            [](const Os2WindowInfo& a, const Os2WindowInfo& b) { return a.x < b.x; });
  return buttons;
}

// The box is found by the id passed to WinMessageBox, which becomes the id of its frame.
// NULLHANDLE means that it did not appear in time.
HWND WaitForBox() { return Os2TestWait(kBoxId, 0, "WC_FRAME", nullptr, 20000); }

// One row of the table. When key is set it is pressed and clickId is ignored; otherwise the button
// with clickId is clicked.
struct BoxCase {
  const char* name;
  ULONG style;
  std::vector<ULONG> buttons;  // ids, left to right
  ULONG defaultId;
  const char* key;  // pressed, or null
  ULONG clickId;    // clicked when no key
  ULONG answer;
};

class MessageBoxAnswers : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxAnswers, WithTheButtonsOfItsStyle) {
  const BoxCase& c = GetParam();
  GuiOwner owner;
  const HWND client = owner.client();
  Worker worker([&] {
    return WinMessageBox(HWND_DESKTOP, client, "Something happened.", "Box", kBoxId, c.style);
  });
  const HWND box = WaitForBox();
  ASSERT_NE(box, NULLHANDLE);
  // The focus arrives some time after the frame appears, and there may be no focus window at
  // first, hence the null check. Keys sent earlier could miss the box.
  ASSERT_TRUE(WaitUntil([&] {
    return WinQueryFocus(HWND_DESKTOP) != NULLHANDLE &&
           WinIsChild(WinQueryFocus(HWND_DESKTOP), box);
  }));
  EXPECT_FALSE(WinIsWindowEnabled(owner.frame())) << "the owner is disabled while the box runs";

  std::vector<ULONG> ids;
  ULONG defaultId = 0;
  // The default is read from the button style and compared below with the focus window as well, as
  // the two are separate states. defaultId stays 0 if no button has BS_DEFAULT.
  for (const Os2WindowInfo& b : ButtonsOf(box)) {
    ids.push_back(b.id);
    if (WinQueryWindowULong(b.hwnd, QWL_STYLE) & BS_DEFAULT) defaultId = b.id;
  }
  EXPECT_EQ(ids, c.buttons);
  EXPECT_EQ(defaultId, c.defaultId);
  EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID), c.defaultId)
      << "the default button has the focus";

  if (c.key != nullptr) {
    ASSERT_TRUE(Os2TestKey(c.key));
  } else {
    ASSERT_TRUE(Os2TestClick(WinWindowFromID(box, c.clickId)));
  }
  EXPECT_EQ(worker.Wait(), c.answer);
  // When the call has returned, the box is already destroyed and the owner enabled again.
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, box));
  EXPECT_TRUE(WinIsWindowEnabled(owner.frame()));
}

// Expected answers follow from the style: MB_OKCANCEL with MB_DEFBUTTON2 puts the default on
// Cancel, so Enter answers MBID_CANCEL. A click overrides the default, as in AbortRetryIgnore,
// where Retry is the default and Ignore is the answer. MB_DEFBUTTON3 with two buttons falls back
// to the first. The names become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxAnswers,
    ::testing::Values(
        BoxCase{"OkEnter", MB_OK | MB_INFORMATION, {MBID_OK}, MBID_OK, "Enter", 0, MBID_OK},
        BoxCase{"OkCancelSecondDefault",
                MB_OKCANCEL | MB_DEFBUTTON2,
                {MBID_OK, MBID_CANCEL},
                MBID_CANCEL,
                "Enter",
                0,
                MBID_CANCEL},
        BoxCase{"OkCancelClickOk",
                MB_OKCANCEL,
                {MBID_OK, MBID_CANCEL},
                MBID_OK,
                nullptr,
                MBID_OK,
                MBID_OK},
        BoxCase{"YesNoClickNo",
                MB_YESNO | MB_QUERY,
                {MBID_YES, MBID_NO},
                MBID_YES,
                nullptr,
                MBID_NO,
                MBID_NO},
        BoxCase{"YesNoCancelEsc",
                MB_YESNOCANCEL | MB_DEFBUTTON3,
                {MBID_YES, MBID_NO, MBID_CANCEL},
                MBID_CANCEL,
                "Esc",
                0,
                MBID_CANCEL},
        BoxCase{"AbortRetryIgnore",
                MB_ABORTRETRYIGNORE | MB_ERROR | MB_DEFBUTTON2,
                {MBID_ABORT, MBID_RETRY, MBID_IGNORE},
                MBID_RETRY,
                nullptr,
                MBID_IGNORE,
                MBID_IGNORE},
        BoxCase{"RetryCancelMnemonic",
                MB_RETRYCANCEL | MB_WARNING,
                {MBID_RETRY, MBID_CANCEL},
                MBID_RETRY,
                "Alt+R",
                0,
                MBID_RETRY},
        BoxCase{"CancelEsc", MB_CANCEL, {MBID_CANCEL}, MBID_CANCEL, "Esc", 0, MBID_CANCEL},
        BoxCase{"EnterCancel",
                MB_ENTERCANCEL,
                {MBID_ENTER, MBID_CANCEL},
                MBID_ENTER,
                nullptr,
                MBID_ENTER,
                MBID_ENTER},
        BoxCase{"DefaultBeyondTheButtonsIsTheFirst",
                MB_YESNO | MB_DEFBUTTON3,
                {MBID_YES, MBID_NO},
                MBID_YES,
                "Enter",
                0,
                MBID_YES}),
    [](const auto& param) { return std::string(param.param.name); });

// Esc without a Cancel button leaves the box; Help asks the owner and leaves it too.
TEST(MessageBox, EscWithoutCancelAndHelpLeaveTheBoxOpen) {
  GuiOwner owner;
  const HWND client = owner.client();
  // The counter is shared by the whole program, so the test looks for an increase over this value,
  // not for a fixed number.
  const int helpBefore = stddlgtest::HelpCount();
  Worker worker([&] {
    return WinMessageBox(HWND_DESKTOP, client, "Go on?", "Question", kBoxId,
                         MB_YESNO | MB_QUERY | MB_HELP | MB_MOVEABLE);
  });
  const HWND box = WaitForBox();
  ASSERT_NE(box, NULLHANDLE);
  std::vector<ULONG> ids;
  for (const Os2WindowInfo& b : ButtonsOf(box)) ids.push_back(b.id);
  EXPECT_EQ(ids, (std::vector<ULONG>{MBID_YES, MBID_NO, MBID_HELP}));
  ASSERT_TRUE(WaitUntil([&] { return WinIsChild(WinQueryFocus(HWND_DESKTOP), box); }));

  // Esc goes in before the click on Help. Once the owner has counted the help request, one look at
  // the box covers both.
  ASSERT_TRUE(Os2TestKey("Esc"));
  ASSERT_TRUE(Os2TestClick(WinWindowFromID(box, MBID_HELP)));
  ASSERT_TRUE(WaitUntil([&] { return stddlgtest::HelpCount() > helpBefore; }));
  EXPECT_EQ(stddlgtest::LastHelpId(), kBoxId);
  EXPECT_FALSE(worker.done());
  EXPECT_TRUE(WinIsWindowVisible(box));

  ASSERT_TRUE(Os2TestClick(WinWindowFromID(box, MBID_NO)));
  EXPECT_EQ(worker.Wait(), ULONG(MBID_NO));
}

// Each thread has a list of its own. The hook runs on the worker, so the test thread would find
// its own copy empty; the worker therefore copies its list into codes before it ends.
thread_local std::vector<ULONG> tFilterCodes;

// FALSE lets the message go on to the box; TRUE would swallow it, and the click on OK would have
// no effect.
BOOL RecordFilter(HAB, PQMSG, ULONG msgf) {
  tFilterCodes.push_back(msgf);
  return FALSE;
}

PFN RecordFilterFn() { return reinterpret_cast<PFN>(reinterpret_cast<void*>(RecordFilter)); }

TEST(MessageBox, TheFilterHookSeesItsLoopAsAMessageBox) {
  GuiOwner owner;
  const HWND client = owner.client();
  std::vector<ULONG> codes;
  Worker worker([&] {
    // HMQ_CURRENT means the queue of the calling thread, so the hook has to be set and released on
    // the worker, with the same function pointer both times.
    WinSetHook(NULLHANDLE, HMQ_CURRENT, HK_MSGFILTER, RecordFilterFn(), 0);
    const ULONG answer = WinMessageBox(HWND_DESKTOP, client, "Hooked", "Hook", kBoxId, MB_OK);
    WinReleaseHook(NULLHANDLE, HMQ_CURRENT, HK_MSGFILTER, RecordFilterFn(), 0);
    codes = tFilterCodes;
    return answer;
  });
  const HWND box = WaitForBox();
  ASSERT_NE(box, NULLHANDLE);
  ASSERT_TRUE(Os2TestClick(WinWindowFromID(box, MBID_OK)));
  EXPECT_EQ(worker.Wait(), ULONG(MBID_OK));
  // all_of is true for an empty range, so this check comes first to prove that the hook was
  // called.
  ASSERT_FALSE(codes.empty());
  EXPECT_TRUE(
      std::all_of(codes.begin(), codes.end(), [](ULONG c) { return c == MSGF_MESSAGEBOX; }));
}

// A long text wraps into a box of sensible width; the box is centred on its owner; an
// icon style shows the system icon.
TEST(MessageBox, IsSizedToItsWrappedTextAndCentredOnTheOwner) {
  GuiOwner owner(50, 60, 700, 500);
  const HWND client = owner.client();
  std::string text;
  // The 40 words make 270 characters, 10 of 6 and 30 of 7 with their spaces, far too long for one
  // line in a box at most 420 wide.
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  text += "\nLast line.";
  Worker worker([&] {
    return WinMessageBox(HWND_DESKTOP, client, text.c_str(), "Long", kBoxId, MB_OK | MB_ERROR);
  });
  const HWND box = WaitForBox();
  ASSERT_NE(box, NULLHANDLE);
  ASSERT_TRUE(Os2TestIdle(10000));
  Os2WindowInfo boxInfo{}, icon{}, textInfo{}, ok{};
  const std::vector<Os2WindowInfo> all = Os2TestWindows();
  for (const Os2WindowInfo& w : all) {
    if (w.hwnd == box) boxInfo = w;
    if (w.parent != box) continue;
    // Two statics belong to the box. The one whose text equals the whole message is the text, the
    // other is the icon.
    if (w.className == "WC_STATIC" && w.text == text) textInfo = w;
    if (w.className == "WC_STATIC" && w.text != text) icon = w;
    if (w.id == MBID_OK) ok = w;
  }
  ASSERT_NE(textInfo.hwnd, NULLHANDLE);
  EXPECT_LE(boxInfo.cx, 420);
  EXPECT_GE(textInfo.cy, 4 * 10) << "the text takes several lines";
  EXPECT_EQ(WinQueryWindowULong(icon.hwnd, QWL_STYLE) & 0xF, ULONG(SS_SYSICON));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(icon.hwnd, SM_QUERYHANDLE, nullptr, nullptr)),
            WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONERROR, FALSE));
  EXPECT_GT(ok.y, boxInfo.y);
  // y grows upward, so a button whose top edge is less than the text's y lies below it.
  EXPECT_LT(ok.y + ok.cy, textInfo.y) << "the buttons lie below the text";
  // The owner's middle is 50 + 350 = 400 across and 60 + 250 = 310 up. The tolerance of 1 allows
  // for halving odd sizes in whole numbers.
  EXPECT_NEAR(boxInfo.x + boxInfo.cx / 2, 50 + 700 / 2, 1);
  EXPECT_NEAR(boxInfo.y + boxInfo.cy / 2, 60 + 500 / 2, 1);
  testsupport::ScreenshotDir shots("stddlg-msgbox");
  Os2TestScreenshot(shots.Host("msgbox.png").c_str());
  ASSERT_TRUE(Os2TestKey("Enter"));
  EXPECT_EQ(worker.Wait(), ULONG(MBID_OK));
}

TEST(MessageBox, AnswersErrorWithoutAQueueOrForABadStyleOrOwner) {
  stddlgtest::UseHeadlessScreen();
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "x", "y", 1, MB_OK), ULONG(MBID_ERROR))
      << "this thread has no queue";
  // The worker has a queue, so an error here comes from the bad style or the bad owner handle and
  // not from the missing queue tested above.
  Worker bad([] {
    const ULONG style = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "x", "y", 1, 0x000F);
    const ULONG owner = WinMessageBox(HWND_DESKTOP, 0x8FFFFFF0, "x", "y", 1, MB_OK);
    return style == MBID_ERROR && owner == MBID_ERROR ? 1u : 0u;
  });
  EXPECT_EQ(bad.Wait(), 1u);
}

}  // namespace
