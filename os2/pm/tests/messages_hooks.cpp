// Hooks: the message filter of a modal-style loop sees every message (WM_HELP and
// WM_QUIT too) and can swallow it; input hooks; order and release.
#include <string>
#include <vector>

#include "messages_fixture.h"

using namespace msgtest;

namespace {

// FilterHook and InputHook swallow WM_EATEN and let WM_KEPT through.
constexpr ULONG WM_EATEN = WM_USER + 5;
constexpr ULONG WM_KEPT = WM_USER + 6;

// What the hooks saw, on the test's own thread.
std::vector<std::string> g_seen;
// How many WM_QUIT messages FilterHook will still swallow. It outlives a test, so each test that
// sets FilterHook gives it a value first.
int g_quitsToEat = 0;

// Notes the message before deciding, so swallowed messages are in g_seen too. TRUE swallows the
// message and FALSE passes it on.
BOOL FilterHook(HAB, PQMSG pqmsg, ULONG msgf) {
  g_seen.push_back("filter:" + std::to_string(pqmsg->msg) + "/" + std::to_string(msgf));
  if (pqmsg->msg == WM_QUIT && g_quitsToEat > 0) {
    --g_quitsToEat;
    return TRUE;
  }
  return pqmsg->msg == WM_EATEN;
}

BOOL NewerHook(HAB, PQMSG pqmsg, ULONG) {
  g_seen.push_back("newer:" + std::to_string(pqmsg->msg));
  return FALSE;
}

BOOL GlobalHook(HAB, PQMSG pqmsg, ULONG) {
  g_seen.push_back("global:" + std::to_string(pqmsg->msg));
  return FALSE;
}

BOOL InputHook(HAB, PQMSG pqmsg, ULONG fs) {
  g_seen.push_back("input:" + std::to_string(pqmsg->msg) + "/" + std::to_string(fs));
  return pqmsg->msg == WM_EATEN;
}

// WinSetHook and WinReleaseHook take a plain PFN. The same function gives the same pointer each
// time, which lets a release find the hook that was set.
PFN AsPfn(BOOL (*hook)(HAB, PQMSG, ULONG)) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(hook));
}

// The entry FilterHook writes for a message from a dialog loop; the two formats must stay alike.
std::string Filter(ULONG msg) {
  return "filter:" + std::to_string(msg) + "/" + std::to_string(MSGF_DIALOGBOX);
}

// The loop a modal dialog runs: every message through the filter before dispatching.
void ModalLoop(HAB hab) {
  QMSG qmsg;
  for (;;) {
    // WinGetMsg answers FALSE for WM_QUIT. The answer is kept rather than tested at once, so that
    // the filter sees the quit before the loop ends.
    BOOL more = WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0);
    // Skipping the rest also skips the test of more, so a swallowed WM_QUIT does not end the loop.
    if (WinCallMsgFilter(hab, &qmsg, MSGF_DIALOGBOX)) continue;
    if (!more) break;
    WinDispatchMsg(hab, &qmsg);
  }
}

TEST(MessagesHooks, ModalLoopFilterSeesAndSwallows) {
  ThreadQueue queue;
  std::vector<ULONG> dispatched;
  // The handler is attached after the window is created, so creation messages do not reach
  // dispatched.
  HWND hwnd = MakeWindow([&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    dispatched.push_back(msg);
    // The first quit is swallowed by the hook; the loop then asks again.
    if (msg == WM_KEPT) WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0);
    return nullptr;
  });
  g_seen.clear();
  // The posted WM_QUIT is swallowed; the one the handler posts at WM_KEPT passes and ends
  // ModalLoop. With 0 here the loop would stop before WM_KEPT.
  g_quitsToEat = 1;
  ASSERT_TRUE(WinSetHook(queue.hab(), HMQ_CURRENT, HK_MSGFILTER, AsPfn(FilterHook), 0));
  WinPostMsg(hwnd, WM_HELP, 0, 0);
  WinPostMsg(hwnd, WM_EATEN, 0, 0);
  WinPostMsg(hwnd, WM_QUIT, 0, 0);
  WinPostMsg(hwnd, WM_KEPT, 0, 0);
  ModalLoop(queue.hab());

  EXPECT_EQ(g_seen, (std::vector<std::string>{Filter(WM_HELP), Filter(WM_EATEN), Filter(WM_QUIT),
                                              Filter(WM_KEPT), Filter(WM_QUIT)}));
  // WM_EATEN was swallowed, and neither quit gets as far as WinDispatchMsg.
  EXPECT_EQ(dispatched, (std::vector<ULONG>{WM_HELP, WM_KEPT}));
  EXPECT_TRUE(WinReleaseHook(queue.hab(), HMQ_CURRENT, HK_MSGFILTER, AsPfn(FilterHook), 0));
  // Destroyed only after the checks, because the handler would record the messages of the
  // destruction as well.
  WinDestroyWindow(hwnd);
}

