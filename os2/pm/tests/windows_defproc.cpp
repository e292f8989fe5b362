// WinDefWindowProc's defaults, and the destruction of a window from another thread.
#include <atomic>
#include <chrono>
#include <thread>

#include "windows_fixture.h"

using namespace wintest;

namespace {

// The tests send messages to windows whose procedure records them and hands on to WinDefWindowProc
// whatever a test's handler does not claim, so the defaults show in the answers, in the recorded
// order and in the queue. On installs a handler and Watch picks what is recorded, both before the
// messages are sent. The last test destroys a window from a second thread while the test thread
// keeps its queue moving.
class DefProc : public WindowsTest {};

TEST_F(DefProc, MessagesThatGoToTheOwner) {
  HWND owner = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  HWND control = Make(HWND_OBJECT, 0, 0, 0, 0, 0, owner, 9);
  HWND lone = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  // The owner claims two of the messages and leaves WM_HELP to its own default. Its answer 0x77
  // differs from the proposed pointer 0x55, so the result shows who answered.
  On(owner, [](HWND, ULONG msg, MPARAM, MPARAM, bool& handled) -> MRESULT {
    handled = msg == WM_CONTROLPOINTER || msg == WM_CHAR;
    return MRFROMLONG(msg == WM_CONTROLPOINTER ? 0x77 : 1);
  });
  Watch({WM_CHAR, WM_HELP, WM_CONTROLPOINTER});
  EXPECT_EQ(LONGFROMMR(WinSendMsg(control, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROMCHAR('a'))),
            1u);
  WinSendMsg(control, WM_HELP, MPFROMSHORT(5), MPVOID);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(control, WM_CONTROLPOINTER, MPFROMSHORT(9), MPFROMLONG(0x55))),
            0x77u);
  EXPECT_EQ(Seq(), (std::vector<std::pair<HWND, ULONG>>{{control, WM_CHAR},
                                                        {owner, WM_CHAR},
                                                        {control, WM_HELP},
                                                        {owner, WM_HELP},
                                                        {control, WM_CONTROLPOINTER},
                                                        {owner, WM_CONTROLPOINTER}}));
  // Without an owner the proposed pointer is the answer, and a key goes nowhere.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(lone, WM_CONTROLPOINTER, MPFROMSHORT(1), MPFROMLONG(0x55))),
            0x55u);
  EXPECT_EQ(WinSendMsg(lone, WM_CHAR, MPVOID, MPVOID), nullptr);
  EXPECT_EQ(WinSendMsg(lone, WM_QUERYDLGCODE, MPVOID, MPVOID), nullptr);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(lone, WM_HITTEST, MPVOID, MPVOID)),
            static_cast<ULONG>(HT_NORMAL));
  // The same hit test gives HT_NORMAL for an enabled window and HT_ERROR once it is disabled.
  WinEnableWindow(lone, FALSE);
  EXPECT_EQ(static_cast<LONG>(LONGFROMMR(WinSendMsg(lone, WM_HITTEST, MPVOID, MPVOID))), HT_ERROR);
}

TEST_F(DefProc, CloseQuitsAndParamsKeepTheText) {
  HWND hwnd = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
  QMSG qmsg;
  // WinGetMsg answers FALSE for WM_QUIT alone, which shows that the default for WM_CLOSE posted
  // it.
  ASSERT_FALSE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));  // WM_QUIT
  EXPECT_EQ(qmsg.msg, static_cast<ULONG>(WM_QUIT));

  char text[] = "abcdef";
  // The length 3 cuts "abcdef" to "abc", although the string goes on.
  WNDPARAMS set{WPM_TEXT, 3, text, 0, nullptr, 0, nullptr};  // only cchText characters
  ASSERT_TRUE(WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&set), MPVOID));
  // The two sizes start at 9, so the zeros checked below must have been written by the query.
  WNDPARAMS query{
      WPM_CCHTEXT | WPM_CBPRESPARAMS | WPM_CBCTLDATA, 0, nullptr, 9, nullptr, 9, nullptr};
  ASSERT_TRUE(WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&query), MPVOID));
  EXPECT_EQ(query.cchText, 3u);
  EXPECT_EQ(query.cbPresParams, 0u);
  EXPECT_EQ(query.cbCtlData, 0u);
  char buf[8];
  EXPECT_EQ(WinQueryWindowText(hwnd, sizeof buf, buf), 3);
  EXPECT_STREQ(buf, "abc");
}

TEST_F(DefProc, DestroyFromAnotherThreadRunsOnTheOwnersThread) {
  HWND hwnd = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  const std::thread::id self = std::this_thread::get_id();
  std::atomic<bool> onOwner{false};
  // handled stays false, so the handler just notes the thread and the default processing still
  // runs.
  On(hwnd, [&](HWND, ULONG msg, MPARAM, MPARAM, bool&) -> MRESULT {
    if (msg == WM_DESTROY) onOwner = std::this_thread::get_id() == self;
    return nullptr;
  });
  std::atomic<bool> done{false};
  std::atomic<BOOL> result{FALSE};
  std::thread other([&] {
    result = WinDestroyWindow(hwnd);  // a thread without a queue waits for the owner
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  QMSG qmsg;
  // The other thread's call waits for this one, so joining at once would block both. Peeking lets
  // the request run here, and the deadline ends the loop if it never completes.
  while (!done && std::chrono::steady_clock::now() < deadline) {
    if (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
      WinDispatchMsg(hab_, &qmsg);
    } else {
      std::this_thread::yield();
    }
  }
  other.join();
  EXPECT_TRUE(result);
  EXPECT_TRUE(onOwner);
  EXPECT_FALSE(WinIsWindow(hab_, hwnd));
}

}  // namespace
