// Modal loops: a dialog on a worker thread disables its owners of another thread, the
// message filter hook sees what the loop retrieves before it is dispatched, and the ways
// a loop ends.
#include <atomic>
#include <vector>

#include "dialogs_fixture.h"
#include "testsupport/window_thread.h"

namespace {

using dlgtest::ModalDialog;
using dlgtest::WaitUntil;

// A GUI thread with two frames, b owned by a, running its loop until it is stopped.
class GuiFrames {
 public:
  GuiFrames()
      : thread_((dlgtest::UseHeadlessScreen(),  // before the thread's window system starts
                 [this](HAB) {
                   a_ = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "A", WS_VISIBLE, 10, 10, 400, 300,
                                        NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
                   b_ = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "B", WS_VISIBLE, 40, 40, 300, 200,
                                        a_, HWND_TOP, 2, nullptr, nullptr);
                 }),
                [this] {
                  WinDestroyWindow(b_);
                  WinDestroyWindow(a_);
                }) {}

  GuiFrames(const GuiFrames&) = delete;
  GuiFrames& operator=(const GuiFrames&) = delete;

  HWND a() const { return a_; }
  HWND b() const { return b_; }

 private:
  HWND a_ = NULLHANDLE;
  HWND b_ = NULLHANDLE;
  testsupport::WindowThread thread_;
};

TEST(DialogModal, AWorkerDialogDisablesItsOwnerChainOnTheGuiThreadWhileItRuns) {
  GuiFrames gui;
  ASSERT_TRUE(WinIsWindowEnabled(gui.b()));
  {
    ModalDialog dlg(DLG_DEFAULT_FONT, dlgtest::RecordingDlgProc, gui.b());
    ASSERT_NE(dlg.hwnd(), NULLHANDLE);
    ASSERT_TRUE(dlg.WaitRunning());
    EXPECT_FALSE(WinIsWindowEnabled(gui.b()));
    EXPECT_FALSE(WinIsWindowEnabled(gui.a()));
    EXPECT_TRUE(WinIsWindowEnabled(dlg.hwnd()));
    WinPostMsg(dlg.hwnd(), WM_COMMAND, MPFROMSHORT(DID_OK), nullptr);
    EXPECT_EQ(dlg.Wait(), ULONG(DID_OK));
  }
  EXPECT_TRUE(WinIsWindowEnabled(gui.b()));
  EXPECT_TRUE(WinIsWindowEnabled(gui.a()));

  // An owner that was disabled before the dialog ran stays disabled after it.
  WinEnableWindow(gui.a(), FALSE);
  {
    ModalDialog dlg(DLG_DEFAULT_FONT, dlgtest::RecordingDlgProc, gui.b());
    ASSERT_TRUE(dlg.WaitRunning());
    EXPECT_FALSE(WinIsWindowEnabled(gui.b()));
    ASSERT_TRUE(Os2TestKey("Esc"));
    EXPECT_EQ(dlg.Wait(), ULONG(DID_CANCEL));
  }
  EXPECT_TRUE(WinIsWindowEnabled(gui.b()));
  EXPECT_FALSE(WinIsWindowEnabled(gui.a()));
}

// What the hook and the dialog procedure saw, in order: the hook's entries as the
// message, the procedure's with kDispatched added.
constexpr ULONG kDispatched = 0x10000;
constexpr ULONG WM_SECOND = WM_USER + 1;
thread_local std::vector<ULONG> tSeen;
thread_local int tQuitsToSwallow = 0;
thread_local HMQ tQueue = NULLHANDLE;

bool Watched(ULONG msg) { return msg == WM_HELP || msg == WM_QUIT || msg == WM_SECOND; }

BOOL FilterHook(HAB, PQMSG pqmsg, ULONG msgf) {
  if (msgf != MSGF_DIALOGBOX || !Watched(pqmsg->msg)) return FALSE;
  tSeen.push_back(pqmsg->msg);
  if (pqmsg->msg == WM_QUIT && tQuitsToSwallow > 0) {
    --tQuitsToSwallow;
    return TRUE;
  }
  return FALSE;
}

PFN HookFn() { return reinterpret_cast<PFN>(reinterpret_cast<void*>(FilterHook)); }

