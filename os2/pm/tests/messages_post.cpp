// Posted messages: many senders keep their order, WM_QUIT keeps its place, filters,
// messages of destroyed windows, and the errors of queues and posts.
#include <string>
#include <vector>

#include "messages_fixture.h"

using namespace msgtest;

namespace {

// These tests drive one queue per test thread and check the order and content of what comes back
// out. Each builds a queue first and its windows on it, posts, then reads with WinGetMsg, which
// waits, or WinPeekMsg, which does not. Since the peeks never wait, every post they look for must
// already have returned. The sequence number or offset carried by a message tells the tests which
// post they are reading.
constexpr ULONG WM_SEQ = WM_USER + 1;

TEST(MessagesPost, EightThreadsPostingAllArriveInOrder) {
  ThreadQueue queue;
  HWND hwnd = MakeWindow();
  ASSERT_NE(hwnd, NULLHANDLE);
  constexpr ULONG kSenders = 8;
  // 100000 divides evenly by 8, so each sender posts 12500 messages numbered 0 to 12499.
  constexpr ULONG kEach = 100000 / kSenders;
  std::vector<std::thread> senders;
  for (ULONG s = 0; s < kSenders; ++s)
    senders.emplace_back([=] {
      for (ULONG n = 0; n < kEach; ++n)
        if (!WinPostMsg(hwnd, WM_SEQ, MPFROMLONG(s), MPFROMLONG(n))) ADD_FAILURE() << "post failed";
    });
  HMQ hmq = queue.hmq();
  // The quit is posted only after every sender has been joined, so it lies behind all their
  // messages and the loop below cannot end early. This needs its own thread because the test
  // thread is busy reading.
  std::thread closer([&] {
    for (auto& t : senders) t.join();
    WinPostQueueMsg(hmq, WM_QUIT, 0, 0);
  });

  std::vector<ULONG> next(kSenders, 0);
  ULONG outOfOrder = 0;
  QMSG qmsg;
  while (WinGetMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0)) {
    ASSERT_EQ(qmsg.msg, WM_SEQ);
    ULONG s = LONGFROMMP(qmsg.mp1);
    ASSERT_LT(s, kSenders);
    if (LONGFROMMP(qmsg.mp2) != next[s]) ++outOfOrder;
    // Resuming from the number that arrived counts a gap once: if 5 comes where 3 was due, one
    // error is noted and 6 is expected next.
    next[s] = LONGFROMMP(qmsg.mp2) + 1;
  }
  closer.join();
  EXPECT_EQ(outOfOrder, 0u);
  // With no message out of order, a final count of 12500 means that none was lost or doubled.
  for (ULONG s = 0; s < kSenders; ++s) EXPECT_EQ(next[s], kEach) << "sender " << s;
  WinDestroyWindow(hwnd);
}

TEST(MessagesPost, QuitComesAfterThePostsAheadOfIt) {
  ThreadQueue queue;
  HWND hwnd = MakeWindow();
  WinPostMsg(hwnd, WM_SEQ, MPFROMLONG(1), 0);
  WinPostMsg(hwnd, WM_SEQ, MPFROMLONG(2), 0);
  WinPostQueueMsg(queue.hmq(), WM_QUIT, MPFROMLONG(7), 0);
  WinPostMsg(hwnd, WM_QUIT, MPFROMLONG(8), 0);  // one quit is kept: the first
  WinPostMsg(hwnd, WM_SEQ, MPFROMLONG(3), 0);

  QMSG qmsg;
  // Looking for the quit neither takes it nor anything ahead of it.
  ASSERT_TRUE(WinPeekMsg(queue.hab(), &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), 7u);

  std::vector<std::string> order;
  // Exactly four reads, since a fifth would wait forever on an empty queue. The loop goes on past
  // the quit, whose FALSE return does not close the queue.
  for (int i = 0; i < 4; ++i) {
    BOOL more = WinGetMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0);
    EXPECT_EQ(more, qmsg.msg != WM_QUIT);
    order.push_back((qmsg.msg == WM_QUIT ? "quit" : "seq") + std::to_string(LONGFROMMP(qmsg.mp1)));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"seq1", "seq2", "quit7", "seq3"}));
  // The quit with 8 was dropped, not held back until the first was taken.
  EXPECT_FALSE(WinPeekMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  WinDestroyWindow(hwnd);
}