TEST(MessagesHooks, NewestFirstThenGlobalAndRelease) {
  ThreadQueue queue;
  HAB hab = queue.hab();
  // A null queue handle sets the hook for the whole system. It is set first and still runs last,
  // after the hooks of the queue.
  ASSERT_TRUE(WinSetHook(hab, NULLHANDLE, HK_MSGFILTER, AsPfn(GlobalHook), 0));
  ASSERT_TRUE(WinSetHook(hab, HMQ_CURRENT, HK_MSGFILTER, AsPfn(FilterHook), 0));
  // queue.hmq() and HMQ_CURRENT name the same queue here, so this hook joins FilterHook's chain,
  // ahead of it, and can be released below through HMQ_CURRENT.
  ASSERT_TRUE(WinSetHook(hab, queue.hmq(), HK_MSGFILTER, AsPfn(NewerHook), 0));
  g_seen.clear();
  g_quitsToEat = 0;
  // Made by hand and handed straight to the filter; nothing is posted.
  QMSG qmsg{NULLHANDLE, WM_KEPT, 0, 0, 0, {0, 0}, 0};
  EXPECT_FALSE(WinCallMsgFilter(hab, &qmsg, MSGF_DIALOGBOX));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"newer:" + std::to_string(WM_KEPT), Filter(WM_KEPT),
                                              "global:" + std::to_string(WM_KEPT)}));

  // An eaten message stops the chain.
  g_seen.clear();
  qmsg.msg = WM_EATEN;
  EXPECT_TRUE(WinCallMsgFilter(hab, &qmsg, MSGF_DIALOGBOX));
  // NewerHook passes the message and FilterHook swallows it, so GlobalHook is not called.
  EXPECT_EQ(g_seen.size(), 2u);

  // Release takes the hook given, and only from where it was set.
  EXPECT_FALSE(WinReleaseHook(hab, NULLHANDLE, HK_MSGFILTER, AsPfn(NewerHook), 0));
  EXPECT_FALSE(WinReleaseHook(hab, HMQ_CURRENT, HK_INPUT, AsPfn(NewerHook), 0));
  EXPECT_TRUE(WinReleaseHook(hab, HMQ_CURRENT, HK_MSGFILTER, AsPfn(NewerHook), 0));
  EXPECT_TRUE(WinReleaseHook(hab, HMQ_CURRENT, HK_MSGFILTER, AsPfn(FilterHook), 0));
  EXPECT_TRUE(WinReleaseHook(hab, NULLHANDLE, HK_MSGFILTER, AsPfn(GlobalHook), 0));
  g_seen.clear();
  // qmsg still holds WM_EATEN, which FilterHook would swallow; FALSE shows that it is gone.
  EXPECT_FALSE(WinCallMsgFilter(hab, &qmsg, MSGF_DIALOGBOX));
  EXPECT_TRUE(g_seen.empty());

  // An unknown queue, an unknown hook type and a null procedure are each refused.
  EXPECT_FALSE(WinSetHook(hab, 0x7FFFFFF0, HK_MSGFILTER, AsPfn(FilterHook), 0));
  EXPECT_FALSE(WinSetHook(hab, HMQ_CURRENT, 99, AsPfn(FilterHook), 0));
  EXPECT_FALSE(WinSetHook(hab, HMQ_CURRENT, HK_MSGFILTER, nullptr, 0));
}

TEST(MessagesHooks, InputHookSeesRemovedMessagesOnly) {
  ThreadQueue queue;
  HAB hab = queue.hab();
  HWND hwnd = MakeWindow();
  ASSERT_TRUE(WinSetHook(hab, HMQ_CURRENT, HK_INPUT, AsPfn(InputHook), 0));
  g_seen.clear();
  WinPostMsg(hwnd, WM_EATEN, 0, 0);
  WinPostMsg(hwnd, WM_KEPT, 0, 0);
  QMSG qmsg;
  // Looking without removing leaves WM_EATEN in the queue and does not call the hook.
  ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(g_seen.empty());
  // This one call takes WM_EATEN, has it swallowed by the hook, and goes on to return WM_KEPT.
  ASSERT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_KEPT);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"input:" + std::to_string(WM_EATEN) + "/1",
                                              "input:" + std::to_string(WM_KEPT) + "/1"}));
  // The queue is empty: a swallowed message is removed, not put back.
  EXPECT_FALSE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_TRUE(WinReleaseHook(hab, HMQ_CURRENT, HK_INPUT, AsPfn(InputHook), 0));
  WinDestroyWindow(hwnd);
}

}  // namespace