MRESULT HookDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (Watched(msg)) tSeen.push_back(msg | kDispatched);
  if (msg == WM_HELP) {
    WinPostMsg(hwnd, WM_SECOND, nullptr, nullptr);
    return nullptr;
  }
  if (msg == WM_SECOND) {
    WinPostQueueMsg(tQueue, WM_QUIT, nullptr, MPFROMLONG(7));
    return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST(DialogModal, TheFilterHookSeesHelpAndQuitBeforeTheLoopAndQuitEndsItForTheOuterLoop) {
  dlgtest::UseHeadlessScreen();
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  tQueue = hmq;
  ASSERT_TRUE(WinSetHook(hab, HMQ_CURRENT, HK_MSGFILTER, HookFn(), 0));
  const HWND dlg =
      WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, HookDlgProc, NULLHANDLE, DLG_DEFAULT_FONT, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  tSeen.clear();
  tQuitsToSwallow = 1;
  WinPostMsg(dlg, WM_HELP, nullptr, nullptr);
  WinPostQueueMsg(hmq, WM_QUIT, nullptr, nullptr);

  // The first quit is eaten by the hook, the second (posted while the loop runs) ends it.
  EXPECT_EQ(WinProcessDlg(dlg), ULONG(DID_CANCEL));
  const std::vector<ULONG> expected = {WM_HELP,   WM_HELP | kDispatched,   WM_QUIT,
                                       WM_SECOND, WM_SECOND | kDispatched, WM_QUIT};
  EXPECT_EQ(tSeen, expected);
  // The quit waits in the queue for the loop outside the dialog, with its parameters.
  QMSG qmsg{};
  ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(qmsg.msg, ULONG(WM_QUIT));
  EXPECT_EQ(LONGFROMMP(qmsg.mp2), 7u);
  EXPECT_TRUE(WinIsWindow(hab, dlg)) << "a quit does not destroy the dialog";

  WinReleaseHook(hab, HMQ_CURRENT, HK_MSGFILTER, HookFn(), 0);
  WinDestroyWindow(dlg);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

MRESULT DismissAtInitProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) WinDismissDlg(hwnd, 33);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST(DialogModal, ADialogDismissedWhileItInitialisesNeverRuns) {
  dlgtest::UseHeadlessScreen();
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, DismissAtInitProc, NULLHANDLE, DLG_DEFAULT_FONT,
                      nullptr),
            33u);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// A modeless dialog's own loop: each message comes once, undispatched, until the dialog
// is dismissed; a quit ends the loop too.
TEST(DialogModal, TheModelessLoopGetsEachMessageUntilTheDialogIsDismissed) {
  dlgtest::UseHeadlessScreen();
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  const HWND dlg =
      WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, DLG_DEFAULT_FONT, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  WinPostMsg(dlg, WM_USER + 5, MPFROMLONG(1), nullptr);
  WinPostMsg(dlg, WM_USER + 5, MPFROMLONG(2), nullptr);
  QMSG qmsg{};
  std::vector<LONG> seen;
  while (seen.size() < 2 && WinGetDlgMsg(dlg, &qmsg))
    if (qmsg.msg == WM_USER + 5) seen.push_back(LONGFROMMP(qmsg.mp1));
  EXPECT_EQ(seen, (std::vector<LONG>{1, 2}));

  WinPostQueueMsg(hmq, WM_QUIT, nullptr, nullptr);
  while (WinGetDlgMsg(dlg, &qmsg)) {
  }
  EXPECT_EQ(qmsg.msg, ULONG(WM_QUIT));

  WinDismissDlg(dlg, DID_OK);
  WinPostMsg(dlg, WM_USER + 5, nullptr, nullptr);
  EXPECT_FALSE(WinGetDlgMsg(dlg, &qmsg));
  WinDestroyWindow(dlg);
  EXPECT_FALSE(WinGetDlgMsg(dlg, &qmsg));
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

struct Ending {
  const char* how;
  void (*end)(HWND dlg);
  ULONG result;
};

class DialogBoxEnds : public ::testing::TestWithParam<Ending> {};

// WinDlgBox runs on the test thread; another thread ends the dialog.
TEST_P(DialogBoxEnds, WithTheResultAndDestroysTheDialog) {
  dlgtest::UseHeadlessScreen();
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  std::atomic<HWND> seen{NULLHANDLE};
  std::thread other([&seen] {
    const HWND dlg = Os2TestWait(DLG_DEFAULT_FONT, 0, nullptr, nullptr, 20000);
    seen = dlg;
    if (dlg != NULLHANDLE) GetParam().end(dlg);
  });
  const ULONG result =
      WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, DLG_DEFAULT_FONT, nullptr);
  other.join();
  ASSERT_NE(seen.load(), NULLHANDLE);
  EXPECT_EQ(result, GetParam().result);
  EXPECT_FALSE(WinIsWindow(hab, seen.load()));
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DialogBoxEnds,
    ::testing::Values(
        Ending{"dismissed", [](HWND d) { WinDismissDlg(d, 42); }, 42},
        Ending{"closed", [](HWND d) { WinPostMsg(d, WM_CLOSE, nullptr, nullptr); }, DID_CANCEL},
        Ending{"clicked", [](HWND d) { Os2TestClick(WinWindowFromID(d, DID_OK)); }, DID_OK}),
    [](const auto& p) { return std::string(p.param.how); });

}  // namespace