TEST(MessagesPost, FiltersTakeOnlyWhatTheyName) {
  ThreadQueue queue;
  HWND parent = MakeWindow();
  HWND child = MakeWindow({}, parent);
  HWND other = MakeWindow();
  ASSERT_NE(child, NULLHANDLE);
  auto name = [&](HWND hwnd) { return hwnd == parent ? "P" : hwnd == child ? "C" : "O"; };

  struct Case {
    HWND hwnd;
    ULONG first, last;
    std::string taken;  // window and message offset, in the order taken
  };
  const Case cases[] = {
      {NULLHANDLE, 0, 0, "P1 C2 O3 P3"},
      {parent, 0, 0, "P1 C2 P3"},  // the window and its descendants
      {child, 0, 0, "C2"},
      {NULLHANDLE, WM_USER + 3, WM_USER + 3, "O3 P3"},
      {NULLHANDLE, WM_USER + 3, WM_USER + 1, "P1 O3 P3"},  // first above last: all but between
      {other, WM_USER + 1, WM_USER + 2, ""},
  };
  for (const Case& c : cases) {
    // Offset 3 goes to two windows, so a filter on the message alone must still return them in
    // posting order.
    WinPostMsg(parent, WM_USER + 1, 0, 0);
    WinPostMsg(child, WM_USER + 2, 0, 0);
    WinPostMsg(other, WM_USER + 3, 0, 0);
    WinPostMsg(parent, WM_USER + 3, 0, 0);
    std::string taken;
    QMSG qmsg;
    while (WinPeekMsg(queue.hab(), &qmsg, c.hwnd, c.first, c.last, PM_REMOVE))
      taken += std::string(taken.empty() ? "" : " ") + name(qmsg.hwnd) +
               std::to_string(qmsg.msg - WM_USER);
    EXPECT_EQ(taken, c.taken) << "filter " << name(c.hwnd) << " " << c.first << ".." << c.last;
    // Empties what the filter left behind, such as P1, O3 and P3 after the child's case, so that
    // the next case starts clean.
    while (WinPeekMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
    }
  }
  WinDestroyWindow(parent);
  WinDestroyWindow(other);
}

TEST(MessagesPost, MessagesOfADestroyedWindowAreDropped) {
  ThreadQueue queue;
  int calls = 0;
  HWND hwnd = MakeWindow([&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_SEQ) ++calls;
    return nullptr;
  });
  HWND keep = MakeWindow();
  WinPostMsg(hwnd, WM_SEQ, 0, 0);
  WinPostMsg(keep, WM_SEQ, 0, 0);
  QMSG stale;
  // Peeking without removal leaves the message queued and gives the test a copy that outlives the
  // window.
  ASSERT_TRUE(WinPeekMsg(queue.hab(), &stale, hwnd, 0, 0, PM_NOREMOVE));
  WinDestroyWindow(hwnd);

  QMSG qmsg;
  ASSERT_TRUE(WinPeekMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.hwnd, keep);
  EXPECT_FALSE(WinPeekMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  // Dispatching the copy to the dead handle answers zero and must not run the handler, which the
  // count then confirms.
  EXPECT_EQ(WinDispatchMsg(queue.hab(), &stale), nullptr);
  EXPECT_EQ(calls, 0);
  WinDestroyWindow(keep);
}

TEST(MessagesPost, QueueRulesAndBadHandles) {
  // Read straight after the failing call, before another one can replace the error; ERRORIDERROR
  // drops the severity and leaves the code to compare.
  auto lastError = [] { return ERRORIDERROR(WinGetLastError(0)); };
  QMSG qmsg;
  // A thread without a queue cannot retrieve or create windows, but may post.
  EXPECT_FALSE(WinGetMsg(0, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(lastError(), PMERR_NO_MSG_QUEUE);
  EXPECT_EQ(WinCreateWindow(HWND_OBJECT, "MsgTest", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, 0, 0),
            NULLHANDLE);
  EXPECT_EQ(lastError(), PMERR_NO_MSG_QUEUE);

  // The checks above depend on this thread having no queue yet, so the queue must not be created
  // earlier.
  ThreadQueue queue;
  EXPECT_EQ(WinCreateMsgQueue(queue.hab(), 0), NULLHANDLE);
  EXPECT_EQ(lastError(), PMERR_MSG_QUEUE_ALREADY_EXISTS);
  EXPECT_FALSE(WinPostMsg(0x7FFFFFF0, WM_SEQ, 0, 0));
  EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
  EXPECT_FALSE(WinPostQueueMsg(0x7FFFFFF0, WM_SEQ, 0, 0));
  EXPECT_EQ(lastError(), PMERR_INVALID_HMQ);
  EXPECT_FALSE(WinPeekMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0, 0x80));
  EXPECT_EQ(lastError(), PMERR_INVALID_FLAG);
  EXPECT_FALSE(WinDestroyMsgQueue(0x7FFFFFF0));
  EXPECT_EQ(lastError(), PMERR_INVALID_HMQ);

  // Another thread's queue is not this thread's to destroy, but it may post to it.
  GuiThread gui;
  EXPECT_FALSE(WinDestroyMsgQueue(gui.hmq()));
  HWND hwnd = MakeWindow();
  // Joining first guarantees that the message is queued before the peek, which does not wait.
  std::thread([&] { EXPECT_TRUE(WinPostMsg(hwnd, WM_SEQ, MPFROMLONG(5), 0)); }).join();
  ASSERT_TRUE(WinPeekMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.hwnd, hwnd);
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), 5u);

  PID pid;
  TID tid, guiTid;
  EXPECT_TRUE(WinQueryWindowProcess(hwnd, &pid, &tid));
  EXPECT_TRUE(WinQueryWindowProcess(gui.hwnd(), &pid, &guiTid));
  EXPECT_NE(tid, guiTid);
  EXPECT_EQ(WinQueryAnchorBlock(hwnd), queue.hab());
  WinDestroyWindow(hwnd);
}

}  // namespace
